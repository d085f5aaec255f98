/*
 * Answers the page editor's requests for element dialogs with the property dialogs, and turns an
 * edit's outcome back into a result the editor knows. New elements other than one-line texts go
 * through runNew, which fills a dialog, shows it and has it apply its entries. Existing elements
 * and bulk changes go through open_element_dialog, which is handed the engine's store. A small
 * table translates between the two numberings of element kinds.
 */
#include "viewer/elementdialogbinding.h"

#include "editor/elementforms.h"
#include "elementdialogs/dialogs.h"
#include "pageengine/engine.h"

#include <functional>
#include <memory>

namespace viewer {

namespace {

struct KindPair {
    int editor;
    edlg::ElementKind dialog;
};
// Both lookups below walk this table, so a kind added to the numberings needs a row here; without
// one dialog_kind_of falls back to line and editor_kind_of to 0.
constexpr KindPair kKinds[] = {
    {ed::kLine, edlg::ElementKind::line},           {ed::kMoji, edlg::ElementKind::moji},
    {ed::kSyamoji, edlg::ElementKind::syamoji},     {ed::kTagyoumoji, edlg::ElementKind::tagyoumoji},
    {ed::kRectangle, edlg::ElementKind::rectangle}, {ed::kEllipse, edlg::ElementKind::ellipse},
    {ed::kHyou, edlg::ElementKind::hyou},           {ed::kGazou, edlg::ElementKind::gazou},
};

// Runs the dialog of a new element until its entries are accepted or it is left: only OK keeps
// the element, every other button leaves it to the editor to take back.
ed::DialogResult runNew(pe::Engine& engine, edlg::ElementKind kind, int layer, int number,
                        const edlg::DialogHost& host, QWidget* parent,
                        const std::function<void(edlg::ElementDialog&)>& prepare = {}) {
    // Declared before the dialog, the guard is destroyed after it and so spans the dialog's whole
    // life.
    const edlg::ElementDialogGuard guard(kind, edlg::kModeNew);
    std::unique_ptr<edlg::ElementDialog> dlg(edlg::make_element_dialog(kind, host, parent));
    dlg->store = &engine.store;
    dlg->mode = edlg::kModeNew;
    dlg->currentlayerno = layer;
    dlg->currentno = number;
    dlg->flagfirst = true;
    // Runs after the common fields are set and before the first exec, so it can add to them or
    // override them.
    if (prepare) prepare(*dlg);
    for (;;) {
        if (dlg->exec() != edlg::kResultOk) return ed::DialogResult::cancel;
        // When apply() turns the entries down, the same dialog object is shown again; the loop
        // ends only with an accepted apply or a result other than OK.
        if (dlg->apply()) return ed::DialogResult::ok;
    }
}

}  // namespace

edlg::ElementKind dialog_kind_of(int editorKind) {
    for (const KindPair& k : kKinds)
        if (k.editor == editorKind) return k.dialog;
    return edlg::ElementKind::line;
}

int editor_kind_of(edlg::ElementKind kind) {
    for (const KindPair& k : kKinds)
        if (k.dialog == kind) return k.editor;
    return 0;
}

ed::DialogResult editor_result_of(int r) {
    switch (r) {
    case edlg::kResultOk:
    case edlg::kResultExplode: return ed::DialogResult::ok;
    case edlg::kResultDelete: return ed::DialogResult::remove;
    case edlg::kResultCopy: return ed::DialogResult::copy;
    default: return ed::DialogResult::cancel;
    }
}

ed::MojiDialogOutcome ElementDialogBinding::newMoji(pe::Engine& engine, int layer, int number, int callingMode) {
    // The one-line text dialog reports the continuous-input choice besides its result.
    return mojiDialogs_.open(engine.store, layer, number, callingMode, host_, parent_);
}

ed::DialogResult ElementDialogBinding::newSyamoji(pe::Engine& engine, int layer, int number) {
    return runNew(engine, edlg::ElementKind::syamoji, layer, number, host_, parent_);
}

ed::DialogResult ElementDialogBinding::newTagyoumoji(pe::Engine& engine, int layer, int number, bool fukidasi) {
    return runNew(engine, edlg::ElementKind::tagyoumoji, layer, number, host_, parent_,
                  [&engine, fukidasi](edlg::ElementDialog& d) {
                      // The cast relies on make_element_dialog answering the tagyoumoji kind with
                      // this form class; the two must be changed together.
                      auto& t = static_cast<edlg::TtagyoumojitokuForm&>(d);
                      t.flag_fukidasi = fukidasi;
                      t.leftmarginmm = engine.store.leftmarginmm;
                      t.topmarginmm = engine.store.topmarginmm;
                  });
}

ed::DialogResult ElementDialogBinding::newHyou(pe::Engine& engine, int layer, int number) {
    return runNew(engine, edlg::ElementKind::hyou, layer, number, host_, parent_);
}

ed::DialogResult ElementDialogBinding::editElement(pe::Engine& engine, int kind, int layer, int number) {
    const edlg::DialogOutcome out =
        edlg::open_element_dialog(engine.store, dialog_kind_of(kind), layer, number, edlg::kModeOne, host_, {}, parent_);
    // Without an opened dialog there is no result to translate, so the editor gets a cancel.
    if (!out.opened) return ed::DialogResult::cancel;
    return editor_result_of(out.result);
}

void ElementDialogBinding::breakUpTable(pe::Engine& engine, int layer, int number) {
    pe::Page* pg = engine.store.current();
    if (!pg || !pg->hyou) return;
    if (pe::thyou* h = pg->hyou->element(layer, number)) ed::bunkai(*h, *pg->line, *pg->moji, layer);
}

bool ElementDialogBinding::bulkChange(pe::Engine& engine, int kind, const ed::Selection& selection) {
    // Bulk mode takes its elements from the selection's list for this kind, so layer and number
    // are passed as 0.
    const edlg::DialogOutcome out = edlg::open_element_dialog(engine.store, dialog_kind_of(kind), 0, 0, edlg::kModeBulk,
                                                              host_, selection.list(kind), parent_);
    return out.changed;
}

}  // namespace viewer
