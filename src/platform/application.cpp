/*
 * Sets up the Qt application so that Windows font names resolve to IPA fonts and exceptions from
 * event handlers are reported instead of ending the program. The constructor installs the fonts
 * once QApplication exists. From then on every event passes through notify, the last place where
 * an exception can be caught.
 */
#include "platform/application.h"

#include "platform/errorchain.h"

#include <QFont>
#include <QFontDatabase>

namespace plat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installFontSubstitutions();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportTopLevel(e);
    } catch (...) {
        reportTopLevel(Error(QStringLiteral("unknown failure")));
    }
    // Reached only after a caught failure; the event counts as not handled.
    return false;
}

void installFontSubstitutions() {
    const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")};
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")};
    // The proportional faces fall back to the fixed-width one when they are not installed.
    const QStringList pgothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック"),
                              QStringLiteral("IPAGothic")};
    const QStringList pmincho{QStringLiteral("IPAPMincho"), QStringLiteral("IPAP明朝"),
                              QStringLiteral("IPAMincho")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("MS Mincho"), mincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), pmincho);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), pgothic);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), pgothic);
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), pgothic);
    // The substitutions need no GUI application, but setting the default font does.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont f(QStringLiteral("IPAPGothic"));
        f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
        // pointSize() is -1 for a font sized in pixels; 9 is used then.
        f.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 9);
        QApplication::setFont(f);
    }
}

}  // namespace plat
