// The index files of both families, byte for byte as the delivery writes them into a Disk folder.
#include "delivery/indexxml.h"
#include "delivery/xmltext.h"
#include "entry/editscodec.h"
#include "deliveryfixture.h"

#include <gtest/gtest.h>

using namespace t4;
using namespace deliverytest;

namespace {

tindex_route designRoute() {
    tindex_route r;
    r.taisyousuikeirosencode = "8303010001";
    r.taisyousuikeirosenmei = "荒川";
    r.gendoukyuudoukubun = "2";
    r.taisyoukasencode = "8303010001";
    r.sayuu = "1";
    r.sokuten = {{"No.1", "10", "No.5", "0"}};
    // The blank row ahead of the filled one makes the golden file fix how an empty distance row is
    // written.
    r.kyorihyou = {{"", "", "", ""}, {"20", "100", "21", "0"}};
    return r;
}

// Splits the edits of indexD, replaces two fields by position and joins them again, so the split
// must give at least 33 fields.
tindex_input designFull() {
    tindex_input in = indexD();
    QStringList f = edits_split_fields(in.edits);
    f[24] = "荒川橋";
    f[32] = "予備一、予備二";
    in.edits = edits(f);
    in.routes = {designRoute(), designRoute()};
    // Only the name differs between the two routes, so routes written in the wrong order change
    // the bytes.
    in.routes[1].taisyousuikeirosenmei = "入間川";
    return in;
}

// One golden file and its input; design picks the composer, the folder lines and the 2 or 1 handed
// to index_lines_for_disk.
struct Case {
    const char* golden;
    bool design;
    tindex_input in;
    int kijyunkind;
    tindex_folders folders;
};

TEST(IndexGolden, BothFamiliesWrittenAsTheGoldenFiles) {
    tindex_folders all;
    all.drawings = all.spec = all.meet = all.plan = all.drawingf = all.photo = all.facility = all.othrs = true;
    // An empty name between two filled ones, and one in half-width katakana, so the golden file
    // fixes how both come out.
    all.othrs_subfoldernames = {"品質記録", "", "ｶﾀﾛｸﾞ"};
    tindex_folders design;
    design.report = design.drawing = design.photo = true;
    const std::vector<Case> cases = {
        {"INDEX_C.XML", false, indexC(), 0, all},
        {"INDEX_D.XML", true, designFull(), 0, design},
        {"INDEX_ED.XML", true, indexD(), 1, tindex_folders{}},
    };
    const auto svc = default_delivery_services();
    testsupport::TempDir tmp;
    for (const Case& c : cases) {
        const QStringList lines = c.design ? compose_INDEX_D_XML(c.in, c.kijyunkind, kDefaultVersionLabel, svc)
                                           : compose_INDEX_C_XML(c.in, c.kijyunkind, kDefaultVersionLabel, svc);
        const QStringList folderLines = c.design ? index_d_folder_lines(c.folders) : index_c_folder_lines(c.folders, svc);
        const QString path = tmp.file(QString::fromUtf8(c.golden));
        write_xml_lines(path, index_lines_for_disk(lines, 1, 2, c.design ? 2 : 1, folderLines));
        const QByteArray expected =
            testsupport::readBytes(testsupport::sourceDir() + "/tests/fixtures/delivery/index/" + c.golden);
        // Without this, an empty golden file would match an empty output. It ends the whole test,
        // while a mismatch below lets the remaining cases run.
        ASSERT_FALSE(expected.isEmpty()) << c.golden;
        EXPECT_EQ(testsupport::readBytes(path), expected) << c.golden;
    }
}

}  // namespace
