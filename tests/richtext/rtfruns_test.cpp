/*
 * Follows a rich text from its stored form to the page: readRuns turns stored lines, each closed
 * by rtf::kLineJoint, into runs with a font and a colour table, and breakRuns cuts those runs into
 * the pieces printed in a box. The way back is covered too, with writeStored and loadStored going
 * between a QTextDocument and the stored form, and storedForPageText giving the form used inside
 * page text. Most faults in a text are expected as entries in a message list while reading goes
 * on; a number that cannot be read throws plat::Error instead. The line breaking is held against
 * prefixmeasure::breakRuns, piece by piece. Each test builds its own documents and message lists,
 * so the tests can run in any order.
 */
#include "richtext/rtfruns.h"
#include "richtext/runlayout.h"

#include "prefixmeasure.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace {

// Makes one stored line of body text. The text may follow \pard without a blank: "\parda" is read
// as the word and then the letter a, since control words match by their first characters.
QString body(const QString& line) { return QStringLiteral("\\pard") + line + rtf::kLineJoint; }

// The entry before the first semicolon is empty and still counts, as colour 0, so the red written
// first is colour 1 and three entries come out of two written colours.
TEST(RtfTables, ColorTableEntries) {
    QVector<rtf::ColorEntry> colors;
    QStringList messages;
    ASSERT_TRUE(rtf::readColorTable(QStringLiteral("{\\colortbl ;\\red255\\green0\\blue0;\\red1\\green2\\blue3;}"), &colors, &messages));
    ASSERT_EQ(colors.size(), 3);
    EXPECT_EQ(colors[0].number, "0");
    EXPECT_EQ(colors[0].value, "0");
    EXPECT_EQ(colors[1].number, "1");
    // The value is hexadecimal with blue first and red last: red 255 gives 0000ff, and red 1,
    // green 2, blue 3 give 030201. color() has to turn the order round again.
    EXPECT_EQ(colors[1].value, "0000ff");
    EXPECT_EQ(colors[2].value, "030201");
    rtf::RunDocument doc;
    doc.colors = colors;
    EXPECT_EQ(doc.color(1), QColor(255, 0, 0));
    // A number past the end of the table gives black instead of failing, so a run with a stray
    // colour number can still be drawn.
    EXPECT_EQ(doc.color(7), QColor(Qt::black));
    EXPECT_TRUE(messages.isEmpty());
}

// A table with a fault makes readColorTable return false and leave one message, which depends on
// where the reading stopped: a wrong letter in the red, green or blue word, a letter after the
// last number, or a text that ends before the table is closed.
TEST(RtfTables, WrongLetterNamesTheLetter) {
    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {"{\\colortbl ;\\rxd1\\green0\\blue0;}", "error #11"},
        {"{\\colortbl ;\\red1\\grexn0\\blue0;}", "error #151-1"},
        {"{\\colortbl ;\\red1\\green0\\bluX0;}", "error #1c1"},
        {"{\\colortbl ;\\red1\\green0\\blue0x;}", "error #1p1"},
        {"{\\colortbl ;\\red1\\green0\\blue0", "error #0459"},
    };
    for (const auto& c : cases) {
        QVector<rtf::ColorEntry> colors;
        QStringList messages;
        EXPECT_FALSE(rtf::readColorTable(QString::fromLatin1(c.table), &colors, &messages)) << c.table;
        // The whole list is compared, so a second message following from the first fault would
        // fail the case as well.
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)}) << c.table;
    }
}

// The escapes are bytes, not characters: \'82 and \'6c have to be joined before CP932 gives the
// one letter Ｍ. The blank after \fcharset128 ends that word and is dropped, while the blank
// between the escapes belongs to the name.
TEST(RtfTables, FontTableDecodesShiftJisNames) {
    QVector<rtf::FontEntry> fonts;
    QStringList messages;
    ASSERT_TRUE(rtf::readFontTable(
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}{\\f1\\fswiss Arial;}}"), &fonts,
        &messages));
    ASSERT_EQ(fonts.size(), 2);
    EXPECT_EQ(fonts[0].number, "0");
    EXPECT_EQ(fonts[0].name, QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(fonts[1].name, "Arial");
}

// One blank ends a control word and is no text; further ones are. After \b0 stand two blanks, so
// the second run begins with one.
TEST(RtfBody, BlankAfterControlWordIsDropped) {
    const rtf::RunDocument doc = rtf::readRuns(body(QStringLiteral("\\b bold\\b0  plain")));
    ASSERT_EQ(doc.runs.size(), 2);
    EXPECT_TRUE(doc.runs[0].bold);
    EXPECT_EQ(doc.runs[0].astring, "bold");
    EXPECT_FALSE(doc.runs[1].bold);
    EXPECT_EQ(doc.runs[1].astring, " plain");
}

// A word is not read to its end before it is looked up: \b is recognised at once, and the
// remaining letters of \bullet become bold text.
TEST(RtfBody, ControlWordsMatchByTheirFirstCharacters) {
    const rtf::RunDocument doc = rtf::readRuns(body(QStringLiteral("\\bullet")));
    ASSERT_EQ(doc.runs.size(), 1);
    EXPECT_TRUE(doc.runs[0].bold);
    EXPECT_EQ(doc.runs[0].astring, "ullet");
}

