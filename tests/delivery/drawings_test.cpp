// The drawing writers (DRAWING, DRAWINGS, DRAWINGF) from fixture drawings.
#include "delivery/deliverycheck.h"
#include "delivery/drawingxml.h"
#include "delivery/seikasakusei.h"
#include "deliveryfixture.h"
#include "common/paths.h"
#include "dxfraster/dxfraster.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QDirIterator>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

using namespace t4;
using namespace deliverytest;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

// A drawing's edits: fields 1..26 (unnamed ones empty), then the attached files.
QString drawingEdits(const std::map<int, QString>& values, const QStringList& files = {}) {
    // Key k goes to slot k - 1, so {5, "001"} fills f[4]. Keys must lie in 1..26; 0 or 27 would
    // index outside the list.
    QStringList f(26);
    for (const auto& [k, v] : values) f[k - 1] = v;
    // The number of attached files follows the fields and has to match the paths appended below,
    // each of which ends in "#$". With no files the string ends in "#()0#$".
    QString s = edits(f) + "#()" + QString::number(files.size()) + "#$";
    for (const QString& p : files) s += p + "#$";
    return s;
}

// Entries in over replace the defaults one field at a time, so plan({{2, "C"}}) changes the
// delivered name from D0PL001Z to C0PL001Z and leaves the rest. An empty string blanks a field but
// does not take it out of the map.
std::map<int, QString> plan(std::map<int, QString> over = {}) {
    // Fields 2 to 6 joined in order make the base of the delivered name: "D" + "0" + "PL" + "001"
    // + "Z" gives D0PL001Z. Tests that need two drawings side by side vary field 5.
    std::map<int, QString> v{{1, "平面図"}, {2, "D"}, {3, "0"}, {4, "PL"}, {5, "001"}, {6, "Z"},
                             {7, "○○建設コンサルタント株式会社"}, {8, "○○CADVer1.0"}, {9, "1:10000"},
                             {10, "1"}, {11, "001"}, {26, "3.0"}};
    for (const auto& [k, s] : over) v[k] = s;
    return v;
}

// A DXF alternates group codes and values, one per line, so p must keep an even number of entries.
// It draws a line from (0,0) to (100,50) and a circle of radius 10 at (50,25).
QByteArray smallDxf() {
    const QStringList p = {"0", "SECTION", "2", "ENTITIES",
                           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "100", "21", "50", "31", "0",
                           "0", "CIRCLE", "8", "0", "10", "50", "20", "25", "30", "0", "40", "10",
                           "0", "ENDSEC", "0", "EOF"};
    return (p.join("\n") + "\n").toLatin1();
}

struct Writer {
    // Declared first and so destroyed last: the folder outlives the state and the services that
    // refer to paths in it.
    TempDir tmp;
    tdeliverystate state;
    QStringList notices;
    tdeliveryservices svc = default_delivery_services();
    tdrawings_input in;

