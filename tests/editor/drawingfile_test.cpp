/*
 * Checks the drawing file format at three levels. At the lowest, a page store filled by the
 * fixture is turned into CP932 text lines and parsed back, so values, layout and per-element rules
 * can be compared in memory. Above that, whole files are written and read on disk, where a
 * refused, killed or failed save has to leave the earlier file usable. At the top, a document
 * object on an engine opens and saves, adding file names, hooks and leftover cleanup. Several
 * tests address lines by position, so they depend on the fixture's content and on the exact order
 * in which the writer lays out its lines.
 */
#include "drawingfixture.h"
#include "editor/drawingdoc.h"
#include "editor/drawingfile.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "testsupport.h"
#include "../support/smalldisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;

// Splitting after the final CRLF gives one empty string too many, and that one is dropped. Blank
// lines before it stay, so index i is always line i + 1 of the file. Whoever joins the list again
// has to add the last CRLF back.
QStringList fileLines(const QByteArray& bytes) {
    QStringList l = plat::fromCp932(bytes).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

TEST(DrawingFile, RoundTripKeepsEveryFieldAtATenthOfAMillimetre) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 3);
    // Page 2 of 3 is neither the first nor the last page, so a reader that fell back to either one
    // would be noticed.
    st.currentpage = 2;
    // The template string holds the characters $, & and #, which the format also uses inside its
    // own fields, and the name holds kanji; both have to come back unaltered.
    const QByteArray first = ed::drawing_file_bytes(st, QStringLiteral("A4縦-工程.dvrt"), QStringLiteral("x&$y$#&$"));
    const ed::DrawingData d = ed::parse_drawing(first, QStringLiteral("a.dvr"));

    // Written again, the drawing read back gives the same bytes.
    EXPECT_EQ(ed::drawing_file_bytes(d.store, d.templatename, d.templatestring), first);
    EXPECT_EQ(d.store.pagecount, 3);
    EXPECT_EQ(d.store.currentpage, 2);
    EXPECT_EQ(d.templatename, QStringLiteral("A4縦-工程.dvrt"));
    EXPECT_EQ(d.templatestring, QStringLiteral("x&$y$#&$"));
    EXPECT_EQ(d.store.koutei_layer, 3);
    EXPECT_EQ(d.store.gazou_frontlayer, 5);

    const pe::Page& p = *d.store.page(1);
    // An assertion that stops the test, because the next statement dereferences the element.
    ASSERT_EQ(p.line->ll(2).count(), 1);  // deleted and zero-length lines are not written
    // Layers, pages and elements count from 1 here: at(1) is the first element of the layer.
    const pe::tline& l = *p.line->ll(2).at(1);
    // Coordinates are written with one decimal, so 12.445 comes back as 12.4 and 6.789 as 6.8,
    // while the width keeps two decimals and 0.35 survives.
    EXPECT_DOUBLE_EQ(l.startxmm, 12.4);  // 12.445
    EXPECT_DOUBLE_EQ(l.startymm, 6.8);
    EXPECT_DOUBLE_EQ(l.width, 0.35);
    EXPECT_DOUBLE_EQ(l.jissen[2], 1.5);
    EXPECT_FALSE(l.flagyajirusi[1]);
    EXPECT_TRUE(l.flagyajirusi[2]);
    EXPECT_EQ(l.yajirusino, 2);
    EXPECT_TRUE(l.active);
    const pe::tmoji& m = *p.moji->ll(2).at(1);
    EXPECT_EQ(m.text, QStringLiteral("工程表 ～① テスト"));
    EXPECT_EQ(m.color, 0x123456);
    EXPECT_EQ(m.juni, 7);
    EXPECT_TRUE(m.flagunderline);
    const pe::ttagyoumoji& t = *p.tagyoumoji->ll(2).at(1);
    EXPECT_EQ(t.mojiretu, QStringLiteral("{\\rtf1 一行目}$$%%&&二行目$$%%&&"));
    // This value needs ten characters, -9999999.0, and must still read back exactly.
    EXPECT_DOUBLE_EQ(t.pointerxmm, -9999999);
    EXPECT_TRUE(t.flagshowhaikei);
    EXPECT_FALSE(t.flagshowwaku);
    const pe::thyou& h = *p.hyou->ll(2).at(1);
    EXPECT_EQ(h.mojigun, QStringLiteral("a$%#b$%#c$%#d$%#"));
    EXPECT_EQ(h.totalwidths, 200);
    const pe::tgazou& g = *p.gazou->nn(1);
    EXPECT_EQ(g.filename, QStringLiteral("/nonexistent/写真1.jpg"));
    EXPECT_TRUE(g.flaghizuke);
    EXPECT_FALSE(g.flagfilename_disp);
    EXPECT_TRUE(g.flagmotosyasin);
    EXPECT_EQ(g.brightness, -20);
    EXPECT_EQ(g.rbottom, 950);
    EXPECT_DOUBLE_EQ(g.ratio, 0.75);
    EXPECT_EQ(g.mediabangou, 0);  // not carried by drawing files
}

