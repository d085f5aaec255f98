/*
 * Checks templates from their names to their contents: the paper name a file name must hold, the
 * folders they are listed from, and the single CP932 line that carries a page. Most document tests
 * turn a filled page into text, write it as a template or keep it as an undo step, and build it
 * again to compare. Values that would break the separators of that text must be refused with the
 * field named, and a failed step must leave the file, drawing and undo list as they were. A
 * separate test covers fitting the paper into a preview.
 */
#include "drawingfixture.h"
#include "editor/drawingdoc.h"
#include "editor/templates.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/linereader.h"
#include "platform/errorchain.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

// Sides are rounded to whole millimetres and must then match exactly: 296.6 by 209.6 becomes 297
// by 210, which is A4横, while 363 by 257 has a name and 364 by 257 has none. Swapping the sides
// changes the direction in the name.
TEST(Templates, PaperNamesFromRoundedSides) {
    struct Case {
        double w, h;
        const char* name;
    } cases[] = {
        {210, 297, "A4縦"}, {297, 210, "A4横"}, {296.6, 209.6, "A4横"}, {420, 297, "A3横"},
        {297, 419.6, "A3縦"}, {257, 364, ""},   {215.9, 279.4, ""},     {148, 105, "A6横"},
        {128.6, 182, "B6縦"}, {182, 257, "B5縦"}, {364, 257, ""},         {363, 257, "B4横"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ed::paper_name(c.w, c.h), QString::fromUtf8(c.name)) << c.w << " x " << c.h;
    // The message shows the rounded sides, 215.9 as 216 and 279.4 as 279, and uses a CR as its
    // line break.
    EXPECT_EQ(ed::paper_name_refusal(215.9, 279.4),
              QStringLiteral("error #746  本ソフトでは扱えない用紙サイズです\r横216mm  縦279mm"));
}

TEST(Templates, RegistrationNameMustHoldPaperAndDash) {
    const QString refusal = QStringLiteral("テンプレートファイル名の中に A4縦- がないと受付られません。");
    EXPECT_EQ(ed::template_name_refusal(QStringLiteral("/t/工程表.dvrt"), QStringLiteral("A4縦")), refusal);
    EXPECT_EQ(ed::template_name_refusal(QStringLiteral("/t/A4縦工程表.dvrt"), QStringLiteral("A4縦")), refusal);
    // The paper and dash stand only in the folder name here. The rule looks at the file name
    // alone, where they may stand anywhere, as "my A4縦-x.dvrt" shows.
    EXPECT_EQ(ed::template_name_refusal(QStringLiteral("/A4縦-/x.dvrt"), QStringLiteral("A4縦")), refusal);
    EXPECT_TRUE(ed::template_name_refusal(QStringLiteral("/t/A4縦-工程.dvrt"), QStringLiteral("A4縦")).isEmpty());
    EXPECT_TRUE(ed::template_name_refusal(QStringLiteral("/t/my A4縦-x.dvrt"), QStringLiteral("A4縦")).isEmpty());
    // Without a paper name the search text would shrink to "-", which this name holds, so an empty
    // paper has to be refused by itself.
    EXPECT_FALSE(ed::template_name_refusal(QStringLiteral("/t/-x.dvrt"), QString()).isEmpty());

    EXPECT_EQ(ed::with_template_extension(QStringLiteral("A4縦-a")), QStringLiteral("A4縦-a.dvrt"));
    // The extension is recognised in any case and left as typed. Another extension is not replaced
    // but added to, so "a.dvr" ends up as "a.dvr.dvrt".
    EXPECT_EQ(ed::with_template_extension(QStringLiteral("A4縦-a.DVRT")), QStringLiteral("A4縦-a.DVRT"));
    EXPECT_EQ(ed::with_template_extension(QStringLiteral("A4縦-a.dvr")), QStringLiteral("A4縦-a.dvr.dvrt"));
}

TEST(Templates, ListsOnlyFilesOfTheExactExtension) {
    TempDir tmp;
    for (const char* n : {"b.dvr", "A.DVR", "c.dvrt", "d.dvr.bak", "e.txt"})
        testsupport::writeBytes(tmp.file(QString::fromUtf8(n)), "x");
    // A folder with a matching name must not be listed as a file.
    QDir().mkpath(tmp.file(QStringLiteral("folder.dvr")));
    // Case is ignored both in the match and in the order, so "A.DVR" comes before "b.dvr". The
    // match is on the whole extension: ".dvr" does not bring in "c.dvrt".
    EXPECT_EQ(ed::list_files_with_extension(tmp.path(), QStringLiteral(".dvr")),
              (QStringList{QStringLiteral("A.DVR"), QStringLiteral("b.dvr")}));
    EXPECT_EQ(ed::list_files_with_extension(tmp.path(), QStringLiteral(".dvrt")), QStringList{QStringLiteral("c.dvrt")});
    EXPECT_TRUE(ed::list_files_with_extension(tmp.file(QStringLiteral("none")), QStringLiteral(".dvr")).isEmpty());
    // An unset folder must give nothing; QDir takes an empty path for the current folder and would
    // list whatever lies there.
    EXPECT_TRUE(ed::list_files_with_extension(QString(), QStringLiteral(".dvr")).isEmpty());

    // Past the limit the list stops and says so.
    bool cut = true;
    // Two files with a limit of two is still a full list. The flag starts as true to show that the
    // call resets it.
    EXPECT_EQ(ed::list_files_with_extension(tmp.path(), QStringLiteral(".dvr"), &cut, 2).size(), 2);
    EXPECT_FALSE(cut);
    EXPECT_EQ(ed::list_files_with_extension(tmp.path(), QStringLiteral(".dvr"), &cut, 1).size(), 1);
    EXPECT_TRUE(cut);
}

// Gives each test a page filled by the fixture, a document on it and the messages shown to the
// user. The engine is declared before the document, which is constructed with a reference to it,
// so this order must stay.
class TemplateDoc : public ::testing::Test {
protected:
    void SetUp() override {
        engine.settings.buildmode = 1;
        edfixture::fillDrawing(engine.store, 1);
    }
    TempDir tmp;
    pe::Engine engine;
    ed::DrawingDoc doc{engine};
    edfixture::Messages messages;
};

// The template line is the page text followed by "$#&$". When no snapshot exists the page is taken
// as it stands and "dumystring" is put after that mark; with a snapshot nothing follows it.
TEST_F(TemplateDoc, TemplateLineIsTheCurrentSnapshotElseThePageWithDummy) {
    const QString page = pe::make_string_from_byougagamen(engine.store, 1);
    EXPECT_EQ(doc.current_template_line(), page + QStringLiteral("$#&$dumystring"));
    doc.clear_undolist();
    doc.add_undolist();
    EXPECT_EQ(doc.current_template_line(), page + QStringLiteral("$#&$"));

    const QString path = tmp.file(QStringLiteral("A4縦-工程.dvrt"));
    // The last argument decides whether the document takes on the registered template: with false
    // its name stays empty, with true it keeps the file name without folder and the line without
    // the CR LF that the file has.
    doc.register_template(path, true, false);
    EXPECT_EQ(plat::fromCp932(testsupport::readBytes(path)), page + QStringLiteral("$#&$\r\n"));
    EXPECT_TRUE(doc.templatename.isEmpty());
    doc.register_template(path, true, true);
    EXPECT_EQ(doc.templatename, QStringLiteral("A4縦-工程.dvrt"));
    EXPECT_EQ(doc.templatestring, page + QStringLiteral("$#&$"));
}

TEST_F(TemplateDoc, OverwriteWritesTemplatesOnlyNeverADrawing) {
    const QString dvr = tmp.file(QStringLiteral("工程表.dvr"));
    // Saving makes the drawing the current file, which is what the overwrite command acts on. Its
    // bytes are kept to prove that the refusal comes before any write.
    doc.savee(false, dvr);
    const QByteArray drawing = testsupport::readBytes(dvr);
    EXPECT_FALSE(doc.templateuwagakiPanelClick());
    EXPECT_EQ(testsupport::readBytes(dvr), drawing);
    ASSERT_EQ(messages.list.size(), 1);
    EXPECT_TRUE(messages.list[0].contains(QStringLiteral("テンプレート（.dvrt）ではありません")));

    // The upper-case extension counts as a template too, and the old contents are replaced as a
    // whole.
    const QString dvrt = tmp.file(QStringLiteral("A4縦-x.DVRT"));
    testsupport::writeBytes(dvrt, "old\r\n");
    doc.currentfilename = dvrt;
    EXPECT_TRUE(doc.templateuwagakiPanelClick());
    EXPECT_EQ(plat::fromCp932(testsupport::readBytes(dvrt)), doc.current_template_line() + QStringLiteral("\r\n"));

    // Overwriting needs a file that is already there; a path that has gone is reported and not
    // created anew.
    doc.currentfilename = tmp.file(QStringLiteral("gone.dvrt"));
    EXPECT_FALSE(doc.templateuwagakiPanelClick());
    EXPECT_EQ(messages.list.last(), QStringLiteral("currentfilenameが存在しません。"));
    EXPECT_FALSE(QFile::exists(doc.currentfilename));
}

TEST_F(TemplateDoc, StartFromATemplateBuildsPageOneAndTakesTheFirstSnapshot) {
    const QString page = pe::make_string_from_byougagamen(engine.store, 1);
    const QString path = tmp.file(QStringLiteral("A4縦-start.dvrt"));
    ed::write_template_file(path, page + QStringLiteral("$#&$dumystring"));

    // A second engine starts without the fixture's elements, so a matching page can only have come
    // from the file.
    pe::Engine other;
    other.settings.buildmode = 1;
    ed::DrawingDoc d2(other);
    d2.start_from_first_line(path);
    EXPECT_EQ(other.store.pagecount, 1);
    EXPECT_EQ(pe::make_string_from_byougagamen(other.store, 1), page);
    EXPECT_EQ(d2.currentfilename, path);
    EXPECT_EQ(d2.templatestring, page + QStringLiteral("$#&$dumystring"));
    // Opening takes one snapshot, so the index is 1 and the first edit can be undone back to the
    // template.
    EXPECT_EQ(d2.undo.undoindex(), 1);
    EXPECT_TRUE(d2.flag_modified);  // the caller clears it after the start dialog

    // A damaged line leaves the drawing as it was.
    const QString bad = tmp.file(QStringLiteral("A4縦-bad.dvrt"));
    // The second number of the page text is "abc", so parsing fails with an exception. The line
    // has to be parsed in full before the page or the current file name is replaced.
    ed::write_template_file(bad, QStringLiteral("   210.0#   abc#$#&$"));
    EXPECT_THROW(d2.start_from_first_line(bad), plat::Error);
    EXPECT_EQ(pe::make_string_from_byougagamen(other.store, 1), page);
    EXPECT_EQ(d2.currentfilename, path);
}

TEST_F(TemplateDoc, StartEmptySetsTheEditorLayersAndItsOwnTemplateLine) {
    doc.start_empty();
    EXPECT_EQ(engine.store.koutei_layer, 3);
    EXPECT_EQ(engine.store.initiallayer, 7);
    EXPECT_EQ(engine.store.gazou_frontlayer, 5);
    EXPECT_EQ(engine.store.page(1)->line->ll(2).count(), 0);
    // The line ends without "dumystring", the form it has when a snapshot exists, so the empty
    // page can be undone to as well.
    EXPECT_EQ(doc.templatestring, pe::make_string_from_byougagamen(engine.store, 1) + QStringLiteral("$#&$"));
    EXPECT_TRUE(doc.templatename.isEmpty());
}

}  // namespace