TEST(RtfBody, LineBreaksAndEscapes) {
    // \par at a line end, control word at the next start: an empty run, then the run with cr.
    const rtf::RunDocument doc = rtf::readRuns(body(QStringLiteral("\\f0\\fs20 one\\par")) + QStringLiteral("\\cf1 \\'82\\'a0\\{x\\}\\\\")
                                               + rtf::kLineJoint + QStringLiteral("}") + rtf::kLineJoint + QStringLiteral("\\b ignored"));
    // The line holding only a closing brace ends the text, so the \b line after it adds no fourth
    // run.
    ASSERT_EQ(doc.runs.size(), 3);
    EXPECT_EQ(doc.runs[0].astring, "one");
    // sizeno is the figure of \fs as written, in half points: 20 stands for 10 pt.
    EXPECT_EQ(doc.runs[0].sizeno, 20);
    EXPECT_TRUE(doc.runs[1].astring.isEmpty());
    EXPECT_FALSE(doc.runs[1].cr);
    EXPECT_TRUE(doc.runs[2].cr);
    EXPECT_EQ(doc.runs[2].colorno, 1);
    // The two escaped bytes 82 a0 become one あ, and the escaped braces and backslash lose their
    // backslash.
    EXPECT_EQ(doc.runs[2].astring, QStringLiteral("あ{x}\\"));
}

// The break that \par leaves waiting is normally given to the next run; \plain comes first here
// and clears it, so b stays on the line of a. After \lang1041 the text is skipped up to the next
// control word, which is why "lost" is in no run and \i still takes effect.
TEST(RtfBody, PlainCancelsLineBreakAndLangSkipsText) {
    const rtf::RunDocument doc = rtf::readRuns(body(QStringLiteral("a\\par\\plain b\\lang1041 lost\\i c")));
    ASSERT_EQ(doc.runs.size(), 3);
    EXPECT_FALSE(doc.runs[1].cr);
    EXPECT_EQ(doc.runs[1].astring, "b");
    EXPECT_EQ(doc.runs[2].astring, "c");
    EXPECT_TRUE(doc.runs[2].italic);
}

// \tab is not known to the reader, so " b" goes with it, but only to the end of that stored line:
// the c of the next line is read again.
TEST(RtfBody, UnknownWordDropsRestOfLineWithMessage) {
    const rtf::RunDocument doc = rtf::readRuns(body(QStringLiteral("a\\tab b")) + QStringLiteral("c") + rtf::kLineJoint);
    ASSERT_EQ(doc.messages.size(), 1);
    EXPECT_TRUE(doc.messages[0].startsWith("Error #9876"));
    // The texts are joined because the test is about which characters survive, not about how many
    // runs hold them.
    QString all;
    for (const auto& r : doc.runs) all += r.astring;
    EXPECT_EQ(all, "ac");
}

// \fs without a figure and \' without hexadecimal digits throw, where an unknown word only leaves
// a message: the caller gets no document at all.
TEST(RtfBody, NumberWithoutDigitsFails) {
    EXPECT_THROW(rtf::readRuns(body(QStringLiteral("\\fs x"))), plat::Error);
    EXPECT_THROW(rtf::readRuns(body(QStringLiteral("\\'zz"))), plat::Error);
}

// A failure reading a template-page text names the reader's steps it passed through; a guide
// text's carries none of them.
TEST(RtfBody, TemplatePageFailuresCarryTheStepsNumbers) {
    const struct {
        QString stored;
        QString chain;
    } cases[] = {
        {QStringLiteral("\\pard\\fs x") + rtf::kLineJoint, QStringLiteral("Error #10110\rError #10116\r")},
        {QStringLiteral("\\pard\\'zz") + rtf::kLineJoint, QStringLiteral("Error #10110\r'zz'")},
        {QStringLiteral("{\\fonttbl{\\f0\\fnil \\'zz;}}") + rtf::kLineJoint, QStringLiteral("Error #10112\r'zz'")},
    };
    for (const auto& c : cases) {
        // Stays empty if readRuns does not throw, and an empty text does not start with the chain,
        // so a missing failure is caught by the same check.
        QString message;
        try {
            rtf::readRuns(c.stored, rtf::Dialect::TemplatePage);
        } catch (const plat::Error& e) {
            message = e.message();
        }
        // Only the beginning is compared: the step numbers, each closed by a carriage return, and
        // for a bad escape the quoted characters. What follows them is left open.
        EXPECT_TRUE(message.startsWith(c.chain)) << message.toStdString();
    }
    // The same bad number as in the first case, read in the default dialect. Without ADD_FAILURE
    // after the call, a reader that accepted it would pass unnoticed.
    try {
        rtf::readRuns(body(QStringLiteral("\\fs x")));
        ADD_FAILURE() << "a number without digits is read";
    } catch (const plat::Error& e) {
        EXPECT_FALSE(e.message().startsWith(QStringLiteral("Error #"))) << e.message().toStdString();
    }
}

TEST(RtfBody, TemplatePageTextsHaveDoubledBackslashes) {
    // Four backslashes in this source are two in the stored text. The brace closing the colour
    // table has a single one before it, so the dialect has to cope with both in one line.
    const QString stored = QStringLiteral("{\\\\colortbl ;\\\\red0\\\\green0\\\\blue255;\\}") + rtf::kLineJoint
                           + QStringLiteral("\\\\pard\\\\cf1 blue\\\\par ") + rtf::kLineJoint + QStringLiteral("next\\\\") + rtf::kLineJoint;
    const rtf::RunDocument doc = rtf::readRuns(stored, rtf::Dialect::TemplatePage);
    ASSERT_EQ(doc.colors.size(), 2);
    EXPECT_EQ(doc.color(1), QColor(0, 0, 255));
    QString all;
    for (const auto& r : doc.runs) all += r.astring;
    // The doubled backslash at the line end is read as a single one: a control word cut short.
    EXPECT_EQ(all, "bluenext");
    // The unfinished word at the end costs a message but none of the text before it.
    EXPECT_EQ(doc.messages, QStringList{"error #98763"});
}

