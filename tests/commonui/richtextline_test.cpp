/*
 * Checks that GetScreenY turns a line number, counted from 1, into a global y coordinate, using
 * Qt's own document layout as the measure.
 */
#include "commonui/richtextline.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(GetScreenY, LinesGoDownAndMissingLineGivesMinusOne) {
    QTextEdit edit;
    // Without wrapping each paragraph is one line, so line n is block n - 1.
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.resize(300, 400);
    edit.setPlainText("一行目\n二行目\n三行目");
    edit.show();
    const int y1 = t4::GetScreenY(&edit, 1);
    const int y2 = t4::GetScreenY(&edit, 2);
    const int y3 = t4::GetScreenY(&edit, 3);
    EXPECT_EQ(y1, edit.viewport()->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_GT(y2, y1);
    EXPECT_GT(y3, y2);
    // Lines 2 and 3 start where their paragraphs are laid out.
    auto* layout = edit.document()->documentLayout();
    const int top = edit.viewport()->mapToGlobal(QPoint(0, 0)).y();
    // The layout works in fractions of a pixel, hence the tolerance of 1.
    EXPECT_NEAR(y2, top + layout->blockBoundingRect(edit.document()->findBlockByNumber(1)).top(), 1);
    EXPECT_NEAR(y3, top + layout->blockBoundingRect(edit.document()->findBlockByNumber(2)).top(), 1);
    EXPECT_EQ(t4::GetScreenY(&edit, 10), -1);
}

}  // namespace
