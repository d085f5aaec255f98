// The guide bar: a small yellow strip just below the page window that tells what the active
// drawing tool expects next. One line, or two when the text holds "#".
#pragma once

#include <QPointer>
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
    // The page window: texts are taken only while it is shown, and the bar lies just below it.
    // The bar goes when the page window is hidden.
    void setAnchor(QWidget* pagewindow);
    QWidget* anchor() const { return anchor_; }
    // A page is being printed: the bar is 300 pixels wide (plus its margin) whatever it says.
    bool printing = false;

    // Colours, shows and places the bar for the text. An empty text hides the bar where it is;
    // with the bar switched off it is hidden.
    void showguide(const QString& text);
    // The last text given.
    QString text() const { return text_; }
    // The page was laid out again: the bar is centred as it is and hidden.
    void pageLaidOut();
    // Whether a text has given the bar its place yet. Until then it stays hidden: asked to show
    // it (an empty text, the editor's page appearing) does nothing.
    bool placed() const { return placed_; }
    // Shown only once placed and while it has a text, and then always whole on its screen.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Moves the bar inside its screen's work area where it reaches past it.
    void keepOnScreen();
    // Left edge of a bar of width w: centred on the screen, its right edge at most at x = 800,
    // never left of the screen.
    int centredLeft(int w) const;

    QPointer<QWidget> anchor_;
    QString text_;
    bool placed_ = false;
};

}  // namespace viewer
