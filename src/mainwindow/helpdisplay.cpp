/*
 * Looks up the screen name of a help topic and builds the version text from the version label.
 */
#include "mainwindow/helpdisplay.h"

#include "common/helptopics.h"
#include "mainwindow/mainhooks.h"


namespace t4 {

QString help_screen_name(int context) {
    return help_topic_screen(HelpProgram::Main, context);
}

// Reads the label by position, counted from 0: 0 to 9 version, 11 to 14 year, 15 and 16 month, 17
// and 18 day. Character 10 is skipped.
QString version_message(const QString& versionlabel) {
    return QStringLiteral("テッセル電子納品4\r\rVersion ") + versionlabel.left(10) + u'\r' +
           QStringLiteral("最新改訂日付：%1年%2月%3日")
               .arg(versionlabel.mid(11, 4), versionlabel.mid(15, 2), versionlabel.mid(17, 2));
}

}  // namespace t4
