// The start dialog "スタート": open the last ledger, an existing one or a backup, or start a
// new ledger under a delivery guideline.
#pragma once

#include "common/userdialogs.h"
#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace t4 {

class TMakatiButton;
struct PhotoinHost;

class TstartDlg : public QDialog {
    Q_OBJECT
public:
    // Result of テッセル写真仕分け.
    static constexpr int kSorterResult = 8;

    // photoin: the host of the photo import dialog (写真取り込み).
    TstartDlg(UserDialogs& dialogs, const PhotoinHost& photoin, QWidget* parent = nullptr);

    QRadioButton* radiobutton1;
    QLabel* currentmototyoufilenameLabel;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QRadioButton* kijyunRB0;
    QRadioButton* kijyunRB1;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    // Never shown: chosen from the stored guideline only.
    QRadioButton* kijyunRB2;
    QRadioButton* kijyunRB3;
    QRadioButton* nkijyunrb0;
    QRadioButton* nkijyunrb1;
    QRadioButton* kijundummyRB;
    QRadioButton* nkijundummyRB;
    QPushButton* cancelButton;
    QPushButton* nextButton;
    QPushButton* helpPanel;
    TMakatiButton* NTRsuppoertButton;
    QPushButton* torikomiiButton;
    QPushButton* siwake_directstartButton;

    QString kizonmototyoufilename;
    QString backupfilename;
    QString versionLabel;
    // The save places for the open-existing dialog.
    QStringList hozonbasyolist;
    QString datafolder;

    // Fills the dialog from the settings (run each time it is shown).
    void FormShow();
    // 100 ms after showing: the guide of the choice, placed beside the dialog.
    void showTimerTimer();
    // Stands beside the guide up, the two centred as a pair, once the window system shows the guide
    // (framed). Shown again (after ユーザーサポート), the dialog keeps its place and the guide comes
    // beside it.
    void pairWithGuide();
    // The 業務or工事 value of the selected guideline button; -1 when none is selected.
    int selectedGuideline() const;
    // Selects a guideline from its stored value as if pressed.
    void selectGuideline(int value);

    void radiobutton1MouseDown();
    void RadioButton2MouseDown();
    void RadioButton3MouseDown();
    void guidelineMouseDown(QRadioButton* b);
    void oldGuidelineClick();
    void RadioButton4Click();
    // Closes the guide beside the dialog (entry 33), however the dialog closes.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showLastLedger();
    UserDialogs& dialogs_;
    const PhotoinHost& photoin_;
    QButtonGroup* choiceGroup_;
    QButtonGroup* kijyunGroup_;
    QButtonGroup* nkijyunGroup_;
    // The guide, or its window, whose showing the pair waits for, and that guide: another one up
    // by then (the guide of the next choice) is not moved beside the dialog.
    QPointer<QObject> pairAwaits_;
    QPointer<QWidget> pairGuide_;
    // Centred with its guide once a showing; shown again after ユーザーサポート it keeps its place.
    bool placed_ = false;
};

}  // namespace t4
