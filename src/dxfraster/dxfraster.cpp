#include "dxfraster/dxfraster.h"

#include "dxfraster/dxfreadermodule.h"
#include "dxfraster/g4tiff.h"
#include "dxfraster/hairline.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/lazylibrary.h"
#include "platform/zeropages.h"
#include "platform/userfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QTransform>
#include <QPainter>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dxf {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Some library code (QImage's fills among it) returns with the upper halves of the AVX registers
// still in use; until they are cleared every SSE instruction here waits on them, which made the
// outline arithmetic several times slower. Clearing them costs next to nothing.
inline void clear_upper_vector_state() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper");
#endif
}

QString decodeText(const std::string& raw, bool utf8) {
    const QByteArray bytes = QByteArray::fromStdString(raw);
    QString s = utf8 ? QString::fromUtf8(bytes) : plat::fromCp932(bytes);
    // \U+XXXX escapes of characters outside the code page.
    if (!s.contains(QLatin1StringView("\\U+"))) return s;
    static const QRegularExpression esc(QStringLiteral("\\\\U\\+([0-9A-Fa-f]{4})"));
    QRegularExpressionMatch m;
    while ((m = esc.match(s)).hasMatch())
        s.replace(m.capturedStart(), m.capturedLength(), QChar(char16_t(m.captured(1).toUInt(nullptr, 16))));
    return s;
}

struct Mapping {
    QRectF box;
    double scale = 1;
    QPointF map(const QPointF& p) const {
        return QPointF((p.x() - box.left()) * scale, (box.bottom() - p.y()) * scale);
    }
};

}  // namespace

