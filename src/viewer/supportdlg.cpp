/*
 * Builds the viewer's user-support window, opens the help pages and prepares the support-mail
 * dialog. Both dialogs get their settings through viewer_settings_access(), which forwards to
 * read_setting() and write_setting(). The support window registers itself in g_open while it
 * exists, which lets show_supportdlg() notice a second opening. The mail dialog receives its
 * callbacks and data in a setup structure filled here, and customer data it reports as stored goes
 * back into customerdata() for its next opening.
 */
#include "viewer/supportdlg.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "commonui/helpwindow.h"
#include "commonui/messages.h"
#include "commonui/supportdlg.h"
#include "commonui/weblink.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"
#include "viewer/driveselect.h"
#include "viewer/shellrules.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace viewer {

namespace {

// The most recently created support window still alive, or null. It is not owned: the constructor
// sets it and the destructor clears it.
TsupportDlg* g_open = nullptr;

}  // namespace

void open_viewer_help(int topic, int width, int height, const QString& programfolder) {
    QRect place;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On an available area 1920 wide
        // starting at 0, right() is 1919, so a 450 wide window starts at 1470 and ends flush with
        // the edge. Without a primary screen the rectangle stays null.
        place = QRect(g.right() + 1 - width, g.top() + (g.height() - height) / 2, width, height);
    }
    t4::show_help_window(QStringLiteral("テッセル電子納品4ビューワ ヘルプ"), programfolder, topic,
                         QStringLiteral("テッセル電子納品4ビューワ"), place);
}

TsupportDlg::TsupportDlg(const QString& programfolder, QWidget* parent, const t4::UrlOpener& openUrl) : QDialog(parent) {
    g_open = this;
    setObjectName(QStringLiteral("TsupportDlg"));
    setWindowTitle(QStringLiteral("ユーザーサポート"));
    // CustomizeWindowHint drops the default title bar decorations, so only the title is asked for
    // and there is no close button; the window is left through OKBtn or a key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    lay->addWidget(Label1, 1);
    // Read once, so that the address shown in the label and the one opened by Button1 are the
    // same.
    const QString home = t4::support_endpoints(viewer_settings_access()).homepage;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("＊"), this));
    Button1 = new QPushButton(QStringLiteral("ホロウミントのホームページを開く"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Neither this button nor the help button takes the keyboard focus, so the space bar cannot
    // press them by accident.
    Button1->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Button1);
    row->addStretch();
    lay->addLayout(row);
    lay->addWidget(new QLabel(home, this));
    lay->addWidget(new QLabel(QStringLiteral("（お断り）＊はインターネットにつながっていないＰＣでは動作しません"), this));
    auto* buttons = new QHBoxLayout;
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setFocusPolicy(Qt::NoFocus);
    OKBtn = new QPushButton(QStringLiteral("閉じる"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    buttons->addWidget(helpPanel);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    lay->addLayout(buttons);
    resize(473, 322);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // home and openUrl are captured by value, because the constructor's locals and arguments are
    // gone when the button is clicked.
    connect(Button1, &QPushButton::clicked, this, [this, home, openUrl] { t4::open_web_link(home, this, openUrl); });
    connect(helpPanel, &QPushButton::clicked, this, [programfolder] { open_viewer_help(903, 450, 570, programfolder); });
    // Centred over the window that opens it, not over its title bar; made first, so that it is
    // centred by the frame it is shown with.
    winId();
    // Without a visible parent a null rectangle is passed instead of the parent's frame.
    plat::centre_inside_screen(this, parent && parent->isVisible() ? plat::framed(parent->window()) : QRect());
}

TsupportDlg::~TsupportDlg() {
    // A second window may have replaced this one in g_open; the test keeps the pointer to that
    // newer window.
    if (g_open == this) g_open = nullptr;
}

TsupportDlg* TsupportDlg::current() { return g_open; }

void TsupportDlg::keyPressEvent(QKeyEvent* e) {
    // Accepting the event keeps the key from travelling on to the parent. QDialog's own handler is
    // not called, so Escape too ends with Accepted, not Rejected.
    e->accept();
    accept();
}

t4::CustomerData& customerdata() {
    // Built on the first call and kept until the program ends; callers receive a reference and can
    // overwrite the data in place.
    static t4::CustomerData c;
    return c;
}

t4::SettingsAccess viewer_settings_access() {
    return {[](const QString& section, const QString& key, const QString& def) { return read_setting(section, key, def); },
            [](const QString& section, const QString& key, const QString& value) { write_setting(section, key, value); }};
}

void show_supportdlg(QWidget* parent, const QString& programfolder) {
    // The notice does not stop the opening: after it the second window is built and shown as
    // usual.
    if (TsupportDlg::current()) t4::program_dialogs().information(QStringLiteral("error #239"));
    TsupportDlg dlg(programfolder, parent);
    // The constructor leaves Label1 empty, so the contact text has to be set before exec().
    dlg.Label1->setText(support_contact_text(t4::support_endpoints(viewer_settings_access())));
    dlg.exec();
}

void show_mail_supportdlg(QWidget* parent, const QString& programfolder, const t4::UrlOpener& openUrl) {
    t4::SupportMailSetup setup;
    setup.openUrl = openUrl;
    setup.viewer = true;
    setup.softName = QStringLiteral("「テッセル電子納品4ビューワ」Version ") + kVersionLabel.left(4);
    setup.customer = customerdata();
    setup.settings = viewer_settings_access();
    // Called by the mail dialog with the window that shall own the chooser. An empty string stands
    // for a cancelled choice.
    setup.pickFile = [programfolder](QWidget* owner) {
        const t4::OneAtATime one(t4::dialog_kind<Tfileselect2Dlg>());
        if (one.another()) t4::program_dialogs().information(QStringLiteral("error #8546"));
        Tfileselect2Dlg chooser(programfolder, owner);
        chooser.flagmultiselect = false;
        chooser.inidir = QDir::homePath();
        chooser.Edit1->clear();
        if (chooser.exec() != QDialog::Accepted) return QString();
        return chooser.Edit1->text();
    };
    setup.openHelp = [programfolder] { open_viewer_help(909, 450, 650, programfolder); };
    t4::Tmail_supportDlg dlg(setup, parent);
    dlg.exec();
    // When nothing was stored, the data of the earlier opening stays as it was.
    if (dlg.stored) customerdata() = dlg.storedCustomer;
}

}  // namespace viewer
