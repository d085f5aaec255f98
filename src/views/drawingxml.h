// DRAWING.XML, DRAWINGS.XML and DRAWINGF.XML as the viewer reads them: one record set per kind.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace viewer {

struct tkeidoido {
    QString keido, ido;
};
struct tzahyou {
    QString zahyouno, xzahyou, yzahyou;
};
struct tsinkilayer {
    QString ryakugo, gaiyou;
};

// One drawing.
struct tddata {
    QString zumenmei, zumenfilemei, sakuseisyamei, zumenfilesakuseisoftwaremei, syakudo, zumenbangou;
    QString taisyoukousyu_suuti, kakunousubfolder;
    QString tuikazumensyurui_ryakugo, tuikazumensyurui_gaiyou;
    QString sokutikei;
    std::vector<tkeidoido> keidoido;
    std::vector<tzahyou> zahyou;
    QString jyutyuusyasetumeibun, hattyuusyasetumeibun, yobi;
    std::vector<tsinkilayer> sinkilayer;
    QString SXFversion, SAFfilename;
    QStringList rasterfilemei;
    int rasterfilesuu2 = 0;  // the count the file states
    int rasterfilesuu() const { return static_cast<int>(rasterfilemei.size()); }
};

// The drawings of one kind with the common section of its file.
struct tdddata {
    QString tekiyouyouryoukijun;
    std::vector<tddata> nn;
    QString taisyoukousyu;     // every target work type of the common section, joined by ","
    QStringList tuikakousyu;    // pairs: added work type, its description
    QStringList tuikasubfolder; // pairs: added subfolder, its description
};

// Kinds: 0 DRAWING, 1 DRAWINGS, 2 DRAWINGF.
inline constexpr int kDrawingKinds = 3;
inline constexpr int kMaxDrawings = 10000;
inline constexpr int kMaxDrawingListEntries = 100;

class txmldrawingfunc {
public:
    std::array<tdddata, kDrawingKinds> ddata;

    int ddatasuu(int noo) const { return valid(noo) ? static_cast<int>(ddata[size_t(noo)].nn.size()) : 0; }
    // Reads the file of kind noo; false when it was refused. Other kinds keep their records.
    bool get_ddata(int noo, const QString& drawingxmlfilename);
    void memory_clear(int noo);
    static bool valid(int noo) { return noo >= 0 && noo < kDrawingKinds; }
};

// "DRAWING.XML", "DRAWINGS.XML", "DRAWINGF.XML".
QString drawing_file_title(int noo);

}  // namespace viewer
