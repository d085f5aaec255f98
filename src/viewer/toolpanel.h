// The tool panel of the process-chart editor build: one button per tool, the diagonal-move
// switch and the zoom buttons. A button only selects the tool; the page editor does the work.
#pragma once

#include "editor/toolmodes.h"

#include <QWidget>
#include <functional>
#include <map>

class QPushButton;

namespace ed {
class PageEditor;
}

namespace viewer {

class TbmenuForm : public QWidget {
    Q_OBJECT
public:
    TbmenuForm(ed::PageEditor& editor, QWidget* parent = nullptr);

    std::map<ed::Panel, QPushButton*> panels;
    // The file and template panels at the top; the window that owns the drawing connects them.
    QPushButton* undoPanel;
    QPushButton* redoPanel;
    QPushButton* openkariButton;
    QPushButton* savePanel;
    QPushButton* uwagakihozonPanel;
    QPushButton* saveemainPanel;
    QPushButton* templatetourokuPanel;
    QPushButton* templateuwagakiPanel;
    QPushButton* syapanel;
    QPushButton* kakudaikaijyoPanel;
    QPushButton* helpPanel;
    QString programfolder;  // its help folder holds the topic pages; the program's folder by default
    // Called with the new caption of the diagonal-move switch (to keep it in the settings).
    std::function<void(const QString&)> onSyaCaption;
    // Gives the keyboard focus back to the page after a panel.
    std::function<void()> focusPage;

    void syapanelClick();
    void helpPanelClick();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clearGuideWhenIdle();
    ed::PageEditor& editor_;
};

}  // namespace viewer
