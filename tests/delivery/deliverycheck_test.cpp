/*
 * Tests the checks that guard a delivery creation: they build index fields and photo records, run
 * the creation or a single check, and compare the report with the files on disk. A small fixture
 * supplies a temporary folder, replaceable services and options, and passes the written XML to
 * xmllint as a second opinion beside the program's own validation. The first tests cover
 * characters and required values that stop a creation before anything is written, the middle ones
 * the conversion of pictures and the validation of complete works. The last ones compare parsing
 * during the write with reading the file afterwards, and check which files a folder check picks
 * up.
 */
#include "delivery/deliverycheck.h"
#include "delivery/seikasakusei.h"
#include "delivery/xmlvalidate.h"
#include "deliveryfixture.h"
#include "entry/editscodec.h"
#include "platform/cp932.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace t4;
using namespace deliverytest;
using testsupport::TempDir;

namespace {

// Field no (1-based) of an index replaced.
tindex_input withField(tindex_input in, int no, const QString& value) {
    // The list is padded with empty strings up to the field wanted, so a short index still takes
    // the value: with 3 fields and no 7, four are appended and f[6] is set. The number must be at
    // least 1, because 0 would index before the list.
    QStringList f = edits_split_fields(in.edits);
    while (f.size() < no) f << QString();
    f[no - 1] = value;
    in.edits = edits(f);
    return in;
}

// One creation in its own folder. The target path is built from tmp, so tmp has to stay declared
// ahead of it, and the notice callback holds this, so a copied Creation would go on writing its
// notices into the first one.
struct Creation {
    TempDir tmp;
    QString hozonbasyo = tmp.file("電子成果/台帳");
    QStringList notices;
    tdeliveryservices svc = default_delivery_services();
    Creation() {
        QDir().mkpath(tmp.file("photos"));
        // Notices are collected instead of shown, which lets a test assert that a stopped creation
        // raised none.
        svc.notice = [this](const QString& s) { notices << s; };
    }
    // The smallest set of options a creation needs here. replaceChars stays unset, so a creation
    // with these options has nobody to ask and stops at characters that would need replacing.
    tcreation_options options(int kijyunkind = 0) const {
        tcreation_options o;
        // Disk1 and its parent are not made here; the creation has to make them. That is why a
        // missing Disk1 proves that a stopped creation wrote nothing.
        o.target = hozonbasyo + "/Disk1";
        o.exefolder = shippedData();
        o.workfolder = tmp.path();
        o.kijyunkind = kijyunkind;
        return o;
    }
    // Every XML of the written delivery checked by xmllint against the DTD beside it.
    QStringList xmllintProblems() const {
        QStringList out;
        QDirIterator it(hozonbasyo, {"*.XML"}, QDir::Files, QDirIterator::Subdirectories);
        int n = 0;
        while (it.hasNext()) {
            const QString xml = it.next();
            // The declaration and the DOCTYPE have to lie within the first 200 bytes. A two-byte
            // character split by the cut does no harm, as the DTD name stands before it.
            const QString head = plat::fromCp932(testsupport::readBytes(xml).left(200));
            // Takes the text between the quotes after SYSTEM, so a DOCTYPE ending in SYSTEM
            // "PHOTO05.DTD"> gives PHOTO05.DTD, which is then looked for in the folder of the XML
            // itself.
            const QString dtd = head.section("SYSTEM \"", 1).section('"', 0, 0);
            const QString problems = dtdProblems(xml, QFileInfo(xml).absolutePath() + "/" + dtd);
            if (!problems.isEmpty()) out << xml + ": " + problems;
            ++n;
        }
        // An empty result means success to the callers, so finding no file has to count as a
        // problem; otherwise a creation that wrote nothing would pass.
        if (n == 0) out << "no XML written";
        return out;
    }
};

}  // namespace