// A drawing copied through a program that wrote LF endings reads the same.
TEST(DrawingFile, LfEndingsReadTheSame) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 2);
    const QByteArray crlf = ed::drawing_file_bytes(st, QStringLiteral("A4縦.dvrt"), QStringLiteral("t"));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    const ed::DrawingData d = ed::parse_drawing(lf, QStringLiteral("a.dvr"));
    // The writer puts CRLF back, so comparing the rewritten bytes with the CRLF original covers
    // all the fields it writes at once. A carriage return or line feed left in a text would show
    // up as a difference.
    EXPECT_EQ(ed::drawing_file_bytes(d.store, d.templatename, d.templatestring), crlf);
}

TEST(DrawingFile, LayoutOfHeaderBannersAndFixedWidthFields) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 3);
    st.currentpage = 2;
    const QStringList l = fileLines(ed::drawing_file_bytes(st, QString(), QString()));
    EXPECT_EQ(l[0], QStringLiteral("3.28      -20111220"));
    // Six sizes, each in eight columns and closed by #, then four integers. The second to fourth
    // of these are koutei_layer 3, gazou_frontlayer 5 and currentpage 2, the same values the round
    // trip reads back.
    EXPECT_EQ(l[1], QStringLiteral("   210.0#   297.0#    10.0#    10.0#    10.0#    10.0#7#3#5#2#"));
    // No template name was passed, and the writer puts this standard name in the banner line.
    EXPECT_EQ(l[2], QStringLiteral("***************標準テンプレート***********************"));
    EXPECT_EQ(l[5], QStringLiteral("3"));
    EXPECT_EQ(l[6], QStringLiteral("********* Page  1 ************************"));
    EXPECT_EQ(l[7], QStringLiteral("*********************** line **************************"));
    EXPECT_EQ(l[8], QStringLiteral("****************** Layer  1 ****************"));
    // An empty layer still has its banner and a count of 0, and the next banner follows at once.
    // Layer 2 has the count 1, and the record of its line follows.
    EXPECT_EQ(l[9], QStringLiteral("0"));
    EXPECT_EQ(l[10], QStringLiteral("****************** Layer  2 ****************"));
    EXPECT_EQ(l[11], QStringLiteral("1"));
    // A line element's record takes 13 lines, from here up to the banner of layer 3. Adding or
    // removing a line in it shifts all the positions below, and those in the damage cases too.
    EXPECT_EQ(l[12], QStringLiteral("    12.4     6.8"));  // 12.445 and 6.789
    EXPECT_EQ(l[13], QStringLiteral("   100.0    50.1"));
    EXPECT_EQ(l[14], QStringLiteral("255"));
    EXPECT_EQ(l[15], QStringLiteral(" 0.35"));
    EXPECT_EQ(l[16], QStringLiteral("    3.00    1.00"));
    // The two arrow flags as digits side by side: flagyajirusi[1] is false and flagyajirusi[2] is
    // true, hence 01.
    EXPECT_EQ(l[19], QStringLiteral("01"));
    // Empty values keep their own blank lines, since a value is found by its place in the record.
    EXPECT_TRUE(l[22].isEmpty() && l[23].isEmpty() && l[24].isEmpty());
    EXPECT_EQ(l[25], QStringLiteral("****************** Layer  3 ****************"));
    EXPECT_TRUE(l.contains(QStringLiteral("********* Page  3 ************************")));
    EXPECT_TRUE(l.contains(QStringLiteral("**************** gazou *******************")));
    EXPECT_TRUE(l.contains(QStringLiteral(" -9999999.0 -9999999.0    0.30")));
}

