#include "platform/errorchain.h"

#include <QApplication>
#include <QMessageBox>

namespace plat {
namespace {
TopLevelSink& sink() {
    static TopLevelSink s;
    return s;
}
}  // namespace

QString failureText(const std::exception& e) {
    if (auto* err = dynamic_cast<const Error*>(&e)) return err->message();
    return QString::fromLocal8Bit(e.what());
}

QString chainText(int number, const QString& inner) {
    return QStringLiteral("Error #") + QString::number(number) + QLatin1Char('\r') + inner;
}

void fail(const QString& text) {
    throw Error(text);
}

void setTopLevelSink(TopLevelSink s) {
    sink() = std::move(s);
}

void reportTopLevel(const std::exception& e) {
    const QString text = failureText(e);
    if (sink()) {
        sink()(text);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCritical("%s", qPrintable(text));
        return;
    }
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), shown);
}

}  // namespace plat
