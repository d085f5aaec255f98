// The viewer's "ユーザーサポート" window and the opening of its support-mail dialog.
#pragma once

#include "common/supportmail.h"
#include "commonui/weblink.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace viewer {

class TsupportDlg : public QDialog {
    Q_OBJECT
public:
    // The maker's page opens through openUrl (empty: the desktop's browser); help from programfolder.
    explicit TsupportDlg(const QString& programfolder, QWidget* parent = nullptr, const t4::UrlOpener& openUrl = {});
    ~TsupportDlg() override;
    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* helpPanel;

    static TsupportDlg* current();

protected:
    // Any key closes the window.
    void keyPressEvent(QKeyEvent* e) override;
};

// The customer data typed in this run (empty when the viewer starts).
t4::CustomerData& customerdata();
// The viewer's settings file as the support mail uses it.
t4::SettingsAccess viewer_settings_access();

// Help topic of the program in programfolder, in a window of the given size at the right screen
// edge, vertically centred.
void open_viewer_help(int topic, int width, int height, const QString& programfolder);

// The user-support dialog "ユーザーサポート" with the maker's contact; its help from programfolder.
void show_supportdlg(QWidget* parent, const QString& programfolder);
// The support-mail dialog "ホロウミントへ質問・要望などを伝えるメールを送る"; the mail opens through
// openUrl (empty: the user's mail program).
void show_mail_supportdlg(QWidget* parent, const QString& programfolder, const t4::UrlOpener& openUrl = {});

}  // namespace viewer
