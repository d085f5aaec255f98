// The start-up splash: the seasonal page with its swinging figure, shown modally for about three
// seconds when a program starts.
#pragma once

#include "tpage/splashscene.h"

#include <QDate>
#include <QDialog>
#include <QImage>

#include <functional>

class QTimer;

namespace guide {

struct SplashSetup {
    QString programFolder;  // the seasonal pages lie below it
    QString settingsFile;   // keeps the swing angle (sprashform/角度)
    std::function<void(const QString&)> log;
    QDate today;            // null: the current date
};

class TsprashForm : public QDialog {
    Q_OBJECT
public:
    explicit TsprashForm(SplashSetup setup, QWidget* parent = nullptr);

    // Reads the page and paints the first picture; false (after logging why) when the page
    // cannot be shown.
    bool FormShow();
    // One 50 ms step: closes the splash from 3001 ms on, swings and redraws the figure.
    void Timer1Timer();
    // Stores the angle reached.
    void FormClose();

    int myellaplsetime = 0;
    QTimer* Timer1;
    tp::SplashScene scene;
    const QImage& picture() const { return image_; }

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SplashSetup setup_;
    QImage image_;
    bool shown_ = false;
    void log(const QString& text) const;
};

// Shows the splash modally; a missing or damaged page is logged and start-up goes on.
void show_splash(QWidget* parent, const SplashSetup& setup);

}  // namespace guide
