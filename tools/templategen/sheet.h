// A template drawing assembled element by element, written as one template line.
#pragma once

#include "pageengine/engine.h"

#include <QString>
#include <map>

namespace templategen {

struct MojiSpec {
    double x = 0, y = 0, w = 0, size = 3.0;
    QString text;
    int mode = 0;  // 0 left, 1 right, 2 centre, 3 spread
    int style = 0;
    QString font = QStringLiteral("ＭＳ 明朝");
};

struct LineSpec {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0.1;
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
    // Page text of the sheet + "$#&$dumystring". Unused numbers below a layer's highest one are
    // filled with empty texts (text slots) or hairlines at the page's top-left (line slots) so
    // the numbers survive the page text, which renumbers each layer from 1.
    QString templateLine();

private:
    double paperw_, paperh_;
    std::map<int, std::map<int, MojiSpec>> moji_;
    std::map<int, std::map<int, LineSpec>> lines_;
};

}  // namespace templategen