TEST(CreationChecks, PlatformCharactersStopTheCreationUntilReplaced) {
    Creation c;
    // Field 4 comes back in the report as 工事名称. The value mixes characters to be refused with
    // ordinary kanji such as 区間 and 橋組, which must not be listed.
    const tindex_input index = withField(indexC(), 4, "①区間 ㈱髙橋組");
    auto p = photo(makeJpeg(c.tmp.file("photos/a.jpg")), "Ⅲ工区 ㈱髙橋組", 1);
    std::vector<tphotoxml_record> photos{p};

    tcreation_result r = seika_sakusei_kouji(c.options(), photos, index, c.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFileInfo::exists(c.hozonbasyo + "/Disk1"));
    const QString report = r.problems.join("\n");
    EXPECT_TRUE(report.contains("＜工事管理ファイル(INDEX_C.XML)＞関係")) << report.toStdString();
    // The refused characters are listed in the order they stand in the value, separated by commas,
    // after a column padded with a varying number of spaces.
    EXPECT_TRUE(report.contains(QRegularExpression("工事名称 +右記の使用禁止文字が含まれています。：①,㈱,髙"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression("写真1 写真タイトル +右記の使用禁止文字が含まれています。：Ⅲ,㈱,髙")))
        << report.toStdString();
    EXPECT_FALSE(r.message.contains("提出してください"));

    // Records kept by the caller are checked in place; a replacement works on a copy of them.
    tdelivery_content kept;
    // This content points at the caller's vector and leaves its own photos empty; the replacement
    // below is what fills them.
    kept.index = index;
    kept.photo = true;
    kept.keptPhotos = &photos;
    // Two findings for six characters: the count goes by value, one for the index field and one
    // for the photo title.
    EXPECT_EQ(find_platform_chars(kept, c.svc).size(), 2u);
    replace_platform_chars(kept);
    ASSERT_EQ(kept.photos.size(), 1u);
    // The search now reads the replaced copies. Had it still followed the pointer to the caller's
    // records, it would find the title again.
    EXPECT_TRUE(find_platform_chars(kept, c.svc).empty());
    EXPECT_TRUE(photos[0].title.contains(u'㈱'));

    // The same data held by value, to show that both ways of passing photos end in the same
    // replaced title.
    tdelivery_content content;
    content.index = index;
    content.photo = true;
    content.photos = photos;
    replace_platform_chars(content);
    EXPECT_TRUE(find_platform_chars(content, c.svc).empty());
    EXPECT_EQ(content.photos[0].title, kept.photos[0].title);
    r = seika_sakusei_kouji(c.options(), content.photos, content.index, c.svc);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
    const QString written = plat::fromCp932(testsupport::readBytes(c.hozonbasyo + "/Disk1/INDEX_C.XML"));
    // Shows the replacements as they reach the file: ① becomes (1), ㈱ becomes (株) and 髙 becomes 高.
    EXPECT_TRUE(written.contains("<工事名称>(1)区間 (株)高橋組</工事名称>"));
    EXPECT_EQ(c.xmllintProblems(), QStringList());
}

// Both checks of the creation report only photos that are found, and each photo is looked up
// once for both.
TEST(CreationChecks, PhotosAreLookedUpOnceForBothChecks) {
    Creation c;
    QStringList asked;
    // The default lookup is copied out before the member is overwritten; calling through svc
    // inside the new function would make it call itself without end.
    const auto resolve = c.svc.resolve_file;
    c.svc.resolve_file = [&asked, resolve](const QString& name, plat::FileStamp* stamp) {
        asked << QFileInfo(name).fileName();
        return resolve(name, stamp);
    };
    const QString a = makeJpeg(c.tmp.file("photos/a.jpg"));
    const QString b = makeJpeg(c.tmp.file("photos/b.jpg"));
    tdelivery_content content;
    content.index = indexC();
    content.photo = true;
    // Records 1 and 5 share one file and have no title, record 4 has a title with a refused
    // character, and record 2 names a file that was not made.
    content.photos = {photo(a, "", 1), photo(c.tmp.file("photos/missing.jpg"), "", 2), photo(c.tmp.file("photos/blank.jpg"), "", 3),
                      photo(b, "㈱工区", 4), photo(a, "", 5)};
    const tcontent_check checked = check_content(content, c.svc, {});
    EXPECT_FALSE(checked.go);
    // Missing values decide the message even though a refused character was found too; the lines
    // below still carry both kinds of finding.
    EXPECT_EQ(checked.message, kMissingValuesMessage);
    const QString report = checked.lines.join("\n");
    EXPECT_TRUE(report.contains(QRegularExpression("写真1 写真タイトル +必須記入ですが未入力です。"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression("写真5 写真タイトル +必須記入ですが未入力です。"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression("写真4 写真タイトル +右記の使用禁止文字が含まれています。：㈱"))) << report.toStdString();
    EXPECT_FALSE(report.contains("写真2 ")) << report.toStdString();
    EXPECT_FALSE(report.contains("写真3 ")) << report.toStdString();
    // Lookups are counted by record, not by file name, so a.jpg appears twice, for records 1 and
    // 5. A second check doing its own lookups would lengthen this list.
    EXPECT_EQ(asked, (QStringList{"a.jpg", "missing.jpg", "b.jpg", "a.jpg"}));
}

// A creation checks what it writes once, looking each photo up once for the checks and the
// copy; the question on characters comes before any progress is told, and only what the user
// agreed to is replaced.
TEST(CreationChecks, TheChecksRunOnceWithEachPhotoLookedUpOnce) {
    struct Case {
        const char* name;
        QString title;      // of the second photo
        int answer;         // -1: not asked; 0 no; 1 yes
        bool ok;
    };
    const Case cases[] = {
        {"nothing to replace", "設置状況", -1, true},
        {"characters replaced", "㈱設置状況", 1, true},
        {"characters kept", "㈱設置状況", 0, false},
    };
    for (const Case& k : cases) {
        Creation c;
        QMap<QString, int> asked;
        QStringList events;
        const auto resolve = c.svc.resolve_file;
        c.svc.resolve_file = [&asked, resolve](const QString& name, plat::FileStamp* stamp) {
            // Counts the lookups by file name; the three photos have different names, so a count
            // above 1 means that one record was looked up again.
            ++asked[QFileInfo(name).fileName()];
            return resolve(name, stamp);
        };
        c.svc.progress = [&events](const QString&, int) {
            // Runs of progress calls are folded into one entry, because the test is about what
            // comes before what and not about how often progress is told.
            if (events.isEmpty() || events.last() != "progress") events << "progress";
        };
        tcreation_options o = c.options();
        // Without a callback a refused character would stop the creation, so the case with -1
        // succeeds just because its title holds none.
        if (k.answer >= 0)
            o.replaceChars = [&](const QString& title, const QStringList& lines, const QString& question) {
                events << "asked";
                EXPECT_EQ(title, kCheckReportTitle);
                EXPECT_TRUE(lines.join("\n").contains("写真2 写真タイトル")) << lines.join("\n").toStdString();
                EXPECT_TRUE(question.startsWith(kReplaceCharsQuestion)) << question.toStdString();
                // The question itself names the replacement, so the user sees what a yes will
                // change.
                EXPECT_TRUE(question.contains("㈱→(株)")) << question.toStdString();
                return k.answer == 1;
            };
        std::vector<tphotoxml_record> photos;
        // The chosen title goes to photo 2 alone; the other two have plain titles, which is why
        // the report is expected to name 写真2.
        for (int i = 1; i <= 3; ++i)
            photos.push_back(photo(makeJpeg(c.tmp.file(QStringLiteral("photos/p%1.jpg").arg(i))),
                                   i == 2 ? k.title : QStringLiteral("写真%1").arg(i), i));
        const tcreation_result r = seika_sakusei_kouji(o, photos, indexC(), c.svc);
        EXPECT_EQ(r.ok, k.ok) << k.name << ": " << r.problems.join("\n").toStdString();
        // Holds for the refused case as well: the checks have looked up the three photos before
        // the question is asked. In the other cases the copy has to reuse those results, or the
        // counts would reach 2.
        EXPECT_EQ(asked, (QMap<QString, int>{{"p1.jpg", 1}, {"p2.jpg", 1}, {"p3.jpg", 1}})) << k.name;
        if (k.answer == 0) {
            // After a no, the question is the last thing that happens: no progress follows and
            // Disk1 is not made.
            EXPECT_EQ(events, QStringList{"asked"}) << k.name;
            EXPECT_TRUE(r.problems.isEmpty()) << k.name << ": the list was shown with the question";
            EXPECT_FALSE(QFileInfo::exists(c.hozonbasyo + "/Disk1")) << k.name;
            continue;
        }
        EXPECT_EQ(events, k.answer == 1 ? (QStringList{"asked", "progress"}) : QStringList{"progress"}) << k.name;
        const QString xml = plat::fromCp932(testsupport::readBytes(c.hozonbasyo + "/Disk1/PHOTO/PHOTO.XML"));
        // The expected title is computed by the same replacement for both remaining cases; for
        // 設置状況 it changes nothing, so the title must be written as given.
        EXPECT_TRUE(xml.contains("<写真タイトル>" + QString(k.title).replace("㈱", "(株)") + "</写真タイトル>")) << k.name;
        EXPECT_EQ(photos[1].title, k.title) << k.name << ": the caller's records stay as they are";
        EXPECT_EQ(c.xmllintProblems(), QStringList()) << k.name;
    }

    // Without anyone to ask, the characters stop the creation with their list.
    Creation c;
    const tcreation_result r = seika_sakusei_kouji(c.options(), {photo(makeJpeg(c.tmp.file("photos/a.jpg")), "㈱", 1)},
                                                   indexC(), c.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problemsTitle, kCheckReportTitle);
    EXPECT_TRUE(r.problems.join("\n").contains("右記の使用禁止文字が含まれています。：㈱")) << r.problems.join("\n").toStdString();
    // The stop message stays empty here, unlike a stop for missing values, which sets it to
    // kMissingValuesMessage. The title of the list and its lines carry the reason instead.
    EXPECT_TRUE(r.stopMessage.isEmpty());
}

TEST(CreationChecks, EmptyRequiredGroupsAreListedAndNothingIsWritten) {
    struct Case {
        bool design;
        // Field numbers counted from 1, as withField takes them. They are cleared together, so a
        // group of related fields is tested as wholly empty.
        QList<int> emptied;
        QStringList expected;
    } cases[] = {
        {false, {7, 8, 9, 10}, {"工種", "工法型式", "住所コード", "住所"}},
        {false, {3, 37, 32}, {"工事実績システムバージョン番号", "工事実績システム登録番号", "測地系"}},
        {true, {5, 6, 32}, {"住所コード", "住所", "業務キーワード"}},
    };
    for (const Case& k : cases) {
        Creation c;
        tindex_input in = k.design ? indexD() : indexC();
        // Each pass works on the result of the one before, so the cleared fields add up.
        for (int f : k.emptied) in = withField(in, f, QString());
        const tcreation_result r = k.design ? seika_sakusei_gyoumu(c.options(), {}, in, c.svc)
                                            : seika_sakusei_kouji(c.options(), {}, in, c.svc);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.stopMessage, kMissingValuesMessage);
        EXPECT_FALSE(QFileInfo::exists(c.hozonbasyo + "/Disk1"));
        EXPECT_TRUE(c.notices.isEmpty()) << c.notices.join(" | ").toStdString();  // no error #6632 / #6636
        // The name must start a line and be followed by spaces. So 住所 is not satisfied by the line
        // for 住所コード, and the match also needs some line before it in the report.
        for (const QString& e : k.expected)
            EXPECT_TRUE(r.problems.join("\n").contains(QRegularExpression("\n" + e + " +必須記入ですが未入力です。")))
                << e.toStdString() << "\n" << r.problems.join("\n").toStdString();
    }
}

TEST(CreationChecks, NonJpegPhotosArriveAsJpegsAndDrawingsGetShortNames) {
    Creation c;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString bmp = c.tmp.file("photos/album.bmp");
    img.save(bmp, "BMP");
    // The bytes are kept to show at the end that converting the picture for the delivery left the
    // source as it was.
    const QByteArray before = testsupport::readBytes(bmp);
    const QString tif = c.tmp.file("photos/zu3.tif");
    img.save(tif, "TIFF");
    const QString png = c.tmp.file("photos/zu4.png");
    img.save(png, "PNG");
    auto p = photo(bmp, "ビットマップ", 1);
    // One drawing for each way of naming: a JPEG with a four-letter extension, a TIFF, and a PNG
    // that has to be converted.
    p.sankouzufilenamelist = {makeJpeg(c.tmp.file("photos/zu2.jpeg")), tif, png};
    p.sankouzutitlelist = {"図2", "図3", "図4"};
    // Both modes read the same source files but write into a Creation of their own, so files left
    // by the first run cannot satisfy the second.
    for (const QString mode : {"1", "2"}) {
        Creation d;
        tcreation_options o = d.options();
        o.copygasosuuindex = mode;
        o.copygasosuu = 100;
        const tcreation_result r = seika_sakusei_kouji(o, {p}, indexC(), d.svc);
        ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
        const QString pic = d.hozonbasyo + "/Disk1/PHOTO/PIC/P0000001.JPG";
        QProcess file;
        // Needs the file command on the path. Option -b leaves out the file name, so the answer
        // starts with the type; the extension .JPG alone would not prove a conversion.
        file.start("file", {"-b", pic});
        ASSERT_TRUE(file.waitForFinished());
        EXPECT_TRUE(file.readAll().startsWith("JPEG image data")) << mode.toStdString();
        // The picture keeps its 40 by 30 pixels in both modes with copygasosuu at 100.
        EXPECT_EQ(QImage(pic).size(), QSize(40, 30));
        const QString dra = d.hozonbasyo + "/Disk1/PHOTO/DRA/";
        EXPECT_TRUE(QFileInfo::exists(dra + "D0000001.JPG"));
        // Numbers follow the order of the list, and the TIFF keeps its format while the PNG in
        // third place becomes D0000003.JPG.
        EXPECT_TRUE(QFileInfo::exists(dra + "D0000002.TIF"));
        EXPECT_TRUE(testsupport::readBytes(dra + "D0000003.JPG").startsWith("\xFF\xD8\xFF"));
        // Exactly three files, so neither a source under its long name nor an intermediate of the
        // conversion may stay in the folder.
        EXPECT_EQ(QDir(dra).entryList(QDir::Files).size(), 3);
        EXPECT_EQ(d.xmllintProblems(), QStringList());
    }
    EXPECT_EQ(testsupport::readBytes(bmp), before);  // the album's file is untouched
}

TEST(CreationChecks, ValidationReportsEncodingAndStructureWithLineAndElement) {
    TempDir tmp;
    // The DOCTYPE names the DTD without a folder, so it has to lie beside the XML files under
    // test.
    QFile::copy(shippedData() + "/電子成果関係/PHOTO05.DTD", tmp.file("PHOTO05.DTD"));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n";
    // CP932 bytes of the NEC row under a Shift_JIS declaration.
    testsupport::writeBytes(tmp.file("BAD1.XML"), head + plat::toCp932("<photodata DTD_version=\"05\">\r\n<基礎情報>") +
                                                      "\x87\x40" + plat::toCp932("</基礎情報>\r\n</photodata>\r\n"));
    QList<txml_problem> p = validate_xml_file(tmp.file("BAD1.XML"));
    ASSERT_FALSE(p.isEmpty());
    EXPECT_FALSE(p[0].message.isEmpty());

    // A required element missing; the rest of the file is valid, so that is the only problem.
    testsupport::writeBytes(
        tmp.file("BAD2.XML"),
        head + plat::toCp932("<photodata DTD_version=\"05\">\r\n<基礎情報>\r\n<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
                             "</基礎情報>\r\n<写真情報><写真ファイル情報><シリアル番号>1</シリアル番号>"
                             "<写真ファイル名>P0000001.JPG</写真ファイル名><メディア番号>1</メディア番号></写真ファイル情報>\r\n"
                             "<撮影工種区分><写真-大分類>工事</写真-大分類><写真タイトル>護岸</写真タイトル></撮影工種区分>\r\n"
                             "<撮影情報><撮影年月日>2008-06-01</撮影年月日></撮影情報><代表写真>0</代表写真>"
                             "<提出頻度写真>0</提出頻度写真></写真情報>\r\n</photodata>\r\n"));
    p = validate_xml_file(tmp.file("BAD2.XML"));
    ASSERT_EQ(p.size(), 1);
    // The element reported is the parent whose content is incomplete, as a missing child has no
    // position of its own in the file.
    EXPECT_EQ(p[0].element, QStringLiteral("基礎情報"));
    EXPECT_GT(p[0].line, 0);
    // The path is shown relative to the folder passed in, so just the file name precedes the line
    // number.
    EXPECT_TRUE(format_xml_problem(p[0], tmp.path()).startsWith(QStringLiteral("BAD2.XML %1行目 <基礎情報>：").arg(p[0].line)));

    // The DTD named by the file must be there.
    QFile::remove(tmp.file("PHOTO05.DTD"));
    // With the DTD gone the same file gives one problem, about the DTD, and no longer the one
    // about its structure.
    p = validate_xml_file(tmp.file("BAD2.XML"));
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0].message.contains("PHOTO05.DTD"));
}

