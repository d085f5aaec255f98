// The data of one drawing behind its screen: groups, storing, sample data, copying from the
// drawing above, and the check of its attached files.
#include "entry/drawingmodel.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Closes each entry of a group field, the last one included.
const QString L = QStringLiteral("\"!%");

struct Drawings {
    tdeliveryrecords r;
    explicit Drawings(int list = kDrawingList, int n = 2) {
        // The mode has to be set before the loop, because set_drawingdata() writes to the list the
        // mode points to.
        r.drawing_list_mode = list;
        for (int i = 1; i <= n; ++i) r.set_drawingdata(i, QStringLiteral("/zu/%1.p21").arg(i), QString());
        r.set_drawingdatasuu(n);
    }
};

}  // namespace

TEST(DrawingModel, TwoLatLongEntriesAndNoFilesStoreTheFieldsAndAnEmptyFileList) {
    Drawings d;
    tdrawing_model m(d.r);
    m.load(1);
    ASSERT_NE(m.drawing(), nullptr);
    // A drawing without stored edits still starts with one empty entry in each group, so the boxes
    // have an entry to show.
    EXPECT_EQ(m.count(tdrawing_model::latlong), 1);
    EXPECT_EQ(m.count(tdrawing_model::plane), 1);
    EXPECT_EQ(m.count(tdrawing_model::layer), 1);
    m.screen.edit[1] = "平面図";
    m.screen.edit[16] = "0352250";
    m.screen.edit[17] = "1384115";
    // add() first stores the entry in the boxes, then appends an empty one and shows it. That is
    // why box 16 is empty afterwards and the first pair is still in the saved string.
    ASSERT_TRUE(m.add(tdrawing_model::latlong));
    EXPECT_EQ(m.screen.edit[16], "");
    m.screen.edit[16] = "0352300";
    m.screen.edit[17] = "1384200";
    m.save();
    const QString e = d.r.get_drawingdata(1)->edits;
    // The attached files follow the fields as "#()", the count and a separator; without files the
    // count is 0.
    EXPECT_TRUE(e.endsWith("#()0#$")) << e.toStdString();
    // Cut off the file part first, otherwise its separator would count as one more field.
    const QStringList f = edits_split_fields(e.left(e.indexOf("#()")));
    ASSERT_EQ(f.size(), 26);
    EXPECT_EQ(f[0], "平面図");
    // Index 15 is field 16. The latitudes of both entries stand together there and the longitudes
    // in the field after it, so an entry is found again by its position in both.
    EXPECT_EQ(f[15], "0352250" + L + "0352300" + L);
    EXPECT_EQ(f[16], "1384115" + L + "1384200" + L);

    // Loaded again, the first entry shows and the second is there.
    tdrawing_model again(d.r);
    again.load(1);
    EXPECT_EQ(again.count(tdrawing_model::latlong), 2);
    EXPECT_EQ(again.screen.edit[16], "0352250");
    again.show(tdrawing_model::latlong, 1);
    EXPECT_EQ(again.screen.edit[17], "1384200");
}

TEST(DrawingModel, GroupEntriesInsertAndRemove) {
    Drawings d;
    tdrawing_model m(d.r);
    m.load(1);
    m.screen.edit[21] = "A";
    m.add(tdrawing_model::layer);
    m.screen.edit[21] = "B";
    // Going to another entry stores the one being left, so B is kept when A comes up.
    m.show(tdrawing_model::layer, 0);
    m.insert(tdrawing_model::layer);  // before A
    m.screen.edit[21] = "Z";
    // Z is still just in the boxes. Storing it gives the entries Z, A, B, which the checks read
    // from the drawing.
    m.store(tdrawing_model::layer);
    ASSERT_EQ(m.count(tdrawing_model::layer), 3);
    EXPECT_EQ(m.drawing()->sinkilayer[0].ryakugo, "Z");
    EXPECT_EQ(m.drawing()->sinkilayer[1].ryakugo, "A");
    m.remove(tdrawing_model::layer);  // Z goes, A shows
    EXPECT_EQ(m.screen.edit[21], "A");
    // Takes A away and leaves B as the only entry, so the next call meets the last one.
    m.remove(tdrawing_model::layer);
    m.remove(tdrawing_model::layer);  // the only one left is emptied and kept
    EXPECT_EQ(m.count(tdrawing_model::layer), 1);
    EXPECT_EQ(m.screen.edit[21], "");
    EXPECT_EQ(m.screen.edit[22], "");
}

