// The delivery creation dialogs: target …/Disk1, medium, the files to write now, viewer on the
// medium and (construction) the pixel count of copied photos. On OK the choices are stored and
// the folder that will hold the Disk folders exists and is empty.
#pragma once

#include "delivery/seikasakusei.h"
#include "deliveryui/creationcontext.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QGridLayout;
class QVBoxLayout;

namespace t4 {

class TxmlsakuseiDlgBase : public QDialog {
    Q_OBJECT
public:
    // One file group: "只今から作成する" / "作成しない".
    struct tkindgroup {
        QGroupBox* box = nullptr;
        QRadioButton* yes = nullptr;
        QRadioButton* no = nullptr;
        QRadioButton* extra = nullptr;  // rb73 "道路施設基本データ取り込み"
        int button = 0;                 // panel button deciding the preselection
        QString fileName;               // "MEET.XML"
    };

    QLabel* Label1;
    QLineEdit* hozonbasyoEdit;
    QPushButton* sansyouButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;
    QGroupBox* GroupBox1;  // medium
    QRadioButton* baitairb1;
    QRadioButton* baitairb2;
    QWidget* baitaiPanel1;
    QComboBox* baitaiComboBox1;
    QLineEdit* baitaiEdit1;
    QLabel* baitaiLabel1;
    QWidget* baitaiPanel2;
    QComboBox* baitaiComboBox2;
    QLineEdit* baitaiEdit2;
    QLabel* baitaiLabel2;
    QGroupBox* viewerGroup;
    QCheckBox* viewerCheckBox;
    QCheckBox* autorunCheckBox;
    QCheckBox* stylesheetCheckBox;
    QRadioButton* rb11;
    QRadioButton* rb12;
    QTimer* showTimer;
    bool flagshowing = false;

    // Set by OK.
    QString hozonbasyo;  // the target less its last component
    tmade_folders madeFolders;  // made by OK for the creation (removed when it writes nothing)
    QString copygasosuuindex = QStringLiteral("1");
    double copygasosuu = 100.0;
    bool stylesheetflag = false;  // PHOTO.XML is written with its stylesheet

    const std::vector<tkindgroup>& kinds() const { return kinds_; }
    bool isDesign() const { return design_; }

    // The driver's options from the controls after OK (folders and services are the caller's).
    tcreation_options options() const;

    // Handlers.
    void FormShow();
    void showTimerTimer();
    bool check_and_store();
    void OKBtnClick();
    void sansyouButtonClick();
    void hozonbasyoEditClick();
    void helpPanelClick();
    void baitairb1MouseDown();
    void baitairb2MouseDown();
    void baitaiComboBox1Change();
    void baitaiComboBox2Change();
    void rb12KeyDown();
    void viewerCheckBoxClick();
    void autorunCheckBoxClick();
    void stylesheetCheckBoxClick();
    void photoYesMouseDown();  // Rb61MouseDown / Rb41MouseDown
    void photoNoMouseDown();   // rb62MouseDown / rb42MouseDown

protected:
    TxmlsakuseiDlgBase(const tdeliveryui_context& ctx, bool design, QWidget* parent);
    // Builds the shared controls; the subclass adds its file groups in between.
    void buildTop();
    tkindgroup& addKind(const QString& caption, const QString& fileName, int button, QRadioButton** yes,
                        QRadioButton** no);
    void buildBottom(QWidget* extra);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    QRadioButton* photoYes = nullptr;
    QRadioButton* photoNo = nullptr;
    int photoButton = 0;
    QGridLayout* kindsLayout = nullptr;
    const tdeliveryui_context& ctx_;

private:
    // Handler numbers of the dialog's routines ("Error #" chain); 0 for none of its own.
    struct tnumbers {
        int picker, formShow, ok, checkAndStore, cdList, dvdList, cdRadio, dvdRadio, rb12Key, showTimer;
    };
    tnumbers numbers() const;
    void guardedHandler(int number, const std::function<void()>& body);
    bool copyPixelsChecked(double* pixels);

    bool design_;
    std::vector<tkindgroup> kinds_;
    QVBoxLayout* mainLayout_ = nullptr;
    double typedPixels_ = 100.0;
};

// "工事完成図書の電子成果作成".
class TxmlsakuseicDlg : public TxmlsakuseiDlgBase {
    Q_OBJECT
public:
    explicit TxmlsakuseicDlg(const tdeliveryui_context& ctx, QWidget* parent = nullptr);

    QGroupBox* GroupBox2;
    QRadioButton *rb21, *rb22, *rb31, *rb32, *rb41, *rb42, *rb51, *rb52, *Rb61, *rb62, *rb71, *rb72, *rb73;
    QGroupBox* GroupBox9;  // FACILITY, shown for telecom construction only
    QRadioButton *RB81, *RB82;
    QGroupBox* GroupBox10;
    QRadioButton* copygasosuurb1;
    QRadioButton* copygasosuurb2;
    QLineEdit* copygasosuuEdit;
    QLabel* Label3;

    void FormClose();

protected:
    void done(int r) override;
};

// "土木設計業務等の電子成果作成".
class TxmlsakuseidDlg : public TxmlsakuseiDlgBase {
    Q_OBJECT
public:
    explicit TxmlsakuseidDlg(const tdeliveryui_context& ctx, QWidget* parent = nullptr);

    QGroupBox* GroupBox2;
    QRadioButton *rb21, *rb22, *rb31, *rb32, *Rb41, *rb42;
};

}  // namespace t4