// Multi-line texts of drawing pages: read as guide texts are (a typed backslash stays one), the
// tables from every line holding one, and the page engine's guard messages.
TEST(RtfBody, DrawingTextsKeepTypedBackslashesAndReadEveryTable) {
    // Both font tables define font 0 with different names, so the name found tells which table
    // counted.
    const QString stored = QStringLiteral("{\\rtf1{\\fonttbl{\\f0\\fnil first;}}") + rtf::kLineJoint +
                           QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;}") + rtf::kLineJoint +
                           QStringLiteral("{\\fonttbl{\\f0\\fnil second;}}") + rtf::kLineJoint +
                           QStringLiteral("\\pard\\cf1 a\\\\par b\\par") + rtf::kLineJoint + QStringLiteral("}") +
                           rtf::kLineJoint;
    const rtf::RunDocument doc = rtf::readRuns(stored, rtf::Dialect::Drawing);
    EXPECT_TRUE(doc.messages.isEmpty()) << doc.messages.join('|').toStdString();
    // The later table wins; a reader that stopped at the first one would give "first".
    EXPECT_EQ(doc.fontName(0), QStringLiteral("second"));
    EXPECT_EQ(doc.color(1), QColor(0, 0, 255));
    QString all;
    for (const auto& r : doc.runs) all += r.astring;
    // The stored text has two backslashes before "par", which is an escaped backslash here and so
    // plain text. In a template-page text the same characters would be the control word.
    EXPECT_EQ(all, QStringLiteral("a\\par b"));

    const struct {
        const char* text;
        const char* message;
    } guards[] = {
        {"\\pard a\\tab b", "error #98763"},
        {"{\\colortbl ;\\rxd1\\green0\\blue0;}", "error #11"},
        {"{\\colortbl ;\\rex1\\green0\\blue0;}", "error #1321"},
        {"{\\colortbl ;\\red1\\gxeen0\\blue0;}", "error #1241-2"},
        {"{\\colortbl ;\\red1\\grexn0\\blue0;}", "error #151-2"},
        {"{\\fonttbl{\\f0\\fnil a\\b;}}", "error #59"},
    };
    // Faults in the tables reach the caller through the document's messages here, as readRuns
    // returns no success flag. The numbers depend on the dialect: \grexn ends in -2 here and in -1
    // where readColorTable is called with its defaults.
    for (const auto& g : guards) {
        const rtf::RunDocument d = rtf::readRuns(QString::fromLatin1(g.text) + rtf::kLineJoint, rtf::Dialect::Drawing);
        EXPECT_EQ(d.messages, QStringList{QString::fromLatin1(g.message)}) << g.text;
    }
    // Runs of more than 10000 steps.
    const QString longName = QStringLiteral("{\\fonttbl{\\f0\\fnil ") + QString(10001, QLatin1Char('n')) + QStringLiteral(";}}");
    // 10001 characters are one more than the limit allows. The font name, the body text and the
    // digits after \lang are each counted for themselves and report a number of their own.
    EXPECT_EQ(rtf::readRuns(longName + rtf::kLineJoint, rtf::Dialect::Drawing).messages, QStringList{"error #cy1212"});
    const QString longBody = QStringLiteral("\\pard ") + QString(10001, QLatin1Char('x'));
    EXPECT_EQ(rtf::readRuns(longBody + rtf::kLineJoint, rtf::Dialect::Drawing).messages, QStringList{"error #cg1212"});
    const QString longLang = QStringLiteral("\\pard\\lang") + QString(10001, QLatin1Char('1')) + QStringLiteral("\\b x");
    EXPECT_EQ(rtf::readRuns(longLang + rtf::kLineJoint, rtf::Dialect::Drawing).messages, QStringList{"error #ch1212"});
}

// Fills the caller's document with two paragraphs in four formats and returns the same pointer, so
// that the call can stand inside an expression. The caller keeps ownership.
QTextDocument* richDocument(QTextDocument* doc) {
    QTextCursor c(doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("IPAGothic")});
    f.setFontPointSize(10);
    c.insertText(QStringLiteral("工事写真 "), f);
    f.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("太字"), f);
    f.setFontWeight(QFont::Normal);
    f.setFontUnderline(true);
    f.setForeground(QColor(255, 0, 0));
    f.setFontPointSize(14);
    // Braces and a backslash have a meaning in RTF, so this text comes back whole only if the
    // writer escapes them.
    c.insertText(QStringLiteral("赤{\\}"), f);
    c.insertBlock();
    // The new paragraph would go on with bold, underline and colour as f last had them, so f is
    // started afresh and needs its family and size again.
    f = QTextCharFormat();
    f.setFontFamilies({QStringLiteral("IPAGothic")});
    f.setFontPointSize(10);
    c.insertText(QStringLiteral("二行目"), f);
    return doc;
}

