#include "commonui/messages.h"
#include "platformui/application.h"
#include "platformui/screenfit.h"
#include "viewer/mainform.h"

#include <QStringList>

int main(int argc, char** argv) {
    plat::Application app(argc, argv);
    plat::keep_windows_inside_screen(true);
    t4::install_default_boxes();
    QApplication::setApplicationName(QStringLiteral("tessel4viewer"));
    plat::setProgramTitle(QStringLiteral("テッセル電子納品4ビューワ"));
    plat::loadQtJapanese(app);
    const QStringList args = QApplication::arguments();
    viewer::TmainForm form(QApplication::applicationDirPath(), args.size() > 1 ? args.at(1) : QString());
    form.show();
    return app.exec();
}
