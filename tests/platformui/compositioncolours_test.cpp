#include "platformui/compositioncolours.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

const QColor kCyan(0, 255, 255);

// A composition as an input method sends it: "かんじ" typed and underlined, "へんかん" the clause
// being converted, marked with the selection's colours.
QInputMethodEvent composition() {
    QTextCharFormat typed;
    typed.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCharFormat selected;
    selected.setBackground(QApplication::palette().highlight());
    selected.setForeground(QApplication::palette().highlightedText());
    selected.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    return QInputMethodEvent(QStringLiteral("かんじへんかん"),
                             {{QInputMethodEvent::TextFormat, 0, 3, QVariant::fromValue<QTextFormat>(typed)},
                              {QInputMethodEvent::TextFormat, 3, 4, QVariant::fromValue<QTextFormat>(selected)},
                              {QInputMethodEvent::Cursor, 7, 1, QVariant()}});
}

// The preedit formats the editor lays its current block out with, by their start.
QList<QTextLayout::FormatRange> preeditFormats(QTextEdit& edit) {
    return edit.textCursor().block().layout()->formats();
}

}  // namespace

// The clause being converted shows black on cyan with no underline; the typed part keeps the
// input method's underline, and what the input method commits arrives as it was sent.
TEST(CompositionColours, TheConversionTargetTakesTheWindowsColours) {
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "colours set" : "input method's own");
        QTextEdit edit;
        if (set) plat::set_conversion_target_colours(&edit, Qt::black, kCyan);
        edit.show();
        edit.setFocus();
        QInputMethodEvent e = composition();
        QApplication::sendEvent(&edit, &e);
        const QList<QTextLayout::FormatRange> f = preeditFormats(edit);
        ASSERT_EQ(f.size(), 2);
        EXPECT_EQ(f[0].start, 0);
        EXPECT_EQ(f[0].format.underlineStyle(), QTextCharFormat::SingleUnderline);
        EXPECT_EQ(f[1].start, 3);
        EXPECT_EQ(f[1].length, 4);
        EXPECT_EQ(f[1].format.background().color() == kCyan, set);
        EXPECT_EQ(f[1].format.foreground().color() == QColor(Qt::black), set);
        EXPECT_EQ(f[1].format.underlineStyle() == QTextCharFormat::NoUnderline, set);

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("漢字変換"));
        QApplication::sendEvent(&edit, &commit);
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("漢字変換"));
        EXPECT_TRUE(preeditFormats(edit).isEmpty());
    }
}
