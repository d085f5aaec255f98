// A small construction delivery written by the tests: Disk1/INDEX_C.XML, PHOTO/PHOTO.XML and
// one JPEG per photo, each a plain colour with its number.
#pragma once

#include "platform/cp932.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <vector>

namespace fixture {

// One photo's entry in PHOTO.XML. An empty title or place is replaced by a text made from the
// serial number; other texts left empty are written as empty elements.
struct photo {
    QString daibunrui = QStringLiteral("工事");
    QString kubun = QStringLiteral("施工状況写真");
    QString kousyu = QStringLiteral("道路土工");
    QString syubetu = QStringLiteral("掘削工");
    QString saibetu;
    QString title;
    QString place;
    int drawings = 0;
    QString drawingSuffix = QStringLiteral("JPG");  // of the reference drawings' file names
};

// The text is stored as CP932 to agree with the Shift_JIS named in the XML declarations. Parent
// folders are made first, which later copies into the same folder rely on.
inline void writeText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeBytes(path, plat::toCp932(text));
}

// Without photos the photo folder element is left out, so the index does not name a folder that
// writeDelivery does not create. The name goes in unescaped and must hold no "&" or "<".
inline QString indexC(const QString& name, bool withPhoto = true) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                          "<!DOCTYPE constdata SYSTEM \"INDE_C04.DTD\">\r\n<constdata DTD_version=\"04\">\r\n"
                          "<基礎情報>\r\n<メディア番号>1</メディア番号>\r\n<メディア総枚数>1</メディア総枚数>\r\n"
                          "<適用要領基準>土木200805-01</適用要領基準>\r\n") +
           (withPhoto ? QStringLiteral("<写真フォルダ名>PHOTO</写真フォルダ名>\r\n") : QString()) +
           QStringLiteral("</基礎情報>\r\n<工事件名等>\r\n<発注年度>2008</発注年度>\r\n<工事番号>12-34</工事番号>\r\n<工事名称>") + name +
           QStringLiteral("</工事名称>\r\n<工事実績システムバージョン番号>4.0</工事実績システムバージョン番号>\r\n"
                          "<工事実績システム登録番号>1234567890</工事実績システム登録番号>\r\n<工事分野>河川</工事分野>\r\n"
                          "<工事業種>土木一式工事</工事業種>\r\n<工種-工法型式>\r\n<工種>護岸工</工種>\r\n<工法型式>ブロック積</工法型式>\r\n"
                          "</工種-工法型式>\r\n<住所情報>\r\n<住所コード>13101</住所コード>\r\n<住所>東京都千代田区</住所>\r\n</住所情報>\r\n"
                          "<工期開始日>2008-04-01</工期開始日>\r\n<工期終了日>2009-03-31</工期終了日>\r\n<工事内容>護岸の改修</工事内容>\r\n"
                          "</工事件名等>\r\n<場所情報>\r\n<測地系>01</測地系>\r\n<境界座標情報>\r\n"
                          "<西側境界座標経度>1394000</西側境界座標経度>\r\n<東側境界座標経度>1394500</東側境界座標経度>\r\n"
                          "<北側境界座標緯度>0354100</北側境界座標緯度>\r\n<南側境界座標緯度>0353900</南側境界座標緯度>\r\n"
                          "</境界座標情報>\r\n</場所情報>\r\n<発注者情報>\r\n<発注者-大分類>国土交通省</発注者-大分類>\r\n"
                          "<発注者-中分類>関東地方整備局</発注者-中分類>\r\n<発注者コード>12345678</発注者コード>\r\n</発注者情報>\r\n"
                          "<請負者情報>\r\n<請負者名>株式会社テスト建設</請負者名>\r\n</請負者情報>\r\n"
                          "<ソフトメーカ用TAG>テッセル電子納品4</ソフトメーカ用TAG>\r\n</constdata>\r\n");
}

