// The program's own message windows: the information box, the question box, the guide notice,
// the printing progress window and the self-closing notice. Shared by all four programs; what
// the boxes need of the program around them comes in a MessageBoxHost.
#pragma once

#include "common/messagelayout.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPrinter;
class QPushButton;
class QTimer;
class QWidget;

namespace t4 {

// What the information and question boxes need of the program around them. Each program makes
// one and hands it to its StandardDialogs, which gives it to every box it shows; a box shown
// without one stands alone (no guide window, printstringlist, print button from 3 lines).
struct MessageBoxHost {
    // The current operation-guide window when one is open and visible, else null.
    std::function<QWidget*()> guideWindow;
    // Lets the guide window show its pointer buttons again.
    std::function<void()> showGuideButtons;
    // Starts the program's timer that re-shows the guide's pointer buttons.
    std::function<void()> startGuideButtonsTimer;
    // Prints lines; empty means printstringlist through choosePrinter.
    std::function<void(const QStringList& lines, int starty)> printLines;
    // Sets up the printer of printstringlist; empty: the print dialog.
    std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    // Lines from which the information box offers its print button.
    int printButtonMinLines = 3;
    // The information box's left edge from the screen's, the box centred vertically (the
    // sorter's); below 0, the box is centred, or stands above an open guide window.
    int informationLeft = -1;
};


// Metrics for sizing the boxes, fetched once.
const MessageWindowMetrics& message_window_metrics();

// Information box "情報": sized to its text, prints it from the host's printButtonMinLines on.
class TmessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TmessageForm(const QString& text, const MessageBoxHost& host = {}, QWidget* parent = nullptr);

    QLabel* Label1;
    QWidget* lowerPanel;
    QPushButton* closeButton;
    QPushButton* printButton;
    QTimer* showTimer;
    const MessageBoxLayout& layout() const { return layout_; }
    QString text() const { return text_; }

public slots:
    void reject() override;  // no close box: Escape does nothing

protected:
    void showEvent(QShowEvent* e) override;

private:
    void closeButtonClick();
    void printButtonClick();

    QString text_;
    MessageBoxHost host_;
    MessageBoxLayout layout_;
};

// Question box "情報" with the buttons of a token list.
class Tmessage2Form : public QDialog {
    Q_OBJECT
public:
    Tmessage2Form(const QString& text, const QString& buttons, const MessageBoxHost& host = {},
                  QWidget* parent = nullptr);

    QLabel* Label1;
    QWidget* lowerPanel;
    QPushButton* printButton;
    QTimer* showTimer;
    int buttonsuu = 0;
    std::vector<QPushButton*> buttons;  // made per call, in list order
    std::vector<int> results;           // result of each made button (0: no token)
    const MessageBoxLayout& layout() const { return layout_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void madeButtonClick(int index);
    void printButtonClick();

    QString text_;
    MessageBoxHost host_;
    MessageBoxLayout layout_;
    bool canClose_ = false;  // no made button can close the box
};

// Guide notice "オペレーションガイド" with its "do not show again" tick box.
class TmymessageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TmymessageDlg(QWidget* parent = nullptr);
    // Sets the text of Label1 and widens the window to fit it when needed.
    void setText(const QString& text);
    // Widens the window (never narrower than its text needs).
    void setDialogWidth(int width);

    QLabel* Label1;
    QWidget* Panel1;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;

private:
    void relayout();
    int wantedWidth_ = 432;
};

// Progress window "印刷中です". The caller creates it, shows it, advances ProgressBar1 and
// deletes it; printtyuuform points at it meanwhile.
class TprinttyuuForm : public QWidget {
    Q_OBJECT
public:
    explicit TprinttyuuForm(QWidget* parent = nullptr);
    ~TprinttyuuForm() override;
    // Sets the bar and lets the window repaint while the caller keeps working.
    void setProgress(int percent);

    QLabel* Label1;
    QProgressBar* ProgressBar1;

protected:
    void showEvent(QShowEvent* e) override;
};

// Borderless notice that stays on top and closes itself (see show_uwagakidlg). It takes no
// clicks (they go to what lies below) and steps aside for any dialog shown while it is up.
class TuwagakiDlg : public QWidget {
    Q_OBJECT
public:
    explicit TuwagakiDlg(QWidget* parent = nullptr);
    QLabel* Label1;
    void setText(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The open windows, null when none.
extern TmessageForm* messageform;
extern Tmessage2Form* message2form;
extern TuwagakiDlg* uwagakidlg;
extern TprinttyuuForm* printtyuuform;

// A window holding this property true has the information boxes shown while it is in front
// centred over it rather than placed on the screen (a palette beside the dialog it serves).
inline constexpr char kBoxesOverProperty[] = "tesselBoxesOver";

// Information box, modal. Returns at once when an information box is already open.
void show_messageform(const QString& text, const MessageBoxHost& host = {});
// The same with the box's top left at `at` (screen pixels), kept inside the screen.
void show_messageform_at(const QString& text, const QPoint& at, const MessageBoxHost& host = {});
// Question box, modal: buttons is a comma list of tokens ("mbyes,mbno"). Returns the result
// of the pressed button; 0 when another box is open. kind and reserved are not used.
int show_message2form(const QString& text, int kind, const QString& buttons, int reserved,
                      const MessageBoxHost& host = {});

// Shows the self-closing notice with text (freeing one still on screen); it closes ms
// milliseconds later or when the next notice comes. The caller goes on at once.
TuwagakiDlg* show_uwagakidlg(const QString& text, const QColor& textColor = Qt::black,
                             const QColor& background = QColor(), int ms = 1000);
// Hides and frees the notice now.
void close_uwagakidlg();

// "  写真未貼付け" / "  参考図未貼付け" in red on white, replacing a notice still on screen (in a
// development copy that is reported first).
void notify_syasin_miharitsuke();
void notify_sankouzu_miharitsuke();

// The guide-notice pattern: shows text when ガイド/key reads "要" (the default) and writes "否"
// there when the tick box is ticked. Width 0 keeps the designed width. Returns whether shown.
bool show_guide_notice(const QString& key, const QString& text, int width = 0);

}  // namespace t4
