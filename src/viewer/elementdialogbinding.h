// The page editor's dialog interface bound to the element property dialogs.
#pragma once

#include "editor/editordialogs.h"
#include "elementdialogs/dialogs.h"

class QWidget;

namespace viewer {

// The kinds of the two numberings, matched by name.
edlg::ElementKind dialog_kind_of(int editorKind);
int editor_kind_of(edlg::ElementKind kind);

// The editor's result for what the dialog opener ended with. The opener has already deleted,
// applied or broken up the element, so a break-up is reported as an applied change (the editor
// would otherwise break it up a second time).
ed::DialogResult editor_result_of(int dialogResult);

class ElementDialogBinding : public ed::ElementDialogs {
public:
    // host: what the dialogs are opened with (folders, help, the pictures' folder).
    explicit ElementDialogBinding(edlg::DialogHost host = {}, QWidget* parent = nullptr)
        : host_(std::move(host)), parent_(parent) {}

    ed::MojiDialogOutcome newMoji(pe::Engine& engine, int layer, int number, int callingMode) override;
    ed::DialogResult newSyamoji(pe::Engine& engine, int layer, int number) override;
    ed::DialogResult newTagyoumoji(pe::Engine& engine, int layer, int number, bool fukidasi) override;
    ed::DialogResult newHyou(pe::Engine& engine, int layer, int number) override;
    ed::DialogResult editElement(pe::Engine& engine, int kind, int layer, int number) override;
    void breakUpTable(pe::Engine& engine, int layer, int number) override;
    bool bulkChange(pe::Engine& engine, int kind, const ed::Selection& selection) override;

private:
    edlg::DialogHost host_;
    QWidget* parent_;
    edlg::NewMojiDialogs mojiDialogs_;  // keeps the dialog of a running series of texts
};

}  // namespace viewer
