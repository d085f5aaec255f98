/*
 * Reads delivery XML files as flat lists of lines in which a tag and its value stand together,
 * instead of building a tree. xmlframereader fetches text in blocks, gives each block to
 * xmlstructurecheck and to split_line, and hands out the resulting lines one by one. Whether the
 * file may be used at all is known only at its end, so conclude has to be called before the lines
 * are relied on; read_xml_frame does both steps. Document readers then step through the lines with
 * xmlwalk, read_block and read_leaf_section. The spec functions at the end supply the accepted DTD
 * names, the start tag and the refusal text that steer the reader.
 */
#include "views/xmlframe.h"

#include "common/userdialogs.h"
#include "platform/cp932.h"
#include "platform/xmlencoding.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace viewer {
namespace {
// The closing ">" is left off so that an opening tag with attributes is recognised too.
const QString kSerialOpen = QStringLiteral("<シリアル番号");
const QString kSerialClose = QStringLiteral("</シリアル番号>");
}  // namespace

QString decode_xml_bytes(const QByteArray& bytes) { return plat::decodeXmlBytes(bytes); }

QStringList read_xml_lines(const QString& path, bool* ok) {
    QFile f;
    if (plat::openForReading(f, path) != plat::ReadOpen::opened) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    const QString text = decode_xml_bytes(f.readAll());
    QStringList lines;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        lines << line.toString();
    }
    // Text ending in LF yields one empty piece behind it that is no line: "a\r\nb\r\n" gives "a"
    // and "b". A blank line before that stays.
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(QLatin1Char('\n'))) lines.removeLast();
    return lines;
}

void tell_no_records(const QString& path) {
    // A missing or empty file has size 0 and is passed over without a box.
    if (QFileInfo(path).size() <= 0) return;
    t4::program_dialogs().information(QStringLiteral("%1 から表示できるデータを1件も読み取れませんでした。\r"
                                    "ファイルの中身が要領(案)・基準(案)の形式になっているか確かめてください。\r    %2")
                         .arg(QFileInfo(path).fileName(), path));
}

namespace {

// The output lines of one raw line, each a view of it (a tag and its value on one line lie next
// to each other there). False at a "<" without ">": the rest of the line is dropped.
bool split_line(QStringView line, std::vector<QStringView>& out) {
    const QStringView serialOpen(kSerialOpen), serialClose(kSerialClose);
    QStringView pending;  // an opening tag waiting for its value and closing tag
    qsizetype pendingAt = 0;
    qsizetype i = 0;
    bool whole = true;
    // One tag is held back in pending until the next one shows whether it is its closing tag. For
    // <A><B>5</B></A> the results are <A>, then <B>5</B> as one entry, then </A>. Text that is not
    // between such a pair does not reach the output.
    for (;;) {
        const qsizetype lt = find_char(line, u'<', i);
        if (lt < 0) break;
        if (begins_with(line.sliced(lt), serialOpen)) {
            // A serial number group found whole on the line becomes one entry, whatever tags lie
            // inside it. Without its closing tag on this line the opening tag is handled like
            // others.
            const qsizetype close = line.indexOf(serialClose, lt);
            if (close >= 0) {
                // The opening tag of the group goes first: the serial number belongs inside it.
                if (!pending.isEmpty()) out.push_back(pending);
                pending = {};
                out.push_back(line.mid(lt, close + serialClose.size() - lt));
                i = close + serialClose.size();
                continue;
            }
        }
        const qsizetype gt = find_char(line, u'>', lt);
        if (gt < 0) {
            whole = false;
            break;
        }
        const QStringView tag = line.mid(lt, gt - lt + 1);
        const qsizetype tagEnd = gt + 1;
        i = gt + 1;
        // "<name ...>" followed by "</name ...>": the tag and its value on one line.
        if (!pending.isEmpty() && tag.size() == pending.size() + 1 && tag.startsWith(u"</") &&
            same_text(tag.mid(2), pending.mid(1))) {
            out.push_back(line.mid(pendingAt, tagEnd - pendingAt));
            pending = {};
            continue;
        }
        // The held tag was not closed by this one, so it goes out by itself and this one waits in
        // its place.
        if (!pending.isEmpty()) out.push_back(pending);
        pending = tag;
        pendingAt = lt;
    }
    // The last tag is still waiting when the loop ends, also after a "<" without ">", so what came
    // before the fault is kept.
    if (!pending.isEmpty()) out.push_back(pending);
    return whole;
}

QString unclosed_bracket(QStringView line) { return QStringLiteral("error #8843 s=") + line.toString(); }

}  // namespace

