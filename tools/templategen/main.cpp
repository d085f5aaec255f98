// Writes the viewer's page templates (.dvrt) into the folder given as the argument.
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "detailsheets.h"
#include "documentsheets.h"
#include "photosheets.h"
#include "sheet.h"
#include "thumbsheets.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <vector>

using namespace templategen;

namespace {

// Address of a text element on the sheet: its layer and its number there.
struct Slot {
    int layer, no;
};

// One row of an index sheet: a label and the value slots it spans (one line each).
struct Row {
    // A row is one line high for each value, and still one line high when it has none.
    QString label;
    std::vector<Slot> values;
    int labelNo = 0;      // fixed number of the label on layer 7, 0 for the next free one
    int lineBelow = 0;    // fixed number of the separator below the row, 0 for the next free one
};

// A group of rows with a caption centred beside them. captionNos also decides how many lines the
// caption is split into: two numbers mean two lines, an empty list means one line with a free
// number.
struct Block {
    QString caption;  // the group's caption in the left column
    std::vector<Row> rows;
    std::vector<int> captionNos;  // fixed numbers of the caption texts (one per line of caption), or empty
};

constexpr double kTop = 34, kLineH = 4.2, kLeft = 10, kRight = 200;
constexpr double kCaptionW = 22, kLabelW = 58;
// Height of one caption line (3.2 mm bold text with its ascent and descent) and the free space
// kept above and below a block's caption.
constexpr double kCaptionLineH = 4.4, kCaptionMargin = 2.0;

// Lays out an A4 portrait index sheet.
QString indexSheet(const QString& titleText, int titleNo, const std::vector<Block>& blocks) {
    Sheet s(210, 297);
    // The columns start at 10 (caption), 32 (label) and 90 (value); the value column runs to
    // kRight at 200.
    const double labelX = kLeft + kCaptionW, valueX = labelX + kLabelW;
    // Title and project name.
    if (titleNo > 0) s.text(7, titleNo, {kLeft, 12, kRight - kLeft, 7, titleText, 2, 2, QStringLiteral("ＭＳ ゴシック")});
    s.text(8, 1, {kLeft, 22, kRight - kLeft, 4.5, QString(), 2, 0});
    // Labels and lines are collected first and placed at the end, because those with a fixed
    // number have to be on the sheet before the others take the next free ones. Values aren't
    // collected: they all have fixed numbers and go in at once.
    struct Pending {
        MojiSpec spec;
        int no;
    };
    std::vector<Pending> labels;
    std::vector<std::pair<LineSpec, int>> lines;
    double y = kTop;
    lines.push_back({{kLeft, y, kRight, y, 0.3}, 0});
    for (const Block& b : blocks) {
        const double blockTop = y;
        for (const Row& r : b.rows) {
            // The label stands on the first line only, and the values go down from there. A row
            // with three slots moves y on by 3 * 4.2 = 12.6 mm.
            const int n = std::max<int>(1, static_cast<int>(r.values.size()));
            labels.push_back({{labelX + 1, y + 0.6, kLabelW - 2, 2.8, r.label, 0, 0}, r.labelNo});
            for (int i = 0; i < static_cast<int>(r.values.size()); ++i)
                s.text(r.values[i].layer, r.values[i].no,
                       {valueX + 1, y + 0.6 + i * kLineH, kRight - valueX - 2, 3.0, QString(), 0, 0});
            y += n * kLineH;
            lines.push_back({{labelX, y, kRight, y, 0.1}, r.lineBelow});
        }
        const int capLines = std::max<int>(1, static_cast<int>(b.captionNos.size()));
        // A block keeps room for its caption: one row alone is lower than the caption's lines.
        const double captionRoom = capLines * kCaptionLineH + kCaptionMargin;
        // A block with one row is 4.2 mm high, but its caption needs 4.4 + 2.0 = 6.4, so the foot
        // moves down. lines.back() is the separator of the last row and has to move along, or it
        // would stay above the new foot. This relies on the block having at least one row.
        if (y - blockTop < captionRoom) {
            y = blockTop + captionRoom;
            lines.back().first.y1 = lines.back().first.y2 = y;
        }
        const double mid = (blockTop + y) / 2;
        // The caption is cut into equal parts: 基礎情報 on two lines gives 基礎 and 情報. Its length has
        // to divide evenly by the number of lines; with five characters on two lines the fifth
        // would be lost.
        for (int i = 0; i < capLines; ++i) {
            const QString part = capLines == 1 ? b.caption : b.caption.mid(i * b.caption.size() / capLines,
                                                                         b.caption.size() / capLines);
            // The lines are centred on the block as a group. For a block from 34 to 97 the middle
            // is 65.5, so two lines start at 61.1 and 65.5.
            MojiSpec m{kLeft + 1, mid - capLines * kCaptionLineH / 2 + i * kCaptionLineH, kCaptionW - 2, 3.2, part, 2, 2};
            labels.push_back({m, b.captionNos.empty() ? 0 : b.captionNos[i]});
        }
        // This 0.3 rule lies over the last row's own 0.1 separator. That one is still kept, since
        // it may carry a fixed number.
        lines.push_back({{kLeft, y, kRight, y, 0.3}, 0});
    }
    // Frame and column rules.
    lines.push_back({{kLeft, kTop, kLeft, y, 0.3}, 0});
    lines.push_back({{kRight, kTop, kRight, y, 0.3}, 0});
    lines.push_back({{labelX, kTop, labelX, y, 0.1}, 0});
    lines.push_back({{valueX, kTop, valueX, y, 0.1}, 0});
    // Fixed numbers go in first, for texts and for lines. If a free-numbered element came earlier
    // it could take a number that is reserved, and the value or label meant for it would no longer
    // be the one found there.
    for (const Pending& p : labels)
        if (p.no > 0) s.text(7, p.no, p.spec);
    for (const auto& [l, no] : lines)
        if (no > 0) s.line(7, no, l);
    for (const Pending& p : labels)
        if (p.no == 0) s.label(7, p.spec);
    for (const auto& [l, no] : lines)
        if (no == 0) s.addline(7, l);
    return s.templateLine();
}

// Shorthand for a table entry; leaving out labelNo and lineBelow gives the label and the separator
// free numbers.
Row row(const QString& label, std::vector<Slot> values, int labelNo = 0, int lineBelow = 0) {
    return {label, std::move(values), labelNo, lineBelow};
}

QString indexC() {
    std::vector<Block> blocks{
        {QStringLiteral("基礎情報"),
         {row(QStringLiteral("適用要領基準"), {{9, 1}}), row(QStringLiteral("メディア総枚数"), {{8, 2}}),
          row(QStringLiteral("発注図フォルダ名"), {{8, 3}}),
          row(QStringLiteral("特記仕様書オリジナルファイルフォルダ名"), {{8, 4}}),
          row(QStringLiteral("打合せ簿フォルダ名"), {{8, 5}}),
          row(QStringLiteral("打合せ簿オリジナルファイルフォルダ名"), {{8, 6}}),
          row(QStringLiteral("施工計画書フォルダ名"), {{8, 7}}),
          row(QStringLiteral("施工計画書オリジナルファイルフォルダ名"), {{8, 8}}),
          row(QStringLiteral("完成図フォルダ名"), {{8, 9}}), row(QStringLiteral("写真フォルダ名"), {{8, 10}}),
          row(QStringLiteral("その他フォルダ名"), {{8, 11}}),
          row(QStringLiteral("その他オリジナルファイルフォルダ名"), {{7, 72}, {7, 73}}, 0, 29),
          row(QStringLiteral("設備図書フォルダ名"), {{7, 71}}, 13, 77),
          row(QStringLiteral("設備図書オリジナルファイルフォルダ名"), {{8, 12}}, 70, 78)},
         {52, 53}},
        {QStringLiteral("工事件名等"),
         {row(QStringLiteral("発注年度"), {{8, 13}}), row(QStringLiteral("工事番号"), {{8, 14}}),
          row(QStringLiteral("工事名称"), {{8, 15}}), row(QStringLiteral("工事実績システムバージョン番号"), {{8, 16}}),
          row(QStringLiteral("工事分野"), {{8, 17}}), row(QStringLiteral("工事業種"), {{8, 18}}),
          row(QStringLiteral("工種-工法型式"), {{8, 19}, {8, 20}}), row(QStringLiteral("住所"), {{8, 21}, {8, 22}, {8, 23}}),
          row(QStringLiteral("工期開始日"), {{8, 25}}), row(QStringLiteral("工期終了日"), {{8, 26}}),
          row(QStringLiteral("工事内容"), {{8, 27}, {8, 28}})},
         {}},
        {QStringLiteral("場所情報"),
         {row(QStringLiteral("測地系"), {{7, 65}}), row(QStringLiteral("対象水系路線名"), {{7, 66}}),
          row(QStringLiteral("現道-旧道区分"), {{7, 67}}), row(QStringLiteral("対象河川コード"), {{7, 68}}),
          row(QStringLiteral("左右岸上下線コード"), {{7, 69}}), row(QStringLiteral("起点側測点-n"), {{8, 29}}),
          row(QStringLiteral("起点側測点-m"), {{8, 30}}), row(QStringLiteral("終点側測点-n"), {{7, 64}}),
          row(QStringLiteral("終点側測点-m"), {{8, 31}}), row(QStringLiteral("起点側距離標-n"), {{8, 32}}),
          row(QStringLiteral("起点側距離標-m"), {{8, 33}}), row(QStringLiteral("終点側距離標-n"), {{8, 34}}),
          row(QStringLiteral("終点側距離標-m"), {{8, 35}}), row(QStringLiteral("西側境界座標経度"), {{8, 36}}),
          row(QStringLiteral("東側境界座標経度"), {{8, 37}}), row(QStringLiteral("北側境界座標緯度"), {{8, 38}}),
          row(QStringLiteral("南側境界座標緯度"), {{8, 39}})},
         {}},
        {QStringLiteral("施設情報"), {row(QStringLiteral("施設名称"), {{8, 40}})}, {}},
        {QStringLiteral("発注者情報"),
         {row(QStringLiteral("発注者-大分類"), {{8, 41}}), row(QStringLiteral("発注者-中分類"), {{8, 42}}),
          row(QStringLiteral("発注者-小分類"), {{8, 43}}), row(QStringLiteral("発注者コード"), {{8, 44}})},
         {}},
        {QStringLiteral("請負者情報"),
         {row(QStringLiteral("請負者名"), {{8, 45}, {8, 46}}), row(QStringLiteral("請負者コード"), {{8, 47}, {8, 48}})},
         {}},
        {QStringLiteral("予備"), {row(QStringLiteral("予備"), {{8, 49}, {8, 50}})}, {}},
    };
    return indexSheet(QStringLiteral("INDEX_C.XML"), 1, blocks);
}

QString indexD() {
    // The rows stand in reading order, not number order: 起点側測点-m is 63 and the next row, 終点側測点-n,
    // is 68. Moving a row must keep its slot. Layer 7 numbers 57 to 76 all belong to values here,
    // while labels, captions and lines take free ones. The table ends at 242 mm.
    std::vector<Block> blocks{
        {QStringLiteral("基礎情報"),
         {row(QStringLiteral("適用要領基準"), {{9, 1}}), row(QStringLiteral("メディア総枚数"), {{8, 2}}),
          row(QStringLiteral("報告書フォルダ名"), {{8, 3}}),
          row(QStringLiteral("報告書オリジナルファイルフォルダ名"), {{8, 4}}),
          row(QStringLiteral("図面フォルダ名"), {{8, 5}}), row(QStringLiteral("写真フォルダ名"), {{8, 6}}),
          row(QStringLiteral("測量データフォルダ名"), {{8, 7}}), row(QStringLiteral("地質データフォルダ名"), {{8, 8}})},
         {}},
        {QStringLiteral("業務件名等"),
         {row(QStringLiteral("業務実績システムバージョン番号"), {{7, 74}}),
          row(QStringLiteral("業務実績システム登録番号"), {{8, 9}}), row(QStringLiteral("設計書コード"), {{8, 10}}),
          row(QStringLiteral("業務名称"), {{8, 11}}), row(QStringLiteral("住所"), {{7, 75}, {7, 76}}),
          row(QStringLiteral("履行期間-着手"), {{8, 12}}), row(QStringLiteral("履行期間-完了"), {{8, 13}})},
         {}},
        {QStringLiteral("場所情報"),
         {row(QStringLiteral("測地系"), {{7, 57}}), row(QStringLiteral("対象水系路線名"), {{7, 58}}),
          row(QStringLiteral("現道-旧道区分"), {{7, 59}}), row(QStringLiteral("対象河川コード"), {{7, 60}}),
          row(QStringLiteral("左右岸上下線コード"), {{7, 61}}), row(QStringLiteral("起点側測点-n"), {{7, 62}}),
          row(QStringLiteral("起点側測点-m"), {{7, 63}}), row(QStringLiteral("終点側測点-n"), {{7, 68}}),
          row(QStringLiteral("終点側測点-m"), {{7, 69}}), row(QStringLiteral("起点側距離標-n"), {{7, 64}}),
          row(QStringLiteral("起点側距離標-m"), {{7, 65}}), row(QStringLiteral("終点側距離標-n"), {{7, 70}}),
          row(QStringLiteral("終点側距離標-m"), {{7, 71}}), row(QStringLiteral("西側境界座標経度"), {{7, 66}}),
          row(QStringLiteral("東側境界座標経度"), {{7, 67}}), row(QStringLiteral("北側境界座標緯度"), {{7, 72}}),
          row(QStringLiteral("南側境界座標緯度"), {{7, 73}})},
         {}},
        {QStringLiteral("施設情報"), {row(QStringLiteral("施設名称"), {{8, 14}})}, {}},
        {QStringLiteral("発注者情報"),
         {row(QStringLiteral("発注者機関コード"), {{8, 15}}), row(QStringLiteral("発注者機関事務所名"), {{8, 16}})},
         {}},
        {QStringLiteral("受注者情報"),
         {row(QStringLiteral("受注者名"), {{8, 17}}), row(QStringLiteral("受注者コード"), {{8, 18}})},
         {}},
        {QStringLiteral("業務情報"),
         {row(QStringLiteral("主な業務の内容"), {{8, 19}}), row(QStringLiteral("業務分野コード"), {{8, 20}}),
          row(QStringLiteral("業務キーワード"), {{8, 21}}),
          row(QStringLiteral("業務概要"), {{8, 22}, {8, 23}, {8, 24}, {8, 25}, {8, 26}, {8, 27}})},
         {}},
        {QStringLiteral("予備"), {row(QStringLiteral("予備"), {{8, 28}, {8, 29}})}, {}},
    };
    // The design-work page writes no title element: the title is a fixed label.
    QString line = indexSheet(QString(), 0, blocks);
    return line;
}

// The browse form's data panel: labels on layer 1, the photo's values on layer 5.
QString dataPanel() {
    Sheet s(297, 210);
    struct Item {
        QString label;
        int first, count;
    };
    // Numbers 1 to 26 of layer 5 without a gap; an entry with a count covers that many in a row,
    // such as 20 to 23 for 施工管理値.
    std::vector<Item> items{
        {QStringLiteral("シリアル番号"), 1, 1}, {QStringLiteral("写真ファイル名"), 2, 1},
        {QStringLiteral("写真ファイル日本語名"), 3, 3}, {QStringLiteral("メディア番号"), 6, 1},
        {QStringLiteral("写真-大分類"), 7, 1}, {QStringLiteral("写真区分"), 8, 1}, {QStringLiteral("工種"), 9, 1},
        {QStringLiteral("種別"), 10, 1}, {QStringLiteral("細別"), 11, 1}, {QStringLiteral("写真タイトル"), 12, 1},
        {QStringLiteral("工種区分予備"), 13, 1}, {QStringLiteral("撮影箇所"), 14, 3}, {QStringLiteral("撮影年月日"), 17, 1},
        {QStringLiteral("代表写真"), 18, 1}, {QStringLiteral("提出頻度写真"), 19, 1}, {QStringLiteral("施工管理値"), 20, 4},
        {QStringLiteral("請負者説明文"), 24, 3}};
    // Each reference drawing takes four numbers following on from 26: j = 1 gives 27 to 30, j = 2
    // gives 31 to 34 and j = 3 gives 35 to 38. The 23 in the formula is 27 - 4, so extra values
    // above would have to shift it.
    for (int j = 1; j <= 3; ++j) {
        items.push_back({QStringLiteral("参考図%1ファイル名").arg(j), 23 + 4 * j, 1});
        items.push_back({QStringLiteral("参考図%1日本語名").arg(j), 24 + 4 * j, 1});
        items.push_back({QStringLiteral("参考図%1タイトル").arg(j), 25 + 4 * j, 1});
        items.push_back({QStringLiteral("付加情報%1予備").arg(j), 26 + 4 * j, 1});
    }
    // The panel covers only the left part of the page, from 3 to 105 mm. Its 38 lines of 5 mm run
    // from 4 to 194.
    const double lh = 5.0, x0 = 3, lw = 36, vw = 66;
    double y = 4;
    s.addline(1, {x0, y, x0 + lw + vw, y, 0.2});
    for (const Item& it : items) {
        s.label(1, {x0 + 0.8, y + 0.9, lw - 1.6, 3.0, it.label, 0, 0, QStringLiteral("ＭＳ ゴシック")});
        for (int k = 0; k < it.count; ++k)
            s.text(5, it.first + k, {x0 + lw + 0.8, y + 0.9 + k * lh, vw - 1.6, 3.2, QString(), 0, 0});
        y += it.count * lh;
        s.addline(1, {x0, y, x0 + lw + vw, y, 0.1});
    }
    // The uprights start at 4, the value y had before the loop, and end where the last row ended.
    // A change of the starting y has to be made here as well.
    s.addline(1, {x0, 4, x0, y, 0.2});
    s.addline(1, {x0 + lw, 4, x0 + lw, y, 0.1});
    s.addline(1, {x0 + lw + vw, 4, x0 + lw + vw, y, 0.2});
    return s.templateLine();
}

QString blankLandscape() {
    // A sheet with a page size and no elements.
    Sheet s(297, 210);
    return s.templateLine();
}

}  // namespace