QRectF DxfDrawing::bounds() const {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto take = [&](double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    };
    for (const QPolygonF& p : polylines)
        for (const QPointF& q : p) take(q.x(), q.y());
    for (const Arc& a : arcs) {
        take(a.centre.x() - a.radius, a.centre.y() - a.radius);
        take(a.centre.x() + a.radius, a.centre.y() + a.radius);
    }
    for (const Text& t : texts) {
        take(t.at.x(), t.at.y());
        take(t.at.x() + t.height * std::max<qsizetype>(1, t.text.size()), t.at.y() + t.height);
    }
    if (x0 > x1) return QRectF();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

namespace {

// The DXF reader sizes its lists from the counts an entity gives (knots, control and fit points
// of a SPLINE, vertices of an LWPOLYLINE and a LEADER) before reading them; a count past this is
// refused before the reader sees it.
constexpr long long kMaxDxfCount = 1000000;

// Empty when every count is in range; otherwise the line and the value refused.
QString check_dxf_counts(const QByteArray& data) {
    static const std::pair<const char*, int> counted[] = {
        {"SPLINE", 72}, {"SPLINE", 73}, {"SPLINE", 74}, {"LWPOLYLINE", 90}, {"LEADER", 76}};
    QByteArrayView entity;
    qsizetype pos = 0;
    int lineNo = 0;
    // Lines as views into the data, without copies.
    const auto nextLine = [&](QByteArrayView& line) {
        if (pos >= data.size()) return false;
        qsizetype nl = data.indexOf('\n', pos);
        if (nl < 0) nl = data.size();
        line = QByteArrayView(data).sliced(pos, nl - pos).trimmed();
        pos = nl + 1;
        ++lineNo;
        return true;
    };
    QByteArrayView code, value;
    while (nextLine(code) && nextLine(value)) {
        bool ok = false;
        // The reader takes a group code as strtol does: its leading digits, 0 when there are none.
        // The view is followed by a space, a line end or the data's end, where strtol stops.
        const long c = code.isEmpty() ? 0 : std::strtol(code.data(), nullptr, 10);
        if (c == 0) {
            entity = value;
            continue;
        }
        for (const auto& [name, counter] : counted) {
            if (c != counter || entity != name) continue;
            const long long v = value.toLongLong(&ok);
            if (ok && v >= 0 && v <= kMaxDxfCount) continue;
            return QStringLiteral("DXFファイルの %1 行目を読めません。\r%2 の個数「%3」が範囲（0～%4）を外れています。")
                .arg(lineNo)
                .arg(QString::fromLatin1(entity), QString::fromLatin1(value.first(std::min<qsizetype>(40, value.size()))))
                .arg(kMaxDxfCount);
        }
    }
    return QString();
}

// The reader's module, opened on the first drawing read; null when it cannot be loaded.
const DxfReaderModule* readerModule() {
    static const DxfReaderModule* const module = [] {
        static plat::LazyLibrary lib(TESSEL_DXF_READER_MODULE);
        return lib.moduleTable<DxfReaderModule>(kDxfReaderModuleEntry);
    }();
    return module;
}

}  // namespace

QString dxf_reader_unavailable() {
    if (readerModule()) return QString();
    return QStringLiteral("DXFファイルの読み込み機能（%1）を読み込めません。").arg(QLatin1String(TESSEL_DXF_READER_MODULE));
}

bool read_dxf_data(const QByteArray& data, DxfDrawing* out, QString* why) {
    clear_upper_vector_state();
    *out = DxfDrawing();
    if (!data.contains("SECTION")) return false;
    const QString refused = check_dxf_counts(data);
    if (!refused.isEmpty()) {
        if (why) *why = refused;
        return false;
    }
    const DxfReaderModule* reader = readerModule();
    if (!reader) {
        if (why) *why = dxf_reader_unavailable();
        return false;
    }
    return reader->read(data.constData(), std::size_t(data.size()), out, &decodeText);
}

bool read_dxf(const QString& path, DxfDrawing* out, QString* why) {
    QFile f;
    QString refused;
    if (plat::openForReading(f, path, &refused) != plat::ReadOpen::opened) {
        if (why && !refused.isEmpty()) *why = QDir::toNativeSeparators(path) + QStringLiteral("\r") + refused;
        return false;
    }
    const bool ok = read_dxf_data(f.readAll(), out, why);
    if (!ok && why && !why->isEmpty()) *why = QDir::toNativeSeparators(path) + QStringLiteral("\r") + *why;
    return ok;
}

namespace {

// The drawing's extent with a small margin; a flat drawing (one straight line) still gets some
// height. Null when there is nothing to draw.
QRectF padded_box(const DxfDrawing& d) {
    QRectF box = d.bounds();
    if (box.isNull() && d.empty()) return QRectF();
    if (!std::isfinite(box.width() * box.height())) return QRectF();
    double w = box.width(), h = box.height();
    const double side = std::max({w, h, 1e-9});
    w = std::max(w, side / 8);
    h = std::max(h, side / 8);
    const double margin = side * 0.03;
    return QRectF(box.center().x() - w / 2 - margin, box.center().y() - h / 2 - margin, w + 2 * margin, h + 2 * margin);
}

// Outlines go straight into the pixels, where QPainter's hairline pen would put them.
void paint_outlines(QImage& img, const DxfDrawing& d, const Mapping& m) {
    clear_upper_vector_state();
    HairlineDrawer lines(img);
    QPolygonF q;  // one buffer for every outline
    for (const QPolygonF& poly : d.polylines) {
        q.resize(poly.size());
        QPointF* out = q.data();
        for (const QPointF& pt : poly) *out++ = m.map(pt);
        lines.polyline(q.constData(), int(q.size()));
    }
    // Unit points of an angle range in steps: those of whole circles kept per step count, those
    // of the last other range drawn.
    std::vector<std::vector<QPointF>> circles(361);
    std::vector<QPointF> other;
    double otherStart = NAN, otherSweep = NAN;
    int otherSteps = -1;
    const auto unitPoints = [](std::vector<QPointF>& unit, double start, double sweep, int steps) {
        unit.resize(size_t(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const double t = (start + sweep * i / steps) * kPi / 180;
            unit[size_t(i)] = QPointF(std::cos(t), std::sin(t));
        }
    };
    for (const DxfDrawing::Arc& a : d.arcs) {
        // Angles reduced by arithmetic: a damaged angle of any size costs the same.
        const double start = std::fmod(a.startDeg, 360.0);
        double sweep = std::fmod(a.endDeg - a.startDeg, 360.0);
        if (!std::isfinite(start) || !std::isfinite(sweep) || !std::isfinite(a.radius)) continue;
        if (sweep <= 0) sweep += 360;
        const int steps = int(std::clamp(a.radius * m.scale * sweep / 90, 8.0, 360.0));
        const bool whole = start == 0 && sweep == 360;
        std::vector<QPointF>& unit = whole ? circles[size_t(steps)] : other;
        if (whole ? unit.empty() : steps != otherSteps || start != otherStart || sweep != otherSweep) {
            unitPoints(unit, start, sweep, steps);
            if (!whole) {
                otherSteps = steps;
                otherStart = start;
                otherSweep = sweep;
            }
        }
        q.resize(steps + 1);
        QPointF* out = q.data();
        for (const QPointF& u : unit) *out++ = m.map(a.centre + QPointF(a.radius * u.x(), a.radius * u.y()));
        lines.polyline(q.constData(), int(q.size()));
    }
}

// Whether paint_texts has anything to draw (the texts it skips are those skipped here).
bool any_text_drawn(const DxfDrawing& d, const Mapping& m) {
    return std::any_of(d.texts.begin(), d.texts.end(),
                       [&](const DxfDrawing::Text& t) { return !(t.height * m.scale < 1 || t.text.isEmpty()); });
}

void paint_texts(QImage& img, const DxfDrawing& d, const Mapping& m) {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 0));
    QFont f(QStringLiteral("IPAGothic"));
    int fontPixels = -1;
    for (const DxfDrawing::Text& t : d.texts) {
        const double px = t.height * m.scale;
        if (px < 1 || t.text.isEmpty()) continue;
        const int pixels = std::max(1, int(std::lround(px)));
        if (pixels != fontPixels) {
            f.setPixelSize(pixels);
            p.setFont(f);
            fontPixels = pixels;
        }
        p.save();
        p.translate(m.map(t.at));
        p.rotate(-t.angleDeg);
        p.drawText(QPointF(0, 0), t.text);
        p.restore();
    }
}

// The raster engine hands each long run of spans to the global thread pool unless it paints on
// one of the pool's own threads; for many short texts the hand-offs cost far more than the
// fills, so texts are painted on a pool thread of its own.
void paint_texts_on_pool(QImage& img, const DxfDrawing& d, const Mapping& m) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint_texts(img, d, m);
        return;
    }
    QSemaphore done;
    pool->reserveThread();
    pool->startOnReservedThread([&] {
        paint_texts(img, d, m);
        done.release();
    });
    done.acquire();
}

