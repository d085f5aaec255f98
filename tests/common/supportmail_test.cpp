/*
 * Follows a support question from the typed text to the outgoing mail: the input is checked, the
 * body lines are put together, and these become a mailto address or lines for the clipboard. The
 * checks return an empty string when nothing is wrong, otherwise the message to show. Only the
 * storing of the customer's data needs the settings fixture, as it goes through the settings file.
 */
#include "common/supportmail.h"

#include "../support/settingsfixture.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace t4;

TEST(SupportMail, MailtoKeepsTypedTextAsText) {
    // The lines hold the characters that carry meaning in an address: &, ?, # and a typed %20.
    // Each must be escaped, the percent sign included, or the text would add header fields, cut
    // the address short or come back as a blank.
    const QStringList body = {QStringLiteral("質問です &cc=x@y"), QStringLiteral("2行目 ?bcc=z@w#a%20")};
    const QString url = support_mailto_url(QStringLiteral("support@example.jp"), kSupportSubject, body);
    ASSERT_TRUE(url.startsWith(QStringLiteral("mailto:support@example.jp?subject=")));
    EXPECT_EQ(url.count(QLatin1Char('&')), 1);  // only the one before body=
    EXPECT_FALSE(url.contains(QLatin1Char('#')));
    EXPECT_TRUE(url.contains(QStringLiteral("%0D%0A")));
    const QUrl u(url);
    EXPECT_EQ(u.path(), QStringLiteral("support@example.jp"));
    const QUrlQuery q(u);
    EXPECT_FALSE(q.hasQueryItem(QStringLiteral("cc")));
    EXPECT_FALSE(q.hasQueryItem(QStringLiteral("bcc")));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), kSupportSubject);
    // Each body line ends in CR LF, the last one too, hence the extra one after the join.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // An address that would carry its own header fields is refused.
    EXPECT_TRUE(support_mailto_url(QStringLiteral("a@b?cc=c@d"), kSupportSubject, body).isEmpty());
    // A comma would add a second recipient, so the result is empty here as well.
    EXPECT_TRUE(support_mailto_url(QStringLiteral("a@b,c@d"), kSupportSubject, body).isEmpty());
}

TEST(SupportMail, WebLinks) {
    EXPECT_TRUE(is_web_link(QStringLiteral("https://www.example.jp/a?b=1")));
    EXPECT_TRUE(is_web_link(QStringLiteral("http://example.jp/")));
    // A link needs the http or https scheme; local paths, scripts, other schemes and empty text
    // are turned down.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "ftp://x/", "/usr/bin/sh", ""})
        EXPECT_FALSE(is_web_link(QString::fromLatin1(bad))) << bad;
}

TEST(SupportMail, ChecksInOrder) {
    CustomerData c;
    c.name = QStringLiteral("山田");
    c.fax = QStringLiteral("012-345");
    const QStringList q = {QStringLiteral("質問")};
    EXPECT_EQ(check_support_mail({}, c), QStringLiteral("本文（質問・要望など）の所に未だ何も書かれていません。"));
    EXPECT_EQ(check_support_mail(q, c), QString());
    c.mail = QStringLiteral("yamada.example.jp");  // refused even with a fax number
    EXPECT_EQ(check_support_mail(q, c),
              QStringLiteral("メールアドレスの所には入力されていますが、その中に@の文字が含まれていません。"));
    c.mail.clear();
    // A full-width blank counts as nothing entered, so this customer has neither fax number nor
    // mail address.
    c.fax = QStringLiteral("　");
    EXPECT_EQ(check_support_mail(q, c), QStringLiteral("少なくともFAX Noかメールアドレスのいずかには入力してください。"));
    c.fax = QStringLiteral("1");
    // The fax number alone is enough as a way to answer, so the blank name is what gets reported.
    c.name = QStringLiteral(" ");
    EXPECT_EQ(check_support_mail(q, c), QStringLiteral("ご質問者名の所が未入力です。"));

    CustomerData v;
    v.mail = QStringLiteral(" a@b.jp ");
    v.name = QStringLiteral("山田");
    v.nameReading = QStringLiteral("やまだ");
    EXPECT_EQ(check_support_mail_viewer(v, QStringLiteral("a@b.jp"), {}), QString());  // blanks ignored
    EXPECT_EQ(check_support_mail_viewer(v, QStringLiteral("a@c.jp"), {}),
              QStringLiteral("２箇所で入力されたメールアドレスが異なります。"));
    EXPECT_TRUE(check_support_mail_viewer(v, QStringLiteral("a@b.jp"), {QStringLiteral("/no/such/file")})
                    .startsWith(QStringLiteral("添付ファイル欄に入力されている下記のファイルは存在しません。")));
    // Both the address and the reading are missing now; the address is reported first.
    v.mail = v.nameReading = QString();
    EXPECT_EQ(check_support_mail_viewer(v, {}, {}), QStringLiteral("メールアドレスの所が未入力です。"));
}