// Goes through both readers of the stored form: readRuns, to look at each run's fields, and
// loadStored, to compare the document with its source.
TEST(RtfWriter, RoundTripKeepsTextAndFormats) {
    QTextDocument source;
    const QString stored = rtf::writeStored(*richDocument(&source));
    EXPECT_TRUE(stored.endsWith(rtf::kLineJoint));
    for (QChar c : stored) EXPECT_LT(c.unicode(), 0x80) << "the subset is ASCII with CP932 escapes";
    const rtf::RunDocument doc = rtf::readRuns(stored);
    EXPECT_TRUE(doc.messages.isEmpty()) << doc.messages.join('\n').toStdString();
    QVector<rtf::Run> runs;
    // A paragraph end can leave an empty run before the run that carries the break, so only runs
    // with text are counted.
    for (const auto& r : doc.runs)
        if (!r.astring.isEmpty()) runs << r;
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0].astring, QStringLiteral("工事写真 "));
    EXPECT_EQ(runs[0].sizeno, 20);
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(doc.fontName(runs[0].fontno), "IPAGothic");
    EXPECT_EQ(runs[1].astring, QStringLiteral("太字"));
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].astring, QStringLiteral("赤{\\}"));
    EXPECT_TRUE(runs[2].underline);
    EXPECT_FALSE(runs[2].bold);
    // 14 pt is stored as 28 half points.
    EXPECT_EQ(runs[2].sizeno, 28);
    EXPECT_EQ(doc.color(runs[2].colorno), QColor(255, 0, 0));
    EXPECT_TRUE(runs[3].cr);
    EXPECT_FALSE(runs[3].underline);
    // This text was given no colour, and it must not keep the red of the paragraph before.
    EXPECT_EQ(doc.color(runs[3].colorno), QColor(Qt::black));
    EXPECT_EQ(runs[3].astring, QStringLiteral("二行目"));

    QTextDocument loaded;
    rtf::loadStored(&loaded, stored);
    EXPECT_EQ(loaded.toPlainText(), source.toPlainText());
    // Writing the loaded document again gives the same characters, so opening and saving a text
    // without an edit does not change what is stored.
    EXPECT_EQ(rtf::writeStored(loaded), stored);
}

// The export form drops everything up to and including the first font size, so the line begins
// with what stood behind the figure of \fs.
TEST(RtfWriter, ExportFormStartsAfterFirstFontSize) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontPointSize(10);
    c.insertText(QStringLiteral(" Hello"), f);
    const QString line = rtf::richeditToRtfLine(doc);
    EXPECT_TRUE(line.startsWith(QStringLiteral("  Hello"))) << line.toStdString();  // delimiter blank, then the text's own
    EXPECT_TRUE(line.endsWith(rtf::kLineJoint));
    QStringList messages;
    // At most five digits are taken as the size: 12345 goes, 67x stays, and the message tells that
    // the figure went on. The joint is added although the input had none.
    EXPECT_EQ(rtf::cutAfterFirstFontSize(QStringLiteral("\\fs1234567x"), &messages), QStringLiteral("67x") + rtf::kLineJoint);
    EXPECT_EQ(messages, QStringList{"error #2235"});
}

// Stored texts are moved 10000 lines at a time at most: a text past that is cut there and the cut
// is told by the number of the dialect's routine.
TEST(RtfWriter, TenThousandLinesAtMostEachWay) {
    // 10050 numbered lines are safely past the limit of 10000, and the numbers make it visible
    // which part of the text survived.
    QTextDocument big;
    QString plain;
    for (int i = 0; i < 10050; ++i) plain += QStringLiteral("行%1\n").arg(i);
    big.setPlainText(plain);
    // The limit is the same for both dialects, but writing and loading each have a number of their
    // own in each of them.
    struct Case {
        rtf::Dialect dialect;
        const char* written;
        const char* loaded;
    } cases[] = {{rtf::Dialect::Guide, "error #m1212", "error #l1212"},
                 {rtf::Dialect::Drawing, "error #cf1212", "error #cs1212"}};
    for (const Case& k : cases) {
        QStringList messages;
        const QString stored = rtf::writeStored(big, &messages, k.dialect);
        EXPECT_EQ(messages, QStringList{k.written});
        EXPECT_EQ(stored.count(rtf::kLineJoint), 10000);
        // The cut falls between two lines, so the shortened text still ends in a whole line and
        // can be loaded.
        EXPECT_TRUE(stored.endsWith(rtf::kLineJoint));

        // One line more than the load takes: the last line is left out.
        const QString longer = stored + QStringLiteral("\\par 余り") + rtf::kLineJoint;
        // Emptied before each step, so that the comparison sees the messages of that step alone.
        messages.clear();
        QTextDocument loaded;
        rtf::loadStored(&loaded, longer, &messages, k.dialect);
        EXPECT_EQ(messages, QStringList{k.loaded});
        EXPECT_FALSE(loaded.toPlainText().contains(QStringLiteral("余り")));
        EXPECT_TRUE(loaded.toPlainText().startsWith(QStringLiteral("行0")));

        // Exactly 10000 lines go through whole and say nothing.
        messages.clear();
        QTextDocument whole;
        // The limit itself is still allowed: the cut text written above has exactly 10000 lines,
        // and loading it must not report a second cut.
        rtf::loadStored(&whole, stored, &messages, k.dialect);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    }
    // A text of a few lines is not touched.
    QTextDocument small;
    small.setPlainText(QStringLiteral("一\n二"));
    QStringList messages;
    const QString stored = rtf::writeStored(small, &messages);
    EXPECT_TRUE(messages.isEmpty());
    QTextDocument back;
    rtf::loadStored(&back, stored, &messages);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(back.toPlainText(), small.toPlainText());
}

