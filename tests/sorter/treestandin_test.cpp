#include "../sorterdata/recordingui.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"

#include <QApplication>
#include <QImage>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorter;

// The stand-in lays out and looks as the empty folder tree it stands for: the same hints and
// policy, and the same pixels at sizes where the tree's one column fits (narrower, a tree shows a
// scroll bar; the window never makes its column that narrow, see below).
TEST(EmptyTreeFrame, LaysOutAndPaintsAsAnEmptyTree) {
    QWidget holder;
    holder.setFont(QFont(QStringLiteral("Tahoma"), 8));
    EmptyTreeFrame frame(&holder);
    QTreeWidget tree(&holder);
    tree.setHeaderHidden(true);
    tree.setIndentation(19);
    EXPECT_EQ(frame.sizeHint(), tree.sizeHint());
    EXPECT_EQ(frame.minimumSizeHint(), tree.minimumSizeHint());
    EXPECT_EQ(frame.sizePolicy(), tree.sizePolicy());
    EXPECT_EQ(frame.frameWidth(), tree.frameWidth());
    const QSize sizes[] = {{256, 192}, {186, 330}, {tree.header()->defaultSectionSize() + 2 * tree.frameWidth(), 30},
                           {400, 3}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        frame.resize(size);
        tree.resize(size);
        const QImage want = tree.grab().toImage();
        ASSERT_FALSE(want.isNull());
        EXPECT_EQ(frame.grab().toImage(), want);
    }
}

// The tree is made when it is first needed, where the stand-in was: same place, same size,
// visible, after the ｶﾞｲﾄﾞ再開 button in the tab order, and the window's layout unchanged.
TEST(EmptyTreeFrame, TreeTakesItsPlaceWhenNeeded) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    SorterDialogs boxes;
    TmainForm w(boxes);
    w.show();
    EXPECT_EQ(w.TV, nullptr);
    auto* standIn = w.findChild<EmptyTreeFrame*>();
    ASSERT_NE(standIn, nullptr);
    ASSERT_TRUE(standIn->isVisible());
    const QRect place = standIn->geometry();
    {
        // The column holding the tree is never so narrow that an empty tree would need a scroll bar.
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        EXPECT_GE(standIn->parentWidget()->minimumSizeHint().width(),
                  tree.header()->defaultSectionSize() + 2 * tree.frameWidth());
    }
    const QSize window = w.size();
    QPushButton* guide = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("ｶﾞｲﾄﾞ再開")) guide = b;
    ASSERT_NE(guide, nullptr);

    w.refreshTree();
    ASSERT_NE(w.TV, nullptr);
    EXPECT_EQ(w.findChild<EmptyTreeFrame*>(), nullptr);
    EXPECT_TRUE(w.TV->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(w.TV->geometry(), place);
    EXPECT_EQ(w.size(), window);
    QWidget* next = guide->nextInFocusChain();
    while (next && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, w.TV);
    QTreeWidget* made = w.TV;
    w.refreshTree();
    EXPECT_EQ(w.TV, made);
}