TEST(DrawingFile, ProcessChartLayerDropsLinesTextsAndRectangles) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 1);
    // The round trip drops three kinds of element from the layer named here, so it must be the
    // layer the fixture fills, or the zero counts below would prove nothing.
    st.koutei_layer = 2;  // page 1 is filled on layer 2
    const ed::DrawingData d = ed::parse_drawing(ed::drawing_file_bytes(st, {}, {}), QStringLiteral("k.dvr"));
    const pe::Page& p = *d.store.page(1);
    EXPECT_EQ(p.line->ll(2).count(), 0);
    EXPECT_EQ(p.moji->ll(2).count(), 0);
    EXPECT_EQ(p.rectangle->ll(2).count(), 0);
    // These four kinds lie on the same layer and survive, which shows that the rule goes by kind
    // of element and does not empty the layer.
    EXPECT_EQ(p.syamoji->ll(2).count(), 1);
    EXPECT_EQ(p.tagyoumoji->ll(2).count(), 1);
    EXPECT_EQ(p.ellipse->ll(2).count(), 1);
    EXPECT_EQ(p.hyou->ll(2).count(), 1);
}

TEST(DrawingFile, FlagLinesAreReadAsWritten) {
    pe::PageStore st;
    st.pagecount = 1;
    st.prepare_1_page(1);
    pe::tmoji* m = st.page(1)->moji->ll(1).append();
    m->text = QStringLiteral("underlined");
    m->active = true;
    pe::tgazou* g = st.page(1)->gazou->append();
    g->filename = QStringLiteral("/nowhere/photo.jpg");
    g->widthmm = g->heightmm = 10;
    g->active = true;
    const QStringList lines = fileLines(ed::drawing_file_bytes(st, {}, {}));
    // The flag lines are found from the text next to them: the underline flag stands three lines
    // below its text, the image flags one line below the file name.
    const qsizetype underline = lines.indexOf(QStringLiteral("underlined")) + 3;
    const qsizetype imageFlags = lines.indexOf(QStringLiteral("/nowhere/photo.jpg")) + 1;
    // indexOf gives -1 for a missing text, which makes underline 2 and imageFlags 0. The two
    // bounds therefore catch a failed search before the wrong line is edited.
    ASSERT_GT(underline, 2);
    ASSERT_GT(imageFlags, 0);
    // The underline line sets its flag only when it is "1"; an image flag is set unless it is "0".
    const struct { const char* underline; bool set; const char* image; bool hizuke, disp, motosyasin; } cases[] = {
        {"1", true, "000000", false, false, false},
        {"0", false, "100001", true, false, true},
        {"10", false, "1x0000", true, true, false},
        {"11", false, "0 0000", false, true, false},
    };
    for (const auto& c : cases) {
        QStringList edited = lines;
        edited[underline] = QString::fromUtf8(c.underline);
        edited[imageFlags] = QString::fromUtf8(c.image);
        // fileLines took off the last line ending, so it is added again after the join.
        const ed::DrawingData d = ed::parse_drawing(plat::toCp932(edited.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                                                    QStringLiteral("f.dvr"));
        const pe::Page& p = *d.store.page(1);
        // The whole line is compared: 10 and 11 start with a 1 and still leave the flag unset.
        EXPECT_EQ(p.moji->ll(1).at(1)->flagunderline, c.set) << c.underline;
        const pe::tgazou& r = *p.gazou->nn(1);
        // The cases tell the positions apart: the first character sets flaghizuke, the second
        // flagfilename_disp and the sixth flagmotosyasin. In "0 0000" the blank in second place
        // counts as set, so the reader must not trim or skip it.
        EXPECT_EQ(r.flaghizuke, c.hizuke) << c.image;
        EXPECT_EQ(r.flagfilename_disp, c.disp) << c.image;
        EXPECT_EQ(r.flagmotosyasin, c.motosyasin) << c.image;
        // The third to fifth characters are 0 in all the cases, so these flags have to stay off.
        EXPECT_FALSE(r.flagwaku || r.flagellipse) << c.image;
    }
}

TEST(DrawingFile, ValueWiderThanItsFieldStaysApartFromItsNeighbour) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 1);
    pe::tline& l = *st.page(1)->line->ll(2).at(1);
    // Coordinates have eight columns each, but -1234567.3 takes ten characters. Two such values on
    // one line would run together without a blank between them, and the line could no longer be
    // split into two numbers.
    l.startxmm = -1234567.26;
    l.startymm = -7654321.74;
    const ed::DrawingData d = ed::parse_drawing(ed::drawing_file_bytes(st, {}, {}), QStringLiteral("w.dvr"));
    EXPECT_DOUBLE_EQ(d.store.page(1)->line->ll(2).at(1)->startxmm, -1234567.3);
    EXPECT_DOUBLE_EQ(d.store.page(1)->line->ll(2).at(1)->startymm, -7654321.7);
}

