/*
 * Derives a work's folders from its save place, judges whether a place may be used, and keeps the
 * list of known places. Paths are joined and compared as text with forward slashes, so the
 * functions expect a place in the form normalize_place returns. The list file holds one place per
 * line in CP932, and both reading and writing filter it: reading drops places without ledgers,
 * writing drops places that would not survive the round trip.
 */
#include "ledger/workfolder.h"

#include "common/fileutil.h"
#include "common/textutil.h"
#include "platform/cp932.h"
#include "platform/linefield.h"
#include "platform/linereader.h"
#include "platform/reducedcopy.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace t4 {

// Removing before prepending moves a known place instead of repeating it: A, B, C with root B
// becomes B, A, C.
void move_place_to_top(QStringList& list, const QString& root) {
    list.removeAll(root);
    list.prepend(root);
}

// Only builds the paths; nothing is looked up or created on disk. The five inner folders hang off
// workfolder, so for D:/Job the ledgers go to D:/Job, then kWorkDataFolderName, then 成果元帳.
WorkFolders work_folders_for(const QString& place) {
    WorkFolders f;
    f.workfolder = place + u'/' + kWorkDataFolderName;
    f.torikomifilesfolder = f.workfolder + QStringLiteral("/取り込みファイルズ");
    f.mototyoufolder = f.workfolder + QStringLiteral("/成果元帳");
    f.seikafolder = f.workfolder + QStringLiteral("/電子成果");
    f.koujisyasintyoufolder = f.workfolder + QStringLiteral("/工事写真帳");
    f.gasosuteigenfolder = plat::workReducedCopyFolder(f.workfolder);
    return f;
}

// Blanks are trimmed before the expansion and again after it. Input of blanks alone is meant to
// end up as the empty place that check_hozonbasyo reports as PlaceCheck::empty.
QString normalize_place(const QString& typed) {
    const QString path = trim_spaces(expand_userfolderpath(trim_spaces(typed)));
    const QString trimmed = trim_trailing_separators(path);
    // A path of separators only is the root, not an empty place.
    return trimmed.isEmpty() && path.startsWith(u'/') ? QStringLiteral("/") : trimmed;
}

QString existing_ledgers_message(const QString& place) {
    const QStringList names = place_ledger_names(place);
    if (names.isEmpty()) return QString();
    QString text = QStringLiteral("今データ保存場所として指定した下記のフォルダ\r   ") + place + u'\r' +
                   QStringLiteral("は既に存在しますので、新規の工事や業務用のフォルダとしてここは指定できません。") +
                   QStringLiteral("\r\r") + QStringLiteral("なお、このフォルダの中の") + u'\r' +
                   QStringLiteral("    テッセル電子納品4データ") + u'\r' +
                   QStringLiteral("のフォルダには下記の成果元帳が保存されていますので、それを開けたければ、") + u'\r' +
                   QStringLiteral("＜スタート＞画面の\"既存の成果元帳ファイルを開く\"をクリックして、それを") + u'\r' +
                   QStringLiteral("開いてください。") + u'\r';
    for (const QString& n : names) text += QStringLiteral("   ") + n + u'\r';
    return text;
}

// The first check that fails decides both the verdict and its message. A place that passes them
// all returns the default verdict, ok with an empty message.
PlaceVerdict check_hozonbasyo(const QString& place, const QString& exefolder) {
    PlaceVerdict v;
    if (place.isEmpty()) {
        v.check = PlaceCheck::empty;
        v.message = QStringLiteral("保存場所が未指定です。");
        return v;
    }
    if (!QDir::isAbsolutePath(place) || is_driveonly(place)) {
        v.check = PlaceCheck::root;
        v.message = QStringLiteral("下記の保存場所はありえない保存場所かルートディレクトリーです。\rそこは指定できません。\r       ") + place;
        return v;
    }
    const QString exe = remove_lastbackslash(exefolder);
    // The added slashes make whole folder names compare: with exe C:/App, both C:/App and C:/App/x
    // are refused, but C:/App2 is not. An empty exe is skipped because the prefix would shrink to
    // "/" and match any place that starts with a slash.
    if (!exe.isEmpty() && (place + u'/').startsWith(exe + u'/')) {
        v.check = PlaceCheck::programFolder;
        v.message = QStringLiteral("本ソフトは") + exe + u'\r' + QStringLiteral("にインストールされています。") + u'\r' +
                    QStringLiteral("本ソフトが何らかの理由で壊れた場合には、このソフトを削除てい再インスト") + u'\r' +
                    QStringLiteral("ールします。その際に今まで作成してきた工事写真帳のデータまで誤って") + u'\r' +
                    QStringLiteral("削除されることを防止するために、本ソフトではここをファイル保存場所と") + u'\r' +
                    QStringLiteral("して指定できないようにしています。別の保存場所を指定して下さい。");
        return v;
    }
    // Empty parts are skipped so that the leading slashes of a path such as //server/share are not
    // tested as folder names.
    for (const QString& part : place.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!is_safe_name(part)) {
            v.check = PlaceCheck::badName;
            v.message = QStringLiteral("下記の保存場所のフォルダ名には使えない文字が含まれています。\r       ") + place;
            return v;
        }
    }
    return v;
}

