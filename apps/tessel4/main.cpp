#include "platform/application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessel4"));
    QApplication::setApplicationDisplayName(QStringLiteral("テッセル電子納品4"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("テッセル電子納品4"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