TEST(DrawingFile, TextLineBreaksBecomeBlanksAndUnsavableCharactersRefuseTheSave) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 1);
    // A text takes one line of the file. Written as it stands, the break would push all the
    // following lines one place down.
    st.page(1)->moji->ll(2).at(1)->text = QStringLiteral("上\r\n下");
    const ed::DrawingData d = ed::parse_drawing(ed::drawing_file_bytes(st, {}, {}), QStringLiteral("b.dvr"));
    // The CR LF pair turns into one blank, not two.
    EXPECT_EQ(d.store.page(1)->moji->ll(2).at(1)->text, QStringLiteral("上 下"));

    TempDir tmp;
    const QString path = tmp.file(QStringLiteral("図.dvr"));
    ed::write_drawing_file(path, st, {}, {});
    const QByteArray before = testsupport::readBytes(path);
    st.page(1)->moji->ll(2).at(1)->text = QStringLiteral("絵文字\U0001F600");
    // FAIL returns from the test instead of throwing, so the handler below cannot swallow it. An
    // exception of another type is not caught here and fails the test as well.
    try {
        ed::write_drawing_file(path, st, {}, {});
        FAIL() << "saved a character CP932 cannot hold";
    } catch (const plat::Error& e) {
        // The message leads the user to the element: page 1, layer 2, first one-line text.
        EXPECT_TRUE(e.message().contains(QStringLiteral("1ページ目 レイヤ2 の一行文字(1番)"))) << e.what();
    }
    // The unsavable character has to be noticed before the file on disk is replaced.
    EXPECT_EQ(testsupport::readBytes(path), before);
}

// Damage of one line, the line number the refusal must name.
struct Damage {
    // Also becomes the test's name once blanks are replaced, so it must be unique among the cases
    // and hold just letters, digits, blanks or underscores.
    const char* name;
    int line;            // 1-based line replaced (0: file cut after `line` lines instead)
    const char* text;    // replacement
    // Looked at first: when it is above 0, line and text are not used.
    int cutAfter;        // >0: the file ends after this many lines
    // 1-based, as the message counts. For a file cut after 30 lines it is 31, the first line the
    // reader misses.
    int namedLine;
};

class DrawingFileDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(DrawingFileDamage, RefusedNamingFileAndLineAndDrawingKept) {
    const Damage dm = GetParam();
    pe::PageStore st;
    edfixture::fillDrawing(st, 2);
    QStringList l = fileLines(ed::drawing_file_bytes(st, {}, {}));
    if (dm.cutAfter > 0)
        l = l.mid(0, dm.cutAfter);
    else
        l[dm.line - 1] = QString::fromUtf8(dm.text);
    TempDir tmp;
    const QString path = tmp.file(QStringLiteral("壊れた工程表.dvr"));
    // The last line gets its ending even in a cut file, so the cut falls between two lines and not
    // inside one.
    ASSERT_TRUE(testsupport::writeBytes(path, plat::toCp932(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));

    pe::Engine engine;
    // One page in memory against two in the damaged file: a page count still at 1 afterwards shows
    // that nothing of the half-read drawing reached the engine.
    edfixture::fillDrawing(engine.store, 1);
    ed::DrawingDoc doc(engine);
    doc.currentfilename = QStringLiteral("/before.dvr");
    try {
        doc.openn(path);
        FAIL() << dm.name << ": damaged file was read";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("%1行目").arg(dm.namedLine))) << dm.name << ": " << e.what();
    }
    // The drawing in memory is left as it was.
    EXPECT_EQ(engine.store.pagecount, 1);
    EXPECT_EQ(engine.store.page(1)->moji->ll(2).count(), 1);
    EXPECT_EQ(doc.currentfilename, QStringLiteral("/before.dvr"));
}

