/*
 * Works out the main window's size, texts and caption, and handles two leftovers of installation:
 * a program placed in a drive root and a folder of setup files. The functions keep no state
 * between calls. For the clean-up, installer_leftover_folder names the folder and
 * delete_installfiles_in_tempp checks its whole content before anything is deleted.
 */
#include "viewer/shellrules.h"

#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "common/supportmail.h"
#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "views/viewercommon.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

namespace viewer {

// On 1920 x 1080 the 4:3 width is 1440, which fits, so the height is 1080 * 748 / 768, rounded to
// 1052. On 1024 x 1280 it would be 1707, so the width becomes 1024, the base 768 and the height
// 748.
QSize mainwindow_size(int sw, int sh) {
    using plat::delphi::round;
    const int w = int(round(sh / 0.75));
    int width = 0, base = 0;
    if (w < sw) {
        width = w;
        base = sh;
    } else {
        width = sw;
        base = int(round(sw * 0.75));
    }
    return QSize(width, int(round(base * 748.0 / 768.0)));
}

// mid counts from 0: the year starts at index 11, the month at 15 and the day at 17; the separator
// at index 10 is skipped.
QString version_box_text(const QString& label) {
    return QStringLiteral("テッセル電子納品4ビューワ\r\rVersion ") + label.left(10) + QStringLiteral("\r") +
           QStringLiteral("最新改訂日付：%1年%2月%3日").arg(label.mid(11, 4), label.mid(15, 2), label.mid(17, 2));
}

QString support_contact_text(const t4::SupportEndpoints& maker) {
    return QStringLiteral("ホロウミント有限会社　ユーザーサポート\n\n"
                          "〒100-0001 東京都千代田区千代田1-1\n") +
           QStringLiteral("E-mail %1\n").arg(maker.mail) + QStringLiteral("ホームページ %1\n").arg(maker.homepage) +
           QStringLiteral("TEL %1　　FAX %2\n\n").arg(maker.tel, maker.fax) +
           QStringLiteral("操作方法のご質問、ご要望などがございましたら、お気軽にお問い合わせください。");
}

// An empty result means the location is acceptable. cleanPath drops a trailing slash before the
// test, while the message shows the path as it was given.
QString root_install_message(const QString& programfolder) {
    // A drive root: "/" or a mount point itself, as for the main program.
    if (!t4::is_driveonly(QDir::cleanPath(programfolder))) return QString();
    return QStringLiteral("error #5633 pathh=") + programfolder + QStringLiteral("\r") +
           QStringList{QStringLiteral("本ソフトのインストールエラーです。"), QString(),
                       QStringLiteral("本ソフトがドライブのルートディレクトリーにインストール"),
                       QStringLiteral("されると、このエラーメッセージがでます。"),
                       QStringLiteral("通常は本ソフトをインストールするときは表示されてくる画面"),
                       QStringLiteral("では都度Enterキーを押していってください。"), QStringLiteral("そうすれば"),
                       QStringLiteral("  C:\\Program Files\\ホロウミント\\テッセル電子納品4ビューワ"),
                       QStringLiteral("にインストールされます。"),
                       QStringLiteral("インストールする場所は上記の場所でなくても、ルートディレ"),
                       QStringLiteral("クトリー以外であれば結構です。"), QString(),
                       QStringLiteral("一旦本ソフトをアンインストールした後、上記のようにして"),
                       QStringLiteral("再度インストールして下さい。")}
               .join(QLatin1Char('\r'));
}

QString installer_leftover_folder(const QString& programfolder) {
    const QStorageInfo storage(programfolder);
    QString root = storage.isValid() ? storage.rootPath() : QStringLiteral("/");
    // A root of "/" already ends in a slash, but a mount point such as "/mnt/usb" does not and
    // would otherwise run into the folder name.
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    return root + QStringLiteral("tempp");
}

bool delete_installfiles_in_tempp(const QString& folder, const QString& root) {
    static const QStringList setupfiles = {
        QStringLiteral("_INST32I.EX_"), QStringLiteral("_ISDEL.EXE"), QStringLiteral("_SETUP.1"),
        QStringLiteral("_SETUP.DLL"),   QStringLiteral("_SETUP.LIB"), QStringLiteral("DISK1.ID"),
        QStringLiteral("SETUP.EXE"),    QStringLiteral("SETUP.INI"),  QStringLiteral("SETUP.INS"),
        QStringLiteral("SETUP.PKG")};
    const QFileInfo dir(folder);
    // A link is refused, so the clean-up cannot empty a folder that lies elsewhere.
    if (dir.isSymLink() || !dir.isDir()) return false;
    int matched = 0;
    // Hidden and system entries are listed too, so that an unexpected one stops the deletion
    // instead of being lost with the folder.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // Only the setup files themselves: a folder or a link of that name stops it too.
        if (e.isSymLink() || !e.isFile() || !setupfiles.contains(e.fileName().toUpper())) return false;
        ++matched;
    }
    // Nothing is deleted before the loop has accepted every entry; an empty or incomplete folder
    // fails the count and is kept.
    return matched == setupfiles.size() && delete_folder_contents(folder, {root});
}

QString mainform_caption(const QString& currentfilename) {
    return QStringLiteral("テッセル電子納品4ビューワ　    　") + QFileInfo(currentfilename).fileName();
}

void show_splash_once(const std::function<void()>& show) {
    // Lives until the function returns, so it also covers the time show runs. The message does not
    // stop the second splash: show is still called after it.
    const t4::OneAtATime one(t4::dialog_kind<SplashWindow>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #8540"));
    if (show) show();
}

}  // namespace viewer
