/*
 * Applies the rules around saving and opening ledgers to path strings and hands back verdicts,
 * texts and names; showing them and writing the file is left to the caller. check_saveas_path
 * judges a path before the write, and after_ledger_saved updates the current file name and the
 * save-place list after it.
 */
#include "ledger/ledgercommands.h"

#include "common/fileutil.h"
#include "ledger/workfolder.h"

#include <QFileInfo>

namespace t4 {

SaveAsVerdict check_saveas_path(const QString& chosen, const QString& mototyoufolder, const QString& exefolder,
                                int worktype, bool developer) {
    SaveAsVerdict v;
    const QFileInfo fi(chosen);
    const QString folder = remove_lastbackslash(fi.path());
    // Only the ledger folder itself passes, compared in any case; its subfolders are refused too.
    if (folder.toLower() != remove_lastbackslash(mototyoufolder).toLower()) {
        v.step = SaveAsStep::askAgain;
        v.message = QStringLiteral("下記の場所以外は保存できません。\r   ") + mototyoufolder;
        return v;
    }
    // Only a path in the ledger folder gets this far, so this stops when that folder lies inside
    // the program folder. The added slash keeps /app from matching /app2.
    if (!developer && chosen.contains(remove_lastbackslash(exefolder) + u'/')) {
        v.step = SaveAsStep::stop;
        v.message = QStringLiteral(
            "本ソフトがインストールされている所にはデータを保存することができません。\r"
            "本ソフトをインストールし直す際に誤ってデータまで削除されるのを防止するためです。");
        return v;
    }
    const bool telecom = worktype == 2 || worktype == 3;
    const QString ext = telecom ? QStringLiteral(".motoe") : QStringLiteral(".moto");
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    v.path = chosen;
    // For .moto, A.MOTO passes as typed and plan.v2 is refused for its .v2; a name with no dot, or
    // only a leading one, gets the extension added.
    if (dot > 0) {
        if (name.mid(dot).toLower() != ext) {
            v.step = SaveAsStep::askAgain;
            v.message = ext + QStringLiteral("以外の拡張子は受け付けません");
            return v;
        }
    } else {
        v.path = chosen + ext;
    }
    v.askGuide = v.path.contains(QStringLiteral("/○○業務")) || v.path.contains(QStringLiteral("/○○工事"));
    return v;
}

QString guide_folder_save_question(const QString& folder) {
    return QStringLiteral("現在") + folder + QStringLiteral("へ保存しようとしています。") + u'\r' +
           QStringLiteral("○○業務とか○○工事というフォルダはオペレーションガイドでもデータが保存されるォルダです。") + u'\r' +
           QStringLiteral("従ってここに元帳ファイルを保存することは原則として避けてください。") + QStringLiteral("\r\r") +
           QStringLiteral("それを承知でここへの保存しますか？");
}

QString overwrite_question(const QString& path) {
    return real_display_path(path) + QStringLiteral("は既に存在します。") + u'\r' +
           QStringLiteral("上書き保存していいですか？");
}

QString ledger_save_filter(int worktype) {
    return worktype == 2 || worktype == 3 ? QStringLiteral("電通成果元帳ファイル(*.motoe)|*.motoe")
                                          : QStringLiteral("土木成果元帳ファイル(*.moto)|*.moto");
}

QString qt_filter(const QString& filter) {
    // "X|*.moto;*.motoe" becomes "X (*.moto *.motoe)", because Qt expects the patterns in
    // parentheses, parted by spaces.
    const int bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0) return filter;
    QString caption = filter.left(bar);
    QString patterns = filter.mid(bar + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return caption + QStringLiteral(" (") + patterns + u')';
}

bool is_ledger_extension(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("moto") || ext == QLatin1String("motoe") || ext == QLatin1String("motok");
}

QString after_ledger_saved(const QString& path, const QString& datafolder, QStringList& hozonbasyolist,
                           QString& mototyoufilename) {
    // A file in the data folder does not become the current ledger: the name is cleared and the
    // list left alone. An empty datafolder is skipped, as it gives no folder to search for.
    if (!datafolder.isEmpty() && path.contains(remove_lastbackslash(datafolder) + u'/')) {
        mototyoufilename.clear();
        return QString();
    }
    mototyoufilename = path;
    const int at = path.indexOf(u'/' + kWorkDataFolderName);
    if (at < 0) return QStringLiteral("error#1234");
    move_place_to_top(hozonbasyolist, path.left(at));
    return QString();
}

bool is_backup_path(const QString& path) { return path.contains(QStringLiteral("/成果元帳バックアップ")); }

QString backup_ledger_name(const QString& path, const QString& workfolder) {
    // 202403050907A.moto becomes A.moto; a name of 12 characters or fewer leaves nothing after the
    // folder.
    return workfolder + QStringLiteral("/成果元帳/") + QFileInfo(path).fileName().mid(12);
}

}  // namespace t4
