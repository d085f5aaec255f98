/*
 * Checks how the viewer's menu is built from the state of a delivery, and how a menu text leads to
 * the template of its preview page. The expected menus are assembled from the helpers below and
 * compared as whole lists, so a changed text, blank or order fails. Menu texts keep their leading
 * half-width and full-width blanks when they are passed on to the lookups. Preview cases load a
 * page into an engine and then read the texts from its store. Template files are made or copied
 * before the call that looks for them.
 */
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "platform/cp932.h"
#include "testsupport.h"
#include "views/templatepage.h"
#include "views/viewmenu.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Read when called: the test main sets the source folder after static initialisation.
QString shippedProgram() { return testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"); }

// The PHOTO.XML block without user templates, as the menu lists it.
QStringList photoBlock(const QStringList& photoTemplates = {}, const QStringList& drawingTemplates = {}) {
    // The underscores in the text-only rows matter: without them A4縦__5写真／頁 would differ from the
    // picture row A4縦  5写真／頁 only in its blanks. In the same way その他_ is kept apart from その他.
    QStringList v{
        QStringLiteral("  ＜PHOTO.XML 写真画像＋文字データ＞"),
        QStringLiteral("  \u3000\u3000A4縦  1写真／頁 その１"),
        QStringLiteral("  \u3000\u3000A4縦  1写真／頁 その２"),
        QStringLiteral("  \u3000\u3000A4横  2写真／頁 "),
        QStringLiteral("  \u3000\u3000A4縦  2写真／頁 その１"),
        QStringLiteral("  \u3000\u3000A4縦  2写真／頁 その２"),
        QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その１"),
        QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その２"),
        QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その３"),
        QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その４"),
        QStringLiteral("    \u3000A4縦  5写真／頁"),
        QStringLiteral("  \u3000\u3000A3横  6写真／頁 その１"),
        QStringLiteral("  \u3000\u3000A3横  6写真／頁 その２"),
        QStringLiteral("    \u3000A3横 10写真／頁"),
        QStringLiteral("  ＜PHOTO.XML 文字データのみ＞"),
        QStringLiteral("    \u3000A4縦__2写真／頁"),
        QStringLiteral("    \u3000A4縦__5写真／頁"),
        QStringLiteral("    \u3000A3横__5写真／頁"),
        QStringLiteral("    \u3000A3横_10写真／頁"),
        QStringLiteral("  ＜PHOTO.XML 写真画像のみ＞"),
    };
    // User templates follow the heading of their kind and come before that kind's fixed last row,
    // indented by six blanks.
    for (const QString& t : photoTemplates) v << QStringLiteral("      ") + t;
    v << QStringLiteral("   \u3000 その他") << QStringLiteral("  ＜PHOTO.XML 参考図のみ＞");
    for (const QString& t : drawingTemplates) v << QStringLiteral("      ") + t;
    v << QStringLiteral("    \u3000その他_");
    return v;
}

// Ends each expected menu below; the empty first entry is the row that separates it from the
// documents.
const QStringList kUtilities{QString(), QStringLiteral("＜＜ユーティリティーズ＞＞"),
                             QStringLiteral("\u3000電子成果用ＣＤラベル印刷"), QStringLiteral("\u3000ファイルリンクリスト")};

// Marks every document kind as read, so whatever is absent from a menu was left out because of the
// kind of delivery.
void readAll(deliverystate& d) { d.xmlfileexists.fill(true); }

// Creates the folder as well, since the template folder does not exist yet in a new temporary
// directory.
void writeCp932(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
}

}  // namespace

TEST(ViewMenu, DesignWorkListsOnlyItsOwnFilesInOrder) {
    deliverystate d;
    // This flag makes it a design-work delivery: the index row becomes INDEX_D.XML although the
    // second argument of make_menu is false.
    d.flag_indexd = true;
    readAll(d);  // MEET, PLAN, OTHRS, FACILITY, DRAWINGS, DRAWINGF read too: never offered here
    QStringList expected{QString(), QStringLiteral("＜＜XML関係データ閲覧・印刷＞＞"), QStringLiteral("  INDEX_D.XML"),
                         QStringLiteral("  REPORT.XML"), QStringLiteral("  DRAWING.XML(A4縦  5図面／頁)"),
                         QStringLiteral("  DRAWING.XML(A3横 10図面／頁)")};
    expected << photoBlock() << kUtilities;
    EXPECT_EQ(make_menu(d, false, {}), expected);
}

