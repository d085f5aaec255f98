// Drives a sortdeskprj run from inside, for the tests that end the program from outside: loaded
// into it with LD_PRELOAD, it starts with the application and acts as a user would once the
// window has started. TESSEL_SORTER_DRIVE says what to do:
//   "click:N"  press the first folder of the tree, then click photos 1..N of pane 1 one at a
//              time, printing "clicked k" after each, then wait;
//   "sortall"  press the first folder of the tree and 全てを仕分ける, answer はい, print "sorted"
//              and close the window.
// The start dialog is answered with its first destination; any other box is printed as
// "box: <text>" and closed. Lines go to stdout.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QByteArray(w->metaObject()->className()) == "sorter::TmainForm" && w->isVisible()) return w;
    return nullptr;
}

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

// The box in front: the start dialog gets its first destination, a question its はい, any other
// box is told and closed.
void answer(QWidget* modal) {
    if (QByteArray(modal->metaObject()->className()) == "sorter::TstartForm") {
        auto* list = modal->findChild<QListWidget*>();
        if (list && list->count() > 0) {
            const QRect r = list->visualItemRect(list->item(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        }
        return;
    }
    QStringList texts;
    for (QLabel* l : modal->findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
        if (plain(b->text()) == QStringLiteral("はい")) {
            b->click();
            return;
        }
    say(QStringLiteral("box: ") + texts.join(QLatin1Char('|')));
    if (auto* close = modal->findChild<QAbstractButton*>(QStringLiteral("closeButton"))) close->click();
    else modal->close();
}

class Driver : public QObject {
public:
    Driver() : mode_(qEnvironmentVariable("TESSEL_SORTER_DRIVE")) {
        // Boxes are answered on a timer of their own: the steps' timer waits inside them.
        connect(&boxes_, &QTimer::timeout, this, [] {
            if (QWidget* m = QApplication::activeModalWidget()) answer(m);
        });
        boxes_.start(50);
        connect(&steps_, &QTimer::timeout, this, [this] { step(); });
        steps_.start(100);
    }

private:
    void step() {
        if (QApplication::activeModalWidget()) return;
        QWidget* w = mainWindow();
        if (!w) return;
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("TV"));
        auto* page = w->findChild<QLineEdit*>(QStringLiteral("pageEdit1"));
        QWidget* pane = w->findChild<QWidget*>(QStringLiteral("pane1"));
        if (!tree || !page || !pane) return;
        if (!folderPressed_) {
            // Started: the tree holds a folder and pane 1 shows its page.
            if (tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() == 0 || page->text().isEmpty()) return;
            QTreeWidgetItem* folder = tree->topLevelItem(0)->child(0);
            const QRect r = tree->visualItemRect(folder);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + tree->iconSize().width() + 8, r.center().y()));
            folderPressed_ = true;
            say(QStringLiteral("folder"));
            return;
        }
        if (mode_.startsWith(QLatin1String("click:"))) {
            const int n = mode_.mid(6).toInt();
            if (clicked_ >= n) return;
            QMetaObject::invokeMethod(pane, "cellPressed", Qt::DirectConnection, Q_ARG(int, clicked_ + 1));
            say(QStringLiteral("clicked %1").arg(++clicked_));
            // A click freezes the photos for 300 ms.
            steps_.setInterval(400);
        } else if (mode_ == QLatin1String("sortall")) {
            steps_.stop();
            if (auto* all = w->findChild<QPushButton*>(QStringLiteral("allpasteButton"))) all->click();
            say(QStringLiteral("sorted"));
            w->close();
        }
    }

    QString mode_;
    QTimer boxes_, steps_;
    bool folderPressed_ = false;
    int clicked_ = 0;
};

void startDriver() {
    if (!qEnvironmentVariableIsSet("TESSEL_SORTER_DRIVE")) return;
    // Once the event loop runs: the application is whole by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { (new Driver)->setParent(QCoreApplication::instance()); },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