// The views point into the strings of raw until they are copied at the end. out is cleared before
// that copy, so it must not be the same list as raw.
void split_xml_lines(const QStringList& raw, QStringList& out) {
    std::vector<QStringView> views;
    for (const QString& line : raw)
        if (!split_line(line, views)) t4::program_dialogs().information(unclosed_bracket(line));
    out.clear();
    out.reserve(qsizetype(views.size()));
    for (QStringView v : views) out << v.toString();
}

QString decode_xml_text(QStringView text) {
    if (!text.contains(QLatin1Char('&'))) return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // At most nine characters may stand between "&" and ";", enough for the longest plain
        // number form "#x10FFFF" with eight. Anything longer is taken as an ordinary ampersand.
        if (semi < 0 || semi - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView ent = text.mid(i + 1, semi - i - 1);
        QString rep;
        if (ent == QLatin1String("amp")) rep = QStringLiteral("&");
        else if (ent == QLatin1String("lt")) rep = QStringLiteral("<");
        else if (ent == QLatin1String("gt")) rep = QStringLiteral(">");
        else if (ent == QLatin1String("quot")) rep = QStringLiteral("\"");
        else if (ent == QLatin1String("apos")) rep = QStringLiteral("'");
        else if (ent.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Both "&#65;" and "&#x41;" give "A": the first drops "#" and reads decimal, the
            // second drops "#x" and reads hexadecimal.
            const uint code = ent.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? ent.mid(2).toUInt(&ok, 16)
                                                                                       : ent.mid(1).toUInt(&ok, 10);
            // Zero and values above the last Unicode code point leave rep null, so the reference
            // stays in the text as written.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                rep = QString::fromUcs4(&c, 1);
            }
        }
        // An unknown entity keeps its "&", and the loop then copies the rest of it character by
        // character.
        if (rep.isNull()) {
            out += text[i];
            continue;
        }
        out += rep;
        // Going on behind the ";" means that replaced text is not decoded again: "&amp;lt;"
        // becomes "&lt;" and not "<".
        i = semi;
    }
    return out;
}

QString decode_xml_text(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    return decode_xml_text(QStringView(text));
}

// Gives a view into line, valid only as long as the line's text, and reports failure as a message
// in fault without showing it. The caller decides about the box.
bool cut_tag_text(QStringView line, QStringView tag, QStringView& text, QString& fault) {
    const qsizetype at = begins_with(line, tag) ? 0 : line.indexOf(tag);
    if (at < 0) {
        fault = QStringLiteral("error #2211 astring=%1  atag=%2").arg(line, tag);
        return false;
    }
    const qsizetype start = at + tag.size();
    // The search is bounded, so the value has to be shorter than kTagValueLimit. A "<" directly
    // behind the tag gives an empty value, which is a success.
    const qsizetype lt = find_char(line.first(std::min(line.size(), start + kTagValueLimit)), u'<', start);
    if (lt < 0) {
        fault = QStringLiteral("error #2212 astring=%1  atag=%2").arg(line, tag);
        return false;
    }
    text = line.mid(start, lt - start);
    return true;
}

bool get_tag_value(QStringView line, QStringView tag, QString& value) {
    QString fault;
    QStringView text;
    if (cut_tag_text(line, tag, text, fault)) {
        // Entities are decoded after the cut, so a "&lt;" in the value cannot be taken for its
        // end. On failure value keeps its old content.
        value = decode_xml_text(text);
        return true;
    }
    t4::program_dialogs().information(fault);
    return false;
}

bool get_tag_value(const QString& line, const QString& tag, QString& value) {
    return get_tag_value(QStringView(line), QStringView(tag), value);
}

bool holds_tag(QStringView line, QStringView tag) {
    // The tag is compared only where a "<" stands, so the tag passed in has to begin with one.
    for (qsizetype lt = find_char(line, u'<'); lt >= 0; lt = find_char(line, u'<', lt + 1))
        if (begins_with(line.sliced(lt), tag)) return true;
    return false;
}

