// Line-by-line writing of the delivery XML files: Shift_JIS (CP932) text, CR LF, tab indents.
#pragma once

#include <QString>
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

namespace t4 {

// Text conversion applied to free-text values before they are written (half-width katakana to
// full-width, full-width digits and letters to half-width).
using ttextconv = std::function<QString(const QString&)>;

// Escapes &, < and > (and " when inAttribute); characters without a CP932 form become numeric
// character references so the file stays valid and nothing is lost.
QString xml_escape(const QString& value, bool inAttribute = false);


// The list separator of edits strings: double quote, exclamation mark, percent sign.
inline const QString kListSeparator = QStringLiteral("\"!%");

// Guideline value (適用要領基準) by family; photo selects the PHOTO.XML column.
QString tekiyou_youryou_kijyun(int kijyunkind, bool photo);

// The three software-maker lines; versionLabel is cut to its first five characters.
QStringList software_maker_lines(const QString& versionLabel);
inline const QString kDefaultVersionLabel = QStringLiteral("3.69      -20190326");

// One XML file being composed. Lines are kept in memory and written whole at save().
class txmlwriter {
public:
    // direct: each line is turned into the file's bytes as it is written (lines() stays empty),
    // for a long file written once.
    explicit txmlwriter(ttextconv zenhan = {}, bool direct = false) : zenhan_(std::move(zenhan)), direct_(direct) {}

    // A raw line (markup already formed), with n leading tabs.
    void raw(int tabs, const QString& text);
    void empty_line();
    void open(int tabs, const QString& name);
    void close(int tabs, const QString& name);
    // <name>value</name> on one line; the value is escaped, not converted.
    void element(int tabs, const QString& name, const QString& value);
    // The same with the value converted first.
    void element_z(int tabs, const QString& name, const QString& value) {
        element(tabs, name, zenhan(value));
    }

    // One element per item of a multi-value text, each converted; nothing for an empty value.
    void write_list_elements(int tabs, const QString& name, const QString& value);
    // As write_list_elements, but an empty value writes the empty pair of tags.
    void write_list_elements_or_empty(int tabs, const QString& name, const QString& value);
    // Writes the first entry of a separator-terminated list and removes it from the list;
    // nothing when the list holds no separator.
    void write_next_listitem(int tabs, const QString& name, QString& list);

    void software_maker_trailer(int tabs, const QString& versionLabel);

    QString zenhan(const QString& s) const { return zenhan_ ? zenhan_(s) : s; }
    // The lines not yet turned into bytes by flush_lines.
    const QStringList& lines() const { return lines_; }
    QStringList& lines() { return lines_; }
    // Lines written since the last flush_lines, in either form.
    qsizetype pending_lines() const { return direct_ ? pending_ : lines_.size(); }

    // Turns the lines so far into the file's bytes (CP932, CR LF) and drops them, so a long
    // file is not held as one string per line. Returns the bytes just made; valid until the
    // next flush.
    QByteArrayView flush_lines();
    // Room for about this many bytes made in all, taken now so the bytes are not moved as they grow.
    void reserve(qsizetype bytes) {
        if (flushed_.size() < bytes) flushed_.resize(bytes);
    }
    // Every byte made so far, from the file's start (what flush_lines handed out, in order).
    QByteArrayView bytes() const { return QByteArrayView(flushed_.constData(), used_); }

    // Writes the bytes made so far and the lines as CP932 with CR LF, replacing the file whole.
    // Returns the bytes written (shared, not copied). Raises on failure.
    QByteArray save(const QString& path);

private:
    void put(int tabs, std::initializer_list<QStringView> parts);
    // A direct writer's tags of an element name, encoded once.
    struct ttags {
        QString name;  // held, so that a string sharing its data is this name
        QByteArray open, close;
    };
    const ttags* tags(const QString& name);
    // Room for `most` more bytes after the used ones; the caller then sets used_.
    char* room(qsizetype most);
    void put_tagged(int tabs, const QByteArray& open, QStringView text, const QByteArray& close);

    ttextconv zenhan_;
    const bool direct_;
    QStringList lines_;
    QByteArray flushed_;       // the bytes made, up to used_; what lies after is room
    qsizetype used_ = 0;
    size_t nextTags_ = 0;      // where the next name's tags are looked for first
    qsizetype flushedTo_ = 0;  // flushed_ up to here was handed out by flush_lines
    qsizetype pending_ = 0;    // lines of a direct writer since then
    std::vector<ttags> tags_;
};

// Writes lines to a file as the writers do (CP932, CR LF, replaced whole); raises on failure.
void write_xml_lines(const QString& path, const QStringList& lines);

}  // namespace t4
