// The default plain message box: program title, OK button.
#include "common/programinfo.h"

#include <QApplication>
#include <QMessageBox>

namespace t4 {

void show_default_message(const QString& text) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox::information(QApplication::activeWindow(), kMainTitle, shown);
}

}  // namespace t4
