// Reads PHOTO.XML files of 10000, 25000 and 50000 photos (each with a reference drawing) as the
// viewer does, beside a streaming libxml2 SAX parse of the same file: both in this process; then
// as whole processes, ours (this program, Qt started and its heap grown as the programs grow it) beside bench_photoxml_sax (the same SAX
// parse linked with libxml2 alone) and beside `xmllint --stream`, with peak RSS; then what the
// kept records take on the heap. First both sides start and read nothing, for the floor of each.
// Alternating rounds, unpinned and pinned to the same two cores, wall and CPU time, medians and
// paired ratios.
// Usage: bench_photoxml [rounds] [photos...]
//        bench_photoxml --read <file> <photos> | --start   (the children of our side)
#include "photoxml_sax.h"
#include "platform/cp932.h"
#include "platform/startupheap.h"
#include "sidebyside.h"
#include "views/photoxml.h"
#include "views/xmlframe.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace {
QString photo(int serial) {
    return QStringLiteral(
               "\t<写真情報>\r\n\t\t<写真ファイル情報>\r\n\t\t\t<シリアル番号>%1</シリアル番号>\r\n"
               "\t\t\t<写真ファイル名>P%2.JPG</写真ファイル名>\r\n"
               "\t\t\t<写真ファイル日本語名>現場写真%1.jpg</写真ファイル日本語名>\r\n"
               "\t\t\t<メディア番号>1</メディア番号>\r\n\t\t</写真ファイル情報>\r\n"
               "\t\t<撮影工種区分>\r\n\t\t\t<写真-大分類>工事</写真-大分類>\r\n"
               "\t\t\t<写真区分>施工状況写真</写真区分>\r\n\t\t\t<工種>道路土工</工種>\r\n"
               "\t\t\t<種別>掘削工</種別>\r\n\t\t\t<細別>土砂掘削</細別>\r\n"
               "\t\t\t<写真タイトル>掘削&amp;運搬 No.%1 完了</写真タイトル>\r\n\t\t</撮影工種区分>\r\n"
               "\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D%2.JPG</参考図ファイル名>\r\n"
               "\t\t\t<参考図タイトル>平面図 %1</参考図タイトル>\r\n\t\t</付加情報>\r\n"
               "\t\t<撮影情報>\r\n\t\t\t<撮影箇所>No.%1+10.0 左岸側</撮影箇所>\r\n"
               "\t\t\t<撮影年月日>2008-02-26</撮影年月日>\r\n\t\t</撮影情報>\r\n"
               "\t\t<施工管理値>H=1.2m 設計値1.2m</施工管理値>\r\n\t\t<代表写真>0</代表写真>\r\n"
               "\t\t<提出頻度写真>0</提出頻度写真>\r\n\t</写真情報>\r\n")
        .arg(serial)
        .arg(serial, 7, 10, QLatin1Char('0'));
}

bool saxParse(const QString& path) {
    return sax_parse(QFile::encodeName(path).constData()) == 1;
}

// Our reader; every photo up to the array's capacity kept.
bool ourRead(const QString& path, int photos) {
    viewer::txmlphotofunc f;
    return f.get_sdata(path) && f.xmlsdatasuu() == std::min(photos, viewer::txmlphotofunc::kMaxPhotos) &&
           f.xmlsdata.back().serialbangou == f.xmlsdatasuu();
}

// What the kept records take on the heap: the array and every string's block (a block shared by
// several records once) as malloc hands it out (16-byte steps, 8 bytes of its own, 32 at least).
double recordsMb(const QString& path) {
    viewer::txmlphotofunc f;
    if (!f.get_sdata(path)) return 0;
    const auto block = [](size_t n) { return n == 0 ? 0 : std::max<size_t>(32, (n + 8 + 15) / 16 * 16); };
    std::set<const QChar*> counted;
    const auto text = [&](const QString& s) {
        return s.capacity() == 0 || !counted.insert(s.constData()).second ? 0 : block(16 + (size_t(s.capacity()) + 1) * 2);
    };
    size_t bytes = block(f.xmlsdata.capacity() * sizeof(viewer::tsdata));
    for (const viewer::tsdata& r : f.xmlsdata) {
        for (const QString* s : {&r.syasinfilemei, &r.syasinfilenihongomei, &r.syasinmime, &r.syasinfilejyouhouyobi,
                                 &r.syasindaibunrui, &r.syasinkubun, &r.kousyu, &r.syubetu, &r.saibetu, &r.syasintitle,
                                 &r.kousyukubunyobi, &r.satueikasyo, &r.satueinengappi, &r.satueijyouhouyobi, &r.sekoukanriti,
                                 &r.sekoukanritiyobi, &r.jyoukyousetumeiyobi, &r.ukeoisyasetumeibun, &r.syasinjyouhouyobi,
                                 &r.daihyousyasin, &r.teisyutuhindosyasin})
            bytes += text(*s);
        bytes += block(r.fukajyouhou.capacity() * sizeof(viewer::tfukajyouhou));
        for (const viewer::tfukajyouhou& e : r.fukajyouhou)
            bytes += text(e.sankouzufilemei) + text(e.sankouzufilenihongomei) + text(e.sankouzutitle) +
                     text(e.sankouzumime) + text(e.fukajyouhouyobi);
    }
    return bytes / 1e6;
}

