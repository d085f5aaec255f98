// Deliveries written by the main program's writers open in the viewer.
#include "../../delivery/deliveryfixture.h"
#include "delivery/seikasakusei.h"
#include "dxfraster/dxfraster.h"
#include "platform/cp932.h"
#include "platform/pathutil.h"
#include "scripteddialogs.h"
#include "viewer/browsetree.h"
#include "viewer/loader.h"
#include "views/kindpages.h"
#include "views/indexview.h"
#include "views/templatepage.h"
#include "views/xmlframe.h"

#include <QDirIterator>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <map>

using namespace deliverytest;

namespace {
// Members are initialised in declaration order, and that order matters here: target is built from
// tmp, and shown is a reference into boxes, so each must stay below what it uses. boxes lives from
// before the writing until the end of the test, so an empty shown at the end speaks for both the
// writing and the viewer's reading.
struct Written {
    testsupport::TempDir tmp;
    QString target = tmp.file("成果 品/Disk1");  // a blank in the path, as users make them
    testsupport::ProgramScriptedDialogs boxes;
    QStringList& shown = boxes.infos;

    // Writes a construction (kijyunkind 0) or telecom (1) delivery of photos alone; tests that
    // also need documents or drawings fill their own options. The capacity decides how many Disk
    // folders come out: five photos of 400,000 bytes at capacity 1 give three, while four small
    // JPEGs at 700 stay on one.
    t4::tcreation_result write(const std::vector<t4::tphotoxml_record>& photos, int kijyunkind, double capacityMb) {
        t4::tcreation_options o;
        o.target = target;
        o.exefolder = shippedData();
        o.workfolder = tmp.path();
        o.stylesheet = true;
        o.kijyunkind = kijyunkind;
        o.mediumItem = 3;  // その他: typed capacity
        o.typedCapacity = capacityMb;
        t4::tdeliveryservices svc = t4::default_delivery_services();
        // Notices from the writers are dropped here, so they do not reach boxes and cannot make
        // the closing check on shown fail.
        svc.notice = [](const QString&) {};
        return t4::seika_sakusei_kouji(o, photos, indexC(), svc);
    }
};

// The default hooks with two answers fixed: a request for another medium is refused, and no folder
// counts as removable. A load can therefore complete a delivery of several disks only from the
// Disk folders it finds by itself. store is a folder inside the test's own temporary directory.
viewer::loaderhooks hooksWithoutMedia(const QString& store) {
    viewer::loaderhooks h = viewer::default_loaderhooks(store);
    h.ask_for_medium = [](bool, int, QString&) { return false; };
    h.is_removable = [](const QString&) { return false; };
    return h;
}
}  // namespace

TEST(WrittenDelivery, ThreeDiskConstructionDeliveryOpensWhole) {
    Written w;
    QDir().mkpath(w.tmp.file("photos"));
    std::vector<t4::tphotoxml_record> photos;
    // Five blobs of 400,000 bytes, each filled with its own letter. At a capacity of 1 MB two of
    // them fit on a disk (800,000) and a third does not (1,200,000), so the photos fall 2, 2 and 1
    // over three disks. The first title carries XML markup characters and half-width katakana to
    // exercise escaping and width conversion.
    for (int i = 0; i < 5; ++i)
        photos.push_back(photo(makeBlob(w.tmp.file(QStringLiteral("photos/p%1.jpg").arg(i)), 400000, char('a' + i)),
                               i == 0 ? QStringLiteral("A&B<1> ｶﾞｰﾄﾞ") : QStringLiteral("写真%1").arg(i + 1), i + 1));
    const t4::tcreation_result r = w.write(photos, 0, 1);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.disks, 3);

    viewer::deliverystate d;
    // Set before loading and used again further down, where prepare_index_c takes the page
    // template from this folder.
    d.programfolder = testsupport::sourceDir() + "/data/tessel4viewer";
    ASSERT_TRUE(viewer::read_all_xmldata(d, w.target + "/INDEX_C.XML", hooksWithoutMedia(w.tmp.file("store"))));
    // Only the index in Disk1 was named, so a count of three shows that the load found Disk2 and
    // Disk3 without asking for a medium.
    EXPECT_EQ(d.mediacount, 3);
    EXPECT_EQ(d.deliveryfolderlist.size(), 3);
    EXPECT_EQ(d.xmlindexcfunc.koujimeisyou, QStringLiteral("国道1号ガードレール設置工事"));
    ASSERT_EQ(d.xmlphotofunc.xmlsdatasuu(), 5);
    // Escaped values come back as typed; half-width katakana were written full-width and
    // full-width digits half-width.
    EXPECT_EQ(d.xmlphotofunc.xmlsdata[0].syasintitle, QStringLiteral("A&B<1> ガード"));
    // Element 4 is the fifth photo, the one left over for the third disk after two pairs.
    EXPECT_EQ(d.xmlphotofunc.xmlsdata[4].mediabangou, 3);
    QString full;
    // The record holds a bare file name; the full path has to lead into Disk3 although the index
    // that was opened lies in Disk1.
    ASSERT_TRUE(viewer::getfullpicdrafilemei(d, d.xmlphotofunc.xmlsdata[4].syasinfilemei, full));
    EXPECT_TRUE(full.contains("/Disk3/")) << full.toStdString();

    viewer::browsetree tree;
    tree.build(d.selectedindexfilename, d.xmlphotofunc.xmlsdata);
    // A negative node number means the tree has no photo node, so this has to hold before the
    // number is used as an index below.
    ASSERT_GE(tree.photonode(), 0);
    EXPECT_EQ(tree.nodes()[tree.photonode()].totalcount, 5);

    pe::Engine engine;
    // Takes the values from the index just read and builds the index page in the engine's store.
    // The construction name must then stand on page 1 as text, which ties the written XML to what
    // the user sees.
    viewer::prepare_index_c(engine, d.programfolder, d.xmlindexcfunc, d.telecomindex());
    EXPECT_EQ(viewer::moji_at(engine.store, 1, 8, 1)->text, d.xmlindexcfunc.koujimeisyou);
    EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join(" | ").toStdString();
}

