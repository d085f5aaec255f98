/*
 * Plans and paints sheets of small pictures with captions and a title, and keeps the options in
 * the settings. thumb_print_plan turns a photo count and the options into a list of sheet numbers;
 * paint_thumb_sheet then draws one such sheet from the geometry of thumb_cells and thumb_title.
 * That geometry stays in whole tenths of a millimetre, independent of the device, and becomes dots
 * only while painting.
 */
#include "ledger/thumbprint.h"

#include "common/settings.h"
#include "common/textutil.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace t4 {

namespace {

// The position in this table is the number stored in the settings, so reordering rows would change
// what a saved choice means. For the one-column rows the left edge equals 112.5 minus half the
// width (160 gives 32.5, 107 gives 59.0), which is how the geometry below computes it.
constexpr ThumbLayout kLayouts[kThumbLayoutCount] = {
    {u"１列　２行", 1, 2, 160, 32.5, 19, 10},  {u"１列　３行", 1, 3, 107, 59.0, 19, 6.5},
    {u"２列　４行", 2, 4, 78, 25.0, 19, 8},    {u"３列　６行", 3, 6, 47, 25.0, 17, 9.4},
    {u"４列　８行", 4, 8, 35, 25.0, 12, 6.7},  {u"５列　９行", 5, 9, 28, 25.0, 8.75, 8},
    {u"６列１０行", 6, 10, 25, 25.0, 5, 8.3},  {u"７列１２行", 7, 12, 21, 25.0, 4.67, 5.8},
    {u"８列１３行", 8, 13, 18, 25.0, 4.43, 6.5},
};

int tenths(double mm) { return static_cast<int>(plat::delphi::round(mm * 10.0)); }

const QString kFontSection = QStringLiteral("印刷フォント");
const QString kOffsetSection = QStringLiteral("印刷位置調整サムネール用");
const QString kThumbSection = QStringLiteral("印刷サムネール用");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// A missing or blank setting yields def. The range is not checked here; the callers clamp the
// result.
int storedIndex(const QString& section, const QString& key, int def, const char* tag) {
    const QString v = read_setting(section, key, QString());
    if (v.trimmed().isEmpty()) return def;
    return strtoint_checked(v, QString::fromLatin1(tag));
}

double storedOffset(const QString& key) {
    const QString v = read_setting(kOffsetSection, key, QStringLiteral("  0.0"));
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    // Text that is no number stops the read, while a number out of range is only replaced by 0;
    // NaN fails the comparison below and becomes 0 as well.
    if (!ok) plat::fail(QStringLiteral("印刷位置微調整の設定値が数値ではありません：") + v);
    // Beyond the typed range the stored shift is damage: no shift.
    return std::fabs(d) <= kMaxThumbOffsetMm ? d : 0.0;
}

QFont faceFont(bool gothic, int points) {
    QFont f(gothic ? kGothic : kMincho);
    // Qt tries the families in order, so a system without the first face still gets one of the
    // same style.
    f.setFamilies(gothic ? QStringList{kGothic, QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")}
                         : QStringList{kMincho, QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP")});
    f.setPointSize(points);
    f.setBold(false);
    f.setItalic(false);
    return f;
}

}  // namespace

const ThumbLayout& thumb_layout(int index) { return kLayouts[std::clamp(index, 0, kThumbLayoutCount - 1)]; }

QString thumb_offset_text(double mm) { return QString::asprintf("%6.1f", mm); }

// Page range, copies and picture source are not stored: they keep the defaults of the struct,
// sheets 1 to 999 in one copy.
ThumbPrintOptions read_thumbprint_settings() {
    ThumbPrintOptions o;
    o.layout = std::clamp(storedIndex(kFontSection, QStringLiteral("サムネール印刷枚数index"), 4, "source#005"), 0,
                          kThumbLayoutCount - 1);
    // Any stored name other than exactly kGothic selects the Mincho face; a missing one selects
    // Gothic.
    o.gothic = read_setting(kFontSection, QStringLiteral("nameサムネール用"), kGothic) == kGothic;
    o.offsetX = storedOffset(QStringLiteral("x"));
    o.offsetY = storedOffset(QStringLiteral("y"));
    o.title = read_setting(kThumbSection, QStringLiteral("タイトル"), QString());
    o.titlePages = std::clamp(storedIndex(kThumbSection, QStringLiteral("タイトル印刷ページ"), 0, "source#007"), 0, 1);
    o.fileNames = std::clamp(storedIndex(kThumbSection, QStringLiteral("ファイル扱い"), 0, "source#008"), 0, 2);
    return o;
}

void write_thumbprint_settings(const ThumbPrintOptions& o) {
    write_setting(kOffsetSection, QStringLiteral("x"), thumb_offset_text(o.offsetX));
    write_setting(kOffsetSection, QStringLiteral("y"), thumb_offset_text(o.offsetY));
    write_setting(kFontSection, QStringLiteral("nameサムネール用"), o.gothic ? kGothic : kMincho);
    write_setting(kThumbSection, QStringLiteral("タイトル"), o.title);
    write_setting(kThumbSection, QStringLiteral("タイトル印刷ページ"), QString::number(o.titlePages));
    write_setting(kThumbSection, QStringLiteral("ファイル扱い"), QString::number(o.fileNames));
    write_setting(kFontSection, QStringLiteral("サムネール印刷枚数index"), QString::number(o.layout));
}

int thumb_sheet_count(int count, int layout) {
    if (count <= 0) return 0;
    // Division rounded up: with 32 pictures to a sheet, 32 photos give 31 / 32 + 1 = 1 sheet and
    // 33 give 2.
    return (count - 1) / thumb_layout(layout).perSheet() + 1;
}

QString thumb_print_plan(int count, const ThumbPrintOptions& o, std::vector<int>& sheets) {
    // Emptied first, so a refused plan leaves no sheets from an earlier call.
    sheets.clear();
    const int pages = thumb_sheet_count(count, o.layout);
    // Without photos there are 0 pages, so the default first page 1 is already refused here.
    if (o.fromPage > pages)
        return QString::fromUtf16(u"設定ミス　印刷最終頁は%1です。これより印刷開始頁より大").arg(pages);
    const int last = std::min(o.toPage, pages);
    if (last < o.fromPage) return QStringLiteral("設定ミス　印刷最終頁が印刷開始頁より小");
    if (o.copies < 1) return QStringLiteral("設定ミス　部数が０");
    // Every sheet of every copy is listed in advance: the copies are bounded.
    if (o.copies > kMaxThumbCopies) return QStringLiteral("設定ミス　部数は%1までです").arg(kMaxThumbCopies);
    // Written as a negated "within range" so that NaN is refused too.
    if (!(std::fabs(o.offsetX) <= kMaxThumbOffsetMm) || !(std::fabs(o.offsetY) <= kMaxThumbOffsetMm))
        return QStringLiteral("印刷位置微調整データ入力ミス　-%1～%1(mm)の範囲で入力して下さい").arg(kMaxThumbOffsetMm);
    // Whole sets follow each other: two copies of sheets 1 to 3 give 1, 2, 3, 1, 2, 3.
    for (int c = 0; c < o.copies; ++c)
        for (int s = std::max(1, o.fromPage); s <= last; ++s) sheets.push_back(s);
    return QString();
}

// 999 passes unchanged, so the default still means "to the end" once thumb_print_plan cuts it to
// the real page count.
int thumb_adjust_last_page(int last, int first) { return last >= 990 && last <= 998 ? first : last; }

bool thumb_paper_ok(double widthMm, double heightMm) {
    const int w = tenths(widthMm), h = tenths(heightMm);
    // 210 by 297 mm is 2100 by 2970 tenths, with 19 tenths allowed either way. Landscape fails on
    // the width.
    return w >= 2081 && w <= 2119 && h >= 2951 && h <= 2989;
}

std::vector<ThumbCell> thumb_cells(int sheet, int count, const ThumbPrintOptions& o) {
    const ThumbLayout& lay = thumb_layout(o.layout);
    const double w = lay.width, h = lay.height();
    // A single column is centred on 112.5 mm, the same axis the title of layout 0 uses.
    const double left1 = lay.columns == 1 ? 112.5 - w / 2 : lay.left;
    std::vector<ThumbCell> cells;
    for (int r = 1; r <= lay.rows; ++r)
        for (int c = 1; c <= lay.columns; ++c) {
            // Numbers run along the rows and on across sheets: with 4 by 8 cells, the first cell
            // of sheet 2 is 32 + 0 + 1 = 33.
            const int n = lay.perSheet() * (sheet - 1) + (r - 1) * lay.columns + c;
            if (n > count) continue;
            // Each edge is rounded from its full sum in millimetres, so rounding errors do not add
            // up across the sheet. In layout 4 without shift, column 2 starts at 35 + 12 + 25 = 72
            // mm, that is 720.
            const int left = tenths((c - 1) * (w + lay.columnGap) + left1 + o.offsetX);
            const int top = tenths((r - 1) * (h + lay.rowGap) + kThumbFirstRowTop + o.offsetY);
            cells.push_back({n, QRect(left, top, tenths(w), tenths(h))});
        }
    return cells;
}

QString thumb_caption(const QString& file, int fileNames) {
    if (fileNames == 2) return QString();
    QString name = trim_spaces(QFileInfo(file).fileName());
    if (fileNames == 1) {
        // The first dot counts, not the last: "a.b.jpg" becomes "a". A name that starts with a dot
        // becomes empty, and then no caption is drawn.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0) name = name.left(dot);
    }
    return name;
}

bool thumb_title(int sheet, const ThumbPrintOptions& o, ThumbTitle& out) {
    // On every false return, out is left as the caller passed it.
    if (o.titlePages == 0 && sheet != 1) return false;
    const QString title = trim_spaces(o.title);
    if (title.isEmpty()) return false;
    const ThumbLayout& lay = thumb_layout(o.layout);
    const double left1mm = lay.columns == 1 ? 112.5 - lay.width / 2 : lay.left;
    const int left1 = tenths(left1mm + o.offsetX);
    const int top1 = tenths(kThumbFirstRowTop + o.offsetY);
    const int L = static_cast<int>(title.size());
    // The title is centred in a line of 70 characters by leading blanks: 10 characters get 30
    // blanks. Above 70 characters k is zero or negative and no blanks are added.
    const int k = (70 - L) / 2;
    out.text = (k > 0 ? QString(k, QLatin1Char(' ')) : QString()) + title;
    const double ox10 = o.offsetX * 10;
    out.at = QPoint(o.layout == 0 ? tenths(25.0 + o.offsetX) : left1, top1 - 130);
    const int y = top1 - 75;
    if (o.layout == 0) {
        // Reckons 25 tenths per character around 1125: 10 characters without shift give a line
        // from 975 to 1265.
        const int x1 = static_cast<int>(plat::delphi::round(1125 - L / 2.0 * 25 - 25 + ox10));
        const int x2 = static_cast<int>(plat::delphi::round(1125 + L / 2.0 * 25 + 15 + ox10));
        out.underline = QLine(x1, y, x2, y);
    } else {
        // The same reckoning from the left edge, 1750 being 70 characters of 25. With left1 = 250
        // and k = 30 the line again runs from 975 to 1265.
        out.underline = QLine(left1 + 25 * k - 25, y, left1 + 1750 - 25 * k + 15, y);
    }
    return true;
}

void paint_thumb_sheet(QPainter& p, double dotsPerMm, int sheet, const QStringList& files,
                       const ThumbPrintOptions& o,
                       const std::function<QString(const QString& file)>& picture) {
    const double d = dotsPerMm / 10.0;  // dots per tenth of a millimetre
    auto dots = [d](int t) { return static_cast<int>(std::lround(t * d)); };
    // Converts a height of 3.5 mm to points: 9.92, rounded to 10.
    const QFont caption = faceFont(o.gothic, static_cast<int>(plat::delphi::round(3.5 * 72 / 25.4)));
    for (const ThumbCell& cell : thumb_cells(sheet, static_cast<int>(files.size()), o)) {
        const QString listed = files.at(cell.number - 1);
        // The callback may name another file to draw; the caption below still comes from the
        // listed name.
        const QString file = picture ? picture(listed) : listed;
        if (file.isEmpty()) plat::fail(QStringLiteral("error #223 ") + listed);
        if (!QFileInfo(file).isFile()) plat::fail(QStringLiteral("error #3513\r見つからないファイル") + file);
        // QRect::right() and bottom() lie one unit inside the edge, hence the + 1. Both edges are
        // rounded to dots and the size is their difference, so it always agrees with the rounded
        // edges.
        const QRect target(dots(cell.rect.left()), dots(cell.rect.top()), dots(cell.rect.right() + 1) - dots(cell.rect.left()),
                           dots(cell.rect.bottom() + 1) - dots(cell.rect.top()));
        // Upright as the camera's orientation says, and with its own proportions: a portrait
        // photo is centred in the cell instead of stretched across it.
        QImageReader reader(plat::regularFileOnly(file));
        reader.setAutoTransform(true);
        QSize shown = reader.size();
        // The Rotate90 bit is set for every quarter turn, 270 degrees and the mirrored ones
        // included. size() reports the stored, unturned size, so it is swapped to compare with the
        // cell.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        if (turned) shown.transpose();
        if (shown.isValid()) {
            QSize fitted = shown.scaled(target.size(), Qt::KeepAspectRatio);
            // Decodes straight to the smaller size where the format supports it, which saves
            // memory on large photos; enlarging is left to drawImage. The reader scales before it
            // turns, so the size is swapped back first.
            if (fitted.width() < shown.width() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
                if (turned) fitted.transpose();
                reader.setScaledSize(fitted);
            }
        }
        const QImage img = reader.read();
        if (img.isNull()) plat::fail(QStringLiteral("error #30thumb filename=") + file);
        QRect placed(QPoint(), img.size().scaled(target.size(), Qt::KeepAspectRatio));
        placed.moveCenter(target.center());
        // A painter whose device has failed draws nothing without a word.
        if (!p.isActive()) plat::fail(QStringLiteral("error #162344thumb"));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(placed, img);
        const QString text = thumb_caption(listed, o.fileNames);
        if (!text.isEmpty()) {
            p.setFont(caption);
            p.setPen(Qt::black);
            // The one-dot rectangle only anchors the top-left corner, 3.7 mm above the picture;
            // TextDontClip lets the text run beyond it.
            p.drawText(QRect(target.left(), dots(cell.rect.top() - 37), 1, 1),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        }
    }
    ThumbTitle t;
    if (thumb_title(sheet, o, t)) {
        p.setFont(faceFont(o.gothic, static_cast<int>(plat::delphi::round(5 * 72 / 25.4))));
        p.setPen(Qt::black);
        p.drawText(QRect(dots(t.at.x()), dots(t.at.y()), 1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   t.text);
        // At low resolutions 0.3 mm could round to 0 dots, so the line is kept at least one dot
        // wide.
        p.setPen(QPen(Qt::black, std::max(1, dots(3)), Qt::SolidLine));
        p.drawLine(dots(t.underline.x1()), dots(t.underline.y1()), dots(t.underline.x2()), dots(t.underline.y2()));
    }
}

}  // namespace t4
