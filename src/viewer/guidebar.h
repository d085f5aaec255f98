// The guide bar: a small yellow strip that tells what the active drawing tool expects next.
// One line, or two when the text holds "#".
#pragma once

#include <QWidget>

class QLabel;

namespace viewer {

class TguidebarForm : public QWidget {
    Q_OBJECT
public:
    explicit TguidebarForm(QWidget* parent = nullptr);

    QLabel* guidePanel;
    QLabel* guidePanel2;
    bool flag_guidebar = true;
    int guidebarcolor = 65535;  // Windows colour value
    int guidebarfontcolor = 0;
    QWidget* anchor = nullptr;  // the window that shows the page; the bar sits at its bottom edge

    // Shows the text (hidden for an empty text or when the bar is switched off).
    void showguide(const QString& text);
    QString text() const { return text_; }

private:
    QString text_;
};

}  // namespace viewer
