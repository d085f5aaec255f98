// A template drawing assembled element by element, written as one template line.
#pragma once

#include "pageengine/engine.h"

#include <QString>
#include <map>
#include <vector>

namespace templategen {

struct MojiSpec {
    double x = 0, y = 0, w = 0, size = 3.0;
    QString text;
    int mode = 0;  // 0 left, 1 right, 2 centre, 3 spread
    int style = 0;
    QString font = QStringLiteral("ＭＳ 明朝");
    int color = 0;
};

struct LineSpec {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0.1;
    int color = 0;
};

struct RectSpec {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0.2;
    int linecolor = 0;
    int brushcolor = 0xFFFFFF;
    int brushstyle = 1;  // 0 solid, 1 clear
};

struct ImageSpec {
    double x = 0, y = 0, w = 0, h = 0;
    QString filename;  // as the page keeps it; empty: no picture yet
    bool waku = false;
};

class Sheet {
public:
    Sheet(double paperw, double paperh) : paperw_(paperw), paperh_(paperh) {}

    // One-line text at a fixed layer and number (the views address it).
    void text(int layer, int no, const MojiSpec& m);
    // One-line text at the next free number of the layer; returns the number.
    int label(int layer, const MojiSpec& m);
    void line(int layer, int no, const LineSpec& l);
    int addline(int layer, const LineSpec& l);
    void rect(int layer, int no, const RectSpec& r);
    int addrect(int layer, const RectSpec& r);
    // Pictures are numbered in the order they are added (the page's image table); returns it.
    int image(const ImageSpec& i);
    // Page text of the sheet + "$#&$dumystring". Unused numbers below a layer's highest one are
    // filled with empty texts (text slots) or hairlines at the page's top-left (line slots) so
    // the numbers survive the page text, which renumbers each layer from 1.
    QString templateLine();

private:
    double paperw_, paperh_;
    std::map<int, std::map<int, MojiSpec>> moji_;
    std::map<int, std::map<int, LineSpec>> lines_;
    std::map<int, std::map<int, RectSpec>> rects_;
    std::vector<ImageSpec> images_;
};

// Writes one template line into folder/name (CP932); false with a line on stderr when the line
// is empty or the file cannot be written.
bool writeTemplateFile(const QString& folder, const QString& name, const QString& line);

}  // namespace templategen
