// The dialog that chooses the data printed under each thumbnail, and the printing notice of
// the browse form.
#pragma once

#include <QDialog>
#include <QListWidget>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

namespace viewer {

// The chosen list: takes candidates dropped from the candidate list and reorders its own items.
class ChosenItemsList : public QListWidget {
    Q_OBJECT
public:
    explicit ChosenItemsList(QWidget* parent = nullptr);
    QListWidget* candidates = nullptr;
    QStringList items() const;
    void setItems(const QStringList& items);
    // Applies a drop at row t (-1 below the last item) from the candidates or from itself.
    void dropFrom(QListWidget* source, int t);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class TcomenthenkouDlg : public QDialog {
    Q_OBJECT
public:
    // listno: the display-item list edited (1..5).
    TcomenthenkouDlg(int listno, QWidget* parent = nullptr);

    int hyoujikoumokuno;
    int currentk = 1;
    bool flagchanged = false;

    ChosenItemsList* ListBox2;
    QListWidget* ListBox1;
    QRadioButton* koumokumei0;
    QRadioButton* koumokumei1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void OKBtnClick();
    void DeletepopupmenuClick();
};

// Shows the dialog for list listno; true when something was saved.
bool show_comenthenkouDlg(int listno, QWidget* parent = nullptr);
// The "印刷要領" notice; true when "今後この画面を表示しない" was ticked.
bool show_kotowari3Dlg(QWidget* parent = nullptr);

}  // namespace viewer
