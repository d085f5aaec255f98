// The detail pages: one photo enlarged with all its data and a box for each reference drawing,
// and one reference drawing enlarged with its data. Numbers are the ones the builders fill.
#include "detailsheets.h"

#include "platform/cp932.h"
#include "sheet.h"
#include "views/detailpages.h"

#include <cstdio>
#include <vector>

using namespace templategen;

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");
constexpr int kNavy = 0x800000;  // BGR
constexpr int kGrey = 0x808080;

// Both pages start their content at 19.5 mm, so the rule at 16 closes the heading. A taller title
// has to push that start down too.
void title(Sheet& s, const QString& text) {
    s.label(1, {12, 7, 273, 6, text, 2, 2, kGothic});
    s.addline(1, {12, 16, 285, 16, 0.4});
}

// A labelled group of lines. Its values take the element numbers first to first + count - 1, so
// {6, 3} stands for 6, 7 and 8; ranges on one layer must not overlap.
struct Item {
    QString label;
    int first, count;
};

// Ruled table of labels (layer 1) and value texts (layer valueLayer) from (x, y).
double table(Sheet& s, double x, double y, double labelW, double valueW, double lh, int valueLayer,
             const std::vector<Item>& items) {
    const double top = y;
    s.addline(1, {x, y, x + labelW + valueW, y, 0.3});
    for (const Item& it : items) {
        s.label(1, {x + 0.8, y + (lh - 2.6) / 2 - 0.2, labelW - 1.6, 2.6, it.label, 0, 0, kGothic});
        // One text for each number, a line height apart. With lh 5.6 a text starts (5.6 - 2.7) / 2
        // - 0.2 = 1.25 mm below the top of its line.
        for (int k = 0; k < it.count; ++k)
            s.text(valueLayer, it.first + k,
                   {x + labelW + 0.8, y + k * lh + (lh - 2.7) / 2 - 0.2, valueW - 1.6, 2.7, QString(), 0, 0, kMincho});
        y += it.count * lh;
        s.addline(1, {x, y, x + labelW + valueW, y, 0.1});
    }
    s.addline(1, {x, top, x + labelW + valueW, top, 0.3});
    // The foot is known only after the loop. This 0.3 rule covers the 0.1 separator the last item
    // left at the same y.
    s.addline(1, {x, y, x + labelW + valueW, y, 0.3});
    s.addline(1, {x, top, x, y, 0.3});
    s.addline(1, {x + labelW, top, x + labelW, y, 0.1});
    s.addline(1, {x + labelW + valueW, top, x + labelW + valueW, y, 0.3});
    return y;
}

}  // namespace

namespace templategen {

QString photoDetailSheet() {
    Sheet s(297, 210);
    title(s, QStringLiteral("写　真　詳　細　表　示"));
    // File name and title of the photo over the picture.
    s.text(10, 1, {12, 19.5, 48, 3.6, QString(), 0, 2, kGothic});
    s.text(10, 2, {62, 19.5, 130, 3.6, QString(), 0, 0, kGothic});
    s.image({12, 25, 180, 135, QString(), true});
    // Prototype of a reference-drawing box and its two labels, laid under the picture.
    s.rect(5, 1, {12, 166, 52, 186, 0.3, kNavy, 0xFFFFFF, 1});
    // Numbers 1 and 2 of layer 5 are taken here, so the table's values on that layer begin at 3.
    s.text(5, 1, {14, 168.5, 36, 3.6, QStringLiteral("付加情報"), 0, 2, kGothic, kNavy});
    s.text(5, 2, {14, 177.5, 36, 2.6, QStringLiteral("クリックで参考図を表示"), 0, 0, kGothic, kNavy});
    s.label(1, {12, 161.5, 180, 2.6, QStringLiteral("参考図（付加情報）"), 0, 0, kGothic, kGrey});
    // The numbers skip some values, such as 5 and 9, so they can't be renumbered in sequence. The
    // counts add up to 29 lines: 29 * 5.6 = 162.4 mm from 25 puts the foot at 187.4 on a 210 mm
    // page.
    table(s, 196, 25, 28, 63, 5.6, 5,
          {{QStringLiteral("シリアル番号"), 3, 1},
           {QStringLiteral("写真ファイル名"), 4, 1},
           {QStringLiteral("写真ファイル日本語名"), 6, 3},
           {QStringLiteral("メディア番号"), 10, 1},
           {QStringLiteral("写真-大分類"), 13, 1},
           {QStringLiteral("写真区分"), 14, 1},
           {QStringLiteral("工種"), 15, 1},
           {QStringLiteral("種別"), 16, 1},
           {QStringLiteral("細別"), 17, 1},
           {QStringLiteral("写真タイトル"), 18, 1},
           {QStringLiteral("工種区分予備"), 19, 1},
           {QStringLiteral("撮影箇所"), 20, 2},
           {QStringLiteral("撮影年月日"), 22, 1},
           {QStringLiteral("代表写真"), 26, 1},
           {QStringLiteral("施工管理値"), 29, 6},
           {QStringLiteral("請負者説明文"), 35, 6}});
    return s.templateLine();
}

QString drawingDetailSheet() {
    Sheet s(297, 210);
    title(s, QStringLiteral("参　考　図　詳　細　表　示"));
    // Five lines of 5.2 mm from 19.5 end at 45.5, just above the picture at 48; a sixth would run
    // into it.
    table(s, 12, 19.5, 42, 231, 5.2, 10,
          {{QStringLiteral("参考図ファイル名"), 1, 1},
           {QStringLiteral("参考図タイトル"), 2, 1},
           {QStringLiteral("参考図ＭＩＭＥ"), 3, 1},
           {QStringLiteral("参考図ファイル日本語名"), 4, 1},
           {QStringLiteral("付加情報予備"), 5, 1}});
    s.image({12, 48, 273, 152, QString(), true});
    return s.templateLine();
}

bool writeDetailTemplates(const QString& folder) {
    bool ok = writeTemplateFile(folder, viewer::kPhotoDetailTemplate, photoDetailSheet());
    // The call stands left of && so that this file is written even when the first one failed.
    return writeTemplateFile(folder, viewer::kDrawingDetailTemplate, drawingDetailSheet()) && ok;
}

}  // namespace templategen
