// The delivery-data block of the ledger file (.moto / .motoe), written as lines and read back
// from the lines of a ledger. The ledger's own reader and writer call these two functions for
// the block that follows the photo and tree blocks; the file's encoding and line ends are theirs.
//
//   QStringList lines = write_delivery_sections(records, worktype, hooks);
//   int pos = first line of the block;
//   tdeliveryrecords fresh;
//   read_delivery_sections(fileLines, pos, fresh, worktype, hooks);  // pos: next block's marker
//   records = std::move(fresh);   // only once the whole ledger has been read
//
// Odd work types (construction) write INDEX_C, DRAWINGS, DRAWINGF, MEET, PLAN, OTHRS and, for
// work type 3, FACILITY; even ones (design work) INDEX_D, REPORT and DRAWING.
#pragma once

#include "entry/deliveryrecords.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace plat {
class LineReader;
}

namespace t4 {

inline const QString kListSep = QStringLiteral("\"!%");

struct tledgersection_hooks {
    // resolve_linkedfile(stored path, kind text, context text, list it): the path to use for a
    // stored file (an imported copy when the original is gone). Unset: the stored path as is.
    std::function<QString(const QString& stored, const QString& kind, const QString& context,
                          bool listit)>
        resolve_linkedfile;
    // A plain notice box ("error #2323" when a construction work has no INDEX_C record).
    std::function<void(const QString& text)> notice;
};

// Lines of the block. Refuses (plat::Error, nothing returned) when a value would break a line or
// a list, or when a count is past the records' capacities.
QStringList write_delivery_sections(const tdeliveryrecords& records, int worktype,
                                    const tledgersection_hooks& hooks = {});

// Reads the block starting at lines[pos] into `records`, leaving pos on the marker line of the
// next block. A line that cannot be read raises plat::Error naming its line number (pos + 1).
void read_delivery_sections(const QStringList& lines, int& pos, tdeliveryrecords& records,
                            int worktype, const tledgersection_hooks& hooks = {});
// The same from the reader's position, leaving it on that marker line.
void read_delivery_sections(plat::LineReader& in, tdeliveryrecords& records, int worktype,
                            const tledgersection_hooks& hooks = {});

// Passes every attached file of a drawing's `edits` through resolve_linkedfile so that missing
// ones are listed; the results are not kept.
void register_drawing_attachments(const QString& edits, const QString& kind,
                                  const tledgersection_hooks& hooks);

}  // namespace t4
