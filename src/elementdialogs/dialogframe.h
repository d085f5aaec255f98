// The frame shared by the element property dialogs: opening modes, the buttons and their modal
// results, colour panels, the help panel, and the opener that runs a dialog for one element of
// the page store (or every selected element of a kind) and acts on its result.
#pragma once

#include "common/oneatatime.h"

#include <QDialog>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <functional>

class QPushButton;
class QLabel;
class QHBoxLayout;

namespace pe {
class PageStore;
}

namespace edlg {

// Kinds in the right-click hit-test order.
enum class ElementKind { moji, syamoji, line, tagyoumoji, rectangle, ellipse, hyou, gazou };

// Modal results of the element dialogs.
enum ElementResult { kResultOk = 1, kResultCancel = 2, kResultDelete = 3, kResultCopy = 4, kResultExplode = 6 };

// Opening modes: 0 a new element placed by its tool, 1 one element, 2 every selected element.
enum OpenMode { kModeNew = 0, kModeOne = 1, kModeBulk = 2 };

// Where the dialogs find their files and help, and how they ask for a picture: given by the
// program when it opens them.
struct DialogHost {
    QString programFolder;  // shipped palettes and help; empty: the application's folder
    QString dataFolder;     // the user's palettes; empty: <data location>/hollowmint/tesseldensinouhin3viewer
    // Shows a help topic; empty: the shared help window.
    std::function<void(int context, QWidget* dialog)> help;
    // Reduced-pixel copies of pictures; empty: <data>/画素数低減ファイルズ.
    QString reducedCopyFolder;
    // Pictures above this many 10,000 pixels get a reduced copy (the editor option).
    int minpixelcount = 5;
    // Asks for a picture file (the image dialog); empty: a file dialog. An empty answer cancels.
    std::function<QString(QWidget* dialog)> chooseImageFile;
    // The file a picture name of the page names (a relative name taken in the drawing's folder);
    // empty when refused.
    std::function<QString(const QString& name)> picturePath;
    // Why the picture of a name cannot be shown (refused, missing, unreadable), as one sentence;
    // empty: the reason the picture file itself gives.
    std::function<QString(const QString& name)> pictureTrouble;
    // The user took this picture file in the image dialog (pages may show pictures from there).
    std::function<void(const QString& file)> pictureChosen;
    // Placeholder picture of an image without a file.
    QString placeholderImage() const;
    QString program() const;
    QString data() const;
    // The file of a picture name: through picturePath; without one an absolute name as it stands
    // and a relative name refused (empty), never taken in the working folder.
    QString picture(const QString& name) const;
    // Why the picture of name cannot be shown: through pictureTrouble, else the reason of its file.
    QString trouble(const QString& name) const;
};

// A panel whose colour is the value (Windows colour 0x00BBGGRR); -1 shows the button face, the
// marker of a value not given.
class ColorPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColorPanel(QWidget* parent = nullptr);
    int colour() const { return colour_; }
    void setColour(int colour);
    bool given() const { return colour_ >= 0; }
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    int colour_ = -1;
};

// Shows a help topic for a dialog: through DialogHost::help, else in the shared help window at
// place (screen pixels).
void open_dialog_help(const DialogHost& host, QWidget* dialog, int context, const QRect& place);

// Calls f on a left press on the widget (the pick-up of the bulk mode, clicks on edits).
void on_click(QWidget* w, std::function<void()> f);
// Calls f on a press of the button on the widget.
void on_press(QWidget* w, Qt::MouseButton button, std::function<void()> f);
// Calls f when the widget takes the keyboard focus (the pick-up of a combo box in the bulk mode).
void on_focus_in(QWidget* w, std::function<void()> f);

// Windows colour value ↔ QColor.
QColor to_qcolor(int colour);
int from_qcolor(const QColor& c);

class ElementDialog : public QDialog {
    Q_OBJECT
public:
    ElementDialog(const QString& caption, int helpContext, QWidget* parent = nullptr);