QString xml_structure_problem(const QString& text) {
    // The whole text goes in as one final piece; an empty result means that no problem was found.
    xmlstructurecheck check;
    check.feed(text, true);
    return check.problem();
}

namespace {
// QChar::isSpace without the table look-up for the characters of Japanese names: no character
// above U+3000 is a space.
bool is_space(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return u == u' ' || (u >= u'\t' && u <= u'\r');
    return u <= 0x3000 && c.isSpace();
}

// The LFs in [p, end), four characters at a time: a lane of x is zero where a LF stood, and
// only a zero lane keeps its top bit through the sum and the complement; the multiplication adds
// the lanes into the top one.
int line_ends(const char16_t* p, const char16_t* end) {
    constexpr std::uint64_t kLf = 0x000A000A000A000AULL, kLow = 0x7FFF7FFF7FFF7FFFULL;
    int n = 0;
    for (; end - p >= 4; p += 4) {
        std::uint64_t w;
        // The copy reads four characters without asking for 8-byte alignment. Byte order does not
        // matter, since the four lanes are compared with the same value.
        std::memcpy(&w, p, sizeof w);
        const std::uint64_t x = w ^ kLf;
        // Each lane is added without carry into its neighbour, as 0x7FFF + 0x7FFF is 0xFFFE. A LF
        // lane gives 0x7FFF, whose complement 0x8000 shifts down to 1; a lane of 1 gives 0x8000,
        // ends as 0xFFFF and becomes 0.
        const std::uint64_t zero = ~(((x & kLow) + kLow) | x | kLow) >> 15;  // 1 in each LF lane
        n += int((zero * 0x0001000100010001ULL) >> 48);
    }
    for (; p < end; ++p) n += *p == u'\n';
    return n;
}

QStringView trimmed(QStringView s) {
    qsizetype from = 0, to = s.size();
    while (from < to && is_space(s[from])) ++from;
    while (to > from && is_space(s[to - 1])) --to;
    return s.sliced(from, to - from);
}
}  // namespace