// Exit codes: 0 when every step succeeded, 1 when a template or sample failed, 2 for a wrong
// number of arguments, in which case nothing is written.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: templategen OUTPUT_FOLDER\n");
        return 2;
    }
    // The argument arrives in the system's local 8-bit encoding, so a folder name with Japanese
    // characters needs this conversion.
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, and accepts a folder that already exists.
    QDir().mkpath(out);
    bool ok = writeTemplateFile(out, QStringLiteral("A4縦-INDEX_C.XML.dvrt"), indexC());
    // Each call stands left of && ok, so a failure is remembered but the remaining templates are
    // still written. With ok in front, the first failure would skip all that follow.
    ok = writeTemplateFile(out, QStringLiteral("A4縦-INDEX_D.XML.dvrt"), indexD()) && ok;
    ok = writeTemplateFile(out, QStringLiteral("A4横-追加.dvrt"), dataPanel()) && ok;
    ok = writeTemplateFile(out, QStringLiteral("A4横-hakusi.dvrt"), blankLandscape()) && ok;
    ok = writeDocumentTemplates(out) && ok;
    ok = writePhotoTemplates(out) && ok;
    ok = writeThumbnailSamples(out) && ok;
    ok = writeDetailTemplates(out) && ok;
    return ok ? 0 : 1;
}
