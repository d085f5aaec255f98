// The start-up splash: the seasonal page with its swinging figure, shown modally for about three
// seconds when a program starts.
#pragma once

#include "common/userdialogs.h"
#include "tpage/splashscene.h"

#include <QDate>
#include <QDialog>
#include <QImage>
#include <QSet>

#include <functional>

class QTimer;

namespace guide {

struct SplashSetup {
    QString programFolder;  // the seasonal pages lie below it
    QString settingsFile;   // keeps the swing angle (sprashform/角度)
    std::function<void(const QString&)> log;
    QDate today;            // null: the current date
};

// The page's guard messages ("error #…") go to the dialogs' plain boxes, each once.
class TsprashForm : public QDialog {
    Q_OBJECT
public:
    TsprashForm(SplashSetup setup, t4::UserDialogs& dialogs, QWidget* parent = nullptr);

    // Reads the page and paints the first picture. plat::Error "Error #11178" when the page
    // cannot be shown.
    void FormShow();
    // One 50 ms step: closes the splash from 3001 ms on, swings and redraws the figure.
    // plat::Error "Error #11183".
    void Timer1Timer();
    // Stores the angle reached. plat::Error "Error #11182".
    void FormClose();

    int myellaplsetime = 0;
    QTimer* Timer1;
    tp::SplashScene scene;
    const QImage& picture() const { return image_; }

    // Closes the splash; a failure of FormClose goes to the top-level box after it has gone.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The timer's handler: a failing step closes the splash and goes to the top-level box.
    void tick();
    // Shows the view's guard messages not shown yet, the timer held meanwhile.
    void tellMessages();
    SplashSetup setup_;
    t4::UserDialogs& dialogs_;
    QImage image_;
    QSet<QString> told_;
    bool shown_ = false;
    bool cursorFailed_ = false;
    void log(const QString& text) const;
};

// Shows the splash modally. A page that cannot be shown goes to the top-level failure box and
// start-up goes on without the splash.
void show_splash(QWidget* parent, const SplashSetup& setup, t4::UserDialogs& dialogs);

}  // namespace guide
