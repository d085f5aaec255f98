// Page editor: placing one-line and slanted texts, and copying texts between elements.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "pageengine/engine.h"
#include "pageengine/hittest.h"
#include "pageengine/textdraw.h"

namespace ed {

using namespace pagetool;

// ---------------------------------------------------------------- texts

void PageEditor::addMoji(QPointF p) {
    // Appends a text at the click and runs its dialog. In series mode the loop then appends the
    // next text beside or below the last one and calls the dialog again, until it is cancelled,
    // the layer is full or the user chooses to click each position.
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->moji->ll(cl);
    showguide(QStringLiteral("文字列の所にデーターを入力し、他の特性も適宜変更の上【OK】ボタンをクリックします。#【複数の一行文字を下記モードで連続入力】ボタンをクリックすれば、連続して一行文字が入力できるようになります。"));
    // The text is in the layer before the dialog opens, because the dialog is given only the layer
    // and the number. A cancel must therefore drop it again.
    pe::tmoji* m = layer.append();
    if (!m) {
        layerFull(cl, QStringLiteral("一行文字"));
        return;
    }
    if (snapmark) {
        m->leftmm = snapmark->x() + settings.mojihanarexmm;
        m->topmm = snapmark->y() + settings.mojihanareymm;
        snapmark.reset();
        // Remembered for the whole series: texts that began at a snap mark are spaced by the grid
        // pitch below.
        snapped_ = true;
    } else {
        m->leftmm = p.x();
        m->topmm = p.y();
        snapped_ = false;
    }
    switched_ = false;
    bool placedAny = false;
    int callingMode = bmainmode == mode::mojiRenzoku ? kMojiSeries : kMojiSingle;
    for (;;) {
        const int n = layer.count();
        const MojiDialogOutcome o =
            dialogs ? dialogs->newMoji(engine, cl, n, callingMode) : MojiDialogOutcome{};
        // Only the text still open in the dialog is dropped. Those confirmed earlier in the series
        // stay, each with its own undo step.
        if (o.result != DialogResult::ok) {
            layer.dropLast();
            if (placedAny) redraw();
            mainmode_mnone();
            return;
        }
        placedAny = true;
        layer.at(n)->active = true;
        pushUndo();
        // The switch to the series must come before the next test, which would otherwise end the
        // tool after this one text.
        if (o.continuous && bmainmode == mode::moji) bmainmode = mode::mojiRenzoku;
        if (bmainmode == mode::moji) {
            mainmode_mnone();
            redraw();
            return;
        }
        // With renzokumode 2 each position is clicked. The mode stays set and the next text starts
        // with a new call.
        if (o.renzokumode == 2) {
            showguide(QStringLiteral("連続して一行文字を追加してゆきます。追加したい位置で左クリックしてください。　 右クリック又はESCキーを押すと中止します。"));
            redraw();
            return;
        }
        // A copy and not a pointer, so that the values stay readable whatever the append does to
        // the layer's storage.
        const pe::tmoji prev = *layer.at(n);
        pe::tmoji* next = layer.append();
        if (!next) {
            layerFull(cl, QStringLiteral("一行文字"));
            redraw();
            return;
        }
        // Renzokumode 0 goes downwards. With the top at 20 and a 5 mm font, a snapped text goes to
        // 30 at a grid pitch of 10. At a pitch of 4 the text does not fit, so it goes to 20 + 5 +
        // 2 = 27. Without a snap it goes to 20 + 2 * 5 = 30.
        if (o.renzokumode == 0) {
            next->leftmm = prev.leftmm;
            if (snapped_ && !switched_ && settings.gridpitchymm > prev.fontsizemm) {
                next->topmm = prev.topmm + settings.gridpitchymm;
            } else if (snapped_) {
                next->topmm = prev.topmm + prev.fontsizemm + 2.0;
                // Once a text has left the grid pitch, the rest of the series keeps to the free
                // spacing, even if a smaller font would fit the pitch again.
                switched_ = true;
            } else {
                next->topmm = prev.topmm + 2 * prev.fontsizemm;
            }
        } else {
            // The other value goes to the right on the same top. With left 20, width 30 and a 5 mm
            // font, a pitch of 40 gives 60, while a pitch of 25 is too narrow and gives 20 + 30 +
            // 5 = 55.
            next->topmm = prev.topmm;
            if (snapped_ && !switched_ && settings.gridpitchxmm > prev.widthmm) {
                next->leftmm = prev.leftmm + settings.gridpitchxmm;
            } else {
                next->leftmm = prev.leftmm + prev.widthmm + prev.fontsizemm;
                if (snapped_) switched_ = true;
            }
        }
        // The same dialog goes on with the next text.
        callingMode = kMojiSeriesNext;
        redraw();
    }
}

void PageEditor::addSyamoji(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->syamoji->ll(cl);
    showguide(QStringLiteral("文字列の所にデーターを入力し、他の特性も適宜変更の上【OK】ボタンをクリックします。"));
    pe::tsyamoji* s = layer.append();
    if (!s) {
        layerFull(cl, QStringLiteral("斜方向文字"));
        return;
    }
    s->leftmm = p.x();
    s->topmm = p.y();
    const int n = layer.count();
    const DialogResult r = dialogs ? dialogs->newSyamoji(engine, cl, n) : DialogResult::cancel;
    // A cancel also ends the series mode, and no undo step is pushed since the layer is back as it
    // was.
    if (r != DialogResult::ok) {
        layer.dropLast();
        mainmode_mnone();
        return;
    }
    layer.at(n)->active = true;
    pushUndo();
    redraw();
    if (bmainmode == mode::syamojiRenzoku)
        showguide(QStringLiteral("連続して斜方向文字を追加してゆきます。追加したい位置で左クリックしてください。　 右クリック又はESCキーを押すと中止します。"));
    else
        mainmode_mnone();
}

// Ctrl takes the text of the element under the pointer, Shift puts the taken text into it; with
// both keys Ctrl wins. True means that the click is used up, false that the caller should treat it
// as an ordinary one.
bool PageEditor::copyOrPasteText(int kind, const pe::Hit& hit, const ToolEvent& e) {
    if (!e.ctrl && !e.shift) return false;
    pe::Page* pg = page();
    QString* text = nullptr;
    QString* buffer = nullptr;
    pe::tsyamoji* sy = nullptr;
    switch (kind) {
    case kMoji:
        // The hit must name an existing element, as it is used without a test. Each kind has its
        // own buffer, so a text taken from one kind is not pasted into another.
        text = &pg->moji->element(hit.layer, hit.number)->text;
        buffer = &picked.moji;
        break;
    case kSyamoji:
        sy = pg->syamoji->element(hit.layer, hit.number);
        text = &sy->text;
        buffer = &picked.syamoji;
        break;
    case kTagyoumoji:
        text = &pg->tagyoumoji->element(hit.layer, hit.number)->mojiretu;
        buffer = &picked.tagyoumoji;
        break;
    default:
        return false;
    }
    if (e.ctrl) {
        *buffer = *text;
        return true;
    }
    // Nothing taken yet: the text stays as it is. A paste of the same text still counts as one.
    if (buffer->isEmpty()) return true;
    *text = *buffer;
    // The stored width of a slanted text belongs to its old wording and is measured anew from its
    // font, size and style.
    if (sy) sy->widthmm = pe::getstdtextwidth(sy->fontsizemm, sy->fontname, sy->styleno, false, sy->text);
    pushUndo();
    redraw();
    return true;
}

}  // namespace ed
