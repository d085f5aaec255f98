// What the page editor asks of dialogs. The element property dialogs live in a library above the
// editor and fill ElementDialogs; the small command dialogs (distance, part count, bulk target)
// fill CommandDialogs. With none installed the editor asks nothing and the asking tool ends.
#pragma once

#include "editor/selection.h"

#include <QString>
#include <array>

namespace pe {
class Engine;
}

namespace ed {

// Modal results of the property dialogs.
enum class DialogResult { ok = 1, cancel = 2, remove = 3, copy = 4, breakup = 6 };

struct MojiDialogOutcome {
    DialogResult result = DialogResult::cancel;
    bool continuous = false;  // "複数の一行文字を下記モードで連続入力" was chosen
    int renzokumode = 0;      // 0 below, 1 to the right, 2 placed by the mouse
};

// How newMoji is called: one text; a text of a continuous series in a dialog of its own (each
// click of a series placed by the mouse); the next text of a series placed below or to the right
// of the last, for which the dialog of the last text is shown again.
enum MojiCalling { kMojiSingle = 0, kMojiSeries = 1, kMojiSeriesNext = 2 };

class ElementDialogs {
public:
    virtual ~ElementDialogs() = default;
    // A new one-line text, already appended at (layer, number) with its position; callingMode is
    // a MojiCalling. On OK the dialog has filled the element.
    virtual MojiDialogOutcome newMoji(pe::Engine& engine, int layer, int number, int callingMode) = 0;
    virtual DialogResult newSyamoji(pe::Engine& engine, int layer, int number) = 0;
    virtual DialogResult newTagyoumoji(pe::Engine& engine, int layer, int number, bool fukidasi) = 0;
    virtual DialogResult newHyou(pe::Engine& engine, int layer, int number) = 0;
    // The dialog of one element (kind of Selection, layer 0 for an image). On OK and break-up
    // the dialog has applied its entries to the element.
    virtual DialogResult editElement(pe::Engine& engine, int kind, int layer, int number) = 0;
    // Breaks an applied table up into lines and one-line texts.
    virtual void breakUpTable(pe::Engine& engine, int layer, int number) = 0;
    // Bulk property change of the chosen elements of one kind; true when applied.
    virtual bool bulkChange(pe::Engine& engine, int kind, const Selection& selection) = 0;
};

class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;
    // The parallel-line distance; false on cancel.
    virtual bool askOffsetDistance(QString& text) = 0;
    // The number of parts of the equal division; false on cancel. first: the dialog's first show.
    virtual bool askDivisionCount(QString& text, bool first) = 0;
    // The bulk-change target kinds: ticks[k] for kinds 1..8, preset by the caller on the first
    // show; false on cancel.
    virtual bool chooseBulkKind(std::array<bool, kKindCount + 1>& ticks, bool first) = 0;
};

// OK of the bulk-change target dialog: exactly one kind must be ticked; the lists of the other
// kinds are emptied. False (with a message) asks again; flagexit ends the tool when the kept
// kind had nothing chosen.
bool check_bulk_target(const std::array<bool, kKindCount + 1>& ticks, Selection& selection, bool& flagexit);

}  // namespace ed

namespace ed {

// The element property dialogs installed by the program at start; new page editors take them.
void install_element_dialogs(ElementDialogs* dialogs);
ElementDialogs* installed_element_dialogs();

}  // namespace ed
