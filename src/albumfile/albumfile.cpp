/*
 * Builds the album file as a list of text lines and writes it in CP932, for two programs with two
 * styles each. One writer composes its lines from literals; the other three read a template and
 * replace its sample numbers, comment text and photo paths with those of the records. Comment text
 * comes from the record or the album tree, gets its label and is turned into one RTF line. For
 * program 2, control values in design/measured form become a table instead of text. Template
 * indexes and markers are fixed, so a template that does not match ends in an exception before the
 * output is written.
 */
#include "albumfile/albumfile.h"

#include "common/fileutil.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "richtext/rtfruns.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QTextDocument>

namespace t4::albumfile {

namespace {

const QString kColon = QStringLiteral("：");
const QString kJoint = QStringLiteral("$$%%&&");
const QString kParEnd = QStringLiteral("\\par }$$%%&&");
// This path and the next are search texts, not files to open. They must match the templates
// character for character; %1 becomes the slot, so slot 2 looks for P00002.JPG.
const QString kPhotoSlot = QStringLiteral("C:\\_ヒヨドリ\\_写真10枚\\P0000%1.JPG");
const QString kBlockPhoto = QStringLiteral("C:\\hiyodori55\\P1020570.JPG");
const QString kTemplateFolder = QStringLiteral("/オペレーションガイド関係/デモ工事/デモ工事写真帳/");

// A value counts as not entered when the word occurs anywhere in it, not only when it is the whole
// value.
QString filtered(const QString& v) { return v.contains(QStringLiteral("未入力")) ? QString() : v; }

QString lastPart(const QString& path) {
    // Takes whichever separator comes last, as stored paths may use either. Without a separator
    // the index is -1 and the whole text is returned.
    const int at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(at + 1);
}

const QStringList& memoItems() {
    static const QStringList v = {
        QStringLiteral("写真ファイル情報予備"), QStringLiteral("工種区分予備"), QStringLiteral("付加情報予備"),
        QStringLiteral("撮影情報予備"),         QStringLiteral("施工管理値予備"), QStringLiteral("状況説明予備"),
        QStringLiteral("請負者説明文"),         QStringLiteral("写真情報予備")};
    return v;
}

// The helpers below use their search index right after calling this, so it must not return.
[[noreturn]] void badTemplate(const QString& path, const QString& what) {
    throw plat::Error(QStringLiteral("工事写真帳のひな形ファイルの内容が正しくありません（") + what +
                      QStringLiteral("）。\n   ") + path);
}

// minLines protects the fixed indexes of the callers: 15 allows t[14], and 24 allows t[21] as well
// as a tail that starts at 24 and may be empty.
QStringList readTemplate(const QString& path, int minLines) {
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok) throw plat::Error(QStringLiteral("工事写真帳のひな形ファイルが見つかりません。\n   ") + path);
    if (lines.size() < minLines) badTemplate(path, QStringLiteral("行数"));
    return lines;
}

// Moves text up to and including the marker from rest to out.
void copyThrough(QString& out, QString& rest, const QString& marker, const QString& path) {
    // The search starts at the front of rest, which shrinks with each call, so markers must be
    // asked for in template order. With rest "ab\fs22 cd" and marker "\fs22", out gains "ab\fs22"
    // and rest keeps " cd".
    const int at = rest.indexOf(marker);
    if (at < 0) badTemplate(path, marker);
    out += rest.left(at + marker.size());
    rest = rest.mid(at + marker.size());
}
// Drops text up to and including the marker from rest.
void skipThrough(QString& rest, const QString& marker, const QString& path) {
    const int at = rest.indexOf(marker);
    if (at < 0) badTemplate(path, marker);
    rest = rest.mid(at + marker.size());
}
// The first occurrence of the placeholder replaced by the value.
QString replaceOnce(const QString& line, const QString& placeholder, const QString& value, const QString& path) {
    const int at = line.indexOf(placeholder);
    if (at < 0) badTemplate(path, placeholder);
    QString out = line;
    return out.replace(at, placeholder.size(), value);
}

// Looks only at the stored name, not at the disk. photoFileExists below can accept the blank
// placeholder, so writers that want a real picture ask both.
bool hasPicture(const WriteInput& in, int n) {
    const tsdata* d = in.st->photos.sdata(n);
    return d && !in.svc->blank(d->filename);
}
bool photoFileExists(const WriteInput& in, int n) {
    const tsdata* d = in.st->photos.sdata(n);
    if (!d || d->filename.isEmpty()) return false;
    // A callback supplied by the caller replaces the file search completely.
    if (in.photoExists) return in.photoExists(d->filename);
    // The blank placeholder counts as well when its file is there.
    QString resolved;
    return find_nonblank_gazoufile(d->filename, resolved, *in.st, *in.svc) && !resolved.isEmpty();
}
QString storedName(const WriteInput& in, int n) {
    const tsdata* d = in.st->photos.sdata(n);
    return d ? d->filename : QString();
}
// Item numbers are 1-based. A position past the end of the list reads as the blank item, which
// gives an empty line.
QString itemAt(const WriteInput& in, int i) { return in.items.value(i - 1, kBlankItem); }
QString lineOf(const WriteInput& in, int n, int i) {
    const QString item = itemAt(in, i);
    return labelledLine(item, getsyasintyoucoment(*in.st, n, item, *in.svc), in.labelMode);
}
// Position on a page of three: records 1 to 6 give 1, 2, 3, 1, 2, 3.
int slotOf(int n) { return n % 3 == 0 ? 3 : n % 3; }
// Right-aligned in three places, so 2 becomes two spaces and a 2. This fills exactly the three
// characters cut from the front of the template record.
QString pad3(int v) { return QStringLiteral("%1").arg(v, 3); }

}  // namespace

