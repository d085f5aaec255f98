/*
 * Splits formatted runs into lines that fit a pixel width, and paints runs onto a paged device.
 * The breaker knows nothing of fonts: it gets text widths through a measuring function and marks
 * each break it makes by setting cr on the run after it. The painter does no wrapping of its own
 * and moves down only where cr is set, so long text has to be broken beforehand. Measuring and
 * painting take face and style from the same font builder. The box width and the measuring
 * function must be made for the same dpi, since their pixels are compared directly.
 */
#include "richtext/runlayout.h"

#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QTextBoundaryFinder>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace rtf {

// Half points are halved in integers, so 21 gives 10 points. The floor of 1 covers a run whose
// size was never set, because QFont rejects sizes of zero or less.
QFont runFont(const RunDocument& doc, const Run& run, const QString& fallbackFace) {
    QFont font(doc.fontName(run.fontno, fallbackFace));
    font.setPointSizeF(std::max(1, run.sizeno / 2));
    font.setBold(run.bold);
    font.setItalic(run.italic);
    font.setUnderline(run.underline);
    font.setStrikeOut(run.strikeout);
    return font;
}

// The returned function holds doc by reference, so doc must outlive it. Copies of the function
// share one cached format through the shared state.
Measure fontMeasure(const RunDocument& doc, double dpi) {
    // The metrics of the last format measured are kept: a run is measured piece by piece.
    struct State {
        // A one-pixel image only lends its resolution to the metrics; 96 dpi becomes 3780 dots per
        // metre.
        QImage image{1, 1, QImage::Format_RGB32};
        std::optional<QFontMetricsF> metrics;
        Run format;
    };
    auto state = std::make_shared<State>();
    const int dpm = qRound(dpi / 0.0254);
    state->image.setDotsPerMeterX(dpm);
    state->image.setDotsPerMeterY(dpm);
    return [&doc, state](const Run& run, const QString& text) {
        // Colour is left out of the comparison because it does not change widths.
        const Run& f = state->format;
        if (!state->metrics || f.fontno != run.fontno || f.sizeno != run.sizeno || f.bold != run.bold || f.italic != run.italic ||
            f.underline != run.underline || f.strikeout != run.strikeout) {
            state->metrics.emplace(runFont(doc, run), &state->image);
            state->format = run;
            state->format.astring.clear();
        }
        return state->metrics->horizontalAdvance(text);
    };
}

// For example, 254 mm at 96 dpi gives 960 pixels.
int boxWidthPixels(double widthMm, double dpi) { return int(plat::delphi::round(widthMm * dpi / 25.4)); }

namespace {

// Counted in CP932 bytes, not characters: 63 double-byte characters (126 bytes) fit, and a 64th
// goes to another run.
constexpr int kMaxRunBytes = 127;

// A piece of a run that a line break never cuts: a grapheme (a surrogate pair, a base with its
// combining marks), or one code point of a grapheme longer than a display run may be.
struct Piece {
    qsizetype end = 0;  // offset after the piece in the run's text
    double advance = 0;
    int bytes = 0;  // CP932 length
};

// The run's pieces, each distinct piece measured once.
std::vector<Piece> pieces(const Run& run, const Measure& measure) {
    std::vector<Piece> out;
    const QString& text = run.astring;
    // The keys are views into the run's own text, which stays unchanged for as long as this table
    // lives.
    QHash<QStringView, std::pair<double, int>> known;
    auto add = [&](qsizetype from, qsizetype to) {
        const QStringView piece = QStringView(text).mid(from, to - from);
        auto it = known.find(piece);
        if (it == known.end()) {
            const QString s = piece.toString();
            it = known.insert(piece, {measure(run, s), plat::cp932Length(s)});
        }
        out.push_back({to, it->first, it->second});
    };
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // The finder returns -1 past the last boundary, which ends the loop; an empty text yields no
    // pieces.
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; from = to, to = graphemes.toNextBoundary()) {
        if (to - from == 1 || plat::cp932Length(text.mid(from, to - from)) <= kMaxRunBytes) {
            add(from, to);
            continue;
        }
        for (qsizetype at = from; at < to;) {
            const qsizetype next = at + (text[at].isHighSurrogate() && at + 1 < to && text[at + 1].isLowSurrogate() ? 2 : 1);
            add(at, next);
            at = next;
        }
    }
    return out;
}

}  // namespace

