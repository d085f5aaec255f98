#include "platformui/application.h"
#include "platformui/appstyle.h"
#include "platformui/singleline.h"

#include "platform/errorchain.h"
#include "platform/startupheap.h"

#include "platform/fonts.h"

#include <QLibraryInfo>
#include <QWidget>
#include <cstdlib>
#include <QMessageBox>
#include <QTranslator>

namespace plat {

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
    growHeapForStartup();
    installFontSubstitutions();
    installApplicationStyle();
    installSingleLineGuard(*this);
    exitAfterFirstPaintIfAsked(*this);
    setTopLevelBox([title](const QString& text) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString caption = title.isEmpty() ? QCoreApplication::applicationName() : title;
        QMessageBox::critical(QApplication::activeWindow(), caption, shown);
    });
}

namespace {
class FirstPaintExit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isVisible() && !done_) {
            done_ = true;
            QMetaObject::invokeMethod(qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool done_ = false;
};
}  // namespace

void exitAfterFirstPaintIfAsked(QApplication& app) {
    if (qEnvironmentVariableIsSet("TESSEL_EXIT_AFTER_FIRST_PAINT")) app.installEventFilter(new FirstPaintExit(&app));
}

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
