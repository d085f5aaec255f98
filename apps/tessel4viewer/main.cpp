#include "platform/application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessel4viewer"));
    QApplication::setApplicationDisplayName(QStringLiteral("電子納品ビューワ"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("電子納品ビューワ"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
