/*
 * Carries a support question from the form to the mail program or clipboard. Customer data and
 * endpoints come through a SettingsAccess, so the same code serves different settings files. A
 * form is meant to pass its check first; then the body lines are built, and these feed either
 * support_mailto_url or support_clipboard_lines. The main program and the viewer have separate
 * checks and bodies because they ask for different fields. Nothing here sends mail or opens a
 * link.
 */
#include "common/supportmail.h"

#include "common/settings.h"
#include "common/textutil.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace t4 {

namespace {

// Reading and writing share this section name; changing it would leave values already stored
// unfound.
const QString kCustomer = QStringLiteral("顧客情報");

}  // namespace

// The settings path is taken at each call, not when the pair is built. Errors raised by
// write_setting pass through to the caller.
SettingsAccess main_settings_access() {
    return {[](const QString& section, const QString& key, const QString& def) { return read_setting(section, key, def); },
            [](const QString& section, const QString& key, const QString& value) { write_setting(section, key, value); }};
}

// Each default applies only while its key is missing from the settings, so an endpoint can be
// changed there without a new build.
SupportEndpoints support_endpoints(const SettingsAccess& s) {
    auto support = [&s](const char16_t* key, const char16_t* def) {
        return s.read(QStringLiteral("サポート"), QString::fromUtf16(key), QString::fromUtf16(def));
    };
    SupportEndpoints e;
    e.mail = support(u"mailaddress", u"support@hollowmint.example.jp");
    e.fax = support(u"fax_no", u"000-000-0000");
    e.tel = support(u"tel_no", u"000-000-0000");
    e.homepage = support(u"homepage", u"https://www.hollowmint.example.jp/");
    e.remote = support(u"remote", u"https://www.hollowmint.example.jp/remote/");
    e.lesson = support(u"lesson", u"https://www.hollowmint.example.jp/lesson/");
    e.code = support(u"supportcode", u"https://www.hollowmint.example.jp/supportcode/");
    return e;
}

// Missing keys give empty texts. The key spellings, including the half-width ﾞ in one of them,
// must match write_customer_data letter for letter, or saved values are no longer found.
CustomerData read_customer_data(const SettingsAccess& s) {
    CustomerData c;
    auto r = [&s](const char16_t* key) { return s.read(kCustomer, QString::fromUtf16(key), QString()); };
    c.company = r(u"会社名");
    c.companyReading = r(u"会社名よみ");
    c.department = r(u"部ﾞ署名");
    c.name = r(u"担当者名");
    c.nameReading = r(u"担当者名よみ");
    c.tel = r(u"tel_no");
    c.fax = r(u"fax_no");
    c.mail = r(u"mailaddress");
    // toInt gives 0 for a missing or non-numeric entry, which is the first name in the viewer's
    // system list.
    c.osIndex = r(u"os_index").toInt();
    return c;
}

// Without viewerKeys only name, telephone, fax and mail are written, and the other keys keep what
// the file holds. Each value is a separate write: if one raises, those before it are already
// stored.
void write_customer_data(const CustomerData& c, bool viewerKeys, const SettingsAccess& s) {
    auto w = [&s](const char16_t* key, const QString& v) { s.write(kCustomer, QString::fromUtf16(key), v); };
    if (viewerKeys) {
        w(u"会社名", c.company);
        w(u"会社名よみ", c.companyReading);
        w(u"部ﾞ署名", c.department);
    }
    w(u"担当者名", c.name);
    if (viewerKeys) w(u"担当者名よみ", c.nameReading);
    w(u"tel_no", c.tel);
    w(u"fax_no", c.fax);
    w(u"mailaddress", c.mail);
    if (viewerKeys) w(u"os_index", QString::number(c.osIndex));
}

// Reports the first failure only, so the order of the tests is the order in which the user is led
// through the form. A fax number alone is enough; the @ test therefore applies only when a mail
// address was typed.
QString check_support_mail(const QStringList& question, const CustomerData& c) {
    bool any = false;
    for (const QString& l : question) any = any || !l.isEmpty();
    if (!any) return QStringLiteral("本文（質問・要望など）の所に未だ何も書かれていません。");
    const QString mail = trim_spaces(c.mail);
    if (mail.isEmpty() && trim_spaces(c.fax).isEmpty())
        return QStringLiteral("少なくともFAX Noかメールアドレスのいずかには入力してください。");
    if (!mail.isEmpty() && !mail.contains(QLatin1Char('@')))
        return QStringLiteral("メールアドレスの所には入力されていますが、その中に@の文字が含まれていません。");
    if (trim_spaces(c.name).isEmpty()) return QStringLiteral("ご質問者名の所が未入力です。");
    return QString();
}

