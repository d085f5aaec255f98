// The start-up splash without its window: the seasonal page in view 1, the swinging figures made
// from copies of the page's source objects, and the gradient, bevel and maker's name around it.
#pragma once

#include "tpage/copybuffer.h"
#include "tpage/tpage.h"

#include <QSize>
#include <QString>

class QPainter;

namespace tp {

enum class Season { Spring, Summer, Autumn, Winter };

struct SeasonStyle {
    Season season = Season::Winter;
    QString pageFile;
    int gradient = 0;
    int scaleBase = 0;
    int bevelDarkBrush = 0, bevelDarkPen = 0, bevelLight = 0;
    int firstSourcePolygon = 0, lastSourcePolygon = 0;  // slots from 1
    int firstSourceArc = 0, lastSourceArc = 0;          // 0: no arcs swing
    int sourcePolygons() const { return lastSourcePolygon - firstSourcePolygon + 1; }
    int sourceArcs() const { return firstSourceArc > 0 ? lastSourceArc - firstSourceArc + 1 : 0; }
};

// The season of a month (1..12).
SeasonStyle seasonOf(int month);
// Folder of the seasonal pages below a program folder.
QString splashPageFolder(const QString& programFolder);
// The scale of the figures for a random integer 0..59.
double splashScale(const SeasonStyle& style, int random);
// One 0.5-degree step of the swing between 0 and 20 degrees; at a limit it turns back 1 degree.
void swingStep(double& degrees, bool& increasing);

class SplashScene {
public:
    View view;
    CopyBuffer buffer;
    SeasonStyle style;
    double degrees = 0;  // the swing
    bool increasing = false;
    double scale = 1;
    int W = 0, H = 0, b = 0;
    int bandFirst = 0, bandLast = 0;

    // Reads the page into the view and prepares the swinging copies. plat::Error when the page
    // cannot be read or lacks the source slots; the view is then left empty.
    void start(const QString& pagePath, const SeasonStyle& season, double figureScale, double startDegrees, QSize client);
    // Clones the sources, turns and scales them and puts them into their slots at the corner.
    void animate();
    // The whole picture: page base, gradient, bevel, maker's name, then the rest of the view.
    void paintAll(QPainter& p);
    // One step: the band's left part and the swinging copies.
    void paintStep(QPainter& p);
    // Swing, animate and paint one step.
    void tick(QPainter& p);

    int firstCopyPolygon() const { return style.lastSourcePolygon + 1; }
    int firstCopyArc() const { return style.lastSourceArc + 1; }

private:
    void paintBand(QPainter& p, int x1, int x2);
    void cloneSources();
};

}  // namespace tp
