// The page jump dialog: asks for the number of the page to show.
#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace viewer {

// The check of an entry against pagecount: the refusal to show, or the page number.
struct pagejumpcheck {
    int page = 0;
    std::optional<QString> message;
};
pagejumpcheck check_pagejump(const QString& text, int pagecount);

class TxmlpagejumpDlg : public QDialog {
    Q_OBJECT
public:
    TxmlpagejumpDlg(int pagecount, QWidget* parent = nullptr);
    QLabel* pagesuuLabel;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    int chosenpage = 0;  // set on OK
    void OKBtnClick();

protected:
    // Empties the entry and gives it the focus.
    void showEvent(QShowEvent* e) override;

private:
    int pagecount_;
};

// Opens the dialog when there is more than one page; the chosen page, or 0.
int run_pagejump(QWidget* parent, int pagecount);

}  // namespace viewer
