/*
 * Keeps one table of the places a text can be stored, with what each cannot hold, and judges or
 * repairs values by it. firstUnheld reports the earliest problem and unheldMessage words it for
 * the user, while neutralise rewrites the value instead. Both take a Reaches that selects the
 * rows, walk the table in order and share the helpers for count groups, blank names, separators
 * and CP932 round trips. keptFormat finds a row by its position, so the order of the rows must
 * follow the values of Kept. The table and the map of CP932 changes are built on first use and
 * only read afterwards.
 */
#include "platform/keptformats.h"

#include "platform/cp932.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace plat {

namespace {

const QString kFieldSep = QStringLiteral("%#");
const QString kListSep = QStringLiteral("\"!%");
const QString kPathMark = QStringLiteral("■");

// Rows go in by the numeric value of their Kept id, because keptFormat indexes with it. A row
// inserted or moved here without the same change in the enum makes messages and checks use another
// format's rules.
std::vector<KeptFormat> makeTable() {
    std::vector<KeptFormat> t;
    // The reference returned points into the vector, and the next row() may reallocate it. Finish
    // setting a row's flags before adding another.
    const auto row = [&t](Kept id, const char16_t* name, QStringList reserved, QStringList writers) -> KeptFormat& {
        KeptFormat f;
        f.id = id;
        f.name = QString::fromUtf16(name);
        f.reserved = std::move(reserved);
        f.writers = std::move(writers);
        t.push_back(std::move(f));
        return t.back();
    };
    const QStringList ledgerWriter = {QStringLiteral("src/ledger/ledgerwriter.cpp")};
    // A row set to refuse is passed over by neutralise but still checked by firstUnheld, so a bad
    // value is reported and not altered.
    row(Kept::ledger, u"成果元帳", {}, ledgerWriter).outside = Outside::refuse;
    row(Kept::ledgerRecord, u"成果元帳の写真データ", {kFieldSep}, ledgerWriter);
    row(Kept::ledgerList, u"成果元帳の見出し", {kListSep}, ledgerWriter).outside = Outside::refuse;
    row(Kept::deliveryEdits, u"成果元帳の電子納品データ",
        {QStringLiteral("#$"), kListSep, QStringLiteral("%&"), QStringLiteral("#()")}, ledgerWriter);
    {
        // neutralCharacter has no other form for the characters of these two words, so neutralise
        // cannot break them up; only a check with firstUnheld catches them.
        KeptFormat& f = row(Kept::treeText, u"フォルダのツリー", {QStringLiteral("ツリーデーター"), QStringLiteral("ツリー本体")},
                            {QStringLiteral("src/ledger/ledgerwriter.cpp"), QStringLiteral("src/ledger/treefile.cpp")});
        f.tabs = true;
    }
    {
        // Joined in memory: what its names cannot hold as lines and characters is the tree's.
        KeptFormat& f = row(Kept::classificationPath, u"工種・種別・細別のつながり", {kPathMark}, {});
        // With these off, the row no longer objects to line breaks, control characters or
        // characters outside CP932; the reserved ■ is still looked for.
        f.lineBreaks = f.controls = f.cp932 = false;
    }
    {
        // A name of blanks only shows as none and is read back as none (the path and the
        // workbook are trimmed). A name from a file keeps such a group as its own text.
        KeptFormat& f = row(Kept::treeCaption, u"フォルダのツリーの表示", {}, {});
        f.countSuffix = true;
        f.blanksOnly = true;
        f.lineBreaks = f.controls = f.cp932 = false;
    }
    row(Kept::excelSide, u"表計算ソフトへの書き出しの付加データ", {QStringLiteral("$&"), kListSep},
        {QStringLiteral("src/spreadsheet/readback.cpp")});
    row(Kept::excelShortNames, u"写真保存場所の簡略表現", {kListSep}, {QStringLiteral("src/spreadsheet/photoexcel.cpp")});
    {
        // Cells are XML text: any character goes in; CP932 is what the ledger makes of it.
        KeptFormat& f = row(Kept::workbook, u"表計算ソフトのブック", {}, {QStringLiteral("src/spreadsheet/readback.cpp")});
        f.lineBreaks = false;
        f.cp932 = false;
    }
    {
        KeptFormat& f = row(Kept::photoXml, u"PHOTO.XML", {},
                            {QStringLiteral("src/delivery/xmltext.cpp"), QStringLiteral("src/delivery/photoxml.cpp")});
        f.tabs = true;
        // rule is descriptive text; neither firstUnheld nor neutralise reads it.
        f.rule = QStringLiteral("check_content (characters outside JIS X 0208 are listed before a creation)");
    }
    {
        KeptFormat& f = row(Kept::deliveryXml, u"電子成果のXMLファイル", {}, {QStringLiteral("src/delivery/xmltext.cpp")});
        f.tabs = true;
        f.rule = QStringLiteral("check_content (characters outside JIS X 0208 are listed before a creation)");
    }
    const QStringList pageSeps = {QStringLiteral("&$"), QStringLiteral("$#&$"), QStringLiteral("$%#"), QStringLiteral("$#&")};
    const QStringList pageWriters = {QStringLiteral("src/editor/drawingfile.cpp"), QStringLiteral("src/editor/templates.cpp"),
                                     QStringLiteral("src/tpage/tpage.cpp"), QStringLiteral("src/views/thumbpages.cpp")};
    {
        // Page texts have their own rule (below), which looks for separators only.
        KeptFormat& f = row(Kept::pageText, u"ページデータ", pageSeps, pageWriters);
        f.controls = false;
        // Lets formedSequence see separators that come about only where the value meets its
        // neighbours. A value "a$#" holds none by itself, but followed by "&$" it makes "$#&$".
        f.before = f.after = {QStringLiteral("&$")};
        f.rule = QStringLiteral("pe::pagetext_value_problem, pe::neutralise_pagetext_value");
    }
    {
        KeptFormat& f = row(Kept::tableCell, u"表の升目", pageSeps, pageWriters);
        f.controls = false;
        // A cell can follow either of two separators, so each is tried in front of the value.
        f.before = {QStringLiteral("&$"), QStringLiteral("$%#")};
        f.after = {QStringLiteral("$%#")};
        f.rule = QStringLiteral("pe::pagetext_cell_problem, pe::neutralise_cell_text");
    }
    row(Kept::rulesFile, u"使用条件ファイル", {QStringLiteral("#$"), QStringLiteral("%&"), QStringLiteral("&1%")},
        {QStringLiteral("src/inputassist/rulesfile.cpp")});
    row(Kept::phraseLists, u"語句マスター", {QStringLiteral("%1&"), QStringLiteral("%2&")},
        {QStringLiteral("src/inputassist/rulesfile.cpp"), QStringLiteral("src/inputassist/phraseeditor.cpp"),
         QStringLiteral("src/inputassist/gokumaster.cpp")});
    row(Kept::palette, u"色・線種の一覧", {}, {QStringLiteral("src/editor/palettes.cpp")});
    row(Kept::ini, u"設定ファイル", {},
        {QStringLiteral("src/common/settingsfile.cpp"), QStringLiteral("src/editor/elementdefaults.cpp")})
        .edgeTabs = true;
    row(Kept::guideFile, u"ガイドファイル", {kListSep}, {QStringLiteral("src/guidefile/guidefile.cpp")});
    row(Kept::sorterLists, u"仕分けの一覧", {kListSep}, {QStringLiteral("src/sorterdata/sortdata.cpp")}).outside =
        Outside::refuse;
    // Its texts are lines of a comment joined by "$$%%&&" (the album programs read it, we do not).
    row(Kept::albumFile, u"写真帳ファイル", {QStringLiteral("$$%%&&")}, {QStringLiteral("src/albumfile/albumfile.cpp")});
    row(Kept::lineList, u"一覧ファイル", {}, {QStringLiteral("src/ledger/workfolder.cpp")}).outside = Outside::refuse;
    // The literals decay to pointers inside std::tuple, which gives the three entries the same
    // type, as the braced list requires.
    for (const auto& [id, name, writers] :
         {std::tuple{Kept::pictures, u"写真・図面の写し",
                     QStringList{QStringLiteral("src/platform/reducedcopy.cpp"), QStringLiteral("src/dxfraster/dxfraster.cpp"),
                                 QStringLiteral("src/delivery/photoxml.cpp")}},
          std::tuple{Kept::photoChecks, u"写真の検査結果", QStringList{QStringLiteral("src/ledger/photochecks.cpp")}},
          std::tuple{Kept::viewerCopy, u"ビューワの写し", QStringList{QStringLiteral("src/delivery/viewercopy.cpp")}}}) {
        KeptFormat& f = row(id, name, {}, writers);
        f.lineBreaks = f.controls = false;
        f.cp932 = false;
        // none is not neutralise, so values for these rows are never rewritten.
        f.outside = Outside::none;
    }
    {
        KeptFormat& f = row(Kept::pictureFolders, u"画像のフォルダの一覧", {}, {QStringLiteral("src/viewer/pictures.cpp")});
        f.cp932 = false;
        f.outside = Outside::refuse;
    }
    return t;
}

// Where a trailing group of digits, blanks and hyphens in round brackets begins; -1 without one.
qsizetype countGroupAt(QStringView value) {
    if (!value.endsWith(u')')) return -1;
    // The search starts before the closing bracket and takes the last opening one, so only the
    // final group counts: "土工(12)" gives 2 and "(1)(2)" gives 3. An empty "()" is a group too.
    const qsizetype open = value.lastIndexOf(u'(', value.size() - 2);
    if (open < 0) return -1;
    for (qsizetype i = open + 1; i < value.size() - 1; ++i)
        if (value[i] != u' ' && value[i] != u'-' && !(value[i] >= u'0' && value[i] <= u'9')) return -1;
    return open;
}

bool isBlanksOnly(QStringView value) {
    // An empty value is not blanks only, so a missing name is not reported as a blank one. isSpace
    // also covers the full-width blank and the tab.
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isSpace(); });
}