TEST(ViewMenu, ConstructionListsItsFilesInReadingOrder) {
    deliverystate d;
    readAll(d);  // REPORT and DRAWING read too: never offered here
    // The photo block stands in the middle, after DRAWINGF and before OTHRS, so appending it at
    // the end would break the order.
    QStringList expected{QString(),
                         QStringLiteral("＜＜XML関係データ閲覧・印刷＞＞"),
                         QStringLiteral("  INDEX_C.XML"),
                         QStringLiteral("  DRAWINGS.XML(A4縦  5図面／頁)"),
                         QStringLiteral("  DRAWINGS.XML(A3横 10図面／頁)"),
                         QStringLiteral("  MEET.XML"),
                         QStringLiteral("  PLAN.XML"),
                         QStringLiteral("  DRAWINGF.XML(A4縦  5図面／頁)"),
                         QStringLiteral("  DRAWINGF.XML(A3横 10図面／頁)")};
    expected << photoBlock({QStringLiteral("写真画像3x2")}, {QStringLiteral("参考図2x2")})
             << QStringLiteral("  OTHRS.XML") << QStringLiteral("  FACILITY.XML") << kUtilities;
    // The braces hold the two lists of user templates, photo first and drawing second.
    EXPECT_EQ(make_menu(d, false, {{QStringLiteral("写真画像3x2")}, {QStringLiteral("参考図2x2")}}), expected);

    // Telecom index, nothing but the index read.
    deliverystate bare;
    // The second argument alone turns the row into INDEX_EC.XML. The index is listed even though
    // no file is marked as read.
    QStringList few{QString(), QStringLiteral("＜＜XML関係データ閲覧・印刷＞＞"), QStringLiteral("  INDEX_EC.XML")};
    few << kUtilities;
    EXPECT_EQ(make_menu(bare, true, {}), few);
}