    // Set by the opener before the first show.
    DialogHost host;
    pe::PageStore* store = nullptr;
    int mode = kModeOne;
    int currentlayerno = 1;
    int currentno = 0;      // slot (image: image number)
    QStringList keys;       // selection of the bulk mode
    bool flagfirst = true;

    // The buttons of the frame.
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* deleteButton;
    QPushButton* copyButton;
    QPushButton* bunkaiButton;  // rectangle and table only; hidden otherwise
    QPushButton* standardButton;
    QPushButton* helpPanel;

    // The apply of the mode: one element (modes 0 and 1) or every selected one (mode 2).
    bool apply();
    // The explode step (result 6); false to show the dialog again.
    virtual bool explode() { return false; }

protected:
    void showEvent(QShowEvent* e) override;
    // Fills the fields on the first show.
    virtual void fill() = 0;
    // Every later show of the same dialog (a refused OK, the next text of a series).
    virtual void shownAgain() {}
    virtual bool applyOne() = 0;
    virtual bool applyBulk() = 0;
    virtual bool storeStandard() { return true; }
    // The row of buttons, for the dialog's layout.
    QWidget* buttonRow() const { return buttons_; }
    // Opens the colour palette for a panel, or picks up the first selected element's value.
    void colourPanelClicked(ColorPanel* panel, int colortarget, const std::function<int()>& pickUp);
    // The first selected element of the bulk mode.
    bool firstKey(int& layer, int& number) const;
    bool bulk() const { return mode == kModeBulk; }

    // The help topic and the width of the help window, which opens at x = 10 with the dialog beside it.
    int helpContext_;
    int helpWidth_ = 470;

private:
    QWidget* buttons_;
    QString caption_;
};

// What an opening ended with.
struct DialogOutcome {
    bool opened = false;
    int result = 0;        // the modal result acted on
    bool changed = false;  // the page changed (repaint and undo snapshot wanted)
    ElementKind kind = ElementKind::line;
    int layer = 0, number = 0;
};

// Creates the dialog of a kind (not shown) with its host.
ElementDialog* make_element_dialog(ElementKind kind, const DialogHost& host, QWidget* parent = nullptr);

// One dialog of an element kind open at a time, as its opener sees it: a guard made while
// another dialog of its kind is open shows that opener's own message (the right click's, a new
// element's or the bulk change's) before the new dialog opens all the same.
class ElementDialogGuard {
public:
    ElementDialogGuard(ElementKind kind, int mode);

private:
    t4::OneAtATime one_;
};
// The message of an opener that finds a dialog of the kind open; empty where it has none.
QString left_over_message(ElementKind kind, int mode);

// Runs a dialog whose store, mode, element and keys are set, and acts on its result as
// open_element_dialog does. A dialog shown before (flagfirst false) keeps its fields.
DialogOutcome run_element_dialog(ElementDialog& dlg, ElementKind kind);

// Opens the dialog of the kind for element (layer, number) of the current page (mode 1 or 0) or
// for every element of keys (mode 2), and acts on the result as the page editor does: OK applies
// (shown again while refused), delete makes the element inactive, explode runs the kind's explode
// step. Result 4 (copy) is returned for the caller to start placing the copy. A new element
// (mode 0) whose dialog is not confirmed is left to the caller to take back.
DialogOutcome open_element_dialog(pe::PageStore& store, ElementKind kind, int layer, int number, int mode,
                                  const DialogHost& host, const QStringList& keys = {}, QWidget* parent = nullptr);

// The right click with no tool: hit-tests the kinds at (x, y) mm in the order one-line text,
// slanted text, line, multi-line text, rectangle, ellipse, table and opens the first hit's dialog
// in mode 1. opened is false when nothing was hit.
DialogOutcome open_element_dialog_at(pe::PageStore& store, double bpixelpermm, double x, double y,
                                     const DialogHost& host, QWidget* parent = nullptr);

// The running dialog while one is shown (tests reach it through this).
ElementDialog* current_element_dialog();

}  // namespace edlg