    // The kind given here selects the DTD source folder only. A test for another kind must pass
    // the same value to write() as well, as the telecom test does with 1.
    explicit Writer(double capacityMb = 650, int kijyunkind = 0) {
        QDir().mkpath(tmp.file("out"));
        QDir().mkpath(tmp.file("src"));
        state.start(tmp.file("out"), capacityMb, dtd_source_folder(shippedData(), kijyunkind));
        // This callback and the next one capture this, so a Writer has to stay where it was built;
        // a copy would still report into the first object's notices.
        svc.notice = [this](const QString& s) { notices << s; };
        // The copies go to a scratch folder inside tmp, which keeps the tests away from the
        // program's own user folder. The second argument, the reason for a failure, is left unset
        // here.
        svc.rasterize_dxf = [this](const QString& p, QString*) { return dxf::delivery_tiff_of_dxf(p, tmp.file("scratch")); };
        for (auto& c : in.commoninfo) c = "001,002";
    }
    // The content is filler, enough for .p21, raster and SAF files because the tests that use them
    // look at names, places and sizes. Given a .dxf name, the same filler serves as an unreadable
    // drawing.
    QString source(const QString& name, qint64 bytes = 100, char fill = 'x') {
        const QString p = tmp.file("src/" + name);
        testsupport::writeBytes(p, QByteArray(bytes, fill));
        return p;
    }
    // Modes count from 1 (1 DRAWING, 2 DRAWINGS, 3 DRAWINGF) and the lists from 0. Mode 0 would
    // wrap to a huge index in the cast.
    void add(int mode, const QString& file, const std::map<int, QString>& f, const QStringList& attached = {}) {
        in.lists[size_t(mode - 1)].push_back({file, drawingEdits(f, attached)});
    }
    // State is kept between calls, so one Writer can run several modes in turn into the same Disk
    // folders.
    tdrawxml_result write(int mode, int kijyunkind = 0) { return make_DRAWING_XML(state, mode, in, kijyunkind, svc); }
    QString disk(int n, const QString& rel) const { return state.disk_path(n) + "/" + rel; }
    QStringList lines(int n, const QString& rel) const {
        QStringList l = plat::fromCp932(readBytes(disk(n, rel))).split("\r\n");
        // The closing CRLF leaves an empty piece after the split. Dropping it makes last() the
        // closing tag of the XML.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // An empty result means the file is valid against the DTD delivered beside it; otherwise the
    // text lists the problems and shows up in the failure output.
    std::string valid(int n, const QString& xml, const QString& dtd) const {
        return dtdProblems(disk(n, xml), disk(n, dtd)).toStdString();
    }
    QStringList filesBelow(const QString& folder) const {
        QStringList out;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
        // QDirIterator promises no order, so the list is sorted for exact comparison. The sort is
        // case sensitive by character code, which puts digits before capitals and capitals before
        // "_".
        out.sort();
        return out;
    }
};

}  // namespace

TEST(DrawingWriter, DeliversUnderTheSpelledNameWithAValidFile) {
    Writer w;
    w.in.commoninfo[0] = "001,002,";
    w.in.tuikakousyu[0] = QStringList{"100", "道路網・路線計画"};
    w.in.subfolder[0] = QStringList{"ROAD01", "○○道路計画1工区"};
    // Fields 16 and 17 are parallel lists: entry 1 of each makes the first coordinate pair, entry
    // 2 the second. Fields 21 and 22 pair up in the same way for layers.
    w.add(1, w.source("plan.p21"),
          plan({{16, listOf({"0352250", "0352300"})}, {17, listOf({"1384115", "1384200"})}, {15, "01"},
                {21, listOf({"S-TTL", ""})}, {22, listOf({"表題 <A&B>", ""})}, {25, "予備1,予備2"}}));
    const tdrawxml_result r = w.write(1);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.drawings, 1);
    // The whole list is compared, so a stray file fails the test too. The source's .p21 arrives as
    // .P21.
    EXPECT_EQ(w.filesBelow(w.disk(1, "DRAWING")), (QStringList{"D0PL001Z.P21", "DRAW04.DTD", "DRAWING.XML"}));
    EXPECT_EQ(w.valid(1, "DRAWING/DRAWING.XML", "DRAWING/DRAW04.DTD"), "");
    const QStringList l = w.lines(1, "DRAWING/DRAWING.XML");
    EXPECT_EQ(l.mid(0, 3), (QStringList{"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
                                        "<!DOCTYPE drawingdata SYSTEM \"DRAW04.DTD\">", "<drawingdata DTD_version=\"04\">"}));
    // Only the common section is kept, so that elements of the drawing entries cannot add to the
    // counts. If the closing tag were missing, indexOf would give -1 and mid would return every
    // line.
    const QStringList common = l.mid(0, l.indexOf("\t</共通情報>"));
    EXPECT_EQ(common.count("\t\t<対象工種-数値>001</対象工種-数値>"), 1);  // the trailing comma adds nothing
    EXPECT_EQ(common.count("\t\t<対象工種-数値>002</対象工種-数値>"), 1);
    // The counts above match whole lines; filter matches the opening tag alone, so a third element
    // with an empty or odd value would be caught here.
    EXPECT_EQ(common.filter("\t\t<対象工種-数値>").size(), 2);
    EXPECT_TRUE(common.contains("\t\t\t<追加サブフォルダ名称の概要>○○道路計画1工区</追加サブフォルダ名称の概要>"));
    EXPECT_TRUE(l.contains("\t\t<図面ファイル名>D0PL001Z.P21</図面ファイル名>"));
    EXPECT_TRUE(l.contains("\t\t<SAFファイル名>0</SAFファイル名>"));
    EXPECT_TRUE(l.contains("\t\t\t<ラスタファイル数>0</ラスタファイル数>"));
    EXPECT_EQ(l.count("\t\t\t<緯度経度>"), 2);
    EXPECT_TRUE(l.contains("\t\t\t\t<基準点情報経度>1384200</基準点情報経度>"));
    EXPECT_EQ(l.count("\t\t\t<新規レイヤ>"), 1);  // the empty second layer is not written
    EXPECT_TRUE(l.contains("\t\t\t\t<新規レイヤ-概要>表題 &lt;A&amp;B&gt;</新規レイヤ-概要>"));
    EXPECT_TRUE(l.contains("\t\t\t<予備>予備2</予備>"));
    // Empty data is treated in two ways: this element is still written, self-closed, while the
    // subfolder element checked next is left out altogether when field 12 is not set.
    EXPECT_TRUE(l.contains("\t\t\t<追加図面種類-略語/>"));
    EXPECT_FALSE(l.join("\n").contains("格納サブフォルダ"));
    EXPECT_EQ(l.last(), "</drawingdata>");
}