// Eight grey pixels to a byte of one-bit ones, the first in the high bit, a dark pixel (below
// 128) a set bit: the high bits of the inverted bytes gathered by one multiplication.
inline unsigned char pack8(const uchar* grey) {
    uint64_t v;
    std::memcpy(&v, grey, 8);
    v = ~qFromBigEndian(v) & 0x8080808080808080u;
    return uchar((v * 0x0002040810204081u) >> 56);
}

// One row of grey pixels as one-bit ones ORed into `bits`.
void or_dark(const uchar* grey, int w, uchar* bits) {
    const int whole = w / 8;
    for (int i = 0; i < whole; ++i) bits[i] |= pack8(grey + 8 * i);
    for (int x = whole * 8; x < w; ++x) bits[whole] |= uchar((grey[x] < 128) << (7 - x % 8));
}

const QList<QRgb> kMonoColours = {qRgb(255, 255, 255), qRgb(0, 0, 0)};

// The grey layer of a sheet's texts, in tiles: only the tiles that some text's box touches are
// cleared and looked at; the rest of the layer is never touched (its pages are never made).
class TextLayer {
public:
    static constexpr int kTileWidth = 256;  // a whole number of bytes of the one-bit sheet
    static constexpr int kTileHeight = 32;

    TextLayer(int w, int h)
        : w_(w), h_(h), stride_((qsizetype(w) + 31) & ~qsizetype(31)), pages_(size_t(stride_) * size_t(h)),
          tilesX_((w + kTileWidth - 1) / kTileWidth), tilesY_((h + kTileHeight - 1) / kTileHeight),
          marked_(size_t(tilesX_) * size_t(tilesY_), false) {
        if (pages_.data()) image_ = QImage(pages_.data(), w, h, stride_, QImage::Format_Grayscale8);
    }
    bool valid() const { return !image_.isNull(); }
    QImage& image() { return image_; }