bool isHalfWidthPrintable(QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }

// A character of a separator as an outside value carries it instead.
QChar neutralCharacter(QChar c) {
    // Printable ASCII lies in the same order as the full-width forms from U+FF01, so a fixed shift
    // converts it: "$" is 0x24 and becomes U+FF04.
    if (isHalfWidthPrintable(c)) return QChar(char16_t(c.unicode() - 0x20 + 0xFF00));
    if (c == QChar(u'■')) return QChar(u'□');
    return c;
}

// The first reserved sequence of `f` in the value, or formed with the separators written around
// it; *at is where in the value it begins (or the first of its characters that lies there).
QString formedSequence(QStringView value, const KeptFormat& f, qsizetype* at) {
    qsizetype best = -1;
    QString found;
    // The comparison is strict, so of two sequences at the same place the one listed first in
    // reserved wins. For page texts "$#&$" is listed ahead of "$#&", and the longer one is
    // reported.
    const auto consider = [&](qsizetype pos, const QString& seq) {
        if (best < 0 || pos < best) {
            best = pos;
            found = seq;
        }
    };
    for (const QString& seq : f.reserved)
        if (const qsizetype i = value.indexOf(seq); i >= 0) consider(i, seq);
    // An empty side becomes one empty string, so the nested loops still run when only the other
    // side has separators.
    const QStringList befores = f.before.isEmpty() ? QStringList{QString()} : f.before;
    const QStringList afters = f.after.isEmpty() ? QStringList{QString()} : f.after;
    if (!f.before.isEmpty() || !f.after.isEmpty()) {
        for (const QString& before : befores)
            for (const QString& after : afters) {
                const QString whole = before + value.toString() + after;
                const qsizetype from = before.size(), to = from + value.size();
                for (const QString& seq : f.reserved)
                    for (qsizetype i = whole.indexOf(seq); i >= 0; i = whole.indexOf(seq, i + 1)) {
                        // Drops matches lying wholly in the added separators, which are not the
                        // value's doing. For "%#x" after "&$", "$%#" starts at 1, before the value
                        // at 2, and ends inside it, so it counts and its position becomes 0.
                        if (i + seq.size() <= from || i >= to) continue;
                        consider(std::max(i, from) - from, seq);
                        // Later matches of the same sequence lie further right and could not win.
                        break;
                    }
            }
    }
    if (at) *at = best;
    return found;
}

