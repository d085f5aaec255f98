// Line breaking as it was before each character was measured once: the longest prefix of the rest
// that fits, found by halving, each prefix measured whole (so kerning between its characters
// counts). Cuts at UTF-16 units. The tests and the benchmark hold rtf::breakRuns against it.
#pragma once

#include "platform/cp932.h"
#include "richtext/runlayout.h"

#include <algorithm>

namespace prefixmeasure {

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
            if (rest.size() <= 2 * 127 && plat::cp932Length(rest) <= 127) {
                const double w = measure(raw, rest);
                if (x + w <= width) {
                    const bool cr = append(rest);
                    x = cr ? w : x + w;
                    break;
                }
            }
            int take = 0;
            double taken = 0;
            int too = std::min(int(rest.size()) - 1, 127) + 1;  // shortest prefix known not to fit
            while (too - take > 1) {
                const int n = take + (too - take) / 2;
                const QString p = rest.left(n);
                if (plat::cp932Length(p) > 127) {
                    too = n;
                    continue;
                }
                const double pw = measure(raw, p);
                if (x + pw <= width) {
                    take = n;
                    taken = pw;
                } else {
                    too = n;
                }
            }
            if (take == 0) {
                if (x > 0) {
                    breakBefore = true;
                    x = 0;
                    continue;
                }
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

}  // namespace prefixmeasure
