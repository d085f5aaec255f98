// The question shown after the viewer returned: were the photos in the wished order? It explains
// how 並替１ and 並替２ put the album into the tree's order.
#pragma once

#include "common/userdialogs.h"
#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

class TsupportnarabikaeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TsupportnarabikaeDlg(QWidget* parent = nullptr);
    ~TsupportnarabikaeDlg() override;

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QPushButton* printButton;
    QCheckBox* CheckBox1;

    // Prints the advice; unset: the line printer.
    std::function<void(const QStringList& lines, int starty)> printLines;

    static QStringList adviceLines();
    void printButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
};

// Whether the question is due after the viewer: the PHOTO.XML button is complete and
// 環境/並び替え解説 reads "要".
bool narabikae_question_due(bool photoButtonComplete);
// Shows the question through `exec` and writes "否" to 環境/並び替え解説 when its box is ticked.
void show_narabikae_question(QWidget* parent, UserDialogs& dialogs, const std::function<int(QDialog*)>& exec);

}  // namespace t4