TEST(SupportMail, BodyAndClipboard) {
    CustomerData c;
    c.name = QStringLiteral("山田");
    c.fax = QStringLiteral("03-1");
    SupportEndpoints e;
    e.mail = QStringLiteral("s@x.jp");
    e.fax = QStringLiteral("099");
    const QStringList body = support_mail_body({QStringLiteral("Q")}, c, QStringLiteral("Linux"), QStringLiteral("soft"));
    // Two empty lines part the question from the customer's data. The mail address was left empty
    // and gets no line at all.
    EXPECT_EQ(body, (QStringList{QStringLiteral("Q"), {}, {}, QStringLiteral("＜ユーザー関係データー＞"),
                                 QStringLiteral("お名前＿＿＿＿　：　山田"), QStringLiteral("FAX-No._＿＿＿　：　03-1"),
                                 QStringLiteral("使用しているＯＳ　：　Linux"), QStringLiteral("本ソフトの名称　：　soft")}));
    // The customer's own data decides the first line: without a mail address it is the support fax
    // number, with one it is the support mail address.
    EXPECT_EQ(support_clipboard_lines(c, e, body).first(), QStringLiteral("Fax no：099"));
    c.mail = QStringLiteral("y@z.jp");
    EXPECT_EQ(support_clipboard_lines(c, e, body).first(), QStringLiteral("s@x.jp"));

    CustomerData v;
    v.company = QStringLiteral("会社");  // no reading: no company lines
    v.department = QStringLiteral("部");
    v.name = QStringLiteral("山田");
    v.nameReading = QStringLiteral("やまだ");
    v.mail = QStringLiteral("y@z.jp");
    v.osIndex = 7;
    const QStringList vb = support_mail_body_viewer({QStringLiteral("1"), QStringLiteral("2")}, v, QStringLiteral("V"));
    EXPECT_FALSE(vb.join(QLatin1Char('|')).contains(QStringLiteral("会社名")));
    EXPECT_TRUE(vb.contains(QStringLiteral("Windows XP Professional")));
    const QString url = support_mailto_url(QStringLiteral("s@x.jp"), kSupportSubject, vb);
    // The two question lines and the two empty lines after them each end in %0D%0A, so three of
    // these follow the 2.
    EXPECT_TRUE(url.contains(QStringLiteral("body=1%0D%0A2%0D%0A%0D%0A%0D%0A")));
}

// The fixture moves the settings file to a temporary folder, so writing customer data leaves the
// real settings alone.
class SupportMailFiles : public SettingsFixture {};

TEST_F(SupportMailFiles, CustomerDataKept) {
    CustomerData c;
    c.name = QStringLiteral("山田");
    c.department = QStringLiteral("工務部");
    c.mail = QStringLiteral("y@z.jp");
    c.osIndex = 3;
    write_customer_data(c, true);
    // The key is spelt with a half-width voiced mark after its first character. Data already
    // stored is found only under exactly this spelling, so it must not be tidied.
    EXPECT_EQ(read_setting(QStringLiteral("顧客情報"), QStringLiteral("部ﾞ署名"), {}), QStringLiteral("工務部"));
    const CustomerData r = read_customer_data();
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.mail, c.mail);
    EXPECT_EQ(r.osIndex, 3);
}
