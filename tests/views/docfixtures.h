// Small document files for the readers and page builders of the views.
#pragma once

#include "platform/cp932.h"
#include "testsupport.h"

#include <QString>

namespace docfixtures {

// Encodes the text as CP932, which matches the Shift_JIS that head() declares, and returns the
// full path so that the call can stand directly as the argument of a reader.
inline QString write(const testsupport::TempDir& dir, const QString& name, const QString& text) {
    const QString path = dir.file(name);
    testsupport::writeBytes(path, plat::toCp932(text));
    return path;
}

// Leaves the root element open: the caller appends the records and then the matching closing tag.
// The root name goes in twice, as the DOCTYPE name and as the element itself.
inline QString head(const QString& root, const QString& dtd) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE %1 SYSTEM \"%2\">\r\n"
                          "<%1 DTD_version=\"04\">\r\n")
        .arg(root, dtd);
}

// A drawing with its lists; rasters: names, stated: the count the file states.
inline QString drawing(const QString& name, const QStringList& rasters, int stated, int coords = 0) {
    QString s = QStringLiteral("<図面情報>\r\n<図面名>%1</図面名>\r\n<図面ファイル名>D0GN001Z.P21</図面ファイル名>\r\n"
                               "<作成者名>設計者</作成者名>\r\n<図面ファイル作成ソフトウェア名>CAD</図面ファイル作成ソフトウェア名>\r\n"
                               "<縮尺>1:100</縮尺>\r\n<図面番号>1</図面番号>\r\n<対象工種-数値>101</対象工種-数値>\r\n")
                    .arg(name);
    s += QStringLiteral("<基準点情報>\r\n<測地系>01</測地系>\r\n");
    // The numbers derive from i, so a test can tell the entries apart: i = 2 gives system number
    // 10, X 200.5 and Y -400.5. With coords at 0 the section holds just its 測地系 element.
    for (int i = 1; i <= coords; ++i)
        s += QStringLiteral("<平面直角座標>\r\n<基準点情報平面直角座標系番号>%1</基準点情報平面直角座標系番号>\r\n"
                            "<基準点情報平面直角座標X座標>%2.5</基準点情報平面直角座標X座標>\r\n"
                            "<基準点情報平面直角座標Y座標>-%3.5</基準点情報平面直角座標Y座標>\r\n</平面直角座標>\r\n")
                 .arg(i + 8)
                 .arg(i * 100)
                 .arg(i * 200);
    s += QStringLiteral("</基準点情報>\r\n<その他>\r\n<受注者説明文>説明</受注者説明文>\r\n<新規レイヤ>\r\n"
                        "<新規レイヤ-略語>S-ABC</新規レイヤ-略語>\r\n<新規レイヤ-概要>追加</新規レイヤ-概要>\r\n</新規レイヤ>\r\n"
                        "</その他>\r\n<SXFのバージョン>3.0</SXFのバージョン>\r\n<ラスタファイル>\r\n");
    // Written from stated and not from the length of rasters, so that a test can make the count
    // and the names disagree.
    s += QStringLiteral("<ラスタファイル数>%1</ラスタファイル数>\r\n").arg(stated);
    for (const QString& r : rasters) s += QStringLiteral("<ラスタファイル名>%1</ラスタファイル名>\r\n").arg(r);
    return s + QStringLiteral("</ラスタファイル>\r\n</図面情報>\r\n");
}

// With count 0 the file holds the common section alone, and a test can put its own drawing in
// front of the closing tag. Otherwise the drawings are named 図面1, 図面2 and so on, with no rasters
// and a stated count of 0.
inline QString drawingFile(const QString& root, int count, const QString& dtd = QStringLiteral("DRAW04.DTD")) {
    QString s = head(root, dtd) +
                QStringLiteral("<共通情報>\r\n<適用要領基準>土木201003-01</適用要領基準>\r\n<対象工種-数値>101</対象工種-数値>\r\n"
                               "<対象工種-数値>102</対象工種-数値>\r\n<追加工種>\r\n<追加対象工種-数値>901</追加対象工種-数値>\r\n"
                               "<追加対象工種-概要>仮設</追加対象工種-概要>\r\n</追加工種>\r\n</共通情報>\r\n");
    for (int i = 1; i <= count; ++i) s += drawing(QStringLiteral("図面%1").arg(i), {}, 0);
    return s + QStringLiteral("</%1>\r\n").arg(root);
}

}  // namespace docfixtures
