#include "platform/application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sortdeskprj"));
    QApplication::setApplicationDisplayName(QStringLiteral("写真仕分けデスク"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("写真仕分けデスク"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