// One-way forms of CP932: characters whose bytes read back as another character.
const QHash<char16_t, char16_t>& cp932Changes() {
    static const QHash<char16_t, char16_t> changes = [] {
        QHash<char16_t, char16_t> h;
        for (char32_t u = 0x80; u < 0x10000; ++u) {
            const QChar c{char16_t(u)};
            // Half a surrogate pair is no character by itself, and characters without a CP932 form
            // are reported as such elsewhere, so neither belongs in the map.
            if (c.isSurrogate() || !hasCp932Form(c)) continue;
            const QString back = fromCp932(toCp932(QString(c)));
            if (back.size() == 1 && back[0] != c) h.insert(char16_t(u), back[0].unicode());
        }
        return h;
    }();
    return changes;
}

}  // namespace

const std::vector<KeptFormat>& keptFormats() {
    static const std::vector<KeptFormat> table = makeTable();
    return table;
}

// No search and no range check: the id must be the position of its row.
const KeptFormat& keptFormat(Kept id) { return keptFormats()[size_t(id)]; }

std::vector<Kept> Reaches::list() const {
    std::vector<Kept> out;
    for (const KeptFormat& f : keptFormats())
        if (has(f.id)) out.push_back(f.id);
    return out;
}

// An empty result means the character cannot be stored; otherwise it is the character itself or
// the one it turns into. More than one code unit, so a surrogate pair too, gives the empty result.
QString cp932ReadsBackAs(QStringView c) {
    if (c.isEmpty()) return {};
    if (c.size() != 1 || c[0].isSurrogate()) return {};
    if (!hasCp932Form(c[0])) return {};
    const auto& changes = cp932Changes();
    const auto it = changes.constFind(c[0].unicode());
    return it == changes.constEnd() ? c.toString() : QString(QChar(it.value()));
}

