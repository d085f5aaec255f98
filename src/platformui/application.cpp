#include "platformui/application.h"

#include "platform/errorchain.h"

#include "platform/fonts.h"

#include <QMessageBox>

namespace plat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installFontSubstitutions();
    setTopLevelBox([](const QString& text) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), shown);
    });
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportTopLevel(e);
    } catch (...) {
        reportTopLevel(Error(QStringLiteral("unknown failure")));
    }
    return false;
}

}  // namespace plat