TEST(DrawingWriter, DxfDeliveredAsGroup4Tiff) {
    Writer w;
    // The capital extension and the Japanese name are deliberate input: conversion has to be
    // chosen whatever the case of ".dxf".
    const QString dxf = w.tmp.file("src/図面.DXF");
    ASSERT_TRUE(testsupport::writeBytes(dxf, smallDxf()));
    w.add(3, dxf, plan({{2, "C"}}));
    ASSERT_TRUE(w.write(3).written) << w.notices.join("|").toStdString();
    const QString tif = w.disk(1, "DRAWINGF/C0PL001Z.TIF");
    ASSERT_TRUE(QFileInfo(tif).isFile());
    QProcess p;
    // Needs the tiffinfo tool on the PATH. If it cannot start, waitForFinished returns false and
    // the test stops here.
    p.start("tiffinfo", {tif});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("CCITT Group 4"));
    EXPECT_TRUE(w.lines(1, "DRAWINGF/DRAWINGF.XML").contains("\t\t<図面ファイル名>C0PL001Z.TIF</図面ファイル名>"));
    // Nothing is written beside the user's drawing.
    EXPECT_EQ(QDir(w.tmp.file("src")).entryList(QDir::Files), QStringList{"図面.DXF"});
}

TEST(DrawingWriter, UnreadableDxfStopsBeforeAnythingIsPlaced) {
    Writer w;
    // The good drawing comes first, so a writer that placed files as it went would already have
    // made DRAWING before meeting the broken one.
    w.add(1, w.source("ok.p21"), plan());
    w.add(1, w.source("broken.dxf"), plan({{5, "002"}}));
    const tdrawxml_result r = w.write(1);
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(w.notices.size(), 1);
    EXPECT_EQ(w.notices[0], "error #4233 " + QDir::toNativeSeparators(w.tmp.file("src/broken.dxf")) +
                                "\rこのDXFファイルは読み込めないため、TIFFファイルに変換できません。");
    EXPECT_FALSE(QFileInfo::exists(w.disk(1, "DRAWING")));

    // A cause outside the drawing is told instead.
    Writer m;
    // An empty return with *why filled means the converter itself failed. The writer then puts
    // that text between the path and a shorter closing sentence, in place of the "cannot be read"
    // wording.
    m.svc.rasterize_dxf = [](const QString&, QString* why) {
        *why = "DXFファイルの読み込み機能（libx.so）を読み込めません。";
        return QString();
    };
    m.add(1, m.source("sound.dxf"), plan());
    EXPECT_TRUE(m.write(1).stopped);
    ASSERT_EQ(m.notices.size(), 1);
    EXPECT_EQ(m.notices[0], "error #4233 " + QDir::toNativeSeparators(m.tmp.file("src/sound.dxf")) +
                                "\rDXFファイルの読み込み機能（libx.so）を読み込めません。\rこのため、TIFFファイルに変換できません。");
}