const QStringList& itemList(int style) {
    static const QStringList one = {
        kBlankItem, kNoItem, QStringLiteral("写真ファイル日本語名"), QStringLiteral("写真タイトル"),
        QStringLiteral("撮影箇所"), QStringLiteral("撮影年月日"), QStringLiteral("写真-大分類"),
        QStringLiteral("写真区分"), kKanritiItem, QStringLiteral("工種"), QStringLiteral("種別"),
        QStringLiteral("細別"), QStringLiteral("工種/種別/細別"), QStringLiteral("工種区分予備"),
        QStringLiteral("請負者説明文")};
    // Derived from the first list, so an item added there also appears in style 2.
    static const QStringList two = [] {
        QStringList v = one;
        v.removeAll(kNoItem);
        return v;
    }();
    return style == 2 ? two : one;
}

// The number of entries must equal lineCount for the style: 9 and 12. Blank items fill the unused
// positions.
const QStringList& defaultItems(int style) {
    static const QStringList one = {kNoItem, QStringLiteral("写真タイトル"), QStringLiteral("撮影箇所"),
                                    QStringLiteral("撮影年月日"), kKanritiItem, QStringLiteral("工種"),
                                    QStringLiteral("種別"), QStringLiteral("細別"), kBlankItem};
    static const QStringList two = {QStringLiteral("工種"), QStringLiteral("種別"), QStringLiteral("細別"),
                                    QStringLiteral("写真区分"), QStringLiteral("撮影箇所"), kBlankItem, kBlankItem,
                                    kBlankItem, kBlankItem, kBlankItem, kBlankItem, kBlankItem};
    return style == 2 ? two : one;
}

int lineCount(int style) { return style == 2 ? 12 : 9; }

QStringList splitItems(const QString& stored, int style) {
    // The result has lineCount entries whatever the stored text holds. Missing items keep these
    // defaults and surplus items are ignored.
    QStringList items(lineCount(style), kBlankItem);
    if (style != 2) items[0] = kNoItem;
    QString rest = stored;
    for (int i = 0; i < items.size(); ++i) {
        // An item counts only when a separator follows it. A last piece without one is dropped,
        // which is why joinItems puts the separator after each item and not just between them.
        const int at = rest.indexOf(kLedgerListSep);
        if (at < 0) break;
        items[i] = rest.left(at);
        rest = rest.mid(at + kLedgerListSep.size());
    }
    return items;
}