#include "editor/previewfit.h"
#include "pageengine/pageview.h"

namespace {

TEST(PreviewFit, WholePaperCentredOnTheLongerFreeAxis) {
    pe::PageView v;
    // A4 portrait in 721 × 529: the height decides, the paper is centred across.
    ed::fit_preview(v, 210, 297, 721, 529);
    // The divisor is 299 and not 297 because 1 mm is kept free on each side of the paper. The
    // scale is the smaller of 529 / 299, about 1.77, and 721 / 212, about 3.40.
    EXPECT_DOUBLE_EQ(v.bpixelpermm, 529.0 / 299);
    const QPointF topLeft = v.mmToPixelF(-1, -1), bottomRight = v.mmToPixelF(211, 298);
    EXPECT_NEAR(topLeft.y(), 0, 1e-9);
    EXPECT_NEAR(bottomRight.y(), 529, 1e-9);
    // The space left of the margin equals the space right of it, which is what centring on the
    // free axis means.
    EXPECT_NEAR(topLeft.x(), 721 - bottomRight.x(), 1e-9);
    // A3 landscape in a tall preview: the width decides.
    ed::fit_preview(v, 420, 297, 300, 529);
    EXPECT_DOUBLE_EQ(v.bpixelpermm, 300.0 / 422);
    EXPECT_NEAR(v.mmToPixelF(-1, -1).x(), 0, 1e-9);
    EXPECT_NEAR(v.mmToPixelF(-1, -1).y(), 529 - v.mmToPixelF(421, 298).y(), 1e-9);
}

}  // namespace

