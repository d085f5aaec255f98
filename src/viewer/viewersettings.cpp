/*
 * Resolves where the program keeps its data and loads the stored values into objects that live for
 * the whole run. get_data_folders has to run first, because settings_file_path builds the ini path
 * from the maker folder set there; only then do read_setting and write_setting have a file to work
 * on. read_startup_settings pulls its keys through small typed readers into startup() and calls
 * read_element_defaults to fill the standard values held by the editor library. Values are
 * assigned one after another, so an error raised by a malformed number leaves the earlier fields
 * loaded and the later ones as they were.
 */
#include "viewer/viewersettings.h"

#include "common/settingsfile.h"
#include "common/userdialogs.h"
#include "editor/elementforms.h"
#include "editor/gridsnap.h"
#include "pageengine/printing.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platform/pathutil.h"
#include "views/xmlframe.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace viewer {

// The object is created on the first call, and its paths stay empty until get_data_folders and
// settings_file_path fill them. Callers get a reference, so a change made through it is seen
// everywhere.
viewerfolders& folders() {
    static viewerfolders f;
    return f;
}

startupsettings& startup() {
    static startupsettings s;
    return s;
}

// Hands on a reference to the editor library's object, not a copy, so what read_element_defaults
// writes through it reaches the library directly.
hyoujuntiset& hyoujunti() {
    return ed::hyoujunti();
}

void get_data_folders() {
    viewerfolders& f = folders();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    f.makerfolder = plat::joinPath(base, QStringLiteral("hollowmint"));
    f.userdatafolder = plat::joinPath(f.makerfolder, QStringLiteral("tesseldensinouhin3viewer"));
    // mkpath also creates missing parents, so the maker folder that holds the ini file comes into
    // being here too. A failure is only reported: the paths stay set and start-up goes on.
    if (!QDir().mkpath(f.userdatafolder)) t4::program_dialogs().information(QStringLiteral("error #459 ") + f.userdatafolder);
    f.logfilename = plat::joinPath(f.userdatafolder, QStringLiteral("_log.txt"));
}

void settings_file_path(const QString& filename) {
    viewerfolders& f = folders();
    f.settingsfolder = f.makerfolder;
    f.settingsfilename = plat::joinPath(f.settingsfolder, filename);
    // The editor library looks up its element settings through a path of its own, which has to
    // follow the file chosen here.
    ed::element_settings_path() = f.settingsfilename;
    // What settings saves cut short left behind.
    plat::removeLeftoverTemporaries(f.settingsfolder);
    plat::removeLeftoverTemporaries(f.userdatafolder);
}

// The default is passed as text, so the typed readers below convert it by the same route as a
// stored value.
QString read_setting(const QString& section, const QString& key, const QString& def) {
    return plat::iniRead(folders().settingsfilename, section, key, def);
}

void write_setting(const QString& section, const QString& key, const QString& value) {
    t4::write_setting_file(folders().settingsfilename, section, key, value);
}

void append_log(const QString& text) {
    // Before start-up has named the log there is none to write to.
    if (folders().logfilename.isEmpty()) return;
    t4::append_log_file(folders().logfilename, text);
}

// There is no test for an empty name as in append_log, so get_data_folders must have run before
// this call.
void clear_log() {
    t4::clear_log_file(folders().logfilename);
}

// The forgiving counterpart of readInt: a malformed text costs one message and yields 0, and the
// caller carries on with its next key instead of being cut off by an exception.
int strtoint_checked(const QString& text, const QString& tag) {
    int v = 0;
    if (plat::delphi::tryStrToInt(text, v)) return v;
    t4::program_dialogs().information(QStringLiteral("strtoint_error #") + tag + QStringLiteral("  ") + text);
    return 0;
}