QString joinItems(const QStringList& items) {
    QString s;
    for (const QString& i : items) s += i + kLedgerListSep;
    return s;
}

// Items held in the record itself are answered first; the tree is asked only for what remains. A
// null record, the blank item and an unknown item name give an empty text.
QString getsyasintyoucoment(const LedgerState& st, int n, const QString& item, const LedgerServices& svc) {
    return plat::guarded(10884, [&]() -> QString {
        const tsdata* d = st.photos.sdata(n);
        if (!d || item == kBlankItem) return {};
        if (item == kNoItem) return QStringLiteral("No.");
        if (item == QStringLiteral("写真ファイル日本語名")) return filtered(lastPart(d->nihongofilename));
        if (item == QStringLiteral("写真タイトル")) return filtered(d->title);
        if (item == QStringLiteral("撮影箇所")) return filtered(d->satueikasyo);
        if (item == QStringLiteral("撮影年月日"))
            return plat::delphi::fromDateTime(d->satueibi).date().toString(QStringLiteral("yyyy/MM/dd"));
        if (item == QStringLiteral("写真-大分類")) return filtered(d->daibunrui);
        if (item == QStringLiteral("写真区分")) return filtered(d->kubun);
        if (item == kKanritiItem) return filtered(d->kanriti);
        QString kousyu, syubetu, saibetu;
        st.tree.get_kousyu_syubetu_saibetu(d->kousyuno, kousyu, syubetu, saibetu, svc);
        if (item == QStringLiteral("工種")) return filtered(kousyu);
        if (item == QStringLiteral("種別")) return filtered(syubetu);
        if (item == QStringLiteral("細別")) return filtered(saibetu);
        // The levels are joined from the top and stop at the first empty one. A not-entered level
        // between two others keeps its slash: A, not entered, C gives A//C.
        if (item == QStringLiteral("工種/種別/細別")) {
            if (kousyu.isEmpty()) return {};
            if (syubetu.isEmpty()) return kousyu;
            QString s = filtered(kousyu) + u'/' + filtered(syubetu);
            if (!saibetu.isEmpty()) s += u'/' + filtered(saibetu);
            return s;
        }
        if (memoItems().contains(item)) {
            // Memo lines are stored as item, full-width colon, value. The first line with the
            // matching start wins, and size + 1 skips the name and the colon.
            for (const QString& line : d->othersmemolist)
                if (line.startsWith(item + kColon)) return filtered(line.mid(item.size() + 1));
            return {};
        }
        return {};
    });
}

QString labelledLine(const QString& item, const QString& text, int labelMode) {
    // Tested before the mode, because mode 1 would otherwise print a label for a blank item. For a
    // title T, modes 0 and 1 give label and text, other modes T alone; with no text only mode 1
    // still prints the label.
    if (item == kBlankItem) return {};
    switch (labelMode) {
    case 0: return text.isEmpty() ? QString() : item + kColon + text;
    case 1: return item + kColon + text;
    default: return text;
    }
}

