// Drawing files (.dvr): the whole drawing (page setup, its standard template and every page with
// its elements) as a line-oriented CP932 text with fixed-width fields, CR LF line ends.
#pragma once

#include "pageengine/pagestore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pe {
class Engine;
}

namespace ed {

// First line of every drawing file written (ignored when reading).
inline const QString kDrawingVersionLine = QStringLiteral("3.28      -20111220");
// File dialog filter of drawing files.
inline const QString kDrawingFilter = QStringLiteral("工程表【時単位】ファイル(*.dvr)");

// A drawing as read from a file, not yet the current one.
struct DrawingData {
    pe::PageStore store;  // page setup, pagecount, currentpage and the pages
    QString templatename;
    QString templatestring;
    // One message per page whose image files were missing (already replaced by the blank image).
    QStringList missingImageMessages;
    // One message per element left out because what it holds is out of range (a table's counts).
    QStringList refusedElementMessages;
};

// The bytes of a drawing file. Only active elements are written, lines only when their ends
// differ, and no line, one-line text or rectangle of koutei_layer. Text with a line break is
// written with blanks in its place. Throws plat::Error naming the element when a text has a
// character that CP932 cannot hold (nothing would be written then).
QByteArray drawing_file_bytes(const pe::PageStore& store, const QString& templatename,
                              const QString& templatestring);

// Replaces the file atomically (temporary file, then rename): a failed or interrupted save leaves
// the earlier file as it was. Throws plat::Error with the reason.
void write_drawing_file(const QString& path, const pe::PageStore& store, const QString& templatename,
                        const QString& templatestring);

// Where a missing image file is looked for; empty programfolder: names are kept as they are.
struct DrawingReadOptions {
    QString programfolder;
};

// Reads a drawing file whole. A missing file, a line that does not hold what its place needs
// or a file cut short throws plat::Error naming the file and the line; nothing is changed then.
// A table whose row or column count is out of range is left out (refusedElementMessages).
DrawingData read_drawing_file(const QString& path, const DrawingReadOptions& options = {});
// The same from bytes already read; name is used in messages.
DrawingData parse_drawing(const QByteArray& bytes, const QString& name, const DrawingReadOptions& options = {});

// Makes a drawing read the current one: its pages and page setup replace those of the engine;
// the layer shown and the layer mode stay; the view shows the whole page (not zoomed).
void apply_drawing(pe::Engine& engine, DrawingData&& data);

}  // namespace ed
