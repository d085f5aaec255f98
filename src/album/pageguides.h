// Guides of the page operations: the one-page move question and the photo-move steps window.
#pragma once

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

// "ページ移動オペレーションガイド": はい runs the move, いいえ stops it.
class TmovepageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TmovepageDlg(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QCheckBox* CheckBox1;
};

// "写真移動": stays on top, not modal, while a photo move waits for its target.
class TsyasinindouForm : public QWidget {
    Q_OBJECT
public:
    explicit TsyasinindouForm(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox1;
};

}  // namespace t4
