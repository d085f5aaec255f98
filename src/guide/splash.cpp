/*
 * Shows a page of the season in a frameless window for about three seconds while its scene moves.
 * show_splash prepares the form with FormShow and then blocks in exec; each timer tick draws the
 * next step into image_, which paintEvent copies to the window. Closing goes through done to
 * FormClose, which stores the angle reached so that the next start continues from it. Exceptions
 * are caught in the handlers Qt calls, as they must not pass through its event loop.
 */
#include "guide/splash.h"

#include "common/settingsfile.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "tpage/objectdraw.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include <utility>

namespace guide {
namespace {

constexpr int kWidth = 530, kHeight = 376;
const QString kSection = QStringLiteral("sprashform");
const QString kKey = QStringLiteral("角度");

}  // namespace

TsprashForm::TsprashForm(SplashSetup setup, t4::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      setup_(std::move(setup)),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("sprashForm"));
    setFixedSize(kWidth, kHeight);
    // Without tracking, Qt reports moves only while a button is held, and the cursor would not
    // follow the text boxes.
    setMouseTracking(true);
    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TsprashForm::tick);
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TsprashForm::log(const QString& text) const {
    if (setup_.log) setup_.log(text);
}

// Must run before exec. If the preparation throws, shown_ stays false, so FormClose leaves the
// stored angle untouched.
void TsprashForm::FormShow() {
    plat::guarded(11178, [&] {
        const QDate today = setup_.today.isValid() ? setup_.today : QDate::currentDate();
        const tp::SeasonStyle style = tp::seasonOf(today.month());
        QRandomGenerator random(quint32(QTime::currentTime().msec()));
        const double scale = tp::splashScale(style, int(random.bounded(60)));
        double degrees = 0;
        // No settings file, no entry or an unreadable number all start the scene at 0 degrees.
        if (!setup_.settingsFile.isEmpty() &&
            !plat::delphi::tryStrToFloat(plat::iniRead(setup_.settingsFile, kSection, kKey, QStringLiteral("0.0")).trimmed(), degrees))
            degrees = 0;
        const QString page = tp::splashPageFolder(setup_.programFolder) + QLatin1Char('/') + style.pageFile;
        scene.start(page, style, scale, degrees, size());
        image_ = QImage(size(), QImage::Format_RGB32);
        QPainter p(&image_);
        scene.paintAll(p);
    });
    shown_ = true;
    // The timer is not running yet, so messages from loading the page are answered before the
    // movement starts.
    tellMessages();
    Timer1->start();
}

void TsprashForm::Timer1Timer() {
    if (!shown_) return;
    myellaplsetime += Timer1->interval();
    plat::guarded(11183, [&] {
        QPainter p(&image_);
        scene.tick(p);
    });
    update();
    tellMessages();
    // Time is counted in ticks, not by the clock: from 0 in steps of 50 the limit is first passed
    // at 3050, on tick 61. Waiting in a message box does not count.
    if (myellaplsetime >= 3001) done(QDialog::Accepted);
}

void TsprashForm::tick() {
    try {
        Timer1Timer();
    } catch (const std::exception& e) {
        log(plat::failureText(e));
        // Timer and form are ended before the error is reported, so no further tick can fail while
        // the report is up.
        Timer1->stop();
        done(QDialog::Rejected);
        plat::reportTopLevel(e);
    }
}

void TsprashForm::tellMessages() {
    QStringList fresh;
    // Taking the list out empties it for the next step, and told_ keeps a message that every step
    // repeats from being shown twice.
    for (const QString& m : std::exchange(scene.view.messages, {}))
        if (!told_.contains(m)) {
            told_.insert(m);
            fresh << m;
        }
    if (fresh.isEmpty()) return;
    // The swing waits while a box is up, so no step runs inside the box's own loop.
    const bool running = Timer1->isActive();
    Timer1->stop();
    for (const QString& m : fresh) {
        log(QStringLiteral("起動画面: ") + m);
        dialogs_.plain(m);
    }
    // The form may have been closed while a box was up; the timer then stays off.
    if (running && shown_) Timer1->start();
}

void TsprashForm::FormClose() {
    if (!shown_) return;
    // Cleared first, so a second done() finds nothing left to close or store.
    shown_ = false;
    Timer1->stop();
    plat::guarded(11182, [&] {
        scene.view = tp::View{};
        scene.buffer.clearLists();
        scene.buffer.freeObjects();
        if (setup_.settingsFile.isEmpty()) return;
        // The width of 5 pads short values with a blank, 1.5 becoming " 1.50", which is why
        // FormShow trims the text before converting it.
        t4::write_setting_file(setup_.settingsFile, kSection, kKey,
                               plat::delphi::format(QStringLiteral("%5.2f"), {scene.degrees}));
    });
}

// Escape arrives here too, through QDialog::reject, so the angle is stored however the dialog
// ends.
void TsprashForm::done(int result) {
    QDialog::done(result);
    try {
        FormClose();
    } catch (const std::exception& e) {
        log(plat::failureText(e));
        plat::reportTopLevel(e);
    }
}

void TsprashForm::mouseMoveEvent(QMouseEvent* e) {
    // The four-way cursor over a text box of the page that has no pointer.
    if (cursorFailed_) return;
    const QPoint at = e->position().toPoint();
    try {
        const Qt::CursorShape shape =
            plat::guarded(10127, [&] { return shown_ ? tp::cursorOverTagyoumoji(scene.view, at.x(), at.y()) : Qt::ArrowCursor; });
        setCursor(shape);
    } catch (const std::exception& ex) {
        // Told once: the next move would fail the same way.
        cursorFailed_ = true;
        plat::reportTopLevel(ex);
    }
}

void TsprashForm::mousePressEvent(QMouseEvent* e) { mouseMoveEvent(e); }

void TsprashForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image_.isNull())
        p.drawImage(0, 0, image_);
    else
        p.fillRect(rect(), Qt::white);
}

// A splash that cannot be prepared is logged and reported, then skipped; the caller simply carries
// on.
void show_splash(QWidget* parent, const SplashSetup& setup, t4::UserDialogs& dialogs) {
    TsprashForm form(setup, dialogs, parent);
    try {
        form.FormShow();
    } catch (const std::exception& e) {
        if (setup.log) setup.log(QStringLiteral("起動画面を表示できません: ") + plat::failureText(e));
        plat::reportTopLevel(e);
        return;
    }
    form.exec();
}

}  // namespace guide
