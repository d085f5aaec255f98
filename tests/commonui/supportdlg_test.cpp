// The support windows driven as the user would: what reaches the mail program, the clipboard and
// the settings.
#include "commonui/supportdlg.h"

#include "common/settings.h"
#include "commonui/makatibutton.h"
#include "commonui/weblink.h"
#include "modalanswerer.h"
#include "settingsfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::ModalAnswerer;

namespace {

// A test that reuses a dialog or loops over cases clears opened_ itself when it needs a fresh
// count; gtest builds a new fixture for each TEST_F, so nothing carries over between tests. The
// openers made here hold a pointer to the fixture, so they are valid only while the test runs.
class SupportDialogs : public SettingsFixture {
protected:
    // Records each URL opened.
    UrlOpener recorder() {
        // Returning true reports a successful opening, so the dialogs go on to their closing steps
        // without a real browser or mail program being started.
        return [this](const QString& url) {
            opened_ << url;
            return true;
        };
    }
    // Closes each information box, recording its text.
    static ModalAnswerer::Handler closeBox(QString& text) {
        // text is captured by reference, so the string must outlive the answerer that holds this
        // handler; the tests declare it before the inner block for that reason. A box without a
        // Label1 leaves text unchanged but is still closed.
        return [&text](QWidget* w) {
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("Label1"))) text = l->text();
            ModalAnswerer::click(w, QStringLiteral("閉じる"));
        };
    }
    // viewer and settings keep their defaults here, so a dialog built from this setup works on the
    // same store that read_setting and write_setting reach.
    SupportMailSetup mainSetup() {
        SupportMailSetup s;
        // The blank at the end matters: the mail body is expected to carry this name unchanged,
        // blank included, right before its last line break.
        s.softName = QStringLiteral("「テッセル電子納品4」 Version 3.69 ");
        s.osName = QStringLiteral("Debian GNU/Linux 12");
        s.openUrl = recorder();
        return s;
    }
    QStringList opened_;
};

// Settings kept in memory, as the viewer's own file would keep them.
struct MemorySettings {
    // Keyed by section and key joined with a slash, such as サポート/mailaddress, so tests can seed
    // and inspect entries directly.
    QMap<QString, QString> values;
    SettingsAccess access() {
        // Both functions capture this, so the struct must stay in place and outlive each dialog
        // using them. Reading goes through QMap::value, which returns the default without
        // inserting, so a later contains() tells whether a key was really written.
        return {[this](const QString& s, const QString& k, const QString& d) { return values.value(s + '/' + k, d); },
                [this](const QString& s, const QString& k, const QString& v) { values[s + '/' + k] = v; }};
    }
};

}  // namespace

TEST_F(SupportDialogs, TypedHeaderFieldsStayInTheBody) {
    write_setting(QStringLiteral("サポート"), QStringLiteral("mailaddress"), QStringLiteral("help@maker.example.jp"));
    // The box stands with the program's guide: closing it gives the guide its pointers back.
    int guideTimers = 0;
    SupportMailSetup setup = mainSetup();
    setup.boxes.startGuideButtonsTimer = [&] { ++guideTimers; };
    Tmail_supportDlg dlg(setup);
    // The characters &, ? and = separate fields in a mailto address. Left unencoded, this text
    // would add cc, to and bcc recipients to the mail.
    dlg.Memo1->setPlainText(QStringLiteral("写真が表示されません&cc=x@y\n2行目 ?to=z@w&bcc=q@r"));
    // A full-width blank stands in front and an ordinary one behind. Both must go when the name is
    // stored, while the blank between the two names stays.
    dlg.tantousyameiEdit->setText(QStringLiteral("　山田 太郎 "));
    dlg.mailaddress1Edit->setText(QStringLiteral(" yamada@site.example.jp"));
    QString box;
    {
        // The handler has to be in place before the click, because sousinButtonClick comes back
        // only after its box has been closed.
        ModalAnswerer answer({closeBox(box)});
        dlg.sousinButtonClick();
        EXPECT_EQ(answer.unexpected, 0);
    }
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(box.startsWith(QStringLiteral("【送信】ボタンをクリックして送信してください。")));
    EXPECT_EQ(guideTimers, 1);
    ASSERT_EQ(opened_.size(), 1);
    // Strict parsing makes a badly encoded address invalid; the tolerant default would quietly
    // repair it and hide the mistake.
    const QUrl url(opened_[0], QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@maker.example.jp"));  // the one recipient
    const QUrlQuery q(url);
    QStringList keys;
    // The query is split at the raw & signs before decoding, so an unencoded &cc= from the memo
    // would appear here as a further key.
    for (const auto& item : q.queryItems()) keys << item.first;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("subject"), QStringLiteral("body")}));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("質問・要望などを伝えます。"));
    const QString body = q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    // The memo's single \n comes out as \r\n. After the last memo line come its own line end and
    // two empty lines, then the customer data with the name already trimmed.
    EXPECT_TRUE(body.startsWith(QStringLiteral("写真が表示されません&cc=x@y\r\n2行目 ?to=z@w&bcc=q@r\r\n\r\n\r\n＜ユーザー関係データー＞\r\n"
                                               "お名前＿＿＿＿　：　山田 太郎\r\n")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("メールアドレス　：　yamada@site.example.jp\r\n")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("本ソフトの名称　：　「テッセル電子納品4」 Version 3.69 \r\n")));
    // Stored trimmed, after the check passed.
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("担当者名"), {}), QStringLiteral("山田 太郎"));
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("mailaddress"), {}),
              QStringLiteral("yamada@site.example.jp"));
    // The clipboard holds the same text under the support address.
    const QStringList clip = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Exact matches after splitting at \n also require bare \n breaks in the clipboard text. With
    // the mail body's \r\n, each piece would still end in \r.
    EXPECT_EQ(clip.value(0), QStringLiteral("help@maker.example.jp"));
    // Four lines stand between the address at index 0 and the first memo line at index 5.
    EXPECT_EQ(clip.value(5), QStringLiteral("写真が表示されません&cc=x@y"));
}