// x is the width already used on the current line and carries over from run to run. With width 100
// and a run of five pieces 30 wide, three fit (90), the fourth finds no room, and the last two go
// out as a second run with cr set, leaving x at 60.
QVector<Run> breakRuns(const QVector<Run>& runs, int width, const Measure& measure, int copyStep) {
    QVector<Run> out;
    double x = 0;
    for (const Run& raw : runs) {
        if (raw.cr) x = 0;
        const std::vector<Piece> parts = pieces(raw, measure);
        const size_t count = parts.size();
        size_t first = 0;  // the first piece not yet laid out
        bool breakBefore = false;
        auto copy = [&](size_t end) {
            Run r = raw;
            // Pieces store only their end, so a copy starts where the piece before it ended.
            const qsizetype from = first == 0 ? 0 : parts[first - 1].end;
            r.astring = raw.astring.mid(from, (end == 0 ? 0 : parts[end - 1].end) - from);
            if (breakBefore) r.cr = true;
            return r;
        };
        auto append = [&](size_t end) {
            out.append(copyStep ? plat::guarded(copyStep, [&] { return copy(end); }) : copy(end));
            return out.last().cr;
        };
        for (;;) {
            // The longest run of pieces that fits, its width summed from the piece widths.
            size_t end = first;
            double w = 0;
            int bytes = 0;
            while (end < count) {
                const double nw = w + parts[end].advance;
                const int nb = bytes + parts[end].bytes;
                // A piece that fills the line exactly still fits.
                if (nb > kMaxRunBytes || x + nw > width) break;
                w = nw;
                bytes = nb;
                ++end;
            }
            // An empty run also arrives here and is kept, so the line break it may carry is not
            // lost.
            if (end == count) {
                const bool cr = append(end);
                x = cr ? w : x + w;
                break;
            }
            if (end == first) {
                // Nothing fits behind the text already on this line, so the same pieces are tried
                // again on an empty one.
                if (x > 0) {
                    breakBefore = true;
                    x = 0;
                    continue;
                }
                // Not even one piece fits an empty line: take one so the breaking ends.
                end = first + 1;
                // Counting the oversized piece as a full line makes the test below break after it.
                w = width;
            }
            append(end);
            breakBefore = false;
            if (x + w >= width) {
                breakBefore = true;
                x = 0;
            } else {
                x += w;
            }
            first = end;
            if (first == count) break;
        }
    }
    return out;
}

// Positions are in tenths of a millimetre and become dots only when drawing. The result tells
// whether the estimated widths stayed inside the box; text that does not fit is still painted.
bool printRuns(QPainter& painter, const RunDocument& doc, const PrintLayout& layout, const std::function<void()>& newPage) {
    QPaintDevice* device = painter.device();
    const double dotsPerTenth = device->logicalDpiY() / 254.0;
    const double dotsPerTenthX = device->logicalDpiX() / 254.0;
    double x = layout.left, y = layout.top;
    bool fits = true;
    const int baseSize = layout.baseSize > 0 ? layout.baseSize : 20;
    for (const Run& run : doc.runs) {
        if (run.cr) {
            x = layout.left;
            y += layout.pitch;
            if (y > layout.pageBottom) {
                if (newPage) newPage();
                y = layout.top;
            }
        }
        // Skipped only after the line step above, so empty runs still produce blank lines.
        if (run.astring.isEmpty()) continue;
        const double h = run.sizeno * layout.baseHeight / baseSize;
        // This estimate takes each UTF-16 unit as half the text height: ten units 5 mm high at
        // scale 1 need 250 tenths, too much for a width of 24.
        if (layout.width * 10 < std::round(layout.scale * h * 10 * run.astring.size() / 2) + x - layout.left) fits = false;
        QFont font = runFont(doc, run);
        // The height in millimetres replaces the run's own point size; 5 mm at scale 1 gives 14
        // points.
        font.setPointSize(std::max(1, int(std::lround(layout.scale * h * 72 / 25.4))));
        painter.setFont(font);
        painter.setPen(doc.color(run.colorno));
        const QFontMetricsF metrics(font, device);
        // Raising taller text and lowering shorter text around 4 mm keeps the lower edges of mixed
        // sizes on a line level. The ascent is added below because drawText expects the baseline.
        const double top = y - std::round(layout.scale * (h - 4) * 10);
        painter.drawText(QPointF(x * dotsPerTenthX, top * dotsPerTenth + metrics.ascent()), run.astring);
        x += metrics.horizontalAdvance(run.astring) / dotsPerTenthX;
    }
    return fits;
}

}  // namespace rtf
