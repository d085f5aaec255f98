/*
 * Carries values between the texts of the element dialogs and the elements on a page. The apply
 * functions parse the fields into locals, check ranges and texts, and write to the element after
 * that; a refusal shows one message and returns false. Their bulk forms, ending in 2, take a page
 * and selection keys and treat a blank field or a negative choice as "leave as it is". The
 * standard functions store the choices in hyoujunti() and in the settings file. Further helpers
 * break rectangles and tables into lines and texts, and convert picture cut-outs between display
 * and picture coordinates.
 */
#include "editor/elementforms.h"

#include "editor/elementdefaults.h"
#include "pageengine/message.h"
#include "pageengine/pagetext.h"
#include "pageengine/textdraw.h"
#include "platform/delphi.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "richtext/rtfruns.h"

#include <QFont>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>

namespace ed {

namespace dl = plat::delphi;

namespace {

// Returns false in every case, so that a failed check can show its message and leave its function
// in one statement.
bool refuse(const QString& text) {
    pe::showMessage(text);
    return false;
}

// The spaces around a number are dropped first, which also lets the padded texts made by fmt be
// read back.
bool real(const QString& text, double& v) { return dl::tryStrToFloat(text.trimmed(), v); }

// An optional field: empty is "not given" (true, given false); otherwise it must be a real.
bool optReal(const QString& text, double& v, bool& given) {
    // For an empty field v keeps what the caller put there, so callers start it at 0 and look at
    // given before using it.
    given = !text.trimmed().isEmpty();
    return !given || real(text, v);
}

// A bulk change of a box: a given left or top moves it keeping its size, then a given width or
// height sets the size.
template <class T>
void placeGivenBox(T& e, const double v[4], const bool given[4]) {
    // The old width is taken before x1mm changes. A box from 10 to 30 given left 50 becomes 50 to
    // 70; if width 5 is given as well, the step further down makes it 50 to 55.
    if (given[0]) {
        const double w = e.x2mm - e.x1mm;
        e.x1mm = v[0];
        e.x2mm = v[0] + w;
    }
    if (given[1]) {
        const double h = e.y2mm - e.y1mm;
        e.y1mm = v[1];
        e.y2mm = v[1] + h;
    }
    // Must follow the moves above, because the size is measured from the new left and top.
    if (given[2]) e.x2mm = e.x1mm + v[2];
    if (given[3]) e.y2mm = e.y1mm + v[3];
}

// Formats one number with a Delphi pattern, which may pad it on the left: "%5.1f" turns 3 into two
// spaces and "3.0".
QString fmt(const char* pattern, double v) { return dl::format(QString::fromLatin1(pattern), {v}); }

template <class T, class F>
void forKeys(pe::LayeredPage<T>& page, const QStringList& keys, F f) {
    // Keys that cannot be decoded, or that name an element the page does not have, are passed over
    // without a message; the rest are still changed.
    for (const QString& key : keys) {
        int layer = 0, n = 0;
        if (!pe::decode_selectionkey(key, layer, n)) continue;
        if (T* e = page.element(layer, n)) f(*e);
    }
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Gives an appended line its full look: one dash of 100 without gaps, no arrows, active. The
// exploding of rectangles and tables builds its lines with it.
void solidLine(pe::tline& l, double x1, double y1, double x2, double y2, int color, double width) {
    l.startxmm = x1;
    l.startymm = y1;
    l.endxmm = x2;
    l.endymm = y2;
    l.color = color;
    l.width = width;
    l.jissen = {0, 100, 0, 0};
    l.kuuhaku = {0, 0, 0, 0};
    l.flagyajirusi = {false, false, false};
    l.yajirusino = 1;
    l.yalength = 3.0;
    l.yakakudo = 30;
    l.active = true;
}

const QString kInputError = QStringLiteral("入力エラー　半角実数でない所があります。");

// One typed number and its range; a field not given is not checked.
struct Ranged {
    double v;
    double lo, hi;
    // The name is held as a bare pointer, so it has to outlive the check; the callers pass string
    // literals.
    const char16_t* field;
    bool given = true;
};
// The first number outside its range is refused, its field named.
bool inRanges(std::initializer_list<Ranged> list) {
    for (const Ranged& r : list) {
        // Both limits are allowed values. A NaN fails both comparisons and is therefore refused
        // like a number that is too large.
        if (!r.given || (r.v >= r.lo && r.v <= r.hi)) continue;
        return refuse(QStringLiteral("入力エラー　%1は%2～%3の範囲で入力して下さい。")
                          .arg(QString::fromUtf16(r.field), general_number(r.lo), general_number(r.hi)));
    }
    return true;
}
constexpr double kPos = kMaxPositionMm, kLen = kMaxLengthMm, kWid = kMaxLineWidthMm;

// The optional fields of a bulk change in order; false after the message of a bad one.
template <size_t N>
bool optReals(const std::array<const QString*, N>& edits, double (&v)[N], bool (&given)[N],
              const QString& refusal = kInputError) {
    // Stops at the first bad field, so the user gets one message even when several fields are
    // wrong.
    for (size_t i = 0; i < N; ++i)
        if (!optReal(*edits[i], v[i], given[i])) return refuse(refusal);
    return true;
}

}  // namespace

namespace {
// Drawings and templates keep their texts in CP932: a character it lacks or changes (〜 to ～)
// is refused, named.
QString cp932_text_problem(const QString& field, const QString& text) {
    // An empty result means that the text can be kept.
    const plat::Unheld u = plat::firstCp932Unheld(text);
    return u ? plat::unheldMessage(field, u) : QString();
}
}  // namespace

// Answers true for more than a separator: a character that CP932 cannot hold counts as well.
bool has_pagetext_separator(const QString& text) {
    return !pe::pagetext_value_problem({}, text).isEmpty() || plat::firstCp932Unheld(text);
}
// Only the yes or no matters here, so the position is passed as 0, 0 and the message is dropped.
bool has_cell_separator(const QString& cell) { return !table_cell_problem(cell, 0, 0).isEmpty(); }

// Gives the first reason why a cell cannot be kept, or an empty text when it can. The line break
// is tested first, then the cell rules, the rules of a one-line text and last CP932.
QString table_cell_problem(const QString& cell, int row, int column) {
    // Row and column count from 1 and are put in the message, as in "表の2行3列目の升目の文字列" for row 2,
    // column 3; a 0 in either gives the wording without a position.
    const QString field = row > 0 && column > 0 ? QStringLiteral("表の%1行%2列目の升目の文字列").arg(row).arg(column)
                                                : QStringLiteral("表の升目の文字列");
    if (plat::holdsLineBreak(cell))
        return QStringLiteral("%1に改行は使えません。（升目「%2」）").arg(field, plat::valueForMessage(cell));
    if (const QString why = pe::pagetext_cell_problem(field, cell); !why.isEmpty()) return why;
    // 分解 makes each cell a one-line text, which must hold it too.
    if (const QString why = pe::pagetext_value_problem(field, cell); !why.isEmpty())
        return why + QStringLiteral("（升目は「１行文字・直線に分解」で１行文字になります。）");
    return cp932_text_problem(field, cell);
}

namespace {
// A page is one line of its file: a line break in a text would end it there; a separator formed
// in it, or with what is written after it, would cut the page there.
bool refuseSeparator(const QString& text, const QString& field = QStringLiteral("文字列")) {
    if (plat::holdsLineBreak(text))
        return refuse(QStringLiteral("入力エラー　%1に改行は使えません。").arg(field));
    QString why = pe::pagetext_value_problem(field, text);
    // CP932 is looked at only when no separator was found, so that one reason is shown.
    if (why.isEmpty()) why = cp932_text_problem(field, text);
    return why.isEmpty() || refuse(QStringLiteral("入力エラー　") + why);
}
// Returns the message in place of showing it, so the caller decides when to show it. The result is
// empty for a usable path.
QString pathProblem(const QString& path, const QString& field) {
    if (plat::holdsLineBreak(path))
        return QStringLiteral("入力エラー　%1「%2」に改行があります。改行のない名前のファイルを選んでください。")
            .arg(field, plat::valueForMessage(path));
    const QString why = pe::pagetext_value_problem(field, path);
    // The heading is added only to a real reason, since callers take any non-empty text as a
    // refusal.
    return why.isEmpty() ? why : QStringLiteral("入力エラー　") + why;
}
bool refuseCell(const QString& cell, int row, int column) {
    const QString why = table_cell_problem(cell, row, column);
    // True when the cell fits; otherwise the message is shown and the result is false.
    return why.isEmpty() || refuse(QStringLiteral("入力エラー　") + why);
}
}  // namespace

QString pagetext_path_problem(const QString& path) { return pathProblem(path, QStringLiteral("画像ファイル名")); }

// ---------------------------------------------------------------- line

LineForm line_form_of(const pe::tline& l) {
    LineForm f;
    // The form keeps one decimal, so 12.34 is shown as 12.3, and applying the form writes 12.3 to
    // the line.
    f.startx = fmt("%5.1f", l.startxmm);
    f.starty = fmt("%5.1f", l.startymm);
    f.endx = fmt("%5.1f", l.endxmm);
    f.endy = fmt("%5.1f", l.endymm);
    f.width = fmt("%6.1f", l.width);
    f.color = l.color;
    f.startIndex = l.flagyajirusi[1] ? 1 : 0;
    f.endIndex = l.flagyajirusi[2] ? 1 : 0;
    // The arrow fields count when at least one end has an arrow. The apply and standard functions
    // use this flag to decide whether to read them.
    f.tokusyuVisible = l.flagyajirusi[1] || l.flagyajirusi[2];
    // A number other than 1 or 2 becomes 0, no shape chosen. The single apply turns that 0 into 2,
    // while the bulk apply leaves each line's own shape.
    f.yajirusino = l.yajirusino == 1 || l.yajirusino == 2 ? l.yajirusino : 0;
    f.yalength = fmt("%5.1f", l.yalength);
    f.yakakudo = fmt("%2.0f", l.yakakudo);
    f.jissen = l.jissen;
    f.kuuhaku = l.kuuhaku;
    return f;
}

bool check_and_change_pagelineinput(const LineForm& f, pe::tline& l) {
    double sx = 0, sy = 0, ex = 0, ey = 0, w = 0, len = 0, ang = 0;
    if (!real(f.startx, sx) || !real(f.starty, sy) || !real(f.endx, ex) || !real(f.endy, ey) || !real(f.width, w))
        return refuse(QStringLiteral("入力エラー　始終点座標値・線幅で半角実数でない所があります。"));
    // While the arrow fields are hidden, their texts are not parsed; len and ang stay 0 and are
    // neither range-checked nor written below.
    if (f.tokusyuVisible && (!real(f.yalength, len) || !real(f.yakakudo, ang)))
        return refuse(QStringLiteral("入力エラー　矢印の角度・長さで半角実数でない所があります。"));
    if (!inRanges({{sx, -kPos, kPos, u"始点x(mm)"}, {sy, -kPos, kPos, u"始点y(mm)"}, {ex, -kPos, kPos, u"終点x(mm)"},
                   {ey, -kPos, kPos, u"終点y(mm)"}, {w, 0, kWid, u"線幅(mm)"},
                   {len, 0, kLen, u"矢印の長さ(mm)", f.tokusyuVisible}, {ang, -360, 360, u"矢印の角度(度)", f.tokusyuVisible}}))
        return false;
    // Both coordinates must match to be refused: from 10, 20 to 50, 20 is a valid horizontal line.
    // The typed values are compared exactly.
    if (sx == ex && sy == ey) return refuse(QStringLiteral("長さが０の線は受け付けません。"));
    l.startxmm = sx;
    l.startymm = sy;
    l.endxmm = ex;
    l.endymm = ey;
    l.width = w;
    // A negative colour stands for none chosen and keeps the line's own.
    if (f.color >= 0) l.color = f.color;
    l.flagyajirusi[1] = f.startIndex > 0;
    l.flagyajirusi[2] = f.endIndex > 0;
    if (f.tokusyuVisible) {
        l.yajirusino = f.yajirusino == 1 ? 1 : 2;
        l.yalength = len;
        l.yakakudo = ang;
    }
    // The pattern is copied as it stands. The bulk form below differs: it first asks whether a
    // pattern was chosen.
    l.jissen = f.jissen;
    l.kuuhaku = f.kuuhaku;
    return true;
}

// Changes each line named by the keys in the fields that were filled in. The typed values are
// checked once, before the first line is touched, so a refusal leaves the whole selection
// unchanged.
bool check_and_change_pagelineinput2(const LineForm& f, pe::tlinePage& page, const QStringList& keys) {
    double v[5] = {};
    bool given[5] = {};
    if (!optReals<5>({&f.startx, &f.starty, &f.endx, &f.endy, &f.width}, v, given,
                     QStringLiteral("入力エラー　始終点座標値・線幅で半角実数でない所があります。")))
        return false;
    double len = 0, ang = 0;
    bool lenGiven = false, angGiven = false;
    // Here the arrow texts are parsed even when their fields are hidden; a blank one passes, a
    // filled one has to be a number.
    if (!optReal(f.yalength, len, lenGiven) || !optReal(f.yakakudo, ang, angGiven))
        return refuse(QStringLiteral("入力エラー　矢印の角度・長さで半角実数でない所があります。"));
    if (!inRanges({{v[0], -kPos, kPos, u"始点x(mm)", given[0]}, {v[1], -kPos, kPos, u"始点y(mm)", given[1]},
                   {v[2], -kPos, kPos, u"終点x(mm)", given[2]}, {v[3], -kPos, kPos, u"終点y(mm)", given[3]},
                   {v[4], 0, kWid, u"線幅(mm)", given[4]}, {len, 0, kLen, u"矢印の長さ(mm)", lenGiven},
                   {ang, -360, 360, u"矢印の角度(度)", angGiven}}))
        return false;
    // Only with all four coordinates given are both ends the same for each line, so that the typed
    // values alone show a length of 0.
    if (given[0] && given[1] && given[2] && given[3] && v[0] == v[2] && v[1] == v[3])
        return refuse(QStringLiteral("長さが０の線は受け付けません。"));
    // The arrow shape is written only when an end group was set in this dialog.
    const bool arrowsTouched = f.tokusyuVisible && (f.startIndex >= 0 || f.endIndex >= 0);
    forKeys(page, keys, [&](pe::tline& l) {
        if (given[0]) l.startxmm = v[0];
        if (given[1]) l.startymm = v[1];
        if (given[2]) l.endxmm = v[2];
        if (given[3]) l.endymm = v[3];
        if (given[4]) l.width = v[4];
        if (f.color >= 0) l.color = f.color;
        // Three states: a negative index leaves the arrow of each line, 0 removes it and a
        // positive one sets it.
        if (f.startIndex >= 0) l.flagyajirusi[1] = f.startIndex > 0;
        if (f.endIndex >= 0) l.flagyajirusi[2] = f.endIndex > 0;
        if (arrowsTouched) {
            // Shape, length and angle are taken one by one, so lines of a mixed selection keep
            // whatever was left blank.
            if (f.yajirusino == 1 || f.yajirusino == 2) l.yajirusino = f.yajirusino;
            if (lenGiven) l.yalength = len;
            if (angGiven) l.yakakudo = ang;
        }
        // A first dash not above kNoPatternDash means that no pattern was chosen. Dashes and gaps
        // belong together, so they are replaced both or not at all.
        if (f.jissen[1] > kNoPatternDash) {
            l.jissen = f.jissen;
            l.kuuhaku = f.kuuhaku;
        }
    });
    return true;
}

// Checks everything before storing anything. After that each value goes into hyoujunti() and then
// to the file, key by key; if a write throws, the values handled before it stay changed.
bool line_standard(const LineForm& f) {
    double w = 0, len = 0, ang = 0;
    if (!real(f.width, w)) return refuse(QStringLiteral("入力エラー　線幅が半角実数ではありません。"));
    if (f.tokusyuVisible && (!real(f.yalength, len) || !real(f.yakakudo, ang)))
        return refuse(QStringLiteral("入力エラー　矢印の角度・長さで半角実数でない所があります。"));
    if (!inRanges({{w, 0, kWid, u"線幅(mm)"}, {len, 0, kLen, u"矢印の長さ(mm)", f.tokusyuVisible},
                   {ang, -360, 360, u"矢印の角度(度)", f.tokusyuVisible}}))
        return false;
    auto& h = hyoujunti().line;
    const QString s = QStringLiteral("直線標準値");
    // With no colour chosen the current standard is written again, so the key is present in the
    // file either way.
    const int colour = f.color >= 0 ? f.color : h.color;
    h.color = colour;
    write_element_setting(s, QStringLiteral("色"), hex_colour(colour));
    if (f.tokusyuVisible) {
        h.yajirusino = f.yajirusino == 1 ? 1 : 2;
        write_element_setting(s, QStringLiteral("矢印no"), QString::number(h.yajirusino));
        // The text goes in as typed; standard_element_defaults parses it when new elements need
        // it.
        h.yalength = f.yalength;
        write_element_setting(s, QStringLiteral("矢長さ"), f.yalength);
        h.yakakudo = f.yakakudo;
        write_element_setting(s, QStringLiteral("矢角度"), f.yakakudo);
    }
    h.width = f.width;
    write_element_setting(s, QStringLiteral("線幅"), f.width);
    for (int i = 0; i < 3; ++i) {
        // Form slots 1 to 3 map to standard slots 0 to 2. The key ends in the full-width digit of
        // the standard slot, so form slot 1 is stored under 実線部０.
        h.jissen[i] = f.jissen[i + 1];
        write_element_setting(s, QStringLiteral("実線部") + QChar(0xFF10 + i), general_number(f.jissen[i + 1]));
    }
    for (int i = 0; i < 3; ++i) {
        h.kuuhaku[i] = f.kuuhaku[i + 1];
        write_element_setting(s, QStringLiteral("空白") + QChar(0xFF10 + i), general_number(f.kuuhaku[i + 1]));
    }
    h.yajirusistart = f.startIndex;
    h.yajirusiend = f.endIndex;
    write_element_setting(s, QStringLiteral("始点側矢印"), QString::number(f.startIndex));
    write_element_setting(s, QStringLiteral("終点側矢印"), QString::number(f.endIndex));
    return true;
}

// ---------------------------------------------------------------- slanted text

bool map_angle(double& a) {
    // A full turn in either direction is the same as 0 and is stored that way; -350 stays -350.
    // The caller's variable is changed, and the result is false outside the limits.
    if (a == 360 || a == -360) a = 0;
    return a >= -360 && a <= 360;
}

namespace {
void measureSyamoji(pe::tsyamoji& s) {
    // An empty text is measured as two spaces, so the element does not end up with the width of
    // nothing.
    s.widthmm = standard_text_width(s.text.isEmpty() ? QStringLiteral("  ") : s.text, s.fontname, s.styleno, false,
                                    s.fontsizemm);
}
}  // namespace

bool check_and_change_syamoji(const SyamojiForm& f, pe::tsyamoji& s) {
    // One slanted text must have characters. In the bulk form an empty text means that each
    // element keeps its own.
    if (f.text.isEmpty()) return refuse(QStringLiteral("文字列が未入力です。"));
    if (!refuseSeparator(f.text)) return false;
    double x = 0, y = 0, h = 0, a = 0;
    if (!real(f.left, x) || !real(f.top, y) || !real(f.height, h) || !real(f.angle, a)) return refuse(kInputError);
    // Tested ahead of the range list so that a height that is too small gets its own message;
    // exactly 1 is accepted.
    if (h < 1) return refuse(QStringLiteral("1mm以下の文字高は受け付けません。"));
    if (!map_angle(a)) return refuse(QStringLiteral("-360～360°の範囲外の角度は受け付けません。"));
    if (!inRanges({{x, -kPos, kPos, u"原点x(mm)"}, {y, -kPos, kPos, u"原点y(mm)"}, {h, 1, kLen, u"文字高(mm)"}})) return false;
    s.leftmm = x;
    s.topmm = y;
    s.text = f.text;
    s.fontsizemm = h;
    s.kakudo = a;
    if (!f.fontname.isEmpty()) s.fontname = f.fontname;
    if (f.color >= 0) s.color = f.color;
    if (f.style >= 0) s.styleno = f.style;
    // Has to come after text, font, style and height are set, because the width is measured from
    // those fields of s.
    measureSyamoji(s);
    s.active = true;
    return true;
}

bool check_and_change_syamoji2(const SyamojiForm& f, pe::tsyamojiPage& page, const QStringList& keys) {
    double v[4] = {};
    bool given[4] = {};
    if (!optReals<4>({&f.left, &f.top, &f.height, &f.angle}, v, given, QStringLiteral("空白以外で半角実数でない所があります。"))) return false;
    if (given[2] && v[2] < 1) return refuse(QStringLiteral("1mm未満の文字高は受け付けません。"));
    // A blank angle left v[3] at 0, which passes, so this test needs no look at given[3].
    if (!map_angle(v[3])) return refuse(QStringLiteral("-360～360°の範囲外の角度は受け付けません。"));
    if (!inRanges({{v[0], -kPos, kPos, u"原点x(mm)", given[0]}, {v[1], -kPos, kPos, u"原点y(mm)", given[1]},
                   {v[2], 1, kLen, u"文字高(mm)", given[2]}}))
        return false;
    if (!refuseSeparator(f.text)) return false;
    forKeys(page, keys, [&](pe::tsyamoji& s) {
        if (given[0]) s.leftmm = v[0];
        if (given[1]) s.topmm = v[1];
        if (given[2]) s.fontsizemm = v[2];
        if (given[3]) s.kakudo = v[3];
        if (!f.fontname.isEmpty()) s.fontname = f.fontname;
        if (!f.text.isEmpty()) s.text = f.text;
        if (f.style >= 0) s.styleno = f.style;
        if (f.color >= 0) s.color = f.color;
        // Each element is measured again with its own text and font, since a change of height or
        // style alone also alters the width.
        measureSyamoji(s);
    });
    return true;
}

bool syamoji_standard(const SyamojiForm& f) {
    double h = 0, a = 0;
    if (!real(f.height, h) || !real(f.angle, a)) return refuse(QStringLiteral("文字高や角度は半角実数でなければなりません"));
    if (h < 1) return refuse(QStringLiteral("文字高は１ｍｍ以上でなければなりません"));
    // The angle is kept as typed within these limits: 360 stays 360 here and is not turned into 0
    // as in the apply functions.
    if (!inRanges({{h, 1, kLen, u"文字高(mm)"}, {a, -360, 360, u"角度(度)"}})) return false;
    auto& s = hyoujunti().syamoji;
    const QString sec = QStringLiteral("斜方向文字標準値");
    s.fontsizemm = h;
    s.kakudo = a;
    s.fontnameindex = f.fontindex;
    // An unset colour leaves the old standard, and that value is then written to the file as a
    // decimal number, not in the "$" form of the line standard.
    if (f.color >= 0) s.color = f.color;
    s.style = f.style;
    write_element_setting(sec, QStringLiteral("文字高"), general_number(h));
    write_element_setting(sec, QStringLiteral("角度"), general_number(a));
    write_element_setting(sec, QStringLiteral("fontnameindex"), QString::number(f.fontindex));
    write_element_setting(sec, QStringLiteral("色"), QString::number(s.color));
    write_element_setting(sec, QStringLiteral("スタイル"), QString::number(f.style));
    return true;
}

// ---------------------------------------------------------------- rectangle and ellipse

namespace {
template <class T>
bool applyBox(const BoxForm& f, T& e, double* marumi) {
    double x = 0, y = 0, w = 0, h = 0, ww = 0, mr = 0, pitch = 0, hw = 0;
    // Styles from 2 up are hatches. Pitch and hatch line width are parsed and checked for these
    // alone, so leftovers in the two fields do not block a plain fill.
    const bool hatch = f.style >= 2;
    // marumi is null for an ellipse, and the short-circuit then skips the rounding field.
    if (!real(f.left, x) || !real(f.top, y) || !real(f.width, w) || !real(f.height, h) || !real(f.wakuwidth, ww) ||
        (marumi && !real(f.marumi, mr)) || (hatch && (!real(f.pitch, pitch) || !real(f.hatchwidth, hw))))
        return refuse(kInputError);
    // The smallest size depends on the shape: 0.1 mm for a rectangle, 1 mm for an ellipse, which
    // also needs a frame line of at least 0.1 mm.
    if (!f.ellipse && (w < 0.1 || h < 0.1))
        return refuse(QStringLiteral("入力エラー　幅や高さが0.1mm未満は受け付けません。"));
    if (f.ellipse && (w < 1 || h < 1)) return refuse(QStringLiteral("入力エラー　幅や高さが1mm未満は受け付けません。"));
    if (f.ellipse && ww < 0.1) return refuse(QStringLiteral("入力エラー　枠線幅が0.1mm未満は受け付けません。"));
    // Written as a negation so that NaN is refused too. A pitch of 0.05 passes here and is refused
    // by the list below, whose lower limit is 0.1.
    if (hatch && !(pitch > 0))
        return refuse(QStringLiteral("ハッチ線どおしの間隔は正の値で値でなければなりません。"));
    if (!inRanges({{x, -kPos, kPos, u"左上角x(mm)"}, {y, -kPos, kPos, u"左上角y(mm)"}, {w, 0, kLen, u"横幅(mm)"}, {h, 0, kLen, u"高さ(mm)"},
                   {ww, 0, kWid, u"線幅(mm)"}, {mr, 0, kLen, u"角丸み(mm)", marumi != nullptr},
                   {pitch, 0.1, kLen, u"ハッチ線どおしの間隔(mm)", hatch}, {hw, 0, kWid, u"ハッチ線の線幅(mm)", hatch}}))
        return false;
    e.x1mm = x;
    e.y1mm = y;
    // The form holds a corner and a size, the element two corners: left 10 and width 30 give x2mm
    // 40.
    e.x2mm = x + w;
    e.y2mm = y + h;
    e.wakuwidthmm = ww;
    if (marumi) *marumi = mr;
    if (f.linecolor >= 0) e.linecolor = f.linecolor;
    if (f.style >= 0) e.brushstyleno = f.style;
    if (f.brushcolor >= 0) e.brushcolor = f.brushcolor;
    // The same condition as hatch above. For other styles the element keeps its former pitch and
    // hatch width, which were not read.
    if (f.style > 1) {
        e.hattipitchmm = pitch;
        e.hattisenhabamm = hw;
    }
    e.active = true;
    return true;
}

template <class T>
bool applyBoxBulk(const BoxForm& f, pe::LayeredPage<T>& page, const QStringList& keys, bool withMarumi) {
    double v[8] = {};
    bool given[8] = {};
    // The order fixes the indexes used throughout: 0 to 3 are left, top, width and height, as
    // placeGivenBox expects, then frame width, rounding, pitch and hatch width.
    const QString* edits[8] = {&f.left, &f.top, &f.width, &f.height, &f.wakuwidth, &f.marumi, &f.pitch, &f.hatchwidth};
    for (int i = 0; i < 8; ++i) {
        // A field skipped here stays "not given", so the range list and the writing step ignore it
        // without further tests.
        if (i == 5 && !withMarumi) continue;
        if (i >= 6 && !f.panel2Visible) continue;
        if (!optReal(*edits[i], v[i], given[i])) return refuse(kInputError);
    }
    // Bulk changes ask for at least 1 mm for either shape, so one limit serves a selection
    // whatever its type.
    if (given[2] && v[2] < 1) return refuse(QStringLiteral("入力エラー　幅が1mm未満の場合は受け付けられません。"));
    if (given[3] && v[3] < 1) return refuse(QStringLiteral("入力エラー　高さが1mm未満の場合は受け付けられません。"));
    if (given[4] && v[4] < 0.1) return refuse(QStringLiteral("入力エラー　枠線幅が0.1mm未満は受け付けません。"));
    if (f.panel2Visible && given[6] && !(v[6] > 0))
        return refuse(QStringLiteral("ハッチ線どおしの間隔は正の値で値でなければなりません。"));
    if (!inRanges({{v[0], -kPos, kPos, u"左上角x(mm)", given[0]}, {v[1], -kPos, kPos, u"左上角y(mm)", given[1]},
                   {v[2], 0, kLen, u"横幅(mm)", given[2]}, {v[3], 0, kLen, u"高さ(mm)", given[3]},
                   {v[4], 0, kWid, u"線幅(mm)", given[4]}, {v[5], 0, kLen, u"角丸み(mm)", given[5]},
                   {v[6], 0.1, kLen, u"ハッチ線どおしの間隔(mm)", given[6]}, {v[7], 0, kWid, u"ハッチ線の線幅(mm)", given[7]}}))
        return false;
    forKeys(page, keys, [&](T& e) {
        placeGivenBox(e, v, given);
        if (given[4]) e.wakuwidthmm = v[4];
        // Resolved at compile time: for an ellipse the next statement is dropped, so its type does
        // not need a marumi field.
        if constexpr (std::is_same_v<T, pe::trectangle>)
            if (given[5]) e.marumi = v[5];
        if (f.linecolor >= 0) e.linecolor = f.linecolor;
        if (f.style >= 0) e.brushstyleno = f.style;
        // The brush colour counts only while its panel is shown, and the hatch values below only
        // while theirs is.
        if (f.panel1Visible && f.brushcolor >= 0) e.brushcolor = f.brushcolor;
        if (f.panel2Visible) {
            if (given[6]) e.hattipitchmm = v[6];
            if (given[7]) e.hattisenhabamm = v[7];
        }
    });
    return true;
}
}  // namespace

bool check_and_change_rectangle(const BoxForm& f, pe::trectangle& r) {
    double marumi = r.marumi;
    // The changes are made on a copy that replaces r after applyBox has accepted the form, so a
    // refusal leaves r as it was.
    pe::trectangle copy = r;
    if (!applyBox(f, copy, &marumi)) return false;
    // The rounding travels through a local because applyBox is shared with the ellipse and
    // receives it as an optional pointer.
    copy.marumi = marumi;
    r = copy;
    return true;
}

bool check_and_change_ellipse(const BoxForm& f, pe::tellipse& e) {
    pe::tellipse copy = e;
    if (!applyBox(f, copy, nullptr)) return false;
    e = copy;
    return true;
}

bool check_and_change_rectangle2(const BoxForm& f, pe::trectanglePage& page, const QStringList& keys) {
    // The last argument decides whether the rounding field is read; the ellipse version passes
    // false.
    return applyBoxBulk(f, page, keys, true);
}

bool check_and_change_ellipse2(const BoxForm& f, pe::tellipsePage& page, const QStringList& keys) {
    return applyBoxBulk(f, page, keys, false);
}

// Only the look is stored. Position and size are not part of a standard value, so those fields are
// not even parsed.
bool box_standard(const BoxForm& f) {
    double ww = 0, mr = 0, pitch = 0, hw = 0;
    const bool hatch = f.style >= 2;
    if (!real(f.wakuwidth, ww) || (!f.ellipse && !real(f.marumi, mr)) ||
        (hatch && (!real(f.pitch, pitch) || !real(f.hatchwidth, hw))))
        return refuse(kInputError);
    if (ww < 0.1) return refuse(QStringLiteral("入力エラー　枠線幅が0.1mm未満は受け付けません。"));
    if (hatch && !(pitch > 0)) return refuse(QStringLiteral("ハッチ線どおしの間隔は正の値で値でなければなりません。"));
    if (!inRanges({{ww, 0, kWid, u"線幅(mm)"}, {mr, 0, kLen, u"角丸み(mm)", !f.ellipse},
                   {pitch, 0.1, kLen, u"ハッチ線どおしの間隔(mm)", hatch}, {hw, 0, kWid, u"ハッチ線の線幅(mm)", hatch}}))
        return false;
    // The ellipse flag picks the record in memory and the section of the file; both have to follow
    // the same choice.
    auto& b = f.ellipse ? hyoujunti().ellipse : hyoujunti().rectangle;
    const QString s = f.ellipse ? QStringLiteral("楕円標準値") : QStringLiteral("矩形標準値");
    b.wakuwidth = f.wakuwidth;
    write_element_setting(s, QStringLiteral("枠線幅"), f.wakuwidth);
    // An unset colour keeps the old standard, which the next step writes again; the brush colour
    // below works the same way.
    if (f.linecolor >= 0) b.linecolor = f.linecolor;
    write_element_setting(s, QStringLiteral("枠線色"), QString::number(b.linecolor));
    if (!f.ellipse) {
        b.marumi = f.marumi;
        write_element_setting(s, QStringLiteral("丸み"), f.marumi);
    }
    b.brushstyle = f.style;
    write_element_setting(s, QStringLiteral("BrushStyle"), QString::number(f.style));
    if (f.brushcolor >= 0) b.brushcolor = f.brushcolor;
    write_element_setting(s, QStringLiteral("BrushColor"), QString::number(b.brushcolor));
    // Storing a style without hatch leaves the hatch width and pitch of the last hatched standard
    // in place.
    if (f.style > 1) {
        b.hatchwidth = hw;
        b.hatchpitch = pitch;
        write_element_setting(s, QStringLiteral("Hatch線幅"), general_number(hw));
        write_element_setting(s, QStringLiteral("HachPitch"), general_number(pitch));
    }
    return true;
}

// Replaces a frame by four separate lines in the same layer. A filled or hatched rectangle has no
// equal in lines, so only style 1, the transparent one, is taken.
bool explode_rectangle(const BoxForm& f, pe::trectangle& r, pe::tlinePage& lines, int layer) {
    if (f.style != 1)
        return refuse(QStringLiteral("内部ハッチングパターンが透明でない場合にはこの操作はできません。"));
    // The form is applied first, so that the lines are made from what the dialog shows; r holds
    // those values from here on, whatever the later checks answer.
    if (!check_and_change_rectangle(f, r)) return false;
    double mr = 0;
    // The results of these parses need no test, because check_and_change_rectangle has just read
    // the same texts.
    real(f.marumi, mr);
    if (mr != 0) return refuse(QStringLiteral("角丸みが０以外の時はこの操作はできません。"));
    double L = 0, T = 0, W = 0, H = 0;
    real(f.left, L);
    real(f.top, T);
    real(f.width, W);
    real(f.height, H);
    const double R = L + W, B = T + H;
    pe::Layer<pe::tline>& ll = lines.ll(layer);
    // Room for all four lines is checked before the first is appended, so a frame is not left half
    // built. A layer with exactly four free slots still passes.
    if (ll.count() + 4 > pe::kSlotsPerLayer) return refuse(QStringLiteral("このレイヤにはこれ以上直線を追加できません。"));
    // Top, bottom, left and right edge, each as start x, start y, end x, end y.
    const double seg[4][4] = {{L, T, R, T}, {L, B, R, B}, {L, T, L, B}, {R, T, R, B}};
    for (const auto& s : seg) solidLine(*ll.append(), s[0], s[1], s[2], s[3], r.linecolor, r.wakuwidthmm);
    // The rectangle is switched off, not deleted, and its lines take its place.
    r.active = false;
    return true;
}

// ---------------------------------------------------------------- one-line text

double standard_text_width(const QString& text, const QString& fontname, int style, bool underline, double heightmm) {
    return pe::getstdtextwidth(heightmm, fontname, style, underline, text);
}

QString moji_fontname(int fontindex) {
    // Index 0 and 1 are the fonts offered. Any other index gives an empty name, so callers test
    // the index or the name before they assign it.
    if (fontindex == 0) return QStringLiteral("ＭＳ 明朝");
    if (fontindex == 1) return QStringLiteral("ＭＳ ゴシック");
    return QString();
}

double moji_box_width(const MojiForm& f, double typedWidth, const TextWidthFn& width) {
    double h = 0;
    // The result is not tested; check_and_change_pagemoji has parsed and checked the height before
    // it calls this.
    real(f.height, h);
    const QString font = moji_fontname(f.fontindex);
    // The measured width gets 5 percent and 1 mm of slack: a text of 40 mm needs 43. An unset
    // style, below 0, is measured as style 0.
    const double need = width(f.text, font, std::max(f.style, 0), f.underline, h) * 1.05 + 1;
    const double minimum = width(QStringLiteral("  "), font, std::max(f.style, 0), f.underline, h) * 1.05;
    double w = typedWidth;
    // With opening 2 the typed width stands, unless the text was changed in mode 0 and no longer
    // fits: typed 30 with a need of 43 gives 43, typed 50 stays 50. In any other opening the box
    // takes the needed width.
    if (f.opening == 2) {
        if (f.text != f.originaltext && f.mode == 0 && need > w) w = need;
    } else {
        w = need;
    }
    // Two spaces set the lower limit, so an empty text or a very small typed width still gives a
    // box that can be seen.
    return std::max(w, minimum);
}

bool check_and_change_pagemoji(const MojiForm& f, pe::tmoji& m, const TextWidthFn& width) {
    // A negative index gets through, and the element then keeps its font name.
    if (f.fontindex >= 2) return refuse(QStringLiteral("フォントが未指定です。"));
    double x = 0, y = 0, h = 0, w = 0;
    // The width field is read only with opening 2. Otherwise moji_box_width works the width out
    // and w stays 0.
    if (!real(f.left, x) || !real(f.top, y) || !real(f.height, h) || (f.opening == 2 && !real(f.width, w)))
        return refuse(kInputError);
    if (!refuseSeparator(f.text)) return false;
    // The numbers are checked before the text is measured at the typed height.
    if (h < 1) return refuse(QStringLiteral("1mm以下の文字高は受け付けません。"));
    if (!inRanges({{x, -kPos, kPos, u"左上角x(mm)"}, {y, -kPos, kPos, u"左上角y(mm)"}, {h, 1, kLen, u"文字高(mm)"},
                   {w, 0, kLen, u"横幅(mm)", f.opening == 2}}))
        return false;
    const double box = moji_box_width(f, w, width);
    m.leftmm = x;
    m.topmm = y;
    m.text = f.text;
    m.fontsizemm = h;
    if (f.fontindex == 0 || f.fontindex == 1) m.fontname = moji_fontname(f.fontindex);
    if (f.mode >= 0) m.mode = f.mode;
    m.widthmm = box;
    if (f.color >= 0) m.color = f.color;
    m.flagunderline = f.underline;
    if (f.style >= 0) m.styleno = f.style;
    m.active = true;
    return true;
}

// A width given here is taken as typed, not measured against each text, and a change of height or
// font does not alter the width either. The underline is left alone, as the form has no
// "unchanged" state for it.
bool check_and_change_pagemoji2(const MojiForm& f, pe::tmojiPage& page, const QStringList& keys) {
    double v[4] = {};
    bool given[4] = {};
    if (!optReals<4>({&f.left, &f.top, &f.height, &f.width}, v, given, QStringLiteral("空白以外で半角実数でない所があります。"))) return false;
    if (given[2] && v[2] < 1) return refuse(QStringLiteral("1mm未満の文字高は受け付けません。"));
    if (!inRanges({{v[0], -kPos, kPos, u"左上角x(mm)", given[0]}, {v[1], -kPos, kPos, u"左上角y(mm)", given[1]},
                   {v[2], 1, kLen, u"文字高(mm)", given[2]}, {v[3], 0, kLen, u"横幅(mm)", given[3]}}))
        return false;
    if (!refuseSeparator(f.text)) return false;
    forKeys(page, keys, [&](pe::tmoji& m) {
        if (given[0]) m.leftmm = v[0];
        if (given[1]) m.topmm = v[1];
        if (given[2]) m.fontsizemm = v[2];
        if (given[3]) m.widthmm = v[3];
        if (f.fontindex == 0 || f.fontindex == 1) m.fontname = moji_fontname(f.fontindex);
        if (!f.text.isEmpty()) m.text = f.text;
        if (f.mode >= 0) m.mode = f.mode;
        if (f.style >= 0) m.styleno = f.style;
        if (f.color >= 0) m.color = f.color;
    });
    return true;
}

bool moji_standard(const MojiForm& f) {
    // A standard has to name a font and one of the modes 0 to 3, so "not chosen" is refused here
    // although the apply function lets it pass.
    if (f.fontindex >= 2 || f.fontindex < 0) return refuse(QStringLiteral("フォントが未指定です。"));
    if (f.mode >= 4 || f.mode < 0)
        return refuse(QStringLiteral("モードの標準値として左寄せ・右寄せ・中央配置・均等配分のいずれか以外は指定できません。"));
    double h = 0;
    if (!real(f.height, h)) return refuse(QStringLiteral("入力エラー　文字高が半角実数ではありません。"));
    if (h < 1) return refuse(QStringLiteral("1mm以下の文字高は受け付けません。"));
    if (!inRanges({{h, 1, kLen, u"文字高(mm)"}})) return false;
    auto& m = hyoujunti().moji;
    const QString s = QStringLiteral("一行文字標準値");
    m.fontsizemm = h;
    m.fontnameindex = f.fontindex;
    m.modeindex = f.mode;
    if (f.color >= 0) m.colorno = f.color;
    // An unset style is stored as 0, so the standard always holds a usable index.
    m.styleindex = std::max(f.style, 0);
    m.underline = f.underline;
    write_element_setting(s, QStringLiteral("文字高"), general_number(h));
    write_element_setting(s, QStringLiteral("フォント名index"), QString::number(f.fontindex));
    write_element_setting(s, QStringLiteral("モードindex"), QString::number(f.mode));
    write_element_setting(s, QStringLiteral("色no"), QString::number(m.colorno));
    write_element_setting(s, QStringLiteral("スタイルindex"), QString::number(m.styleindex));
    write_element_setting(s, QStringLiteral("underline"), boolText(f.underline));
    return true;
}

// ---------------------------------------------------------------- multi-line text

int getfontpoint(int indexx) {
    static const int points[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    // The index is forced into the table: -1 gives 8 points, 3 gives 11 and 20 gives 72.
    return points[std::clamp(indexx, 0, 15)];
}

void propose_callout_tip(double x1, double y1, double x2, double y2, double leftmargin, double topmargin, double& px,
                         double& py) {
    // Within 20 of the left or top margin there is no room before the box, so the tip goes 15
    // beyond its lower right corner. With margins of 10, x1 25 gives x2 + 15, while a box at 50,
    // 60 puts the tip at 35, 45.
    if (leftmargin + 20 >= x1 || topmargin + 20 >= y1) {
        px = x2 + 15;
        py = y2 + 15;
    } else {
        px = x1 - 15;
        py = y1 - 15;
    }
}

// Loads the stored text into a scratch document whose default font has the new name and size, then
// writes it back in the stored form. The font is set before loading, so it is in force when the
// text comes in.
QString restore_with_size(const QString& stored, const QString& fontname, int sizeindex) {
    QTextDocument doc;
    QFont font(fontname);
    font.setPointSize(getfontpoint(sizeindex));
    doc.setDefaultFont(font);
    rtf::loadStored(&doc, stored);
    return rtf::writeStored(doc);
}

bool check_and_change_tagyoumoji(const TagyouForm& f, pe::ttagyoumoji& t) {
    double x = 0, y = 0, w = 0, h = 0, px = 0, py = 0, pitch = 0, gap = 0, lw = 0, ww = 0;
    if (!real(f.left, x) || !real(f.top, y) || !real(f.width, w) || !real(f.height, h))
        return refuse(QStringLiteral("入力エラー　表示位置やサイズで半角実数でない所があります。"));
    // The tip is read for callouts only; a plain text box has none, and its pointer fields are not
    // written further down.
    if (f.callout && (!real(f.pointerx, px) || !real(f.pointery, py)))
        return refuse(QStringLiteral("入力エラー　指し示す点の座標で半角実数でない所があります。"));
    if (w < 5 || h < 5) return refuse(QStringLiteral("入力エラー　幅や高さが5mm未満は受け付けません。"));
    // The line pitch must be above 0, while the gap to the frame, tested next, may be 0.
    if (!real(f.spacemm, pitch) || !(pitch > 0)) return refuse(QStringLiteral("入力エラー　行間隔が正の実数ではありません"));
    if (!real(f.spacemm2, gap) || gap < 0)
        return refuse(QStringLiteral("入力エラー　外枠線と中の文字との隙間は0か正の半角実数でなければなりません。"));
    if (f.ul == 1) {
        if (!real(f.linewidth, lw) || !(lw > 0)) return refuse(QStringLiteral("入力エラー　罫線幅が正の実数ではありません"));
    } else {
        // Without ruled lines the width field is not read, and the element gets a rule width of 0.
        lw = 0;
    }
    // The frame width must be positive, but only when a frame is shown; otherwise the text is not
    // parsed and the old width remains.
    if (f.waku == 1 && (!real(f.wakuwidth, ww) || !(ww > 0)))
        return refuse(QStringLiteral("入力エラー　枠線幅が正の実数ではありません"));
    if (!inRanges({{x, -kPos, kPos, u"左上角x(mm)"}, {y, -kPos, kPos, u"左上角y(mm)"}, {w, 5, kLen, u"横幅(mm)"}, {h, 5, kLen, u"高さ(mm)"},
                   {px, -kPos, kPos, u"指し示す点のx(mm)", f.callout}, {py, -kPos, kPos, u"指し示す点のy(mm)", f.callout},
                   {pitch, 0, kLen, u"行間隔(mm)"}, {gap, 0, kLen, u"外枠と中の文字との隙間(mm)"},
                   {lw, 0, kWid, u"罫線の線幅(mm)"}, {ww, 0, kWid, u"枠の線幅(mm)", f.waku == 1}}))
        return false;
    t.x1mm = x;
    t.y1mm = y;
    t.x2mm = x + w;
    t.y2mm = y + h;
    if (f.fontindex >= 0) t.stdfontname = moji_fontname(f.fontindex);
    if (f.sizeindex >= 0) t.stdfontsizeindex = f.sizeindex;
    t.flagunderline = f.ul == 1;
    if (f.ulcolor >= 0) t.underlinecolor = f.ulcolor;
    t.linewidthmm = lw;
    t.spacemm = pitch;
    t.spacemm2 = gap;
    t.mojiretu = f.mojiretu;
    t.jissen = f.jissen;
    t.kuuhaku = f.kuuhaku;
    if (f.callout) {
        t.pointerxmm = px;
        t.pointerymm = py;
    }
    t.flagshowhaikei = f.haikei == 1;
    // Colours are stored only for parts that are shown, so a hidden background keeps its colour
    // for when it is switched on again. The frame below follows the same rule.
    if (t.flagshowhaikei && f.haikeicolor >= 0) t.haikeicolor = f.haikeicolor;
    t.flagshowwaku = f.waku == 1;
    if (t.flagshowwaku) {
        if (f.wakucolor >= 0) t.wakucolor = f.wakucolor;
        t.wakuwidthmm = ww;
    }
    return true;
}

bool check_and_change_tagyoumoji2(const TagyouForm& f, pe::ttagyoumojiPage& page, const QStringList& keys) {
    double v[4] = {};
    bool given[4] = {};
    if (!optReals<4>({&f.left, &f.top, &f.width, &f.height}, v, given)) return false;
    // Bulk changes ask for 10 mm in width and height, against 5 mm in the dialog for a single box.
    if (given[2] && v[2] < 10) return refuse(QStringLiteral("入力エラー　幅が10mm未満は受け付けません。"));
    if (given[3] && v[3] < 10) return refuse(QStringLiteral("入力エラー　高さが10mm未満は受け付けません。"));
    double pitch = 0, lw = 0;
    bool pitchGiven = false, lwGiven = false;
    // A blank pitch or rule width is accepted; one that is filled in has to be a number above 0.
    if (!optReal(f.spacemm, pitch, pitchGiven) || !optReal(f.linewidth, lw, lwGiven) || (pitchGiven && !(pitch > 0)) ||
        (lwGiven && !(lw > 0)))
        return refuse(QStringLiteral("入力エラー　行間隔や線幅が正の実数ではありません"));
    if (!inRanges({{v[0], -kPos, kPos, u"左上角x(mm)", given[0]}, {v[1], -kPos, kPos, u"左上角y(mm)", given[1]},
                   {v[2], 10, kLen, u"横幅(mm)", given[2]}, {v[3], 10, kLen, u"高さ(mm)", given[3]},
                   {pitch, 0, kLen, u"行間隔(mm)", pitchGiven}, {lw, 0, kWid, u"罫線の線幅(mm)", lwGiven}}))
        return false;
    forKeys(page, keys, [&](pe::ttagyoumoji& t) {
        placeGivenBox(t, v, given);
        if (f.fontindex >= 0) t.stdfontname = moji_fontname(f.fontindex);
        if (f.sizeindex >= 0) {
            t.stdfontsizeindex = f.sizeindex;
            // Uses the font name set just above, so a font and a size chosen together both reach
            // the stored text. This is why the font is assigned first.
            t.mojiretu = restore_with_size(t.mojiretu, t.stdfontname, f.sizeindex);
        }
        if (f.ul >= 0) t.flagunderline = f.ul == 1;
        if (f.ulcolor >= 0) t.underlinecolor = f.ulcolor;
        if (lwGiven) t.linewidthmm = lw;
        if (pitchGiven) t.spacemm = pitch;
        if (f.jissen[1] > kNoPatternDash) {
            t.jissen = f.jissen;
            t.kuuhaku = f.kuuhaku;
        }
        // A new text is taken only when no size was chosen. With a size, each box keeps its own
        // text, rebuilt in that size above.
        if (f.textGiven && f.sizeindex < 0) t.mojiretu = f.mojiretu;
    });
    return true;
}

bool tagyou_standard(const TagyouForm& f) {
    double pitch = 0, gap = 0, lw = 0, ww = 0;
    if (!real(f.spacemm, pitch) || !(pitch > 0)) return refuse(QStringLiteral("入力エラー　行間隔が正の実数ではありません"));
    if (!real(f.spacemm2, gap) || gap < 0)
        return refuse(QStringLiteral("入力エラー　外枠線と中の文字との隙間は０か正の半角実数でなければいけません。"));
    if (f.ul == 1 && (!real(f.linewidth, lw) || !(lw > 0)))
        return refuse(QStringLiteral("入力エラー　罫線幅が正の実数ではありません"));
    if (f.waku == 1 && (!real(f.wakuwidth, ww) || !(ww > 0)))
        return refuse(QStringLiteral("入力エラー　枠線幅が正の実数ではありません"));
    if (!inRanges({{pitch, 0, kLen, u"行間隔(mm)"}, {gap, 0, kLen, u"外枠と中の文字との隙間(mm)"},
                   {lw, 0, kWid, u"罫線の線幅(mm)", f.ul == 1}, {ww, 0, kWid, u"枠の線幅(mm)", f.waku == 1}}))
        return false;
    // Text boxes use set 1 and callouts set 2, both as the index in memory and as the ending of
    // the file keys.
    const int set = f.callout ? 2 : 1;
    auto& t = hyoujunti().tagyoumoji[set];
    const QString s = QStringLiteral("多行文字標準値");
    // Callouts, for example, keep their line pitch under 行間隔2.
    auto key = [set](const QString& stem) { return stem + QString::number(set); };
    // With no font chosen index 0 is stored, as is the first size when no size was chosen.
    t.stdfontname = moji_fontname(std::max(f.fontindex, 0));
    t.stdfontsizeindex = std::max(f.sizeindex, 0);
    t.keisen = f.ul == 1;
    write_element_setting(s, key(QStringLiteral("標準フォント名")), t.stdfontname);
    write_element_setting(s, key(QStringLiteral("標準フォントサイズ")), QString::number(t.stdfontsizeindex));
    write_element_setting(s, key(QStringLiteral("罫線表示")), boolText(t.keisen));
    // Colour, width and pattern of the ruled lines are stored only while they are switched on, so
    // switching them off keeps the earlier values in memory and file.
    if (t.keisen) {
        if (f.ulcolor >= 0) t.keisencolor = f.ulcolor;
        t.keisenwidth = f.linewidth;
        write_element_setting(s, key(QStringLiteral("罫線色")), QString::number(t.keisencolor));
        write_element_setting(s, key(QStringLiteral("罫線幅")), f.linewidth);
        for (int i = 0; i < 3; ++i) {
            t.jissen[i] = f.jissen[i + 1];
            // The key has two digits: the full-width slot number from 0, then the set number, so
            // the first dash of a text box is under 実線部０1.
            write_element_setting(s, QStringLiteral("実線部") + QChar(0xFF10 + i) + QString::number(set),
                                  general_number(f.jissen[i + 1]));
        }
        for (int i = 0; i < 3; ++i) {
            t.kuuhaku[i] = f.kuuhaku[i + 1];
            write_element_setting(s, QStringLiteral("空白部") + QChar(0xFF10 + i) + QString::number(set),
                                  general_number(f.kuuhaku[i + 1]));
        }
    }
    // Pitch and gap are kept as the typed texts; the parsed numbers above served for checking
    // alone.
    t.gyoukan = f.spacemm;
    t.sukima = f.spacemm2;
    write_element_setting(s, key(QStringLiteral("行間隔")), f.spacemm);
    write_element_setting(s, key(QStringLiteral("枠と文字の隙間")), f.spacemm2);
    t.haikei = f.haikei == 1;
    write_element_setting(s, key(QStringLiteral("背景表示")), boolText(t.haikei));
    if (t.haikei) {
        if (f.haikeicolor >= 0) t.haikeicolor = f.haikeicolor;
        write_element_setting(s, key(QStringLiteral("背景色")), QString::number(t.haikeicolor));
    }
    t.waku = f.waku == 1;
    write_element_setting(s, key(QStringLiteral("枠表示")), boolText(t.waku));
    if (t.waku) {
        if (f.wakucolor >= 0) t.wakucolor = f.wakucolor;
        t.wakuwidth = f.wakuwidth;
        write_element_setting(s, key(QStringLiteral("枠色")), QString::number(t.wakucolor));
        write_element_setting(s, key(QStringLiteral("枠線幅")), f.wakuwidth);
    }
    return true;
}

// ---------------------------------------------------------------- table

QString make_fractions(const std::vector<int>& sizes, int& total) {
    // The sum goes out through total, and each size is written as its share of it. Sizes 100, 50,
    // 50 give a total of 200 and the shares 0.5000, 0.2500 and 0.2500, each followed by the
    // separator, the last one too.
    total = 0;
    for (int s : sizes) total += s;
    QString out;
    for (int s : sizes)
        out += fmt("%7.4f", total > 0 ? double(s) / total : 0.0) + QStringLiteral("$#&");
    return out;
}

std::vector<double> split_fractions(const QString& s, int n) {
    // Gives exactly n numbers whatever the text holds. The closing separator leaves an empty last
    // part, which is past n for a text made for n sizes.
    const QStringList parts = s.split(QStringLiteral("$#&"));
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        double v = 0;
        // A share that cannot be read, or that is absent, counts as 0, so the row or column it
        // belongs to gets no extent.
        if (i < parts.size() && !dl::tryStrToFloat(parts[i].trimmed(), v)) v = 0;
        out.push_back(v);
    }
    return out;
}

// Joins the cells in the order given, with a separator after each, so cell texts must not contain
// it; table_cell_problem is asked before tables are stored.
QString make_mojigun(const QStringList& cells) {
    QString out;
    for (const QString& c : cells) out += c + QStringLiteral("$%#");
    return out;
}

QStringList split_mojigun(const QString& mojigun, int count) {
    const QStringList parts = mojigun.split(QStringLiteral("$%#"));
    QStringList out;
    // Missing cells become empty and surplus parts are dropped, so callers can index up to count.
    // "A$%#B$%#" with count 3 gives A, B and an empty text.
    for (int i = 0; i < count; ++i) out << (i < parts.size() ? parts[i] : QString());
    return out;
}

int table_count(const QString& text) {
    // 0 is the answer for anything unusable: no whole number, less than 1, or more than
    // kMaxTableCount. It cannot be mistaken for a valid count.
    int n = 0;
    if (!dl::tryStrToInt(text.trimmed(), n) || n < 1 || n > kMaxTableCount) return 0;
    return n;
}

namespace {
// Checks of the attributes shared by the apply and the standard button.
bool checkHyouAttributes(const HyouForm& f, double& waku, double& sen, double& moji, [[maybe_unused]] int& retu,
                         [[maybe_unused]] int& gyou) {
    // The two line widths are only parsed here; each caller tests their limits itself. The
    // character height is checked completely.
    if (!real(f.waku, waku) || !real(f.sen, sen) || !real(f.mojisize, moji)) return refuse(kInputError);
    if (moji < 1) return refuse(QStringLiteral("入力エラー　1mm未満の文字サイズは受け付けません。"));
    return inRanges({{moji, 1, kLen, u"文字高(mm)"}});
}
bool checkHyouCounts(const HyouForm& f, int& retu, int& gyou) {
    // Both texts have to be whole numbers; "3.5" is refused before the limits are looked at.
    if (!dl::tryStrToInt(f.retu.trimmed(), retu) || !dl::tryStrToInt(f.gyou.trimmed(), gyou))
        return refuse(QStringLiteral("入力エラー　行数・列数で半角整数でない所があります。"));
    if (retu < 1 || gyou < 1) return refuse(QStringLiteral("入力エラー　列数や行数は１以上でなければ受け付けません。"));
    if (retu > kMaxTableCount || gyou > kMaxTableCount)
        return refuse(QStringLiteral("入力エラー　列数や行数は200までしか受け付けません。"));
    return true;
}
}  // namespace

bool check_and_change_hyou(const HyouForm& f, pe::thyou& h) {
    double x = 0, y = 0, w = 0, hh = 0, waku = 0, sen = 0, moji = 0;
    int retu = 0, gyou = 0;
    if (!real(f.left, x) || !real(f.top, y) || !real(f.width, w) || !real(f.height, hh)) return refuse(kInputError);
    if (!checkHyouAttributes(f, waku, sen, moji, retu, gyou)) return false;
    if (w < 1 || hh < 1) return refuse(QStringLiteral("入力エラー　幅や高さが1mm未満は受け付けません。"));
    if (waku < 0.1 || sen < 0.1)
        return refuse(QStringLiteral("入力エラー　枠やその他の線幅が0.1mm未満は受け付けません。"));
    if (!inRanges({{x, -kPos, kPos, u"左上角x(mm)"}, {y, -kPos, kPos, u"左上角y(mm)"}, {w, 1, kLen, u"横幅(mm)"},
                   {hh, 1, kLen, u"高さ(mm)"}, {waku, 0.1, kWid, u"枠の線幅(mm)"}, {sen, 0.1, kWid, u"その他の線幅(mm)"}}))
        return false;
    if (!checkHyouCounts(f, retu, gyou)) return false;
    // The lists may be longer than the table but not shorter, since the steps below index them by
    // the typed counts. Surplus entries are cut off when they are stored.
    if (int(f.colwidths.size()) < retu || int(f.rowheights.size()) < gyou || f.cells.size() < retu * gyou)
        return refuse(QStringLiteral("入力エラー　列数・行数と表の升目の数が合いません。"));
    // Cells run row by row. With 3 columns, k = 4 is row 4 / 3 + 1 = 2 and column 4 % 3 + 1 = 2,
    // counted from 1 for the message.
    for (int k = 0; k < retu * gyou; ++k)
        if (!refuseCell(f.cells[k], k / retu + 1, k % retu + 1)) return false;
    h.x1mm = x;
    h.y1mm = y;
    h.x2mm = x + w;
    h.y2mm = y + hh;
    h.wakumm = waku;
    h.senmm = sen;
    h.mojisizemm = moji;
    // Any index but 0 means the Gothic font here; the bulk form also knows a negative index as
    // "unchanged".
    h.fontname = f.fontindex != 0 ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("ＭＳ 明朝");
    h.gyousuu = gyou;
    h.retusuu = retu;
    // Columns and rows are kept as shares of the whole, so a later change of the box scales them
    // with it. The integer totals are stored beside them.
    h.rcolwidths = make_fractions({f.colwidths.begin(), f.colwidths.begin() + retu}, h.totalwidths);
    h.rrowheights = make_fractions({f.rowheights.begin(), f.rowheights.begin() + gyou}, h.totalheights);
    h.active = true;
    // Takes just the cells of the typed size, row by row, which bunkai relies on when it splits
    // them again.
    h.mojigun = make_mojigun(f.cells.mid(0, retu * gyou));
    return true;
}

// Changes place, size and look of several tables. Counts, shares and cell texts are not touched,
// so tables of different layouts can be selected together.
bool check_and_change_hyou2(const HyouForm& f, pe::thyouPage& page, const QStringList& keys) {
    double v[7] = {};
    bool given[7] = {};
    if (!optReals<7>({&f.left, &f.top, &f.width, &f.height, &f.waku, &f.sen, &f.mojisize}, v, given)) return false;
    if (given[2] && v[2] < 1) return refuse(QStringLiteral("入力エラー　幅が1mm未満の場合は受け付けられません。"));
    if (given[3] && v[3] < 1) return refuse(QStringLiteral("入力エラー　高さが1mm未満の場合は受け付けられません。"));
    if (given[4] && v[4] < 0.1) return refuse(QStringLiteral("入力エラー　枠線幅が0.1mm未満は受け付けません。"));
    // As the one-table dialog: inner lines of 0.1 mm and characters of 1 mm at least.
    if (given[5] && v[5] < 0.1) return refuse(QStringLiteral("入力エラー　その他の線幅が0.1mm未満は受け付けません。"));
    if (given[6] && v[6] < 1) return refuse(QStringLiteral("入力エラー　1mm未満の文字サイズは受け付けません。"));
    if (!inRanges({{v[0], -kPos, kPos, u"左上角x(mm)", given[0]}, {v[1], -kPos, kPos, u"左上角y(mm)", given[1]},
                   {v[2], 1, kLen, u"横幅(mm)", given[2]}, {v[3], 1, kLen, u"高さ(mm)", given[3]},
                   {v[4], 0.1, kWid, u"枠の線幅(mm)", given[4]}, {v[5], 0.1, kWid, u"その他の線幅(mm)", given[5]},
                   {v[6], 1, kLen, u"文字高(mm)", given[6]}}))
        return false;
    forKeys(page, keys, [&](pe::thyou& h) {
        // The row and column shares need no update: they follow the new box.
        placeGivenBox(h, v, given);
        if (given[4]) h.wakumm = v[4];
        if (given[5]) h.senmm = v[5];
        if (given[6]) h.mojisizemm = v[6];
        if (f.fontindex >= 0) h.fontname = f.fontindex != 0 ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("ＭＳ 明朝");
    });
    return true;
}

bool hyou_standard(const HyouForm& f) {
    double waku = 0, sen = 0, moji = 0;
    int retu = 0, gyou = 0;
    if (!checkHyouAttributes(f, waku, sen, moji, retu, gyou)) return false;
    if (waku < 0.1 || sen < 0.1)
        return refuse(QStringLiteral("入力エラー　枠やその他の線幅が0.1mm未満は受け付けません。"));
    if (!inRanges({{waku, 0.1, kWid, u"枠の線幅(mm)"}, {sen, 0.1, kWid, u"その他の線幅(mm)"}})) return false;
    // The default table size has to pass the same count limits as a real table.
    if (!checkHyouCounts(f, retu, gyou)) return false;
    auto& h = hyoujunti().hyou;
    const QString s = QStringLiteral("表標準値");
    // The typed texts are stored as they are; only the font index is put in order, with an unset
    // one becoming 0.
    h.wakuwidth = f.waku;
    h.senwidth = f.sen;
    h.mojisize = f.mojisize;
    h.fontnameindex = std::max(f.fontindex, 0);
    h.retusuu = f.retu;
    h.gyousuu = f.gyou;
    write_element_setting(s, QStringLiteral("枠線幅"), f.waku);
    write_element_setting(s, QStringLiteral("線幅"), f.sen);
    write_element_setting(s, QStringLiteral("文字高"), f.mojisize);
    write_element_setting(s, QStringLiteral("フォント名index"), QString::number(h.fontnameindex));
    write_element_setting(s, QStringLiteral("列数"), f.retu);
    write_element_setting(s, QStringLiteral("行数"), f.gyou);
    return true;
}

bool bunkai(pe::thyou& h, pe::tlinePage& lines, pe::tmojiPage& texts, int layer) {
    const int r = h.gyousuu, c = h.retusuu;
    pe::Layer<pe::tline>& ll = lines.ll(layer);
    pe::Layer<pe::tmoji>& ml = texts.ll(layer);
    // The frame has 4 lines and the inside r - 1 and c - 1, together r + c + 2: 3 rows and 4
    // columns need 9 lines and 12 texts. Both layers are checked before anything is appended, so
    // the table is not taken apart halfway.
    if (ll.count() + r + c + 2 > pe::kSlotsPerLayer || ml.count() + r * c > pe::kSlotsPerLayer)
        return refuse(QStringLiteral("このレイヤにはこれ以上要素を追加できません。"));
    // Always gives r * c entries, so the loops below can index it even when the stored text is
    // short.
    const QStringList cells = split_mojigun(h.mojigun, r * c);
    // A cell kept from before that a one-line text cannot hold: the table stays as it is.
    for (int k = 0; k < r * c; ++k)
        if (!refuseCell(cells[k], k / c + 1, k % c + 1)) return false;
    // From here on nothing can refuse any more, so the table is switched off and its parts are
    // appended.
    h.active = false;
    const double seg[4][4] = {{h.x1mm, h.y1mm, h.x2mm, h.y1mm},
                              {h.x1mm, h.y2mm, h.x2mm, h.y2mm},
                              {h.x1mm, h.y1mm, h.x1mm, h.y2mm},
                              {h.x2mm, h.y1mm, h.x2mm, h.y2mm}};
    for (const auto& s : seg) solidLine(*ll.append(), s[0], s[1], s[2], s[3], 0, h.wakumm);
    const std::vector<double> rows = split_fractions(h.rrowheights, r);
    const std::vector<double> cols = split_fractions(h.rcolwidths, c);
    const double W = h.x2mm - h.x1mm, H = h.y2mm - h.y1mm;
    double y = h.y1mm;
    // The loop ends before the last row, whose lower edge is the frame line already drawn. With
    // top 10, height 40 and shares 0.5, 0.25, 0.25 the lines are at 30 and 40.
    for (int i = 0; i + 1 < r; ++i) {
        y += rows[i] * H;
        solidLine(*ll.append(), h.x1mm, y, h.x2mm, y, 0, h.senmm);
    }
    double x = h.x1mm;
    for (int j = 0; j + 1 < c; ++j) {
        // The positions add up share by share, as for the rows, so each line stands where its
        // column ends.
        x += cols[j] * W;
        solidLine(*ll.append(), x, h.y1mm, x, h.y2mm, 0, h.senmm);
    }
    // A new pass from the upper left corner for the texts; top and left move on by the full cell,
    // including the last row and column.
    double top = h.y1mm;
    for (int i = 0; i < r; ++i) {
        const double rh = rows[i] * H;
        double left = h.x1mm;
        for (int j = 0; j < c; ++j) {
            const double cw = cols[j] * W;
            pe::tmoji& m = *ml.append();
            // The text box leaves 5 percent of the cell free on either side: a cell of 20 mm
            // starting at 30 gives left 31 and width 18.
            m.leftmm = left + cw * 0.05;
            // Centres the character height in the row: a row of 10 mm with 4 mm characters starts
            // the text 3 mm below the row's top.
            m.topmm = top + (rh - h.mojisizemm) / 2;
            m.widthmm = cw * 0.9;
            // The same row-by-row order in which check_and_change_hyou stored the cells.
            m.text = cells[i * c + j];
            m.mode = 2;
            m.color = 0;
            m.fontname = h.fontname;
            m.fontsizemm = h.mojisizemm;
            m.active = true;
            left += cw;
        }
        top += rh;
    }
    return true;
}

// ---------------------------------------------------------------- image

double display_scale(int W, int H) { return std::max(W, H) / 377.0; }

void display_size(int W, int H, int rotation, int& Wd, int& Hd) {
    // Rotations 1 and 3 are quarter turns, so width and height change places before the picture is
    // fitted.
    if (rotation == 1 || rotation == 3) std::swap(W, H);
    // A picture without extent gets the full square, which also keeps the divisions below from
    // dividing by zero.
    if (W <= 0 || H <= 0) {
        Wd = Hd = 377;
        return;
    }
    // The longer side becomes 377 and the other follows in proportion: 1600 by 1200 gives 377 by
    // 283, and 283 by 377 after a quarter turn.
    if (W >= H) {
        Wd = 377;
        Hd = int(dl::round(double(H) * 377 / W));
    } else {
        Hd = 377;
        Wd = int(dl::round(double(W) * 377 / H));
    }
}

CutOut cut_from_drag(int W, int H, int rotation, int X1, int Y1, int X2, int Y2) {
    // The number of picture pixels per display pixel. It comes from the longer side, so a rotation
    // does not change it.
    const double s = display_scale(W, H);
    auto p = [s](int c) { return double(dl::round(c * s)); };
    // A picture position becomes thousandths of its side, held to 0 to 1000, so a drag that runs
    // past the edge ends at the edge.
    auto th = [](double v, int whole) { return int(std::clamp<int64_t>(dl::round(v * 1000 / whole), 0, 1000)); };
    CutOut c;
    // Has to come before th is used, because that divides by W or H.
    if (W <= 0 || H <= 0) return c;
    // The drag is made on the turned picture, while the cut is kept for the unturned one. Where an
    // axis runs backwards, its two ends change places, so a drag from upper left to lower right
    // keeps rleft below rright.
    switch (rotation) {
    case 1:
        // Display y follows the picture's x, and display x runs against its y. For W 3770 and H
        // 1880 the scale is 10; a drag over x 0 to 47 and y 0 to 377 gives left 0, right 1000, top
        // 750, bottom 1000.
        c.rleft = th(p(Y1), W);
        c.rright = th(p(Y2), W);
        c.rtop = th(H - p(X2), H);
        c.rbottom = th(H - p(X1), H);
        break;
    case 2:
        // A half turn: both axes run backwards, so each edge is taken from the opposite end of the
        // drag.
        c.rleft = th(W - p(X2), W);
        c.rtop = th(H - p(Y2), H);
        c.rright = th(W - p(X1), W);
        c.rbottom = th(H - p(Y1), H);
        break;
    case 3:
        // The opposite quarter turn: display x follows the picture's y, and display y runs against
        // its x.
        c.rleft = th(W - p(Y2), W);
        c.rtop = th(p(X1), H);
        c.rbottom = th(p(X2), H);
        c.rright = th(W - p(Y1), W);
        break;
    default:
        c.rleft = th(p(X1), W);
        c.rtop = th(p(Y1), H);
        c.rright = th(p(X2), W);
        c.rbottom = th(p(Y2), H);
    }
    return c;
}

void cut_to_display(const CutOut& c, int W, int H, int Wd, int Hd, int rotation, int& x1, int& y1, int& x2, int& y2) {
    // The way back from cut_from_drag: thousandths become picture pixels, then unturned display
    // pixels, and the switch turns them.
    const double s = display_scale(W, H);
    const int l = int(dl::round(c.rleft * W / 1000.0 / s)), t = int(dl::round(c.rtop * H / 1000.0 / s));
    const int r = int(dl::round(c.rright * W / 1000.0 / s)), b = int(dl::round(c.rbottom * H / 1000.0 / s));
    switch (rotation) {
    case 1:
        // Wd and Hd are the turned display size, as display_size gives it. The example cut with
        // top 750 and bottom 1000 becomes 141 and 188; with Wd 188 this gives x 0 to 47 again.
        x1 = Wd - b, x2 = Wd - t, y1 = l, y2 = r;
        break;
    case 2:
        x1 = Wd - r, x2 = Wd - l, y1 = Hd - b, y2 = Hd - t;
        break;
    case 3:
        x1 = t, x2 = b, y1 = Hd - r, y2 = Hd - l;
        break;
    default:
        x1 = l, x2 = r, y1 = t, y2 = b;
    }
}

bool check_and_change_pagegazou(const GazouForm& f, pe::tgazoupage& page, int number, const QString& placeholder) {
    pe::tgazou* g = page.nn(number);
    // number counts from 1. When the page has no such picture, the result is false without a
    // message.
    if (!g) return false;
    double x = 0, y = 0, w = 0, h = 0;
    if (!real(f.left, x) || !real(f.top, y) || !real(f.width, w) || !real(f.height, h)) return refuse(kInputError);
    if (w < 3 || h < 3) return refuse(QStringLiteral("横幅または高さが3mm以下の場合は受け付けません"));
    if (!inRanges({{x, -kPos, kPos, u"左上角x(mm)"}, {y, -kPos, kPos, u"左上角y(mm)"}, {w, 3, kLen, u"横幅(mm)"},
                   {h, 3, kLen, u"高さ(mm)"}}))
        return false;
    // 未指定 marks that no file was chosen. It is not a path, so it is not checked as one, and the
    // placeholder is stored in its place below.
    if (f.filename != QStringLiteral("未指定"))
        if (const QString why = pagetext_path_problem(f.filename); !why.isEmpty()) return refuse(why);
    // A negative rleft means that no range has been set yet, so there would be nothing to cut.
    if (f.cutOn && g->rleft < 0)
        return refuse(QStringLiteral("\"画像の一部を切り抜きする\"が選択されていますが、\r未だその切り抜く範囲が指定されていません。\r"
                                     "その範囲を指定するか、\"切り抜きせず画像全体を表示する\"\rを選択して下さい。"));
    g->leftmm = x;
    g->topmm = y;
    g->widthmm = w;
    g->heightmm = h;
    // One choice sets two flags: 0 neither shows nor prints the name, 1 shows it, 2 shows and
    // prints it. A negative choice leaves both.
    if (f.filenameChoice >= 0) {
        g->flagfilename_disp = f.filenameChoice >= 1;
        g->flagfilename_prnt = f.filenameChoice == 2;
    }
    if (f.hizuke >= 0) g->flaghizuke = f.hizuke != 0;
    if (f.waku >= 0) g->flagwaku = f.waku == 1;
    // Rotation has no "unchanged" state and is written each time, as are the file name, the
    // ellipse flag and the brightness.
    g->kaitenindex = f.rotation;
    g->filename = f.filename == QStringLiteral("未指定") ? placeholder : f.filename;
    g->flagellipse = f.cutOn && f.cutShape == 1;
    g->brightness = f.brightness;
    // Set on each successful apply, even when only the position was altered.
    g->flaggazouchanged = true;
    if (f.stretch >= 0) g->flagstretch = f.stretch == 1;
    if (f.motosyasin >= 0) g->flagmotosyasin = f.motosyasin == 1;
    g->active = true;
    if (f.zengo == 1 || f.zengo == 2) {
        // Only the drawing order changes: each image keeps its own attributes.
        std::vector<pe::tgazou> all;
        for (int k = 1; k <= page.nnsuu(); ++k) all.push_back(*page.nn(k));
        // The list counts from 0 and number from 1. Of pictures A, B, C with number 1, zengo 1
        // gives B, C, A; with number 3, zengo 2 gives C, A, B.
        pe::tgazou moved = all[number - 1];
        all.erase(all.begin() + (number - 1));
        if (f.zengo == 1)
            all.push_back(moved);
        else
            all.insert(all.begin(), moved);
        // The pictures are copied back into the same slots, so from here on g may point at another
        // picture than the one edited and must not be used.
        for (int k = 1; k <= page.nnsuu(); ++k) {
            *page.nn(k) = all[k - 1];
            // A slot may hold a different picture than before, so each one is marked as changed.
            page.nn(k)->flaggazouchanged = true;
        }
    }
    return true;
}

bool check_and_change_pagegazou2(const GazouForm& f, pe::tgazoupage& page, const QStringList& keys) {
    double v[4] = {};
    bool given[4] = {};
    if (!optReals<4>({&f.left, &f.top, &f.width, &f.height}, v, given)) return false;
    if (given[2] && v[2] < 3) return refuse(QStringLiteral("横幅が3mm以下の場合は受け付けません"));
    if (given[3] && v[3] < 3) return refuse(QStringLiteral("高さが3mm以下の場合は受け付けません"));
    if (!inRanges({{v[0], -kPos, kPos, u"左上角x(mm)", given[0]}, {v[1], -kPos, kPos, u"左上角y(mm)", given[1]},
                   {v[2], 3, kLen, u"横幅(mm)", given[2]}, {v[3], 3, kLen, u"高さ(mm)", given[3]}}))
        return false;
    // Pictures are found by number alone and the decoded layer is not used, so this has its own
    // loop in place of forKeys. Name, rotation, cut and brightness stay as each picture has them.
    for (const QString& key : keys) {
        int layer = 0, n = 0;
        if (!pe::decode_selectionkey(key, layer, n)) continue;
        pe::tgazou* g = page.nn(n);
        if (!g) continue;
        if (given[0]) g->leftmm = v[0];
        if (given[1]) g->topmm = v[1];
        if (given[2]) g->widthmm = v[2];
        if (given[3]) g->heightmm = v[3];
        if (f.filenameChoice >= 0) {
            g->flagfilename_disp = f.filenameChoice >= 1;
            g->flagfilename_prnt = f.filenameChoice == 2;
        }
        if (f.hizuke >= 0) g->flaghizuke = f.hizuke != 0;
        if (f.waku >= 0) g->flagwaku = f.waku == 1;
        if (f.stretch >= 0) g->flagstretch = f.stretch == 1;
        if (f.motosyasin >= 0) g->flagmotosyasin = f.motosyasin == 1;
        // Marks each picture that was found, whether or not a field was given.
        g->flaggazouchanged = true;
    }
    return true;
}

// Nothing is parsed here, so nothing can be refused. A choice left unset, below 0, is stored as
// off.
void gazou_standard(const GazouForm& f) {
    auto& g = hyoujunti().gazouhyou;
    const QString s = QStringLiteral("画像表標準値");
    g.waku = f.waku == 1;
    g.filenamedisp = f.filenameChoice >= 1;
    g.filenameprint = f.filenameChoice == 2;
    g.hizuke = f.hizuke == 1;
    write_element_setting(s, QStringLiteral("枠表示"), boolText(g.waku));
    write_element_setting(s, QStringLiteral("ファイル名表示"), boolText(g.filenamedisp));
    write_element_setting(s, QStringLiteral("ファイル名印刷"), boolText(g.filenameprint));
    write_element_setting(s, QStringLiteral("日付表示"), boolText(g.hizuke));
    // Brightness is no part of the picture record: it has its own field in memory, and its key is
    // in the general section 環境.
    hyoujunti().syasinmeian = f.brightness;
    write_element_setting(QStringLiteral("環境"), QStringLiteral("写真明暗"), QString::number(f.brightness));
}

// ---------------------------------------------------------------- editor options

bool check_and_change_data(const OptionsForm& f, EditorOptions& o, bool& restartNeeded) {
    // Cleared first, so that a refusal cannot leave an old answer from the caller.
    restartNeeded = false;
    double dbl = 0, mx = 0;
    if (!real(f.dblclick, dbl))
        return refuse(QStringLiteral("入力エラー。ダブルクリック拡大率が半角実数ではありません。"));
    // The limits themselves are accepted, here and for the largest zoom. As nothing is stored
    // before the last check, a refusal leaves the options unchanged.
    if (dbl < 200 || dbl > 1500)
        return refuse(QStringLiteral("入力エラー。ダブルクリック拡大率は200～1500の範囲内の値でなければいけません。"));
    if (!real(f.maxzoom, mx)) return refuse(QStringLiteral("入力エラー。最大拡大率が半角実数ではありません。"));
    if (mx < 500 || mx > 5000)
        return refuse(QStringLiteral("入力エラー。最大拡大率は500～5000の範囲内の値でなければいけません。"));
    if (f.pixels < 1) return refuse(QStringLiteral("最小画素数は１万画素以下には設定できません"));
    if (f.pixels > kMaxPixelCount)
        return refuse(QStringLiteral("入力エラー。最小画素数は%1（%2万画素）以下の値でなければいけません。").arg(kMaxPixelCount).arg(kMaxPixelCount));
    const QString env = QStringLiteral("環境");
    const QString zoom = QStringLiteral("描画モード関係ファクター");
    // Written only when it differs, so that confirming the dialog without touching this value does
    // not ask for a restart.
    if (f.pixels != o.minpixelcount) {
        o.minpixelcount = f.pixels;
        write_element_setting(env, QStringLiteral("最小画素数"), QString::number(f.pixels));
        restartNeeded = true;
    }
    o.dblclickzoompercent = dbl;
    o.maxzoompercent = mx;
    // The file receives the zoom values as typed, while the options in memory hold the parsed
    // numbers.
    write_element_setting(zoom, QStringLiteral("ダブルクリック拡大率"), f.dblclick);
    write_element_setting(zoom, QStringLiteral("最大拡大率"), f.maxzoom);
    o.printfontindex = f.printfont;
    write_element_setting(env, QStringLiteral("printfontmei_index"), QString::number(f.printfont));
    return true;
}

}  // namespace ed
