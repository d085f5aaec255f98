// Standard values (標準値) of new drawing elements and the settings file they live in. The
// program reads them at start-up; the element dialogs' standard buttons store and write them.
#pragma once

#include <QString>

#include <array>

namespace ed {

struct hyoujuntiset {
    struct {
        int color = 0;
        QString width;
        std::array<double, 3> jissen{}, kuuhaku{};
        int yajirusistart = 0, yajirusiend = 0, yajirusino = 1;
        QString yalength, yakakudo;
    } line;
    struct {
        double fontsizemm = 3.9;
        int fontnameindex = 1, modeindex = 3, colorno = 0, styleindex = 0;
        bool underline = false;
    } moji;
    struct {
        double fontsizemm = 3.5, kakudo = 30;
        int fontnameindex = -1, color = 0, style = 0;
    } syamoji;
    struct tagyou {
        QString stdfontname;
        int stdfontsizeindex = 1;
        bool keisen = true;
        int keisencolor = 0x999999;
        QString keisenwidth, gyoukan, sukima;
        std::array<double, 3> jissen{}, kuuhaku{};
        bool haikei = false;
        int haikeicolor = 0xAAFFFF;
        bool waku = false;
        int wakucolor = 0;
        QString wakuwidth;
    };
    std::array<tagyou, 3> tagyoumoji;  // [1] text boxes, [2] callouts
    struct box {
        QString wakuwidth, marumi;
        int linecolor = 0, brushstyle = 0, brushcolor = 0xBBFFFF;
        double hatchwidth = 0.05, hatchpitch = 2.0;
    };
    box rectangle, ellipse;
    struct {
        QString wakuwidth, senwidth, mojisize, retusuu, gyousuu;
        int fontnameindex = 0;
    } hyou;
    struct {
        bool waku = false, filenamedisp = false, filenameprint = false, hizuke = false;
    } gazouhyou;
    int syasinmeian = 0;  // standard brightness of pictures, for this run only
};
hyoujuntiset& hyoujunti();

// The settings file (tessel4viewer.ini) the dialogs read and write; set by the program at start.
QString& element_settings_path();
QString read_element_setting(const QString& section, const QString& key, const QString& def);
// Writes one key; a file that cannot be written raises plat::Error.
void write_element_setting(const QString& section, const QString& key, const QString& value);

// Number texts as the settings file keeps them: general format (up to 15 significant digits, no
// trailing zeros) and colours as "$" and upper-case hexadecimal without leading zeros.
QString general_number(double v);
QString hex_colour(int colour);

// Where continuous one-line text input puts the next text.
enum MojiRenzokuMode { kRenzokuBelow = 0, kRenzokuRight = 1, kRenzokuByMouse = 2 };
// The continuous-input mode last chosen: 0 at start, kept for the rest of the run.
int& mojirenzokuinputmode();
// Keeps the mode chosen (0..2; others are ignored) and writes it as 環境/一行文字連続入力モード.
void choose_mojirenzoku_mode(int index);

}  // namespace ed
