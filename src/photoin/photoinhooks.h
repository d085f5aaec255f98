// What the photo intake windows need of the rest of the main program: the open work, the photo
// input screen and album tree of the album screens, the main window and the operation guides.
// The main window fills these in; a hook left empty does nothing (or a default noted beside it).
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace t4 {

struct LedgerState;
struct LedgerServices;

struct PhotoinHooks {
    // The open work and the ledger services; both must be set before a window is used.
    std::function<LedgerState*()> ledger;
    std::function<const LedgerServices*()> services;

    // Album cells: the picture file that shows a photo or drawing small (EXIF thumbnail owner,
    // reduced copy or blank.jpg). Unset: the file itself.
    std::function<QString(const QString& file)> album_cell_image;

    // Photo input screen.
    std::function<void(int tag)> save_currentpage;
    std::function<void(const QString& trace)> updatedisplay;
    std::function<void()> gokupanel_visible_false;
    std::function<void(int delta)> wheelPages;  // mouse wheel over a list pages the album
    // Screen rectangles of the three slot pictures (global coordinates); empty when hidden.
    std::function<QRect(int slot)> slotPictureRect;
    // Screen rectangle of the slot's reference-drawing picture and its tab index.
    std::function<QRect(int slot)> slotDrawingRect;
    std::function<int(int slot)> slotDrawingTab;
    std::function<void(int slot)> frameSlot;  // showwaku
    // Width and height of the upper slot's picture (partial zoom).
    std::function<QSize()> upperPictureSize;
    std::function<void()> disableModoruButton;

    // Album tree window.
    std::function<void()> treeUpdatedisplay;
    std::function<void(int index)> selectTreeNode;
    std::function<int()> treeWindowWidth;

    // Thumbnail pane (set by the pane itself when it exists).
    std::function<void(const QString& trace)> thumbupdatedisplay;

    // Main window.
    std::function<void()> flageditt;
    std::function<void()> clearFlagedit;
    std::function<void(int n)> setphotobtn;
    std::function<void()> pressNormalInput;  // left press of 通常入力
    std::function<void()> startDropTimer;    // movingMouseUpTimer
    std::function<QPoint()> mainTopLeft;     // main window left, top
    std::function<int()> gamenstyle;         // current screen style

    // Help, guides, printing.
    std::function<void(int topic)> open_help;
    std::function<void(int n)> zshow_guide;
    std::function<void(int n)> zshow_guide_once;
    std::function<void(int entryno)> zclose_guide_on_enter;
    std::function<bool()> zis_guideform_visible;
    std::function<int()> zguideno;
    std::function<QWidget*()> guideWindow;
    std::function<void(const QStringList& lines, int starty)> printstringlist;
    // The folder picker with its "フォルダ追加" button (import's parent folder). Unset: the
    // photo-folder dialog.
    std::function<bool(QWidget* parent, const QString& start, QString& chosen)> pickFolder;
};

PhotoinHooks& photoin_hooks();

// Calls with their defaults.
LedgerState& pin_ledger();  // throws plat::Error when unset
const LedgerServices& pin_services();
QString pin_album_cell_image(const QString& file);
void pin_flageditt();
void pin_save_currentpage(int tag);
void pin_updatedisplay(const QString& trace);
void pin_thumbupdatedisplay(const QString& trace);
void pin_treeUpdatedisplay();
void pin_guide_once(int n);
void pin_guide_close(int entryno);

}  // namespace t4