// The line numbers follow the layout checked above: 2 is the header, 6 the page count, 7 the first
// page banner, 12 the count of layer 2's lines, 13 its first coordinates and 15 its colour. A
// change to the layout or to the fixture's first page has to be carried over here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingFileDamage,
    ::testing::Values(Damage{"header letters", 2, "   210.0#   abc#    10.0#    10.0#    10.0#    10.0#7#3#5#1#", 0, 2},
                      Damage{"header short", 2, "   210.0#   297.0#", 0, 2},
                      Damage{"layer out of range", 2, "   210.0#   297.0#    10.0#    10.0#    10.0#    10.0#7#11#5#1#", 0, 2},
                      Damage{"page count letters", 6, "zwei", 0, 6},
                      Damage{"page count huge", 6, "5000", 0, 6},
                      Damage{"banner missing", 7, "12.0", 0, 7},
                      Damage{"element count negative", 12, "-4", 0, 12},
                      Damage{"coordinate letters", 13, "    12.4     x.8", 0, 13},
                      Damage{"one value missing", 13, "    12.4", 0, 13},
                      Damage{"colour not a number", 15, "red", 0, 15},
                      Damage{"cut short", 0, "", 30, 31}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "cut short"
        // becomes cut_short.
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST(DrawingFile, MissingFileIsRefusedWithItsName) {
    pe::Engine engine;
    ed::DrawingDoc doc(engine);
    try {
        doc.openn(QStringLiteral("/nowhere/工程表.dvr"));
        FAIL();
    } catch (const plat::Error& e) {
        // The whole message is compared here, not a part of it, so any change of its wording
        // breaks this test.
        EXPECT_EQ(e.message(), QStringLiteral("error #7766 filename=/nowhere/工程表.dvr"));
    }
}

TEST(DrawingFile, MissingImagesAreLookedForInTheGuideFolderThenBlank) {
    TempDir tmp;
    const QString prog = tmp.file(QStringLiteral("prog"));
    QDir().mkpath(prog + QStringLiteral("/オペレーションガイド関係"));
    // One byte is enough: the lookup needs the file to exist and does not need a readable picture.
    testsupport::writeBytes(prog + QStringLiteral("/オペレーションガイド関係/guide.jpg"), "x");
    testsupport::writeBytes(tmp.file(QStringLiteral("here.jpg")), "x");

    pe::PageStore st;
    edfixture::fillDrawing(st, 2);
    // A path with backslashes has to give guide.jpg as its last part even where the system
    // separates folders with a slash.
    st.page(1)->gazou->nn(1)->filename = QStringLiteral("C:\\old\\guide.jpg");
    // The fixture's own picture path does not exist. Replacing it on both pages leaves the picture
    // added below as the single one that cannot be found.
    st.page(2)->gazou->nn(1)->filename = tmp.file(QStringLiteral("here.jpg"));
    pe::tgazou& lost = *st.page(2)->gazou->append();
    lost.filename = QStringLiteral("/gone/lost.jpg");
    lost.active = true;

    ed::DrawingReadOptions opt;
    opt.programfolder = prog;
    const ed::DrawingData d = ed::parse_drawing(ed::drawing_file_bytes(st, {}, {}), QStringLiteral("i.dvr"), opt);
    EXPECT_EQ(d.store.page(1)->gazou->nn(1)->filename, prog + QStringLiteral("/オペレーションガイド関係/guide.jpg"));
    EXPECT_EQ(d.store.page(2)->gazou->nn(1)->filename, tmp.file(QStringLiteral("here.jpg")));
    // The test never creates blank.jpg, so the reader puts this path in without asking for the
    // file.
    EXPECT_EQ(d.store.page(2)->gazou->nn(2)->filename, prog + QStringLiteral("/blank.jpg"));
    // guide.jpg was found in the second place and causes no message; lost.jpg alone is reported,
    // with the guide folder as the place where it was last sought.
    ASSERT_EQ(d.missingImageMessages.size(), 1);
    EXPECT_EQ(d.missingImageMessages[0],
              QStringLiteral("下記のファイルが見つかりませんでしたのでそれを無視してこのファイルを開きます。\r   ") + prog +
                  QStringLiteral("/オペレーションガイド関係/lost.jpg\r"));
}

TEST(DrawingFile, SaveRecordsTheDocumentUnlessBackupOrTemplateFolder) {
    TempDir tmp;
    pe::Engine engine;
    edfixture::fillDrawing(engine.store, 1);
    QStringList recorded;
    ed::DrawingDocHooks hooks;
    // Each call adds two entries, the path and its folder, so a size of 2 means one call.
    hooks.documentChanged = [&](const QString& p, const QString& f) { recorded << p << f; };
    ed::DrawingDoc doc(engine, hooks);
    const QString a = tmp.file(QStringLiteral("工程表A.dvr"));
    doc.savee(false, a);
    EXPECT_EQ(doc.currentfilename, a);
    EXPECT_EQ(recorded, (QStringList{a, tmp.path()}));
    QDir().mkpath(tmp.file(QStringLiteral("テンプレート")));
    doc.savee(false, tmp.file(QStringLiteral("テンプレート/b.dvr")));
    doc.savee(true, tmp.file(QStringLiteral("c.dvr")));
    // Neither later save changes the current file name or calls the hook again.
    EXPECT_EQ(doc.currentfilename, a);
    EXPECT_EQ(recorded.size(), 2);
    // The backup was really written, so the missing record is not due to a skipped save.
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("c.dvr"))));
}

