// Pages of a view built from template drawings: the template line of a .dvrt file, a new page
// started from it, and the one-line texts and lines the views write into.
#pragma once

#include "pageengine/engine.h"

#include <QString>

namespace viewer {

// The template folder of the viewer program.
QString template_folder(const QString& programfolder);
// Path of a template of the template folder. Names are looked up without regard to case (the
// views and the menu spell some names differently); a missing file gives the name as spelled.
QString template_path(const QString& programfolder, const QString& name);
// A view template by name: the user's (usertemplatefolder, when set) before the program's.
QString view_template_path(const QString& programfolder, const QString& usertemplatefolder, const QString& name);

// New page: currentpage + 1 (keep_page keeps page 1 for the one-page views), pagecount follows,
// the page's containers made and its elements read from the template's page text. A line
// without "$#&$" shows "error #9977" and the page stays empty.
void new_template_page(pe::Engine& engine, const QString& templatepath, bool keep_page = false);

// One-line text layer/number of a page; nullptr when the template lacks it.
pe::tmoji* moji_at(pe::PageStore& store, int page, int layer, int number);
pe::tline* line_at(pe::PageStore& store, int page, int layer, int number);
// Writes a value from a delivery into a one-line text. The page-text separators are broken up
// so the value cannot shift the fields after it; a missing element is passed over.
void set_moji_text(pe::PageStore& store, int page, int layer, int number, const QString& value);
// Wraps text into maxlines lines of width and writes them into consecutive elements.
void set_moji_lines(pe::PageStore& store, int page, int layer, int first, int maxlines, int width,
                    const QString& text);

}  // namespace viewer
