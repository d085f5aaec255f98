// The page window: the current page of the engine with the button column at the left for
// paging, page jump, zoom release, printing and the way back to the menu; arrow keys pan a
// zoomed page, Esc releases the zoom, the wheel turns pages (once per 300 ms). The window
// previews every key of its controls (an application event filter, formKey), so Z, Shift and
// Esc reach the page's tools wherever the focus stands on it.
#pragma once

#include "pageengine/engine.h"
#include "viewer/pagewidget.h"
#include "viewer/printmode.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace t4 {
class TMakatiButton;
}

namespace viewer {

class TguidebarForm;

class TbyougaForm : public QWidget {
    Q_OBJECT
public:
    TbyougaForm(pe::Engine& engine, QWidget* parent = nullptr);

    pe::PageWidget* page;
    QWidget* jitudouPanel;
    QPushButton* menuPanel;  // 戻る: back to the menu
    QPushButton* firstpagePanel;
    QPushButton* priropagePanel2;
    QPushButton* nextpagePanel2;
    QPushButton* lastpagePanel;
    QPushButton* pagejumpPanel;
    QPushButton* kakudaikaijyoPanel;
    QLabel* kakudairituLabel2;
    QLabel* pageLabel;
    QPushButton* printPanel2;
    QWidget* modoruPanel;  // return from a detail page
    t4::TMakatiButton* modoruMakatiButton;
    t4::TMakatiButton* kaiten90Panel;   // ９０° 回転: the picture turned clockwise
    t4::TMakatiButton* kaitenm90Panel;  // -９０° 回転: turned counter-clockwise

    // Back to the menu (browse form).
    std::function<void()> onreturn;
    // Return from a detail page; empty: the button stays hidden.
    std::function<void()> onmodoru;
    // The turn buttons: 1 clockwise, 3 counter-clockwise.
    std::function<void(int kaitenindex)> onkaiten;
    // A detail page is shown: the return and turn buttons take the place of the page buttons,
    // and pages are not turned.
    bool detailmode = false;
    void setDetailMode(bool on);
    // What printing needs besides the engine.
    printcontext print;
    // Why the picture of a name on the page cannot be shown, told with its name; empty: the
    // reason its file gives (a name taken in a drawing's folder is told as it stands).
    std::function<QString(const QString& name)> pictureTrouble;
    double zoomscrollpercent = 50;
    // The guide bar below this window, if the program has one: laying the page out whole hides
    // it, and it is 300 pixels wide while a page prints.
    TguidebarForm* guidebarForm = nullptr;

    void showPage();  // lays the page out whole and repaints
    void firstpagePanelClick();
    // The page before and after (also the tool panel's 前　頁 and 次　頁): a notice on the first
    // page, and on the last page of the viewer; the editor goes on to a new empty page.
    void priorpagePanelClick();
    void nextpagePanelClick();
    void priropagePanel2Click();
    void nextpagePanel2Click();
    void lastpagePanelClick();
    void pagejumpPanelClick();
    void printPanel2Click();
    void kakudaikaijyoPanelClick();
    void kakudaihani_idou(int keyno);
    // The wheel's page turn (also the tool panel's): rolled down the page before, up the page
    // after; one turn per 300 ms.
    void wheelTurn(int dy);
    // Turns to page n (1..pagecount) and shows it whole.
    void changepageto(int n);
    // Every label and button that shows the page or the zoom; also after each redraw request,
    // so that a page made current by the engine (an undo step) is named at once.
    void updateLabels();

    // The window's keys (key preview): Z the parallel line, the arrows pan a zoomed page, Shift
    // the continuous variant of a tool, Esc ends the tool or the zoom; they act when released.
    // True when the key was used (its press and repeats too).
    bool formKey(QKeyEvent* e);

signals:
    // The labels were brought up to date (the page and the page count may have changed).
    void labelsUpdated();

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    pe::Engine& engine_;
    QElapsedTimer wheelFreeze_;
};

}  // namespace viewer
