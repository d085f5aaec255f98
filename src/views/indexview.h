// The one-page views of INDEX_C.XML and INDEX_D.XML, laid out on their templates.
#pragma once

#include "pageengine/engine.h"
#include "views/indexxml.h"

#include <QString>

namespace viewer {

// Builds page 1 from "A4縦-INDEX_C.XML.dvrt" and the reader's values; returns its page text.
QString prepare_index_c(pe::Engine& engine, const QString& programfolder, const txmlindex_cfunc& d, bool telecom);
void make_newpage_for_index_c(pe::Engine& engine, const QString& programfolder);
void set_data_for_index_c(pe::Engine& engine, const txmlindex_cfunc& d, bool telecom);

QString prepare_index_d(pe::Engine& engine, const QString& programfolder, const txmlindex_dfunc& d);
void make_newpage_for_index_d(pe::Engine& engine, const QString& programfolder);
void set_data_for_index_d(pe::Engine& engine, const txmlindex_dfunc& d);

}  // namespace viewer
