// The tool panel of the process-chart editor build: one button per tool, the diagonal-move
// switch and the zoom buttons. A button only selects the tool; the page editor does the work.
#pragma once

#include "editor/toolmodes.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QRadioButton;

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
    // The second ﾃﾝﾌﾟ保存, of the template-making panel at the window's top right (placed by the editor).
    QPushButton* templatetourokuPanel2;
    QPushButton* templateuwagakiPanel;
    QPushButton* syapanel;
    QPushButton* kakudaikaijyoPanel;
    QPushButton* helpPanel;
    // Page commands and printing; the window that owns the drawing connects them.
    QPushButton* firstpagePanel;   // 最初頁
    QPushButton* lastpagePanel;    // 最終頁
    QPushButton* priorpagePanel;   // 前　頁
    QPushButton* nextpagePanel;    // 次　頁
    QPushButton* pagejumpPanel;    // 頁ｼﾞｬﾝﾌﾟ
    QPushButton* pageinsertPanel;
    QPushButton* pagedeletePanel;
    QPushButton* printPanel;       // 印刷
    QLabel* pageLabel;             // "頁  1/  2"
    QLabel* kakudairituLabel;      // " 拡大率  100% ", lime; fuchsia with "% max " at the limit
    // The layer buttons "１" .. "10" (index 1..10; the current one is white) and the display mode.
    std::array<QPushButton*, 11> layerpanel{};
    QRadioButton* alllayersRadio;      // 全レイヤ
    QRadioButton* currentlayerRadio;   // 現レイヤ
    QLabel* xyLabel;                   // pointer position in mm
    QString programfolder;  // its help folder holds the topic pages; the program's folder by default
    // Called with the new caption of the diagonal-move switch (to keep it in the settings).
    std::function<void(const QString&)> onSyaCaption;
    // Gives the keyboard focus back to the page after a panel.
    std::function<void()> focusPage;

    void syapanelClick();
    void helpPanelClick();
    void layerPanel10Click(int n);
    void layerdispmodeRGClick(int itemIndex);
    // The page label for the current page and the page count.
    void showPage(int currentpage, int pagecount);
    // The zoom label of the last layout: its text, fuchsia when the zoom limit was reached.
    void showZoom(const QString& text, bool capped);
    // Paints the layer buttons for the current layer.
    void showLayer(int layer);
    // The coordinate label: marker 0 the pointer (white), 1 the cross marker, 2 the snap marker.
    void show_xy(double x, double y, int marker = 0);

    // Whether the window that owns the page listens to the panel's wheel.
    bool wheelConnected() const;

signals:
    // The wheel was turned over the panel (angle in eighths of a degree, up positive): the
    // window that owns the page turns its pages as the page window's wheel does.
    void wheelTurned(int dy);

protected:
    // The first show scales the controls to the screen (scale_form_controls).
    void showEvent(QShowEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clearGuideWhenIdle();
    // After the scaling: widens the panel for its captions and lowers rows taller than their
    // captions until the panel fits its height; false when it cannot.
    bool fitScaled();
    ed::PageEditor& editor_;
    bool scaledToScreen_ = false;
};

}  // namespace viewer
