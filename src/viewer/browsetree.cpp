/*
 * Files a delivery's photos into a tree of nodes and finds photos again by node, by words or by
 * place. Nodes live in one list and refer to each other by position, so a position stays valid
 * until the next build. Building first makes the folder nodes named in the index file, then files
 * the photos, sums the counts and only then appends the counts to the node texts. Selection goes
 * the other way, turning a node and its ancestors back into field values to compare. The searches
 * work on the photo array alone and keep its order.
 */
#include "viewer/browsetree.h"

#include "common/textutil.h"
#include "common/userdialogs.h"
#include "views/xmlframe.h"

#include <QFileInfo>
#include <functional>

namespace viewer {
namespace {
// Filing puts this text in place of an empty category, and selection recognises such a node by
// comparing with it.
const QString kNoCategory = QStringLiteral("写真区分なし");

// Shifts only A to Z by 32 (A, 65, becomes a, 97); full-width letters and all other characters
// stay as they are.
QString asciiLower(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return r;
}
}  // namespace

// The parent must already be in the list, since its level is read here. Appending may move the
// nodes in memory, so hold positions across calls, not references.
int browsetree::add(int parent, const QString& text) {
    browsenode n;
    n.text = text;
    n.parent = parent;
    n.level = parent < 0 ? 0 : nodes_[parent].level + 1;
    nodes_.push_back(n);
    const int id = static_cast<int>(nodes_.size()) - 1;
    if (parent >= 0) nodes_[parent].children.push_back(id);
    return id;
}

void browsetree::build(const QString& indexfile, const tsdataarray& photos) {
    nodes_.clear();
    photonode_ = indexnode_ = -1;
    const int root = add(-1, QStringLiteral("電子成果"));
    const QString upper = QFileInfo(indexfile).fileName().toUpper();
    // The telecom index files (INDEX_EC, INDEX_ED) are read as the others.
    if (upper == QLatin1String("INDEX_C.XML") || upper == QLatin1String("INDEX_D.XML") ||
        upper == QLatin1String("INDEX_EC.XML") || upper == QLatin1String("INDEX_ED.XML"))
        indexnode_ = add(root, upper);
    else
        t4::program_dialogs().information(QStringLiteral("error#8888"));

    // Each entry is matched with its closing tag, so the DRAWING row does not also match a
    // DRAWINGS or DRAWINGF line. Nodes follow the order of the lines in the index file, not of
    // this table.
    static const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"<報告書フォルダ名>REPORT</報告書フォルダ名>", u"REPORT"},
        {u"<図面フォルダ名>DRAWING</図面フォルダ名>", u"DRAWING"},
        {u"<発注図フォルダ名>DRAWINGS</発注図フォルダ名>", u"DRAWINGS"},
        {u"<打合せ簿フォルダ名>MEET</打合せ簿フォルダ名>", u"MEET"},
        {u"<施工計画書フォルダ名>PLAN</施工計画書フォルダ名>", u"PLAN"},
        {u"<完成図フォルダ名>DRAWINGF</完成図フォルダ名>", u"DRAWINGF"},
        {u"<写真フォルダ名>PHOTO</写真フォルダ名>", u"PHOTO"},
    };
    bool othrs = false;
    bool ok = false;
    const QStringList lines = read_xml_lines(indexfile, &ok);
    for (const QString& line : lines) {
        for (const auto& [tag, node] : rows)
            if (line.contains(QString::fromUtf16(tag))) {
                const int id = add(root, QString::fromUtf16(node));
                if (QString::fromUtf16(node) == QLatin1String("PHOTO")) photonode_ = id;
            }
        if (line.contains(QStringLiteral("<その他フォルダ名>OTHRS</その他フォルダ名>"))) othrs = true;
        // The folder names are looked for only up to the end of this section; the closing line
        // itself has been checked by then.
        if (line.contains(QStringLiteral("</基礎情報>"))) break;
    }

    if (photonode_ >= 0) {
        for (const tsdata& p : photos) {
            const QString path[5] = {p.syasindaibunrui, p.syasinkubun.isEmpty() ? kNoCategory : p.syasinkubun, p.kousyu,
                                     p.syubetu, p.saibetu};
            int at = photonode_;
            int k = 0;
            // Follows existing nodes as far as the path matches. k then marks the first level
            // still to be created, and the next loop adds the rest.
            for (; k < 5; ++k) {
                if (path[k].isEmpty()) break;
                int found = -1;
                for (int c : nodes_[at].children)
                    if (nodes_[c].text == path[k]) {
                        found = c;
                        break;
                    }
                if (found < 0) break;
                at = found;
            }
            // An empty field ends the path even if later ones are filled. With a major class, no
            // category and no 工種, the photo is counted at the level 3 placeholder node; without a
            // major class it is counted at PHOTO itself.
            for (; k < 5 && !path[k].isEmpty(); ++k) at = add(at, path[k]);
            nodes_[at].owncount += 1;
        }
    }
    // Added after the loop, so this node comes last wherever its line stood in the index file.
    if (othrs) add(root, QStringLiteral("OTHRS"));

    for (browsenode& n : nodes_) n.totalcount = 0;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const int own = nodes_[i].owncount;
        if (own <= 0) continue;
        // Adds the node's own photos to itself and each ancestor down to level 1: 2 photos at
        // level 4 add 2 at levels 4, 3, 2 and 1. The root's total stays 0.
        for (int a = static_cast<int>(i); a >= 0 && nodes_[a].level >= 1; a = nodes_[a].parent) nodes_[a].totalcount += own;
    }
    static const QStringList plainKinds{QStringLiteral("DRAWING"), QStringLiteral("DRAWINGS"), QStringLiteral("DRAWINGF"),
                                        QStringLiteral("REPORT"),  QStringLiteral("MEET"),     QStringLiteral("PLAN"),
                                        QStringLiteral("OTHRS")};
    // The suffix must wait until here, because filing compares node texts with the bare field
    // values.
    const std::vector<int> order = preorder();
    for (size_t k = 0; k < order.size(); ++k) {
        browsenode& n = nodes_[order[k]];
        n.expanded = n.level <= 1;
        // Tree positions 0 and 1, the root and its first child, never get a suffix.
        if (k < 2) continue;
        if ((n.owncount > 0 || n.totalcount > 0) && !plainKinds.contains(n.text))
            n.text += QStringLiteral(" ( %1-%2 )").arg(n.totalcount).arg(n.owncount);
    }
}