// A drawing that is read but whose copy cannot be saved is told as a save failure (error #5544),
// never as an unreadable drawing.
TEST(DrawingWriter, DxfCopyThatCannotBeSavedIsToldAsSuch) {
    Writer w;
    const QString dxf = w.tmp.file("src/sound.dxf");
    ASSERT_TRUE(testsupport::writeBytes(dxf, smallDxf()));
    // The program's own folder lies under a file: no copy can be made there.
    ASSERT_TRUE(testsupport::writeBytes(w.tmp.file("afile"), "x"));
    // userdatafolder is global and shared by all tests in the process. It is put back before the
    // first check after the write, because an ASSERT that fails returns at once and would leave
    // the broken path behind.
    const QString before = userdatafolder;
    userdatafolder = w.tmp.file("afile/user");
    // The fixture's converter saves to scratch and would never touch userdatafolder, so the
    // default one is put back for this test.
    w.svc.rasterize_dxf = default_delivery_services().rasterize_dxf;
    w.add(1, dxf, plan());
    const tdrawxml_result r = w.write(1);
    userdatafolder = before;
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(w.notices.size(), 1);
    // Only the start and the end of the notice are fixed; the text between them names the folder
    // and is not compared.
    EXPECT_TRUE(w.notices[0].startsWith("error #5544\rフォルダ ")) << w.notices[0].toStdString();
    EXPECT_TRUE(w.notices[0].endsWith(QDir::toNativeSeparators(dxf) + "\rこの図面を変換したTIFFファイルを保存できません。"));
    EXPECT_FALSE(w.notices[0].contains("error #4233"));

    // A failure inside the conversion carries the conversion's number inside the writer's.
    Writer t;
    // The return type is spelled out because the body has no return statement; the lambda would
    // otherwise be deduced as void and not fit the callback.
    t.svc.rasterize_dxf = [](const QString&, QString*) -> QString { plat::fail("変換できません"); };
    t.add(1, dxf, plan());
    try {
        t.write(1);
        ADD_FAILURE() << "no failure";
    } catch (const plat::Error& e) {
        // Each level stands before the one it wraps, separated by "\r", so the original cause
        // comes last.
        EXPECT_EQ(e.message(), "Error #11416\rError #11422\r変換できません");
    }
}

TEST(DrawingWriter, SafAndRasterNamesFollowTheSxfVersion) {
    // With 3.0 the rasters are numbered in place of the last character of the base name, D0PL001Z
    // giving D0PL0011 and D0PL0012. With 2.0 the raster takes the base name unchanged, so that
    // case attaches just one.
    const struct {
        QString version;
        QStringList expected;
    } cases[] = {
        {"3.0", {"D0PL0011.JPG", "D0PL0012.TIF", "D0PL001Z.P21", "D0PL001Z.SAF"}},
        {"2.0", {"D0PL001Z.JPG", "D0PL001Z.P21", "D0PL001Z.SAF"}},
    };
    for (const auto& c : cases) {
        Writer w;
        QStringList attached{w.source("a.saf")};
        attached << w.source("r1.jpg");
        if (c.version == "3.0") attached << w.source("r2.tif");
        w.add(1, w.source("plan.p21"), plan({{26, c.version}}), attached);
        ASSERT_TRUE(w.write(1).written) << c.version.toStdString();
        QStringList got = w.filesBelow(w.disk(1, "DRAWING"));
        // The DTD and the XML are taken out so that the expected lists name only the drawing's own
        // files.
        got.removeAll("DRAW04.DTD");
        got.removeAll("DRAWING.XML");
        EXPECT_EQ(got, c.expected) << c.version.toStdString();
        EXPECT_TRUE(w.lines(1, "DRAWING/DRAWING.XML").contains("\t\t<SAFファイル名>D0PL001Z.SAF</SAFファイル名>"));
        EXPECT_EQ(w.valid(1, "DRAWING/DRAWING.XML", "DRAWING/DRAW04.DTD"), "");
    }
}

