// Line breaking by trying every prefix from the longest down: slow, plainly right. The tests
// and the benchmark hold rtf::breakRuns against it.
#pragma once

#include "platform/cp932.h"
#include "richtext/runlayout.h"

#include <algorithm>

namespace linescan {

// Cuts each run into pieces that fit both the box width and 127 CP932 bytes; x is the width
// already used on the current line and carries over from run to run. With ten units a character
// and width 189, a run of 100 characters gives five pieces of 18 and one of 10.
inline QVector<rtf::Run> breakRuns(const QVector<rtf::Run>& runs, int width, const rtf::Measure& measure) {
    QVector<rtf::Run> out;
    double x = 0;
    for (const rtf::Run& raw : runs) {
        if (raw.cr) x = 0;
        QString rest = raw.astring;
        bool breakBefore = false;
        auto append = [&](const QString& text) {
            rtf::Run r = raw;
            r.astring = text;
            if (breakBefore) r.cr = true;
            out.append(r);
            return r.cr;
        };
        for (;;) {
            const double w = measure(raw, rest);
            if (x + w <= width && plat::cp932Length(rest) <= 127) {
                const bool cr = append(rest);
                x = cr ? w : x + w;
                break;
            }
            int take = 0;
            double taken = 0;
            // The whole rest has just failed, so the search starts one unit shorter; the first hit
            // is the longest even where a longer prefix measures narrower.
            for (int n = std::min(int(rest.size()) - 1, 127); n >= 1; --n) {
                const QString p = rest.left(n);
                const double pw = measure(raw, p);
                if (x + pw <= width && plat::cp932Length(p) <= 127) {
                    take = n;
                    taken = pw;
                    break;
                }
            }
            if (take == 0) {
                if (x > 0) {
                    breakBefore = true;
                    x = 0;
                    continue;
                }
                // One unit is taken even if too wide, or the loop would never end; counting it as
                // the full width closes the line.
                take = 1;
                taken = width;
            }
            append(rest.left(take));
            breakBefore = false;
            if (x + taken >= width) {
                breakBefore = true;
                x = 0;
            } else {
                x += taken;
            }
            rest = rest.mid(take);
            if (rest.isEmpty()) break;
        }
    }
    return out;
}

}  // namespace linescan
