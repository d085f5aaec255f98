// Template pages: small drawings stored as one line of a .tpage file, read into numbered views.
#pragma once

#include "pageengine/elements.h"
#include "tpage/objects.h"
#include "tpage/polygonfile.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

class QPainter;

namespace tp {

// The separator after every page field and the terminator of every record field.
inline const QString kPageSeparator = QStringLiteral("\"!%");
inline const QString kFieldEnd = QStringLiteral("&$");

struct Line {
    pe::tline line;  // dash and arrow fields as the page engine's line
    int blockno2 = 0;
};

struct Arc {
    double xc = 0, yc = 0, rmm = 0, xs = 0, ys = 0, xe = 0, ye = 0, xm = 0, ym = 0;
    int color = 0;
    double widthmm = 0;
    int blockno2 = 0;
    bool active = false;
};

// The window an image object is shown in: placed and loaded at its first drawing and kept as it
// is until the image goes with its view.
struct GazouWindow {
    QRect rect;       // page-image pixels
    QImage picture;   // null when the file could not be loaded
};

struct View {
    double pagewidthmm = 0, pageheightmm = 0;
    double originxmm = 0, originymm = 0;
    double dotpermm = 1;
    std::vector<Line> lines;
    std::vector<Arc> arcs;
    std::vector<Polygon> polygons;
    std::vector<Moji> mojis;
    std::vector<Syamoji> syamojis;
    std::vector<Tagyoumoji> tagyoumojis;
    std::vector<Rectangle> rectangles;
    std::vector<Ellipse> ellipses;
    std::vector<Hyou> hyous;
    std::vector<Gazou> gazous;
    std::map<size_t, GazouWindow> gazouWindows;  // by index into gazous
    mutable QStringList messages;  // guard messages of reading and drawing
    int number = 0;        // views 1 and 2 show edit marks
    bool editmarksHidden = false;
    // Texts drawn in their own faces alone, with no search for faces to fill in characters: for
    // a shipped page whose every character its face holds (the splash).
    bool ownFacesOnly = false;
    double screendpi = 96;  // text sizes are reckoned at this resolution
    int window = 0;         // the canvas being drawn: 0 the page image, k image window k
    QString folder;         // relative picture names are looked up here

    // Fits the page into an image of the given pixel size, keeping its proportions, centred.
    void fit(int imageWidth, int imageHeight);
    QPoint mmToView(double xmm, double ymm) const;
    QPointF viewToMm(double px, double py) const;
    // Pen width in pixels of a width in millimetres (at least 1).
    int penWidth(double widthMm) const;
    // One-line texts and images (with their windows) are dropped; other kinds stay.
    void clear();
};

// Views 1..100.
class Views {
public:
    Views();
    View& operator[](int number);  // plat::Error outside 1..100
private:
    std::array<View, 100> views_;
};

// Reads one page line into the view, appending after what it holds. A field that does not
// convert raises plat::Error; what was read before stays.
void readDrawingPage(View& view, const QString& line, bool clear);
// Reads the first line of a Shift_JIS .tpage file; plat::Error when it cannot be read.
void readDrawingPageFile(View& view, const QString& path, bool clear);
// The page line of a view; `name` goes into the page-name field.
QString writeDrawingPage(const View& view, const QString& name = QString());
// Writes the page line as a Shift_JIS file (replacing it whole); plat::Error on failure.
void writeDrawingPageFile(const View& view, const QString& path, const QString& name = QString());

// Record readers (a record is the text of one page field).
Line readLine(const QString& record);
Arc readArc(const QString& record);
QString writeLine(const Line& line);
QString writeArc(const Arc& arc);

// Mixes two colours (Windows values, red in the low byte): t = 1 gives c1, t = 0 gives c2.
int blendColor(int c1, int c2, double t);
// Direction from the first point to the second in degrees, 0 to under 360; 361 and *same set
// when the points coincide.
double lineAngle(double x1, double y1, double x2, double y2, bool* same = nullptr);
// Widens the box by the arc from the second point, with growing angle, to the first.
void arcBounds(double xc, double yc, double r, QPointF first, QPointF second, double& minx, double& miny, double& maxx,
               double& maxy);
// The circle through three points; false when they stay collinear after the nudges.
bool circleThrough(QPointF a, QPointF b, QPointF c, QPointF& centre, double& radius);

// The number of a drawing step on the current canvas: the page image's, or the image windows'.
inline int canvasStep(const View& view, int pageImage, int imageWindow) { return view.window == 0 ? pageImage : imageWindow; }

// Drawing onto the view's page image (window 0).
void drawLine(QPainter& p, const View& view, const Line& line, bool highlight, int color);
void drawArc(QPainter& p, const View& view, const Arc& arc, bool highlight, int color, int markColor, bool marks);

}  // namespace tp