TEST(DrawingWriter, RefusesDuplicateAndUnusableNamesBeforePlacing) {
    const struct {
        std::map<int, QString> second;
        QString message;
    } cases[] = {
        {{}, "Error#3943"},                                          // the same delivered name
        {{{5, "../x"}}, "ファイル名に使えません"},                  // B holds a separator
        {{{12, "a/b"}}, "フォルダ名に使えません"},                  // subfolder
        {{{2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}}, "ファイル名に使えません"},  // no name at all
    };
    for (const auto& c : cases) {
        Writer w;
        // The first drawing is good in each case and the fault lies in the second. One bad entry
        // must stop the whole run with a single notice and no DRAWINGF folder.
        w.add(3, w.source("a.p21"), plan());
        w.add(3, w.source("b.p21"), plan(c.second));
        const tdrawxml_result r = w.write(3);
        EXPECT_TRUE(r.stopped);
        ASSERT_EQ(w.notices.size(), 1);
        EXPECT_TRUE(w.notices[0].contains(c.message)) << w.notices[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(w.disk(1, "DRAWINGF")));
    }
}

// A drawing, raster, SAF or specification file whose place holds a folder or a named pipe is
// told with what stands there; only a place with nothing at it is "not found".
TEST(DrawingWriter, AFileThatIsNoFileIsToldWithWhatStandsThere) {
    const struct {
        const char* what;
        // An ASSERT inside these lambdas returns from the lambda only, not from the test; it also
        // requires them to return void.
        std::function<void(const QString&)> make;
        QString reason;
    } kinds[] = {
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, "を読み込めません（ファイルの代わりにフォルダがあります）。"},
        {"named pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "を読み込めません（ファイルの代わりに名前付きパイプがあります）。"},
        {"nothing", [](const QString&) {}, "が見つかりません。"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.what);
        for (const char* role : {"図面ファイル", "ラスタファイル", "SAFファイル"}) {
            SCOPED_TRACE(role);
            Writer w;
            const QString drawing = w.source("plan.p21");
            const QString raster = w.source("r.tif");
            const QString saf = w.source("s.saf");
            const QString odd = QString(role) == "図面ファイル" ? drawing : QString(role) == "ラスタファイル" ? raster : saf;
            // The file is removed and its path reused, so the name stays plausible and only what
            // stands there differs. The other two files remain good, which ties the notice to one
            // role.
            ASSERT_TRUE(QFile::remove(odd));
            k.make(odd);
            w.add(1, drawing, plan(), {saf, raster});
            EXPECT_TRUE(w.write(1).stopped);
            ASSERT_EQ(w.notices.size(), 1);
            EXPECT_EQ(w.notices[0], "error #4433 " + odd + "\r" + role + k.reason);
        }
        // A specification file is left out with the reason and the others still go.
        Writer w;
        const QString spec = w.tmp.file("src/特記.pdf");
        k.make(spec);
        // The odd file comes first, so the count of 1 below shows that the loop goes on after
        // leaving it out.
        w.in.specfilelist = {spec, w.source("仕様書.pdf")};
        const tdrawxml_result r = w.write(2);
        EXPECT_EQ(r.specfiles, 1);
        QString reason = k.reason;
        // The left-out text reuses the reason without its frame. The opening "を読み込めません（" is 9
        // characters and the closing "）。" is 2, so size - 11 keeps just the words inside the
        // brackets. The "nothing" case has no brackets and gets its own wording.
        reason = reason.startsWith("を読み込めません（") ? reason.mid(9, reason.size() - 11) : "ファイルが見つかりません";
        EXPECT_EQ(r.leftout, QStringList{"特記仕様書 " + spec + "（" + reason + "）"});
    }
}