// Everything a reader of a stored text gets: each run's fields, both tables and the messages, or
// that it cannot be read.
QString reading(const QString& stored) {
    // Flattens the result into one string, so that two texts can be compared with a single check
    // and a difference in any field shows up in the output.
    try {
        const rtf::RunDocument d = rtf::readRuns(stored);
        QString s;
        // The text is filled in last: each arg() replaces the lowest place marker left in the
        // string, so a run holding "%1" would otherwise swallow a later value.
        for (const rtf::Run& r : d.runs)
            s += QStringLiteral("[%1 %2 %3 %4%5%6%7%8 %9]\n")
                     .arg(r.colorno)
                     .arg(r.fontno)
                     .arg(r.sizeno)
                     .arg(int(r.italic))
                     .arg(int(r.bold))
                     .arg(int(r.underline))
                     .arg(int(r.strikeout))
                     .arg(int(r.cr))
                     .arg(r.astring);
        // Both values go in with one arg() call, which replaces them in a single pass, so a
        // percent sign in the name cannot take the second one.
        for (const rtf::FontEntry& f : d.fonts) s += QStringLiteral("font %1 %2\n").arg(f.number, f.name);
        for (const rtf::ColorEntry& c : d.colors) s += QStringLiteral("color %1 %2\n").arg(c.number, c.value);
        return s + d.messages.join(QLatin1Char('\n'));
    } catch (const plat::Error&) {
        // A failure is a result like any other here: a text that cannot be read must still be
        // unreadable after the page-text form.
        return QStringLiteral("fails");
    }
}

// Whether a sign is text depends on pairing the backslashes from the left. \\&\\$ is an escaped
// backslash, a bare &, another escaped backslash and a bare $, so both signs are escaped; \\\& is
// an escaped backslash followed by the control symbol \&, which stays. In text skipped after \lang
// each sign becomes a blank, since an escape there would be a control word and end the skipping.
TEST(PageTextForm, OnlyDollarsAndAmpersandsThatStandForThemselvesAreEscaped) {
    const struct {
        const char* line;
        const char* escaped;
    } cases[] = {
        {R"(a$b&c)", R"(a\'24b\'26c)"},
        {R"(\&x\$y)", R"(\&x\$y)"},
        {R"(x\&)", R"(x\& )"},  // a blank keeps "&$" from forming with the joint
        {R"(\$$)", R"(\$\'24)"},
        {R"(\\&\\$)", R"(\\\'26\\\'24)"},
        {R"(\\\&)", R"(\\\& )"},
        {R"(\'24\'26\'82\'a0)", R"(\'24\'26\'82\'a0)"},
        {R"(\'2$)", R"(\'2\'24)"},
        {R"(\{$\}&{&})", R"(\{\'24\}\'26{\'26})"},
        {R"(\b$\b0 &)", R"(\b\'24\b0 \'26)"},
        {R"(\lang1041 a$&\f0 $)", R"(\lang1041 a  \f0 \'24)"},
        {R"(a\)", R"(a\)"},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        // Checked with and without the joint, because the joint must be recognised as the end of
        // the line and not escaped as text.
        EXPECT_EQ(rtf::storedForPageText(line + rtf::kLineJoint), QString::fromLatin1(c.escaped) + rtf::kLineJoint) << c.line;
        EXPECT_EQ(rtf::storedForPageText(line), QString::fromLatin1(c.escaped)) << c.line;
    }
    // Reading stops at the first empty line, and the text is cut there.
    const QString joint = rtf::kLineJoint;
    // Two joints in a row make the empty line. It and the line after it are dropped, while the two
    // lines before it keep their own joints.
    EXPECT_EQ(rtf::storedForPageText(QStringLiteral("\\pard a&") + joint + QStringLiteral("$b") + joint + joint + QStringLiteral("c&")),
              QStringLiteral("\\pard a\\'26") + joint + QStringLiteral("\\'24b") + joint);
}

// Texts of this version, texts escaped by earlier ones and hand-made RTF with control symbols,
// skipped "\lang" text and escaped backslashes read the same after the page-text form, which is
// its own page-text form.
TEST(PageTextForm, ReadsTheSameAsTheStoredText) {
    QTextDocument typed;
    QTextCursor cursor(&typed);
    QTextCharFormat f;
    // The font name holds both signs too, so the tables have to be escaped as well as the body.
    f.setFontFamilies({QStringLiteral("A&B $Font")});
    f.setFontPointSize(10);
    // Here the user typed the backslashes, so they are text: the writer doubles them, and the
    // signs behind them stand for themselves.
    cursor.insertText(QStringLiteral("$100 & \\&\\$ {$}"), f);
    cursor.insertBlock();
    // One paragraph begins with the signs and ends with them, which puts an & right before the
    // joint.
    cursor.insertText(QStringLiteral("&$$%%&&"), f);
    const QString joint = rtf::kLineJoint;
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil\\fcharset128 "
                                        "\\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}{\\f1\\fnil A&B;}}") +
                         joint + QStringLiteral("{\\colortbl ;\\red255\\green0\\blue0;}") + joint;
    const QString texts[] = {
        rtf::writeStored(typed),
        head + QStringLiteral("\\viewkind4\\uc1\\pard\\cf1\\f0\\fs20 \\'24 and \\'26\\par") + joint + QStringLiteral("}") + joint,
        head + QStringLiteral("\\viewkind4\\uc1\\pard\\f1\\fs20 $1&2 \\\\& \\\\\\& x\\&y\\par") + joint +
            QStringLiteral("\\lang1033 skipped$&\\i $it&\\par") + joint + QStringLiteral("\\$ tail\\&") + joint +
            QStringLiteral("&}") + joint,
        head + QStringLiteral("\\pard \\'2$ x"),
        QStringLiteral("\\pard a\\&") + joint + QStringLiteral("$b&") + joint + joint + QStringLiteral("never read"),
    };
    for (const QString& text : texts) {
        const QString page = rtf::storedForPageText(text);
        EXPECT_EQ(reading(page), reading(text)) << text.toStdString();
        // Applying the form twice changes nothing, so a text that already has it can be passed
        // through again.
        EXPECT_EQ(rtf::storedForPageText(page), page) << text.toStdString();
        // Holds across line ends too, where a control symbol \& is last on its line and the joint
        // follows.
        EXPECT_FALSE(page.contains(QStringLiteral("&$"))) << page.toStdString();
    }
}

