// The dialogs the ledger reader shows after opening a ledger: photos not found at their stored
// places, with a corrected folder per photo that becomes a photo-location substitution, and the
// linked files replaced by their imported copies.
#pragma once

#include "photoin/missingphoto.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace t4 {

struct LedgerState;
struct PhotoinHost;

// Small borderless window with one label, following the pointer.
class ThintForm2 : public QWidget {
    Q_OBJECT
public:
    explicit ThintForm2(QWidget* parent = nullptr);
    ~ThintForm2() override;
    QLabel* Label1;
};
extern ThintForm2* hintForm2;

// "写真が見つかりません"
class Tsyasingazou_findnewDlg : public QDialog {
    Q_OBJECT
public:
    Tsyasingazou_findnewDlg(const PhotoinHost& host, LedgerState& st, QWidget* parent = nullptr);
    ~Tsyasingazou_findnewDlg() override;

    QPlainTextEdit* Memo1;
    QTableWidget* sg0;
    QTableWidget* sg;
    QPushButton* CancelBtn;
    QPushButton* helpPanel;
    QTimer* Timer1;

    std::vector<MissingRow> rows;
    QString myfoldername;
    int currentrow = -1;

    // Folder choice of a row's button; unset: the photo-folder dialog.
    std::function<bool(const QString& start, QString& chosen)> chooseFolder;

    void FormShow();
    void sgEditButtonClick(int row);
    void Timer1Timer();
    // Hint of the cell under a point of the grid's viewport.
    void sgMouseMove(const QPoint& pos);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const PhotoinHost& host_;
    LedgerState& st_;
    bool shown_ = false;
};

// The explanation at the top of the dialog.
QStringList findnew_explanation();

// "以前関連付けたファイルが見つかりません"
class TfuzaiDlg : public QDialog {
    Q_OBJECT
public:
    TfuzaiDlg(const PhotoinHost& host, const QStringList& lines, QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* closeButton;
    QPushButton* printButton;
    QPushButton* helpPanel;

private:
    const PhotoinHost& host_;
    QStringList lines_;
};

// Shows the missing-photo dialog modally: 1 when a corrected folder was taken (the substitution
// pair is in st and the ledger should be read again), 2 when it was closed.
int show_syasingazou_findnewdlg(const PhotoinHost& host, QWidget* parent, LedgerState& st);
// Shows the linked-file dialog modally.
void show_fuzaidlg(const PhotoinHost& host, QWidget* parent, const LedgerState& st);

}  // namespace t4
