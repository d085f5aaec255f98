/*
 * Turns values and element names into lines of CP932 XML ended by CR LF, and writes them to a file
 * in one replacement. Element values are escaped first, then a line goes one of two ways: into
 * lines_ as a string, or, in a direct writer, straight into flushed_ as bytes. used_ marks where
 * the real bytes end, since flushed_ may be longer. flush_lines moves waiting strings into the
 * same buffer and hands out what is new, while save writes the flushed bytes followed by the lines
 * still waiting.
 */
#include "delivery/xmltext.h"

#include "inputassist/autoinput.h"

#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <algorithm>

namespace t4 {

namespace {

// True when the value is written as it is: nothing to escape, replace or refer to.
bool plain_xml_text(const QString& value, bool inAttribute) {
    // Set by the first character outside ASCII, so that a pure ASCII value is accepted without
    // asking for its CP932 form.
    bool wide = false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if ((u < 0x20 && u != '\t') || u == '&' || u == '<' || u == '>' || (u == '"' && inAttribute)) return false;
        } else {
            // Surrogates go to the slow path, which has to join a pair into one character
            // reference.
            if (c.isSurrogate()) return false;
            wide = true;
        }
    }
    return !wide || plat::hasCp932Form(value);
}

}  // namespace

// A plain value is returned as it came, without building a new string. Otherwise each character is
// copied, replaced by an entity or a numeric reference, or turned into a space.
QString xml_escape(const QString& value, bool inAttribute) {
    if (plain_xml_text(value, inAttribute)) return value;
    // Checked once for the whole value; character by character only when something lacks a form.
    const bool allCp932 = plat::hasCp932Form(value);
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); continue;
        case '<': out += QLatin1String("&lt;"); continue;
        case '>': out += QLatin1String("&gt;"); continue;
        case '"':
            if (inAttribute) {
                out += QLatin1String("&quot;");
                continue;
            }
            // Outside an attribute a double quote needs no entity and is appended at the end of
            // the loop like other characters.
            break;
        default: break;
        }
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, value.at(i + 1));
            // arg gives lower-case hex digits, so the whole reference is upper-cased and the x,
            // which XML requires in lower case, is then put back: U+1F600 becomes &#x1F600;.
            out += QStringLiteral("&#x%1;").arg(uint(code), 0, 16).toUpper().replace(QStringLiteral("&#X"), QStringLiteral("&#x"));
            ++i;
            continue;
        }
        // CR and LF are caught here too, so a value never breaks its line: "a", CR, LF, "b" comes
        // out with two spaces between the letters.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            // Control characters are not allowed in XML 1.0; keep the text readable.
            out += QLatin1Char(' ');
            continue;
        }
        if (!allCp932 && c.unicode() >= 0x80 && !plat::hasCp932Form(c)) {
            out += QStringLiteral("&#x%1;").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper()
                       .replace(QStringLiteral("&#X"), QStringLiteral("&#x"));
            continue;
        }
        out += c;
    }
    return out;
}

// photo matters only for kind 1; kinds 3 and 4 share one value, and any other number, 0 and
// negatives included, gets the last one.
QString tekiyou_youryou_kijyun(int kijyunkind, bool photo) {
    if (kijyunkind == 1) return photo ? QStringLiteral("電通200601-01") : QStringLiteral("電通200406-01");
    if (kijyunkind == 3 || kijyunkind == 4) return QStringLiteral("農村振興土木200504-01");
    return QStringLiteral("土木200805-01");
}

// The cut counts characters, padding included: the default label gives "3.69 " with one trailing
// space. Only the label is escaped; the rest is fixed text.
QStringList software_maker_lines(const QString& versionLabel) {
    const QString tag = QStringLiteral("ソフトメーカ用TAG");
    return {
        QLatin1Char('<') + tag + QStringLiteral(">ソフトウェア名:テッセル電子納品4 Ver ") +
            xml_escape(versionLabel.left(5)) + QStringLiteral("</") + tag + QLatin1Char('>'),
        QLatin1Char('<') + tag + QStringLiteral(">メーカ名:ホロウミント有限会社</") + tag + QLatin1Char('>'),
        QLatin1Char('<') + tag +
            QStringLiteral(">メーカ連絡先:〒100-0001 東京都千代田区千代田1-1 TEL 03-0000-0000 FAX 03-0000-0001</") +
            tag + QLatin1Char('>'),
    };
}

