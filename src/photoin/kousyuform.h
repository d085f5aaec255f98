// The classification screen "大分類・写真区分・工種・種別・細別データ入力", with the building floor
// dialog and the usage-condition options it opens.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWindow>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTreeWidget;
class QTreeWidgetItem;

namespace t4 {

class AlbumTree;
struct PhotoinHost;
class Tq_aForm;

// "建物階層構造": one storey or a lowest and a highest floor.
class Tkousyu_tatemonokouzouDlg : public QDialog {
    Q_OBJECT
public:
    explicit Tkousyu_tatemonokouzouDlg(QWidget* parent = nullptr);
    QRadioButton* kairb1;
    QRadioButton* kairb2;
    QComboBox* saigekaiCB;
    QComboBox* saijyoukaiCB;
    QPushButton* OKBtn;

protected:
    // Entering either floor box chooses "その他".
    bool eventFilter(QObject* o, QEvent* e) override;
};

// "使用条件変更": tree shown and its height, input rules shown, handling of empty ○ items.
class Tkousyu_kankyoudlg : public QDialog {
    Q_OBJECT
public:
    explicit Tkousyu_kankyoudlg(const PhotoinHost& host, QWidget* parent = nullptr);
    QButtonGroup* treerg;
    QGroupBox* heightGroup;
    QLineEdit* kousyutreegbheightEdit;
    QButtonGroup* kiteirg;
    QButtonGroup* meyasuRG;
    QPushButton* helpPanel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    void OKBtnClick();

private:
    const PhotoinHost& host_;
};

class TkousyuForm : public QDialog {
    Q_OBJECT
public:
    explicit TkousyuForm(const PhotoinHost& host, QWidget* parent = nullptr);
    ~TkousyuForm() override;

    // Set by the caller before showing.
    QString daibunruii;
    QString kubunn;
    QString currentkousyu;
    int sdatano = 0;
    int noo = 1;

    std::array<QLineEdit*, 7> edit{};  // 1..6
    int current_i = 1;
    int kousyulevel = 2;
    bool flagguideshowing = false;
    bool flagfreeze_FormShow_entity = false;
    std::array<QString, 7> kousyugokulist;

    QGroupBox* inputGroup;
    QGroupBox* treeGroup;
    QGroupBox* kiteiGroup;
    QComboBox* treeselectCB;
    QTreeWidget* kousyuTree;
    QListWidget* gokuListBox;
    QLabel* kiteiLabel;
    QPushButton* commentbtn;
    QPushButton* qaButton;
    QPushButton* kousyuOKButton;
    QPushButton* cancelButton;
    QPushButton* kankyouButton;
    QPushButton* helpPanel;

    // Floor choice for the building tree; Accepted with the answer. Unset: the dialog's exec().
    std::function<int(Tkousyu_tatemonokouzouDlg&)> execFloors;
    std::function<int(Tkousyu_kankyoudlg&)> execKankyou;
    // The Q&A window's run. Unset: show_q_aform.
    std::function<int(Tq_aForm&)> execQa;

    void FormShow();
    void FormShow_entity();
    void Edit1Enter(int i);
    void kiteihyouji_changed();
    void treeselectCBChange();
    bool opentree(const QString& file);
    void treeItemClicked(QTreeWidgetItem* item);
    void kousyuOKButtonClick();
    QString templateFolder() const;
    // The expansion of the tree, '1' or '0' per node in tree order, for the ledger: false (flags
    // untouched) when the tree panel is hidden or the tree is empty.
    bool treeExpansion(QString& flags) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillTree();
    // Its window until the window system has put it up beside a guide: one that put it elsewhere
    // than the top left has it go there again.
    QPointer<QWindow> mapping_;
    const PhotoinHost& host_;
    std::unique_ptr<AlbumTree> tree_;
};

}  // namespace t4