TEST(RunLayout, FiftyMillimetreBoxBreaksAt189Pixels) {
    // 50 mm are 50 / 25.4 * 96 = 188.98 pixels, rounded to 189.
    EXPECT_EQ(rtf::boxWidthPixels(50, 96), 189);
    rtf::Run run;
    run.astring = QString(100, QLatin1Char('a'));
    const auto tenEach = [](const rtf::Run&, const QString& t) { return 10.0 * t.size(); };
    const QVector<rtf::Run> lines = rtf::breakRuns({run}, 189, tenEach);
    // At ten pixels a character, 18 take 180 and a nineteenth would need 190. Five lines of 18
    // leave 10 characters for the sixth. The first piece has no cr because it continues whatever
    // line it is placed on.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].astring.size(), 18);
    EXPECT_FALSE(lines[0].cr);
    for (int i = 1; i < lines.size(); ++i) EXPECT_TRUE(lines[i].cr);
}

TEST(RunLayout, LongRunsSplitAt127BytesAndKeepEveryCharacter) {
    rtf::Run run;
    // One-byte and two-byte characters in one run. The box is far wider than the 1700 units of the
    // whole text, so only the byte limit cuts; 127 is odd, so a piece of あ alone ends at 63
    // characters, or 126 bytes.
    run.astring = QString(200, QLatin1Char('x')) + QString(1500, QChar(0x3042));
    const auto narrow = [](const rtf::Run&, const QString& t) { return 1.0 * t.size(); };
    QString all;
    for (const auto& r : rtf::breakRuns({run}, 100000, narrow)) {
        EXPECT_LE(plat::cp932Length(r.astring), 127);
        all += r.astring;
    }
    EXPECT_EQ(all, run.astring);
    // A box narrower than a character takes one character a line instead of looping.
    run.astring = QStringLiteral("abc");
    EXPECT_EQ(rtf::breakRuns({run}, 5, [](const rtf::Run&, const QString& t) { return 10.0 * t.size(); }).size(), 3);
}

// ASSERT_EQ leaves this function when the counts differ, which keeps the indexing below in range;
// the calling test goes on with its next case. Only text, cr and sizeno are compared.
void expectSameLines(const QVector<rtf::Run>& got, const QVector<rtf::Run>& want, const std::string& where) {
    ASSERT_EQ(got.size(), want.size()) << where;
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].astring, want[i].astring) << where << " line " << i;
        EXPECT_EQ(got[i].cr, want[i].cr) << where << " line " << i;
        EXPECT_EQ(got[i].sizeno, want[i].sizeno) << where << " line " << i;
    }
}

// Mixes characters of two CP932 bytes with half-width kana of one, so the byte limit and the width
// limit fall in different places.
const QString kJapanese = QStringLiteral("道路土工　掘削工の施工状況を撮影した。「盛土」、ｱｲｳｴｵ～ー㎡①");
// Pairs such as AV, To and Wa and the ligatures fi and ffl are where the width of a whole text can
// differ from the sum of its characters.
const QString kLatin = QStringLiteral("AVATAR To Wa Ty Yo fi ffl LT P. V. No.12+5.0 H=1.2m abcdefghij WAVE yearly");
const QString kMixed = QStringLiteral("道路土工 No.12+5.0 掘削 H=1.2m ｱｲｳ 施工状況 AV To abcdefghij");

// Summing each character's width breaks where measuring every prefix whole did, at every size
// and width, for one run and for runs that follow each other on a line.
TEST(RunLayout, BreaksWhereThePrefixMeasureDid) {
    // A made-up measure that adds up exactly by character, yet differs from one to the next: A has
    // code 65, 65 % 11 is 10, so it is 13 wide at size 20 and 1.3 at size 2.
    const auto byCode = [](const rtf::Run& r, const QString& t) {
        double w = 0;
        for (const QChar c : t) w += (3 + c.unicode() % 11) * std::max(1, r.sizeno) / 20.0;
        return w;
    };
    for (const QString& text : {kJapanese, kLatin, kMixed}) {
        for (const int size : {2, 20, 200, 2000}) {
            // Widths of -3 and 0 have no room for any character, so each line is made by the rule
            // that at least one is taken.
            for (const int width : {-3, 0, 1, 37, 189, 600, 100000}) {
                rtf::Run a;
                a.sizeno = size;
                a.astring = text.repeated(12);
                rtf::Run b = a;
                b.sizeno = 20;
                b.astring = QString(300, QChar(0x3042));
                rtf::Run c = a;
                c.cr = true;
                c.astring = text;
                // An empty run must come out as an empty piece and leave the position on the line
                // unchanged.
                rtf::Run empty = a;
                empty.astring.clear();
                const QVector<rtf::Run> runs{a, b, empty, c};
                expectSameLines(rtf::breakRuns(runs, width, byCode), prefixmeasure::breakRuns(runs, width, byCode),
                                text.left(4).toStdString() + " size " + std::to_string(size) + " width " + std::to_string(width));
            }
        }
    }
}

