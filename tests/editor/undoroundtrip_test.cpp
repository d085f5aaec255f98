// Undo and redo give back the page exactly: the page text after a step equals the page text the
// step returns to, for every element kind and with multi-line texts as the dialog writes them.
#include "drawingfixture.h"
#include "editor/drawingdoc.h"
#include "pageengine/pagetext.h"
#include "richtext/rtfruns.h"

#include <QTextDocument>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The stored rich text of a multi-line text typed into the dialog.
QString typedText(const QString& plain) {
    QTextDocument doc;
    QFont font(QStringLiteral("ＭＳ 明朝"));
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setPlainText(plain);
    return rtf::writeStored(doc);
}

class UndoRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        engine.settings.buildmode = 1;
        edfixture::fillDrawing(engine.store, 1);
        pe::Page& p = *engine.store.page(1);
        // Texts the dialog can write: three lines ending with a line break, lines that start
        // with "$" or end with "&", and an empty line between.
        p.tagyoumoji->ll(2).at(1)->mojiretu = typedText(QStringLiteral("一行目\n二行目\n三行目\n"));
        for (const QString& plain : {QStringLiteral("A&\n$100\n\n&$ と $#&$"), QStringLiteral("吹き出し&")}) {
            pe::ttagyoumoji& t = *p.tagyoumoji->ll(2).append();
            t = *p.tagyoumoji->ll(2).at(1);
            t.mojiretu = typedText(plain);
            t.y1mm += 50;
            t.y2mm += 50;
        }
        // As drawings written earlier hold them: an empty last line, a "$" starting a line.
        pe::ttagyoumoji& old = *p.tagyoumoji->ll(2).append();
        old = *p.tagyoumoji->ll(2).at(1);
        old.mojiretu = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 IPAMincho;}}$$%%&&"
                                      "{\\colortbl ;}$$%%&&\\viewkind4\\uc1\\pard\\f0\\fs20 R&\\par$$%%&&$5\\par$$%%&&$$%%&&}$$%%&&");
        doc.clear_undolist();
        doc.add_undolist();
    }
    QString pageText() const { return pe::make_string_from_byougagamen(engine.store, 1); }

    pe::Engine engine;
    ed::DrawingDoc doc{engine};
    edfixture::Messages messages;
};

struct Change {
    const char* name;
    std::function<void(pe::Page&)> apply;
};

const Change kChanges[] = {
    {"line", [](pe::Page& p) { p.line->ll(2).at(1)->width = 0.7; }},
    {"one-line text", [](pe::Page& p) { p.moji->ll(2).at(1)->leftmm += 3; }},
    {"slanted text", [](pe::Page& p) { p.syamoji->ll(2).at(1)->kakudo = 45; }},
    {"multi-line text", [](pe::Page& p) { p.tagyoumoji->ll(2).at(1)->x2mm += 10; }},
    {"rectangle width", [](pe::Page& p) { p.rectangle->ll(2).at(1)->x2mm += 12.5; }},
    {"ellipse", [](pe::Page& p) { p.ellipse->ll(2).at(1)->brushcolor = 0x00FF00; }},
    {"table", [](pe::Page& p) { p.hyou->ll(2).at(1)->y2mm += 4; }},
    {"image", [](pe::Page& p) { p.gazou->nn(1)->widthmm = 30; }},
    {"deleted rectangle", [](pe::Page& p) { p.rectangle->ll(2).at(1)->active = false; }},
};

TEST_F(UndoRoundTrip, EveryKindComesBackByteForByte) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        const QString before = pageText();
        c.apply(*engine.store.page(1));
        doc.add_undolist();
        const QString after = pageText();
        ASSERT_NE(before, after);

        ASSERT_TRUE(doc.undo_byougagamen());
        EXPECT_EQ(pageText().toStdString(), before.toStdString());
        ASSERT_TRUE(doc.redo_byougagamen());
        EXPECT_EQ(pageText().toStdString(), after.toStdString());
        ASSERT_TRUE(doc.undo_byougagamen());
        ASSERT_TRUE(doc.redo_byougagamen());
        EXPECT_EQ(pageText().toStdString(), after.toStdString());
        EXPECT_TRUE(messages.list.isEmpty()) << messages.list.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(UndoRoundTrip, AllStepsBackAndForwardInTurn) {
    QStringList texts{pageText()};
    for (const Change& c : kChanges) {
        c.apply(*engine.store.page(1));
        doc.add_undolist();
        texts << pageText();
    }
    const int last = int(texts.size()) - 1;
    for (int k = last - 1; k >= 0; --k) {
        ASSERT_TRUE(doc.undo_byougagamen());
        EXPECT_EQ(pageText().toStdString(), texts[k].toStdString()) << "step " << k;
    }
    EXPECT_FALSE(doc.undo_byougagamen());
    messages.list.clear();
    // Forward two, back one, forward to the end.
    for (int k = 1; k <= last; ++k) {
        ASSERT_TRUE(doc.redo_byougagamen());
        if (k % 2 == 0) {
            ASSERT_TRUE(doc.undo_byougagamen());
            EXPECT_EQ(pageText().toStdString(), texts[k - 1].toStdString());
            ASSERT_TRUE(doc.redo_byougagamen());
        }
        EXPECT_EQ(pageText().toStdString(), texts[k].toStdString()) << "step " << k;
    }
    EXPECT_TRUE(messages.list.isEmpty()) << messages.list.join(QLatin1Char('|')).toStdString();
}

TEST_F(UndoRoundTrip, MultiLineTextsKeepTheirLinesAndBoxes) {
    const pe::ttagyoumoji original = *engine.store.page(1)->tagyoumoji->ll(2).at(2);
    engine.store.page(1)->rectangle->ll(2).at(1)->x2mm += 5;
    doc.add_undolist();
    ASSERT_TRUE(doc.undo_byougagamen());
    const pe::ttagyoumoji& back = *engine.store.page(1)->tagyoumoji->ll(2).at(2);
    EXPECT_EQ(back.pointerxmm, original.pointerxmm);
    EXPECT_EQ(back.stdfontsizeindex, original.stdfontsizeindex);
    EXPECT_EQ(back.haikeicolor, original.haikeicolor);
    // The text reads as the one written by the dialog.
    QTextDocument shown, typed;
    rtf::loadStored(&shown, back.mojiretu);
    rtf::loadStored(&typed, original.mojiretu);
    EXPECT_EQ(shown.toPlainText(), typed.toPlainText());
    EXPECT_TRUE(shown.toPlainText().startsWith(QStringLiteral("A&\n$100\n")));
    EXPECT_TRUE(shown.toPlainText().endsWith(QStringLiteral("&$ と $#&$")));
}

}  // namespace