// Judges CP932 alone, without regard to the table, and leaves format unset. ASCII is skipped
// without a lookup.
Unheld firstCp932Unheld(QStringView value) {
    Unheld u;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i].unicode() < 0x80) continue;
        // A surrogate pair is taken as one character so that the report shows it whole; an
        // unpaired half is judged alone and has no CP932 form.
        const qsizetype len = value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView ch = value.mid(i, len);
        const QString back = cp932ReadsBackAs(ch);
        if (back == ch) {
            i += len - 1;
            continue;
        }
        u.kind = back.isEmpty() ? Unheld::noCp932 : Unheld::cp932Changes;
        u.what = ch.toString();
        u.instead = back;
        return u;
    }
    return u;
}

Unheld firstUnheld(QStringView value, Reaches formats, bool charset) {
    Unheld u;
    // One past the largest position, so the first problem found is accepted wherever it lies.
    qsizetype bestAt = value.size() + 1;
    const auto take = [&](qsizetype at, Unheld::Kind kind, Kept format, const QString& what, const QString& instead = {}) {
        // Only a strictly earlier position replaces the finding, so at equal places the earlier
        // check, or the earlier row of the table, is the one reported.
        if (at >= bestAt) return;
        bestAt = at;
        u.kind = kind;
        u.format = format;
        u.what = what;
        u.instead = instead;
    };
    for (const KeptFormat& f : keptFormats()) {
        if (!formats.has(f.id)) continue;
        // Stops at the best position so far, since nothing from there on could replace it.
        for (qsizetype i = 0; i < value.size() && i < bestAt; ++i) {
            const QChar c = value[i];
            if (f.lineBreaks && (c == u'\r' || c == u'\n')) take(i, Unheld::lineBreak, f.id, QString(c));
            else if (f.tabs && c == u'\t') take(i, Unheld::tab, f.id, QString(c));
            else if (f.controls && isControlCharacter(c)) take(i, Unheld::control, f.id, QString(c));
            else if (charset && f.cp932 && c.unicode() >= 0x80) {
                const qsizetype len = c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate() ? 2 : 1;
                const QStringView ch = value.mid(i, len);
                const QString back = cp932ReadsBackAs(ch);
                if (back.isEmpty()) take(i, Unheld::noCp932, f.id, ch.toString());
                else if (back != ch) take(i, Unheld::cp932Changes, f.id, ch.toString(), back);
                i += len - 1;
            }
        }
        // The checks from here on look at the whole value, and their positions compete with the
        // character found above.
        if (f.countSuffix) {
            if (const qsizetype open = countGroupAt(value); open >= 0)
                take(open, Unheld::countSuffix, f.id, value.mid(open).toString());
        }
        if (f.blanksOnly && isBlanksOnly(value)) take(0, Unheld::blanksOnly, f.id, value.toString());
        if (f.edgeTabs && !value.isEmpty()) {
            if (value.front() == u'\t') take(0, Unheld::tab, f.id, QStringLiteral("\t"));
            else if (value.back() == u'\t') take(value.size() - 1, Unheld::tab, f.id, QStringLiteral("\t"));
        }
        qsizetype at = -1;
        const QString seq = formedSequence(value, f, &at);
        if (!seq.isEmpty()) take(at, Unheld::sequence, f.id, seq);
    }
    return u;
}

