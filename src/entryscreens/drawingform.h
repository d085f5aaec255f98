// The data screens of the drawing kinds: "＜図面ﾃﾞｰﾀ入力＞サブ画面" (one drawing of the list
// beside the selection screen: 26 fields, the three groups of reference points and layers, the
// attached SAF and raster files) and "図面共通情報入力" (the common information of a list).
#pragma once

#include "entry/drawingmodel.h"
#include "entryscreens/documentform.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/fileselectform.h"

#include <QDialog>
#include <QTimer>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace t4 {

class EngineScreen;
class TfileselectForm;

class Txml_drawingForm : public TdataScreen {
    Q_OBJECT
public:
    // kind: the selection screen's drawing kind; the drawing shown is the selection screen's row
    // clistbox2_itemindex of the list records.drawing_list_mode selects.
    Txml_drawingForm(const EntryHost& host, Work& work, int kind, TfileselectForm* selection,
                     QWidget* parent = nullptr, FileSelectHost files = {});
    ~Txml_drawingForm() override;

    tdrawing_model& model() { return model_; }

    std::array<QLineEdit*, 27> edits{};
    std::array<QLabel*, 27> labels{};
    std::array<QTabBar*, 3> tabs{};  // keidoidotc, zahyoutc, layertc
    std::array<std::array<QPushButton*, 3>, 3> groupButtons{};  // add, insert, delete of each group
    QGroupBox* tuikazumensyuruiGroupBox = nullptr;
    QListWidget* myrasterListBox = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* initaializePanel = nullptr;
    QPushButton* showerrorPanel = nullptr;
    QPushButton* sampledatainputPanel = nullptr;
    QPushButton* modoruPanel = nullptr;
    QPushButton* helpPanel = nullptr;
    QLineEdit* dummyEdit = nullptr;
    QTimer showTimer;

    void updatedata() override;
    bool save_data() override;
    void disable_restore() override { setModoruEnabled(false); }

    void responce_to_doubleclick(int field);
    // Group operations; false (nothing changed) when the shown entry fails its check.
    bool changeEntry(tdrawing_model::tgroup g, int index);
    bool addEntry(tdrawing_model::tgroup g);
    bool insertEntry(tdrawing_model::tgroup g);
    void deleteEntry(tdrawing_model::tgroup g);
    void sampledatainputPanelClick();
    void modoruPanelClick();
    void initaializePanelClick();
    void showerrorPanelClick();
    void Button1Click();

    void pull();
    void push();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void setModoruEnabled(bool on);
    bool checkGroup(tdrawing_model::tgroup g, bool report);
    int row() const;
    int drawkind() const { return list_ + 1; }

    EntryHost host_;
    ScreenReport report_{host_.report, host_.dialogs()};
    Work& work_;
    tdeliveryrecords& records_;
    int kind_;
    int list_;  // 0 DRAWING, 1 DRAWINGS, 2 DRAWINGF
    TfileselectForm* selection_;
    FileSelectHost files_;
    tdrawing_model model_;
    EngineScreen* engine_ = nullptr;
    bool shown_ = false;
    bool syncing_ = false;
};

// The check of the common drawing information dialog. Rows are (number, summary) of 追加工種 and
// (name, summary) of 追加サブフォルダ, top to bottom. On success the three values to store.
struct tcommoninfo_check {
    bool ok = false;
    QString message;
    bool info = true;  // the message goes into the information box (else a plain box)
    QString commoninfo;
    QStringList tuikakousyu, subfolder;
};
tcommoninfo_check check_drawing_commoninfo(const QString& taisyoukousyu, const QList<QStringList>& kousyuRows,
                                           const QList<QStringList>& subfolderRows);

class Txml_drawingform2 : public QDialog {
    Q_OBJECT
public:
    // dno: the list 1 DRAWING, 2 DRAWINGS, 3 DRAWINGF.
    Txml_drawingform2(const EntryHost& host, tdeliveryrecords& records, int dno, QWidget* parent = nullptr);

    int dno;
    QLineEdit* taisyoukousyuEdit = nullptr;
    QTableWidget* sg = nullptr;
    QTableWidget* sg2 = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* sampledatainputPanel = nullptr;
    QPushButton* initaializePanel = nullptr;
    QPushButton* Panel1 = nullptr;
    QPushButton* modoruPanel = nullptr;
    QTimer showTimer;

    void okButtonClick();
    void save_data();
    void initaializePanelClick();
    void sampledatainputPanelClick();
    void modoruPanelClick();

signals:
    // The common information was stored.
    void modified();

private:
    void setModoruEnabled(bool on);
    static QList<QStringList> rowsOf(const QTableWidget* t);
    static void fill(QTableWidget* t, const QStringList& flat);

    EntryHost host_;
    tdeliveryrecords& records_;
    int sg_rowcount = 0, sg2_rowcount = 0;
    QString taisyoukousyuEdit_Text;
    QStringList sgdata, sg2data;
};

}  // namespace t4