namespace {
// The default does not stand in for a malformed text: the conversion raises and the caller's
// remaining reads are skipped. As in Delphi, a leading $ marks a hexadecimal number, which colour
// defaults such as $999999 rely on.
int readInt(const QString& s, const QString& k, const QString& d) {
    return plat::delphi::strToInt(read_setting(s, k, d));
}
double readNum(const QString& s, const QString& k, const QString& d) {
    return plat::delphi::strToFloat(read_setting(s, k, d));
}
// A number the drawing and printing rely on: outside lo..hi the default is taken, as the dialog
// that writes it refuses such values.
double readRanged(const QString& s, const QString& k, const QString& d, double lo, double hi) {
    // Both limits are allowed values. With the range 500 to 5000 and the default 500, a stored 300
    // gives 500, while 5000 is kept. A NaN fails both comparisons and so gives the default as
    // well. Text that is no number still raises in readNum, before the range is looked at.
    const double v = readNum(s, k, d);
    return v >= lo && v <= hi ? v : plat::delphi::strToFloat(d);
}
// The comparison is exact and case-sensitive: "True" or "1" in the file counts as false, whatever
// the default is.
bool readTrue(const QString& s, const QString& k, const QString& d) {
    return read_setting(s, k, d) == QLatin1String("true");
}
QString readFormatted(const QString& s, const QString& k, const QString& d, const char* pattern) {
    return plat::delphi::format(QString::fromLatin1(pattern), {readNum(s, k, d)});
}
}  // namespace

void read_startup_settings() {
    startupsettings& st = startup();
    const QString env = QStringLiteral("環境");
    const QString print = QStringLiteral("印刷条件");
    const QString zoom = QStringLiteral("描画モード関係ファクター");
    st.currentfilename = read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfilename"), QString());
    st.printfontindex = readInt(env, QStringLiteral("printfontmei_index"), QStringLiteral("0"));
    st.minpixelcount = readInt(env, QStringLiteral("最小画素数"), QStringLiteral("5"));
    // An integer is checked by hand here, since readRanged works on doubles; 0 or a value above
    // kMaxPixelCount falls back to 5.
    if (st.minpixelcount < 1 || st.minpixelcount > ed::kMaxPixelCount) st.minpixelcount = 5;
    st.flag_autoposition = readTrue(print, QStringLiteral("印刷位置自動調整"), QStringLiteral("true"));
    const double space = pe::kMaxPrintSpaceMm;
    st.leftspacemm = readRanged(print, QStringLiteral("左側スペース"), QStringLiteral("21.0"), 0, space);
    st.rightspacemm = readRanged(print, QStringLiteral("右側スペース"), QStringLiteral("3.0"), 0, space);
    st.leftspacefukuromm = readRanged(print, QStringLiteral("左側スペース袋"), QStringLiteral("21.0"), 0, space);
    st.rightspacefukuromm = readRanged(print, QStringLiteral("右側スペース袋"), QStringLiteral("21.0"), 0, space);
    st.topspacemm = readRanged(print, QStringLiteral("上側スペース"), QStringLiteral("3.0"), 0, space);
    st.bottomspacemm = readRanged(print, QStringLiteral("下側スペース"), QStringLiteral("3.0"), 0, space);
    // The ranges of the editor options dialog; the step of the arrow keys is a share of the view.
    st.dblclickzoompercent = readRanged(zoom, QStringLiteral("ダブルクリック拡大率"), QStringLiteral("400"), 200, 1500);
    st.maxzoompercent = readRanged(zoom, QStringLiteral("最大拡大率"), QStringLiteral("500"), 500, 5000);
    st.zoomscrollpercent = readRanged(zoom, QStringLiteral("拡大表示範囲移動"), QStringLiteral("50"), 1, 100);
    st.flag_guidebar = readTrue(env, QStringLiteral("ガイドバー表示"), QStringLiteral("true"));
    st.guidebarfontcolor = readInt(env, QStringLiteral("ガイドバー文字色"), QStringLiteral("0"));
    // Read through strtoint_checked, unlike the font colour above: a bad text here becomes 0 after
    // a message, and the settings below are still read.
    st.guidebarcolor = strtoint_checked(read_setting(env, QStringLiteral("ガイドバー背景色"), QStringLiteral("65535")),
                                        QStringLiteral("create013"));
    st.hiddenlayercolor = readInt(env, QStringLiteral("隠しレイヤ色"), QStringLiteral("65280"));
    // A malformed number among the element defaults raises out of this call too, and then the grid
    // settings and the display strings are not read.
    read_element_defaults();
    ed::read_gridsnap_settings();
    const QString full = QStringLiteral("写真ファイル名#写真タイトル#工種・種別・細別#撮影箇所#参考図数#");
    // Entry 0 only fills the place, so that the index matches the key number: defaults[2] belongs
    // to 表示項目string2. displayitemstrings[0] is never assigned here.
    const QString defaults[6] = {QString(), full, QStringLiteral("写真ファイル名#写真タイトル#撮影箇所#参考図数#"), full, full,
                                 QStringLiteral("写真ファイル名#写真タイトル#工種・種別・細別#撮影箇所#")};
    for (int i = 1; i <= 5; ++i)
        st.displayitemstrings[i] = read_setting(env, QStringLiteral("表示項目string%1").arg(i), defaults[i]);
}

