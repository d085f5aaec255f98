// Settings of the page editor read at start (grid, snap, diagonal-move switch) and the standard
// values that new elements take. The program fills the standard values from its settings file.
#pragma once

#include "pageengine/elements.h"

#include <QString>
#include <functional>

namespace ed {

struct EditorSettings {
    bool gridshow = false;                      // グリッド/表示
    double gridbasexmm = 0, gridbaseymm = 0;    // グリッド/基準点x, 基準点y
    double gridpitchxmm = 10, gridpitchymm = 10;
    int gridcolor = 0xDDDDDD;
    QString snapflags = QStringLiteral("1110111111");
    double mojihanarexmm = 1.0, mojihanareymm = 1.0;  // スナップ/一行文字離れx, y
    QString syacaption = QStringLiteral("斜移動許可");

    bool diagonalLocked() const { return syacaption == QStringLiteral("斜移動禁止"); }
    // Snap kind k (1-based character of the flags) is on.
    bool snapOn(int k) const { return k >= 1 && k <= snapflags.size() && snapflags.at(k - 1) == QLatin1Char('1'); }
};

using SettingReader = std::function<QString(const QString& section, const QString& key, const QString& def)>;
// Reads the editor settings with their defaults. A grid colour that is not a number shows
// "strtoint_error ##5010  " + the text and gives colour 0; a pitch, origin or offset that is not a
// number or lies outside its range (gridsnap.h) keeps its default.
EditorSettings read_editor_settings(const SettingReader& read);

// Standard values of new elements.
struct ElementDefaults {
    pe::tline line;  // colour, width, dashes, arrows of 直線標準値
    pe::trectangle rectangle;
    pe::tellipse ellipse;
    bool gazouwaku = false, gazoufilenamedisp = false, gazoufilenameprint = false, gazouhizuke = false;
    int gazoubrightness = 0;
    QString blankimage;  // the program folder's blank.jpg
};

// The standard values as the dialogs' standard buttons last stored them (hyoujunti()); a value
// outside the range its dialog accepts gives the default.
ElementDefaults standard_element_defaults(const QString& blankimage);

// The line standard values; without arrows both arrow flags are false. Active afterwards.
void apply_line_defaults(pe::tline& line, const ElementDefaults& d, bool withArrows);
// Look of a rubber-band line before its end is set: black, 0.1 mm, solid, no arrows, inactive.
void apply_rubber_defaults(pe::tline& line);

}  // namespace ed
