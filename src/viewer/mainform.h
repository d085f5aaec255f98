// The viewer's main window: start-up from the command line to the browse form, the menus, and
// the clean-up at the end.
#pragma once

#include "pageengine/engine.h"
#include "viewer/loader.h"
#include "viewer/opendelivery.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <functional>

class QStackedWidget;
class QMenu;
class QAction;

namespace viewer {

class DetailPages;
class TguidebarForm;
class TbyougaForm;
class TbyougaForm2;
class TXMLDriveselectDlg;
class Txmlmemuselectdlg;

// What start-up and the menus need of parts that come later; empty hooks are skipped.
struct shellhooks {
    std::function<void()> show_splash;
    // Replaces the view and print-format menu; true when a page was shown.
    std::function<bool()> select_xmlmenu;
    // The one-photo detail page of a photo file.
    std::function<void(const QString& path)> show_photo_detail;
    // Pages of a non-photo kind of the browse form (REPORT, MEET, ...).
    std::function<bool(const QString& kind, pe::Engine&)> build_kind_pages;
    // Runs instead of the browse form once the delivery has been read.
    std::function<void()> delivery_read;
};

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    // programfolder: the folder of the program file; argument: the first command-line argument.
    TmainForm(const QString& programfolder, const QString& argument, shellhooks hooks = {},
              QWidget* parent = nullptr);
    ~TmainForm() override;

    pe::Engine engine;
    // The window's delivery, handed to every screen and dialog it makes.
    OpenDelivery d;
    shellhooks hooks;
    loaderhooks loader;

    QString decodedargument;
    bool flag_startedwithfile = false;
    bool flag_closing = false;
    bool flag_firstrun = false;
    int browsemode = 0;

    QStackedWidget* stack;
    TbyougaForm* byougaForm;
    // The tools' hints below the page window (the key Z's parallel line and the property dialogs).
    TguidebarForm* guidebarForm;
    // The browse form and the two start dialogs are made on first use: the splash, the first
    // thing shown, needs none of them. The browse form is made at the latest once the splash
    // has gone, as the first page of the stack.
    TbyougaForm2* byougaForm2();
    TXMLDriveselectDlg* XMLDriveselectDlg();
    Txmlmemuselectdlg* xmlmemuselectdlg();
    // The browse form if made, else null.
    TbyougaForm2* browseFormIfMade() const { return byougaForm2_; }
    // Puts the page window into the stack (after the browse form) if it is not there yet.
    void place_pages();
    DetailPages* detailpages = nullptr;
    QTimer* showTimer;
    QTimer* showmenutimer;

    QMenu* filemainmenu;
    QMenu* hojyomainmenu;
    QMenu* helpmainmenu;
    QAction* yousikisetteimainmenu;
    QAction* gridsnapmainmenu;
    QAction* kankyousetteimainmenu;
    QAction* restartmainmenu;
    QAction* N3;
    QAction* syasininsertmenu;  // 空白写真挿入

    void showTimerTimer();
    void show_byouga();
    void select_xmlmenu();
    void select_xmlmenu0();
    void show_xmlopenform();
    // Shows the detail page of reference drawing fukano of photo photono (both from 1) and, when
    // png is set, writes the page window there. Logs whether it was shown and how many of its
    // pictures were read ("drawing_page …") and which texts of the window and the page have
    // characters no font draws ("glyphs …"); false when not shown or a picture did not read.
    // For checks of a viewer copied onto a delivery medium.
    bool show_drawing_page(int photono, int fukano, const QString& png);
    void show_mainform_caption();
    bool ask_for_medium(bool first, int n, QString& path);
    // 空白写真挿入: after an insert the pages are built again through the menu.
    void syasininsertClick();
    // 様式設定 (editor build): the page format dialog, then the whole page without a tool.
    void yousikisetteiClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The wheel over the window's own parts (its menu bar) turns the pages of the page window
    // when it is shown, as the wheel over the page does.
    void wheelEvent(QWheelEvent* e) override;

private:
    void buildMenus();
    void formClose();
    bool shownOnce_ = false;
    bool closedOnce_ = false;
    TbyougaForm2* byougaForm2_ = nullptr;
    TXMLDriveselectDlg* XMLDriveselectDlg_ = nullptr;
    Txmlmemuselectdlg* xmlmemuselectdlg_ = nullptr;
};

}  // namespace viewer
