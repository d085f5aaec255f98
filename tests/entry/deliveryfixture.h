// Delivery records with every kind filled (Japanese text, groups, files, attachments), for
// round-trip tests of the delivery-data block and of whole ledgers. Link the CMake target
// tessel_entry_testfixture to use it.
#pragma once

#include "entry/deliveryrecords.h"

namespace entryfixture {

// INDEX_C with routes, DRAWINGS with spec files, DRAWINGF, MEET (list order 2, 3, 1), PLAN,
// OTHRS with subfolders and, for work type 3, FACILITY.
void fill_construction_records(t4::tdeliveryrecords& r, int worktype = 3);

// INDEX_D with routes and summary, REPORT (one with the PDF only), DRAWING.
void fill_design_records(t4::tdeliveryrecords& r);

}  // namespace entryfixture