// Here the mail address is compulsory, and both entries are trimmed before comparing, so a stray
// blank at the end is no mismatch. The comparison respects upper and lower case.
QString check_support_mail_viewer(const CustomerData& c, const QString& mail2, const QStringList& attachments) {
    const QString mail = trim_spaces(c.mail);
    if (mail.isEmpty()) return QStringLiteral("メールアドレスの所が未入力です。");
    if (mail != trim_spaces(mail2)) return QStringLiteral("２箇所で入力されたメールアドレスが異なります。");
    if (!mail.contains(QLatin1Char('@'))) return QStringLiteral("メールアドレスの所に@の文字が見当たりません。");
    if (trim_spaces(c.name).isEmpty() || trim_spaces(c.nameReading).isEmpty())
        return QStringLiteral("ご担当者名やご担当者名よみの所が未入力です。");
    for (const QString& a : attachments) {
        const QString f = trim_spaces(a);
        // Empty attachment fields are passed over; a folder fails like a missing file. The message
        // shows the entry as typed, blanks included.
        if (!f.isEmpty() && !QFileInfo(f).isFile())
            return QStringLiteral("添付ファイル欄に入力されている下記のファイルは存在しません。\r  ") + a;
    }
    return QString();
}

QStringList support_mail_body(const QStringList& question, const CustomerData& c, const QString& osName,
                              const QString& softName) {
    // The question's lines stay first and unchanged; two empty lines set off the data block.
    QStringList b = question;
    b << QString() << QString() << QStringLiteral("＜ユーザー関係データー＞");
    b << QStringLiteral("お名前＿＿＿＿　：　") + trim_spaces(c.name);
    // Optional lines are left out when blank, so the reader meets no label without a value. The
    // name line is always there because the check requires one.
    if (!trim_spaces(c.tel).isEmpty()) b << QStringLiteral("TEL-No._＿＿＿　：　") + trim_spaces(c.tel);
    if (!trim_spaces(c.fax).isEmpty()) b << QStringLiteral("FAX-No._＿＿＿　：　") + trim_spaces(c.fax);
    if (!trim_spaces(c.mail).isEmpty()) b << QStringLiteral("メールアドレス　：　") + trim_spaces(c.mail);
    b << QStringLiteral("使用しているＯＳ　：　") + osName;
    b << QStringLiteral("本ソフトの名称　：　") + softName;
    return b;
}

QStringList support_mail_body_viewer(const QStringList& question, const CustomerData& c, const QString& softName) {
    static const char16_t* os[] = {u"Windows 95",   u"Windows 98",   u"Windows 98SE",     u"Windows Me",
                                   u"Windows NT",   u"Windows 2000", u"Windows XP Home", u"Windows XP Professional"};
    QStringList b = question;
    b << QString() << QString() << QStringLiteral("＜ユーザー関係データー＞");
    // The company lines, department included, depend on companyReading: without a reading none of
    // them is written.
    if (!c.companyReading.isEmpty()) {
        b << QStringLiteral("会社名＿＿＿＿　：　") + c.company;
        b << QStringLiteral("会社名よみ＿＿　：　") + c.companyReading;
        if (!c.department.isEmpty()) b << QStringLiteral("部署名＿＿＿＿　：　") + c.department;
    }
    b << QStringLiteral("ご担当者名＿＿　：　") + c.name;
    b << QStringLiteral("ご担当者名よみ　：　") + c.nameReading;
    if (!c.tel.isEmpty()) b << QStringLiteral("TEL-No._＿＿＿　：　") + c.tel;
    if (!c.fax.isEmpty()) b << QStringLiteral("FAX-No._＿＿＿　：　") + c.fax;
    b << QStringLiteral("メールアドレス　：　") + c.mail;
    b << QStringLiteral("使用しているＯＳ　：　");
    // The index comes from a settings file and may hold any number, so it is tested against the
    // eight names: 6 gives "Windows XP Home", while 8 or -1 adds no line. Keep the bound in step
    // with the table.
    if (c.osIndex >= 0 && c.osIndex < 8) b << QString::fromUtf16(os[c.osIndex]);
    b << QString();
    b << QStringLiteral("本ソフトの名称　：　") + softName;
    return b;
}

// Five lines go before the body: destination, addressee, an empty line, the subject and another
// empty line.
QStringList support_clipboard_lines(const CustomerData& c, const SupportEndpoints& e, const QStringList& body) {
    QStringList l;
    l << (trim_spaces(c.mail).isEmpty() ? QStringLiteral("Fax no：") + e.fax : e.mail);
    l << QStringLiteral("ホロウミント（有）　行") << QString() << kSupportSubject << QString();
    l << body;
    return l;
}

QString support_mailto_url(const QString& address, const QString& subject, const QStringList& body) {
    // The address enters the URL unencoded, so characters that could end it or start a new field
    // are barred: "a@b?cc=c@d" gives an empty result. Barring % also keeps out encoded forms of
    // them.
    static const QRegularExpression plain(QStringLiteral("^[^\\s?&,;%<>\"]+@[^\\s?&,;%<>\"@]+$"));
    if (!plain.match(address).hasMatch()) return QString();
    QString text;
    for (const QString& line : body) text += line + QStringLiteral("\r\n");
    // Encoding turns an & in typed text into %26 and the CR LF into %0D%0A, so neither can divide
    // the URL. The encoded bytes are plain ASCII, which makes fromLatin1 lossless.
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool is_web_link(const QString& url) {
    // StrictMode makes a malformed address invalid instead of repairing it. The host test also
    // turns away "http:/x", which has a proper scheme but names no server.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !u.host().isEmpty();
}

}  // namespace t4
