// What the photo intake windows need of the program around them: a host handed to each window at
// construction (and to the free functions that act for them), and the notifier through which they
// tell the program what changed. The program fills the host once; a test builds its own. The
// windows follow the open work's photosChanged and begun; a change of the photos made in one of
// them goes to the work (photosChanged below), and every screen showing the photos follows.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace t4 {

struct LedgerState;
struct LedgerServices;
class PhotoPage;
class ProgramServices;
class Work;
class UserDialogs;

// Notifications upward that nobody waits on; the program connects them directly.
class PhotoinNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The notifications nothing listens to, by name.
    QStringList unconnected() const;

signals:
    void flageditt();                               // the work was changed
    void clearFlagedit();                           // the backup clock forgets the last change
    void setphotobtn(int n);                        // the photo buttons of the main window
    void startDropTimer();                          // a drag ended: drop where the mouse is, shortly
};

struct PhotoinHost {
    // The open work (null: none) and its services.
    Work* work = nullptr;
    const LedgerServices* svc = nullptr;
    // The program's boxes, help, guides, modal runs and folder choice.
    ProgramServices* program = nullptr;
    PhotoinNotifier* notify = nullptr;

    // Album cells: the picture file that shows a photo or drawing small (EXIF thumbnail owner,
    // reduced copy or blank.jpg).
    std::function<QString(const QString& file)> album_cell_image;

    // The photo input screen while it exists (null, or null returned: none).
    std::function<PhotoPage*()> photoPage;

    // Main window.
    std::function<void()> pressNormalInput;  // left press of 通常入力
    std::function<QPoint()> mainTopLeft;     // main window left, top

    // The guide window's state, printing.
    std::function<bool()> zis_guideform_visible;
    std::function<int()> zguideno;
    std::function<QWidget*()> guideWindow;
    std::function<void(const QStringList& lines, int starty)> printstringlist;

    // Set once the user was told that the photo checks' verdicts could not be kept (the
    // program's one flag, shared with the delivery): told once a run.
    bool* checksUnkeptTold = nullptr;

    // Calls with their defaults.
    LedgerState* ledger() const;
    int gamenstyle() const;  // the work's screen style; 0 without a work
    LedgerState& st() const;  // throws plat::Error without an open work
    const LedgerServices& services() const;
    QString cellImage(const QString& file) const { return album_cell_image ? album_cell_image(file) : file; }
    UserDialogs* dialogs() const;  // null without a program
    void info(const QString& text) const;
    void box(const QString& text) const;
    bool ask(const QString& text) const;  // yes/no; no dialogs means no
    void help(int topic) const;
    void guide(int n) const;
    void guideOnce(int n) const;
    void guideClose(int entryno) const;
    // The folder picker with its "フォルダ追加" button (import's parent folder); false when
    // cancelled or without a program.
    bool pickFolder(QWidget* parent, const QString& start, QString& chosen) const;
    // The photo input screen's calls; without one they do nothing and answer empty.
    PhotoPage* page() const { return photoPage ? photoPage() : nullptr; }
    void savePage(int tag) const;
    void hidePhrasePanel() const;
    void wheelPages(int delta) const;  // a mouse wheel's angle over a list pages the album
    QRect slotPictureRect(int s) const;
    QRect slotDrawingRect(int s) const;
    int slotDrawingTab(int s) const;
    void frameSlot(int s) const;
    void disableModoru() const;
    void start_itisyuusei() const;

    // The photos, the album tree or the shown page changed: every screen showing them redraws,
    // except `by`, which shows the change already. The trace line goes first.
    void photosChanged(const QObject* by, const QString& trace) const;
    // Upward.
    void flageditt() const;
    void clearFlagedit() const;
    void setphotobtn(int n) const;
    void startDropTimer() const;
};

// The members a program must set, by name; empty when the host is complete.
QStringList missing_photoin_host(const PhotoinHost& h);

}  // namespace t4