// Works as users fill them in: every family, empty optional values, several entries, marks
// that need escaping, half-width katakana, photos with and without reference drawings.
TEST(CreationChecks, RealisticWorksValidateAgainstTheShippedDtds) {
    struct Work {
        bool design;
        int kijyunkind;
        // Pairs of field number and value laid over the fixture's index. An empty string clears a
        // field that may be left empty, and listOf builds a field with several entries.
        QList<std::pair<int, QString>> fields;
        int photos;
    } works[] = {
        {false, 0, {}, 3},
        {false, 0, {{24, ""}, {27, ""}, {30, ""}, {31, "予備1、予備2"}}, 1},
        {false, 1, {{7, listOf({"電気設備工", "通信設備工、受変電設備工"})}, {8, listOf({"A型", "B型"})}}, 2},
        {false, 3, {{4, "○○地区ほ場整備工事 ｶﾝｶﾞｲ <第2期> & 附帯"}, {9, listOf({"01101", "01102"})}, {10, listOf({"札幌市", "小樽市"})}}, 0},
        {false, 4, {{11, "護岸工 L=120m ｺﾝｸﾘｰﾄﾌﾞﾛｯｸ積 (左岸)"}, {30, ""}}, 1},
        {true, 0, {}, 2},
        {true, 1, {{25, "○○ポンプ場"}, {31, ""}, {33, "予備"}}, 0},
        {true, 3, {{32, "ほ場整備、ｶﾝｶﾞｲ"}}, 1},
    };
    int n = 0;
    for (const Work& w : works) {
        ++n;
        Creation c;
        tindex_input in = w.design ? indexD() : indexC();
        for (const auto& [no, v] : w.fields) in = withField(in, no, v);
        std::vector<tphotoxml_record> photos;
        for (int i = 0; i < w.photos; ++i) {
            auto p = photo(makeJpeg(c.tmp.file(QStringLiteral("photos/p%1.jpg").arg(i)), 48, 32, i * 40),
                           i == 0 ? "護岸 <No.1> & 基礎" : "ｶﾞｰﾄﾞﾚｰﾙ設置", i + 1);
            // Only works with two or more photos reach this branch, which gives the second photo a
            // drawing with an empty title and clears its kubun and haskousyu.
            if (i == 1) {
                p.sankouzufilenamelist = {makeJpeg(c.tmp.file(QStringLiteral("photos/z%1.jpg").arg(i)))};
                p.sankouzutitlelist = {""};
                p.kubun.clear();
                p.haskousyu = false;
            }
            photos.push_back(p);
        }
        tcreation_options o = c.options(w.kijyunkind);
        // A work without photos turns the photo part off, so the index files are also validated on
        // their own.
        o.photo = w.photos > 0;
        const tcreation_result r = w.design ? seika_sakusei_gyoumu(o, photos, in, c.svc)
                                            : seika_sakusei_kouji(o, photos, in, c.svc);
        ASSERT_TRUE(r.ok) << "work " << n << ": " << r.problems.join("\n").toStdString();
        EXPECT_EQ(c.xmllintProblems(), QStringList()) << "work " << n;
    }
}