// Recognises up to five entries joined by 、, each an item followed by a design and a measured
// value. One malformed entry rejects the whole value, and rows then stays empty. 幅：設計値100 実測値102
// gives the row 幅, 100, 102.
bool is_hyoustyle(const QString& value, QList<HyouRow>* rows) {
    QList<HyouRow> found;
    if (rows) rows->clear();
    if (value.isEmpty() || value == QStringLiteral("(施工管理値未入力)")) return false;
    // The cut to five comes before the check, so a sixth entry is neither shown nor able to cause
    // a rejection. Empty entries use up places among the five.
    const QStringList parts = value.split(QStringLiteral("、")).mid(0, 5);
    const QString design = QStringLiteral("：設計値");
    const QString measured = QStringLiteral(" 実測値");
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        const int a = part.indexOf(design);
        // Searched only behind the design mark, so the length of the design value taken below
        // cannot become negative.
        const int b = a < 0 ? -1 : part.indexOf(measured, a + design.size());
        if (a < 0 || b < 0) return false;
        found.append({part.left(a).trimmed(), part.mid(a + design.size(), b - a - design.size()).trimmed(),
                      part.mid(b + measured.size()).trimmed()});
    }
    if (found.isEmpty()) return false;
    if (rows) *rows = found;
    return true;
}

// Builds the table description as a positional list of fields, each ended by &$; adding or moving
// a field shifts all that follow. Lists inside a field use their own separators, $#& and $%#.
QString make_hyou_string(const QList<HyouRow>& rows, bool at130) {
    static const char* const y1[] = {"54.13", "51.34", "50.78", "50.47", "48.94"};
    static const char* const y2[] = {"69.23", "72.31", "73.69", "74.35", "73.82"};
    static const char* const h[] = {"0.5000", "0.3333", "0.2500", "0.2000", "0.1667"};
    // Keeps the index k inside the five-entry tables above. An empty list is treated as one row,
    // but the cell loop also checks rows.size(), so it yields only the heading cells.
    const int r = std::clamp(static_cast<int>(rows.size()), 1, 5);
    const int k = r - 1;
    QString hs;
    // Runs to r inclusive because the heading row counts too. Two data rows give 0.3333 three
    // times, matching the row count r + 1 = 3 written below.
    for (int i = 0; i <= r; ++i) hs += QLatin1String(h[k]) + QStringLiteral("$#&");
    // Starts with a separator, so the cell above the item names is empty and each row has three
    // cells.
    QString cells = QStringLiteral("$%#設計値$%#実測値$%#");
    for (int i = 0; i < r && i < rows.size(); ++i)
        cells += rows[i].item + QStringLiteral("$%#") + rows[i].design + QStringLiteral("$%#") + rows[i].measured +
                 QStringLiteral("$%#");
    const QStringList fields = {at130 ? QStringLiteral("130.00") : QStringLiteral("125.00"),
                                QLatin1String(y1[k]),
                                QStringLiteral("180.00"),
                                QLatin1String(y2[k]),
                                QString::number(r + 1),
                                QStringLiteral("3"),
                                QStringLiteral("0.333$#&0.333$#&0.333$#&"),
                                hs,
                                QStringLiteral("180"),
                                QString::number(36 + 18 * k),
                                QStringLiteral("0.50"),
                                QStringLiteral("0.20"),
                                QStringLiteral("3.50"),
                                QStringLiteral("ＭＳ 明朝#0#true#####"),
                                cells};
    QString s;
    for (const QString& f : fields) s += f + QStringLiteral("&$");
    return s;
}

// Replaces everything from the 表 section up to the next 円弧 section by a single table. If either
// heading is missing the line comes back unchanged, unlike the marker helpers, which throw.
QString replaceTableSection(const QString& line, const QString& hyoustring) {
    const QString from = QStringLiteral("表") + kLedgerListSep;
    const int a = line.indexOf(from);
    if (a < 0) return line;
    const int b = line.indexOf(QStringLiteral("円弧") + kLedgerListSep, a);
    if (b < 0) return line;
    return line.left(a) + from + QStringLiteral("1") + kLedgerListSep + hyoustring + kLedgerListSep + line.mid(b);
}

