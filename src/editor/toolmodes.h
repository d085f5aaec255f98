// The tool state table of the page editor: the modes of bmainmode, the area kinds, and the
// transitions that do not depend on what lies under the pointer (panels, Shift, right button,
// Esc). Each transition is a pure function so that it can be checked alone.
#pragma once

#include <QString>

namespace ed {

// bmainmode values.
namespace mode {
constexpr int none = 0;
constexpr int moji = 1, mojiRenzoku = 2, syamoji = 3, syamojiRenzoku = 4;
constexpr int moveMoji = 5, resizeMoji = 6, moveSyamoji = 7, rotateSyamoji = 8;
constexpr int lineStart = 9, oresenStart = 10, renzokuLineStart = 11;
constexpr int lineEnd = 12, oresenEnd = 13, renzokuLineEnd = 14;
constexpr int moveLine = 15, moveLineEnd = 16, moveGazou = 17, resizeGazou = 18;
constexpr int moveTagyoumoji = 19, resizeTagyoumoji = 20, moveRectangle = 21, resizeRectangle = 22;
constexpr int moveEllipse = 23, resizeEllipse = 24, moveHyou = 25, resizeHyou = 26;
constexpr int bulkCopy = 27, bulkMove = 28, bulkDelete = 29, bulkChange = 30;
constexpr int copyDest = 32, moveDest = 33, copyRenzoku = 34;
constexpr int kado1 = 36, kado2 = 37, sinsyuku1 = 38, sinsyuku2 = 39, sinsyukuRenzoku = 40;
constexpr int offset1 = 41, offset2 = 42, offsetRenzoku = 43, gridOrigin = 44, toubun1 = 45, toubun2 = 46;
}  // namespace mode

// areatoolkind values.
namespace area {
constexpr int none = 0, zoom = 1, rectangle = 2, ellipse = 3, gazou = 4, tagyoumoji = 5, hyou = 6;
constexpr int regionChange = 8, regionMove = 9, regionDelete = 10, regionCopy = 11;
}  // namespace area

// True for the values bmainmode ever takes (0..46 without 31 and 35).
bool is_tool_mode(int m);
// Drags started by a press without a tool (5..8, 15..26).
bool is_drag_mode(int m);

// The tool panels of the control form.
enum class Panel {
    line, oresen, syamoji, moji, tagyoumoji, fukidasi, rectangle, ellipse, hyou, gazou, toubunsen,
    offset, bulkCopy, bulkMove, bulkDelete, bulkChange, kadokeisei, sinsyuku, zoom
};
struct PanelStart {
    int bmainmode = 0;      // mode set, or 0 for an area tool
    int areatoolkind = 0;   // area kind with bmainmode2 := 1, or 0
    bool refusedOnKouteiLayer = false;
    bool clearsSelection = false;
    QString guide;
};
PanelStart panel_start(Panel p);
// The refusal shown by a panel while the process-chart layer is current.
QString koutei_layer_refusal(Panel p);

// Releasing Shift: the continuous variant of a mode, or the mode itself when it has none.
int shift_released(int m);
// Guide text of the continuous variant entered by releasing Shift (empty when none).
QString shift_guide(int to);

// What a right press does in a mode.
enum class RightPress {
    endTool,       // leave the tool and freeze the mouse (2, 4, 9, 10, 11, 40, 43)
    endRubber,     // drop the rubber-band line, leave the tool, freeze (12, 13, 14)
    finishChoice,  // finish the bulk choice (27..30)
    placement,     // handed to the placement with the shift state (32..34)
    actsAsLeft     // acts as a left press; the release then leaves the tool
};
RightPress right_press(int m);

// Modes that survive a zoom or pan: 0, 9..14, 32..34.
bool is_mode_keepable(int m);
// The choosing mode a bulk region returns to (8 → 30, 9 → 28, 10 → 29, 11 → 27), 0 otherwise.
int mode_after_region(int areakind);
// The region kind that an empty click starts in a choosing mode, 0 otherwise.
int region_of_mode(int m);
// Modes whose drags and rubber bands follow the dominant axis under the diagonal-move lock.
bool follows_diagonal_lock(int m);
// Minimum width and height of an area kind in mm (0: any size).
double area_minimum(int kind);

}  // namespace ed
