/*
 * Converts between the stored "#"-terminated text and a list of item names, and works out the list
 * changes for a drag and drop. The functions keep no state, and a drop row outside the list counts
 * as its end.
 */
#include "viewer/displayitems.h"

#include <algorithm>

namespace viewer {

QStringList display_item_candidates() {
    return {QStringLiteral("写真ファイル名"),     QStringLiteral("写真ファイル名・メディア番号"),
            QStringLiteral("写真ファイル日本語名"), QStringLiteral("写真タイトル"),
            QStringLiteral("撮影箇所"),           QStringLiteral("撮影年月日"),
            QStringLiteral("撮影箇所・撮影年月日"), QStringLiteral("写真-大分類"),
            QStringLiteral("写真区分"),           QStringLiteral("写真-大分類・写真区分"),
            QStringLiteral("工種"),               QStringLiteral("種別"),
            QStringLiteral("細別"),               QStringLiteral("工種・種別・細別"),
            QStringLiteral("工種区分予備"),       QStringLiteral("代表写真"),
            QStringLiteral("提出頻度写真"),       QStringLiteral("施工管理値"),
            QStringLiteral("請負者説明文"),       QStringLiteral("参考図数"),
            QStringLiteral("（空白）")};
}

QStringList kaiseki_hyoujikoumokustring(const QString& list) {
    QStringList items = list.split(QLatin1Char('#'));
    // "a#b#" splits into a, b and an empty text, "a#b#c" into a, b and c; both give a, b.
    // Splitting yields at least one element even for empty text, so there is always one to remove.
    items.removeLast();  // the text after the last "#" (or the whole text without one)
    if (items.size() > 20) items = items.mid(0, 20);
    return items;
}

QString join_display_items(const QStringList& items) {
    QString out;
    for (const QString& s : items) {
        if (s.isEmpty()) break;
        out += s + QLatin1Char('#');
    }
    return out;
}

QString check_display_item_count(int count) {
    if (count >= 7) return QStringLiteral("６データを超えるデータは表示できません。\r６データ以下にして下さい。");
    return QString();
}

void drop_candidates(QStringList& chosen, const QStringList& selected, int t) {
    if (t < 0 || t >= chosen.size()) {
        chosen += selected;
        return;
    }
    // Inserting backwards at a fixed row keeps the order: x, y dropped at row 1 of a, b gives a,
    // y, b and then a, x, y, b.
    for (qsizetype i = selected.size() - 1; i >= 0; --i) chosen.insert(t, selected[i]);
}

void move_chosen_block(QStringList& chosen, const std::vector<int>& selectedRows, int t) {
    if (selectedRows.empty()) return;
    const int f = *std::min_element(selectedRows.begin(), selectedRows.end());
    const int l = *std::max_element(selectedRows.begin(), selectedRows.end());
    if (f < 0 || l >= chosen.size()) return;
    if (t < 0 || t > chosen.size()) t = int(chosen.size());
    // A drop inside the block or directly below it would leave the order as it is.
    if (t >= f && t <= l + 1) return;
    const QStringList block = chosen.mid(f, l - f + 1);
    chosen.remove(f, l - f + 1);
    // Removing the block shifts the rows below it up. With a, b, c, d, e, rows 1 to 2 and t = 4,
    // the rest is a, d, e and at = 4 - 2 = 2, giving a, d, b, c, e.
    const int at = t < f ? t : t - int(block.size());
    for (qsizetype i = 0; i < block.size(); ++i) chosen.insert(at + i, block[i]);
}

}  // namespace viewer