TEST(ViewMenu, FirstRowFollowsTheStoredNameThenTheA3SixPhotoItem) {
    deliverystate d;
    d.xmlfileexists[size_t(docfile::photo)] = true;
    const QStringList withPhoto = make_menu(d, false, {});
    const QStringList withoutPhoto = make_menu(deliverystate{}, false, {});
    // Stored names carry no outer blanks while the rows do, so the match has to ignore them; the
    // 2写真 row even ends in one. An empty or unknown name falls back to the first A3 six-photo row,
    // and without a photo block to the index row, past the empty row and the heading.
    struct row {
        const QStringList* items;
        QString stored;
        QString expected;
    } rows[] = {
        {&withPhoto, QStringLiteral("A4縦  3写真／頁 その２"), QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その２")},
        {&withPhoto, QStringLiteral("A4横  2写真／頁"), QStringLiteral("  \u3000\u3000A4横  2写真／頁 ")},
        {&withPhoto, QStringLiteral("電子成果用ＣＤラベル印刷"), QStringLiteral("\u3000電子成果用ＣＤラベル印刷")},
        {&withPhoto, QString(), QStringLiteral("  \u3000\u3000A3横  6写真／頁 その１")},
        {&withPhoto, QStringLiteral("もう無い様式"), QStringLiteral("  \u3000\u3000A3横  6写真／頁 その１")},
        {&withoutPhoto, QString(), QStringLiteral("  INDEX_C.XML")},
        {&withoutPhoto, QStringLiteral("A4縦  3写真／頁 その２"), QStringLiteral("  INDEX_C.XML")},
    };
    for (const row& r : rows) {
        const int i = first_menu_row(*r.items, r.stored);
        // Stops before at(), which must not be called with a negative index.
        ASSERT_GE(i, 0) << r.stored.toStdString();
        EXPECT_EQ(r.items->at(i), r.expected) << r.stored.toStdString();
    }
}

TEST(ViewMenu, UserTemplatesAreListedByKindAndOverrideTheSamplePreview) {
    testsupport::TempDir dir;
    // The temporary folder plays the program folder, so the only templates found are those put
    // there below.
    const QString prog = dir.path();
    const QString folder = template_folder(prog);
    QDir().mkpath(folder);
    // A user page named like a fixed item, holding the CD label page; and the item's own sample.
    ASSERT_TRUE(QFile::copy(shippedProgram() + QStringLiteral("/テンプレート/A4縦-labelc.dvrt"),
                            folder + QStringLiteral("/A4縦__2写真／頁.dvrt")));
    // The item now has two candidate files with different content, so the loaded page tells which
    // of them was chosen.
    ASSERT_TRUE(QFile::copy(shippedProgram() + QStringLiteral("/テンプレート/A4縦-INDEX_C.XML.dvrt"),
                            folder + QStringLiteral("/A4縦-PHOTO_P22.XML.dvrt")));
    // Only the first two names may be listed. The other dvrt names have underscores between the
    // characters of the kind, and the last has the wrong extension.
    for (const char* name : {"写真画像3x2.dvrt", "参考図2x2.dvrt", "A4横-写_真_画_像のみその他.dvrt",
                             "A4横-参_考_図のみその他.dvrt", "写真画像.txt"})
        writeCp932(folder + QLatin1Char('/') + QString::fromUtf8(name), QStringLiteral("$#&$\r\n"));

    // The listed names have lost the .dvrt extension, which is the form the menu shows.
    const usertemplates t = list_user_templates(prog);
    EXPECT_EQ(t.photo, QStringList{QStringLiteral("写真画像3x2")});
    EXPECT_EQ(t.drawing, QStringList{QStringLiteral("参考図2x2")});

    // The slash in this item is the full-width one, so the trimmed text can serve as a file name.
    const QString item = QStringLiteral("    \u3000A4縦__2写真／頁");
    // The sample name comes from the item alone and ignores the user's page; it is
    // preview_template_path that lets a file named like the item win.
    EXPECT_EQ(sample_template_name(item, false), QStringLiteral("A4縦-PHOTO_P22.XML.dvrt"));
    EXPECT_EQ(QFileInfo(preview_template_path(prog, item, false)).fileName(), QStringLiteral("A4縦__2写真／頁.dvrt"));

    pe::Engine overridden, label;
    ASSERT_TRUE(load_preview_page(overridden, prog, item, false));
    // The user's page is a copy of this label page, so loading the original gives the text to
    // compare with.
    ASSERT_TRUE(load_preview_page(label, shippedProgram(), QStringLiteral("\u3000電子成果用ＣＤラベル印刷"), false));
    pe::tmoji* mine = moji_at(overridden.store, 1, 7, 1);
    pe::tmoji* sample = moji_at(label.store, 1, 7, 1);
    // Both pointers are read on the next line, so a missing text must end the test here.
    ASSERT_TRUE(mine && sample);
    EXPECT_EQ(mine->text, sample->text);

    // A user template previews itself; a heading has nothing to show.
    EXPECT_EQ(QFileInfo(preview_template_path(prog, QStringLiteral("      写真画像3x2"), false)).fileName(),
              QStringLiteral("写真画像3x2.dvrt"));
    pe::Engine heading;
    EXPECT_FALSE(load_preview_page(heading, prog, QStringLiteral("＜＜XML関係データ閲覧・印刷＞＞"), false));
    EXPECT_EQ(heading.store.pagecount, 1);
}

TEST(ViewMenu, PreviewOfTheTelecomIndexCarriesItsOwnTitle) {
    // Two engines, so that both pages are in memory at once for the comparison.
    pe::Engine ec, c;
    ASSERT_TRUE(load_preview_page(ec, shippedProgram(), QStringLiteral("  INDEX_EC.XML"), false));
    ASSERT_TRUE(load_preview_page(c, shippedProgram(), QStringLiteral("  INDEX_C.XML"), false));
    ASSERT_TRUE(moji_at(ec.store, 1, 7, 1) && moji_at(c.store, 1, 7, 1));
    EXPECT_EQ(moji_at(ec.store, 1, 7, 1)->text, QStringLiteral("INDEX_EC.XML関係データ"));
    EXPECT_NE(moji_at(c.store, 1, 7, 1)->text, QStringLiteral("INDEX_EC.XML関係データ"));
    // Same sample page otherwise.
    EXPECT_EQ(ec.store.paperwidthmm, c.store.paperwidthmm);
    // Equal paper width and equal text counts show that the title was exchanged without adding or
    // dropping anything on this layer.
    EXPECT_EQ(ec.store.page(1)->moji->ll(8).count(), c.store.page(1)->moji->ll(8).count());
}

TEST(ViewMenu, CdLabelSampleFollowsTheKindOfDelivery) {
    const QString item = QStringLiteral("\u3000電子成果用ＣＤラベル印刷");
    // The second argument decides between the two label samples; the item text is the same for
    // both.
    EXPECT_EQ(sample_template_name(item, true), QStringLiteral("A4縦-labeld.dvrt"));
    EXPECT_EQ(sample_template_name(item, false), QStringLiteral("A4縦-labelc.dvrt"));
    // The paper size moves from the brackets to the front of the file name, and the number of
    // drawings per page is dropped.
    EXPECT_EQ(sample_template_name(QStringLiteral("  DRAWINGF.XML(A3横 10図面／頁)"), false),
              QStringLiteral("A3横-DRAWINGF.XMLsample.dvrt"));
    EXPECT_EQ(sample_template_name(QStringLiteral("    \u3000その他_"), false), QStringLiteral("A4横-参_考_図のみその他.dvrt"));
}

TEST(ViewMenu, TemplateLineWithoutSeparatorLeavesAnEmptyPage) {
    testsupport::TempDir dir;
    // Written under the sample name that the MEET row looks up, so the load really meets the
    // malformed line.
    writeCp932(template_folder(dir.path()) + QStringLiteral("/A4縦-MEET.XMLsample.dvrt"), QStringLiteral("no separator\r\n"));
    InfoRecorder info;
    pe::Engine e;
    // The result is still true: a bad line is reported by a message and does not count as a failed
    // load.
    EXPECT_TRUE(load_preview_page(e, dir.path(), QStringLiteral("  MEET.XML"), false));
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #9379")});
    // Page and text container must exist before the count is read; the page is empty, not absent.
    ASSERT_TRUE(e.store.page(1) && e.store.page(1)->moji);
    EXPECT_EQ(e.store.page(1)->moji->ll(7).count(), 0);
}

TEST(ViewMenu, PageShowingAFileComparesNamePartsWithoutCase) {
    pe::PageStore st;
    st.pagecount = 3;
    // The last path uses backslashes, which QFileInfo does not treat as separators on Unix, so the
    // name has to be split off in another way.
    const char* files[] = {"/d/Disk1/PHOTO/PIC/P0000001.JPG", "/d/Disk1/PHOTO/PIC/P0000002.JPG",
                           "C:\\Disk1\\PHOTO\\PIC\\P0000003.JPG"};
    for (int pg = 1; pg <= 3; ++pg) {
        // Pages count from 1 and the array from 0. Each page is prepared before a picture is
        // appended to it.
        st.prepare_1_page(pg);
        pe::tgazou* g = st.page(pg)->gazou->append();
        g->filename = QString::fromUtf8(files[pg - 1]);
        g->active = true;
    }
    // Folder and case both differ from the stored path, so the name part alone decides.
    EXPECT_EQ(page_showing_file(st, QStringLiteral("/elsewhere/p0000002.jpg")), 2);
    EXPECT_EQ(page_showing_file(st, QStringLiteral("/x/P0000003.JPG")), 3);
    // Page numbers start at 1, which leaves 0 free to mean that no page shows the file. An empty
    // name gives 0 too.
    EXPECT_EQ(page_showing_file(st, QStringLiteral("/x/P0000009.JPG")), 0);
    EXPECT_EQ(page_showing_file(st, QString()), 0);
}

TEST(ViewMenu, TrimRemovesHalfAndFullWidthBlanksOnlyAtTheEnds) {
    // The blanks inside the text stay, double ones included, because they are part of the item's
    // name.
    EXPECT_EQ(trim_menu_text(QStringLiteral("  \u3000\u3000A4縦  3写真／頁 その２ \u3000")), QStringLiteral("A4縦  3写真／頁 その２"));
    EXPECT_EQ(trim_menu_text(QStringLiteral(" \u3000 ")), QString());
}
