/*
 * Checks that the editor's element numbers and the dialogs' ElementKind values convert into each
 * other in both directions, for the eight kinds in one table.
 */
#include "editor/selection.h"
#include "viewer/elementdialogbinding.h"

#include <gtest/gtest.h>

using namespace viewer;

TEST(ElementDialogBinding, KindsMatchByName) {
    struct Pair {
        int editor;
        edlg::ElementKind dialog;
    };
    const Pair table[] = {
        {ed::kLine, edlg::ElementKind::line},           {ed::kMoji, edlg::ElementKind::moji},
        {ed::kSyamoji, edlg::ElementKind::syamoji},     {ed::kTagyoumoji, edlg::ElementKind::tagyoumoji},
        {ed::kRectangle, edlg::ElementKind::rectangle}, {ed::kEllipse, edlg::ElementKind::ellipse},
        {ed::kHyou, edlg::ElementKind::hyou},           {ed::kGazou, edlg::ElementKind::gazou},
    };
    for (const Pair& p : table) {
        // Names the row in a failure, since all rows share the same two checks.
        SCOPED_TRACE(p.editor);
        EXPECT_EQ(dialog_kind_of(p.editor), p.dialog);
        EXPECT_EQ(editor_kind_of(p.dialog), p.editor);
    }
}