// A file parsed while it was written is checked exactly as the file read afterwards: the same
// problems with the same lines and elements, whatever the chunks; a file that differs from what
// was fed, text that is not well-formed or invalid, or a DTD beside it other than the one parsed
// with, is read again.
TEST(CreationChecks, ParseAheadGivesTheProblemsOfTheFileAsWritten) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n";
    const QByteArray basic = plat::toCp932("<photodata DTD_version=\"05\">\r\n<基礎情報>\r\n<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
                                           "<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n<適用要領基準>土木200805-01</適用要領基準>\r\n"
                                           "</基礎情報>\r\n");
    // Forty entries make the text long enough for many chunks. The second argument is padded to
    // seven digits, so entry 31 names P0000031.JPG, which the next variant removes.
    QByteArray photos;
    for (int i = 1; i <= 40; ++i)
        photos += plat::toCp932(QStringLiteral("<写真情報><写真ファイル情報><シリアル番号>%1</シリアル番号>"
                                               "<写真ファイル名>P%2.JPG</写真ファイル名><メディア番号>1</メディア番号></写真ファイル情報>\r\n"
                                               "<撮影工種区分><写真-大分類>工事</写真-大分類><写真タイトル>護岸</写真タイトル></撮影工種区分>\r\n"
                                               "<撮影情報><撮影年月日>2008-06-01</撮影年月日></撮影情報><代表写真>0</代表写真>"
                                               "<提出頻度写真>0</提出頻度写真></写真情報>\r\n")
                                    .arg(i)
                                    .arg(i, 7, 10, QLatin1Char('0')));
    const QByteArray valid = head + basic + photos + "</photodata>\r\n";
    QByteArray missingElement = valid;
    missingElement.replace(plat::toCp932("<写真ファイル名>P0000031.JPG</写真ファイル名>"), "");
    QByteArray strayText = valid;
    strayText.replace(plat::toCp932("<撮影情報><撮影年月日>"), plat::toCp932("<撮影情報>余計<撮影年月日>"));
    ASSERT_NE(strayText, valid);
    QByteArray undefinedBytes = valid;
    undefinedBytes.replace(plat::toCp932("護岸"), "\x87\x40");
    const QByteArray dtd = testsupport::readBytes(shippedData() + "/電子成果関係/PHOTO05.DTD");
    QByteArray placeRequired = dtd;
    // Dropping the question mark makes 撮影箇所 required. The entries above have none, so a text valid
    // under the shipped DTD becomes invalid under this one.
    placeRequired.replace(plat::toCp932("(撮影箇所?,撮影年月日)"), plat::toCp932("(撮影箇所,撮影年月日)"));
    // A replacement that matches nothing leaves the bytes unchanged without a word; this stops the
    // test before such a case could pass for the wrong reason.
    ASSERT_NE(placeRequired, dtd);
    QByteArray lowerCaseName = valid;
    lowerCaseName.replace("SYSTEM \"PHOTO05.DTD\"", "SYSTEM \"photo05.dtd\"");
    QByteArray otherDtd = valid;
    otherDtd.replace("SYSTEM \"PHOTO05.DTD\"", "SYSTEM \"PHOTO04.DTD\"");
    struct Case {
        const char* what;
        // What the parser is given and what ends up on disk are separate, so the cases can make
        // them differ in either direction.
        QByteArray fed, written;
        int chunk;
        QByteArray besideDtd = {};  // the shipped one when empty
    } cases[] = {
        {"valid", valid, valid, 7},
        {"valid, the DTD named in other case", lowerCaseName, lowerCaseName, 50},
        {"another DTD named", otherDtd, otherDtd, 50},
        {"a DTD beside the file other than the one parsed with", valid, valid, 64, placeRequired},
        {"valid, one chunk", valid, valid, 1 << 20},
        {"an element missing deep in the file", missingElement, missingElement, 100},
        {"bytes Shift_JIS does not define", undefinedBytes, undefinedBytes, 64},
        {"text where only elements may stand", strayText, strayText, 64},
        {"not well-formed", valid.left(valid.size() - 5), valid.left(valid.size() - 5), 64},
        {"written otherwise than fed", valid, missingElement, 64},
        {"fed otherwise than written", missingElement, valid, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        testsupport::writeBytes(tmp.file("PHOTO05.DTD"), c.besideDtd.isEmpty() ? dtd : c.besideDtd);
        // PHOTO04.DTD has the content of the shipped PHOTO05.DTD, so a file naming it is valid,
        // and the difference lies in the name alone.
        QFile::copy(shippedData() + "/電子成果関係/PHOTO05.DTD", tmp.file("PHOTO04.DTD"));
        txml_parse_ahead ahead("PHOTO.XML", shippedData() + "/電子成果関係/PHOTO05.DTD");
        // Each call passes the whole text so far, not just the new piece. With 150 bytes and
        // chunks of 64 the lengths are 64, 128 and 150; the bound of size plus chunk lets the
        // last, clamped step through and then ends the loop.
        for (qsizetype at = c.chunk; at < c.fed.size() + c.chunk; at += c.chunk)
            ahead.advance(c.fed.first(std::min(at, c.fed.size())));
        testsupport::writeBytes(tmp.file("PHOTO.XML"), c.written);
        // Comes after the write, and ties the parsed text to the file on disk so that the folder
        // check can tell whether its result applies.
        ahead.saved_as(tmp.file("PHOTO.XML"), c.fed);
        const QList<txml_problem> got = validate_disk_folder(tmp.path(), &ahead);
        // The same folder checked without the parse ahead is the reference, so the test needs no
        // fixed messages or line numbers.
        const QList<txml_problem> expected = validate_disk_folder(tmp.path());
        // Has to stop the case on a difference, since the loop below indexes both lists by the
        // size of the first.
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].file, expected[i].file);
            EXPECT_EQ(got[i].line, expected[i].line);
            EXPECT_EQ(got[i].element, expected[i].element);
            EXPECT_EQ(got[i].message, expected[i].message);
        }
        const bool asValid = c.written == valid || c.written == lowerCaseName || c.written == otherDtd;
        EXPECT_EQ(expected.isEmpty(), asValid && c.besideDtd.isEmpty());
        // A valid file beside the DTD it names is not read again.
        EXPECT_EQ(ahead.taken(), expected.isEmpty() && c.fed == c.written && c.written != otherDtd);
    }
}

// Every file of a Disk folder and its kind folders named *.xml in any case is checked, nothing
// else, and not the viewer's folder.
TEST(CreationChecks, DiskFolderCheckTakesXmlFilesInAnyCase) {
    TempDir tmp;
    // The element is left open, so a file that is checked must yield a problem; the names in the
    // problems therefore show which files were looked at.
    const QByteArray broken = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a>";
    QDir().mkpath(tmp.file("PHOTO"));
    QDir().mkpath(tmp.file("VIEWER"));
    for (const char* name : {"A.xml", "B.Xml", "PHOTO/C.XML", "D.xsl", "PHOTO/E.xml.bak", "VIEWER/F.XML"})
        ASSERT_TRUE(testsupport::writeBytes(tmp.file(name), broken)) << name;
    QStringList files;
    // One broken file may give several problems, so its name is taken once. The order of the list
    // is kept and compared too: files of the folder itself come before those in PHOTO.
    for (const txml_problem& p : validate_disk_folder(tmp.path()))
        if (!files.contains(QFileInfo(p.file).fileName())) files << QFileInfo(p.file).fileName();
    EXPECT_EQ(files, (QStringList{"A.xml", "B.Xml", "C.XML"}));
}