    // Marks the tiles that the pixels of `box` lie in.
    void mark(const QRectF& box) {
        if (!std::isfinite(box.left()) || !std::isfinite(box.top()) || !std::isfinite(box.right()) ||
            !std::isfinite(box.bottom()))
            return;
        const QRectF r = box.intersected(QRectF(0, 0, w_, h_));
        if (r.isEmpty()) return;
        const int x0 = int(r.left()) / kTileWidth, x1 = std::min(int(std::ceil(r.right())) / kTileWidth, tilesX_ - 1);
        const int y0 = int(r.top()) / kTileHeight, y1 = std::min(int(std::ceil(r.bottom())) / kTileHeight, tilesY_ - 1);
        for (int ty = y0; ty <= y1; ++ty)
            for (int tx = x0; tx <= x1; ++tx) marked_[size_t(ty) * size_t(tilesX_) + size_t(tx)] = true;
    }
    // White over the marked tiles.
    void clear() {
        forRuns([&](int y, int x, int n) { std::memset(image_.scanLine(y) + x, 255, size_t(n)); });
    }
    // The dark pixels of the marked tiles set on the one-bit sheet.
    void setDark(QImage& sheet) {
        forRuns([&](int y, int x, int n) { or_dark(image_.constScanLine(y) + x, n, sheet.scanLine(y) + x / 8); });
    }

private:
    // Each row of each run of marked tiles: row, first pixel, pixel count.
    template <class F>
    void forRuns(F f) {
        for (int ty = 0; ty < tilesY_; ++ty) {
            const auto row = marked_.begin() + qsizetype(ty) * tilesX_;
            for (int tx = 0; tx < tilesX_;) {
                if (!row[tx]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < tilesX_ && row[end]) ++end;
                const int x = tx * kTileWidth, n = std::min(end * kTileWidth, w_) - x;
                for (int y = ty * kTileHeight; y < std::min((ty + 1) * kTileHeight, h_); ++y) f(y, x, n);
                tx = end;
            }
        }
    }

    int w_, h_;
    qsizetype stride_;
    plat::ZeroPages pages_;
    int tilesX_, tilesY_;
    std::vector<bool> marked_;
    QImage image_;
};

// Marks every pixel a text can cover: its box at the font's widest glyph for each character,
// a glyph's width more on each side, two above the baseline and one below, turned and placed as
// the text is drawn.
void mark_text_boxes(TextLayer& layer, const DxfDrawing& d, const Mapping& m) {
    QFont f(QStringLiteral("IPAGothic"));
    int fontPixels = -1;
    double em = 0;
    for (const DxfDrawing::Text& t : d.texts) {
        const double px = t.height * m.scale;
        if (px < 1 || t.text.isEmpty()) continue;
        const int pixels = std::max(1, int(std::lround(px)));
        if (pixels != fontPixels) {
            f.setPixelSize(pixels);
            const QFontMetricsF fm(f);
            em = std::max({fm.maxWidth(), fm.height(), double(pixels)});
            fontPixels = pixels;
        }
        QTransform at;
        at.translate(m.map(t.at).x(), m.map(t.at).y());
        at.rotate(-t.angleDeg);
        layer.mark(at.mapRect(QRectF(-em, -2 * em, (double(t.text.size()) + 2) * em, 3 * em)));
    }
}

}  // namespace

QImage rasterise_dxf(const DxfDrawing& d, double pixelCount) {
    const QRectF box = padded_box(d);
    if (box.isNull()) return QImage();
    Mapping m;
    m.box = box;
    m.scale = std::sqrt(std::clamp(pixelCount, 256.0, kMaxRasterPixels) / (box.width() * box.height()));
    const int iw = std::max(16, int(std::lround(box.width() * m.scale)));
    const int ih = std::max(16, int(std::lround(box.height() * m.scale)));
    QImage img(iw, ih, QImage::Format_RGB32);
    img.fill(Qt::white);
    paint_outlines(img, d, m);
    if (any_text_drawn(d, m)) paint_texts_on_pool(img, d, m);
    return img;
}