// A save killed part-way leaves the earlier file whole: the drawing read back is either the
// earlier one or the new one, never a mix.
TEST(DrawingFile, SaveKilledMidwayLeavesThePreviousFileIntact) {
    TempDir tmp;
    const QString path = tmp.file(QStringLiteral("大きな工程表.dvr"));
    pe::PageStore small;
    edfixture::fillDrawing(small, 1);
    ed::write_drawing_file(path, small, {}, {});
    const QByteArray before = testsupport::readBytes(path);

    pe::PageStore large;
    edfixture::fillDrawing(large, 300);
    const QByteArray after = ed::drawing_file_bytes(large, {}, {});
    // The new file must be big enough for a kill to have a fair chance of landing in the middle of
    // a write.
    ASSERT_GT(after.size(), 1000000);

    for (int round = 0; round < 3; ++round) {
        // The child sends one byte through this pipe when it is running, so the delay below does
        // not include the time the fork takes.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            const char c = 'x';
            // _exit ends the child without running the exit handlers and flushing the buffers it
            // inherited from the test process.
            if (write(ready[1], &c, 1) != 1) _exit(2);
            // Saves without end, so the child is still at work whenever the signal comes.
            for (;;) ed::write_drawing_file(path, large, {}, {});
        }
        // With the parent's write end closed, the read below returns 0 if the child dies early,
        // instead of waiting forever.
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // Waits 20, 55 and 90 ms in the three rounds, so that the kill meets the save at different
        // points.
        usleep(static_cast<useconds_t>(20000 + round * 35000));
        // SIGKILL cannot be handled, so the child gets no chance to tidy up.
        kill(child, SIGKILL);
        int status = 0;
        // Reaps the child and makes sure that it has ended before the file is read.
        waitpid(child, &status, 0);
        const QByteArray now = testsupport::readBytes(path);
        EXPECT_TRUE(now == before || now == after) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_NO_THROW(ed::read_drawing_file(path));
    }

    // Opening the drawing removes what the killed saves left beside it, and only that.
    testsupport::writeBytes(path + QStringLiteral(".tessel-tmp-Zz9Yy8"), "cut");
    // Ends in the same six characters but lacks the .tessel-tmp- part, so the cleanup must not
    // take it.
    testsupport::writeBytes(tmp.file(QStringLiteral("メモ.dvr.Zz9Yy8")), "not ours");
    pe::Engine engine;
    ed::DrawingDoc doc(engine);
    doc.openn(path);
    // Hidden files are listed too, so a leftover whose name starts with a dot would not go
    // unnoticed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("メモ.dvr.Zz9Yy8"), QStringLiteral("大きな工程表.dvr")}));
}

