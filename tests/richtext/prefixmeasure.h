// Line breaking as it was before each character was measured once: the longest prefix of the rest
// that fits, found by halving, each prefix measured whole (so kerning between its characters
// counts). Cuts at UTF-16 units; a character that may not begin a line takes the one before it
// onto the new line, as rtf::breakRuns does. The tests and the benchmark hold rtf::breakRuns
// against it.
#pragma once

#include "platform/cp932.h"
#include "platform/linebreak.h"
#include "richtext/runlayout.h"

#include <QTextBoundaryFinder>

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
            bool lineEnds = false;
            if (take > 0 && take < rest.size() && x + measure(raw, rest.left(take + 1)) > width &&
                plat::noLineStart(QStringView(rest).mid(take))) {
                int t = take;
                while (t > 0 && plat::noLineStart(QStringView(rest).mid(t))) --t;
                if (t > 0) {
                    take = t;
                    taken = measure(raw, rest.left(t));
                    lineEnds = true;
                } else if (x > 0 && !plat::noLineStart(rest)) {
                    take = 0;
                }
            }
            if (take == 0) {
                if (x > 0) {
                    if (plat::noLineStart(rest) && !out.isEmpty()) {
                        rtf::Run& prev = out.back();
                        QTextBoundaryFinder g(QTextBoundaryFinder::Grapheme, prev.astring);
                        g.toEnd();
                        const qsizetype at = g.toPreviousBoundary();
                        if (at > 0 && !plat::noLineStart(QStringView(prev.astring).mid(at))) {
                            rtf::Run moved = prev;
                            moved.astring = prev.astring.mid(at);
                            moved.cr = true;
                            prev.astring.truncate(at);
                            x = measure(moved, moved.astring);
                            out.append(moved);
                            continue;
                        }
                    }
                    breakBefore = true;
                    x = 0;
                    continue;
                }
                take = 1;
                taken = width;
            }
            append(rest.left(take));
            breakBefore = false;
            if (lineEnds || x + taken >= width) {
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