// Matches anywhere in the path and needs only the start of a folder name, so a folder below ○○工事
// or one named ○○工事2 counts too.
bool is_guide_folder(const QString& place) {
    return place.contains(QStringLiteral("/○○業務")) || place.contains(QStringLiteral("/○○工事"));
}

QString guide_folder_question() {
    return QStringLiteral(
        "○○業務とか○○工事というフォルダはオペレーションガイドで用いられるフォルダです。\r"
        "従ってこのフォルダを指定すると後でオペレーションガイド動作時に保存されているデータ\r"
        "が書き換えられる恐れがありますがよろしいですか？");
}

// Can be called again on a work that already has some of its folders, as existing ones are passed
// over. It stops at the first folder that fails, and those made before it stay.
bool make_work_folders(const WorkFolders& f, QString* why) {
    for (const QString& folder : {f.torikomifilesfolder, f.mototyoufolder, f.seikafolder, f.koujisyasintyoufolder}) {
        if (QFileInfo(folder).isDir()) continue;
        connect_network_folder(folder + QStringLiteral("/a.tct"));
        // Looked up a second time because the connection attempt may have brought an existing
        // network folder into reach.
        if (QFileInfo(folder).isDir()) continue;
        // mkpath also creates missing parents, which is how workfolder itself comes into being.
        if (!QDir().mkpath(folder)) {
            if (why) *why = QStringLiteral("下記のフォルダを作成できませんでした。\r   ") + folder;
            return false;
        }
    }
    return true;
}

// The paths are cut down to file names before sorting, so the order depends on the names alone.
QStringList place_ledger_names(const QString& place) {
    QStringList names = list_ledger_files(place);
    for (QString& n : names) n = QFileInfo(n).fileName();
    names.sort();
    return names;
}

// g is written only when the result is true; for other values, such as 4 to 8, it keeps what the
// caller had. Value 2 gives kijyunkind 1 and worktype 2, which Work::begin treats as even.
bool guideline_for_value(int value, Guideline& g) {
    switch (value) {
    case 0: g = {0, 0, 0}; return true;
    case 1: g = {1, 0, 1}; return true;
    case 2: g = {2, 1, 2}; return true;
    case 3: g = {3, 1, 3}; return true;
    case 9: g = {9, 4, 9}; return true;
    default: return false;
    }
}

bool place_has_ledgers(const QString& root) { return !list_ledger_files(root).isEmpty(); }

QString hozonbasyolist_path(const QString& datafolder) { return datafolder + QStringLiteral("/保存場所リスト.txt"); }

// An empty list can mean no file, no place left with ledgers, or a failed read. Only readable
// tells the last case apart, so a caller should look at it before writing the list back.
QStringList read_hozonbasyolist(const QString& datafolder, bool* readable, QString* why) {
    QStringList list;
    const QString path = hozonbasyolist_path(datafolder);
    if (readable) *readable = true;
    if (why) why->clear();
    QFile f;
    QString problem;
    QByteArray bytes;
    const plat::ReadOpen opened = plat::openForReading(f, path, &problem);
    if (opened == plat::ReadOpen::missing) return list;
    if (opened == plat::ReadOpen::refused) {
        // A reason is filled in because an empty problem counts as success in the tests below.
        if (problem.isEmpty()) problem = QStringLiteral("開けません");
    } else if (bytes = f.readAll(); f.error() != QFileDevice::NoError)
        problem = QStringLiteral("読み取りに失敗しました（%1）").arg(f.errorString());
    bool unwritable = false;
    QStringList lines;
    if (problem.isEmpty()) {
        lines = plat::LineReader::fromCp932(bytes, plat::LineReader::PastEnd::emptyLine, QString(), &unwritable).lines();
        // Bytes that are no Shift_JIS text: not a list of folders, and not ours to write over.
        if (unwritable || bytes.contains('\0')) problem = QStringLiteral("Shift_JISのテキストとして読めない内容があります");
    }
    if (!problem.isEmpty()) {
        if (readable) *readable = false;
        if (why) *why = problem;
        return list;
    }
    // Places whose ledgers are gone are dropped from the result only; the file is not changed
    // here.
    for (const QString& line : lines)
        if (!line.isEmpty() && place_has_ledgers(line)) list << line;
    return list;
}

// The result speaks only of the write: it is true as well when places were left out or when
// datafolder is not usable and nothing was written. leftOut is appended to, not cleared first.
bool write_hozonbasyolist(const QString& datafolder, const QStringList& list, QString* why, QStringList* leftOut) {
    // Nothing is written under a data folder that is not set.
    if (!base_folder_usable(datafolder, QStringLiteral("保存場所リスト.txt"))) return true;
    // A place holding a line break would come back as two places, one with a character CP932
    // lacks as another place with "?": neither is real.
    QStringList lines;
    for (const QString& place : list) {
        if (plat::holdsLineBreak(place) || !plat::hasCp932Form(place)) {
            if (leftOut) *leftOut << place;
            continue;
        }
        lines << place;
    }
    return plat::writeCp932Lines(hozonbasyolist_path(datafolder), lines, why);
}

}  // namespace t4