TEST(DrawingWriter, SubfolderHoldsTheDrawing) {
    Writer w;
    // Field 12 moves the drawing one level down; the XML stays directly in DRAWING and records the
    // folder in its own element.
    w.add(1, w.source("plan.p21"), plan({{12, "ROAD01"}}));
    ASSERT_TRUE(w.write(1).written);
    EXPECT_TRUE(QFileInfo(w.disk(1, "DRAWING/ROAD01/D0PL001Z.P21")).isFile());
    EXPECT_TRUE(w.lines(1, "DRAWING/DRAWING.XML").contains("\t\t<格納サブフォルダ>ROAD01</格納サブフォルダ>"));
}

TEST(DrawingWriter, EmptyListsWriteNothingAndSpecFilesStillGo) {
    Writer w;
    EXPECT_FALSE(w.write(1).written);
    EXPECT_FALSE(w.write(3).written);
    EXPECT_FALSE(w.write(2).written);
    // Not even an empty XML or a lone DTD may appear when there is nothing to deliver.
    EXPECT_TRUE(w.filesBelow(w.state.disk_path(1)).isEmpty());

    w.in.specfilelist = QStringList{w.source("仕様書.pdf"), w.source("特記.DOC")};
    const tdrawxml_result r = w.write(2);
    // written speaks of the XML and folder of DRAWINGS itself, so specification files alone give
    // false and true.
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.folder);
    EXPECT_EQ(r.specfiles, 2);
    // Specification files are numbered from 01 in list order and keep the case of their extension,
    // unlike drawings, whose extension is put in capitals.
    EXPECT_EQ(w.filesBelow(w.disk(1, "DRAWINGS")), (QStringList{"SPEC/SPEC01.pdf", "SPEC/SPEC02.DOC"}));
}

TEST(DrawingWriter, OrderedDrawingsWithSpecAndTelecomFile) {
    Writer w(650, 1);
    w.add(2, w.source("plan.p21"), plan({{2, "C"}, {6, "0"}, {13, "XX"}}));
    w.in.specfilelist = QStringList{w.source("spec.pdf")};
    const tdrawxml_result r = w.write(2, 1);
    ASSERT_TRUE(r.written);
    // The order follows the sort in filesBelow: "DRAWINGS.XML" precedes "DRAW_E03.DTD" because "I"
    // sorts before "_".
    EXPECT_EQ(w.filesBelow(w.disk(1, "DRAWINGS")),
              (QStringList{"C0PL0010.P21", "DRAWINGS.XML", "DRAW_E03.DTD", "SPEC/SPEC01.pdf"}));
    const QStringList l = w.lines(1, "DRAWINGS/DRAWINGS.XML");
    EXPECT_EQ(l.at(1), "<!DOCTYPE drawingdata SYSTEM \"DRAW_E03.DTD\">");
    // Kind 1 has no such element, whereas kind 0 writes it even when empty.
    EXPECT_FALSE(l.join("\n").contains("追加図面種類"));
    EXPECT_TRUE(l.contains("\t\t<適用要領基準>電通200406-01</適用要領基準>"));
    EXPECT_EQ(w.valid(1, "DRAWINGS/DRAWINGS.XML", "DRAWINGS/DRAW_E03.DTD"), "");
}

TEST(DrawingWriter, DrawingsSpreadOverDiskFoldersCarryTheFileAndDtd) {
    Writer w(1);  // 0.9 MB a Disk folder
    // Two files of 600000 bytes come to 1.2 MB, over the limit of one folder, while each fits
    // alone. The second therefore has to open Disk2.
    w.add(1, w.source("a.p21", 600000), plan({{5, "001"}}));
    w.add(1, w.source("b.p21", 600000), plan({{5, "002"}}));
    const tdrawxml_result r = w.write(1);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.diskfolders.size(), 2);
    EXPECT_TRUE(QFileInfo(w.disk(1, "DRAWING/D0PL001Z.P21")).isFile());
    EXPECT_TRUE(QFileInfo(w.disk(2, "DRAWING/D0PL002Z.P21")).isFile());
    for (int n : {1, 2}) {
        EXPECT_EQ(w.valid(n, "DRAWING/DRAWING.XML", "DRAWING/DRAW04.DTD"), "") << n;
        // Each Disk folder's XML describes both drawings, not just the one stored beside it.
        EXPECT_EQ(w.lines(n, "DRAWING/DRAWING.XML").count("\t<図面情報>"), 2);
    }
}

