/*
 * Holds the editor's mode transitions as pure functions over mode numbers, area kinds and panels;
 * nothing is stored here, so the caller applies each result. A panel yields a starting mode or an
 * area kind. Releasing Shift may turn that mode into its continuous variant, and a right press is
 * classified by the mode then in force. Bulk choosing alternates between a mode and its region
 * kind through two functions that must stay inverses of each other.
 */
#include "editor/toolmodes.h"

namespace ed {

// 31 and 35 are gaps in the numbering and are rejected although they lie inside the range.
bool is_tool_mode(int m) { return m >= 0 && m <= 46 && m != 31 && m != 35; }

// Moves and resizes of single elements count as drags; the rubber-band modes 12 to 14 and the
// placement modes 32 to 34 do not.
bool is_drag_mode(int m) { return (m >= 5 && m <= 8) || (m >= 15 && m <= 26); }

PanelStart panel_start(Panel p) {
    // Each case sets either bmainmode or areatoolkind and leaves the other at 0, which is how the
    // caller tells a mode tool from an area tool. A panel added to the enum without a case here
    // would come back with both at 0 and no guide.
    PanelStart s;
    switch (p) {
    case Panel::line:
        s.bmainmode = mode::lineStart;
        s.refusedOnKouteiLayer = true;
        s.guide = QStringLiteral("描きたい直線の始点を左クリックで指定して下さい。Shiftキーを押すと連続描画モードになります。ESCキーを押すと直線描画を中止します。");
        break;
    case Panel::oresen:
        s.bmainmode = mode::oresenStart;
        s.refusedOnKouteiLayer = true;
        s.guide = QStringLiteral("描きたい折れ線の始点を左クリックで指定して下さい。ESCキーを押すと折れ線描画を中止します。");
        break;
    case Panel::syamoji:
        s.bmainmode = mode::syamoji;
        s.guide = QStringLiteral("斜方向文字を追加したい位置で左クリックしてください。　 Shiftキーを押すと連続入力モードになります。　  ESCキーを押すと中止します。");
        break;
    case Panel::moji:
        s.bmainmode = mode::moji;
        s.refusedOnKouteiLayer = true;
        s.guide = QStringLiteral("文字を追加したい位置で左クリックしてください。  Shiftキーを押すと連続文字入力モードになります。　 ESCキーを押すと中止します。");
        break;
    case Panel::tagyoumoji:
        s.areatoolkind = area::tagyoumoji;
        s.guide = QStringLiteral("追加したい多行文字の四角形領域の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    case Panel::fukidasi:
        // Shares its area kind with the multi-line text panel and differs only in the guide, so
        // the kind alone cannot tell the two apart.
        s.areatoolkind = area::tagyoumoji;
        s.guide = QStringLiteral("追加したい吹き出しの四角形領域の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    case Panel::rectangle:
        s.areatoolkind = area::rectangle;
        s.refusedOnKouteiLayer = true;
        s.guide = QStringLiteral("追加したい矩形の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    case Panel::ellipse:
        s.areatoolkind = area::ellipse;
        s.guide = QStringLiteral("追加したい楕円の外接四角形の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    case Panel::hyou:
        s.areatoolkind = area::hyou;
        s.guide = QStringLiteral("追加したい表の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    case Panel::gazou:
        s.areatoolkind = area::gazou;
        s.guide = QStringLiteral("画像を配置したい四角形領域の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    case Panel::toubunsen:
        s.bmainmode = mode::toubun1;
        s.refusedOnKouteiLayer = true;
        s.guide = QStringLiteral("指定した２つの基準となる直線の間に等分直線を描画します。　第１の基準となる直線をクリックして下さい。　ESCキーを押すと中止します。");
        break;
    case Panel::offset:
        s.bmainmode = mode::offset1;
        s.refusedOnKouteiLayer = true;
        s.guide = QStringLiteral("指定した基準となる直線に対する平行線を描画します。　　基準となる直線をクリックして下さい。　　　ESCキーを押すと中止します。");
        break;
    case Panel::bulkCopy:
        s.bmainmode = mode::bulkCopy;
        // The bulk panels ask for an empty selection, so that elements chosen earlier do not join
        // the new operation.
        s.clearsSelection = true;
        s.guide = QStringLiteral("複写したい描画要素を左クリックまたは範囲指定で指定の上、右クリックして下さい。複数の要素を指定できます。ESCキーを押すと一括複写を中止します。#範囲指定とは左クリックしてから、指を上げずに右下にドラッグし、その後指を上げる操作のことです。");
        break;
    case Panel::bulkMove:
        s.bmainmode = mode::bulkMove;
        s.clearsSelection = true;
        s.guide = QStringLiteral("移動したい描画要素を左クリックまたは範囲指定で指定の上、右クリックして下さい。複数の要素を指定できます。ESCキーを押すと一括移動を中止します。#範囲指定とは左クリックしてから、指を上げずに右下にドラッグし、その後指を上げる操作のことです。");
        break;
    case Panel::bulkDelete:
        s.bmainmode = mode::bulkDelete;
        s.clearsSelection = true;
        s.guide = QStringLiteral("削除したい描画要素を左クリックまたは範囲指定で指定の上、右クリックして下さい。複数の要素を指定できます。ESCキーを押すと一括削除を中止します。#範囲指定とは左クリックしてから、指を上げずに右下にドラッグし、その後指を上げる操作のことです。");
        break;
    case Panel::bulkChange:
        s.bmainmode = mode::bulkChange;
        s.clearsSelection = true;
        s.guide = QStringLiteral("特性変更したい描画要素を左クリックまたは範囲指定で指定の上、右クリックして下さい。ESCキーを押すと一括特性変更を中止します。");
        break;
    case Panel::kadokeisei:
        s.bmainmode = mode::kado1;
        s.guide = QStringLiteral("２直線の角を形成します。　　第１線目をクリックして下さい。　　　ESCキーを押すと中止します。");
        break;
    case Panel::sinsyuku:
        s.bmainmode = mode::sinsyuku1;
        s.guide = QStringLiteral("直線を伸縮します。　　基準となる直線をクリックして下さい。　　　ESCキーを押すと中止します。");
        break;
    case Panel::zoom:
        // Zoom is dragged out like an element area, but its kind adds nothing to the page.
        s.areatoolkind = area::zoom;
        s.guide = QStringLiteral("拡大したい四角形領域の左上隅の位置で左クリックし、指を離さずにそのまま右下隅までドラッグしてください。  ESCキーを押すと中止します。");
        break;
    }
    return s;
}

// Gives a text for whichever panel is passed; whether the panel is refused at all is told by
// refusedOnKouteiLayer in panel_start.
QString koutei_layer_refusal(Panel p) {
    if (p == Panel::moji)
        return QStringLiteral("只今工程表を描くレイヤが選択されています。\rこのレイヤには一行文字・直線・矩形は描けません。");
    return QStringLiteral("只今工程表を描くレイヤが選択されています。\rこのレイヤには一行文字・直線・折れ線・等分線・平行線・矩形は描けません。");
}

// For example 9 becomes 11 and 12 becomes 14, while the polyline modes 10 and 13 come back
// unchanged. No result is itself a source, so a second call changes nothing.
int shift_released(int m) {
    switch (m) {
    case 1: return 2;
    case 3: return 4;
    case 9: return 11;
    case 12: return 14;
    case 32: return 34;
    case 39: return 40;
    case 42: return 43;
    default: return m;
    }
}

// Expects the result of shift_released, not the mode before it: 11 has a text, 9 has none. A mode
// that was already continuous also yields its text, so compare the modes to learn whether anything
// changed.
QString shift_guide(int to) {
    switch (to) {
    case 2:
        return QStringLiteral("連続して一行文字を追加してゆきます。追加したい位置で左クリックしてください。　 右クリック又はESCキーを押すと中止します。");
    case 4:
        return QStringLiteral("連続して斜方向文字を追加してゆきます。追加したい位置で左クリックしてください。　 右クリック又はESCキーを押すと中止します。");
    case 11:
        return QStringLiteral("連続して直線を描画中です。始点位置で左クリックして下さい。ESCで直線描画を中断します。 ");
    case 14:
        return QStringLiteral("連続して直線を描画中です。終点位置で左クリックして下さい。水平線・垂直線を描きたい時はその前に桃色ボタンをクリックして\"斜移動禁止\"にします。ESCで直線描画を中断します。");
    case 34:
        return QStringLiteral("連続複写中です。左クリックする度に複写されます。水平・垂直移動した所に複写したい時はその前に桃色ボタンをクリックして\"斜移動禁止\"にします。ESCで複写を中断します。");
    case 40:
        return QStringLiteral("連続して直線を伸縮してゆきます。　　伸縮したい直線を左をクリックして下さい。　　連続伸縮を終了したい場合には右クリックするかESCキーを押して下さい。");
    case 43:
        return QStringLiteral("連続して平行線を描きます。　　基準とした直線に対してどちらに描きたいかマウスで指示して下さい。#終了したい場合には右クリックするかESCキーを押して下さい。");
    default:
        return {};
    }
}

// The continuous modes 2 and 4 end on a right press, whereas their single variants 1 and 3 fall to
// the default and treat it as a left press. Mode 0 takes the default as well.
RightPress right_press(int m) {
    switch (m) {
    case 2: case 4: case 9: case 10: case 11: case 40: case 43:
        return RightPress::endTool;
    case 12: case 13: case 14:
        return RightPress::endRubber;
    case 27: case 28: case 29: case 30:
        return RightPress::finishChoice;
    case 32: case 33: case 34:
        return RightPress::placement;
    default:
        return RightPress::actsAsLeft;
    }
}

// Only idle, line drawing and placement qualify. The bulk choosing modes 27 to 30 do not, nor do
// the drags.
bool is_mode_keepable(int m) { return m == 0 || (m >= 9 && m <= 14) || (m >= 32 && m <= 34); }

// Inverse of region_of_mode: 27 starts region 11, and 11 leads back to 27. A new bulk operation
// needs a case in both. Other kinds, such as zoom, give 0, which is also the value of mode::none.
int mode_after_region(int areakind) {
    switch (areakind) {
    case area::regionChange: return mode::bulkChange;
    case area::regionMove: return mode::bulkMove;
    case area::regionDelete: return mode::bulkDelete;
    case area::regionCopy: return mode::bulkCopy;
    default: return 0;
    }
}

int region_of_mode(int m) {
    switch (m) {
    case mode::bulkCopy: return area::regionCopy;
    case mode::bulkMove: return area::regionMove;
    case mode::bulkDelete: return area::regionDelete;
    case mode::bulkChange: return area::regionChange;
    default: return 0;
    }
}

// Among the drags this takes the moves and leaves out resizing and rotation: 19 is locked, 20 is
// free. Mode 16 is the exception, since dragging a line's end follows the lock too.
bool follows_diagonal_lock(int m) {
    return m == 5 || m == 7 || (m >= 12 && m <= 17) || m == 19 || m == 21 || m == 23 || m == 25 ||
           (m >= 32 && m <= 34);
}

// The limit holds for width and height separately, so a multi-line text area of 20 x 4 mm falls
// short of its 5 mm.
double area_minimum(int kind) {
    if (kind == area::gazou) return 3.0;
    if (kind == area::tagyoumoji) return 5.0;
    return 0.0;
}

}  // namespace ed
