// DXF drawings as pictures: the model-space lines, polylines, circles, arcs and texts of a DXF
// file, drawn black on white for thumbnails and the enlarged view, the Group 4 TIFF that the
// reduced-pixel caches keep them in, and the raster copy a delivery carries instead of the DXF.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace dxf {

struct DxfDrawing {
    struct Arc {
        QPointF centre;
        double radius = 0;
        double startDeg = 0;  // counter-clockwise from the x axis
        double endDeg = 360;
    };
    struct Text {
        QPointF at;  // insertion point (baseline, left)
        double height = 0;
        double angleDeg = 0;
        QString text;
    };
    std::vector<QPolygonF> polylines;  // lines are two-point polylines
    std::vector<Arc> arcs;             // circles run from 0 to 360
    std::vector<Text> texts;

    bool empty() const { return polylines.empty() && arcs.empty() && texts.empty(); }
    // Extent of everything drawn (texts by their insertion point and height).
    QRectF bounds() const;
};

// Reads the entities outside blocks. False when the data holds no DXF sections, or with *why
// when an entity gives a count no drawing needs (its line and value) or the reader's module
// cannot be loaded.
bool read_dxf_data(const QByteArray& data, DxfDrawing* out, QString* why = nullptr);
// Why no drawing can be read at all: the reader's module cannot be loaded. Empty when it can.
QString dxf_reader_unavailable();
bool read_dxf(const QString& path, DxfDrawing* out, QString* why = nullptr);

// The most pixels a drawing is rasterised into as a picture (about 64 MB).
inline constexpr double kMaxRasterPixels = 4096.0 * 4096.0;
// The drawing fitted with a small margin into an image of about pixelCount pixels (at least
// 16 pixels a side, at most kMaxRasterPixels), y pointing up as in the drawing. Null for an
// empty drawing.
QImage rasterise_dxf(const DxfDrawing& d, double pixelCount);
// The drawing fitted with a small margin into a sheet of sheetMm millimetres (turned to the
// drawing's orientation) at dpi, as a one-bit image (Format_Mono, index 0 white, 1 black): the
// pixels QPainter would leave darker than mid-grey. Null for an empty drawing.
QImage rasterise_dxf_sheet(const DxfDrawing& d, const QSizeF& sheetMm, double dpi);
// The DXF file as a picture fitted into size (its aspect kept). Null when it cannot be read.
QImage load_dxf_image(const QString& path, const QSize& size);

// A one-bit TIFF with CCITT Group 4 compression (dark pixels black); empty when it cannot be made.
QByteArray encode_tiff_g4(const QImage& image);
// encode_tiff_g4 written over path in one step (plat::writeFileAtomic). False when it cannot be
// written.
bool save_tiff_g4(const QImage& image, const QString& path);

// The sheet and resolution of a delivered drawing: A3 at 400 dpi.
inline const QSizeF kDeliverySheetMm(420, 297);
inline constexpr double kDeliveryDpi = 400;

// The raster copy of a DXF drawing for a delivery: the drawing on the delivery sheet, written
// as a Group 4 TIFF named after the drawing (".tif") into `folder`, a folder of the program's
// own. A copy newer than the drawing is used again. Empty with *why when the drawing cannot be
// read or the copy cannot be written (then *unsaved is set); the folder never receives a
// half-written file.
QString delivery_tiff_of_dxf(const QString& dxfPath, const QString& folder, QString* why = nullptr,
                             bool* unsaved = nullptr);

}  // namespace dxf
