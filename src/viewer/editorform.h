// The window of the process-chart editor build: the tool panel at the left, the page window
// beside it and the guide bar, over one page engine with the editor switched on; the drawing
// document with its lock, the start dialog, the file and template commands and the menus.
#pragma once

#include "editor/drawingdoc.h"
#include "editor/netlock.h"
#include "pageengine/engine.h"
#include "viewer/editorcommands.h"
#include "viewer/editorstart.h"
#include "viewer/templatedlg.h"
#include "views/photoxml.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QPainter;

namespace edlg {
struct DialogHost;
}

namespace viewer {

class ElementDialogBinding;
class PageEditorInput;
class TbmenuForm;
class TbyougaForm;
class TguidebarForm;
class ViewerCommandDialogs;

inline const QString kEditorTitle = QStringLiteral("テッセル工程表エディタ");

class TeditorForm : public QWidget {
    Q_OBJECT
public:
    // programfolder: the folder of the program file (blank.jpg and the shipped data).
    explicit TeditorForm(const QString& programfolder, QWidget* parent = nullptr);
    ~TeditorForm() override;

    pe::Engine engine;
    ed::DrawingDoc doc;
    std::unique_ptr<ed::NetLocks> locks;
    TbmenuForm* bmenuForm;
    TbyougaForm* byougaForm;
    TguidebarForm* guidebarForm;
    PageEditorInput* input;

    QMenuBar* mainMenu;
    QMenu* filemainmenu;
    QMenu* hojyomainmenu;
    QMenu* helpmainmenu;
    QAction* yousikisetteimainmenu;
    QAction* gridsnapmainmenu;
    QAction* kankyousetteimainmenu;
    QAction* restartmainmenu;
    QAction* closemainmenu;
    QAction* syasininsertmenu;  // 補助/空白写真挿入

    // What the start dialog, the file commands and the template registration ask the user
    // (tests answer here; unset members use the real dialogs).
    EditorStart startUi;
    EditorFileUi fileUi;
    TemplateRegistration templateUi;
    // The page-format dialog; unset: run_yousikisettei_dialog.
    std::function<bool(pe::PageStore& store, bool newform)> pageFormat;

    // The start-up splash (unset: none), shown by start() before the start dialog.
    std::function<void()> show_splash;
    // The first screen once the window stands: the splash, then the start dialog.
    bool start();
    // Shows the start dialog until a drawing is open or begun; false when the user ended the
    // program there (the window is then closed).
    bool show_startdlg();
    // The page laid out whole, no tool, the caption brought up to date.
    void show_byouga();
    void show_mainform_caption();
    // The grid of the editor's settings over the paper, when it is shown.
    void paint_grid(QPainter& p) const;

    // Commands of the tool panel and the menus.
    void undoPanelClick();
    void redoPanelClick();
    void openkariPanelClick();
    void saveemainPanelClick();
    void savePanelClick();
    void uwagakihozonPanelClick();
    void templatetourokuPanelClick();
    void templateuwagakiPanelClick();
    void pageinsertPanelClick();
    void pagedeletePanelClick();
    void priorpagePanelClick();
    void nextpagePanelClick();
    void firstpagePanelClick();
    void lastpagePanelClick();
    void pagejumpPanelClick();
    void printPanelClick();
    void syasininsertClick();
    void yousikisetteiClick();
    void gridsnapClick();
    void kankyousetteiClick();
    void restartClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    EditorFileUi fileUiNow();
    bool pageFormatNow(bool newform);
    // What the element and grid dialogs are opened with: picture names taken in the drawing's folder.
    edlg::DialogHost dialogHost();
    // The folder of the open drawing; empty while none is.
    QString drawingFolder() const;
    // The shipped templates (program folder) and the user's registrations (user's data folder).
    QString shippedTemplateFolder() const;
    QString ownTemplateFolder() const;

    QString programfolder_;
    std::unique_ptr<ViewerCommandDialogs> commands_;
    std::unique_ptr<ElementDialogBinding> elementDialogs_;
    bool quitting_ = false;  // the start dialog was left with 終了: no save question
    txmlphotofunc nophotos_;  // a drawing has no photo list: 空白写真挿入 finds none
};

}  // namespace viewer