TEST(WrittenDelivery, TelecomIndexWithItsVersion03DtdOpens) {
    Written w;
    QDir().mkpath(w.tmp.file("photos"));
    const t4::tcreation_result r =
        w.write({photo(makeJpeg(w.tmp.file("photos/a.jpg")), QStringLiteral("電通"), 1)}, 1, 100);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Looks the index up without regard to letter case and gives back the path as it is on disk,
    // or an empty string if there is none. The reader then gets a name that also opens on a
    // case-sensitive file system.
    const QString index = plat::findPathCaseInsensitive(w.target + "/INDEX_EC.XML");
    ASSERT_FALSE(index.isEmpty());
    // The index reader is used directly, without the rest of the load, so a failure here points at
    // the index or its DTD and not at photos or media.
    viewer::txmlindex_cfunc f;
    ASSERT_TRUE(f.get_index_cdata(index));
    EXPECT_TRUE(f.telecom);
    EXPECT_EQ(f.koujimeisyou, QStringLiteral("国道1号ガードレール設置工事"));
}

// The built viewer, started on a 1920×1080 offscreen screen with a delivery written by the
// writers, reads the whole delivery (its log says what it read).
TEST(WrittenDelivery, ViewerProgramReadsAWrittenDeliveryWhole) {
    // The folder of the built programs comes from the environment. With TESSEL_BIN_DIR unset the
    // path becomes /電子納品4ビューワ/tessel4viewer, and the next check fails with that path in its
    // message.
    const QString exe = QString::fromUtf8(qgetenv("TESSEL_BIN_DIR")) + QStringLiteral("/電子納品4ビューワ/tessel4viewer");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
    Written w;
    QDir().mkpath(w.tmp.file("photos"));
    std::vector<t4::tphotoxml_record> photos;
    for (int i = 0; i < 4; ++i)
        photos.push_back(photo(makeJpeg(w.tmp.file(QStringLiteral("photos/p%1.jpg").arg(i)), 64, 48, i * 60),
                               QStringLiteral("写真%1").arg(i + 1), i + 1));
    // At a capacity of 700 the four small JPEGs need one disk, which is why the log line checked
    // at the end says media=1/1 and photos=4.
    const t4::tcreation_result r = w.write(photos, 0, 700);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();

    // Qt's offscreen platform plugin reads its screens from this file, so the viewer sees the same
    // 1920×1080 screen on whatever machine runs the test.
    const QString config = w.tmp.file("screen.json");
    testsupport::writeBytes(config, R"({"screens":[{"name":"s1","x":0,"y":0,"width":1920,"height":1080,
        "logicalDpi":96}]})");
    QProcess viewerProcess;
    // setProcessEnvironment replaces the whole environment of the child, so the system's own is
    // copied first and then changed; otherwise variables the program needs to start would be
    // missing.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Named relative to the working folder: the platform plugin reads the name as Latin-1, so a
    // temporary folder with Japanese in its path would not be found.
    viewerProcess.setWorkingDirectory(w.tmp.path());
    // fileName() leaves just screen.json, which the viewer finds because its working directory,
    // set above, is the folder holding that file.
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + QFileInfo(config).fileName());
    // Qt derives the application data folder from this variable on Linux, so the viewer's log
    // lands below the temporary folder, where the test can read it, and not in the user's own
    // data.
    env.insert("XDG_DATA_HOME", w.tmp.file("viewerhome"));
    viewerProcess.setProcessEnvironment(env);
    // The arguments go to the program as a list and not through a shell, so the blank in the
    // target path does not split the file name in two.
    viewerProcess.start(exe, {w.target + "/INDEX_C.XML"});
    ASSERT_TRUE(viewerProcess.waitForStarted());
    const QString log = w.tmp.file("viewerhome/hollowmint/tesseldensinouhin3viewer/_log.txt");
    QString text;
    // Polls for at most 300 rounds of 100 ms, about 30 seconds, and stops as soon as the log
    // mentions read_delivery. waitForFinished gives false while the viewer is still running, which
    // makes it the pause between two reads; true means the viewer has ended, and text then keeps
    // what the round before had read.
    for (int i = 0; i < 300 && !text.contains("read_delivery"); ++i) {
        if (viewerProcess.waitForFinished(100)) break;
        // The log is CP932 and is read again from its start each round, so text holds the whole
        // log so far and not just the newest part.
        text = plat::fromCp932(testsupport::readBytes(log));
    }
    // The viewer stays open after loading, so it is ended by force. Waiting for its end matters as
    // well: the temporary folder it works in is removed when w goes out of scope.
    viewerProcess.kill();
    viewerProcess.waitForFinished();
    EXPECT_TRUE(text.contains("read_all_xmldata=true")) << text.toStdString();
    EXPECT_TRUE(text.contains("read_delivery index=INDEX_C.XML media=1/1 photos=4 kijun=土木200805-01"))
        << text.toStdString();
}