// While the 【送信】 box stands, the form is off the screen's right edge so the mail program's
// window is not hidden behind it; the box itself is on the screen, and the form closes after it.
// A fax-only question keeps the form where it is.
TEST_F(SupportDialogs, MailFormStandsOffTheScreenWhileTheSendBoxIsUp) {
    // Both cases fill in the fax number too, so the mail address alone decides whether the form
    // moves aside.
    const struct Case {
        const char* mail;
        bool aside;
    } cases[] = {{"yamada@site.example.jp", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mail);
        Tmail_supportDlg dlg(mainSetup());
        dlg.show();
        // A known starting place lets the fax-only case check that the form did not move at all,
        // by comparing x with 40.
        dlg.move(40, 40);
        const QRect screen = dlg.screen()->geometry();
        dlg.Memo1->setPlainText(QStringLiteral("質問"));
        dlg.tantousyameiEdit->setText(QStringLiteral("山田"));
        dlg.fax_noedit->setText(QStringLiteral("045-111-2222"));
        dlg.mailaddress1Edit->setText(QString::fromUtf8(c.mail));
        // Matches neither 40 nor a place beyond the right edge, so a box that never appears fails
        // the position check in both cases.
        int formLeft = -1;
        QRect box;
        {
            // Positions have to be read in here, while the box stands: by the time
            // sousinButtonClick returns, the form is already closed.
            ModalAnswerer answer({[&](QWidget* w) {
                formLeft = dlg.x();
                box = w->frameGeometry();
                ModalAnswerer::click(w, QStringLiteral("閉じる"));
            }});
            dlg.sousinButtonClick();
            EXPECT_EQ(answer.unexpected, 0);
        }
        // QRect::right() is left + width - 1. On a screen 800 wide starting at 0 it gives 799, so
        // the first column off the screen is 800.
        if (c.aside) EXPECT_GE(formLeft, screen.right() + 1);
        else EXPECT_EQ(formLeft, 40);
        EXPECT_TRUE(screen.contains(box)) << box.x() << "," << box.y();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
}

// The viewer's form marks its send button with a blue half-width "#" and says below the buttons
// what the mark means.
TEST_F(SupportDialogs, ViewerMailMarksItsSendButtonWithAHalfWidthSign) {
    SupportMailSetup setup;
    setup.viewer = true;
    Tmail_supportDlg dlg(setup);
    auto* mark = dlg.findChild<QLabel*>(QStringLiteral("sousinMark"));
    auto* notice = dlg.findChild<QLabel*>(QStringLiteral("kotowariLabel"));
    // findChild gives null when no child has that name and type; stopping here keeps the checks
    // below from using a null pointer.
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("#"));
    EXPECT_TRUE(mark->styleSheet().contains(QStringLiteral("blue")));
    EXPECT_EQ(notice->text(), QStringLiteral("（お断り）#はインターネットにつながっていないＰＣでは動作しません"));
    // The form is shown first so that its children have their final places before their geometry
    // is compared.
    dlg.show();
    EXPECT_GT(notice->geometry().top(), dlg.sousinButton->geometry().bottom());
}