// Checks the nesting of tags over a text that arrives in pieces, with last set on the final call.
// Open elements form a stack: open_ holds offset, length and line of each name, and names_ holds
// the names end to end, because views into a piece would not outlive the call. The first problem
// ends the check, and so does the end of the root element; later pieces are then ignored.
void xmlstructurecheck::feed(QStringView piece, bool last) {
    if (done_) return;
    // A construct carried over is looked at again from where the last look stopped, so a long
    // comment or a "<" never closed costs one pass, not one per piece.
    QString joined;
    QStringView text = piece;
    const bool carried = !carry_.isEmpty();
    const qsizetype resume = carried ? resume_ : 0, searched = carried ? searched_ : 0;
    if (carried) {
        joined = std::move(carry_);
        carry_ = QString();
        joined.append(piece);
        text = joined;
    }
    qsizetype counted = 0;  // text before this position is counted in line_
    // Positions have to be asked for in ascending order: each call adds only the LFs since the
    // previous one, and going back would count some twice.
    const auto lineAt = [&](qsizetype pos) {
        line_ += line_ends(text.utf16() + counted, text.utf16() + pos);
        counted = pos;
        return line_;
    };
    // What is left from `from` on waits for the next piece; the construct there has been looked
    // at up to `stop` (the scan for its end) and searched to the end of the text.
    const auto keep = [&](qsizetype from, qsizetype stop) {
        // Lines are counted up to the start of the kept part only, because that part is counted
        // when it comes back in front of the next piece.
        lineAt(from);
        resume_ = stop - from;
        searched_ = text.size() - from;
        if (carried && from == 0) carry_ = std::move(joined);  // `text` moves with it
        else carry_ = text.sliced(from).toString();
    };
    // Where a search from `at` for the end of the construct at i begins.
    const auto searchFrom = [&](qsizetype i, qsizetype at, qsizetype back) {
        // Only a carried construct begins at position 0 with part of it searched already. back
        // steps over an end mark that was split: with "--" at the end of one piece and ">" at the
        // start of the next, the search begins two characters earlier and finds "-->".
        return carried && i == 0 ? std::max(at, searched - back) : at;
    };
    const auto fail = [&](QString problem) {
        problem_ = std::move(problem);
        done_ = true;
    };
    const auto name = [&](const Open& o) { return QStringView(names_).sliced(o.at, o.size); };
    const qsizetype size = text.size();
    for (qsizetype i = find_char(text, u'<'); i >= 0 && i < size; i = find_char(text, u'<', i)) {
        const QStringView rest = text.sliced(i);
        const bool markup = rest.size() < 2 || rest[1] == u'!';  // a comment or CDATA section may start here
        // A piece may end inside "<!--" or "<![CDATA[", and treating "<!-" as a tag would misread
        // what follows. Nine characters are enough to tell the two apart from other tags. In the
        // last piece nothing more can come, so the rest is judged as it is.
        if (markup && !last && rest.size() < 9 &&
            (QStringView(u"<![CDATA[").startsWith(rest) || QStringView(u"<!--").startsWith(rest)))
            return keep(i, i);
        if (markup && rest.startsWith(QLatin1String("<!--"))) {
            // Starting four characters on keeps the dashes of "<!--" from serving as part of
            // "-->", so "<!-->" does not close itself.
            const qsizetype end = text.indexOf(QLatin1String("-->"), searchFrom(i, i + 4, 2));
            if (end < 0) {
                if (!last) return keep(i, i);
                return fail(QStringLiteral("%1 行目：コメントが閉じられていません。").arg(lineAt(i)));
            }
            i = end + 3;
            continue;
        }
        if (markup && rest.startsWith(QLatin1String("<![CDATA["))) {
            const qsizetype end = text.indexOf(QLatin1String("]]>"), searchFrom(i, i + 9, 2));
            if (end < 0) {
                if (!last) return keep(i, i);
                return fail(QStringLiteral("%1 行目：CDATAが閉じられていません。").arg(lineAt(i)));
            }
            i = end + 3;
            continue;
        }
        // The first "<" or ">" after this "<".
        const char16_t* const u = text.utf16();
        // A carried tag is scanned from where the last scan stopped: "<ab" at the end of a piece
        // leaves 3 as the position to go on from.
        qsizetype gt = carried && i == 0 ? std::max<qsizetype>(1, resume) : i + 1;
        while (gt < size && u[gt] != u'>' && u[gt] != u'<') ++gt;
        qsizetype stop = gt;
        if (gt < size && u[gt] == u'<') {
            // A "<" of plain text: the tag starts at the next "<", when a ">" follows at all.
            if (text.indexOf(QLatin1Char('>'), searchFrom(i, gt + 1, 0)) >= 0) {
                i = gt;
                continue;
            }
            gt = size;
        }
        if (gt == size) {
            if (!last) return keep(i, stop);
            return fail(QStringLiteral("%1 行目：タグ「%2」の途中でファイルが終わっています（ファイルが途中で切れています）。")
                            .arg(lineAt(i))
                            .arg(text.mid(i, 40)));
        }
        const QStringView tag = text.mid(i + 1, gt - i - 1);
        i = gt + 1;
        // Declarations, processing instructions and self-closing tags open nothing, so they leave
        // the stack alone.
        if (tag.startsWith(QLatin1Char('?')) || tag.startsWith(QLatin1Char('!')) || tag.endsWith(QLatin1Char('/')))
            continue;
        if (tag.startsWith(QLatin1Char('/'))) {
            const QStringView closed = trimmed(tag.mid(1));
            // A closing tag has to match the innermost open element. For <a><b></a> the name a is
            // open further out, so <b> is reported with its own line; if a were not open at all,
            // the closing tag itself would be the problem.
            if (open_.empty() || !same_text(name(open_.back()), closed)) {
                if (std::none_of(open_.begin(), open_.end(), [&](const Open& o) { return same_text(name(o), closed); }))
                    return fail(QStringLiteral("%1 行目：対応する開始タグのない「</%2>」があります。").arg(lineAt(gt)).arg(closed));
                return fail(QStringLiteral("%1 行目：「</%2>」の前に、%3 行目の「<%4>」が閉じられていません。")
                                .arg(lineAt(gt))
                                .arg(closed)
                                .arg(open_.back().line)
                                .arg(name(open_.back())));
            }
            // The innermost name is the last one in names_, so cutting at its offset removes just
            // that name.
            names_.truncate(open_.back().at);
            open_.pop_back();
            // Whatever follows the root element is not examined.
            if (open_.empty()) {  // the root element is complete
                done_ = true;
                return;
            }
            continue;
        }
        // The name ends at the first space, so attributes are left out and the closing tag can be
        // compared with the bare name.
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && (tag[nameEnd].unicode() > 0x3000 || !is_space(tag[nameEnd]))) ++nameEnd;
        rootSeen_ = true;
        // The line recorded is that of the ">", which for a tag spread over several lines is its
        // last one.
        open_.push_back({names_.size(), nameEnd, lineAt(gt)});
        names_.append(tag.first(nameEnd));
    }
    if (!last) {
        // Nothing is carried over here, so the LFs behind the last tag have to be counted now or
        // later line numbers would be too small.
        lineAt(size);
        return;
    }
    done_ = true;
    if (!rootSeen_) problem_ = QStringLiteral("要素がひとつもありません。");
    else if (!open_.empty())
        problem_ = QStringLiteral("%1 行目の「<%2>」が閉じられないままファイルが終わっています（ファイルが途中で切れています）。")
                       .arg(open_.back().line)
                       .arg(name(open_.back()));
}

