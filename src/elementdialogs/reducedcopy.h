// Reduced-pixel copies of the pictures of image elements: the smaller copy a display uses
// instead of a large photo, kept in a folder of the program's own (never beside the photo).
#pragma once

#include <QString>

namespace edlg {

struct DialogHost;

// The folder of the copies: DialogHost::reducedCopyFolder, else <data>/画素数低減ファイルズ.
QString reducedcopy_folder(const DialogHost& host);
// Where the copy of a file goes.
QString reducedcopy_path(const DialogHost& host, const QString& file);
// The file a display shows: the placeholder for no picture, a DXF drawing itself, the copy when
// one exists that is not older than the picture, else the picture itself.
QString get_reducedpixel_filename(const DialogHost& host, const QString& file);
// Reads the picture and gives its height ÷ width in pixels. A picture of more than the limit
// (pixels10k × 10,000 pixels, three times that for TIFF) is shrunk to the limit and written as
// its copy in its own format; a smaller one needs none (an old copy is removed). A DXF drawing
// always gets a Group 4 TIFF copy. False when the picture cannot be read, with one message saying
// why: shown, or put in *refusal when given.
bool make_reducedpixel_file(const DialogHost& host, const QString& file, double& ratio, int pixels10k,
                            QString* refusal = nullptr);

}  // namespace edlg
