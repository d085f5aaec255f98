// "メニュー選択（第２）": every view and print format of the loaded delivery with a preview of
// its sample page, and the runner that builds the pages of the chosen item.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace viewer {

class Txmlmemuselectdlg : public QDialog {
    Q_OBJECT
public:
    // printformatname: where "次      へ" puts the chosen item (the engine's setting).
    Txmlmemuselectdlg(deliverystate& d, QString& printformatname, QWidget* parent = nullptr);

    QLabel* Label1;  // the prompt above the list
    QListWidget* ListBox1;
    QLabel* Label3;  // heading above the preview
    QLabel* image1;  // the preview
    QPushButton* nextButton;
    QPushButton* dai1Button;  // 戻る: result kBack
    QPushButton* Panel1;      // ヘルプ
    QTimer* showTimer;

    // Result of 戻る (back to the browse form); 次へ gives Accepted, the close box Rejected.
    static constexpr int kBack = 2;

    pe::Engine preview;  // the sample page, apart from the delivery's pages
    QImage previewImage;

    void make_menu();
    void showTimerTimer();
    void ListBox1Click();
    void nextButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeControls();
    deliverystate& d_;
    QString& printformatname_;
};

// Size of the menu on a screen: 997/1024 of the width and 701/768 of the height of the largest
// 4:3 box that fits.
QSize xmlmenu_size(int screenwidth, int screenheight);

// What carrying out an item led to.
enum class menurun {
    again,          // nothing shown: show the menu again
    shown,          // pages built: show the page window
    shownThenMenu,  // pages shown, then the menu again (a photo or drawing file was not found)
};

// Carries out engine.settings.printformatname: builds its pages into the engine, stores
// 環境/xmlmenuname, opens at the page of d.detail.targetfilename and clears the detail state.
menurun run_xml_menu_item(deliverystate& d, pe::Engine& engine, QWidget* parent);

}  // namespace viewer