void read_element_defaults() {
    hyoujuntiset& h = hyoujunti();
    {
        const QString s = QStringLiteral("直線標準値");
        h.line.color = readInt(s, QStringLiteral("色"), QStringLiteral("0"));
        h.line.width = readFormatted(s, QStringLiteral("線幅"), QStringLiteral("0.3"), "%3.1f");
        // By default the first solid part is 100 and the other parts and gaps are 0.
        const char* jdef[3] = {"100", "0", "0"};
        // The digit in the key is full-width and counts from zero: 0xFF10 + i gives 実線部０, 実線部１ and
        // 実線部２. An ASCII digit would miss the stored keys and silently take the defaults.
        for (int i = 0; i < 3; ++i)
            h.line.jissen[i] = readNum(s, QStringLiteral("実線部") + QChar(0xFF10 + i), QString::fromLatin1(jdef[i]));
        for (int i = 0; i < 3; ++i)
            h.line.kuuhaku[i] = readNum(s, QStringLiteral("空白") + QChar(0xFF10 + i), QStringLiteral("0"));
        h.line.yajirusistart = readInt(s, QStringLiteral("始点側矢印"), QStringLiteral("0"));
        h.line.yajirusiend = readInt(s, QStringLiteral("終点側矢印"), QStringLiteral("0"));
        h.line.yajirusino = readInt(s, QStringLiteral("矢印no"), QStringLiteral("1"));
        h.line.yalength = readFormatted(s, QStringLiteral("矢長さ"), QStringLiteral("10"), "%5.1f");
        h.line.yakakudo = readFormatted(s, QStringLiteral("矢角度"), QStringLiteral("30"), "%3.0f");
    }
    {
        const QString s = QStringLiteral("一行文字標準値");
        h.moji.fontsizemm = readNum(s, QStringLiteral("文字高"), QStringLiteral("3.9"));
        h.moji.fontnameindex = readInt(s, QStringLiteral("フォント名index"), QStringLiteral("1"));
        h.moji.modeindex = readInt(s, QStringLiteral("モードindex"), QStringLiteral("3"));
        h.moji.colorno = readInt(s, QStringLiteral("色no"), QStringLiteral("0"));
        h.moji.styleindex = readInt(s, QStringLiteral("スタイルindex"), QStringLiteral("0"));
        // The test is the reverse of readTrue: any text other than exactly "false" switches
        // underlining on.
        h.moji.underline = read_setting(s, QStringLiteral("underline"), QStringLiteral("false")) != QLatin1String("false");
    }
    {
        const QString s = QStringLiteral("斜方向文字標準値");
        h.syamoji.fontsizemm = readNum(s, QStringLiteral("文字高"), QStringLiteral("3.5"));
        h.syamoji.kakudo = readNum(s, QStringLiteral("角度"), QStringLiteral("30"));
        h.syamoji.fontnameindex = readInt(s, QStringLiteral("fontnameindex"), QStringLiteral("-1"));
        h.syamoji.color = readInt(s, QStringLiteral("色"), QStringLiteral("0"));
        h.syamoji.style = readInt(s, QStringLiteral("スタイル"), QStringLiteral("0"));
    }
    {
        const QString s = QStringLiteral("多行文字標準値");
        // The two sets share one section and are told apart by an ASCII digit at the end of the
        // key, such as 罫線幅1 and 罫線幅2. The same number is the index into tagyoumoji, so its entries
        // 1 and 2 are filled. The sets also differ in several defaults, chosen through one.
        for (int set = 1; set <= 2; ++set) {
            const bool one = set == 1;
            auto key = [set](const char16_t* k) { return QString::fromUtf16(k) + QString::number(set); };
            hyoujuntiset::tagyou& t = h.tagyoumoji[set];
            t.stdfontname = read_setting(s, key(u"標準フォント名"), one ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("ＭＳ 明朝"));
            t.stdfontsizeindex = readInt(s, key(u"標準フォントサイズ"), QStringLiteral("1"));
            t.keisen = readTrue(s, key(u"罫線表示"), one ? QStringLiteral("true") : QStringLiteral("false"));
            t.keisencolor = readInt(s, key(u"罫線色"), QStringLiteral("$999999"));
            t.keisenwidth = read_setting(s, key(u"罫線幅"), QStringLiteral("0.1"));
            t.gyoukan = read_setting(s, key(u"行間隔"), one ? QStringLiteral("5") : QStringLiteral("4"));
            t.sukima = read_setting(s, key(u"枠と文字の隙間"), one ? QStringLiteral("0") : QStringLiteral("1"));
            for (int i = 0; i < 3; ++i)
                t.jissen[i] = readNum(s, QStringLiteral("実線部") + QChar(0xFF10 + i) + QString::number(set), QStringLiteral("0.7"));
            // These keys carry two digits, first the full-width part index and then the ASCII set
            // number, as in 空白部０1. The stem is 空白部 here but 空白 in the line section, so the two
            // loops cannot share a key.
            for (int i = 0; i < 3; ++i)
                t.kuuhaku[i] = readNum(s, QStringLiteral("空白部") + QChar(0xFF10 + i) + QString::number(set), QStringLiteral("0.7"));
            t.haikei = readTrue(s, key(u"背景表示"), one ? QStringLiteral("false") : QStringLiteral("true"));
            t.haikeicolor = readInt(s, key(u"背景色"), QStringLiteral("$AAFFFF"));
            t.waku = readTrue(s, key(u"枠表示"), one ? QStringLiteral("false") : QStringLiteral("true"));
            t.wakucolor = readInt(s, key(u"枠色"), QStringLiteral("0"));
            t.wakuwidth = read_setting(s, key(u"枠線幅"), QStringLiteral("   0.6"));
        }
    }
    // Rectangle and ellipse store the same keys in sections of their own; only the default border
    // width differs, so it is passed in. The width stays text with its leading blanks, while the
    // hatch values become numbers, which means strToFloat has to accept a default such as " 0.05".
    auto readBox = [](const QString& s, hyoujuntiset::box& b, const QString& width) {
        b.wakuwidth = read_setting(s, QStringLiteral("枠線幅"), width);
        b.linecolor = readInt(s, QStringLiteral("枠線色"), QStringLiteral("0"));
        b.brushstyle = readInt(s, QStringLiteral("BrushStyle"), QStringLiteral("0"));
        b.brushcolor = readInt(s, QStringLiteral("BrushColor"), QStringLiteral("$BBFFFF"));
        b.hatchwidth = readNum(s, QStringLiteral("Hatch線幅"), QStringLiteral(" 0.05"));
        // The key is looked up exactly as spelled here; another spelling would no longer find
        // values already stored.
        b.hatchpitch = readNum(s, QStringLiteral("HachPitch"), QStringLiteral("  2.0"));
    };
    readBox(QStringLiteral("矩形標準値"), h.rectangle, QStringLiteral("  0.3"));
    h.rectangle.marumi = read_setting(QStringLiteral("矩形標準値"), QStringLiteral("丸み"), QStringLiteral("  0.0"));
    readBox(QStringLiteral("楕円標準値"), h.ellipse, QStringLiteral("  1.0"));
    {
        // Widths, text height and the column and row counts are kept as text without any check, so
        // a malformed entry raises nothing here and is left to whoever converts it.
        const QString s = QStringLiteral("表標準値");
        h.hyou.wakuwidth = read_setting(s, QStringLiteral("枠線幅"), QStringLiteral("  0.3"));
        h.hyou.senwidth = read_setting(s, QStringLiteral("線幅"), QStringLiteral("  0.1"));
        h.hyou.mojisize = read_setting(s, QStringLiteral("文字高"), QStringLiteral("  3.5"));
        h.hyou.fontnameindex = readInt(s, QStringLiteral("フォント名index"), QStringLiteral("0"));
        h.hyou.retusuu = read_setting(s, QStringLiteral("列数"), QStringLiteral("3"));
        h.hyou.gyousuu = read_setting(s, QStringLiteral("行数"), QStringLiteral("2"));
    }
    {
        const QString s = QStringLiteral("画像表標準値");
        h.gazouhyou.waku = readTrue(s, QStringLiteral("枠表示"), QStringLiteral("false"));
        h.gazouhyou.filenamedisp = readTrue(s, QStringLiteral("ファイル名表示"), QStringLiteral("false"));
        h.gazouhyou.filenameprint = readTrue(s, QStringLiteral("ファイル名印刷"), QStringLiteral("false"));
        h.gazouhyou.hizuke = readTrue(s, QStringLiteral("日付表示"), QStringLiteral("false"));
    }
}

}  // namespace viewer
