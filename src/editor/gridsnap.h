// Grid and snap settings (sections "グリッド" and "スナップ") and the snap search that pulls a
// mouse point onto a grid crossing, a crossing of two lines, a line end or a point on a line.
#pragma once

#include <QString>

namespace pe {
class PageStore;
}

namespace ed {

struct GridSnapSettings {
    bool flaggrid = false;
    double gridkijuntenx = 0, gridkijunteny = 0;
    double gridpitchx = 10, gridpitchy = 10;
    int gridcolor = 0xDDDDDD;
    QString snapflags = QStringLiteral("1110111111");
    double hanarex = 1, hanarey = 1;

    bool snapOn(int type) const;  // 1 intersection, 2 line end, 3 on a line, 4 grid crossing
};
GridSnapSettings& gridsnap();

// Ranges of the typed and stored numbers: the pitches, and the base point and text offsets.
inline constexpr double kMinGridPitchMm = 0.1;
inline constexpr double kMaxGridPitchMm = 1000;
inline constexpr double kMaxGridPointMm = 1000;

// Reads both sections from the element settings file. A value that is not a number or lies
// outside its range keeps its default (pitches 10 mm).
void read_gridsnap_settings();

// The dialog's entries as typed.
struct GridSnapForm {
    bool gridOn = false;  // gridrb0
    QString kijuntenx, kijunteny, pitchx, pitchy, hanarex, hanarey;
    bool cb[5] = {false, false, false, false, false};  // [1..4]
    int color = 0;
};
// Checks and stores the entries, writing the keys; false after a refusal message.
bool check_data_and_store(const GridSnapForm& form, double paperwidthmm, double paperheightmm);

enum class Movement { free, horizontal, vertical };

// What constrains the search: the excluded line number and the diagonal-move reference point.
struct SnapQuery {
    double x = 0, y = 0;     // mouse point, mm
    int excludelineno = 0;   // 0 for none
    bool constrained = false;  // 斜移動禁止 while drawing or changing a line
    double rx = 0, ry = 0;     // reference point of the constraint
};

struct SnapResult {
    bool flagsnapped = false;
    int snaptypeno = 0;
    double x = 0, y = 0;
};

bool find_gridkouten(const GridSnapSettings& g, const SnapQuery& q, double t, double& px, double& py);
bool find_kouten(const pe::PageStore& st, const SnapQuery& q, double t, double& px, double& py);
bool find_tanten(const pe::PageStore& st, double bpixelpermm, const SnapQuery& q, double& px, double& py);
bool find_senjyouten(const pe::PageStore& st, const SnapQuery& q, double t, double& px, double& py);
// Tries grid crossing, intersection, line end and point on a line, the first found wins.
SnapResult showsnappoint(const pe::PageStore& st, const GridSnapSettings& g, double bpixelpermm, const SnapQuery& q);

}  // namespace ed
