// The work-type and method chooser "工種・工法型式の選択" of the construction index screen.
#pragma once

#include "entryscreens/entryhost.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

class TkousyukouhoukatasikiForm : public QDialog {
    Q_OBJECT
public:
    // Shows the table's work types; edit7 and edit8 are the screen's 工種 and 工法型式 fields.
    TkousyukouhoukatasikiForm(const EntryHost& host, QLineEdit* edit7, QLineEdit* edit8, QWidget* parent = nullptr,
                              const QStringList& kousyulist = {}, const std::vector<QStringList>* kouhoulists = nullptr);

    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;

    void ListBox1Click();
    // A press on a method: both names into the fields, and the chooser closes.
    void ListBox2MouseDown();

protected:
    void showEvent(QShowEvent* e) override;

private:
    EntryHost host_;
    QLineEdit* edit7_;
    QLineEdit* edit8_;
    QStringList kousyulist_;
    std::vector<QStringList> kouhoulists_;
};

}  // namespace t4