xmlframereader::xmlframereader(const QString& path, xmlreaderspec spec, qsizetype blockBytes)
    : path_(path), spec_(std::move(spec)), text_(path, blockBytes) {
    if (!text_.open()) plat::fail(text_.errorString() + QStringLiteral(": ") + path);
}

bool xmlframereader::next(QStringView& line) {
    // This is a loop because a block may yield no line, as all those before the start tag do.
    while (nextLine_ >= lines_.size()) {
        if (ended_) return false;
        // The new block goes into the buffer that does not hold the line given last, so that line
        // is still readable while the next is fetched. A caller that keeps lines longer has to
        // copy them.
        filled_ = 1 - holding_;
        lines_.clear();
        nextLine_ = 0;
        if (!text_.next(blocks_[filled_])) {
            ended_ = true;
            // The end is announced to the check only here, so unclosed elements are noticed only
            // once the file has been read through.
            structure_.feed({}, true);
            return false;
        }
        take(blocks_[filled_]);
    }
    line = lines_[nextLine_++];
    // The buffer is marked as held only when a line from it is given out, so several blocks
    // without lines reuse the same free buffer.
    holding_ = filled_;
    return true;
}

// Blocks have to end at a line end, because split_line carries nothing over from one call to the
// next. The views put into lines_ point into the block.
void xmlframereader::take(QStringView block) {
    structure_.feed(block, false);
    for (QStringView line : block.tokenize(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!accepted_) {
            for (const QString& dtd : spec_.accepted_dtds)
                if (line.contains(dtd)) {
                    accepted_ = true;
                    // Telecom is decided on the line that brought the acceptance, so a telecom
                    // name has to be among the accepted names as well.
                    for (const QString& t : spec_.telecom_dtds)
                        if (line.contains(t)) telecom_ = true;
                    break;
                }
            if (!olderSeen_ && !spec_.older_dtd.isEmpty() && line.contains(spec_.older_dtd)) olderSeen_ = true;
            // The name is wanted only for the refusal text, and the search for it stops at the
            // start tag.
            if (dtd_.isEmpty() && !keeping_) dtd_ = doctype_dtd(line);
        }
        // Lines before the start tag are checked for DTD names but not given out. The line with
        // the tag is kept whole, and so is everything after it.
        if (!keeping_ && line.contains(spec_.start_tag)) keeping_ = true;
        // Unclosed brackets are collected instead of shown at once, so a file that is refused in
        // the end gets one box and not a series.
        if (keeping_ && !split_line(line, lines_)) faults_ << unclosed_bracket(line);
    }
}

bool xmlframereader::conclude() {
    // The caller may have stopped early, but the DTD state and the structure are final only after
    // the last block, so the rest is read and discarded.
    for (QStringView line; next(line);) {
    }
    // The DTD comes before the structure: a file of another standard gets the refusal text even
    // when it is damaged too.
    if (!accepted_) {
        t4::program_dialogs().information(dtd_refusal(spec_, olderSeen_, path_, dtd_));
        return false;
    }
    if (!structure_.problem().isEmpty()) {
        t4::program_dialogs().information(QStringLiteral("下記のXMLファイルは壊れているため開けません。\r") + path_ +
                                          QStringLiteral("\r") + structure_.problem());
        return false;
    }
    for (const QString& fault : faults_) t4::program_dialogs().information(fault);
    return true;
}

