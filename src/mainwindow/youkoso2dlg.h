// "本ソフトの操作要領を理解するには・・": the welcome window shown before the start dialog while
// ガイド/理解 reads "要". Its advertisement panel is on for six seconds, off for half a second.
#pragma once

#include "common/userdialogs.h"
#include <QDialog>
#include <QTimer>
#include <QUrl>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace t4 {

class TMakatiButton;

class Tyoukoso2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tyoukoso2Dlg(const QString& versionlabel, QWidget* parent = nullptr);
    ~Tyoukoso2Dlg() override;

    QLabel* Label1;
    QLabel* versionLabel;
    QWidget* Panel1;
    TMakatiButton* MakatiButton2;
    QCheckBox* CheckBox1;
    QPushButton* OK;
    QTimer showTimer;
    QTimer Timer1;
    QTimer Timer2;
    int tickcount = 0;

    // Opens a web page; unset: the desktop's browser (http and https only).
    std::function<void(const QUrl&)> openUrl;

    void FormShow();
    void showTimerTimer();
    void Timer1Timer();
    void Timer2Timer();
    void MakatiButton2Click();

    // The one window open now, or null.
    static Tyoukoso2Dlg* current();

protected:
    void showEvent(QShowEvent* e) override;
};

// Shows the welcome window when ガイド/理解 reads "要" and writes "否" there when the user ticked
// "今後この画面を表示しない". run executes the dialog (null: exec()).
void show_youkoso_if_due(QWidget* parent, const QString& versionlabel, UserDialogs& dialogs,
                         const std::function<int(QDialog*)>& run);

}  // namespace t4