// The steps form an ordered script, not a set of global replacements. Each search starts behind
// the previous replacement, so the repeated pairs hit successive places: "1### 1###" becomes "0###
// 1###" and then "0### 0###". Reordering the steps would change other flags.
QString convertToTable(const QString& line, const QString& hyoustring) {
    static const std::pair<const char*, const char*> steps[] = {
        {"true", "false"},   {"1#0", "0#0"},     {"1###", "0###"},   {"1###", "0###"},
        {"直&", "間&"},      {"1#1#2", "0#1#2"}, {"1#1#3", "0#1#3"}, {"1#1#1", "0#1#1"},
        {"1#1#", "0#1#"},    {"1#1#", "0#1#"}};
    QString s = line;
    int from = 0;
    for (const auto& [a, b] : steps) {
        const QString what = QString::fromUtf8(a);
        const QString with = QString::fromUtf8(b);
        const int at = s.indexOf(what, from);
        // A step that is not found is skipped and the search position stays where it was for the
        // next one.
        if (at < 0) continue;
        s.replace(at, what.size(), with);
        // Uses the length of the new text, since "false" is longer than "true".
        from = at + with.size();
    }
    return replaceTableSection(s, hyoustring);
}

// Empty entries count as lines in both branches, so callers pad the list to keep a fixed number of
// lines. Ten empty entries give nine paragraph marks and then the closing brace.
QString commentLine(const QStringList& lines) {
    bool any = false;
    for (const QString& l : lines) any |= !l.isEmpty();
    if (!any) {
        // No run to carry a font size: the body lines alone, as a cut text would give them.
        QString s;
        for (int i = 0; i + 1 < lines.size(); ++i) s += QStringLiteral("\\par") + kJoint;
        return s + kJoint + QStringLiteral("}") + kJoint;
    }
    QTextDocument doc;
    QFont f(QStringLiteral("ＭＳ 明朝"));
    // RTF counts font sizes in half points, so 11 points corresponds to the \fs22 marker in the
    // templates.
    f.setPointSize(11);
    doc.setDefaultFont(f);
    doc.setPlainText(lines.join(u'\n'));
    return rtf::richeditToRtfLine(doc);
}

QString folderLine(const LedgerState& st) {
    const QString tori = st.torikomifilesfolder;
    // Parent of the import folder with its separator kept: D:/job/photo gives D:/job/. Without a
    // separator the result is empty and the two names below stand alone.
    const QString data = tori.left(std::max(tori.lastIndexOf(u'/'), tori.lastIndexOf(u'\\')) + 1);
    QString s;
    for (const QString& f : {QString(), tori, st.koujisyasintyoufolder, data + QStringLiteral("ビューワー用ファイル"),
                             data + QStringLiteral("pdfファイル")})
        s += f + QStringLiteral("#%");
    return s;
}

// Program 1 has one template and ignores style here, since its other style is composed without a
// template.
QString templatePath(const QString& exefolder, int program, int style) {
    if (program == 1) return exefolder + kTemplateFolder + QStringLiteral("syasintyou1_yousiki2.syasintyou");
    return exefolder + kTemplateFolder +
           (style == 2 ? QStringLiteral("syasintyou2_yousiki2.syasintyou2") : QStringLiteral("syasintyou2_yousiki1.syasintyou2"));
}

QString tableBlockPath(const QString& exefolder) {
    return exefolder + QStringLiteral("/オペレーションガイド関係/デモ工事/間接入力ブロック/間接.tblock");
}