QImage rasterise_dxf_sheet(const DxfDrawing& d, const QSizeF& sheetMm, double dpi) {
    const QRectF box = padded_box(d);
    if (box.isNull() || sheetMm.isEmpty() || dpi <= 0) return QImage();
    QSizeF sheet = sheetMm * (dpi / 25.4);
    // The sheet turned to the drawing: landscape for a wide drawing, portrait for a tall one.
    if ((box.width() >= box.height()) != (sheet.width() >= sheet.height())) sheet.transpose();
    Mapping m;
    m.box = box;
    m.scale = std::min(sheet.width() / box.width(), sheet.height() / box.height());
    const int iw = std::max(16, int(std::lround(box.width() * m.scale)));
    const int ih = std::max(16, int(std::lround(box.height() * m.scale)));
    // Outlines set bits of the one-bit sheet; texts, drawn with QPainter's grey edges, go on a
    // grey layer whose dark pixels are then set on the sheet, both only over the texts' boxes.
    QImage img(iw, ih, QImage::Format_Mono);
    img.setColorTable(kMonoColours);
    img.fill(0);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    paint_outlines(img, d, m);
    if (any_text_drawn(d, m)) {
        TextLayer layer(iw, ih);
        if (!layer.valid()) return QImage();
        mark_text_boxes(layer, d, m);
        layer.clear();
        paint_texts_on_pool(layer.image(), d, m);
        layer.setDark(img);
    }
    return img;
}

QImage load_dxf_image(const QString& path, const QSize& size) {
    DxfDrawing d;
    if (!read_dxf(path, &d) || d.empty()) return QImage();
    const double pixels = size.isValid() ? double(size.width()) * size.height() : 640.0 * 480.0;
    QImage img = rasterise_dxf(d, pixels);
    if (img.isNull() || !size.isValid()) return img;
    // Fitted into size, but never enlarged past what the rasterising allows.
    const QSize fit = img.size().scaled(size, Qt::KeepAspectRatio);
    if (double(fit.width()) * fit.height() > kMaxRasterPixels) return img;
    return img.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encode_tiff_g4(const QImage& image) {
    if (image.isNull()) return QByteArray();
    clear_upper_vector_state();
    const int w = image.width(), h = image.height();
    const bool dpi = image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0;
    G4TiffWriter tiff(w, h, dpi ? image.dotsPerMeterX() * 0.0254 : 0, dpi ? image.dotsPerMeterY() * 0.0254 : 0);
    // A one-bit sheet of ours is coded as it stands.
    if (image.format() == QImage::Format_Mono && image.colorTable() == kMonoColours) {
        for (int y = 0; y < h; ++y) tiff.addRow(image.constScanLine(y));
        return tiff.finish();
    }
    const QImage gray = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> row(size_t(w + 7) / 8);
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        or_dark(gray.constScanLine(y), w, row.data());
        tiff.addRow(row.data());
    }
    return tiff.finish();
}

bool save_tiff_g4(const QImage& image, const QString& path) {
    const QByteArray bytes = encode_tiff_g4(image);
    return !bytes.isEmpty() && plat::writeFileAtomic(path, bytes);
}

}  // namespace dxf

namespace dxf {

QString delivery_tiff_of_dxf(const QString& dxfPath, const QString& folder, QString* why, bool* unsaved) {
    const QFileInfo source(dxfPath);
    // One copy per drawing: its name and a hash of its full path, so that drawings of the same
    // name in different folders do not share a copy.
    const QByteArray key = QCryptographicHash::hash(source.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    const QString target = folder + QLatin1Char('/') + source.completeBaseName() + QLatin1Char('_') + QString::fromLatin1(key) +
                           QStringLiteral(".tif");
    const QFileInfo made(target);
    if (made.isFile() && !made.isSymLink() && made.size() > 0 && made.lastModified() >= source.lastModified()) return target;
    if (const QString unavailable = dxf_reader_unavailable(); !unavailable.isEmpty()) {
        if (why) *why = unavailable;
        return QString();
    }
    DxfDrawing d;
    QString reason;
    if (!read_dxf(dxfPath, &d, &reason) || d.empty()) {
        if (why) *why = reason;
        return QString();
    }
    if (!QDir().mkpath(folder)) {
        if (why) *why = QStringLiteral("フォルダ %1 が作成できません").arg(QDir::toNativeSeparators(folder));
        if (unsaved) *unsaved = true;
        return QString();
    }
    if (made.isSymLink()) QFile::remove(target);
    if (!save_tiff_g4(rasterise_dxf_sheet(d, kDeliverySheetMm, kDeliveryDpi), target)) {
        if (why) *why = QStringLiteral("ファイル %1 が作成できません").arg(QDir::toNativeSeparators(target));
        if (unsaved) *unsaved = true;
        return QString();
    }
    return target;
}

}  // namespace dxf
