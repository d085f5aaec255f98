// The question to the maker's support, shared by the main program and the viewer: the customer
// data kept in the settings, the checks of the form, the body text, the mailto: address built
// with percent-encoding so typed text never adds header fields, and the web-link rule.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

// The settings file of the running program: tessel4.ini by default; the viewer passes its own.
struct SettingsAccess {
    std::function<QString(const QString& section, const QString& key, const QString& def)> read;
    std::function<void(const QString& section, const QString& key, const QString& value)> write;
};
SettingsAccess main_settings_access();

// Maker's endpoints (settings サポート/…, with these defaults).
struct SupportEndpoints {
    QString mail;      // support e-mail address
    QString fax;       // support fax number
    QString tel;       // support telephone number
    QString homepage;  // maker's home page
    QString remote;    // remote-support service page
    QString lesson;    // remote-support lesson page
    QString code;      // support code page
};
SupportEndpoints support_endpoints(const SettingsAccess& s = main_settings_access());

struct CustomerData {
    QString company, companyReading, department;
    QString name, nameReading;
    QString tel, fax, mail;
    int osIndex = 0;
};
// Section 顧客情報 of the settings.
CustomerData read_customer_data(const SettingsAccess& s = main_settings_access());
// viewerKeys adds the viewer's keys (company, readings, department, OS index).
void write_customer_data(const CustomerData& c, bool viewerKeys, const SettingsAccess& s = main_settings_access());

// Check of the main program's form; empty when it passes, else the message.
QString check_support_mail(const QStringList& question, const CustomerData& c);
// Check of the viewer's form (two address entries); empty when it passes.
QString check_support_mail_viewer(const CustomerData& c, const QString& mail2,
                                  const QStringList& attachments);
// Body lines of the main program's mail.
QStringList support_mail_body(const QStringList& question, const CustomerData& c, const QString& osName,
                              const QString& softName);
// Body lines of the viewer's mail.
QStringList support_mail_body_viewer(const QStringList& question, const CustomerData& c, const QString& softName);
// What goes onto the clipboard: the support mail address when the user gave one, else
// "Fax no：" and the support fax number first, then the header and the body.
QStringList support_clipboard_lines(const CustomerData& c, const SupportEndpoints& e, const QStringList& body);

inline const QString kSupportSubject = QStringLiteral("質問・要望などを伝えます。");

// mailto: URL with subject and body percent-encoded; each body line followed by CR LF. The address
// must be a single plain address (no "?", "&", "," or blanks), else the result is empty.
QString support_mailto_url(const QString& address, const QString& subject, const QStringList& body);

// Only http and https addresses are opened from links.
bool is_web_link(const QString& url);

}  // namespace t4