namespace {

// One rule for every text a page carries: a value that would form a separator of the page text or
// of its template line (inside it, or with what is written after it) is refused naming its field;
// any other reads back the same, from a template file and from an undo step.
TEST_F(TemplateDoc, EveryPageTextValueReadsBackTheSameOrIsRefusedNamingItsField) {
    struct Field {
        const char* name;  // what the refusal names
        // A function and not a pointer, because the same field is looked up on several pages: the
        // one being filled, the one rebuilt from the file and the one restored by undo.
        std::function<QString&(pe::Page&)> at;
        bool whole = false;  // carried whole whatever it holds (a picture's path)
    };
    const std::vector<Field> fields = {
        {"文字列", [](pe::Page& p) -> QString& { return p.moji->ll(2).at(1)->text; }},
        {"文字列", [](pe::Page& p) -> QString& { return p.syamoji->ll(2).at(1)->text; }},
        {"ファイル名", [](pe::Page& p) -> QString& { return p.gazou->nn(1)->filename; }, true},
    };
    struct Value {
        const char* text;
        bool refused;  // in the page text (line breaks: only by the template file)
    };
    // A lone "$" or "&" passes, while pairs such as "$#" and "&$" do not. The paths are tried as
    // plain text too, where some are refused, and as a picture's file name, where all of them must
    // come back whole.
    const Value values[] = {
        {"単価$#", true},  {"$", false},          {"&", false},        {"a&$b", true},
        {"a$%#b", true},   {"a$#&b", true},       {"#", true},         {"2行\n目", false},
        {"100$ & 50%", false}, {"/home/user/写真&$1/P001.jpg", true}, {"/home/user/写真$#/P001.jpg", false},
        {"/home/user/写真$/P001.jpg", false}, {"/home/user/写真&/P001.jpg", false},
        {"/home/user/写真$%#/P001.jpg", true}, {"/home/user/写真\n1/P001.jpg", false},
        {"/home/user/写真/P001$#", true}, {"/home/user/写真é/P001.jpg", false}, {"/home/user/写真%41/P001.jpg", false},
    };
    for (const Field& f : fields) {
        // Each value is copied, since the refusal is cleared below for fields that are carried
        // whole and must still hold for the next field.
        for (Value v : values) {
            const QString value = QString::fromUtf8(v.text);
            const std::string what = std::string(f.name) + " " + v.text;
            edfixture::fillDrawing(engine.store, 1);
            f.at(*engine.store.page(1)) = value;
            // A template is read back as one line, so a line break in a text cannot be written to
            // it. An undo step is not bound to a line and keeps it.
            const bool lineBreak = value.contains(QLatin1Char('\n')) && !f.whole;
            if (f.whole) v.refused = false;
            // A text the template's CP932 lacks is refused there by the file, naming it.
            const bool noCp932 = !f.whole && !plat::hasCp932Form(value);

            const QString path = tmp.file(QStringLiteral("A4縦-値.dvrt"));
            // Removed so that the check for a missing file after a refusal speaks of this value
            // and not of one written earlier.
            QFile::remove(path);
            doc.clear_undolist();  // the template is the page itself
            try {
                doc.register_template(path, true, false);
                EXPECT_FALSE(v.refused || lineBreak || noCp932) << what << ": written";
                QString pagetext;
                ASSERT_TRUE(ed::split_template_line(plat::readCp932FirstLine(path), pagetext)) << what;
                pe::Engine back;
                pe::make_byougagamen_from_string(back, false, pagetext);
                EXPECT_EQ(f.at(*back.store.current()), value) << what;
            } catch (const plat::Error& e) {
                EXPECT_TRUE(v.refused || lineBreak || noCp932) << what << ": " << e.what();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.name))) << what << ": " << e.what();
                // The refusal has to come before the file is opened for writing, or an empty or
                // half-written template would remain.
                EXPECT_FALSE(QFile::exists(path)) << what;
            }

