// Grabs the main screens of tessel4 offscreen into PNG files for the help pages: the start
// dialog, the construction panel, the photo screen and its photo input sub-window. The screens
// run on a throw-away data location with the shipped data and a few generated photos.
#include "commonui/helpwindow.h"
#include "commonui/makatibutton.h"
#include "commonui/standarddialogs.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/wiring.h"
#include "common/paths.h"
#include "photoin/sourceform.h"
#include "platformui/application.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Information boxes pass unseen and questions are answered No while the pictures are taken.
class QuietDialogs : public t4::StandardDialogs {
public:
    QuietDialogs() : t4::StandardDialogs({}, t4::kMainTitle) {}
    void information(const QString&) override {}
    int question(const QString&, const QString&) override { return t4::kResultNo; }
};

QString outFolder;
int failures = 0;

void save(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QString path = outFolder + u'/' + name;
    if (!w->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++failures;
    }
}

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir()) copyTree(f.filePath(), to + u'/' + f.fileName());
        else QFile::copy(f.filePath(), to + u'/' + f.fileName());
    }
}

// A photo with a little content, so the thumbnails look like photos.
void photo(const QString& path, QColor sky, QColor ground, int seed) {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 640, 260, sky);
    p.fillRect(0, 260, 640, 220, ground);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(120 + seed * 40, 180, 260, 120);
    p.setBrush(QColor(240, 240, 200));
    p.drawRect(420, 330, 160, 110);  // the board with the photo's data
    p.end();
    img.save(path, "JPEG");
}

// Runs `act` on the next visible modal dialog of type T.
template <class T>
void onModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", (tmp.path() + "/share").toUtf8());
    plat::Application app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: helpshots OUTPUT_FOLDER [PROOF_FOLDER TOPIC...]\n"
                             "  PROOF_FOLDER: the help window showing each tessel4 TOPIC, for proofreading\n");
        return 2;
    }
    outFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outFolder);
    const QString source = QStringLiteral(TESSEL_SOURCE_DIR);
    const QString prog = tmp.path() + QStringLiteral("/prog");
    copyTree(source + QStringLiteral("/data/tessel4"), prog);
    t4::exefolder = prog;
    t4::setup_program_paths();
    t4::datafolder = t4::userdatafolder;

    const QString photos = tmp.path() + QStringLiteral("/写真");
    QDir().mkpath(photos);
    const QColor skies[] = {QColor(150, 190, 230), QColor(170, 200, 225), QColor(140, 180, 220)};
    const QColor grounds[] = {QColor(130, 110, 80), QColor(110, 130, 90), QColor(150, 120, 90)};
    for (int i = 0; i < 6; ++i)
        photo(photos + QStringLiteral("/P%1.JPG").arg(1001 + i), skies[i % 3], grounds[i % 3], i % 4);

    QuietDialogs dialogs;
    t4::TmainForm w(dialogs);
    w.runWelcome = [](QDialog*) { return 0; };
    t4::wire_main_program(w);
    if (!w.FormCreate()) return 1;
    w.resize(1024, 740);
    w.show();
    const QString place = tmp.path() + QStringLiteral("/工事/○○橋下部工工事");
    QDir().mkpath(place);
    onModal<t4::TstartDlg>([place](t4::TstartDlg* d) {
        d->RadioButton3MouseDown();
        d->selectGuideline(1);
        save(d, QStringLiteral("start.png"));
        d->nextButton->click();
        onModal<t4::ThozonbasyoDlg>([place](t4::ThozonbasyoDlg* h) {
            h->hozonbasyoEdit->setText(place);
            h->OKBtn->click();
        });
    });
    if (!w.start_syori()) return 1;
    save(&w, QStringLiteral("main_kouji.png"));

    w.cbtn6->click();  // PHOTO.XML: the photo screen
    w.sourceForm->chooseFolder = [photos](int, const QString&, QString& folder) {
        folder = photos;
        return true;
    };
    w.photobtn1->click();
    save(&w, QStringLiteral("photo_screen.png"));
    if (QWidget* s = w.subwindow_widget(5)) save(s, QStringLiteral("syasintyou.png"));
    w.noclosepromptflag = true;
    w.close();

    // Proofs: the help window as the user sees it, one PNG per topic.
    if (argc > 2) {
        outFolder = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(outFolder);
        for (int i = 3; i < argc; ++i) {
            const int topic = QString::fromLocal8Bit(argv[i]).toInt();
            QTextBrowser* h = t4::show_help_window(QStringLiteral("ヘルプ"), source + QStringLiteral("/data/tessel4"), topic,
                                                   QString(), QRect(0, 0, 520, 600));
            save(h, QStringLiteral("topic%1.png").arg(topic));
        }
    }
    return failures ? 1 : 0;
}