namespace {

// Lines are made at their final length and filled in place.
class tline {
public:
    // The text starts uninitialized and appends are not bounds-checked, so more must be exactly
    // the number of characters added afterwards.
    tline(int tabs, qsizetype more) : tabs_(std::max(tabs, 0)), text_(tabs_ + more, Qt::Uninitialized), at_(text_.data()) {
        for (int i = 0; i < tabs_; ++i) *at_++ = QLatin1Char('\t');
    }
    tline& operator<<(QStringView s) {
        std::copy(s.begin(), s.end(), at_);
        at_ += s.size();
        return *this;
    }
    tline& operator<<(char c) {
        *at_++ = QLatin1Char(c);
        return *this;
    }
    QString take() { return std::move(text_); }

private:
    // Declared first because text_ is sized from it, and at_ in turn points into text_.
    const int tabs_;
    QString text_;
    QChar* at_;
};

}  // namespace

// A line of these parts after the tabs: kept as a string, or in a direct writer encoded at once
// into the file's bytes, character by character as the whole line would be.
void txmlwriter::put(int tabs, std::initializer_list<QStringView> parts) {
    tabs = std::max(tabs, 0);
    if (!direct_) {
        qsizetype more = 0;
        for (const QStringView p : parts) more += p.size();
        tline line(tabs, more);
        for (const QStringView p : parts) line << p;
        lines_.append(line.take());
        return;
    }
    // An upper bound: two bytes for each UTF-16 unit, plus the tabs and CR LF. used_ is then set
    // from where the writing really stopped.
    qsizetype most = tabs + 2;
    for (const QStringView p : parts) most += 2 * p.size();
    char* o = room(most);
    for (int i = 0; i < tabs; ++i) *o++ = '\t';
    bool ok = true;  // a character without a form is written as '?', as toCp932 does
    for (const QStringView p : parts) o = plat::encodeCp932(o, p, &ok);
    *o++ = '\r';
    *o++ = '\n';
    used_ = o - flushed_.constData();
    ++pending_;
}

char* txmlwriter::room(qsizetype most) {
    // At least doubling keeps repeated growth cheap: with size 1000, used_ 900 and most 200, the
    // buffer grows to 2000, not 1100. Growth can move the bytes, so earlier pointers and views
    // into flushed_ must not be kept.
    if (flushed_.size() - used_ < most) flushed_.resize(std::max(used_ + most, 2 * flushed_.size()));
    return flushed_.data() + used_;
}

// Finds or makes the encoded tags of a name. The pointer is to be used at once, because a later
// push_back can move the entries.
const txmlwriter::ttags* txmlwriter::tags(const QString& name) {
    // Elements come in the same order for every record: the one after the last found is tried first.
    const auto same = [&name](const ttags& t) {
        // Compares the address of the string data, not the characters, so equal text in another
        // buffer counts as a new name. The copy held in the entry keeps that address from being
        // reused.
        return t.name.constData() == name.constData() && t.name.size() == name.size();
    };
    if (nextTags_ < tags_.size() && same(tags_[nextTags_])) return &tags_[nextTags_++];
    for (size_t i = 0; i < tags_.size(); ++i)
        if (same(tags_[i])) {
            // After a record A, B, C the guess lies past the end; the next A is found by this
            // search, and B and C then match at first try.
            nextTags_ = i + 1;
            return &tags_[i];
        }
    // Bounds both the memory and the search. Callers given null write the line through put
    // instead, with the same result.
    if (tags_.size() >= 64) return nullptr;
    ttags t{name, {}, {}};
    plat::appendCp932(t.open, u'<' + name + u'>');
    plat::appendCp932(t.close, QStringLiteral("</") + name + u'>');
    tags_.push_back(std::move(t));
    nextTags_ = tags_.size();
    return &tags_.back();
}

void txmlwriter::put_tagged(int tabs, const QByteArray& open, QStringView text, const QByteArray& close) {
    tabs = std::max(tabs, 0);
    char* o = room(tabs + open.size() + 2 * text.size() + close.size() + 2);
    for (int i = 0; i < tabs; ++i) *o++ = '\t';
    o = std::copy(open.begin(), open.end(), o);
    // A value from element has been through xml_escape, which already made references of
    // characters without a CP932 form.
    bool ok = true;
    o = plat::encodeCp932(o, text, &ok);
    o = std::copy(close.begin(), close.end(), o);
    *o++ = '\r';
    *o++ = '\n';
    used_ = o - flushed_.constData();
    ++pending_;
}