QStringList koujisyasintyousavee(const WriteInput& in) {
    return plat::guarded(10882, [&] {
        const LedgerState& st = *in.st;
        QStringList out;
        out << QStringLiteral("Ver7.03A対応　") + st.versionLabel + QStringLiteral("の「テッセル電子納品4」にて作成");
        out << folderLine(st);
        for (int i = 0; i < 11; ++i)
            out << QStringLiteral("一行文字&$0&$斜方向文字#多行文字&$0&$0&$直線&$0&$画像&$0&$矩形&$0&$楕円&$0&$表&$0&$");
        QString page = QString::number(st.photos.pages()) + QStringLiteral("&%");
        // Old and new names are written as pairs. value(i) gives an empty text when the new list
        // is shorter, so the pairing is kept.
        for (int i = 0; i < st.yomikae_oldlist.size(); ++i)
            page += st.yomikae_oldlist[i] + QStringLiteral("&%") + st.yomikae_newlist.value(i) + QStringLiteral("&%");
        page += QStringLiteral("&1%&1%") + plat::delphi::format(QStringLiteral("%5.1f"), {210.0}) + QStringLiteral("&1%") +
                plat::delphi::format(QStringLiteral("%5.1f"), {297.0}) + QStringLiteral("&1%&1%&1%&1%");
        out << page;
        for (int n = 1; n <= st.photos.sdatasuu; ++n) {
            if (!hasPicture(in, n)) {
                out << QString() << QString() << QStringLiteral("No.");
                for (int i = 0; i < 8; ++i) out << QString();
                continue;
            }
            out << storedName(in, n) << lastPart(storedName(in, n));
            // The first two items are written without a label, whatever labelMode says; only items
            // 3 to 9 go through lineOf.
            out << getsyasintyoucoment(st, n, itemAt(in, 1), *in.svc) << getsyasintyoucoment(st, n, itemAt(in, 2), *in.svc);
            for (int i = 3; i <= 9; ++i) out << lineOf(in, n, i);
        }
        out << QString() << QStringLiteral("1#%424#%2#%");
        return out;
    });
}

// Writes one line per page, each made from the same template line with three records filled in.
QStringList koujisyasintyousavee_2(const WriteInput& in) {
    const LedgerState& st = *in.st;
    const QString path = templatePath(in.exefolder, 1, 2);
    const QStringList t = readTemplate(path, 15);
    QStringList out;
    out << t[0] << folderLine(st);
    for (int i = 2; i <= 12; ++i) out << t[i];
    // Cuts the one-character page count of the template and puts the real one in front of the
    // rest.
    out << QString::number(st.photos.pages()) + t[13].mid(1);
    for (int p = 1; p <= st.photos.pages(); ++p) {
        QString line;
        QString rest = t[14];
        for (int s = 1; s <= 3; ++s) {
            // Page 2 starts at record 4. The helpers test for a null record, which leaves the slot
            // with empty text and no photo name.
            const int n = 3 * (p - 1) + s;
            copyThrough(line, rest, QStringLiteral("\\fs22"), path);
            skipThrough(rest, kParEnd, path);
            QStringList buffer;
            for (int i = 1; i <= 12; ++i) buffer << (photoFileExists(in, n) ? lineOf(in, n, i) : QString());
            buffer << QString() << QString() << QString();
            // The space ends the control word \fs22; without it, text starting with a digit would
            // be read as part of the size.
            line += u' ' + commentLine(buffer);
        }
        // A second loop, because the template holds all three comments before the first photo path
        // and rest can only move forward.
        for (int s = 1; s <= 3; ++s) {
            const QString ph = kPhotoSlot.arg(s);
            const int at = rest.indexOf(ph);
            if (at < 0) badTemplate(path, ph);
            // Takes the text before the placeholder only; copyThrough would keep the sample path
            // as well.
            line += rest.left(at) + storedName(in, 3 * (p - 1) + s);
            rest = rest.mid(at + ph.size());
        }
        out << line + rest;
    }
    out << QString() << QStringLiteral("1#%424#%2#%");
    return out;
}

