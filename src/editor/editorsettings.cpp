#include "editor/editorsettings.h"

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

}  // namespace

EditorSettings read_editor_settings(const SettingReader& read) {
    EditorSettings s;
    if (!read) return s;
    const QString g = QStringLiteral("グリッド");
    s.gridshow = read(g, QStringLiteral("表示"), QStringLiteral("false")) == QStringLiteral("true");
    s.gridbasexmm = real_or(read(g, QStringLiteral("基準点x"), QStringLiteral("0.0")), 0.0, -kMaxGridPointMm, kMaxGridPointMm);
    s.gridbaseymm = real_or(read(g, QStringLiteral("基準点y"), QStringLiteral("0.0")), 0.0, -kMaxGridPointMm, kMaxGridPointMm);
    s.gridpitchxmm = real_or(read(g, QStringLiteral("ピッチx"), QStringLiteral("10.0")), 10.0, kMinGridPitchMm, kMaxGridPitchMm);
    s.gridpitchymm = real_or(read(g, QStringLiteral("ピッチy"), QStringLiteral("10.0")), 10.0, kMinGridPitchMm, kMaxGridPitchMm);
    const QString colour = read(g, QStringLiteral("色"), QStringLiteral("$dddddd"));
    int c = 0;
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
