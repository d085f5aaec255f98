// The viewer's support windows: any key closes the support window; the mail form keeps what was
// typed for the run and in the viewer's own settings file.
#include "commonui/supportdlg.h"
#include "commonui/weblink.h"
#include "modalanswerer.h"
#include "ownfolders.h"
#include "viewer/shellrules.h"
#include "viewer/supportdlg.h"
#include "viewer/viewersettings.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

using namespace viewer;
using testsupport::ModalAnswerer;

TEST(ViewerSupport, AnyKeyClosesTheSupportWindow) {
    // Both calls come before the window opens, because its contact text is built from the
    // settings.
    get_data_folders();
    settings_file_path();
    QString contact;
    bool closed = false;
    {
        // The answerer has to exist before the window is shown: the call below blocks until the
        // window closes, and the handler runs during that time. The label is read there as well,
        // since the window may not outlive the call.
        ModalAnswerer answer({[&](QWidget* w) {
            contact = w->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            // sendEvent delivers the key at once, so the next line already sees whether the window
            // has closed.
            QApplication::sendEvent(w, &key);
            closed = !w->isVisible();
        }});
        show_supportdlg(nullptr, QString());
        EXPECT_EQ(answer.unexpected, 0);
    }
    EXPECT_TRUE(closed);
    // The contact names the maker's e-mail address and web page beside telephone and fax, as the
    // settings give them.
    const t4::SupportEndpoints maker = t4::support_endpoints(viewer_settings_access());
    for (const QString& part : {maker.mail, maker.homepage, maker.tel, maker.fax, QStringLiteral("お問い合わせください")})
        EXPECT_TRUE(contact.contains(part)) << part.toStdString() << " in " << contact.toStdString();
}

TEST(ViewerSupport, ContactFollowsTheSettingsOfTheMaker) {
    // Declared before the first write and kept to the end of the test, so the changed addresses go
    // to this test's own settings.
    testsupport::OwnViewerFolders own;
    write_setting(QStringLiteral("サポート"), QStringLiteral("mailaddress"), QStringLiteral("help@other.example.jp"));
    write_setting(QStringLiteral("サポート"), QStringLiteral("homepage"), QStringLiteral("https://other.example.jp/"));
    QString contact;
    {
        ModalAnswerer answer({[&](QWidget* w) {
            contact = w->findChild<QLabel*>(QStringLiteral("Label1"))->text();
            // The handler must close the window itself, or the call that shows it would not
            // return.
            qobject_cast<QDialog*>(w)->accept();
        }});
        show_supportdlg(nullptr, QString());
    }
    EXPECT_TRUE(contact.contains(QStringLiteral("help@other.example.jp"))) << contact.toStdString();
    EXPECT_TRUE(contact.contains(QStringLiteral("https://other.example.jp/"))) << contact.toStdString();
}

TEST(ViewerSupport, MailFormKeepsTheCustomerDataInTheViewersSettings) {
    get_data_folders();
    settings_file_path();
    // The setting is written before the form opens. With this value the send button hands the mail
    // to the opener given by the caller, which the count of opened addresses checks.
    write_setting(QStringLiteral("ガイド"), QStringLiteral("メール送信サポート"), QStringLiteral("否"));
    QStringList opened;
    // Takes the place of the real opener: it keeps the address instead of starting a mail program,
    // and its true tells the form that opening worked.
    const t4::UrlOpener record = [&](const QString& url) {
        opened << url;
        return true;
    };
    // The customer data lives for the whole run. Clearing it here makes the first form start
    // empty, whatever an earlier test typed.
    customerdata() = t4::CustomerData{};
    {
        ModalAnswerer answer({[](QWidget* w) {
            auto* d = qobject_cast<t4::Tmail_supportDlg*>(w);
            // A failing ASSERT leaves just this handler, not the test around it, but it does keep
            // the lines below from using a null form.
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->softnamelabel->text(), QStringLiteral("「テッセル電子納品4ビューワ」Version 3.28"));
            QStringList labels;
            for (const QLabel* l : d->findChildren<QLabel*>()) labels << l->text();
            EXPECT_TRUE(labels.contains(QStringLiteral("質問・要望などを伝えします。")));
            EXPECT_TRUE(d->tantousyameiEdit->text().isEmpty());
            d->Memo1->setPlainText(QStringLiteral("質問"));
            d->kaisyameiEdit->setText(QStringLiteral("甲建設"));
            d->tantousyameiEdit->setText(QStringLiteral("山田"));
            d->tantousyameiyomiEdit->setText(QStringLiteral("やまだ"));
            // Both address fields get the same text, and the second is read again in the reopened
            // form.
            d->mailaddress1Edit->setText(QStringLiteral("yamada@site.example.jp"));
            d->mailaddress2Edit->setText(QStringLiteral("yamada@site.example.jp"));
            d->sousinButton->click();
        }});
        show_mail_supportdlg(nullptr, QString(), record);
        EXPECT_EQ(answer.unexpected, 0);
    }
    ASSERT_EQ(opened.size(), 1);
    // The form's subject line reads as it always has; the mail carries the subject proper.
    EXPECT_TRUE(opened[0].contains(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("質問・要望などを伝えます。")))));
    // Sending also stores what was typed, so the values are read back from the settings and not
    // from the form.
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("担当者名よみ"), {}), QStringLiteral("やまだ"));
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("会社名"), {}), QStringLiteral("甲建設"));

    QString shownName, shownSecond;
    {
        // The form is opened a second time without clearing the customer data. What it shows must
        // have been kept from the first sending; the handler copies the fields out before it
        // cancels.
        ModalAnswerer answer({[&](QWidget* w) {
            auto* d = qobject_cast<t4::Tmail_supportDlg*>(w);
            ASSERT_NE(d, nullptr);
            shownName = d->tantousyameiEdit->text();
            shownSecond = d->mailaddress2Edit->text();
            d->cancelOKBtn->click();
        }});
        show_mail_supportdlg(nullptr, QString(), record);
    }
    EXPECT_EQ(shownName, QStringLiteral("山田"));
    EXPECT_EQ(shownSecond, QStringLiteral("yamada@site.example.jp"));
}