void txmlwriter::raw(int tabs, const QString& text) { put(tabs, {text}); }

void txmlwriter::empty_line() {
    if (direct_) put(0, {});
    else lines_ << QString();
}

void txmlwriter::open(int tabs, const QString& name) {
    if (const ttags* t = direct_ ? tags(name) : nullptr) return put_tagged(tabs, t->open, {}, {});
    put(tabs, {u"<", name, u">"});
}

void txmlwriter::close(int tabs, const QString& name) {
    if (const ttags* t = direct_ ? tags(name) : nullptr) return put_tagged(tabs, t->close, {}, {});
    put(tabs, {u"</", name, u">"});
}

// Escaped as element text, so double quotes stay as they are.
void txmlwriter::element(int tabs, const QString& name, const QString& value) {
    const QString text = xml_escape(value);
    if (const ttags* t = direct_ ? tags(name) : nullptr) return put_tagged(tabs, t->open, text, t->close);
    put(tabs, {u"<", name, u">", text, u"</", name, u">"});
}

void txmlwriter::write_list_elements(int tabs, const QString& name, const QString& value) {
    if (value.isEmpty()) return;
    for (const QString& item : split_values(value)) element_z(tabs, name, item);
}

void txmlwriter::write_list_elements_or_empty(int tabs, const QString& name, const QString& value) {
    if (value.isEmpty()) {
        element(tabs, name, QString());
        return;
    }
    write_list_elements(tabs, name, value);
}

// The caller's list is shortened in place, so repeated calls walk through it: from A"!%B"!% the
// first call writes A and leaves B"!%. Text after the last separator is never written, and an
// entry of no characters gives an empty pair of tags.
void txmlwriter::write_next_listitem(int tabs, const QString& name, QString& list) {
    const qsizetype at = list.indexOf(kListSeparator);
    if (at < 0) return;
    element_z(tabs, name, list.left(at));
    // What is left is also cut to 100000 characters.
    list = list.mid(at + kListSeparator.size(), 100000);
}

void txmlwriter::software_maker_trailer(int tabs, const QString& versionLabel) {
    for (const QString& l : software_maker_lines(versionLabel)) raw(tabs, l);
}

namespace {

// The lines as the file holds them: CP932, each ended by CR LF.
void append_lines(QByteArray& bytes, const QStringList& lines) {
    // Sized for the worst case and trimmed at the end: the line "ab" reserves 6 bytes and uses 4.
    qsizetype most = 0;
    for (const QString& l : lines) most += 2 * l.size() + 2;
    const qsizetype at = bytes.size();
    bytes.resize(at + most);
    char* o = bytes.data() + at;
    bool ok = true;  // a character without a form is written as '?', as toCp932 does
    for (const QString& l : lines) {
        o = plat::encodeCp932(o, l, &ok);
        *o++ = '\r';
        *o++ = '\n';
    }
    bytes.resize(o - bytes.constData());
}

// Returns only when the file was written; the failure message carries the system's error text
// after a CR when there is one.
void write_xml_bytes(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!plat::writeFileAtomic(path, bytes, &error))
        plat::fail(QStringLiteral("ファイル %1 が作成できません。").arg(path) + (error.isEmpty() ? QString() : QLatin1Char('\r') + error));
}

}  // namespace

QByteArrayView txmlwriter::flush_lines() {
    if (!lines_.isEmpty()) {
        // Drops the spare room first, because append_lines adds at the end of the array, which
        // must be the end of the real bytes.
        flushed_.resize(used_);
        append_lines(flushed_, lines_);
        used_ = flushed_.size();
        lines_.clear();
    }
    // Only the part since the last call is returned: if the first flush ended at 500 and this one
    // ends at 800, the view covers 300 bytes, and it is empty when nothing was written between.
    const qsizetype from = flushedTo_;
    flushedTo_ = used_;
    pending_ = 0;
    return QByteArrayView(flushed_).sliced(from, used_ - from);
}

// The waiting lines are encoded into a copy, so lines_, used_ and the flush position stay as they
// were.
QByteArray txmlwriter::save(const QString& path) {
    flushed_.resize(used_);
    QByteArray bytes = flushed_;
    if (!lines_.isEmpty()) append_lines(bytes, lines_);
    write_xml_bytes(path, bytes);
    return bytes;
}

// Needs no writer; the lines must already be escaped, as they are only encoded here.
void write_xml_lines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    append_lines(bytes, lines);
    write_xml_bytes(path, bytes);
}

}  // namespace t4
