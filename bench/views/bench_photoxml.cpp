// Reads a PHOTO.XML of 10000 photos (each with a reference drawing) as the viewer does, as a
// whole process, beside `xmllint --noout` of the same file started the same way; alternating
// rounds, medians.
// Usage: bench_photoxml [photos] [rounds]
#include "platform/cp932.h"
#include "views/photoxml.h"
#include "views/xmlframe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

double median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? double(v[n / 2]) : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--read") {
        viewer::txmlphotofunc f;
        return f.get_sdata(QString::fromLocal8Bit(argv[2])) && f.xmlsdatasuu() > 0 ? 0 : 1;
    }
    const int photos = std::clamp(argc > 1 ? atoi(argv[1]) : 10000, 1, viewer::txmlphotofunc::kMaxPhotos);
    const int rounds = std::max(argc > 2 ? atoi(argv[2]) : 7, 1);
    QTemporaryDir tmp;
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
        "<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n<photodata DTD_version=\"05\">\r\n"
        "\t<基礎情報>\r\n\t\t<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
        "\t\t<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n\t\t<適用基準>土木200805-01</適用基準>\r\n"
        "\t</基礎情報>\r\n");
    for (int i = 1; i <= photos; ++i) text += photo(i);
    text += QStringLiteral("</photodata>\r\n");
    const QString path = tmp.filePath(QStringLiteral("PHOTO.XML"));
    const QByteArray bytes = plat::toCp932(text);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
    f.close();

    std::vector<qint64> ours, lint;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path}) != 0) return 2;
        ours.push_back(t.elapsed());
        t.restart();
        if (QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}) != 0) return 3;
        lint.push_back(t.elapsed());
    }
    std::printf("PHOTO.XML of %d photos, %.1f MB; %d alternating rounds, both whole processes\n", photos,
                bytes.size() / 1e6, rounds);
    std::printf("viewer reader      median %7.0f ms\n", median(ours));
    std::printf("xmllint --noout    median %7.0f ms\n", median(lint));
    std::printf("ratio                     %7.2f\n", median(ours) / median(lint));
    return 0;
}
