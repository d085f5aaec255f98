// The drawing files of a delivery: DRAWING.XML (design work), DRAWINGS.XML with the special
// conditions documents in DRAWINGS/SPEC (ordered drawings) and DRAWINGF.XML (completed drawings).
// Each drawing is delivered under the name its data spell out (a DXF drawing as its TIFF copy),
// with its SAF and raster files, in the kind folder or the drawing's subfolder.
#pragma once

#include "delivery/deliveryservices.h"
#include "delivery/deliverystate.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace t4 {

// One drawing as the writer reads it.
struct tdrawing_record {
    QString filename;  // the drawing file as stored
    QString edits;     // 26 fields, then "#()", the file count and the attached files
};

// The drawing lists by mode - 1 (0 DRAWING, 1 DRAWINGS, 2 DRAWINGF) with their common
// information, and the special conditions documents of the ordered drawings.
struct tdrawings_input {
    std::array<std::vector<tdrawing_record>, 3> lists;
    std::array<QString, 3> commoninfo;       // target work types, "001,002"
    std::array<QStringList, 3> tuikakousyu;  // number, summary, number, summary, ...
    std::array<QStringList, 3> subfolder;    // name, summary, ...
    QStringList specfilelist;
};

struct tdrawxml_result {
    bool written = false;  // the XML file was written
    bool folder = false;   // the kind folder is in the delivery (DRAWINGS: also for SPEC alone)
    bool stopped = false;  // refused before anything was placed: the creation stops
    int drawings = 0;
    int specfiles = 0;
    QStringList diskfolders;
    QStringList leftout;
};

// Folder and file names of a mode (1 DRAWING, 2 DRAWINGS, 3 DRAWINGF).
QString drawing_kind_folder(int mode);
QString drawing_xml_name(int mode);
QString drawing_dtd(int kijyunkind);

// The delivered names of one drawing, from its fields and the file delivered for it.
struct tdrawing_names {
    QString base;            // B: F2 + F3 + F4 + F5 + F6
    QString main;            // B + the delivered file's extension in upper case
    QString saf;             // B + ".SAF" when the drawing has a SAF file
    QString safSource;       // the SAF file as stored (the last ".saf" of the list)
    QStringList rasters;     // the raster files' delivered names, in list order
    QStringList rasterSources;
};
// fields are F1..F26 (index 0 is F1); files the attached files; deliveredSuffix the extension
// of the delivered main file ("tif" for a DXF drawing).
tdrawing_names drawing_names(const QStringList& fields, const QStringList& files, const QString& deliveredSuffix);

// Writes the kind of `mode`. Nothing is written for an empty list (DRAWINGS still delivers its
// 特記仕様書 files). Stops (result.stopped, after a notice) before placing anything when a delivered
// name is unusable or occurs twice, or a drawing file is missing. Raises "Error #11416".
tdrawxml_result make_DRAWING_XML(tdeliverystate& state, int mode, const tdrawings_input& in, int kijyunkind,
                                 const tdeliveryservices& svc);

}  // namespace t4
