// The reference for start-up timing: an empty main window, ended after its first paint the same
// way as the programs.
#include "platformui/application.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    plat::exitAfterFirstPaintIfAsked(app);
    QMainWindow w;
    w.resize(800, 600);
    w.show();
    return app.exec();
}
