#include "richtext/runlayout.h"

#include "platform/cp932.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace rtf {

QFont runFont(const RunDocument& doc, const Run& run, const QString& fallbackFace) {
    QFont font(doc.fontName(run.fontno, fallbackFace));
    font.setPointSizeF(std::max(1, run.sizeno / 2));
    font.setBold(run.bold);
    font.setItalic(run.italic);
    font.setUnderline(run.underline);
    font.setStrikeOut(run.strikeout);
    return font;
}

Measure fontMeasure(const RunDocument& doc, double dpi) {
    auto image = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    image->setDotsPerMeterX(dpm);
    image->setDotsPerMeterY(dpm);
    return [&doc, image](const Run& run, const QString& text) {
        return QFontMetricsF(runFont(doc, run), image.get()).horizontalAdvance(text);
    };
}

int boxWidthPixels(double widthMm, double dpi) { return int(std::lround(widthMm * dpi / 25.4)); }

QVector<Run> breakRuns(const QVector<Run>& runs, int width, const Measure& measure) {
    QVector<Run> out;
    double x = 0;
    for (const Run& raw : runs) {
        if (raw.cr) x = 0;
        QString rest = raw.astring;
        bool breakBefore = false;
        auto append = [&](const QString& text) {
            Run r = raw;
            r.astring = text;
            if (breakBefore) r.cr = true;
            out.append(r);
            return r.cr;
        };
        for (;;) {
            // Every two UTF-16 units give at least one CP932 byte (a pair without a form is one
            // '?'), so a longer rest cannot pass 127 bytes and is not measured.
            if (rest.size() <= 2 * 127 && plat::cp932Length(rest) <= 127) {
                const double w = measure(raw, rest);
                if (x + w <= width) {
                    const bool cr = append(rest);
                    x = cr ? w : x + w;
                    break;
                }
            }
            // The longest prefix that fits, by halving: a prefix that fits has shorter ones
            // that fit too, so a few measures of at most 127 characters find it.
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
                // Not even one character fits an empty line: take one so the breaking ends.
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
        if (run.astring.isEmpty()) continue;
        const double h = run.sizeno * layout.baseHeight / baseSize;
        if (layout.width * 10 < std::round(layout.scale * h * 10 * run.astring.size() / 2) + x - layout.left) fits = false;
        QFont font = runFont(doc, run);
        font.setPointSize(std::max(1, int(std::lround(layout.scale * h * 72 / 25.4))));
        painter.setFont(font);
        painter.setPen(doc.color(run.colorno));
        const QFontMetricsF metrics(font, device);
        const double top = y - std::round(layout.scale * (h - 4) * 10);
        painter.drawText(QPointF(x * dotsPerTenthX, top * dotsPerTenth + metrics.ascent()), run.astring);
        x += metrics.horizontalAdvance(run.astring) / dotsPerTenthX;
    }
    return fits;
}

}  // namespace rtf