// The same with the shipped faces: kerning, which a sum of widths would miss, does not apply to
// them, Latin text included.
TEST(RunLayout, BreaksWhereThePrefixMeasureDidWithTheShippedFonts) {
    const QString faces[] = {QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ Ｐ明朝")};
    QString head = QStringLiteral("{\\rtf1\\ansi{\\fonttbl");
    for (int i = 0; i < 4; ++i) head += QStringLiteral("{\\f%1\\fnil\\fcharset128 %2;}").arg(i).arg(faces[i]);
    head += QStringLiteral("}}") + rtf::kLineJoint;
    for (const QString& text : {kJapanese, kLatin, kMixed}) {
        for (int face = 0; face < 4; ++face) {
            QString line = QStringLiteral("\\pard");
            // The formats switch bold and italic on and off along the line, so each face is
            // measured upright, bold and slanted, from 5 pt to 1000 pt.
            for (const char* format : {"\\fs10", "\\fs21", "\\b\\fs28", "\\b0\\i\\fs200", "\\i0\\fs2000"})
                line += QStringLiteral("\\f%1").arg(face) + QLatin1String(format) + QLatin1Char(' ') + text + QStringLiteral("\\par ");
            const rtf::RunDocument doc = rtf::readRuns(head + line + rtf::kLineJoint);
            ASSERT_GE(doc.runs.size(), 5);
            // Makes sure the face under test is really the one in use; with a substitute font the
            // comparison below would say nothing about the shipped ones.
            EXPECT_EQ(QFontInfo(rtf::runFont(doc, doc.runs.last())).family(), plat::fontFamilies(faces[face]).first());
            const rtf::Measure fonts = rtf::fontMeasure(doc, 96);
            for (const int width : {1, 50, 189, 700, 5000}) {
                expectSameLines(rtf::breakRuns(doc.runs, width, fonts), prefixmeasure::breakRuns(doc.runs, width, fonts),
                                faces[face].toStdString() + " " + text.left(4).toStdString() + " width " + std::to_string(width));
            }
        }
    }
}

// Each distinct character of a run is measured once, however many lines it takes.
TEST(RunLayout, EachCharacterIsMeasuredOnce) {
    const rtf::RunDocument doc = rtf::readRuns(body(QStringLiteral("\\fs2000 ") + kMixed.repeated(40)));
    ASSERT_EQ(doc.runs.size(), 1);
    const rtf::Measure fonts = rtf::fontMeasure(doc, 96);
    QStringList measured;
    // Passes each request on to the real measure and notes the text asked for, so the widths stay
    // true while the calls are counted.
    const auto counting = [&](const rtf::Run& r, const QString& t) {
        measured << t;
        return fonts(r, t);
    };
    const QVector<rtf::Run> lines = rtf::breakRuns(doc.runs, rtf::boxWidthPixels(50, 96), counting);
    // 1000 pt are about 1333 pixels at 96 dpi, against a box of 189.
    EXPECT_EQ(lines.size(), doc.runs[0].astring.size());  // one character a line
    QStringList distinct = measured;
    distinct.removeDuplicates();
    // A text measured twice would make the full list longer than the one without duplicates.
    EXPECT_EQ(measured.size(), distinct.size());
    for (const QString& t : measured) EXPECT_EQ(t.size(), 1);
}

// A line break never falls inside a surrogate pair or between a character and its combining
// marks; only a grapheme too long for one display run is cut, between code points.
TEST(RunLayout, BreaksFallBetweenGraphemes) {
    const QString kichi = QString::fromUcs4(U"\U00020BB7");  // outside the BMP
    const QString text = kichi + QStringLiteral("野家") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("か\u309Aけ\u0301e\u0301\u0323x") + kichi;
    // 201 UTF-16 units that form a single grapheme, more than one piece may hold, so this one has
    // to be cut inside.
    const QString zalgo = QStringLiteral("e") + QString(200, QChar(0x0301));
    // Ten for each UTF-16 unit, so a surrogate pair is 20 wide and e with two marks 30. Width 25
    // would then have room for a part of the latter, which must not be taken.
    const auto byUnit = [](const rtf::Run&, const QString& t) { return 10.0 * t.size(); };
    for (const QString& s : {text, zalgo + text}) {
        for (const int width : {1, 10, 25, 45, 100000}) {
            rtf::Run run;
            run.astring = s;
            const QVector<rtf::Run> lines = rtf::breakRuns({run}, width, byUnit);
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
            QString all;
            for (const rtf::Run& line : lines) {
                EXPECT_LE(plat::cp932Length(line.astring), 127);
                all += line.astring;
                graphemes.setPosition(all.size());
                // Strictly less: the end of the long grapheme is a real boundary again and gets no
                // exemption.
                const bool insideTheLongGrapheme = s.startsWith(zalgo) && all.size() < zalgo.size();
                EXPECT_TRUE(insideTheLongGrapheme || graphemes.isAtBoundary()) << width << " " << all.size();
            }
            EXPECT_EQ(all, s);
        }
    }
    // One grapheme a line in a box narrower than any.
    rtf::Run run;
    run.astring = text;
    QStringList lines;
    for (const rtf::Run& r : rtf::breakRuns({run}, 1, byUnit)) lines << r.astring;
    EXPECT_EQ(lines, (QStringList{kichi, QStringLiteral("野"), QStringLiteral("家"), QString::fromUcs4(U"\U0001F600"), QStringLiteral("か\u309A"),
                                  QStringLiteral("け\u0301"), QStringLiteral("e\u0301\u0323"), QStringLiteral("x"), kichi}));
}

// A line takes the longest part of the rest that fits, whatever character comes next: a closing
// mark may begin the next line, as the page text's own layout breaks it.
TEST(RunLayout, LinesTakeTheLongestPartThatFits) {
    // With ten a character, width 30 takes あいう and leaves 。 to begin the next line. In the case of
    // two runs at width 10, あ fills its line exactly, and the two marks of the second run get a
    // line each.
    const auto tenEach = [](const rtf::Run&, const QString& t) { return 10.0 * t.size(); };
    struct Case {
        QStringList runs;  // each a run of its own on one line
        int width;
        QStringList lines;
    } const cases[] = {
        {{"あいう。えお"}, 30, {"あいう", "。えお"}},
        {{"あいうえ、お"}, 40, {"あいうえ", "、お"}},
        {{"あいう", "。えお"}, 30, {"あいう", "。えお"}},
        {{"あ", "」。"}, 10, {"あ", "」", "。"}},
        {{"あいう。"}, 40, {"あいう。"}},
    };
    for (const Case& c : cases) {
        QVector<rtf::Run> runs;
        for (const QString& t : c.runs) {
            rtf::Run r;
            r.astring = t;
            r.bold = runs.size() % 2 == 1;
            runs << r;
        }
        QStringList lines;
        for (const rtf::Run& r : rtf::breakRuns(runs, c.width, tenEach)) {
            // breakRuns gives pieces, not lines: a piece without cr continues the line of the one
            // before, possibly from another run, so the pieces are joined until the next cr.
            if (r.cr || lines.isEmpty()) lines << QString();
            lines.last() += r.astring;
        }
        EXPECT_EQ(lines, c.lines) << c.runs.join(u'|').toStdString() << " width " << c.width;
    }
}

TEST(RunLayout, PrintsRunsIntoPdfAndImage) {
    QTextDocument source;
    const rtf::RunDocument doc = rtf::readRuns(rtf::writeStored(*richDocument(&source)));
    QTemporaryDir dir;
    const QString path = dir.filePath("runs.pdf");
    {
        // The inner block destroys the painter first and then the writer, so the file is finished
        // before its size is read.
        QPdfWriter pdf(path);
        QPainter p(&pdf);
        EXPECT_TRUE(rtf::printRuns(p, doc, rtf::PrintLayout{}));
    }
    EXPECT_GT(QFileInfo(path).size(), 1000);

    QImage image(800, 300, QImage::Format_RGB32);
    // 3780 dots a metre are 96 dpi, which ties the size of the letters to the pixels of the image.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        rtf::PrintLayout narrow;
        narrow.width = 5;
        // With so narrow a width the result is false, yet the text is still drawn, as the search
        // for coloured pixels below relies on.
        EXPECT_FALSE(rtf::printRuns(p, doc, narrow));
    }
    bool red = false, dark = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Wide thresholds, because smoothed edges mix the ink with the white ground: the red
            // comes from the underlined text, the dark from the black runs.
            red |= c.red() > 200 && c.green() < 80 && c.blue() < 80;
            dark |= c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(dark);
}

}  // namespace

