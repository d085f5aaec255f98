#include "mainwindow/helpdisplay.h"

#include "mainwindow/mainhooks.h"


namespace t4 {

QString help_screen_name(int context) {
    switch (context) {
    case 2: return QStringLiteral("スタート");
    case 4: return QStringLiteral("工事名とデータ保存場所指定");
    case 5: return QStringLiteral("メイン画面（工事）");
    case 11: return QStringLiteral("メイン画面（写真）");
    case 28: return QStringLiteral("工事写真帳の印刷");
    case 48: return QStringLiteral("メイン画面（業務）");
    case 89: return QStringLiteral("参照");
    case 95: return QStringLiteral("環境設定（全般）");
    case 105: return QStringLiteral("画面構成設定");
    case 504: return QStringLiteral("既存の成果元帳ファイルを開く");
    case 531: return QStringLiteral("環境設定（写真関係）");
    default: return QString();
    }
}

QString version_message(const QString& versionlabel) {
    return QStringLiteral("テッセル電子納品4\r\rVersion ") + versionlabel.left(10) + u'\r' +
           QStringLiteral("最新改訂日付：%1年%2月%3日")
               .arg(versionlabel.mid(11, 4), versionlabel.mid(15, 2), versionlabel.mid(17, 2));
}

}  // namespace t4
