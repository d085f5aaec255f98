// The reference for start-up timing: a plain Qt main window holding one Japanese label, ended
// after its first paint the same way as the programs. It has to find and load a Japanese font,
// as every program's first window does.
#include "platformui/application.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    plat::exitAfterFirstPaintIfAsked(app);
    QMainWindow w;
    w.setCentralWidget(new QLabel(QStringLiteral("電子納品の写真を整理します"), &w));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