inline QString photoXml(const std::vector<photo>& photos) {
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                               "<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n<photodata DTD_version=\"05\">\r\n"
                               "<基礎情報>\r\n<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
                               "<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n"
                               "<適用要領基準>土木200805-01</適用要領基準>\r\n</基礎情報>\r\n");
    int serial = 0;
    for (const photo& p : photos) {
        // Serials start at 1 and also form the file names, so photo 12 is P0000012.JPG.
        // writeDelivery builds the same names when it writes the pictures; the two must change
        // together.
        ++serial;
        s += QStringLiteral("<写真情報>\r\n<写真ファイル情報>\r\n<シリアル番号>%1</シリアル番号>\r\n"
                            "<写真ファイル名>P%2.JPG</写真ファイル名>\r\n"
                            "<写真ファイル日本語名>現場写真%1.jpg</写真ファイル日本語名>\r\n"
                            "<メディア番号>1</メディア番号>\r\n</写真ファイル情報>\r\n<撮影工種区分>\r\n")
                 .arg(serial)
                 .arg(serial, 7, 10, QLatin1Char('0'));
        // The form of arg() with several strings fills all places in one pass, so a "%1" inside a
        // photo's text is not taken for a place to fill.
        s += QStringLiteral("<写真-大分類>%1</写真-大分類>\r\n<写真区分>%2</写真区分>\r\n<工種>%3</工種>\r\n"
                            "<種別>%4</種別>\r\n<細別>%5</細別>\r\n<写真タイトル>%6</写真タイトル>\r\n</撮影工種区分>\r\n")
                 .arg(p.daibunrui, p.kubun, p.kousyu, p.syubetu, p.saibetu,
                      p.title.isEmpty() ? QStringLiteral("写真%1").arg(serial) : p.title);
        // Numbering restarts at D0000001 for each photo. Only the names are written; writeDelivery
        // creates no drawing files.
        for (int d = 1; d <= p.drawings; ++d)
            s += QStringLiteral("<付加情報>\r\n<参考図ファイル名>D%1.%3</参考図ファイル名>\r\n"
                                "<参考図タイトル>参考図%2</参考図タイトル>\r\n</付加情報>\r\n")
                     .arg(d, 7, 10, QLatin1Char('0'))
                     .arg(d)
                     .arg(p.drawingSuffix);
        s += QStringLiteral("<撮影情報>\r\n<撮影箇所>%1</撮影箇所>\r\n<撮影年月日>2008-02-26</撮影年月日>\r\n"
                            "</撮影情報>\r\n<代表写真>0</代表写真>\r\n<提出頻度写真>0</提出頻度写真>\r\n</写真情報>\r\n")
                 .arg(p.place.isEmpty() ? QStringLiteral("No.%1").arg(serial) : p.place);
    }
    return s + QStringLiteral("</photodata>\r\n");
}

inline void writeJpeg(const QString& path, int n) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(320, 240, QImage::Format_RGB32);
    // Steps of 47 degrees keep neighbouring photos apart in hue: 1 gives 47, 2 gives 94, and 8
    // gives 376, which wraps to 16.
    img.fill(QColor::fromHsv((n * 47) % 360, 120, 230));
    QPainter p(&img);
    QFont f = p.font();
    f.setPixelSize(96);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
    // The painter must let go of the image before it is written.
    p.end();
    testjpeg::writeImage(path, img);
}

// Writes the delivery under root; returns the path of Disk1/INDEX_C.XML.
inline QString writeDelivery(const QString& root, const std::vector<photo>& photos,
                             const QString& name = QStringLiteral("○○川護岸改修工事")) {
    const QString disk = root + QStringLiteral("/Disk1");
    writeText(disk + QStringLiteral("/INDEX_C.XML"), indexC(name, !photos.empty()));
    const QString dtds = testsupport::sourceDir() + QStringLiteral("/data/tessel4/電子成果関係/");
    // QFile::copy neither creates folders nor replaces a file, so it comes after writeText has
    // made the folder, and a DTD already there stays as it is.
    QFile::copy(dtds + QStringLiteral("INDE_C04.DTD"), disk + QStringLiteral("/INDE_C04.DTD"));
    if (!photos.empty()) {
        writeText(disk + QStringLiteral("/PHOTO/PHOTO.XML"), photoXml(photos));
        QFile::copy(dtds + QStringLiteral("PHOTO05.DTD"), disk + QStringLiteral("/PHOTO/PHOTO05.DTD"));
        for (size_t i = 1; i <= photos.size(); ++i)
            writeJpeg(disk + QStringLiteral("/PHOTO/PIC/P%1.JPG").arg(int(i), 7, 10, QLatin1Char('0')), int(i));
    }
    return disk + QStringLiteral("/INDEX_C.XML");
}

// A varied set of photos: two categories, empty 細別 and several places.
inline std::vector<photo> samplePhotos() {
    std::vector<photo> v;
    // Places alternate between No.12 for even i and No.10+5 for odd i. The first three photos have
    // a 細別, and the first alone has two reference drawings.
    for (int i = 0; i < 5; ++i) {
        photo p;
        p.saibetu = i < 3 ? QStringLiteral("床掘り") : QString();
        p.place = i % 2 ? QStringLiteral("No.10+5") : QStringLiteral("No.12");
        p.drawings = i == 0 ? 2 : 0;
        v.push_back(p);
    }
    photo q;
    q.kubun = QStringLiteral("品質管理写真");
    q.kousyu = QStringLiteral("舗装工");
    q.syubetu = QStringLiteral("路盤工");
    q.title = QStringLiteral("締固め度試験");
    v.push_back(q);
    photo r;
    // Only 写真-大分類 keeps its default here, giving a photo without any finer category. Its place is
    // empty, so as the seventh photo it gets No.7.
    r.kubun.clear();
    r.kousyu.clear();
    r.syubetu.clear();
    r.title = QStringLiteral("着工前全景");
    v.push_back(r);
    return v;
}

}  // namespace fixture