TEST(DrawingFile, SaveOnAFullDiskNamesTheCauseAndKeepsTheEarlierFile) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    const QString path = disk.path() + QStringLiteral("/工程表.dvr");
    pe::PageStore small, large;
    edfixture::fillDrawing(small, 1);
    edfixture::fillDrawing(large, 20);
    ed::write_drawing_file(path, small, {}, {});
    const QByteArray before = testsupport::readBytes(path);
    // Filled after the small drawing is on the disk, so that there is an earlier file to keep and
    // no room for the larger one.
    disk.fill();
    try {
        ed::write_drawing_file(path, large, {}, {});
        FAIL() << "expected the save to fail";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ディスクの空き容量が足りません。保存先のフォルダ：") + disk.path()))
            << e.message().toStdString();
    }
    EXPECT_EQ(testsupport::readBytes(path), before);
    // Apart from the filler, just the earlier drawing remains: the failed save leaves no partial
    // file beside it.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"filler", QStringLiteral("工程表.dvr")}));
}

}  // namespace

// A table whose row or column count no table can have is left out naming the file, the page and
// the table; the rest of the drawing opens.
TEST(DrawingFile, TableCountsOutOfRangeLeaveOnlyThatTableOut) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 2);
    pe::thyou& t = *st.page(2)->hyou->ll(1).at(1);
    // 50000 rows by 50000 columns make 2,500,000,000 cells, more than a signed 32-bit integer
    // holds (2,147,483,647). The writer passes the counts on; it is the reader that leaves the
    // table out.
    t.gyousuu = 50000;
    t.retusuu = 50000;
    const ed::DrawingData d = ed::parse_drawing(ed::drawing_file_bytes(st, {}, {}), QStringLiteral("表.dvr"));
    EXPECT_EQ(d.store.page(2)->hyou->ll(1).count(), 0);
    // The table on page 1 and the other elements of page 2 are still there, so leaving one table
    // out does not make the reader lose its place.
    EXPECT_EQ(d.store.page(1)->hyou->ll(2).count(), 1);
    EXPECT_EQ(d.store.page(2)->ellipse->ll(1).count(), 1);
    EXPECT_EQ(d.store.page(2)->gazou->nnsuu(), st.page(2)->gazou->nnsuu());
    ASSERT_EQ(d.refusedElementMessages.size(), 1);
    EXPECT_TRUE(d.refusedElementMessages[0].contains(QStringLiteral("2ページ目：ファイル「表.dvr」の表（レイヤ1の1番目）")))
        << d.refusedElementMessages[0].toStdString();
}

// A picture's file name with a line break cannot be written as a blank (that names another file):
// the save is refused naming the image, and the earlier file stays.
TEST(DrawingFile, PicturePathWithALineBreakRefusesTheSave) {
    pe::PageStore st;
    edfixture::fillDrawing(st, 1);
    TempDir tmp;
    const QString path = tmp.file(QStringLiteral("図.dvr"));
    ed::write_drawing_file(path, st, {}, {});
    const QByteArray before = testsupport::readBytes(path);
    st.page(1)->gazou->nn(1)->filename = QStringLiteral("/home/user/写真\n1/P001.jpg");
    try {
        ed::write_drawing_file(path, st, {}, {});
        FAIL() << "a picture path with a line break was saved";
    } catch (const plat::Error& e) {
        // Pictures are kept per page and not per layer, so the message names the page and the
        // picture's number but no layer.
        EXPECT_TRUE(e.message().contains(QStringLiteral("1ページ目 の画像(1番)のファイル名"))) << e.what();
    }
    EXPECT_EQ(testsupport::readBytes(path), before);
}
