/*
 * Computes what a phrase panel for photo fields shows and where it sits, without touching a
 * widget. The field kind k picks captions and decides whether a typed phrase is remembered. The
 * recent list belongs to the caller and is changed in place: record_recent_phrase puts entries on
 * top and recent_phrases later drops the repeats. For the rule group, kitei_lines makes the lines,
 * kitei_label_text joins them and kitei_group_height sizes them. Positions start from
 * goku_panel_room, whose result suits goku_panel_layout as the height limit, and goku_panel_top
 * then places the finished height on the screen.
 */
#include "album/gokulist.h"

#include "common/mainsettings.h"
#include "common/textutil.h"
#include "inputassist/autoinput.h"
#include "platform/delphi.h"
#include "platform/linebreak.h"
#include "platform/linefield.h"

#include <algorithm>

namespace t4 {

QString goku_panel_header(int k) {
    switch (k) {
    case 1: return QStringLiteral(" 入力補助 《 写真ファイル日本語名 》");
    case 2: return QStringLiteral(" 入力補助 《 写真タイトル 》");
    case 3: return QStringLiteral(" 入力補助 《 撮影箇所 》");
    case 6: return QStringLiteral(" 入力補助 《 施工管理値 》");
    case 7: return QStringLiteral(" 入力補助 《 参考図ファイル日本語名 》");
    case 8: return QStringLiteral(" 入力補助 《 参考図タイトル 》");
    default: return QString();
    }
}

QString imanofilename_caption(int k) {
    if (k == 1) return QStringLiteral("この写真のファイル名を入力する");
    if (k == 7) return QStringLiteral("この参考図のファイル名を入力する");
    return QString();
}

PhraseChoice registered_phrases(const QStringList& datalist, const QString& current) {
    PhraseChoice c;
    c.items = datalist;
    // indexOf gives -1 when the field's text is not registered, which matches the "nothing
    // selected" default of PhraseChoice.
    c.selected = int(datalist.indexOf(current));
    return c;
}

// Keeps the topmost of equal phrases, so the newest entry survives. With recent = A, B, A and
// current = A the items are A, B, selected is 0 and recent itself shrinks to A, B.
PhraseChoice recent_phrases(QStringList& recent, const QString& current) {
    PhraseChoice c;
    for (qsizetype i = 0; i < recent.size();) {
        if (c.items.contains(recent[i])) {
            // The index stays put after a removal because the next phrase has moved into this
            // place; advancing would skip it.
            recent.removeAt(i);
            continue;
        }
        c.items.append(recent[i]);
        if (c.selected < 0 && recent[i] == current) c.selected = int(c.items.size() - 1);
        ++i;
    }
    return c;
}

// The same kinds for which goku_panel_header has a text; a new kind has to be added in both
// places.
bool records_recent_phrases(int kind) {
    return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 7 || kind == 8;
}

bool record_recent_phrase(int kind, const QString& phrase, const QStringList& registered, QStringList& recent) {
    if (!records_recent_phrases(kind)) return false;
    const QString t = trim_spaces(phrase);
    if (t.isEmpty() || registered.contains(t)) return false;
    // The list is kept in one settings value, its items closed by the separator: such a phrase
    // would come back as two, or end the list.
    if (plat::holdsLineBreak(t) || t.contains(kPhraseItemEnd)) return false;
    // An older equal entry is left in the list here; recent_phrases removes it on its next walk,
    // since this one lies above it.
    recent.insert(0, t);
    return true;
}

namespace {
void wrap(const QString& text, const QString& continuation, const std::function<int(const QString&)>& width,
          int limit, QStringList& out) {
    out << plat::wrapByCharacter(text, width, limit, continuation);
}

QString datahyougen_text(int code) {
    switch (code) {
    case 0: return QStringLiteral("半角数字");
    case 1: return QStringLiteral("半角英数字");
    case 2: return QStringLiteral("半角英数字大文字");
    case 3: return QStringLiteral("全角文字、半角英数字");
    case 4: return QStringLiteral("全角文字");
    case 5: return QStringLiteral("半角英字");
    case 6: return QStringLiteral("0～9、A～Z");
    case 7: return QStringLiteral("半角数字、規定文字数");
    default: return QString();
    }
}
}  // namespace

QStringList kitei_lines(const tautoinput& rule, const std::function<int(const QString&)>& width, int W, int w) {
    // One width of w is kept free on each side of the group.
    const int limit = W - 2 * w;
    QStringList out{QStringLiteral("【記入内容】")};
    // Each "#" in the summary forces a new line, and the parts are then wrapped separately.
    for (const QString& part : rule.gaiyou.split(u'#')) wrap(part, QString(), width, limit, out);
    out << QString() << QStringLiteral("【データ表現】");
    const QString expr = datahyougen_text(rule.datahyougen);
    // An unknown code leaves its heading with no line below it.
    if (!expr.isEmpty()) out << expr;
    out << QString() << QStringLiteral("【文字数】") << QString::number(rule.mojisuu);
    out << QString() << QStringLiteral("【入力必要度】");
    const QString& n = rule.kinyuuhituyoudo;
    QString necessity;
    // 条件 is tested before 任意, so a text holding both gets ○. Whatever holds neither, even an empty
    // text, counts as ◎.
    if (n.contains(QStringLiteral("条件"))) necessity = QStringLiteral("○《") + n + QStringLiteral("》");
    else if (n.contains(QStringLiteral("任意"))) necessity = QStringLiteral("△《") + n + QStringLiteral("》");
    else necessity = QStringLiteral("◎《") + n + QStringLiteral("》");
    wrap(necessity, QStringLiteral("　  "), width, limit, out);
    return out;
}

QString kitei_label_text(const QStringList& lines) {
    QString text;
    // Headings are recognised by their opening 【 and stay flush left; other lines, blank ones
    // included, are indented by one space.
    for (const QString& l : lines) text += (l.startsWith(u'【') ? l : QStringLiteral(" ") + l) + u'\n';
    return text;
}

int kitei_group_height(int lines, double pointSize, double dpi) {
    // The line height is rounded to whole pixels before it is multiplied. At 9 points and 96 dpi
    // it is 12, so 10 lines give (10 + 3) * 12 = 156.
    const double lineH = double(plat::delphi::round(pointSize / 72.0 * dpi));
    return int(plat::delphi::round((lines + 3) * lineH));
}

GokuPanelLayout goku_panel_layout(int items1, int items2, double lineHeight, int topH, int btnH, int group3H,
                                  int fileButtonH, int maxHeight) {
    GokuPanelLayout l;
    l.box1 = int(plat::delphi::round(items1 * lineHeight)) + 50;
    l.box2 = int(plat::delphi::round(items2 * lineHeight)) + 50;
    // The 30 stands for three gaps of 10: above box2, above the file button and at the bottom.
    // Without a file button the final height is therefore 10 less than this total.
    int total = topH + btnH + l.box1 + l.box2 + 30;
    if (group3H >= 0) total += group3H + 10;
    if (fileButtonH >= 0) total += fileButtonH;
    if (total > maxHeight) {
        const int x = total - maxHeight;
        if (l.box2 - x > 100) {
            l.box2 -= x;
        } else {
            // box2 stops at 100 and box1 gives up the rest. With box1 = 410, box2 = 110 and x =
            // 30, box2 yields 10 and box1 yields 20, ending at 390 and 100.
            l.box1 = l.box1 - x + l.box2 - 100;
            l.box2 = 100;
        }
    }
    int y = topH + l.box1;
    l.box2Top = y + 10;
    y = l.box2Top + l.box2;
    if (fileButtonH >= 0) {
        l.fileButtonTop = y + 10;
        y = l.fileButtonTop + fileButtonH;
    }
    l.btnPanelTop = y;
    y += btnH;
    if (group3H >= 0) {
        l.group3Top = y + 10;
        y = l.group3Top + group3H;
    }
    l.height = y + 10;
    return l;
}

int goku_panel_top(int blockTop, int blockHeight, int e, int panelHeight, int topPanelHeight, int screenHeight) {
    // Integer division turns the field number into a block index: e = 23 gives 2, the third block.
    // The panel is centred on the middle of that block and then clamped.
    int top = blockTop + blockHeight / 2 + (e / 10) * blockHeight - panelHeight / 2;
    top = std::max(top, topPanelHeight);
    // The bottom margin wins; a panel laid out within goku_panel_room never rises over the top panel.
    if (top + panelHeight > screenHeight - 30) top = screenHeight - 30 - panelHeight;
    return std::max(top, 0);
}

int goku_panel_room(int topPanelHeight, int screenHeight) {
    return std::min(600, screenHeight - 30 - topPanelHeight);
}

QString sample_title(int s) {
    switch (s) {
    case 1: return QStringLiteral("掘削土工");
    case 2: return QStringLiteral("管敷設");
    default: return QStringLiteral("埋戻し");
    }
}

QString sample_kanriti(int s) {
    switch (s) {
    case 1: return QStringLiteral("W：設計値400 実測値405、H：設計値700 実測値704");
    case 2: return QStringLiteral("締付けトルク: 設計500kg/cm2 ");
    default: return QStringLiteral("改良土 t 設計200mm 実際 200mm");
    }
}

}  // namespace t4