// Control characters other than a tab have no stored form: the rich edit never holds them, and
// a paragraph that held nothing else is no paragraph there, so what it saves reads back the same.
TEST(RtfEdit, ControlCharactersAndLineEndsReadBackTheSame) {
    // Each case gives a body and the plain text the editor shows for it. The carriage return and
    // two line feeds between a and b make a single paragraph break, and the line feed at the end
    // makes none.
    const struct {
        const char* what;
        QString body;
        QString shown;
    } cases[] = {
        {"first paragraph a bell alone", QStringLiteral("\\pard\a\\par x"), QStringLiteral("x")},
        {"first paragraph a bell alone, escaped", QStringLiteral("\\pard\\'07\\par x"), QStringLiteral("x")},
        {"a middle paragraph a bell alone", QStringLiteral("\\pard a\\par\a\\par b"), QStringLiteral("a\nb")},
        {"last paragraph a bell alone", QStringLiteral("\\pard a\\par \a"), QStringLiteral("a")},
        {"only a bell", QStringLiteral("\\pard\a"), QString()},
        {"line ends inside a run", QStringLiteral("\\pard a\\'0d\\'0a\\'0ab\\'0a"), QStringLiteral("a\nb")},
        {"a bell inside a word, a tab kept", QStringLiteral("\\pard a\a\tb"), QStringLiteral("a\tb")},
    };
    for (const auto& c : cases) {
        const QString stored = QStringLiteral("{\\rtf1\\ansi") + rtf::kLineJoint + c.body + rtf::kLineJoint + QStringLiteral("}");
        QTextDocument doc;
        rtf::loadStored(&doc, stored);
        EXPECT_EQ(doc.toPlainText(), c.shown) << c.what;
        QTextDocument back;
        rtf::loadStored(&back, rtf::storedForPageText(rtf::writeStored(doc)));
        // A tab survives the first load but is written as a blank, so the second load is compared
        // with the tabs replaced.
        EXPECT_EQ(back.toPlainText(), QString(c.shown).replace(u'\t', u' ')) << c.what;
        EXPECT_EQ(back.blockCount(), doc.blockCount()) << c.what;
    }
}

// A backslash typed before "pard" in a later paragraph is text, not the start of the body; the
// blanks a paragraph begins with stay.
TEST(RtfEdit, BackslashBeforePardAndLeadingBlanksReadBackAsText) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a"));
    c.insertBlock();
    // This paragraph comes after the real \pard, so a reader searching for the last one instead of
    // the first would lose everything before it.
    c.insertText(QStringLiteral("b \\pard c \\ d"));
    c.insertBlock();
    // A control word swallows one blank behind it, so both of these survive only if the writer
    // puts a delimiter of its own before them.
    c.insertText(QStringLiteral("  indented"));
    const QString saved = rtf::storedForPageText(rtf::writeStored(doc));
    QTextDocument back;
    rtf::loadStored(&back, saved);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("a\nb \\pard c \\ d\n  indented")) << saved.toStdString();
}