TEST(DrawingModel, SampleDataByListAndRestore) {
    // One row for each list, with the work type to ask for and what boxes 2, 4, 6 and 12 must then
    // hold.
    const struct { int list; int worktype; QString f2, f4, f6, f12; } cases[] = {
        {kDrawingList, 2, "D", "EA", "Z", "BOX01"},
        {kDrawingsList, 1, "C", "PL", "0", "ROAD01"},
        {kDrawingfList, 5, "C", "PL", "Z", "ROAD01"},
    };
    for (const auto& c : cases) {
        Drawings d(c.list);
        tdrawing_model m(d.r);
        m.load(1);
        m.screen.edit[1] = "元の図面名";
        // The test never saves, so the name typed above can come back from the record only because
        // sample() packs the screen before it overwrites the boxes.
        m.sample(c.list, c.worktype);
        EXPECT_EQ(m.screen.edit[2], c.f2) << c.list;
        EXPECT_EQ(m.screen.edit[4], c.f4) << c.list;
        EXPECT_EQ(m.screen.edit[6], c.f6) << c.list;
        EXPECT_EQ(m.screen.edit[12], c.f12) << c.list;
        EXPECT_EQ(m.screen.edit[26], "3.0");
        // What was typed before stays in the record for the restore.
        m.unpack(m.drawing()->edits);
        EXPECT_EQ(m.screen.edit[1], "元の図面名");
    }
}

TEST(DrawingModel, DoubleClickCopiesFromTheDrawingAbove) {
    Drawings d;
    tdrawing_model m(d.r);
    m.load(1);
    m.screen.edit[7] = "○○建設";
    m.screen.edit[18] = "06";
    m.add(tdrawing_model::plane);
    m.screen.edit[18] = "07";
    // Field 18 of this drawing now holds two items, "06" and "07".
    m.save();
    const QString above = d.r.get_drawingdata(1)->edits;
    m.load(2);
    // The last argument says that the drawing is the first in its list. It is then refused,
    // whatever text is passed as the drawing above.
    EXPECT_EQ(m.copy_from_previous(7, above, true), "最初の図面ではこの操作は無効です。");
    EXPECT_EQ(m.copy_from_previous(7, above, false), "");
    EXPECT_EQ(m.screen.edit[7], "○○建設");
    EXPECT_EQ(m.copy_from_previous(18, above, false), "");
    EXPECT_EQ(m.screen.edit[18], "06");  // the first item of a list field
    // The string has two fields, so field 9 does not exist and the message is returned in place of
    // a value.
    EXPECT_EQ(m.copy_from_previous(9, "a#$b#$", false), "前の図面のデータがありません。");
}

TEST(DrawingAttachments, SafAndSxfRules) {
    auto files = [](int rasters, bool saf = false) {
        QStringList l;
        // Odd numbers get "jpg" and even ones "TIF", so two kinds of raster file and an extension
        // in capitals are covered.
        for (int i = 1; i <= rasters; ++i) l << QStringLiteral("/zu/r%1.%2").arg(i).arg(i % 2 ? "jpg" : "TIF");
        if (saf) l << "/zu/a.SAF";
        return l;
    };
    // "3.0" allows nine raster files and refuses the tenth, while "2.0" allows one. "4.0", "3" and
    // an empty version fall under the lower limit as well. Two SAF files are refused in either
    // spelling of the version's raster count, here with a single raster.
    const struct { QStringList list; QString sxf; bool ok; QString message; } cases[] = {
        {files(9), "3.0", true, ""},
        {files(10), "3.0", false, "SXF Ve3.0以上"},
        {files(1), "2.0", true, ""},
        {files(2), "2.0", false, "SXF Ve2.0以下"},
        {files(2), "4.0", false, "SXF Ve2.0以下"},
        {files(2), "", false, "SXF Ve2.0以下"},
        {files(2), "3", false, "SXF Ve2.0以下"},
        {files(1) << "/zu/a.saf" << "/zu/b.saf", "3.0", false, "SAFファイルは２つ以上"},
    };
    for (const auto& c : cases) {
        const tattachment_check r = check_drawing_attachments(c.list, c.sxf);
        EXPECT_EQ(r.ok, c.ok) << c.list.size() << " " << c.sxf.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(r.message.startsWith(c.message)) << r.message.toStdString();
        }
    }
    // The SAF file entered last comes first; other files are left out.
    const tattachment_check r = check_drawing_attachments({"/zu/r1.jpg", "/zu/x.pdf", "/zu/r2.tif", "/zu/a.saf"}, "3.0");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.files, (QStringList{"/zu/a.saf", "/zu/r1.jpg", "/zu/r2.tif"}));
    EXPECT_EQ(r.unknown, QStringList{"/zu/x.pdf"});
}