QString characterForMessage(QStringView c) {
    if (c.isEmpty()) return {};
    // Surrogate pairs are joined so that the code shown is the real code point. A tab reads
    // "タブ(U+0009)", and "①" reads "「①」(U+2460)".
    const char32_t code = c.size() == 2 && c[0].isHighSurrogate() ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
    const QString hex = QStringLiteral("(U+%1)").arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    if (code == u'\t') return QStringLiteral("タブ") + hex;
    if (code == u'\r' || code == u'\n') return QStringLiteral("改行") + hex;
    if (code < 0x20 || code == 0x7F) return QStringLiteral("制御文字") + hex;
    return QStringLiteral("「%1」").arg(c.toString()) + hex;
}

bool isControlCharacter(QChar c) {
    const char16_t u = c.unicode();
    // Tabs and line breaks are left out because rows allow or forbid them by their own flags.
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F;
}

QStringList visibleCharacters(const QStringList& characters) {
    QStringList out;
    // Only control characters are replaced by their description; tabs, line breaks and ordinary
    // characters stay as they are.
    for (const QString& c : characters) out << (c.size() == 1 && isControlCharacter(c[0]) ? characterForMessage(c) : c);
    return out;
}

QString unheldMessage(const QString& field, const Unheld& u) {
    // Looked up before the kind is tested, so format must be a valid id even when nothing is
    // wrong.
    const QString name = keptFormat(u.format).name;
    switch (u.kind) {
    case Unheld::none: return {};
    case Unheld::lineBreak: return QStringLiteral("%1に改行は使えません。1 行で入力してください。").arg(field);
    case Unheld::tab: return QStringLiteral("%1にタブは使えません（%2に保存できません）。空白に替えてください。").arg(field, name);
    // Passing the texts in one arg call fills all places at once; with chained calls, a "%2" typed
    // in a field name would itself be replaced.
    case Unheld::control:
        return QStringLiteral("%1に%2 は使えません。目に見えない文字のため%3に保存できません。取り除いてください。")
            .arg(field, characterForMessage(u.what), name);
    case Unheld::sequence:
        return QStringLiteral("%1に「%2」は使えません。%3の区切りに使われる文字の並びです。別の文字に替えてください。")
            .arg(field, u.what, name);
    case Unheld::countSuffix:
        return QStringLiteral("%1の末尾に「%2」は置けません。写真の数の表示として取り除かれ、工種・種別・細別の名前が変わってしまいます。")
            .arg(field, u.what);
    case Unheld::blanksOnly:
        return QStringLiteral("%1が空白だけです。空白だけの名前は読み戻すと無くなってしまいます。文字を入れてください。").arg(field);
    case Unheld::noCp932:
        return QStringLiteral("%1に%2 は使えません。Shift_JIS（CP932）にない文字のため保存できません。別の文字に替えてください。")
            .arg(field, characterForMessage(u.what));
    case Unheld::cp932Changes:
        return QStringLiteral("%1に%2 は使えません。Shift_JIS（CP932）で保存すると%3 に変わってしまいます。「%4」を使ってください。")
            .arg(field, characterForMessage(u.what), characterForMessage(u.instead), u.instead);
    }
    return {};
}

