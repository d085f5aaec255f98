// Template-page objects besides lines, arcs and polygons: one-line and slanted texts, multi-line
// texts, rectangles, ellipses, tables and images, with their record readers and writers.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace tp {

// One-line text in a box as wide as widthmm and as high as its font.
struct Moji {
    double leftmm = 0, topmm = 0, widthmm = 0, fontsizemm = 0;
    QString fontname, text;
    int mode = 0;  // 0 and 4 left, 1 right, 2 centre, 3 spread over the box
    int color = 0;
    int styleno = 0;  // 0 regular, 1 italic, 2 bold, 3 bold italic
    bool flagunderline = false;
    int juni = 0;  // the integer after the underline flag, kept for writing back
    int inputmode_index = 0, imemode_index = 0;
    std::array<double, 3> dxx{}, dyy{};  // [1..2]
    int blockno2 = 0, blockno_correct = 0, mojino_in_the_block = 0;
    double leftmmDirect = 0, topmmDirect = 0, widthmmDirect = 0, fontsizemmDirect = 0;
    bool active = false;
};

// Text turned by kakudo degrees (counter-clockwise on the screen) about its top-left corner.
struct Syamoji {
    double leftmm = 0, topmm = 0, kakudo = 0, widthmm = 0, widthmmhyouji = 0, fontsizemm = 0;
    QString fontname, text;
    int color = 0, styleno = 0, blockno2 = 0;
    bool active = false;
};

// Box of rich text; a callout when its tip lies away from the box.
struct Tagyoumoji {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    double x1mmDirect = 0, y1mmDirect = 0, x2mmDirect = 0, y2mmDirect = 0;
    QString mojiretu;  // stored rich text with doubled backslashes
    bool flagunderline = false;
    std::array<double, 4> jissen{}, kuuhaku{};  // [1..3]
    double linewidthmm = 0, spacemm = 0, spacemm2 = 0;
    QString stdfontname;
    int stdfontsizeindex = 0, underlinecolor = 0;
    double pointerxmm = -1, pointerymm = -1;
    bool flagshowhaikei = false;
    int haikeicolor = 0;
    bool flagshowwaku = false;
    int wakucolor = 0;
    double wakuwidthmm = 0;
    int inputmode_index = 0;
    std::array<double, 3> dxx{}, dyy{}, heightmm2{};  // [1..2]
    int blockno2 = 0, blockno_correct = 0, tagyoumojino_in_the_block = 0;
    bool active = false;
};

struct Rectangle {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    double wakuwidthmm = 0;  // 0: no frame and no fill
    double marumi = 0;
    int linecolor = 0, brushcolor = 0;
    int brushstyleno = 0;  // -1 none, 0 solid, 1 none
    bool flagdirect = false;
    double hattisenhabamm = 0, hattipitchmm = 0;
    int blockno = 0, blockno_thispage = 0, blockno2 = 0, blockno_correct = 0;
    QString blockname;
    int mojisizetyousei = 0;
    bool active = false;
};

struct Ellipse {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    double wakuwidthmm = 0;
    int linecolor = 0, brushcolor = 0, brushstyleno = 0;
    double hattisenhabamm = 0, hattipitchmm = 0;
    int blockno2 = 0;
    bool active = false;
};

// Ruled grid: row heights and column widths are fractions, each followed by "$#&"; cell texts
// row by row, each followed by "$%#".
struct Hyou {
    double x1mm = 0, y1mm = 0, x2mm = 0, y2mm = 0;
    int gyousuu = 0, retusuu = 0;
    QString rcolwidths, rrowheights;
    int totalwidths = 0, totalheights = 0;
    double wakumm = 0, senmm = 0, mojisizemm = 0;
    QString fontname, mojigun;
    int blockno2 = 0;
    bool active = false;
};

struct Gazou {
    double leftmm = 0, topmm = 0, widthmm = 0, heightmm = 0;
    double ratio = 0;
    int kaitenindex = 0;
    QString filename;
    int kousyuno = -1;
    bool flaghizuke = false, flagfilename_disp = false, flagfilename_prnt = false, flagwaku = false,
         flaggazouchanged = false;
    int nomojino = 0, titlemojino = 0, tagyoumojino = 0;
    int rleft = 0, rtop = 0, rright = 0, rbottom = 0;
    bool flagellipse = false, flagstretch = false, flagmotosyasin = false;
    int brightness = 0, haritukejun = 0;
    bool flagdone = false;
    std::array<double, 3> dxx{}, dyy{};  // [1..2]
    int blockno2 = 0, blockno_correct = 0, gazouno_in_the_block = 0;
    bool active = false;
};

// Record readers: a field that does not convert raises plat::Error; guard messages go to
// *messages.
Moji readMoji(const QString& record);
Syamoji readSyamoji(const QString& record);
Tagyoumoji readTagyoumoji(const QString& record);
Rectangle readRectangle(const QString& record);
Ellipse readEllipse(const QString& record);
Hyou readHyou(const QString& record);
Gazou readGazou(const QString& record, QStringList* messages);

// Record writers, in the long form of every optional group.
QString writeMoji(const Moji& m);
QString writeSyamoji(const Syamoji& s);
QString writeTagyoumoji(const Tagyoumoji& t);
QString writeRectangle(const Rectangle& r);
QString writeEllipse(const Ellipse& e);
QString writeHyou(const Hyou& h);
QString writeGazou(const Gazou& g);

// A number as the page files hold it: full stop, no exponent, no trailing zeros.
QString numberText(double v);

}  // namespace tp