xmlframeresult read_xml_frame(const QString& path, const xmlreaderspec& spec) {
    xmlframereader frame(path, spec);
    xmlframeresult r;
    for (QStringView line; frame.next(line);) r.lines << line.toString();
    r.accepted = frame.conclude();
    r.telecom = frame.telecom();
    // Lines were gathered before the verdict was known, so those of a refused file are thrown
    // away.
    if (!r.accepted) r.lines.clear();
    return r;
}

const QString& xmlwalk::next() {
    // Running out of lines ends in plat::fail. The loops that wait for a closing tag have no other
    // stop when that tag is absent.
    if (index_ + 1 >= lines_.size())
        plat::fail(QStringLiteral("XMLファイルが途中で終わっています（閉じタグが見つかりません）。\r最後の行: %1")
                       .arg(lines_.isEmpty() ? QString() : lines_.last()));
    ++index_;
    return lines_[index_];
}

const QString& xmlwalk::current() const {
    // This also covers a walk that has not been moved onto its first line yet.
    if (index_ < 0 || index_ >= lines_.size())
        plat::fail(QStringLiteral("XMLファイルの読み込み位置が範囲外です (%1)。").arg(index_));
    return lines_[index_];
}

// The walk has to stand on a line already, normally the opening tag of the block, and is left on
// the line with closeTag. On false it stays at the leaf that could not be read.
bool read_block(xmlwalk& walk, const QString& closeTag, const std::vector<leafrule>& rules) {
    while (!walk.current().contains(closeTag)) {
        const QString& line = walk.next();
        for (const leafrule& r : rules) {
            // The first rule whose tag occurs in the line is the only one applied, so the order of
            // the rules matters when tags could share a line.
            if (!line.contains(r.tag)) continue;
            // A nested reader is called only when the tag stands alone on its line. It moves the
            // same walk, and reading goes on from the line where it leaves off.
            if (r.nested && line.trimmed() == r.tag) {
                r.nested(walk);
                break;
            }
            // A rule without store marks a tag that is known but whose value is not wanted.
            if (!r.store) break;
            QString value;
            if (!get_tag_value(line, r.tag, value)) return false;
            r.store(value);
            break;
        }
    }
    return true;
}

void read_leaf_section(xmlwalk& walk, const QString& tag, QString& field) {
    // The tag is passed with its brackets: "<A>" without its first character, put behind "</",
    // gives "</A>".
    const QString closeTag = QStringLiteral("</") + tag.mid(1);
    if (walk.current().contains(closeTag)) {
        QString value;
        if (!get_tag_value(walk.current(), tag, value)) return;
        // Repeated leaves are gathered in one field: "甲" followed by "乙" becomes "甲、乙".
        if (!field.isEmpty()) field += QStringLiteral("、");
        field += value;
        return;
    }
    while (!walk.current().contains(closeTag)) walk.next();
}

QString doctype_dtd(QStringView text) {
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE[^>]*SYSTEM\\s*[\"']([^\"']+)[\"']"),
                                            QRegularExpression::CaseInsensitiveOption);
    // This cheap test spares nearly all lines the regular expression, as take asks for each line
    // before the start tag.
    if (!text.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)) return {};
    const QRegularExpressionMatch m = doctype.match(text);
    if (!m.hasMatch()) return {};
    const QString system = m.captured(1).trimmed();
    // Only the file name is kept, whichever separator the path uses: "dtd/MEET04.DTD" gives
    // "MEET04.DTD". Without a separator the -1 plus 1 starts at 0.
    return system.mid(std::max(system.lastIndexOf(u'/'), system.lastIndexOf(u'\\')) + 1);
}

QString dtd_refusal(const xmlreaderspec& spec, bool older_seen, const QString& path, const QString& dtd) {
    const QString text = spec.refusal(older_seen);
    // Without a declared DTD there is nothing to name, so the path is left out as well.
    if (dtd.isEmpty()) return text;
    return text + QStringLiteral("\r\r%1 が指定しているDTD：%2").arg(path, dtd);
}

QString refusal_index(bool older_seen) {
    QString s = QStringLiteral("本ソフト「テッセル電子納品4ビューワ」は平成２０年５月版の要領(案)・基準(案)に準拠して作成された\r"
                               "電子成果を閲覧・印刷するソフトです。\r"
                               "この電子成果は外の要領(案)・基準(案)で作成されたものですので開くことができません。");
    if (older_seen)
        s += QStringLiteral("\r\rなお、この電子成果は弊社の「テッセル電子納品3ビューワ」でなら開くことができます。");
    return s;
}

