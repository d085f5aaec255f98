// The image element: which picture a display shows, the treatment of a picture for printing
// (fit into the box, cut-out, brightness, rotation, downsampling) and the resize rules. Pictures
// are supplied by the program through an ImageSource, so the page engine reads no file itself and
// never looks beyond the names it is given.
#pragma once

#include "pageengine/elements.h"
#include "pageengine/painter.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cmath>
#include <functional>

class QPainter;

namespace pe {

class PageView;

// Print resolution of pictures: about 9.717 pixels per printed millimetre.
inline const double kPrintPixelsPerMm = std::sqrt(94.41979038806533849);

// What a caller asks of the picture of an image element.
struct PictureRequest {
    QString filename;
    QSize pixels;          // size it will be shown or printed at (pixels of the device), bounded
    bool thumbnailOk = false;  // a JPEG's EXIF thumbnail may stand in (small photos on screen)
    bool forPrint = false;
};
// The most pixels a picture is read or drawn into for the screen, however far the page is zoomed:
// a larger box is filled by the picture stretched.
constexpr double kMaxPicturePixels = 4096.0 * 4096.0;
// pixels reduced, proportions kept, to at most kMaxPicturePixels.
QSize bounded_picture_size(const QSize& pixels);
// The most pixels a picture is read into for printing: a larger one is read shrunk.
constexpr double kPrintPicturePixels = 8192.0 * 4096.0;
// Loads the picture of a request; a null image when the file is missing or unreadable.
using ImageSource = std::function<QImage(const PictureRequest&)>;
// The file read with EXIF orientation applied: for the screen fitted into the request's size
// (proportions kept, never enlarged), for printing whole up to kPrintPicturePixels. Pictures
// past Qt's allocation limit are read through plat::readShrunkPicture, line drawings reduced
// keeping their lines.
QImage read_picture(const PictureRequest& request);

// Empty after trimming, or holding "blank.jpg" in any letter case.
bool is_blank_picture(const QString& filename);
bool is_dxf_file(const QString& filename);

// Whether the screen may show the EXIF thumbnail: under 60 mm wide at the current zoom.
bool use_exif_thumbnail(const tgazou& g, const PageView& view);

// The box the picture is printed in: the element's box, or (unless flagadjusted) the picture
// of proportions H/W fitted into it, centred on the shorter axis.
QRectF fitted_box(const tgazou& g, QSize picture);
// Cut-out (rleft > 0; an ellipse whitens outside it), brightness and rotation of a picture.
QImage treat_picture(const QImage& picture, const tgazou& g);
// The picture reduced to the print resolution of a box width and height (mm) at scale.
QImage downsample_for_print(const QImage& picture, double widthmm, double heightmm, double scale);

// Draws image k on screen. The delivery viewer shows the picture scaled to fit (stretched while
// zoomed), untreated, small photos from their EXIF thumbnail; the editor shows it cut out,
// brightened and turned, stretched to the box. A frame when flagwaku. A blank name shows a
// white box; a picture that cannot be read draws nothing, and when its file exists the engine's
// pictureUnreadable hook hears of it once for the picture on this page.
void draw_gazou(QPainter& p, const DrawContext& dc, const tgazou& g, const ImageSource& source);
// Prints the image: fitted (the editor: in its own box), treated, downsampled, framed, its file
// name above it when asked. A missing file shows its message; the box then stays blank.
void print_gazou(QPainter& p, const DrawContext& dc, const tgazou& g, const ImageSource& source, double scale);

// The rubber box of a resize from the start box for the pointer at (x, y), by handle code
// (0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right keep the proportions; 10..13 edges).
QRectF gazou_resize_box(const QRectF& start, int handle, double x, double y);
// Stores the box in the image when both sides are at least 3 mm (flaggazouchanged set);
// otherwise shows "画像の横幅や高さは3mm以下にはできません。" and leaves the image as it was.
bool finish_gazou_resize(tgazou& g, const QRectF& box);

// Copies the fields an image copy carries; flagstretch, flagmotosyasin, haritukejun, flagdone
// and flagadjusted stay the target's own.
void copy_gazou(const tgazou& source, tgazou& target);

// Render hooks that draw multi-line texts and images (screen rules) with the given source.
RenderHooks standard_render_hooks(ImageSource source = read_picture);

}  // namespace pe