namespace {

// Lines 1 to 18 of a program-2 template, with the record line, closing line and tail.
struct Program2 {
    // Ready to write: folder, page and record counts are already filled in.
    QStringList head;
    // Sample record without its first three characters; the writers put the slot number there.
    QString record;
    QString closing;
    QStringList tail;
};

// Needs at least 24 template lines. Index 0, 5 and 17 are replaced by computed values, 18 serves
// as the pattern for all records, and 19 and 20 are not used. The writers add the lines standing
// in for 22 and 23 after closing.
Program2 program2Frame(const WriteInput& in, const QStringList& t) {
    const LedgerState& st = *in.st;
    const int pages = st.photos.pages();
    Program2 f;
    QString folder = QFileInfo(in.output).absolutePath();
    f.head << remove_lastbackslash(folder);
    for (int i = 1; i <= 4; ++i) f.head << t[i];
    f.head << plat::delphi::format(QStringLiteral("%5d%5d%5d"), {pages + 10, 11, 11});
    for (int i = 6; i <= 15; ++i) f.head << t[i];
    // The page line is repeated once per page, so head has 17 + pages entries; four pages give 21.
    for (int p = 1; p <= pages; ++p) f.head << t[16];
    f.head << QString::number(st.photos.sdatasuu);
    f.record = t[18].mid(3);
    f.closing = t[21];
    f.tail = t.mid(24);
    return f;
}

}  // namespace

// Writes one line per record, filling the pattern from left to right: number, second item,
// comment, then photo path and table.
QStringList koujisyasintyousavee2(const WriteInput& in) {
    const LedgerState& st = *in.st;
    const QString path = templatePath(in.exefolder, 2, 1);
    const Program2 f = program2Frame(in, readTemplate(path, 24));
    QStringList out = f.head;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        QString rest = pad3(slotOf(n)) + f.record;
        QString line;
        copyThrough(line, rest, QStringLiteral("No.111"), path);
        // copyThrough has also copied the sample text, so its six characters are removed before
        // the value takes their place. The same is done with the three characters of 222 below.
        line.chop(6);
        line += getsyasintyoucoment(st, n, itemAt(in, 1), *in.svc);
        copyThrough(line, rest, QStringLiteral("222"), path);
        line.chop(3);
        line += getsyasintyoucoment(st, n, itemAt(in, 2), *in.svc);
        copyThrough(line, rest, QStringLiteral("\\fs22"), path);
        skipThrough(rest, kParEnd, path);
        QStringList buffer;
        QList<HyouRow> rows;
        bool table = false;
        // Both tests are needed: the first accepts the blank placeholder if its file is there, the
        // second rejects it.
        const bool usable = photoFileExists(in, n) && hasPicture(in, n);
        for (int i = 3; i <= 9; ++i) {
            if (!usable) {
                buffer << QString();
                continue;
            }
            const QString item = itemAt(in, i);
            // A control value in table form leaves its text line empty, because the table shows
            // it. A value in another form falls through to the normal text line.
            if (item == kKanritiItem && is_hyoustyle(getsyasintyoucoment(st, n, item, *in.svc), &rows)) {
                table = true;
                buffer << QString();
                continue;
            }
            buffer << lineOf(in, n, i);
        }
        // Three more empty lines bring the seven items to ten lines.
        buffer << QString() << QString() << QString();
        line += u' ' + commentLine(buffer) + rest;
        line = replaceOnce(line, kPhotoSlot.arg(1), storedName(in, n), path);
        if (table) line = convertToTable(line, make_hyou_string(rows, true));
        out << line;
    }
    out << f.closing << QStringLiteral("0") << QString();
    out += f.tail;
    return out;
}