QString writePhotoXml(const QString& path, int photos) {
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
        "<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n<photodata DTD_version=\"05\">\r\n"
        "\t<基礎情報>\r\n\t\t<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
        "\t\t<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n\t\t<適用基準>土木200805-01</適用基準>\r\n"
        "\t</基礎情報>\r\n");
    for (int i = 1; i <= photos; ++i) text += photo(i);
    text += QStringLiteral("</photodata>\r\n");
    const QByteArray bytes = plat::toCp932(text);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The children start as the programs start (plat::Application): the heap grown once.
    const bool child = (argc > 3 && QByteArray(argv[1]) == "--read") || (argc > 1 && QByteArray(argv[1]) == "--start");
    if (child) plat::growHeapForStartup();
    if (argc > 3 && QByteArray(argv[1]) == "--read")
        return ourRead(QString::fromLocal8Bit(argv[2]), atoi(argv[3])) ? 0 : 1;
    if (argc > 1 && QByteArray(argv[1]) == "--start") return 0;

    const int rounds = std::max(argc > 1 ? atoi(argv[1]) : 7, 1);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty()) sizes = {10000, 25000, 50000};
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    sidebyside::printHeader(rounds);
    const std::string xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint")).toStdString();
    QTemporaryDir tmp;
    const QString empty = tmp.filePath(QStringLiteral("EMPTY.XML"));
    if (QFile f(empty); !f.open(QIODevice::WriteOnly) || f.write("<photodata/>\n") <= 0) return 1;
    const auto start = sidebyside::alternate(rounds, [&](int side, const std::vector<int>& cpus) {
        return side == 0 ? sidebyside::runProcess({self, "--start"}, cpus)
                         : sidebyside::runProcess({TESSEL_PHOTOXML_SAX, empty.toStdString()}, cpus);
    });
    sidebyside::print("start-up alone: ours reads nothing, the SAX program one empty element", "viewer", "SAX program", start);
    if (!start.ok) return 2;
    for (int photos : sizes) {
        const QString path = writePhotoXml(tmp.filePath(QStringLiteral("PHOTO%1.XML").arg(photos)), photos);
        if (path.isEmpty()) return 1;
        const std::string file = path.toStdString(), count = std::to_string(photos);
        const QString title = QStringLiteral("PHOTO.XML of %1 photos, %2 MB").arg(photos).arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);

        const auto here = sidebyside::alternate(rounds, [&](int side, const std::vector<int>& cpus) {
            return sidebyside::runHere(side == 0 ? std::function<bool()>([&] { return ourRead(path, photos); })
                                                 : std::function<bool()>([&] { return saxParse(path); }),
                                       cpus);
        });
        sidebyside::print(title.toStdString() + ", in-process", "viewer", "SAX", here);

        const auto whole = sidebyside::alternate(rounds, [&](int side, const std::vector<int>& cpus) {
            return side == 0 ? sidebyside::runProcess({self, "--read", file, count}, cpus)
                             : sidebyside::runProcess({TESSEL_PHOTOXML_SAX, file}, cpus);
        });
        sidebyside::print(title.toStdString() + ", whole processes beside bench_photoxml_sax", "viewer", "SAX program", whole);

        const auto lint = sidebyside::alternate(rounds, [&](int side, const std::vector<int>& cpus) {
            return side == 0 ? sidebyside::runProcess({self, "--read", file, count}, cpus)
                             : sidebyside::runProcess({xmllint, "--stream", file}, cpus);
        });
        sidebyside::print(title.toStdString() + ", whole processes beside xmllint --stream", "viewer", "xmllint", lint);
        std::printf("  records kept: %d, their heap about %.1f MB\n", std::min(photos, viewer::txmlphotofunc::kMaxPhotos),
                    recordsMb(path));
        if (!here.ok || !whole.ok || !lint.ok) return 2;
    }
    return 0;
}
