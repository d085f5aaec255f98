// The page window: the current page of the engine, whole, with its print and zoom commands.
#pragma once

#include "pageengine/engine.h"
#include "viewer/pagewidget.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace viewer {

class TbyougaForm : public QWidget {
    Q_OBJECT
public:
    TbyougaForm(pe::Engine& engine, QWidget* parent = nullptr);

    pe::PageWidget* page;
    QPushButton* printPanel;
    QPushButton* kakudaikaijyoPanel;
    QPushButton* priorPanel;
    QPushButton* nextPanel;
    QPushButton* modoruPanel;
    QLabel* pageLabel;

    // Back to the browse form.
    std::function<void()> onreturn;

    void showPage();  // lays the page out whole and repaints
    void printPanelClick();
    void kakudaikaijyoPanelClick();
    void changePage(int delta);

private:
    void updateLabel();
    pe::Engine& engine_;
};

}  // namespace viewer