// List order differs from tree order: if PHOTO is 2 and MEET is 3, the first major class is 4, yet
// the walk gives 2, 4, 3.
std::vector<int> browsetree::preorder() const {
    std::vector<int> out;
    if (nodes_.empty()) return out;
    std::function<void(int)> walk = [&](int n) {
        out.push_back(n);
        for (int c : nodes_[n].children) walk(c);
    };
    walk(0);
    return out;
}

// Only photo nodes reach level 3, so without one the index node is used, then the first node below
// the root, and 0 if there is none.
int browsetree::initialselection() const {
    for (int n : preorder())
        if (nodes_[n].level == 3) return n;
    if (indexnode_ >= 0) return indexnode_;
    return nodes_.size() > 1 ? 1 : 0;
}

QString browsetree::plaintext(int node) const {
    const QString& t = nodes_[node].text;
    const qsizetype at = t.indexOf(QStringLiteral(" ( "));
    return at < 0 ? t : t.left(at);
}

tsdataarray browsetree::select(int node, const tsdataarray& photos) const {
    tsdataarray out;
    if (node < 0 || node >= static_cast<int>(nodes_.size()) || nodes_[node].level < 2) return out;
    QString cond[7];
    bool has[7] = {};
    // Collects one condition per level from the node upwards. Levels below the node stay
    // unconditioned, so photos filed deeper in its branch are included.
    for (int a = node; a >= 0 && nodes_[a].level >= 2; a = nodes_[a].parent) {
        const int lv = nodes_[a].level;
        cond[lv] = plaintext(a);
        has[lv] = !(lv == 3 && cond[lv] == kNoCategory);
    }
    for (const tsdata& p : photos) {
        const QString* fields[7] = {nullptr, nullptr, &p.syasindaibunrui, &p.syasinkubun, &p.kousyu, &p.syubetu, &p.saibetu};
        bool match = true;
        for (int lv = 2; lv <= 6 && match; ++lv)
            if (has[lv] && *fields[lv] != cond[lv]) match = false;
        if (match) out.push_back(p);
    }
    return out;
}

tsdataarray search_photos(const QString& text, bool caseSensitive, const tsdataarray& photos) {
    tsdataarray out;
    if (text.isEmpty()) return out;
    QStringList words;
    QString rest = text;
    for (;;) {
        rest = t4::trim_spaces(rest);
        const qsizetype a = rest.indexOf(QLatin1Char(' '));
        const qsizetype b = rest.indexOf(QChar(0x3000));
        // Takes the nearer of the two kinds of blank; -1 means that neither is left and the rest
        // is the last word.
        qsizetype cut = a < 0 ? b : (b < 0 ? a : std::min(a, b));
        if (cut < 0) {
            words << rest;
            break;
        }
        words << rest.left(cut);
        rest = rest.mid(cut + 1);
    }
    for (QString& w : words)
        if (!caseSensitive) w = asciiLower(w);
    for (const tsdata& p : photos) {
        QStringList texts{p.syasinfilenihongomei, p.syasindaibunrui, p.syasinkubun,    p.kousyu,
                          p.syubetu,              p.saibetu,         p.syasintitle,    p.kousyukubunyobi,
                          p.satueikasyo,          p.satueinengappi,  p.daihyousyasin,  p.sekoukanriti,
                          p.ukeoisyasetumeibun};
        // The texts are kept apart rather than joined, so a word cannot match across the border of
        // two fields.
        for (const tfukajyouhou& f : p.fukajyouhou) texts << f.sankouzufilenihongomei << f.sankouzutitle << f.fukajyouhouyobi;
        if (!caseSensitive)
            for (QString& t : texts) t = asciiLower(t);
        bool all = true;
        // Every word must be found, but each may be in a different text of the photo, including
        // those of its attached reference drawings.
        for (const QString& w : words) {
            // An empty word (a text of blanks only) matches nothing.
            bool found = false;
            for (const QString& t : texts)
                if (!w.isEmpty() && t.contains(w)) {
                    found = true;
                    break;
                }
            if (!found) {
                all = false;
                break;
            }
        }
        if (all) out.push_back(p);
    }
    return out;
}

QStringList shooting_places(const tsdataarray& photos) {
    QStringList out;
    for (const tsdata& p : photos)
        if (!p.satueikasyo.isEmpty() && !out.contains(p.satueikasyo)) out << p.satueikasyo;
    out.sort();
    return out;
}

// The comparison is exact, so an empty place returns the photos that have no shooting place.
tsdataarray photos_at_place(const QString& place, const tsdataarray& photos) {
    tsdataarray out;
    for (const tsdata& p : photos)
        if (p.satueikasyo == place) out.push_back(p);
    return out;
}

}  // namespace viewer