// Without a mail address the question counts as a fax: no address is opened, yet the form is
// accepted just as after a mail.
TEST_F(SupportDialogs, FaxOnlyGoesToTheClipboardWithTheFaxLineFirst) {
    // This one setting must turn up twice, in the first clipboard line and in the closing words of
    // the box.
    write_setting(QStringLiteral("サポート"), QStringLiteral("fax_no"), QStringLiteral("03-9999-0000"));
    Tmail_supportDlg dlg(mainSetup());
    dlg.Memo1->setPlainText(QStringLiteral("質問"));
    dlg.tantousyameiEdit->setText(QStringLiteral("山田"));
    dlg.fax_noedit->setText(QStringLiteral("045-111-2222"));
    QString box;
    {
        ModalAnswerer answer({closeBox(box)});
        dlg.sousinButtonClick();
    }
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QStringList clip = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    EXPECT_EQ(clip.value(0), QStringLiteral("Fax no：03-9999-0000"));
    EXPECT_EQ(clip.value(1), QStringLiteral("ホロウミント（有）　行"));
    EXPECT_TRUE(clip.contains(QStringLiteral("FAX-No._＿＿＿　：　045-111-2222")));
    EXPECT_TRUE(box.startsWith(QStringLiteral("只今本ソフトが弊社（ホロウミント）への送信文をクリップボードに入れましたので、")));
    EXPECT_TRUE(box.endsWith(QStringLiteral("弊社へファックス(fax no：03-9999-0000)します。")));
}

TEST_F(SupportDialogs, RefusedMailKeepsEverythingAndStoresNothing) {
    Tmail_supportDlg dlg(mainSetup());
    dlg.Memo1->setPlainText(QStringLiteral("質問"));
    dlg.tantousyameiEdit->setText(QStringLiteral("山田"));
    // A fax number is present, yet the malformed mail address still stops the sending; the form
    // does not fall back to the fax route.
    dlg.fax_noedit->setText(QStringLiteral("045"));
    dlg.mailaddress1Edit->setText(QStringLiteral("yamada.example.jp"));
    QString box;
    {
        ModalAnswerer answer({closeBox(box)});
        dlg.sousinButtonClick();
    }
    EXPECT_EQ(box, QStringLiteral("メールアドレスの所には入力されていますが、その中に@の文字が含まれていません。"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.stored);
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(dlg.Memo1->toPlainText(), QStringLiteral("質問"));
    // The default "none" separates a name that was never stored from one stored as an empty
    // string.
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("担当者名"), QStringLiteral("none")), QStringLiteral("none"));
}

// Three sends on one dialog, each building on the state the one before left: refused for differing
// addresses, sent with the notice, then sent with the notice turned off.
TEST_F(SupportDialogs, ViewerMailChecksTheAddressPairThenHandsOver) {
    // Declared before the dialog so that it is destroyed after it; the access functions in the
    // setup point into this object.
    MemorySettings settings;
    settings.values[QStringLiteral("サポート/mailaddress")] = QStringLiteral("help@maker.example.jp");
    SupportMailSetup setup;
    setup.viewer = true;
    setup.softName = QStringLiteral("「テッセル電子納品4ビューワ」Version 3.28");
    setup.settings = settings.access();
    const QString attachment = tmp_.file(QStringLiteral("画面.png"));
    testsupport::writeBytes(attachment, "png");
    // Takes the place of the file selection window, which would otherwise wait for a user. The
    // path it returns must land in Memo2.
    setup.pickFile = [attachment](QWidget*) { return attachment; };
    setup.openUrl = recorder();
    Tmail_supportDlg dlg(setup);
    dlg.Memo1->setPlainText(QStringLiteral("質問&cc=x@y"));
    dlg.tantousyameiEdit->setText(QStringLiteral("山田"));
    dlg.tantousyameiyomiEdit->setText(QStringLiteral("やまだ"));
    dlg.mailaddress1Edit->setText(QStringLiteral("yamada@site.example.jp"));
    // Differs from the first address only in its ending, .com against .jp, so each address is well
    // formed by itself and only the comparison can refuse it.
    dlg.mailaddress2Edit->setText(QStringLiteral("yamada@site.example.com"));
    dlg.tenpufiletuikabtn->click();
    EXPECT_EQ(dlg.Memo2->toPlainText(), attachment);

    QString box;
    {
        ModalAnswerer answer({closeBox(box)});
        dlg.sousinButtonClick();
    }
    EXPECT_EQ(box, QStringLiteral("２箇所で入力されたメールアドレスが異なります。"));
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_FALSE(dlg.stored);
    // contains() is used because even an empty name written by the refused send would count as
    // storing.
    EXPECT_FALSE(settings.values.contains(QStringLiteral("顧客情報/担当者名")));

    // Equal but for blanks: the notice (turned off by its box), the mail program, the files to attach.
    dlg.mailaddress2Edit->setText(QStringLiteral(" yamada@site.example.jp "));
    QString notice, attachBox;
    {
        // The handlers stand in the order the boxes come: the notice first, then the list of files
        // to attach. The check mark has to be set before OK, since that click closes the notice.
        ModalAnswerer answer({[&](QWidget* w) {
                                  notice = w->windowTitle();
                                  w->findChild<QCheckBox*>()->setChecked(true);
                                  ModalAnswerer::click(w, QStringLiteral("OK"));
                              },
                              closeBox(attachBox)});
        dlg.sousinButtonClick();
        EXPECT_EQ(answer.unexpected, 0);
    }
    EXPECT_EQ(notice, QStringLiteral("お断り"));
    // This stored 否 is what keeps the notice away in the third send below.
    EXPECT_EQ(settings.values.value(QStringLiteral("ガイド/メール送信サポート")), QStringLiteral("否"));
    EXPECT_EQ(settings.values.value(QStringLiteral("顧客情報/担当者名よみ")), QStringLiteral("やまだ"));
    EXPECT_TRUE(dlg.stored);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(opened_.size(), 1);
    const QUrl url(opened_[0], QUrl::StrictMode);
    EXPECT_EQ(url.path(), QStringLiteral("help@maker.example.jp"));
    EXPECT_FALSE(QUrlQuery(url).hasQueryItem(QStringLiteral("cc")));
    EXPECT_TRUE(QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).startsWith(QStringLiteral("質問&cc=x@y\r\n")));
    EXPECT_TRUE(attachBox.contains(attachment));
    // Nothing went into the main program's settings.
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("担当者名"), QStringLiteral("none")), QStringLiteral("none"));

    // With the notice turned off, the mail goes straight to the mail program.
    opened_.clear();
    // With no files listed there is no attachment box either, so the empty handler list below
    // makes whatever box appears count as unexpected.
    dlg.Memo2->clear();
    {
        ModalAnswerer answer({});
        dlg.sousinButtonClick();
        EXPECT_EQ(answer.unexpected, 0);
    }
    EXPECT_EQ(opened_.size(), 1);
}