// A delivery with every document kind of a construction delivery loads whole; the browse tree
// offers each kind the index names.
TEST(WrittenDelivery, DocumentKindsLoadAndAreOffered) {
    Written w;
    QDir().mkpath(w.tmp.file("docs"));
    // Creates a small file and returns its path. It is called while the records are being built,
    // so the originals exist by the time the writers look for them.
    auto file = [&](const QString& name) {
        testsupport::writeBytes(w.tmp.file("docs/" + name), "content");
        return w.tmp.file("docs/" + name);
    };
    // Builds the edits string of a record with n fields. The map keys are field numbers counted
    // from 1 and must lie within 1 to n; fields not named stay empty. For example fields(8, {{7,
    // soft}, {8, content}}) fills f[6] and f[7] and leaves the six before them blank.
    auto fields = [](int n, const std::map<int, QString>& v) {
        QStringList f(n);
        for (const auto& [k, s] : v) f[k - 1] = s;
        return edits(f);
    };
    // order is fixed at 1 because each kind has a single document in this test. sub matters for
    // OTHRS alone and stays empty for the others.
    auto doc = [](const QString& name, const QString& e, const QStringList& files, const QString& sub = {}) {
        t4::tdocument_record d;
        d.name = name;
        d.edits = e;
        d.files = files;
        d.order = 1;
        d.subfoldername = sub;
        return d;
    };
    t4::tdocuments_input docs;
    // Some fields hold a list with one entry per original file. The entries of soft and content go
    // with the files by position, so here one entry matches the one file of a document.
    const QString soft = listOf({"Acrobat"}), content = listOf({"本文"});
    docs.meet = {doc("協議", fields(18, {{4, "協議"}, {13, soft}, {14, content}, {16, "2019/03/26"}, {17, "2019/03/27"}}),
                     {file("a.pdf")})};
    docs.plan = {doc("計画", fields(8, {{7, soft}, {8, content}}), {file("b.pdf")})};
    // The subfolder code and the Japanese subfolder name are kept apart: ORG001 goes with the
    // first entry of othrs_subfoldernames, ORG002 would go with the second. The file name also has
    // to be listed in field 1.
    docs.othrs = {doc("資料", fields(7, {{1, listOf({"c.pdf"})}, {3, soft}, {4, content}}), {file("c.pdf")}, "ORG001")};
    docs.othrs_subfoldernames = {"基準書"};

    t4::tcreation_options o;
    o.target = w.target;
    o.exefolder = shippedData();
    o.workfolder = w.tmp.path();
    // Filling docs is not enough to ask for a kind; each document kind has its own switch in the
    // options. Photos need none here and are simply passed to the call.
    o.meet = o.plan = o.othrs = true;
    o.mediumItem = 3;
    o.typedCapacity = 100;
    t4::tdeliveryservices svc = t4::default_delivery_services();
    svc.notice = [](const QString&) {};
    QDir().mkpath(w.tmp.file("photos"));
    const t4::tcreation_result r = t4::seika_sakusei_kouji(
        o, {photo(makeJpeg(w.tmp.file("photos/a.jpg")), QStringLiteral("写真"), 1)}, indexC(), svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();

    const QString index = w.target + "/INDEX_C.XML";
    viewer::deliverystate d;
    d.programfolder = testsupport::sourceDir() + "/data/tessel4viewer";
    ASSERT_TRUE(viewer::read_all_xmldata(d, index, hooksWithoutMedia(w.tmp.file("store"))));
    EXPECT_EQ(d.mediacount, 1);
    viewer::browsetree tree;
    tree.build(index, d.xmlphotofunc.xmlsdata);
    QStringList kinds;
    // Level 1 holds the kinds. Taking the first word cuts off the counts a node may carry, so that
    // "PHOTO ( 3-0 )" becomes "PHOTO" and can be compared by name.
    for (const auto& n : tree.nodes())
        if (n.level == 1) kinds << n.text.section(' ', 0, 0);
    // This checks presence only, so other level 1 nodes and their order are left open; the telecom
    // test below compares the whole list.
    for (const char* k : {"MEET", "PLAN", "PHOTO", "OTHRS"}) EXPECT_TRUE(kinds.contains(k)) << k << kinds.join(",").toStdString();
    EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join(" | ").toStdString();
}

namespace {

// Every XML file of the delivery rewritten in another encoding, its declaration saying so.
void reencode(const QString& folder, const QString& encoding) {
    // Goes down into subfolders, so one call covers the index and the XML of every kind. The name
    // filter ignores letter case unless QDir::CaseSensitive is given, so .xml files match too.
    QDirIterator it(folder, {"*.XML"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString text = plat::fromCp932(testsupport::readBytes(path));
        // The replacement below does nothing if the declaration is spelled differently, which
        // would leave a file whose bytes and declaration disagree; this catches it. It also means
        // a delivery can be rewritten once, from the Shift_JIS the writers produce. A failed
        // ASSERT leaves this helper only, not the test calling it.
        ASSERT_TRUE(text.contains("encoding=\"Shift_JIS\"")) << path.toStdString();
        text.replace("encoding=\"Shift_JIS\"", "encoding=\"" + encoding + "\"");
        QByteArray bytes;
        if (encoding == "UTF-8") {
            bytes = text.toUtf8();
        } else {
            // Anything other than UTF-8 ends up here as little-endian UTF-16. The byte order mark
            // is needed because a declaration of "UTF-16" does not say which byte comes first.
            QStringEncoder enc(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
            bytes = enc(text);
        }
        ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    }
}

}  // namespace

// A telecom delivery with documents and photos, as written and rewritten in UTF-8 and UTF-16 the
// way other programs write them: the viewer reads every record, and the browse tree has the
// telecom index and the photo counts.
TEST(WrittenDelivery, TelecomDeliveryInEveryEncodingLoadsEveryRecord) {
    // Each encoding gets a fresh Written and a newly written delivery, since reencode expects
    // Shift_JIS files and would refuse a folder it had already changed.
    for (const QString encoding : {"Shift_JIS", "UTF-8", "UTF-16"}) {
        // Adds the encoding to every failure message in this round, which would otherwise look the
        // same for all three.
        SCOPED_TRACE(encoding.toStdString());
        Written w;
        QDir().mkpath(w.tmp.file("docs"));
        auto file = [&](const QString& name) {
            testsupport::writeBytes(w.tmp.file("docs/" + name), "content");
            return w.tmp.file("docs/" + name);
        };
        auto fields = [](int n, const std::map<int, QString>& v) {
            QStringList f(n);
            for (const auto& [k, s] : v) f[k - 1] = s;
            return edits(f);
        };
        // order is a parameter in this test because there are two meetings, numbered 1 and 2.
        auto doc = [](const QString& name, const QString& e, const QStringList& files, int order, const QString& sub = {}) {
            t4::tdocument_record d;
            d.name = name;
            d.edits = e;
            d.files = files;
            d.order = order;
            d.subfoldername = sub;
            return d;
        };
        // Two entries each, matching the two originals of a meeting. For m2.pdf and m2.xls the
        // second entry, 数量, belongs to m2.xls, and that is what the check on meetorignal[1] reads
        // back.
        const QString soft = listOf({"Acrobat", "Excel"}), content = listOf({"本文", "数量"});
        t4::tdocuments_input docs;
        for (int n = 1; n <= 2; ++n)
            docs.meet.push_back(doc(QStringLiteral("第%1回協議").arg(n),
                                    fields(18, {{4, "協議"}, {13, soft}, {14, content}, {16, "2019/03/26"}, {17, "2019/03/27"}}),
                                    {file(QStringLiteral("m%1.pdf").arg(n)), file(QStringLiteral("m%1.xls").arg(n))}, n));
        docs.plan = {doc("施工計画書", fields(8, {{7, soft}, {8, content}}), {file("b.pdf")}, 1)};
        docs.othrs = {doc("資料", fields(7, {{1, listOf({"c.pdf"})}, {3, soft}, {4, content}}), {file("c.pdf")}, 1, "ORG001")};
        docs.othrs_subfoldernames = {"基準書"};

        t4::tcreation_options o;
        o.target = w.target;
        o.exefolder = shippedData();
        o.workfolder = w.tmp.path();
        // Selects the telecom standard, so the index is written as INDEX_EC.XML and not
        // INDEX_C.XML.
        o.kijyunkind = 1;
        o.meet = o.plan = o.othrs = true;
        o.mediumItem = 3;
        o.typedCapacity = 100;
        t4::tdeliveryservices svc = t4::default_delivery_services();
        svc.notice = [](const QString&) {};
        QDir().mkpath(w.tmp.file("photos"));
        std::vector<t4::tphotoxml_record> photos;
        for (int i = 0; i < 3; ++i)
            photos.push_back(photo(makeJpeg(w.tmp.file(QStringLiteral("photos/p%1.jpg").arg(i))), QStringLiteral("写真%1").arg(i + 1), i + 1));
        const t4::tcreation_result r = t4::seika_sakusei_kouji(o, photos, indexC(), svc, docs);
        ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
        // Shift_JIS is what the writers produce, so that round loads the delivery untouched and
        // serves as the baseline for the other two.
        if (encoding != "Shift_JIS") reencode(w.target, encoding);

        const QString index = w.target + "/INDEX_EC.XML";
        viewer::deliverystate d;
        d.programfolder = testsupport::sourceDir() + "/data/tessel4viewer";
        ASSERT_TRUE(viewer::read_all_xmldata(d, index, hooksWithoutMedia(w.tmp.file("store"))));
        EXPECT_EQ(d.xmlindexcfunc.koujimeisyou, QStringLiteral("国道1号ガードレール設置工事"));
        ASSERT_EQ(d.xmlphotofunc.xmlsdatasuu(), 3);
        EXPECT_EQ(d.xmlphotofunc.xmlsdata[2].syasintitle, QStringLiteral("写真3"));
        ASSERT_EQ(d.xmlmeetfunc.data.size(), 2u);
        EXPECT_EQ(d.xmlmeetfunc.data[1].utiawasebomeisyou, QStringLiteral("第2回協議"));
        ASSERT_EQ(d.xmlmeetfunc.data[1].meetorignal.size(), 2u);
        EXPECT_EQ(d.xmlmeetfunc.data[1].meetorignal[1].originalfilenaiyou, QStringLiteral("数量"));
        ASSERT_EQ(d.xmlplanfunc.data.size(), 1u);
        EXPECT_EQ(d.xmlplanfunc.data[0].sekoukeikakusyomeisyou, QStringLiteral("施工計画書"));
        ASSERT_EQ(d.xmlothrsfunc.data.size(), 1u);
        // The record was given the code ORG001; the Japanese name read back comes from the
        // separate list of subfolder names, so this checks that the two were joined.
        EXPECT_EQ(d.xmlothrsfunc.data[0].subfoldernihongomei, QStringLiteral("基準書"));

        viewer::browsetree tree;
        tree.build(d.selectedindexfilename, d.xmlphotofunc.xmlsdata);
        ASSERT_GE(tree.indexnode(), 0);
        EXPECT_EQ(tree.nodes()[tree.indexnode()].text, QStringLiteral("INDEX_EC.XML"));
        ASSERT_GE(tree.photonode(), 0);
        EXPECT_EQ(tree.nodes()[tree.photonode()].text, QStringLiteral("PHOTO ( 3-0 )"));
        // The tree does not start on a kind node but on a node two levels below it.
        EXPECT_EQ(tree.nodes()[tree.initialselection()].level, 3);
        QStringList kinds;
        for (const auto& n : tree.nodes())
            if (n.level == 1) kinds << n.text;
        // Compares complete texts in tree order, so an extra node, a missing one or a changed
        // order fails, and so does a wrong photo count.
        EXPECT_EQ(kinds, (QStringList{"INDEX_EC.XML", "MEET", "PLAN", "PHOTO ( 3-0 )", "OTHRS"}));
        EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join(" | ").toStdString();
    }
}

namespace {

// Every XML file below the folder checked with xmllint against the DTD its DOCTYPE names.
QStringList invalidXmlFiles(const QString& folder, int& checked) {
    QStringList bad;
    // Reset here so the count does not depend on what the caller passed. It lets the caller tell
    // "no file was invalid" from "no file was found", which give the same empty list.
    checked = 0;
    QDirIterator it(folder, {"*.XML"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString xml = it.next();
        const QString text = plat::fromCp932(testsupport::readBytes(xml));
        // The search text is 8 characters long, so the DTD name starts at at + 8 and runs to the
        // next quote. With at = 100 and the name X.DTD, it starts at 108, the closing quote is at
        // 113 and the length is 113 - 100 - 8 = 5. Each file needs a DOCTYPE with a SYSTEM name
        // for this.
        const qsizetype at = text.indexOf("SYSTEM \"");
        const QString dtd = text.mid(at + 8, text.indexOf('"', at + 8) - at - 8);
        // The DTD is taken from the folder of the XML file itself, so a delivery that lacks the
        // DTD beside its XML is reported as well.
        const QString problems = dtdProblems(xml, QFileInfo(xml).path() + "/" + dtd);
        if (!problems.isEmpty()) bad << xml + ": " + problems;
        ++checked;
    }
    return bad;
}

}  // namespace

// A work as a site office delivers it: photos with reference drawings over two Disk folders,
// ordered and finished drawings (one a DXF), meetings with several originals and related
// drawings, plans and other documents in two subfolders. Every XML file is valid against the
// DTD it names; rewritten in UTF-8 the viewer reads every record of every kind.
TEST(WrittenDelivery, WholeWorkIsValidAndReadWholeInUtf8) {
    Written w;
    QDir().mkpath(w.tmp.file("src"));
    auto file = [&](const QString& name, int bytes = 64) {
        testsupport::writeBytes(w.tmp.file("src/" + name), QByteArray(bytes, 'd'));
        return w.tmp.file("src/" + name);
    };
    auto fields = [](int n, const std::map<int, QString>& v) {
        QStringList f(n);
        for (const auto& [k, s] : v) f[k - 1] = s;
        return edits(f);
    };
    auto doc = [](const QString& name, const QString& e, const QStringList& files, int order, const QString& sub = {}) {
        t4::tdocument_record d;
        d.name = name;
        d.edits = e;
        d.files = files;
        d.order = order;
        d.subfoldername = sub;
        return d;
    };
    // Builds the record of one drawing; name, stage and number vary and the other filled fields
    // are the same for all. Fields 12 to 25 stay empty. Field 1 comes back as zumenmei and field 7
    // as sakuseisyamei in the checks below. The closing part is appended after the string edits()
    // makes.
    auto drawing = [&fields](const QString& name, const QString& stage, const QString& number) {
        std::map<int, QString> v{{1, name}, {2, stage}, {3, "0"}, {4, "PL"}, {5, number}, {6, "Z"},
                                 {7, "○○建設株式会社"}, {8, "○○CAD Ver1.0"}, {9, "1:500"},
                                 {10, "1"}, {11, "001"}, {26, "3.0"}};
        return fields(26, v) + "#()0#$";
    };
    // A minimal but real DXF: pairs of group code and value, holding a single LINE on layer 0 from
    // (0,0,0) to (100,50,0). It has to be parseable because the finished drawing is really
    // rasterised, which the filler bytes from file() would not allow.
    const QByteArray dxfText = QStringList{"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "0", "20", "0",
                                           "30", "0", "11", "100", "21", "50", "31", "0", "0", "ENDSEC", "0", "EOF"}
                                   .join("\n")
                                   .toLatin1() + "\n";

    t4::tdocuments_input docs;
    const QString soft2 = listOf({"Word 2016", "Excel 2016"}), content2 = listOf({"本文", "数量表"});
    // The first meeting has two originals, so its lists have two entries each, and names related
    // drawings in field 6, read back as zumenfilemei. The second has one original and therefore
    // lists of one entry.
    docs.meet = {
        doc("第1回協議（掘削範囲）",
            fields(18, {{4, "協議"}, {6, "C0PL0010.P21、C0PL0020.P21"}, {7, "2"}, {11, "監督員"},
                        {12, listOf({"協議書", "数量"})}, {13, soft2}, {14, content2}, {15, "現場代理人"},
                        {16, "2019/04/02"}, {17, "2019/04/03"}, {18, "1#2019/04/10"}}),
            {file("協議1.docx"), file("数量1.xlsx")}, 1),
        doc("第2回協議", fields(18, {{2, "1"}, {4, "承諾"}, {13, listOf({"AutoCAD"})}, {14, listOf({"変更図"})},
                                    {16, "2019/05/07"}, {17, "2019/05/08"}}),
            {w.tmp.file("src/変更.dxf")}, 2),
    };
    // The record above holds just the path, so the file may be written after it, as long as it
    // exists before seika_sakusei_kouji runs. The finished drawing further down is handled the
    // same way.
    testsupport::writeBytes(w.tmp.file("src/変更.dxf"), dxfText);
    docs.plan = {doc("施工計画書", fields(8, {{6, listOf({"本文", "工程表"})}, {7, soft2}, {8, content2}}),
                     {file("計画.docx"), file("工程.xlsx")}, 1),
                 doc("変更施工計画書", fields(8, {{7, listOf({"Acrobat"})}, {8, listOf({"変更内容"})}}),
                     {file("変更計画.pdf")}, 2)};
    docs.othrs = {doc("品質証明", fields(7, {{1, listOf({"証明.pdf"})}, {3, listOf({"Acrobat"})}, {4, listOf({"証明書"})}}),
                      {file("証明.pdf")}, 1, "ORG001"),
                  doc("段階確認", fields(7, {{1, listOf({"確認.pdf", "写真.xlsx"})}, {3, soft2}, {4, content2}}),
                      {file("確認.pdf"), file("写真.xlsx")}, 2, "ORG002")};
    docs.othrs_subfoldernames = {"品質管理", "段階確認"};
    // The position in lists selects the kind: 1 is written as DRAWINGS and 2 as DRAWINGF. The
    // viewer keeps the same numbers when it reads them back, see noo below.
    docs.drawings.lists[1] = {{file("発注1.p21"), drawing("平面図", "C", "001")},
                              {file("発注2.p21"), drawing("縦断図", "C", "002")}};
    docs.drawings.lists[2] = {{w.tmp.file("src/完成.dxf"), drawing("完成平面図", "C", "001")}};
    testsupport::writeBytes(w.tmp.file("src/完成.dxf"), dxfText);
    docs.drawings.commoninfo = {"", "001", "001,002"};

    QDir().mkpath(w.tmp.file("photos"));
    std::vector<t4::tphotoxml_record> photos;
    // Four photos of 300,000 bytes make 1,200,000, more than one medium of 1 MB holds, so at least
    // two Disk folders are needed whatever the documents add.
    for (int i = 0; i < 4; ++i) {
        t4::tphotoxml_record p = photo(makeBlob(w.tmp.file(QStringLiteral("photos/p%1.jpg").arg(i)), 300000, char('a' + i)),
                                       QStringLiteral("掘削状況%1").arg(i + 1), i + 1);
        // One photo carries a reference drawing. Its file, Japanese file name and title sit in
        // three parallel lists that must have the same length.
        if (i == 1) {
            p.sankouzufilenamelist = {makeJpeg(w.tmp.file("photos/zu.jpg"), 32, 32, 90)};
            p.sankouzunihongofilenamelist = {"位置図"};
            p.sankouzutitlelist = {"掘削位置"};
        }
        photos.push_back(p);
    }

    t4::tcreation_options o;
    o.target = w.target;
    o.exefolder = shippedData();
    o.workfolder = w.tmp.path();
    o.stylesheet = true;
    o.meet = o.plan = o.othrs = o.drawings = o.drawingf = true;
    o.mediumItem = 3;
    o.typedCapacity = 1;
    t4::tdeliveryservices svc = t4::default_delivery_services();
    QStringList notices;
    // Notices are collected here so that they can be printed with a failed creation; their
    // presence alone does not fail the test.
    svc.notice = [&](const QString& s) { notices << s; };
    // Connects the DXF service to the real rasteriser, with a scratch folder inside the temporary
    // directory for its work.
    svc.rasterize_dxf = [&](const QString& p, QString*) { return dxf::delivery_tiff_of_dxf(p, w.tmp.file("scratch")); };
    const t4::tcreation_result r = t4::seika_sakusei_kouji(o, photos, indexC(), svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString() << notices.join("|").toStdString();
    ASSERT_GE(r.disks, 2);

    // The folder above Disk1, so that the DTD check and the rewriting below reach every Disk
    // folder and not just the first.
    const QString hozon = QFileInfo(w.target).path();
    int checked = 0;
    EXPECT_EQ(invalidXmlFiles(hozon, checked), QStringList());
    // Per Disk folder: the index and PHOTO; on the first also MEET, PLAN, OTHRS, DRAWINGS, DRAWINGF.
    EXPECT_GE(checked, 2 * r.disks + 5);

    // Has to come after the DTD check, which reads the files as CP932.
    reencode(hozon, "UTF-8");
    const QString index = w.target + "/INDEX_C.XML";
    viewer::deliverystate d;
    d.programfolder = testsupport::sourceDir() + "/data/tessel4viewer";
    ASSERT_TRUE(viewer::read_all_xmldata(d, index, hooksWithoutMedia(w.tmp.file("store"))));
    EXPECT_EQ(d.mediacount, r.disks);
    ASSERT_EQ(d.xmlphotofunc.xmlsdatasuu(), 4);
    EXPECT_EQ(d.xmlphotofunc.xmlsdata[3].syasintitle, QStringLiteral("掘削状況4"));
    ASSERT_EQ(d.xmlmeetfunc.data.size(), 2u);
    EXPECT_EQ(d.xmlmeetfunc.data[0].utiawasebomeisyou, QStringLiteral("第1回協議（掘削範囲）"));
    EXPECT_EQ(d.xmlmeetfunc.data[0].zumenfilemei, QStringLiteral("C0PL0010.P21、C0PL0020.P21"));
    ASSERT_EQ(d.xmlmeetfunc.data[0].meetorignal.size(), 2u);
    EXPECT_EQ(d.xmlmeetfunc.data[0].meetorignal[1].originalfilesakuseisoftversionjyouhou, QStringLiteral("Excel 2016"));
    ASSERT_EQ(d.xmlmeetfunc.data[1].meetorignal.size(), 1u);
    EXPECT_EQ(d.xmlmeetfunc.data[1].meetorignal[0].originalfilenaiyou, QStringLiteral("変更図"));
    ASSERT_EQ(d.xmlplanfunc.data.size(), 2u);
    EXPECT_EQ(d.xmlplanfunc.data[1].sekoukeikakusyomeisyou, QStringLiteral("変更施工計画書"));
    ASSERT_EQ(d.xmlothrsfunc.data.size(), 2u);
    EXPECT_EQ(d.xmlothrsfunc.data[1].subfoldernihongomei, QStringLiteral("段階確認"));
    EXPECT_EQ(d.xmlothrsfunc.data[1].siryoumei, QStringLiteral("段階確認"));
    // Drawings are read one file at a time, as separate calls after the general load. Both kinds
    // go into the same xmldrawingfunc, in different slots.
    for (const auto& [kind, count] : {std::pair{viewer::docfile::drawings, 2}, std::pair{viewer::docfile::drawingf, 1}}) {
        const QString name = kind == viewer::docfile::drawings ? QStringLiteral("DRAWINGS") : QStringLiteral("DRAWINGF");
        // The result is an optional, so it is compared with a filled true: neither false nor an
        // empty result passes.
        ASSERT_EQ(viewer::read_document_file(d, kind, w.target + "/" + name + "/" + name + ".XML"), std::optional<bool>(true));
        const int noo = kind == viewer::docfile::drawings ? 1 : 2;
        ASSERT_EQ(d.xmldrawingfunc.ddatasuu(noo), count) << name.toStdString();
        EXPECT_EQ(d.xmldrawingfunc.ddata[size_t(noo)].nn[0].sakuseisyamei, QStringLiteral("○○建設株式会社"));
    }
    // Checked after DRAWINGF has been read too, which shows that the second read left the slot of
    // the ordered drawings alone.
    EXPECT_EQ(d.xmldrawingfunc.ddata[1].nn[1].zumenmei, QStringLiteral("縦断図"));

    viewer::browsetree tree;
    tree.build(d.selectedindexfilename, d.xmlphotofunc.xmlsdata);
    QStringList kinds;
    for (const auto& n : tree.nodes())
        if (n.level == 1) kinds << n.text.section(' ', 0, 0);
    for (const char* k : {"MEET", "PLAN", "PHOTO", "OTHRS", "DRAWINGS", "DRAWINGF"})
        EXPECT_TRUE(kinds.contains(k)) << k << " " << kinds.join(",").toStdString();
    EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join(" | ").toStdString();
}