            // An undo step: a page it cannot keep is told naming the field, and no step is taken.
            doc.clear_undolist();
            messages.list.clear();
            doc.add_undolist(0, true);
            if (v.refused) {
                EXPECT_EQ(doc.undo.undoindex(), 0) << what;
                ASSERT_EQ(messages.list.size(), 1) << what;
                EXPECT_TRUE(messages.list[0].contains(QString::fromUtf8(f.name))) << what << messages.list[0].toStdString();
                continue;
            }
            // The field is changed and a second step taken, so undoing once must bring back the
            // first step with the tested value.
            f.at(*engine.store.page(1)) = QStringLiteral("後");
            doc.add_undolist(0, true);
            ASSERT_TRUE(doc.undo_byougagamen()) << what;
            EXPECT_EQ(f.at(*engine.store.current()), value) << what;
            EXPECT_TRUE(messages.list.isEmpty()) << what;
        }
    }
}

// A character the template file's CP932 lacks is refused naming the element, its field (a table
// cell by row and column) and the character; nothing is written. A picture's path is carried whole.
TEST_F(TemplateDoc, ACharacterTheTemplateFileLacksIsNamedWithItsElement) {
    struct Case {
        const char* name;
        std::function<void(pe::Page&)> set;
        QStringList named;  // empty: written and read back whole
    };
    // Each case puts one character outside CP932 into a different kind of field. The cells are
    // listed row by row, so the third of four is row 2, column 1 in a table of two columns.
    // Characters such as "𠮷" and "😀" take two UTF-16 units and must be named whole, not by half.
    const Case cases[] = {
        {"text", [](pe::Page& p) { p.moji->ll(2).at(1)->text = QStringLiteral("工程é"); },
         {QStringLiteral("レイヤ2 の一行文字(1番)の文字列"), QStringLiteral("「é」")}},
        {"slanted font", [](pe::Page& p) { p.syamoji->ll(2).at(1)->fontname = QStringLiteral("Noto 𠮷"); },
         {QStringLiteral("レイヤ2 の斜方向文字(1番)のフォント名"), QStringLiteral("「𠮷」")}},
        {"multi-line", [](pe::Page& p) { p.tagyoumoji->ll(2).at(1)->mojiretu = QStringLiteral("{\\rtf1 一行目ß}$$%%&&"); },
         {QStringLiteral("レイヤ2 の多行文字(1番)の文字列"), QStringLiteral("「ß」")}},
        {"cell", [](pe::Page& p) { p.hyou->ll(2).at(1)->mojigun = QStringLiteral("a$%#b$%#c😀$%#d$%#"); },
         {QStringLiteral("レイヤ2 の表(1番)の2行1列目の升目の文字列"), QStringLiteral("「😀」")}},
        {"picture", [](pe::Page& p) { p.gazou->nn(1)->filename = QStringLiteral("/home/user/写真é/P001.jpg"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edfixture::fillDrawing(engine.store, 1);
        c.set(*engine.store.page(1));
        const QString path = tmp.file(QStringLiteral("A4縦-字.dvrt"));
        QFile::remove(path);
        doc.clear_undolist();
        try {
            doc.register_template(path, true, false);
            EXPECT_TRUE(c.named.isEmpty()) << "written";
            QString pagetext;
            ASSERT_TRUE(ed::split_template_line(plat::readCp932FirstLine(path), pagetext));
            pe::Engine back;
            pe::make_byougagamen_from_string(back, false, pagetext);
            // The path holds "é" and still has to come back unchanged, so it must be written in a
            // form that CP932 can carry.
            EXPECT_EQ(back.store.current()->gazou->nn(1)->filename, engine.store.page(1)->gazou->nn(1)->filename);
        } catch (const plat::Error& e) {
            ASSERT_FALSE(c.named.isEmpty()) << e.what();
            for (const QString& n : c.named) EXPECT_TRUE(e.message().contains(n)) << e.what();
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

// The same for table cells, which are also joined by "$%#".
TEST(PageTextRule, TableCellsReadBackTheSameOrAreRefusedNamingTheCell) {
    // Cells follow a rule of their own. "単価$#" is fine here though refused as a page text, while
    // "a&" is refused: the "$%#" written after it would form "&$", the pair that also makes "a&$b"
    // fail.
    const struct {
        const char* cell;
        bool refused;
    } cells[] = {{"単価$#", false}, {"単価$", false}, {"a&", true}, {"a&$b", true}, {"a$%#b", true},
                 {"a$#&", true},   {"%#", true},     {"100$ & 50%", false}, {"#", false}};
    for (const auto& c : cells) {
        const QString cell = QString::fromUtf8(c.cell);
        EXPECT_EQ(!pe::pagetext_cell_problem(QStringLiteral("升目"), cell).isEmpty(), c.refused) << c.cell;
        // Whatever the cell holds, its neutralised form must pass the check, for cells here and
        // for page texts on the next line.
        EXPECT_TRUE(pe::pagetext_cell_problem({}, pe::neutralise_cell_text(cell)).isEmpty()) << c.cell;
        EXPECT_TRUE(pe::pagetext_value_problem({}, pe::neutralise_pagetext_value(cell)).isEmpty()) << c.cell;
        if (cell.contains(QStringLiteral("$%#"))) continue;  // no table can hold it: refused at entry
        pe::Engine e;
        pe::thyou* h = e.store.current()->hyou->ll(1).append();
        // One row and two columns, so the widths hold two entries and the heights one, each closed
        // by "$#&". The cell texts are closed by "$%#", the last one included.
        h->gyousuu = 1; h->retusuu = 2; h->active = true;
        h->rcolwidths = QStringLiteral(" 0.5000$#& 0.5000$#&");
        h->rrowheights = QStringLiteral(" 1.0000$#&");
        // The same text goes into both cells, so it is tried with another cell after it and as the
        // last one.
        h->mojigun = cell + QStringLiteral("$%#") + cell + QStringLiteral("$%#");
        try {
            const QString line = ed::make_template_line(pe::make_string_from_byougagamen(e.store, 1));
            EXPECT_FALSE(c.refused) << c.cell;
            QString pagetext;
            ASSERT_TRUE(ed::split_template_line(line, pagetext));
            pe::Engine back;
            pe::make_byougagamen_from_string(back, false, pagetext);
            EXPECT_EQ(back.store.current()->hyou->ll(1).at(1)->mojigun, h->mojigun) << c.cell;
        } catch (const plat::Error& err) {
            EXPECT_TRUE(c.refused) << c.cell << err.what();
            // Both cells are at fault, and the message has to name the first, row 1 and column 1.
            EXPECT_TRUE(err.message().contains(QStringLiteral("1行1列目の升目"))) << err.what();
        }
    }
}

}  // namespace

// The user's registrations are listed beside the shipped templates; a user's template of a
// shipped name stands in for it.
TEST(Templates, TheUsersTemplatesAreListedBesideTheShippedOnes) {
    TempDir tmp;
    const ed::TemplateFolders folders{tmp.file(QStringLiteral("prog")), tmp.file(QStringLiteral("user"))};
    QDir().mkpath(folders.shipped);
    QDir().mkpath(folders.user);
    for (const char* n : {"A4横-b.dvrt", "A4縦-hakusi.dvrt"})
        testsupport::writeBytes(folders.shipped + QLatin1Char('/') + QString::fromUtf8(n), "x");
    // The second name differs from a shipped one only in case and so takes its place in the list.
    // The ".dvr" file is a drawing and must not appear.
    for (const char* n : {"A4横-a.dvrt", "a4縦-HAKUSI.dvrt", "A4横-c.dvr"})
        testsupport::writeBytes(folders.user + QLatin1Char('/') + QString::fromUtf8(n), "x");
    EXPECT_EQ(ed::list_templates(folders), (QStringList{QStringLiteral("A4横-a.dvrt"), QStringLiteral("A4横-b.dvrt"),
                                                         QStringLiteral("a4縦-HAKUSI.dvrt")}));
    EXPECT_EQ(ed::template_file(folders, QStringLiteral("A4横-a.dvrt")), folders.user + QStringLiteral("/A4横-a.dvrt"));
    EXPECT_EQ(ed::template_file(folders, QStringLiteral("A4横-b.dvrt")), folders.shipped + QStringLiteral("/A4横-b.dvrt"));
    // The path has to lead to the user's folder for the replaced name, as the shipped file would
    // give different contents.
    EXPECT_EQ(ed::template_file(folders, QStringLiteral("a4縦-HAKUSI.dvrt")),
              folders.user + QStringLiteral("/a4縦-HAKUSI.dvrt"));
    // Either folder missing or unset lists the other.
    EXPECT_EQ(ed::list_templates({folders.shipped, QString()}).size(), 2);
    EXPECT_EQ(ed::list_templates({QString(), folders.user}).size(), 2);
    bool cut = false;
    // The two folders give three names together, so the limit of two cuts the joined list although
    // neither folder passes it alone.
    EXPECT_EQ(ed::list_templates(folders, &cut, 2).size(), 2);
    EXPECT_TRUE(cut);
}