// Returns an empty string when all the chosen formats can hold the value.
QString fieldProblem(const QString& field, const QString& value, Reaches formats) {
    return unheldMessage(field, firstUnheld(value, formats));
}

// Rows are applied in table order, each to the result of the one before. Rows that refuse or do
// nothing with outside values leave the text as it is.
QString neutralise(const QString& value, Reaches formats) {
    QString v = value;
    for (const KeptFormat& f : keptFormats()) {
        if (!formats.has(f.id) || f.outside != Outside::neutralise) continue;
        // These two have rules of their own, named in their rows.
        if (f.id == Kept::pageText || f.id == Kept::tableCell) continue;
        if (f.lineBreaks) {
            // The pair goes first so that a Windows line break leaves one blank, not two.
            v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            v.replace(QLatin1Char('\r'), QLatin1Char(' '));
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        if (f.tabs) v.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (f.controls)
            for (QChar& c : v)
                if (isControlCharacter(c)) c = QLatin1Char(' ');
        if (f.countSuffix) {
            // Full-width brackets keep the name readable, while countGroupAt no longer takes them
            // for a count.
            if (const qsizetype open = countGroupAt(v); open >= 0) {
                v[open] = QChar(u'（');
                v[v.size() - 1] = QChar(u'）');
            }
        }
        if (f.blanksOnly && isBlanksOnly(v)) v = QStringLiteral("（名前なし）");
        if (f.edgeTabs) {
            if (v.startsWith(QLatin1Char('\t'))) v[0] = QLatin1Char(' ');
            if (v.endsWith(QLatin1Char('\t'))) v[v.size() - 1] = QLatin1Char(' ');
        }
        if (f.cp932) {
            QString out;
            out.reserve(v.size());
            for (qsizetype i = 0; i < v.size(); ++i) {
                const qsizetype len = v[i].isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate() ? 2 : 1;
                const QStringView ch = QStringView(v).mid(i, len);
                // Writes down now what a reading would give back, so the text does not change
                // later. A character without a CP932 form becomes one "？", and so does a whole
                // surrogate pair.
                const QString back = ch[0].unicode() < 0x80 ? ch.toString() : cp932ReadsBackAs(ch);
                out += back.isEmpty() ? QStringLiteral("？") : back;
                i += len - 1;
            }
            v = out;
        }
        // Each pass makes the characters of one sequence their full-width forms.
        for (qsizetype guard = v.size(); guard >= 0; --guard) {
            qsizetype at = -1;
            const QString seq = formedSequence(v, f, &at);
            if (seq.isEmpty()) break;
            bool changed = false;
            for (qsizetype k = at; k < at + seq.size() && k < v.size(); ++k) {
                changed |= neutralCharacter(v[k]) != v[k];
                v[k] = neutralCharacter(v[k]);
            }
            if (!changed) break;  // a sequence of letters: the writer refuses it with a word
        }
    }
    return v;
}

bool isRegisteredWriter(const QString& file) {
    // The path must equal an entry of the table exactly, in case and slashes too.
    for (const KeptFormat& f : keptFormats())
        if (f.writers.contains(file)) return true;
    return false;
}

}  // namespace plat
