// The guide window "オペレーションガイド" and its pointer windows: one guide of the table with its
// formatted text, buttons, link words, printing and up to eight pointer pictures.
#pragma once

#include "richtext/rtfruns.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QVector>

class QPrinter;
class QPushButton;
class QTextEdit;
class QWidget;
class QWindow;

namespace t4 {
class TMakatiButton;
}

namespace guide {

// A borderless picture window beside a text line of the guide.
class TzguidebuttonForm : public QWidget {
    Q_OBJECT
public:
    TzguidebuttonForm(int index, const QString& imagePath, QWidget* owner);
    int index() const { return index_; }
    QString imagePath() const { return path_; }
    bool hasImage() const { return !image_.isNull(); }
    // Authoring: the window was dragged since it was made.
    bool moved() const { return moved_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int index_;
    QString path_;
    QImage image_;
    QPoint pressAt_;
    bool pressed_ = false;
    bool moved_ = false;
};

// Where pointer n of a step goes: its rectangle on the screen.
struct PointerPlace {
    int index = 0;
    QString image;  // full path
    QRect rect;
};
// The pointer windows of a guide's fields. lineTop gives the screen y of text line n's top.
QVector<PointerPlace> pointer_places(const QStringList& fields, const QPoint& guideTopLeft, int frame,
                                     const std::function<int(int line)>& lineTop, const QString& exefolder);

class TzguideForm : public QDialog {
    Q_OBJECT
public:
    explicit TzguideForm(QWidget* parent = nullptr);
    ~TzguideForm() override;

    // Builds the window for guide n of the current course and shows it.
    void zshowguideform(int n);
    // Recreates the pointer windows of the step.
    void show_guidebuttons();
    void release_guidebuttons();
    const QVector<TzguidebuttonForm*>& guidebuttons() const { return buttons_; }

    // Link word at a text position (document position), or false.
    bool zis_linkword(int position, QString* word) const;
    // Any link word on the visual line at a viewport point.
    bool linkword_on_line(const QPoint& viewportPoint, QString* word) const;
    void zexecute_link(const QString& word);
    // Prints the guide text on the printer (already set up).
    bool print_guide(QPrinter& printer);
    void printButtonClick();

    // Screen y of the top of text line n (counted from 1 over wrapped lines); -1 past the end.
    int GetScreenY(int n) const;
    // Text line under a screen y (authoring).
    int zGetgyouno(int screenY) const;
    // Stored text of the editor (authoring).
    QString storedText() const;

    void guideButtonClick();
    void guideButton2Click();
    void guidebutton0Click();

    int guideno() const { return guideno_; }
    // Where the controls the text names in 【】 show on the screens the guide speaks of (the
    // window in front, the screen it was shown over, the main window).
    QList<QRect> namedPlaces() const;
    // What the text speaks of in words (spoken_places) on the window in front and the windows it
    // holds open beside it.
    QList<QRect> spokenPlaces() const;
    // The fields among those (spoken_fields): what it may cover where nothing else is left.
    QList<QRect> spokenFields() const;
    // Off the controls in front and the ones named and spoken of, and off every box up, inside the
    // screen.
    void moveOffControls();
    // The frames of the modal windows up that are not the screens it speaks of.
    QList<QRect> boxesUp() const;
    // The least height that shows its whole text with its buttons (at most its height).
    int leastHeight() const;
    // The screen the guide was shown over.
    QWidget* shownOver() const { return screen_; }
    // Asked for while its screen is being put up: it shows once the screen is up.
    bool showPending() const { return screenShowing_; }
    void setVisible(bool visible) override;
    QString linkString;  // title of a link window
    int baseSize = 20;   // sizeno of 10-point text

    QTextEdit* RichEdit1;
    QWidget* lowerPanel;
    QPushButton* guideButton;
    QPushButton* guideButton2;
    QPushButton* printButton;
    t4::TMakatiButton* guidebutton0;
    QPushButton* linkButton;
    QPushButton* titleButton;
    QPushButton* printButton2;
    QPushButton* linkButton2;
    t4::TMakatiButton* topButton;
    QTimer showTimer, itiTimer, buttonreshowTimer;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void layoutControls();
    void placeButtons();
    bool buttonsInTwoRows() const;
    void itiTimerTimer();
    void onTextClick(QMouseEvent* e);

    int guideno_ = 0;
    int course_ = 0;
    int topHeight_ = 0;
    int panelHeight_ = 37;
    bool hasPanel_ = true;
    QPoint cpos_;
    bool flagmoving = false;
    QVector<TzguidebuttonForm*> buttons_;
    // The screen the guide was shown over (modal or not): the guide closes with it.
    void watchScreen(QWidget* screen);
    QPointer<QWidget> screen_;
    QPointer<QWidget> subScreen_;  // a window the screen holds open beside it
    // The screen's window while the window system has not put it up yet: the guide shows then.
    QPointer<QWindow> screenShowing_;
    void showNow();
    // Its own window until the window system has put it up, and the place it was shown at: a
    // window manager that puts it elsewhere (at its own choice of place) has it step off again.
    QPointer<QWindow> mapping_;
    QPoint shownAt_;
    // The screen it speaks of moved (placed once shown, or by the user): it steps off that screen's
    // controls once the events of the move are handled.
    bool followQueued_ = false;
    QElapsedTimer shownFor_;
    // The windows made but never shown, or being shown, when the guide showed: one of them opening
    // (the guide came from its constructor or show handler) is the screen it speaks of.
    QList<QPointer<QWidget>> unshownAtShow_;
    // The windows the guide speaks of, each once: the window in front, the screen it was shown
    // over, the window that screen holds open beside it, the main window.
    QList<QWidget*> spokenWindows() const;
    // Scrolling those screens brings other controls under the guide: it steps off them shortly after.
    void followScrolling(QWidget* screen);
    QTimer scrolledTimer_;
};

}  // namespace guide
