/*
 * Turns classification entries into tree paths, memo lines, phrase lists and guidance text,
 * without touching widgets. A photo is filed by passing the result of kousyu_path to
 * classify_photo, which keeps two links in step: the file name in a node's alist and the node
 * index in the photo record. Because those indexes are positions in the tree, adding nodes means
 * renumbering other photos. The remaining functions work on their arguments alone;
 * expand_floor_nodes changes the tree it is given, and the others return new values.
 */
#include "photoin/kousyulogic.h"

#include "common/textutil.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/delphi.h"
#include "platform/linebreak.h"

#include <algorithm>

#include <map>

namespace t4 {

namespace {
// Separates the levels in currentkousyu as well as the entries of phrase lists, so an entry that
// contains this character would be split in two.
const QString kSep = QStringLiteral("■");
// Used both to write the memo line and to find it again; with a changed prefix, lines already
// stored would no longer be recognised.
const QString kYobi = QStringLiteral("工種区分予備：");
const QString kDaihyou = QStringLiteral("代表写真/非代表写真：");
const QString kNoOthers = QStringLiteral("(その他未入力)");
}  // namespace

// Fills a blank level only when a deeper level has a value, so the tree path has no gap; blanks
// below the deepest value stay empty. For example, a syubetu without a kousyu gets "工種なし" above it
// while saibetu stays empty. The kubun level is filled even when nothing lies below it, and
// daibunrui is passed through as given.
std::array<QString, 5> kousyu_path(const QString& daibunrui, const QString& kubun, const QString& kousyu,
                                   const QString& syubetu, const QString& saibetu) {
    std::array<QString, 5> p{daibunrui, kubun, kousyu, syubetu, saibetu};
    if (p[1].isEmpty()) p[1] = QStringLiteral("写真区分なし");
    if (!p[4].isEmpty()) {
        if (p[2].isEmpty()) p[2] = QStringLiteral("工種なし");
        if (p[3].isEmpty()) p[3] = QStringLiteral("種別なし");
    } else if (!p[3].isEmpty() && p[2].isEmpty()) {
        p[2] = QStringLiteral("工種なし");
    }
    return p;
}

// Moves the photo from its old node to the node for the path and returns that node's index. It
// returns -1 when the record does not exist, or the negative result of the tree search.
int classify_photo(LedgerState& st, int sdatano, const std::array<QString, 5>& path, const LedgerServices& svc) {
    tsdata* d = st.photos.sdata(sdatano);
    if (!d) return -1;
    // The old entry must be taken out before the path is looked up: kousyuno is a position in the
    // present tree, and added nodes could make it point at another one. A negative kousyuno means
    // the photo is not filed yet.
    if (d->kousyuno >= 0) {
        svc.trace(QStringLiteral("kousyuOKKKK#1 k=%1").arg(d->kousyuno));
        svc.trace(QStringLiteral("kousyuOKKKK#2 k=%1  %2").arg(d->kousyuno).arg(d->filename));
        TreeNode* node = st.tree.nodeAt(d->kousyuno);
        bool removed = false;
        if (node && node->data) {
            QStringList& alist = node->data->alist;
            for (int i = 0; i < alist.size(); ++i) {
                svc.trace(QStringLiteral("kousyuOKKKK#3 r3=") + alist[i]);
                if (alist[i] == d->filename) {
                    alist.removeAt(i);
                    removed = true;
                    break;
                }
            }
        }
        // The old node did not list the file, so tree and record disagreed; the user is told and
        // filing still goes on.
        if (!removed) {
            svc.trace(QStringLiteral("kousyuOKKKK#4"));
            svc.box(QStringLiteral("error #8888-6"));
        }
    }
    int m = 0;
    const int e = st.tree.find_or_add_kousyupath(QStringList(path.begin(), path.end()), m, svc);
    if (e < 0) return e;
    if (TreeNode* node = st.tree.nodeAt(e); node && node->data) node->data->alist.append(d->filename);
    d->kousyuno = e;
    d->daibunrui = path[0];
    // Any kubun containing "なし", which includes the placeholder from kousyu_path, is recorded as
    // "(未入力)", while the tree node keeps the path text.
    d->kubun = path[1].contains(QStringLiteral("なし")) ? QStringLiteral("(未入力)") : path[1];
    // m is taken as the number of nodes just added, ending at e, so photos filed behind them move
    // up by m. With e = 7 and m = 2 the new nodes are 6 and 7, and a photo that pointed to 6 now
    // needs 8. This photo is skipped because it already holds its final index.
    if (m > 0) {
        for (int i = 1; i <= st.photos.sdatasuu; ++i) {
            tsdata* r = st.photos.sdata(i);
            if (r && i != sdatano && r->kousyuno > e - m) r->kousyuno += m;
        }
    }
    return e;
}

// Gives empty strings for levels that are missing and for the whole result when the text says
// unspecified or not entered; parts after the third are ignored.
std::array<QString, 3> split_currentkousyu(const QString& currentkousyu) {
    std::array<QString, 3> out;
    if (currentkousyu.contains(QStringLiteral("未指定")) || currentkousyu.contains(QStringLiteral("未入力"))) return out;
    const QStringList parts = currentkousyu.split(kSep);
    for (int i = 0; i < 3 && i < parts.size(); ++i) out[i] = parts[i];
    return out;
}

QString yobi_from_memo(const QStringList& memo) {
    for (const QString& line : memo)
        if (line.startsWith(kYobi)) return line.mid(kYobi.size());
    return {};
}

// Replaces the reserve line instead of adding a second one. Old reserve lines and the placeholder
// are dropped first, and an empty value therefore just deletes the line. The new line goes after
// the leading "代表写真/非代表写真：" lines, and the placeholder returns only if nothing is left.
QStringList memo_with_yobi(const QStringList& memo, const QString& value) {
    QStringList lines;
    for (const QString& l : memo)
        if (!l.contains(kNoOthers) && !l.contains(kYobi)) lines.append(l);
    if (!value.isEmpty()) {
        int pos = 0;
        while (pos < lines.size() && lines[pos].contains(kDaihyou)) ++pos;
        lines.insert(pos, kYobi + value);
    }
    if (lines.isEmpty()) lines.append(kNoOthers);
    return lines;
}

QStringList shown_othersmemo(const QStringList& record) {
    return record.isEmpty() ? QStringList{kNoOthers} : record;
}

// Reverses shown_othersmemo, so the placeholder is not stored as if it were a memo. Only a list
// consisting of exactly that one line counts as empty.
QStringList stored_othersmemo(const QStringList& shown) {
    return shown == QStringList{kNoOthers} ? QStringList() : shown;
}

// Lists end with a separator, which split turns into one empty last entry; that one is removed.
// "A■B■" gives A and B, an empty string gives no entries, and empty entries in the middle stay.
QStringList phrase_entries(const QString& list) {
    QStringList out = list.split(kSep);
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// Builds the new recent list with value in front, followed by the old recent entries without their
// heading. If those are B, A, C and value is A, the result is "A■B■C■". Without a recent heading
// in the list, only value is returned.
QString recent_after_entry(const QString& fieldPhraseList, const QString& value) {
    QStringList kept;
    bool inRecent = false;
    for (const QString& e : phrase_entries(fieldPhraseList)) {
        if (e == QStringLiteral("＜最近入力された語句＞")) {
            inRecent = true;
            continue;
        }
        if (!inRecent) continue;
        // The next heading ends the recent section; entries behind it belong to other groups.
        if (e.startsWith(QStringLiteral("＜最近入力された")) || e.startsWith(QStringLiteral("＜登録されている"))) break;
        if (e == value) continue;
        kept.append(e);
        // At most 51 older entries are kept, so the result holds up to 52 with value.
        if (kept.size() >= 51) break;
    }
    QString out = value + kSep;
    for (const QString& e : kept) out += e + kSep;
    return out;
}

namespace {

const std::map<int, QString>& sentences() {
    // Built once at first use and looked up by number from ruleCell. Several cells share a
    // sentence, so an edit shows up in each of them. A text must not contain '#', which
    // kitei_lines uses to join sentences.
    static const std::map<int, QString> s = {
        {1, QStringLiteral("写真撮影した業務の種別を｢工事」「測量」「調査」「地質」「広報」「設計」「その他」から選択して記入する。")},
        {2, QStringLiteral("工事写真は常に「工事」と記入する。")},
        {3, QStringLiteral("写真管理基準（案）の分類に準じ、「着手前及び完成写真」（既済部分写真等を含む）「施工状況写真」「安全管理写真」「使用材料写真」「品質管理写真」「出来形管理写真」「災害写真」「その他（公害、環境、補償等）」の区分にいずれかを記入する。")},
        {4, QStringLiteral("大分類が「工事」でない場合は、自由記入とする。")},
        {5, QStringLiteral("土木工事の場合、工種以外の分類が明確で記入可能であれば、新土木工事積算体系のレベル２「工種」を記入する。")},
        {6, QStringLiteral("大分類が「工事」でない場合は自由記入とし、大分類が「工事」で「提出頻度写真」でない場合は、記入は不要とする。")},
        {7, QStringLiteral("写真区分ごとに工種の記入可否は異なる。")},
        {8, QStringLiteral("写真区分ごとの目安は、「着手前及び完成写真：Ｘ」「施工状況写真：△」安全管理写真：△」「使用材料写真：△」「品質管理写真：○」「出来形管理写真：○」「災害写真：Ｘ」「その他：Ｘ」とする。")},
        {9, QStringLiteral("（○：記入、△：記入可能な場合は記入、Ｘ：記入不要で空欄とする）")},
        {10, QStringLiteral("土木工事の場合、工種以外の分類が明確で記入可能であれば、新土木工事積算体系のレベル３「種別」を記入する。")},
        {11, QStringLiteral("写真区分ごとに種別の記入可否は異なる。")},
        {12, QStringLiteral("写真区分ごとの目安は、「着手前及び完成写真：Ｘ」「施工状況写真：△」「安全管理写真：Ｘ」「使用材料写真：△」「品質管理写真：Ｘ」「出来形管理写真：○」「災害写真：Ｘ」「その他：Ｘ」とする。")},
        {13, QStringLiteral("（○：記入、△：記入可能な場合は記入、Ｘ：記入不要しで空欄とする）")},
        {14, QStringLiteral("土木工事の場合、工種以外の分類が明確で記入可能であれば、新土木工事積算体系のレベル４「細別」を記入する。")},
        {15, QStringLiteral("写真区分ごとに細別の記入可否は異なる。")},
        {16, QStringLiteral("工種区分に関して特記事項があれば記入する。（複数記入可）")},
        {17, QStringLiteral("複数の場合は例えば aaaa,bbb のようにカンマ区切りで記入する。")},
        {18, QStringLiteral("土木工事施工管理基準の分類に準じ、「着手前及び完成写真」（既済部分写真等を含む）「施工状況写真」「安全管理写真」「使用材料写真」「品質管理写真」「出来形管理写真」「災害写真」「その他（公害、環境、補償等）」の区分にいずれかを記入する。")},
        {19, QStringLiteral("土木工事の場合、工種以外の分類が明確で記入可能であれば、工事工種体系ツリーB-1レベル「工種」を記入する。")},
        {20, QStringLiteral("新土木工事積算体系にない土木工事や他の工事の場合には対応するレベルのものを正しく記入する。")},
        {21, QStringLiteral("写真分類ごとに工種、種別、細別の記入可否は異なる。")},
        {22, QStringLiteral("写真分類ごとの目安は、「着手前及び完成写真：Ｘ」「施工状況写真：△」安全管理写真：△」「使用材料写真：△」「品質管理写真：○」「出来形管理写真：○」「災害写真：Ｘ」「その他：Ｘ」とする。")},
        {23, QStringLiteral("大分類が「工事」でない場合は自由記入とする。")},
        {24, QStringLiteral("土木工事の場合、工種以外の分類が明確で記入可能であれば、工事工種体系ツリーB-2レベル「種別」を記入する。")},
        {25, QStringLiteral("写真分類ごとの目安は、「着手前及び完成写真：Ｘ」「施工状況写真：△」「安全管理写真：Ｘ」「使用材料写真：△」「品質管理写真：Ｘ」「出来形管理写真：○」「災害写真：Ｘ」「その他：Ｘ」とする。")},
        {26, QStringLiteral("土木工事の場合、工種以外の分類が明確で記入可能であれば、工事工種体系ツリーB-3レベル「細別」を記入する。")},
        {27, QStringLiteral("例えば、工事写真は常に「工事」と記入することとし、「道路工事」といった表示は不可。")},
        {28, QStringLiteral("規則大分類が「工事」の場合は「着手前及び完成写真」「施工状況写真」「安全管理写真」「使用材料写真」「品質管理写真」「出来形管理写真」「災害写真」「その他」の区分にいずれかを記入する。")},
        {29, QStringLiteral("土木工事の場合、新土木工事積算体系のレベル2「工種」を、建築工事の場合には、「工事写真の撮り方」フォルダ構成例のサプディレクトリ2「工事項目」を、農地の場合は、工事工種体系ツリーB-1レベル「工種」等を記入する。")},
        {30, QStringLiteral("但し、新土木工事積算体系及び工事工種体系ツリーにない土木工事や他の工事の場合には対応するレベルのものを正しく記入する。")},
        {31, QStringLiteral("写真分類ごとの目安は下記の通り。")},
        {32, QStringLiteral("「着手前及び完成写真：Ｘ」「施工状況写真：△」「安全管理写真：△」「使用材料写真：△」「品質管理写真：○」「出来形管理写真：○」「災害写真：Ｘ」「その他：Ｘ」とする。")},
        {33, QStringLiteral("（○：記入、△：記入可能な場合は記入、Ｘ：記入不要とし、空欄とする）")},
        {34, QStringLiteral("土木工事の場合、新土木工事積算体系のレベル3「種別」を、建築工事の場合には、「工事写真の撮り方」フォルダ構成例のサプディレクトリ3「施工内容」を、農地の場合は、工事工種体系ツリーB-2レベル「種別」等を記入する。")},
        {35, QStringLiteral("但し、他の工事の場合には対応するレベルのものを正しく記入する。")},
        {36, QStringLiteral("「着手前及び完成写真：Ｘ」「施工状況写真：△」「安全管理写真：Ｘ」「使用材料写真：△」「品質管理写真：Ｘ」「出来形管理写真：○」「災害写真：Ｘ」「その他：Ｘ」とする。")},
        {37, QStringLiteral("土木工事の場合、新土木工事積算体系のレベル4「細別」を、建築工事の場合には、「工事写真の撮り方」フォルダ構成例のサプディレクトリ4を、農地の場合は、工事工種体系ツリーB-3レベル「細別」等を記入する。")},
    };
    return s;
}

// Sentence numbers per row (1..3) and field (1..6).
const std::vector<int>& ruleCell(int row, int field) {
    // The order within a cell is the display order. Each number must exist in sentences(), since
    // at() throws otherwise, and the indexes are not checked here: kitei_lines keeps them in
    // range.
    static const std::vector<int> table[3][6] = {
        {{1, 2}, {3, 4}, {5, 6, 7, 8, 9}, {10, 6, 11, 12, 13}, {14, 6, 15, 12, 9}, {16, 17}},
        {{1, 2}, {18, 4}, {19, 20, 21, 22, 9, 23}, {24, 20, 21, 25, 13, 23}, {26, 20, 21, 25, 9, 23}, {16, 17}},
        {{1, 27}, {28, 4}, {29, 30, 23, 21, 31, 32, 33}, {34, 35, 23, 21, 31, 36, 33}, {37, 30, 23, 21, 31, 36, 33},
         {16, 17}},
    };
    return table[row - 1][field - 1];
}

// Each '#' forces a new line; the pieces are then wrapped separately to the width L, measured by
// textwidth.
void wrapInto(QStringList& out, const QString& text, int L, const std::function<int(const QString&)>& textwidth) {
    for (const QString& para : text.split(QLatin1Char('#'))) out << plat::wrapByCharacter(para, textwidth, L);
}

}  // namespace

// Puts together the rule text for one field, treating a field number outside 1 to 6 as 1. For i =
// 3 and kijyunkind 4, row 2 is chosen and sentences 19, 20, 21, 22, 9 and 23 are shown in that
// order.
QStringList kitei_lines(int i, int kijyunkind, int L, const std::function<int(const QString&)>& textwidth) {
    if (i < 1 || i > 6) i = 1;
    int row = 1;
    if (kijyunkind == 4) row = 2;
    else if (kijyunkind == 2 || kijyunkind == 3) row = 3;
    QStringList parts;
    for (int n : ruleCell(row, i)) parts.append(sentences().at(n));
    QStringList out{QStringLiteral("【記入内容】")};
    wrapInto(out, parts.join(QLatin1Char('#')), L, textwidth);
    out << QString() << QStringLiteral("【データ表現】") << QStringLiteral("全角文字 半角文字 ") << QString()
        << QStringLiteral("【文字数】") << (i == 1 ? QStringLiteral("8") : QStringLiteral("127")) << QString()
        << QStringLiteral("【記入必要度】");
    QString need;
    switch (i) {
    case 1: need = QStringLiteral("◎《必須記入》"); break;
    case 2: need = QStringLiteral("○《条件付き必須記入。（データが分かる場合は必ず記入する）》"); break;
    case 6: need = QStringLiteral("△《任意記入》"); break;
    default:
        need = QStringLiteral("○《条件付き必須記入。（データが分かる場合は必ず記入する）》。#"
                              "この規定があるので、上記目安でＸの場合でも記入することが許される。");
    }
    wrapInto(out, need, L, textwidth);
    // Fields 2 to 5, the ones kitei_guidance has text for, end with four blank lines.
    if (i >= 2 && i <= 5) out << QString() << QString() << QString() << QString();
    return out;
}

// Returns the hint that fits the present entries, or an empty string for fields without one.
// *error is written only in the last case below, so the caller must clear it beforehand.
QString kitei_guidance(int i, const QString& daibunrui, const QString& kubun, bool teisyutu, QString* error) {
    const bool kouji = daibunrui == QStringLiteral("工事");
    if (i == 2) {
        if (!kouji) return QStringLiteral("今は大分類が「工事」ではないので自由記入");
        return teisyutu ? QStringLiteral("今は大分類が「工事」であり、且つこの写真は「提出頻度写真」であるので○《必須記入》")
                        : QStringLiteral("今は大分類が「工事」であるが、この写真は「提出頻度写真」でないので記入不要");
    }
    if (i < 3 || i > 5) return {};
    if (!kouji) return QStringLiteral("今は大分類が「工事」ではないので自由記入");
    auto line = [&](const QString& mark) {
        return QStringLiteral(" 今は写真区分が「%1」であるので目安は%2").arg(kubun, mark);
    };
    const QString x = QStringLiteral("Ｘ《記入は不要し、空欄とする》");
    const QString tri = QStringLiteral("△《記入可能な場合は記入》");
    const QString maru = QStringLiteral("○《記入》");
    // Field 3 is judged more leniently than 4 and 5 for some kinds of photo: "安全管理写真" gives △ for
    // field 3 but Ｘ for the other two.
    const bool kousyu = i == 3;
    if (kubun == QStringLiteral("着手前及び完成写真") || kubun == QStringLiteral("災害写真") || kubun == QStringLiteral("その他"))
        return line(x);
    if (kubun == QStringLiteral("施工状況写真") || kubun == QStringLiteral("使用材料写真")) return line(tri);
    if (kubun == QStringLiteral("施工体制写真")) return {};
    if (kubun == QStringLiteral("安全管理写真")) return line(kousyu ? tri : x);
    if (kubun == QStringLiteral("品質管理写真")) return line(kousyu ? maru : x);
    if (kubun == QStringLiteral("出来形管理写真")) return line(maru);
    // Reached only with a kubun not named above. That is acceptable for a photo outside the
    // submission set; otherwise an error code is set, which differs between field 3 and fields 4
    // and 5.
    if (!teisyutu) return QStringLiteral("この写真は「提出頻度写真」でないので記入不要");
    if (error) *error = kousyu ? QStringLiteral("error#7744-1") : QStringLiteral("error#7744-21");
    return {};
}

// Numbers below 1 are basements, and there is no floor zero in the label: 1 gives "1F", 0 gives
// "B1F" and -1 gives "B2F".
QString floor_label(int f) {
    return f < 1 ? QStringLiteral("B%1F").arg(1 - f) : QStringLiteral("%1F").arg(f);
}

// Turns each "各階毎" node into one node per floor. The node itself becomes the lowest floor and
// keeps its children; the higher floors follow as siblings in rising order. With -1 to 2 the
// result is B2F, B1F, 1F, 2F. If lowest is above highest, the node keeps its text.
void expand_floor_nodes(AlbumTree& tree, int lowest, int highest, const std::function<void(int percent)>& progress) {
    const int atStart = tree.count();
    int visited = 0;
    // count() is read again on each pass because the tree grows inside the loop.
    for (int i = 0; i < tree.count(); ++i) {
        TreeNode* node = tree.nodeAt(i);
        ++visited;
        // Measured against the starting size and capped there, so added nodes cannot push it over
        // 100; 10 visited of 40 gives 25.
        if (progress && atStart > 0) progress(int(plat::delphi::round(std::min(visited, atStart) * 100.0 / atStart)));
        if (!node || !node->text.contains(QStringLiteral("各階毎"))) continue;
        // Only the texts of direct children are collected, so the new floors get one level below
        // them and no deeper nodes.
        QStringList childTexts;
        for (const auto& c : node->children()) childTexts.append(c->text);
        TreeNode* prev = node;
        for (int f = lowest; f <= highest; ++f) {
            if (f == lowest) {
                node->text = floor_label(f);
                continue;
            }
            TreeNode* floorNode = nullptr;
            // The sibling list is fetched for every floor because the previous insertion changed
            // it. The new node goes before prev's next sibling, or at the end when prev is the
            // last one, which keeps the floors in order.
            const auto& sibs = prev->parent() ? prev->parent()->children() : tree.roots();
            TreeNode* next = nullptr;
            for (size_t k = 0; k + 1 < sibs.size(); ++k)
                if (sibs[k].get() == prev) next = sibs[k + 1].get();
            floorNode = next ? tree.insertBefore(next, floor_label(f)) : tree.addSiblingAfterLast(prev, floor_label(f));
            for (const QString& t : childTexts) tree.addChild(floorNode, t);
            prev = floorNode;
        }
        tree.invalidate();
    }
}

// The icon depends on the distance from kousyulevel, not on the depth itself. With kousyulevel 2,
// level 2 gives 14, level 4 gives 16 and level 0 gives 6; distances outside -4 to 2 give 10.
int kousyu_tree_imageindex(int level, int kousyulevel) {
    switch (level - kousyulevel) {
    case 0: return 14;
    case 1: return 15;
    case 2: return 16;
    case -4: return 2;
    case -3: return 4;
    case -2: return 6;
    case -1: return 8;
    default: return 10;
    }
}

}  // namespace t4