TEST(DrawingWriter, DeliveredNamesOfAFieldTable) {
    const QStringList f = {"", "D", "0", "PL", "001", "Z"};
    // Twenty blanks bring the table to 26 fields, so field 26 is empty and the rasters are
    // numbered as for 3.0. Numbers count rasters only: the two SAF files between r.jpg and t.tif
    // use none up.
    const tdrawing_names n = drawing_names(f + QStringList(20), {"/x/r.jpg", "/x/A.SAF", "/x/B.saf", "/x/t.tif"}, "p21");
    EXPECT_EQ(n.main, "D0PL001Z.P21");
    EXPECT_EQ(n.safSource, "/x/B.saf");  // the last SAF file
    EXPECT_EQ(n.rasters, (QStringList{"D0PL0011.JPG", "D0PL0012.TIF"}));
}

TEST(DrawingDelivery, ConstructionWithBothDrawingKindsIsValidAndNamedInTheIndex) {
    TempDir tmp;
    QDir().mkpath(tmp.file("src"));
    const QString hozonbasyo = tmp.file("電子成果");
    tdeliveryservices svc = default_delivery_services();
    QStringList notices;
    svc.notice = [&](const QString& s) { notices << s; };
    // The converted copy goes to the test's own folder, as in Writer, so the run leaves nothing in
    // the user folder.
    svc.rasterize_dxf = [&](const QString& p, QString*) { return dxf::delivery_tiff_of_dxf(p, tmp.file("scratch")); };
    tcreation_options o;
    o.target = hozonbasyo + "/Disk1";
    o.exefolder = shippedData();
    o.workfolder = tmp.path();
    o.worktype = 1;
    o.photo = false;
    o.drawings = o.drawingf = true;
    tdocuments_input docs;
    const QString dxf = tmp.file("src/完成.dxf");
    ASSERT_TRUE(testsupport::writeBytes(dxf, smallDxf()));
    testsupport::writeBytes(tmp.file("src/発注.p21"), "ISO-10303-21;");
    testsupport::writeBytes(tmp.file("src/spec.pdf"), "PDF");
    // lists and commoninfo share one index, the mode less 1: [1] feeds DRAWINGS and [2] feeds
    // DRAWINGF. Slot [0] stays empty because no DRAWING is made here.
    docs.drawings.lists[1] = {{tmp.file("src/発注.p21"), drawingEdits(plan({{2, "C"}, {6, "0"}}))}};
    docs.drawings.lists[2] = {{dxf, drawingEdits(plan({{2, "C"}}))}};
    docs.drawings.commoninfo = {"", "001", "001,002"};
    docs.drawings.specfilelist = {tmp.file("src/spec.pdf")};
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString() << notices.join("|").toStdString();
    const QString disk = hozonbasyo + "/Disk1/";
    EXPECT_TRUE(QFileInfo(disk + "DRAWINGS/C0PL0010.P21").isFile());
    EXPECT_TRUE(QFileInfo(disk + "DRAWINGS/SPEC/SPEC01.pdf").isFile());
    EXPECT_TRUE(QFileInfo(disk + "DRAWINGF/C0PL001Z.TIF").isFile());
    for (const QString& k : {QStringLiteral("DRAWINGS"), QStringLiteral("DRAWINGF")})
        EXPECT_EQ(dtdProblems(disk + k + "/" + k + ".XML", disk + k + "/DRAW04.DTD"), "") << k.toStdString();
    // The index is checked as decoded text, since it is stored in CP932 and the tag names are
    // Japanese.
    const QString index = plat::fromCp932(readBytes(disk + "INDEX_C.XML"));
    EXPECT_TRUE(index.contains("<発注図フォルダ名>DRAWINGS</発注図フォルダ名>"));
    EXPECT_TRUE(index.contains("<完成図フォルダ名>DRAWINGF</完成図フォルダ名>"));
    EXPECT_TRUE(r.message.contains("DRAWINGF.XML（図面 1件）")) << r.message.toStdString();
}

