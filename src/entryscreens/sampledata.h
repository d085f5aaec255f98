// Sample data of the two index screens, chosen by work type.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace t4 {

// Row of the sample table used for a work type (0 when the work type has no row of its own).
int indexc_sample_rowno(int worktype);
int indexd_sample_rowno(int worktype);
// Values of fields 1..37 (INDEX_C) or 1..33 (INDEX_D), first field first.
QStringList indexc_sample_row(int worktype);
QStringList indexd_sample_row(int worktype);
// The one summary line of the design-work sample.
QString indexd_sample_memo(int worktype);
QDate indexc_sample_fromdate();
QDate indexc_sample_todate();
QDate indexd_sample_fromdate();
QDate indexd_sample_todate();

}  // namespace t4