QStringList koujisyasintyousavee2_2(const WriteInput& in) {
    const LedgerState& st = *in.st;
    const QString path = templatePath(in.exefolder, 2, 2);
    const QString blockPath = tableBlockPath(in.exefolder);
    // Only the first line of the block file is used, without its three-character slot number, just
    // like the template record.
    const QString block = readTemplate(blockPath, 1)[0].mid(3);
    const Program2 f = program2Frame(in, readTemplate(path, 24));
    QStringList out = f.head;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const bool usable = photoFileExists(in, n) && hasPicture(in, n);
        QList<HyouRow> rows;
        bool table = false;
        if (usable) {
            // The table has to be found before any text is written, because it decides whether the
            // line is built from the block or from the normal record. The loop stops at the first
            // hit, which keeps its rows.
            for (int i = 1; i <= 12 && !table; ++i)
                table = itemAt(in, i) == kKanritiItem &&
                        is_hyoustyle(getsyasintyoucoment(st, n, kKanritiItem, *in.svc), &rows);
        }
        QString line;
        if (table) {
            QStringList buffer;
            // No test for a usable photo is needed here, as table can only be true when there is
            // one.
            for (int i = 1; i <= 12; ++i)
                buffer << (itemAt(in, i) == kKanritiItem ? QString() : lineOf(in, n, i));
            QString rest = pad3(slotOf(n)) + block;
            copyThrough(line, rest, QStringLiteral("fs18"), blockPath);
            skipThrough(rest, QStringLiteral("}$$%%&&"), blockPath);
            line += commentLine(buffer) + rest;
            line = replaceTableSection(line, make_hyou_string(rows, false));
            // The block has its own sample photo, so the search text differs from the other
            // branch.
            line = replaceOnce(line, kBlockPhoto, storedName(in, n), blockPath);
        } else {
            QStringList buffer;
            for (int i = 1; i <= 12; ++i) buffer << (usable ? lineOf(in, n, i) : QString());
            buffer << QString() << QString() << QString();
            QString rest = pad3(slotOf(n)) + f.record;
            copyThrough(line, rest, QStringLiteral("\\fs19"), path);
            skipThrough(rest, kParEnd, path);
            line += u' ' + commentLine(buffer) + rest;
            line = replaceOnce(line, kPhotoSlot.arg(1), storedName(in, n), path);
        }
        out << line;
    }
    out << f.closing << QStringLiteral("0") << QString();
    out += f.tail;
    return out;
}

// All lines are built before the output is touched, so a template error leaves an existing file as
// it was. Any program other than 1 is written as program 2.
void writeAlbumFile(int program, int style, const WriteInput& in) {
    QStringList lines;
    if (program == 1) lines = style == 2 ? koujisyasintyousavee_2(in) : koujisyasintyousavee(in);
    else lines = style == 2 ? koujisyasintyousavee2_2(in) : koujisyasintyousavee2(in);
    QString why;
    if (!plat::writeCp932Lines(in.output, lines, &why))
        throw plat::Error(QStringLiteral("工事写真帳ファイルを書き込めませんでした。\n   ") + in.output + u'\n' + why);
}

// Must stay lower case, since fileWithExtension compares it with a lower-cased suffix.
QString extensionOf(int program) {
    return program == 2 ? QStringLiteral(".syasintyou2") : QStringLiteral(".syasintyou");
}

// An empty result means the name was refused; message may be null. For program 1, "a" becomes
// "a.syasintyou", "a.SYASINTYOU" is returned unchanged and "a.txt" is refused.
QString fileWithExtension(const QString& path, int program, QString* message) {
    const QFileInfo fi(path);
    if (!is_safe_name(fi.fileName(), true)) {
        if (message) *message = QStringLiteral("このファイル名は使えません。\n   ") + fi.fileName();
        return {};
    }
    const QString ext = extensionOf(program);
    // The suffix is what follows the last dot, so "v1.2" has the suffix 2 and is refused, not
    // extended.
    if (fi.suffix().isEmpty()) return path + ext;
    if (QLatin1Char('.') + fi.suffix().toLower() != ext) {
        if (message) *message = QStringLiteral("拡張子が") + ext + QStringLiteral("以外のファイル名は受け付けません");
        return {};
    }
    return path;
}

// Returns an empty text when the folder is accepted. Both paths are cleaned and compared without
// regard to case; the folder must be the album folder itself, so a subfolder is refused too.
QString checkTargetFolder(const QString& file, const QString& albumFolder) {
    const QString dir = remove_lastbackslash(QDir::cleanPath(QFileInfo(file).absolutePath()));
    const QString want = remove_lastbackslash(QDir::cleanPath(albumFolder));
    if (dir.compare(want, Qt::CaseInsensitive) == 0) return {};
    return QStringLiteral("下記の場所以外には工事写真帳は保存できません。\n ") + albumFolder;
}

}  // namespace t4::albumfile
