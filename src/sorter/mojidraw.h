// Short texts forced into a box of given width: a narrowed font when too wide, characters spread
// to fill the box exactly. Used for the title bars and the thumbnail labels.
#pragma once

#include <QColor>
#include <QString>

class QPainter;

namespace sorter {

struct tmoji {
    double leftmm = 0;
    double topmm = 0;
    double widthmm = 0;
    QString fontname = QStringLiteral("ＭＳ 明朝");
    double fontsizemm = 14;  // font height in pixels, also the box height
    QString text;
    int color = 0;
    int styleno = 0;  // 0 regular, 1 italic, 2 bold, 3 bold italic
    int mode = 0;     // 0 left, 1 right, 2 centred, 3 spread over the box
    bool flagunderline = false;
};

// A Windows colour value (red in the low byte).
QColor windowsColor(int value);

// Character x offsets of textout_tobitobi: columns count one for half-width and two for
// full-width characters; the first starts at 0 and the last ends at width.
std::vector<int> spread_offsets(const QString& text, double naturalWidth, int width);

// Fills the text's box with background and draws the text in colour.
void displaymoji(QPainter& p, const tmoji& m, const QColor& background, const QColor& color);

}  // namespace sorter