// DRAWINGS is made for what it holds, its SPEC folder only for specification files, and the
// index names only the folders that are there: a name without its folder would not pass.
TEST(DrawingDelivery, TheIndexNamesOnlyTheDrawingFoldersThatAreThere) {
    const struct {
        bool drawing, spec;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "drawing " << c.drawing << " spec " << c.spec);
        TempDir tmp;
        QDir().mkpath(tmp.file("src"));
        const QString hozonbasyo = tmp.file("電子成果");
        tdeliveryservices svc = default_delivery_services();
        svc.notice = [](const QString&) {};
        tcreation_options o;
        o.target = hozonbasyo + "/Disk1";
        o.exefolder = shippedData();
        o.workfolder = tmp.path();
        o.worktype = 1;
        o.photo = false;
        o.drawings = true;
        tdocuments_input docs;
        testsupport::writeBytes(tmp.file("src/発注.p21"), "ISO-10303-21;");
        testsupport::writeBytes(tmp.file("src/spec.pdf"), "PDF");
        if (c.drawing) docs.drawings.lists[1] = {{tmp.file("src/発注.p21"), drawingEdits(plan({{2, "C"}}))}};
        // The common information is set in all four cases, including the one with neither drawing
        // nor specification file, so it alone must not cause a folder to be made.
        docs.drawings.commoninfo = {"", "001", ""};
        if (c.spec) docs.drawings.specfilelist = {tmp.file("src/spec.pdf")};
        const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), svc, docs);
        ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
        const QString disk = hozonbasyo + "/Disk1/";
        // Comparing for equality checks both directions: the folder must exist when it holds
        // something and must be absent when it does not.
        EXPECT_EQ(QFileInfo(disk + "DRAWINGS").isDir(), c.drawing || c.spec);
        EXPECT_EQ(QFileInfo(disk + "DRAWINGS/SPEC").isDir(), c.spec);
        const QString index = plat::fromCp932(readBytes(disk + "INDEX_C.XML"));
        EXPECT_EQ(index.contains("<発注図フォルダ名>DRAWINGS</発注図フォルダ名>"), c.drawing || c.spec) << index.toStdString();
        EXPECT_EQ(index.contains("<特記仕様書オリジナルファイルフォルダ名>DRAWINGS/SPEC</特記仕様書オリジナルファイルフォルダ名>"), c.spec)
            << index.toStdString();
        EXPECT_EQ(dtdProblems(disk + "INDEX_C.XML", disk + "INDE_C04.DTD"), "");
        // Specification files alone also leave the XML unmade, but this message is expected only
        // when both inputs are empty.
        EXPECT_EQ(r.message.contains("DRAWINGS.XML（図面が登録されていないため作成していません）"), !c.drawing && !c.spec)
            << r.message.toStdString();
    }
}

TEST(DrawingDelivery, PlatformCharactersOfDrawingDataAreFoundButNotInFilePaths) {
    tdelivery_content c;
    // One such character sits in the title and a different one in an attached file's path, so the
    // result tells which of the two was searched.
    c.documents.drawings.lists[2] = {{"/zu/x.p21", drawingEdits(plan({{1, "図面①"}}), {"/zu/②.jpg"})}};
    c.documents.drawings.commoninfo[2] = "001";
    std::vector<tchar_finding> found;
    // The check covers the whole delivery, so findings for other files are passed over here.
    for (const tchar_finding& f : find_platform_chars(c, default_delivery_services()))
        if (f.file.contains("DRAWINGF")) found.push_back(f);
    // Stops the test before found[0] is read from an empty vector.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "完成図面管理ファイル(DRAWINGF.XML)");
    // Drawings are counted from 1 in the place text, so list entry 0 is reported as 図面1.
    EXPECT_EQ(found[0].place, "図面1 入力データ");
    EXPECT_EQ(found[0].chars, QStringList{"①"});
}
