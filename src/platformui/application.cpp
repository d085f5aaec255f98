#include "platformui/application.h"

#include "platform/errorchain.h"

#include "platform/fonts.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace plat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installFontSubstitutions();
    setTopLevelBox([](const QString& text) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox::critical(QApplication::activeWindow(), programTitle(), shown);
    });
}

namespace {
QString& title() {
    static QString t;
    return t;
}
}  // namespace

void setProgramTitle(const QString& t) { title() = t; }

QString programTitle() { return title().isEmpty() ? QCoreApplication::applicationName() : title(); }

bool loadQtJapanese(QCoreApplication& app) {
    auto* t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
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
