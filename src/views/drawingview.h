// Drawing lists of DRAWING.XML, DRAWINGS.XML and DRAWINGF.XML: page 1 the common information,
// then five drawings a page on A4 portrait or ten on A3 landscape.
#pragma once

#include "pageengine/engine.h"
#include "views/drawingxml.h"

#include <QString>

namespace viewer {

enum class drawinglayout { A4tate5, A3yoko10 };

struct drawinglayoutspec {
    QString firsttemplate, firsttemplatecomment, nexttemplate;
    int capacity;    // drawings a page
    int firstblock;  // element of layer 7 where block 0 starts
    int hiddenline;  // line of layer 7 on page 1 given the near-white colour
};
drawinglayoutspec drawing_layout_spec(drawinglayout layout);

inline constexpr int kDrawingBlockElements = 45;

// Builds the pages of kind noo. pagewindowvisible false (the browse form) takes the first-page
// template with the note for the browse form. projectname: the work name of the index file.
bool prepare_drawing(pe::Engine& engine, const QString& templatefolder, drawinglayout layout, const txmldrawingfunc& d,
                     int noo, const QString& projectname, bool pagewindowvisible = true);
// The fill alone, after the first page was started.
void set_data_for_drawing(pe::Engine& engine, const QString& templatefolder, drawinglayout layout,
                          const txmldrawingfunc& d, int noo, const QString& projectname);
void make_newpage_for_drawing(pe::Engine& engine, const QString& templatefolder, drawinglayout layout,
                              bool pagewindowvisible = true);

}  // namespace viewer
