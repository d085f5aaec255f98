// The user-support window of the main program and the support-mail dialog of both programs.
#pragma once

#include "commonui/messages.h"
#include "commonui/weblink.h"
#include "common/supportmail.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace t4 {

class TMakatiButton;

// "ユーザーサポート" of the main program.
class TsupportDlg : public QDialog {
    Q_OBJECT
public:
    // versionLabel: the main window's version text; osName: the system found at start-up.
    TsupportDlg(const QString& versionLabel, const QString& osName, QWidget* parent = nullptr);
    ~TsupportDlg() override;
    // What the support mail's information boxes need of the program.
    MessageBoxHost boxes;
    // Opens the support pages and the mail; empty: the desktop's browser and mail program.
    UrlOpener openUrl;
    QLabel* ntrImage;
    QPushButton* supportButton;
    TMakatiButton* mailbtn;
    QPushButton* Button1;
    QPushButton* OKBtn;

    void mailbtnClick();
    // A press on supportButton or ntrImage: the right button opens the support code page, any
    // other the remote-support page; then the window closes.
    void supportPress(Qt::MouseButton button);

    // The one window open now, or null.
    static TsupportDlg* current();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString version_, os_;
};

// Shows TsupportDlg modally ("error #239" first when one is open already); the support mail's
// information boxes take boxes (the program's guide window); pages and mail open through openUrl.
void show_supportdlg(const QString& versionLabel, const QString& osName, QWidget* parent,
                     const MessageBoxHost& boxes = {}, const UrlOpener& openUrl = {});

// What the support-mail dialog needs of the program that opens it.
struct SupportMailSetup {
    bool viewer = false;      // the viewer's form: company data, the address twice, OS list, attachments
    QString softName;         // name and version shown and sent
    QString osName;           // main program: the system found at start-up
    CustomerData customer;    // the fields at show
    SettingsAccess settings = main_settings_access();
    std::function<QString(QWidget* parent)> pickFile;  // attachment chooser; empty text: none chosen
    std::function<void()> openHelp;  // the help page of the form
    MessageBoxHost boxes;             // what its information boxes need of the program
    UrlOpener openUrl;                // opens the mail; empty: the user's mail program
};

// The support mail: "質問・要望等を連絡します。" (main program) or "ホロウミントへ質問・要望などを
// 伝えるメールを送る" (viewer).
class Tmail_supportDlg : public QDialog {
    Q_OBJECT
public:
    explicit Tmail_supportDlg(const SupportMailSetup& setup, QWidget* parent = nullptr);
    ~Tmail_supportDlg() override;

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QLineEdit* kaisyameiEdit = nullptr;
    QLineEdit* kaisyameiyomiEdit = nullptr;
    QLineEdit* busyomeiEdit = nullptr;
    QLineEdit* tantousyameiEdit;
    QLineEdit* tantousyameiyomiEdit = nullptr;
    QLineEdit* tel_noEdit;
    QLineEdit* fax_noedit;
    QLineEdit* mailaddress1Edit;
    QLineEdit* mailaddress2Edit = nullptr;
    QComboBox* oscb = nullptr;
    QLabel* softnamelabel;
    QPlainTextEdit* Memo2 = nullptr;           // viewer: attachments, one path a line
    QPushButton* tenpufiletuikabtn = nullptr;  // viewer
    QPushButton* help2Panel = nullptr;         // viewer
    QPushButton* sousinButton;
    QPushButton* cancelOKBtn;

    // The fields as typed, trimmed.
    CustomerData customer() const;
    // The customer data stored by the last passing check (stored is false until then).
    bool stored = false;
    CustomerData storedCustomer;

    // The send button: checks, stores, opens the mail program (or the fax notice).
    void sousinButtonClick();
    void tenpufiletuikabtnClick();

    static Tmail_supportDlg* current();

private:
    void sendMain();
    void sendViewer();
    SupportMailSetup setup_;
};

// "お断り": the notice before the viewer hands the mail to the mail program.
class Tkotowari2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tkotowari2Dlg(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;
    QCheckBox* CheckBox1;
};

}  // namespace t4