QString refusal_document(const QString& upper_file_name) {
    return QStringLiteral("本ソフトは平成２０年５月版の要領(案)・基準(案)に準拠して作成された電子成果を\r"
                          "閲覧・印刷するソフトです。\rこの電子成果に含まれている") +
           upper_file_name + QStringLiteral("は外の要領(案)・基準(案)で作成されたものですので開くことができません。");
}

QString refusal_photo() {
    return QStringLiteral("本ソフトは平成２０年５月版の要領(案)・基準(案)に準拠して作成された電子成果を\r"
                          "閲覧・印刷するソフトです。\r"
                          "この電子成果に含まれているPHOTO.XMLは外の要領(案)・基準(案)に準拠して作成され\r"
                          "たものですので開くことができません。");
}

// The version-03 names that the main program writes for the telecom and equipment files are
// accepted beside the version-04 names, so every delivery it writes opens here.
xmlreaderspec spec_index_c() {
    // The order is accepted names, older name, telecom names, start tag, refusal text. The telecom
    // names are repeated from the accepted ones because take looks for them only on an accepted
    // line.
    return {{QStringLiteral("INDE_C04.DTD"), QStringLiteral("IND_EC04.DTD"), QStringLiteral("IND_EC03.DTD")},
            QStringLiteral("INDE_C03.DTD"),
            {QStringLiteral("IND_EC04.DTD"), QStringLiteral("IND_EC03.DTD")},
            QStringLiteral("<基礎情報>"),
            refusal_index};
}

xmlreaderspec spec_index_d() {
    return {{QStringLiteral("INDE_D04.DTD"), QStringLiteral("IND_ED04.DTD"), QStringLiteral("IND_ED03.DTD")},
            QStringLiteral("INDE_D03.DTD"),
            {QStringLiteral("IND_ED04.DTD"), QStringLiteral("IND_ED03.DTD")},
            QStringLiteral("<基礎情報>"),
            refusal_index};
}

static xmlreaderspec documentSpec(QStringList dtds, const QString& start, const QString& name) {
    // Documents have no older name and no telecom variant, so the flag is ignored. The name is
    // captured by value because the spec is used after this function has returned.
    return {std::move(dtds), QString(), {}, start, [name](bool) { return refusal_document(name); }};
}

xmlreaderspec spec_drawing(const QString& upper_file_name) {
    // The file name passed in goes into the refusal text only; DTD names and start tag are the
    // same for whichever drawing file is read.
    return documentSpec({QStringLiteral("DRAW04.DTD"), QStringLiteral("DRAW_E04.DTD"), QStringLiteral("DRAW_E03.DTD")},
                        QStringLiteral("<共通情報>"), upper_file_name);
}
xmlreaderspec spec_meet() {
    return documentSpec({QStringLiteral("MEET04.DTD")}, QStringLiteral("<打合せ簿情報>"), QStringLiteral("MEET.XML"));
}
xmlreaderspec spec_plan() {
    return documentSpec({QStringLiteral("PLAN04.DTD")}, QStringLiteral("<施工計画書情報>"), QStringLiteral("PLAN.XML"));
}
xmlreaderspec spec_othrs() {
    return documentSpec({QStringLiteral("OTHRS04.DTD")}, QStringLiteral("<サブフォルダ情報>"),
                        QStringLiteral("OTHRS.XML"));
}
xmlreaderspec spec_facility() {
    return documentSpec({QStringLiteral("FCL04.DTD"), QStringLiteral("FCL03.DTD")}, QStringLiteral("<設備図書情報>"),
                        QStringLiteral("FACILITY.XML"));
}
xmlreaderspec spec_report() {
    return documentSpec({QStringLiteral("REP04.DTD")}, QStringLiteral("<報告書ファイル情報>"),
                        QStringLiteral("REPORT.XML"));
}
xmlreaderspec spec_photo() {
    // The text for photos is fixed, so this spec is written out instead of going through
    // documentSpec.
    return {{QStringLiteral("PHOTO05.DTD")}, QString(), {}, QStringLiteral("<基礎情報>"),
            [](bool) { return refusal_photo(); }};
}

}  // namespace viewer
