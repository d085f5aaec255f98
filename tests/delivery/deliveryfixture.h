// Small delivery fixtures built in the test: photos, index data, a program folder with the
// shipped DTD and stylesheet files.
#pragma once

#include "delivery/indexxml.h"
#include "delivery/photoxml.h"
#include "../support/testsupport.h"
#include "testjpeg.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

namespace deliverytest {

// Program folder: the shipped data of the source tree.
inline QString shippedData() { return testsupport::sourceDir() + "/data/tessel4"; }

// xmllint --dtdvalid; empty when valid, otherwise its report. Runs in the file's folder with
// relative names (xmllint cannot resolve a DTD under a non-ASCII folder name).
inline QString dtdProblems(const QString& xml, const QString& dtd) {
    QProcess p;
    const QDir dir = QFileInfo(xml).absoluteDir();
    p.setWorkingDirectory(dir.path());
    p.start("xmllint", {"--noout", "--dtdvalid", dir.relativeFilePath(dtd), QFileInfo(xml).fileName()});
    if (!p.waitForFinished(30000)) return "xmllint did not finish";
    if (p.exitCode() == 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardError()) + QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A small JPEG of the given size with a colour of its own.
inline QString makeJpeg(const QString& path, int w = 64, int h = 48, int hue = 0) {
    testjpeg::write(path, w, h, {}, false, QColor::fromHsv(hue % 360, 200, 200));
    return path;
}

// A file of n bytes that starts like a JPEG: a whole 8 x 8 JPEG followed by fill bytes after its
// end when n leaves room for it (the creation reads a photo to its end marker, never further),
// else only the first bytes of one.
inline QString makeBlob(const QString& path, qint64 n, char fill = 'x') {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const QByteArray jpeg = testjpeg::encode(img);
    QByteArray b(n, fill);
    if (n >= jpeg.size())
        b.replace(0, jpeg.size(), jpeg);
    else
        b.replace(0, std::min<qint64>(n, 4), QByteArray("\xFF\xD8\xFF\xE0", int(std::min<qint64>(n, 4))));
    testsupport::writeBytes(path, b);
    return path;
}

// Fields joined as the index screens store them: each followed by "#$".
inline QString edits(const QStringList& fields) {
    QString s;
    for (const QString& f : fields) s += f + "#$";
    return s;
}

inline QString listOf(const QStringList& entries) {
    QString s;
    for (const QString& e : entries) s += e + t4::kListSeparator;
    return s;
}

// A complete construction index: 39 fields.
inline t4::tindex_input indexC() {
    QStringList f(39);
    f[0] = "2008";
    f[1] = "第12-34号";
    f[2] = "4.0";
    f[3] = "国道１号ｶﾞｰﾄﾞﾚｰﾙ設置工事";
    f[4] = "道路";
    f[5] = "土木一式工事";
    f[6] = listOf({"防護柵工、区画線工", "舗装工"});
    f[7] = listOf({"ガードレール", "アスファルト舗装"});
    f[8] = listOf({"13101"});
    f[9] = listOf({"東京都千代田区"});
    f[10] = "防護柵の設置 A&B<1>";
    f[19] = "1394000";
    f[20] = "1394500";
    f[21] = "0354100";
    f[22] = "0353900";
    f[23] = "";
    f[24] = "国土交通省";
    f[25] = "関東地方整備局";
    f[26] = "東京国道事務所";
    f[27] = "12345678";
    f[28] = "株式会社テスト建設";
    f[29] = "000123456";
    f[30] = "";
    f[31] = "01";
    f[36] = "1234567890";
    f[37] = "2008/04/01";
    f[38] = "2009/03/31";
    t4::tindex_input in;
    in.edits = edits(f);
    t4::tindex_route r;
    r.taisyousuikeirosenmei = "一般国道1号";
    r.gendoukyuudoukubun = "1";
    r.taisyoukasencode = "";
    r.sayuu = "1、2";
    r.sokuten = {{"10", "0", "20", "5"}, {"", "", "", ""}, {"30", "0", "40", "0"}};
    r.kyorihyou = {{"1", "200", "1", "400"}};
    in.routes.push_back(r);
    return in;
}

// A complete design-work index: 36 fields.
inline t4::tindex_input indexD() {
    QStringList f(36);
    f[0] = "4.0";
    f[1] = "9876543210";
    f[2] = "0012345";
    f[3] = "○○川護岸設計業務";
    f[4] = listOf({"13101"});
    f[5] = listOf({"東京都千代田区"});
    f[6] = "01";
    f[20] = "1394000";
    f[21] = "1394500";
    f[22] = "0354100";
    f[23] = "0353900";
    f[24] = "";
    f[25] = "20401";
    f[26] = "東京事務所";
    f[27] = "株式会社テスト設計";
    f[28] = "000765432";
    f[29] = "護岸の設計";
    f[30] = "0101、0102";
    f[31] = "護岸,河川";
    f[32] = "";
    f[33] = "2008/05/01";
    f[34] = "2009/02/27";
    f[35] = "一行目%&二行目%&";
    t4::tindex_input in;
    in.edits = edits(f);
    return in;
}

inline t4::tphotoxml_record photo(const QString& file, const QString& title, int day) {
    t4::tphotoxml_record r;
    r.flagXML = true;
    r.filename = file;
    r.title = title;
    r.daibunrui = "工事";
    r.kubun = "施工状況写真";
    r.haskousyu = true;
    r.kousyu = "防護柵工";
    r.syubetu = "路側防護柵工";
    r.saibetu = "＊未分類";
    r.satueibi = QDate(2008, 6, day);
    return r;
}

}  // namespace deliverytest
