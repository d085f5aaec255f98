/*
 * Turns stored settings into typed values for the page editor and its new elements. Standard
 * values come from the shared record behind hyoujunti(), where several numbers are still the text
 * that was typed; grid and snap values come through a reader callback, one key at a time. Texts
 * that do not parse, and numbers outside their limits, fall back to a default in the small helpers
 * at the top. The ElementDefaults built here are later copied onto lines by apply_line_defaults,
 * while rubber-band lines get a fixed look that ignores them.
 */
#include "editor/editorsettings.h"

#include "editor/elementdefaults.h"
#include "editor/elementforms.h"
#include "editor/gridsnap.h"
#include "pageengine/message.h"
#include "platform/delphi.h"

namespace ed {

namespace {

// The number, or def when the text is none or the number lies outside lo..hi.
double real_or(const QString& text, double def, double lo, double hi) {
    double v = def;
    if (!plat::delphi::tryStrToFloat(text.trimmed(), v) || v < lo || v > hi) return def;
    return v;
}

// Gives def when the text is empty or not a number. The parse follows the C locale, so the decimal
// sign is a point on any system.
double number(const QString& text, double def) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : def;
}

// The test is written as "inside the limits" so that a NaN, which fails both comparisons, also
// gives def.
double ranged(double v, double def, double lo, double hi) { return v >= lo && v <= hi ? v : def; }
double ranged(const QString& text, double def, double lo, double hi) { return ranged(number(text, def), def, lo, hi); }

}  // namespace

ElementDefaults standard_element_defaults(const QString& blankimage) {
    const hyoujuntiset& h = hyoujunti();
    ElementDefaults d;
    d.line.color = h.line.color;
    // The width is kept as typed text, so an empty one gives 0.3 mm here.
    d.line.width = ranged(h.line.width, 0.3, 0, kMaxLineWidthMm);
    for (size_t i = 0; i < 3; ++i) {
        // The stored arrays count from 0 and those of a line from 1, so stored entry 0 goes to
        // slot 1 and slot 0 keeps its value.
        d.line.jissen[i + 1] = ranged(h.line.jissen[i], 0, 0, kMaxLengthMm);
        d.line.kuuhaku[i + 1] = ranged(h.line.kuuhaku[i], 0, 0, kMaxLengthMm);
    }
    // A pattern whose first dash is 0 gets a dash of 100; stored dashes and gaps of 0 thus become
    // one dash without a gap, a solid line.
    if (d.line.jissen[1] <= 0) d.line.jissen[1] = 100;
    d.line.flagyajirusi[1] = h.line.yajirusistart != 0;
    d.line.flagyajirusi[2] = h.line.yajirusiend != 0;
    d.line.yajirusino = h.line.yajirusino;
    d.line.yalength = ranged(h.line.yalength, 3.0, 0, kMaxLengthMm);
    d.line.yakakudo = ranged(h.line.yakakudo, 30, -360, 360);
    // A generic lambda, because rectangle and ellipse are separate types that share these field
    // names; the corner rounding is set apart, for the rectangle alone.
    auto box = [](const hyoujuntiset::box& b, auto& r) {
        r.wakuwidthmm = ranged(b.wakuwidth, 0.1, 0, kMaxLineWidthMm);
        r.linecolor = b.linecolor;
        r.brushstyleno = b.brushstyle;
        r.brushcolor = b.brushcolor;
        r.hattisenhabamm = ranged(b.hatchwidth, 0.05, 0, kMaxLineWidthMm);
        r.hattipitchmm = ranged(b.hatchpitch, 2.0, 0, kMaxLengthMm);
    };
    box(h.rectangle, d.rectangle);
    d.rectangle.marumi = ranged(h.rectangle.marumi, 0, 0, kMaxLengthMm);
    box(h.ellipse, d.ellipse);
    d.gazouwaku = h.gazouhyou.waku;
    d.gazoufilenamedisp = h.gazouhyou.filenamedisp;
    d.gazoufilenameprint = h.gazouhyou.filenameprint;
    d.gazouhizuke = h.gazouhyou.hizuke;
    d.gazoubrightness = h.syasinmeian;
    d.blankimage = blankimage;
    return d;
}

EditorSettings read_editor_settings(const SettingReader& read) {
    EditorSettings s;
    // Calling an empty std::function would throw, so without a reader the initial values of the
    // struct stand.
    if (!read) return s;
    const QString g = QStringLiteral("グリッド");
    s.gridshow = read(g, QStringLiteral("表示"), QStringLiteral("false")) == QStringLiteral("true");
    // The default appears twice: as text for a key that is absent, and as a number for a text that
    // is present but unusable.
    s.gridbasexmm = real_or(read(g, QStringLiteral("基準点x"), QStringLiteral("0.0")), 0.0, -kMaxGridPointMm, kMaxGridPointMm);
    s.gridbaseymm = real_or(read(g, QStringLiteral("基準点y"), QStringLiteral("0.0")), 0.0, -kMaxGridPointMm, kMaxGridPointMm);
    s.gridpitchxmm = real_or(read(g, QStringLiteral("ピッチx"), QStringLiteral("10.0")), 10.0, kMinGridPitchMm, kMaxGridPitchMm);
    s.gridpitchymm = real_or(read(g, QStringLiteral("ピッチy"), QStringLiteral("10.0")), 10.0, kMinGridPitchMm, kMaxGridPitchMm);
    const QString colour = read(g, QStringLiteral("色"), QStringLiteral("$dddddd"));
    int c = 0;
    // The default text is hexadecimal with Delphi's "$" prefix and gives 0xDDDDDD, the same colour
    // as the struct's initial value.
    if (plat::delphi::tryStrToInt(colour, c))
        s.gridcolor = c;
    else {
        pe::showMessage(QStringLiteral("strtoint_error ##5010  ") + colour);
        s.gridcolor = 0;
    }
    const QString sn = QStringLiteral("スナップ");
    s.snapflags = read(sn, QStringLiteral("flags"), QStringLiteral("1110111111"));
    s.mojihanarexmm = real_or(read(sn, QStringLiteral("一行文字離れx"), QStringLiteral("1.0")), 1.0, -kMaxGridPointMm, kMaxGridPointMm);
    s.mojihanareymm = real_or(read(sn, QStringLiteral("一行文字離れy"), QStringLiteral("1.0")), 1.0, -kMaxGridPointMm, kMaxGridPointMm);
    s.syacaption = read(QStringLiteral("斜移動"), QStringLiteral("caption"), QStringLiteral("斜移動許可"));
    return s;
}

void apply_line_defaults(pe::tline& line, const ElementDefaults& d, bool withArrows) {
    line.color = d.line.color;
    line.width = d.line.width;
    line.yalength = d.line.yalength;
    line.yakakudo = d.line.yakakudo;
    line.jissen = d.line.jissen;
    line.kuuhaku = d.line.kuuhaku;
    if (withArrows) {
        line.flagyajirusi = d.line.flagyajirusi;
        line.yajirusino = d.line.yajirusino;
    } else {
        // The arrow number keeps its old value, since it has no effect on this line while both
        // flags are off.
        line.flagyajirusi[1] = line.flagyajirusi[2] = false;
    }
    line.active = true;
}

void apply_rubber_defaults(pe::tline& line) {
    line.color = 0;
    line.width = 0.1;
    line.jissen = {0, 100, 0, 0};
    line.kuuhaku = {0, 0, 0, 0};
    line.flagyajirusi = {false, false, false};
    line.yajirusino = 1;
    line.yalength = 3.0;
    line.yakakudo = 30;
    line.active = false;
}

}  // namespace ed