TEST_F(SupportDialogs, SupportWindowOpensThePagesAndTheMailForm) {
    struct Case {
        const char* widget;
        Qt::MouseButton button;
        const char* key;
    };
    // The mouse button picks the page, not the widget: left goes to the address under remote,
    // right to the one under supportcode, on the button and the picture alike.
    for (const Case& c : {Case{"supportButton", Qt::LeftButton, "remote"}, Case{"ntrImage", Qt::LeftButton, "remote"},
                          Case{"supportButton", Qt::RightButton, "supportcode"}, Case{"ntrImage", Qt::RightButton, "supportcode"}}) {
        // The key is part of the address, so the recorded link shows which setting was read.
        write_setting(QStringLiteral("サポート"), QString::fromLatin1(c.key),
                      QStringLiteral("https://maker.example.jp/") + QString::fromLatin1(c.key));
        opened_.clear();
        // A new window for each case, because opening a page accepts the window and an old result
        // would hide a failure.
        TsupportDlg dlg(QStringLiteral("3.69      -20190326"), QStringLiteral("Linux"));
        dlg.openUrl = recorder();
        QWidget* target = dlg.findChild<QWidget*>(QString::fromLatin1(c.widget));
        ASSERT_NE(target, nullptr);
        // Only a press is sent, without a release, so the window has to act on the press itself. A
        // QPushButton's clicked signal would not fire from this.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), c.button, c.button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(opened_, QStringList{QStringLiteral("https://maker.example.jp/") + QString::fromLatin1(c.key)}) << c.widget;
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }

    TsupportDlg dlg(QStringLiteral("3.69      -20190326"), QStringLiteral("Linux"));
    QString caption, soft;
    {
        ModalAnswerer answer({[&](QWidget* w) {
            caption = w->windowTitle();
            // From "3.69      -20190326" the mail form shows "Version 3.69 ": the date part is
            // gone and a single blank remains.
            soft = w->findChild<QLabel*>(QStringLiteral("softnamelabel"))->text();
            ModalAnswerer::click(w, QStringLiteral("閉じる"));
        }});
        // click() returns only after the mail form has closed. The support window ends as accepted
        // even though that form was left with 閉じる and nothing was sent.
        dlg.mailbtn->click();
    }
    EXPECT_EQ(caption, QStringLiteral("質問・要望等を連絡します。"));
    EXPECT_EQ(soft, QStringLiteral("「テッセル電子納品4」 Version 3.69 "));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(SupportDialogs, OnlyWebAddressesAreOpened) {
    // A local file, a script and a bare path without a scheme; each must be refused with exactly
    // one box and must not reach the opener.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm"}) {
        boxes_.clear();
        EXPECT_FALSE(open_web_link(QString::fromLatin1(bad), nullptr, recorder()));
        EXPECT_EQ(boxes_.size(), 1) << bad;
    }
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(open_web_link(QStringLiteral("https://maker.example.jp/"), nullptr, recorder()));
    EXPECT_EQ(opened_, QStringList{QStringLiteral("https://maker.example.jp/")});
}
