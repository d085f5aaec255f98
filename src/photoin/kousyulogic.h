// Rules of the classification screen: filing a photo under the album tree, the recent phrase
// lists, the 工種区分予備 line of the その他 memo, the input-rule texts and the floors of a
// building template tree.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace t4 {

class AlbumTree;
struct LedgerState;
struct LedgerServices;

// The five levels of the path from the fields 大分類, 写真区分, 工種, 種別, 細別 (trimmed):
// 写真区分なし for an empty 写真区分, 工種なし / 種別なし where a deeper level is given.
std::array<QString, 5> kousyu_path(const QString& daibunrui, const QString& kubun, const QString& kousyu,
                                   const QString& syubetu, const QString& saibetu);

// Files record sdatano under the path: the photo leaves its old node, the path is found or
// added, the record gets its node, 大分類 and 写真区分, and every other record filed after the
// added nodes moves up by their number. Returns the node index.
int classify_photo(LedgerState& st, int sdatano, const std::array<QString, 5>& path, const LedgerServices& svc);

// 工種, 種別, 細別 from the slot's work-type text (at most three parts of "■"); empty for
// texts holding 未指定 or 未入力.
std::array<QString, 3> split_currentkousyu(const QString& currentkousyu);
// The 工種区分予備 value of the その他 memo lines.
QString yobi_from_memo(const QStringList& memo);
// The memo lines after the 工種区分予備 line was set (or removed when value is empty).
QStringList memo_with_yobi(const QStringList& memo, const QString& value);

// The その他 memo lines of a slot as the photo screen shows them (the single "(その他未入力)"
// line for a record without lines), and the record's lines from shown ones.
QStringList shown_othersmemo(const QStringList& record);
QStringList stored_othersmemo(const QStringList& shown);

// Phrase-list entries of a field ("■"-closed entries) and the new recent list after value was
// entered: value first, then the previous recent entries without it, at most 51 kept.
QStringList phrase_entries(const QString& list);
QString recent_after_entry(const QString& fieldPhraseList, const QString& value);

// Lines of the input-rule panel for field i (1..6) and guideline family kijyunkind, wrapped
// to width L by textwidth. Without a known family the first row is used.
QStringList kitei_lines(int i, int kijyunkind, int L, const std::function<int(const QString&)>& textwidth);
// The one-line guidance of field i for the photo; empty where none is shown. `error` receives
// the lower-case box for a submission photo under an unknown 写真区分.
QString kitei_guidance(int i, const QString& daibunrui, const QString& kubun, bool teisyutu, QString* error = nullptr);

// Floor label: B(1-f)F below 1, fF otherwise.
QString floor_label(int f);
// Expands every node whose text holds 各階毎 into one node per floor from lowest to highest,
// each with the node's direct child texts; the node itself becomes the first floor.
// `progress`, when set, hears the share of the nodes at the start visited so far (0..100).
void expand_floor_nodes(AlbumTree& tree, int lowest, int highest,
                        const std::function<void(int percent)>& progress = {});

// Picture of a template-tree node at `level` when 工種 lies at `kousyulevel`: 14, 15, 16 for
// 工種, 種別, 細別; 2, 4, 6, 8 for the four levels above 工種; 10 for any other.
int kousyu_tree_imageindex(int level, int kousyulevel);

}  // namespace t4
