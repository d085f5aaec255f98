#include "guide/guideform.h"

#include "platformui/screenfit.h"
#include "platformui/compositioncolours.h"
#include "platformui/windowplace.h"

#include "commonui/fontcolordialog.h"
#include "commonui/makatibutton.h"
#include "commonui/printsupport.h"
#include "guide/guidemake.h"
#include "guide/guidenames.h"
#include "guide/guideservice.h"
#include "platform/errorchain.h"
#include "richtext/runlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHideEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QWindow>

#include <cmath>
#include <memory>

namespace guide {

namespace {

QColor windowsColor(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

GuideState& S() { return guide_state(); }

void notice(const QString& text) { guide_notice(text); }

// The sizeno a 10-point "ＭＳ 明朝" text gets when stored.
int measureBaseSize() {
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("ＭＳ 明朝"), 10));
    doc.setPlainText(QStringLiteral("1"));
    try {
        const rtf::RunDocument runs = rtf::readRuns(rtf::writeStored(doc));
        for (const rtf::Run& r : runs.runs)
            if (r.sizeno > 0) return r.sizeno;
    } catch (const std::exception&) {
    }
    return 20;
}

bool isLinkFormat(const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold && f.fontUnderline(); }

}  // namespace

// ---------------------------------------------------------------- pointer windows

TzguidebuttonForm::TzguidebuttonForm(int index, const QString& imagePath, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      index_(index), path_(imagePath) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("zguidebuttonForm%1").arg(index));
    // What the window shows: its picture, loaded once.
    plat::guarded(10648, [&] {
        if (QFileInfo::exists(path_) && image_.load(path_))
            glog(QStringLiteral("zzzz#1 exist currentguidebuttonimageeee=") + path_);
        else
            glog(QStringLiteral("zzzz#1 not exist currentguidebuttonimageeee=") + path_);
    });
}

void TzguidebuttonForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!image_.isNull()) p.drawImage(rect(), image_);
}

void TzguidebuttonForm::mousePressEvent(QMouseEvent* e) {
    plat::guarded(10650, [&] {
        if (!S().authoring) return;
        pressed_ = true;
        pressAt_ = e->globalPosition().toPoint();
    });
}

void TzguidebuttonForm::mouseReleaseEvent(QMouseEvent* e) {
    plat::guarded(10650, [&] {
        if (!S().authoring || !pressed_) return;
        pressed_ = false;
        const QPoint d = e->globalPosition().toPoint() - pressAt_;
        if (d.isNull()) return;
        move(pos() + d);
        moved_ = true;
    });
}

QVector<PointerPlace> pointer_places(const QStringList& f, const QPoint& guideTopLeft, int frame,
                                     const std::function<int(int line)>& lineTop, const QString& exefolder) {
    QVector<PointerPlace> out;
    for (int n = 1; n <= kPointerCount; ++n) {
        const QString image = f.value(pointerField(n, 0));
        if (image.isEmpty()) continue;
        PointerPlace p;
        p.index = n;
        p.image = exefolder + QLatin1Char('/') + kPointerFolder + QLatin1Char('/') + image;
        const QString left = f.value(pointerField(n, 1));
        if (!left.isEmpty()) {
            const int x = left.toInt() + frame + guideTopLeft.x();
            const int y = lineTop(f.value(pointerField(n, 2)).toInt()) - 1;
            p.rect = QRect(x, y, f.value(pointerField(n, 3)).toInt(), f.value(pointerField(n, 4)).toInt());
        } else {
            p.rect = QRect(guideTopLeft.x() + 10 * n, guideTopLeft.y() + 10 * n, 11, 11);
        }
        out << p;
    }
    return out;
}

// ---------------------------------------------------------------- guide window

TzguideForm::TzguideForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setProperty(plat::kHelperWindow, true);
    setObjectName(QStringLiteral("zguideForm"));
    setWindowTitle(QStringLiteral("オペレーションガイド"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    topButton = new t4::TMakatiButton(this);
    topButton->setObjectName(QStringLiteral("topButton"));
    QFont bold = topButton->font();
    bold.setBold(true);
    topButton->setFont(bold);
    topButton->hide();

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The right button sets the font of selected text; the edit offers no menu of its own.
    RichEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    RichEdit1->setReadOnly(true);
    RichEdit1->viewport()->installEventFilter(this);
    RichEdit1->viewport()->setMouseTracking(true);
    RichEdit1->document()->setDefaultFont(QFont(QStringLiteral("ＭＳ 明朝"), 10));
    // The clause being converted by the input method: black on cyan (authoring types here).
    plat::set_conversion_target_colours(RichEdit1, Qt::black, QColor(0, 255, 255));

    lowerPanel = new QWidget(this);
    lowerPanel->setObjectName(QStringLiteral("lowerPanel"));
    guideButton = new QPushButton(lowerPanel);
    guideButton->setObjectName(QStringLiteral("guideButton"));
    guideButton->resize(90, 25);
    guideButton2 = new QPushButton(lowerPanel);
    guideButton2->setObjectName(QStringLiteral("guideButton2"));
    guideButton2->resize(90, 25);
    printButton = new QPushButton(QStringLiteral("印刷"), lowerPanel);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->resize(50, 25);
    guidebutton0 = new t4::TMakatiButton(lowerPanel);
    guidebutton0->setObjectName(QStringLiteral("guidebutton0"));
    guidebutton0->setCaptionLines({QStringLiteral("今後このガイドは"), QStringLiteral("表示しない")});
    guidebutton0->resize(104, 33);
    linkButton = new QPushButton(QStringLiteral("ﾘﾝｸ"), lowerPanel);
    linkButton->setObjectName(QStringLiteral("linkButton"));
    linkButton->resize(36, 25);
    titleButton = new QPushButton(QStringLiteral("ﾀｲﾄ"), lowerPanel);
    titleButton->setObjectName(QStringLiteral("titleButton"));
    titleButton->resize(36, 25);
    printButton2 = new QPushButton(QStringLiteral("印刷"), this);
    printButton2->setObjectName(QStringLiteral("printButton2"));
    printButton2->resize(40, 20);
    linkButton2 = new QPushButton(QStringLiteral("link"), this);
    linkButton2->setObjectName(QStringLiteral("linkButton2"));
    linkButton2->resize(36, 20);
    // Enter in the text must not press a button (the do-not-show button least of all).
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

    connect(guideButton, &QPushButton::clicked, this, [this] { guideButtonClick(); });
    connect(guideButton2, &QPushButton::clicked, this, [this] { guideButton2Click(); });
    connect(guidebutton0, &QPushButton::clicked, this, [this] { guidebutton0Click(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printButtonClick(); });
    connect(printButton2, &QPushButton::clicked, this, [this] { printButtonClick(); });
    connect(linkButton, &QPushButton::clicked, this, [this] { authoring_mark_link(this); });
    connect(linkButton2, &QPushButton::clicked, this, [this] { authoring_mark_link(this); });
    connect(titleButton, &QPushButton::pressed, this, [this] { authoring_mark_title(this); });

    showTimer.setInterval(300);
    showTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, this, [this] { show_guidebuttons(); });
    itiTimer.setInterval(1000);
    connect(&itiTimer, &QTimer::timeout, this, [this] { itiTimerTimer(); });
    buttonreshowTimer.setInterval(1000);
    buttonreshowTimer.setSingleShot(true);
    itiTimer.start();
    scrolledTimer_.setInterval(150);
    scrolledTimer_.setSingleShot(true);
    connect(&scrolledTimer_, &QTimer::timeout, this, [this] {
        if (isVisible() && !S().authoring) moveOffControls();
    });
}

TzguideForm::~TzguideForm() { release_guidebuttons(); }

void TzguideForm::zshowguideform(int n) {
    GuideState& s = S();
    if (!s.zguide_keepform) hide();
    close_guidemakeform();
    s.zguideno = n;
    glog(QStringLiteral("zshowguideformmmm#1 zguideno=%1").arg(n));
    guideno_ = n;
    course_ = s.zcno;
    if (s.zcno <= 0 || n <= 0) return;
    if (s.zcno > kMaxShowCourse || n > kMaxShowGuide) {
        notice(QStringLiteral("error #3333-4"));
        return;
    }
    if (!s.authoring && s.table().courseCount() == 0) {
        // No guide file, or a damaged one: no guide shows.
        glog(QStringLiteral("zshowguideform: no guide table for guide %1 of course %2").arg(n).arg(s.zcno));
        hide();
        return;
    }
    if (s.zcno > kCourseCapacity) {
        // The table holds 300 courses; more could not be written or read back.
        notice(QStringLiteral("error #3333-4"));
        return;
    }
    // A missing course or guide is made with the fields of a new guide (a link word without its
    // text yet: its own window, the word as its title, an empty text and the button back).
    s.table().ensure(s.zcno, n);
    const QStringList f = s.table().fields(s.zcno, n);
    baseSize = measureBaseSize();

    bool okW = false, okH = false, okT = false, okL = false;
    const int width = f.value(Width).toInt(&okW);
    const int height = f.value(Height).toInt(&okH);
    const int top = f.value(Top).toInt(&okT);
    const int left = f.value(Left).section(QLatin1Char('+'), 0, 0).toInt(&okL);
    if (!okW || !okH || !okT || !okL)
        plat::fail(QStringLiteral("'%1' is not a valid integer value").arg(f.mid(1, 4).join(QLatin1Char(','))));

    // Title strip of the Q&A and link windows.
    topHeight_ = 0;
    if (s.zcno == 2 || s.zcno == kLinkCourse) {
        QString title;
        if (s.zcno == kLinkCourse && !s.zguide_keepform) title = s.linkstring;
        else if (s.zcno == kLinkCourse) title = topButton->CaptionLines().join(QString());
        const QFontMetrics fm(topButton->font());
        const int room = width - 50;
        QStringList lines;
        if (fm.horizontalAdvance(title) <= room) {
            lines << title;
            topHeight_ = 25;
        } else {
            int cut = title.size();
            while (cut > 1 && fm.horizontalAdvance(title.left(cut)) > room) --cut;
            QString rest = title.mid(cut);
            while (fm.horizontalAdvance(QLatin1Char(' ') + rest) <= room) rest.prepend(QLatin1Char(' '));
            lines << title.left(cut) << rest;
            topHeight_ = 50;
        }
        topButton->setCaptionLines(lines);
        topButton->show();
    } else {
        topButton->hide();
    }

    QWidget* main = parentWidget();
    const QPoint mainTopLeft = main ? main->frameGeometry().topLeft() : QPoint(0, 0);
    QScreen* scr = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const QSize screen = plat::screen_geometry(main).size();
    QRect place = place_guide(QPoint(left, top), QSize(width, height), mainTopLeft, screen);
    // The frame, title bar included, on the screen's available area, drawn yet or not.
    if (scr) {
        const QMargins m = plat::frame_margins(this);
        place = plat::fitted_into(place.marginsAdded(m), scr->availableGeometry()).marginsRemoved(m);
    }

    QPalette pal = RichEdit1->palette();
    const bool newer = (s.zcno >= 1 && s.zcno <= 6) || s.zcno == kLinkCourse;
    pal.setColor(QPalette::Base, windowsColor(newer ? 0xFFF0E8 : 0xCCFFCC));
    RichEdit1->setPalette(pal);

    // Buttons and caption by course.
    const QString nText = QString::number(n);
    guideButton->show();
    guideButton2->hide();
    printButton->show();
    guidebutton0->hide();
    const QString buttons = f.value(Buttons);
    if (s.zcno == 1) {
        guideButton->setText(QStringLiteral("閉じる"));
        if (n < 1000) guidebutton0->show();
        setWindowTitle(QStringLiteral("ガイド　No. %1").arg(nText));
    } else if (s.zcno >= 2 && s.zcno <= 6) {
        guideButton->setText(QStringLiteral("戻る"));
        setWindowTitle(QStringLiteral("Ｑ＆Ａ（解答）　  ｶﾞｲﾄﾞNo. %1").arg(nText));
    } else if (s.zcno == kLinkCourse) {
        if (!s.zguide_linkstack.contains(QLatin1Char('#'))) notice(QStringLiteral("error #5499"));
        const bool deep = s.zguide_linkstack.count(QLatin1Char('#')) > 1;
        guideButton->setText(deep ? QStringLiteral("戻る") : QStringLiteral("閉じる"));
        setWindowTitle((deep ? QStringLiteral("リンク　No. %1") : QStringLiteral("ヘルプ　No. %1")).arg(nText));
    } else {
        const QString first = buttons.section(QLatin1Char('&'), 0, 0);
        const QString second = buttons.contains(QLatin1Char('&')) ? buttons.section(QLatin1Char('&'), 1) : QString();
        guideButton->setText(first);
        guideButton->setVisible(!first.isEmpty());
        guideButton2->setText(second);
        guideButton2->setVisible(!second.isEmpty() && second.toLower() != QLatin1String("buttonedit2"));
        setWindowTitle(QStringLiteral("旧ガイド  ｺｰｽNo. %1   ｶﾞｲﾄﾞNo. %2").arg(s.zcno).arg(nText));
    }
    hasPanel_ = !f.value(LowerPanel).isEmpty();
    if (hasPanel_) {
        panelHeight_ = 37;
        const QString first = buttons.section(QLatin1Char('&'), 0, 0);
        if (!first.isEmpty()) guideButton->setText(first);
    } else {
        panelHeight_ = 1;
        printButton->hide();
    }
    lowerPanel->setVisible(hasPanel_);
    printButton2->setVisible(!hasPanel_);
    linkButton2->setVisible(!hasPanel_ && s.authoring);
    linkButton->setVisible(s.authoring);
    titleButton->setVisible(s.authoring);

    // Text.
    try {
        QStringList messages;
        if (f.value(Text).isEmpty()) RichEdit1->clear();
        else rtf::loadStored(RichEdit1->document(), f.value(Text), &messages);
        for (const QString& m : messages) notice(m);
    } catch (const std::exception& e) {
        glog(QStringLiteral("zshowguideform: unreadable text of guide %1: %2").arg(n).arg(plat::failureText(e)));
        notice(plat::failureText(e));
        RichEdit1->clear();
    }
    // Room on the left for the pointer pictures.
    QTextFrameFormat margin = RichEdit1->document()->rootFrame()->frameFormat();
    margin.setLeftMargin(20);
    RichEdit1->document()->rootFrame()->setFrameFormat(margin);
    release_guidebuttons();
    RichEdit1->setReadOnly(!s.authoring);
    // Wide enough for its title bar to show the whole title.
    if (const int need = plat::width_for_title(windowTitle(), this); place.width() < need) {
        place.setWidth(need);
        if (scr) {
            const QMargins m = plat::frame_margins(this);
            place = plat::fitted_into(place.marginsAdded(m), scr->availableGeometry()).marginsRemoved(m);
        }
    }
    setGeometry(place);
    layoutControls();

    if (s.authoring) open_guidemakeform(this);
    if (s.zcno == 1 && n == 100 && !s.developerFolder) {
        if (GuideHost* h = guide_host("execModal")) h->execModal(this);
        return;
    }
    watchScreen(plat::front_window(this));
    // Asked for from its screen's own show handler, it shows once the window system has put that
    // screen up: a window manager stacks a window over one it has not put up yet as it pleases
    // (behind the screen, or not at all). Meanwhile it counts as shown.
    QWindow* coming = screen_ ? screen_->windowHandle() : nullptr;
    if (coming && !coming->isExposed() && screen_->isModal()) {
        if (screenShowing_) screenShowing_->removeEventFilter(this);
        screenShowing_ = coming;
        coming->installEventFilter(this);
        return;
    }
    showNow();
}

void TzguideForm::showNow() {
    if (screenShowing_) screenShowing_->removeEventFilter(this);
    screenShowing_ = nullptr;
    plat::usable_over_front_window(this);
    // Placed before it is shown, so that the window system maps it where it stays: a change sent
    // while it is mapping the window can be lost.
    moveOffControls();
    show();
    shownFor_.start();
    unshownAtShow_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && ((!w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) ||
                          (w->isVisible() && (!w->windowHandle() || !w->windowHandle()->isVisible()))))
            unshownAtShow_ << w;
    // Never over the controls of the screen in front, which the guide asks the user to use.
    moveOffControls();
    if (mapping_) mapping_->removeEventFilter(this);
    mapping_ = windowHandle() && !windowHandle()->isExposed() ? windowHandle() : nullptr;
    if (mapping_) mapping_->installEventFilter(this);
    shownAt_ = geometry().topLeft();
}

void TzguideForm::setVisible(bool visible) {
    if (!visible && screenShowing_) {
        screenShowing_->removeEventFilter(this);
        screenShowing_ = nullptr;
    }
    QDialog::setVisible(visible);
}

QList<QWidget*> TzguideForm::spokenWindows() const {
    const QList<QWidget*> all = {plat::front_window(this), screen_.data(), subScreen_.data(),
                                 parentWidget() ? parentWidget()->window() : nullptr};
    QList<QWidget*> out;
    for (QWidget* w : all)
        if (w && w != this && w->isVisible() && !out.contains(w)) out << w;
    return out;
}

QList<QRect> TzguideForm::namedPlaces() const {
    QList<QRect> out;
    const QString text = RichEdit1->toPlainText();
    const QStringList names = bracket_names(text);
    for (QWidget* w : spokenWindows()) {
        for (const QString& name : names) out << named_places(w, name);
        out << worded_places(w, text);
    }
    return out;
}

QList<QRect> TzguideForm::spokenPlaces() const {
    // On the window in front and the windows it holds open beside it, and on the screen the guide
    // was shown over when a box stands in front of it: the user goes back to them once it is answered.
    // What it names by a colour are the item names; the fields beside them weigh as any field
    // does, so that where nothing is left clear it covers a field's end rather than a name.
    QList<QRect> out, fields;
    QWidget* front = plat::front_window(this);
    if (!front) return out;
    const QString text = RichEdit1->toPlainText();
    out << spoken_places(front, text, &fields);
    for (QWidget* under : {screen_.data(), subScreen_.data()})
        if (under && under != front && under->isVisible()) out << spoken_places(under, text, &fields);
    // A window held open beside it (a data screen beside its file screen) is worked in as well:
    // its buttons, tabs and title bar stay in sight too.
    for (QWidget* c : front->findChildren<QWidget*>())
        if (c->isWindow() && c != this && c->windowType() == Qt::Window && c->isVisible() && !c->property(plat::kHelperWindow).toBool())
            out << spoken_places(c, text, &fields) << plat::buttons_kept_clear(this, c);
    return out;
}

QList<QRect> TzguideForm::spokenFields() const {
    QList<QRect> out;
    QWidget* front = plat::front_window(this);
    if (!front) return out;
    const QString text = RichEdit1->toPlainText();
    QList<QWidget*> windows = {front};
    for (QWidget* under : {screen_.data(), subScreen_.data()})
        if (under && under != front && under->isVisible()) windows << under;
    for (QWidget* c : front->findChildren<QWidget*>())
        if (c->isWindow() && c != this && c->windowType() == Qt::Window && c->isVisible() && !c->property(plat::kHelperWindow).toBool())
            windows << c;
    for (QWidget* w : windows) out << spoken_fields(w, text);
    return out;
}

QList<QRect> TzguideForm::boxesUp() const {
    // Modal windows up that are not the screens it speaks of: a box over the screen, a dialog its
    // text does not speak of. The screen it was shown over, the windows that screen stands over
    // and the main window are not boxes.
    QList<QRect> out;
    QList<const QWidget*> under = {parentWidget() ? parentWidget()->window() : nullptr};
    for (const QWidget* w = screen_; w && !under.contains(w); w = plat::opener_of(w)) under << w;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w == subScreen_ || under.contains(w) || !w->isVisible() || !w->isModal()) continue;
        if (w->property(plat::kHelperWindow).toBool() || w->property(plat::kStatusWindow).toBool() ||
            w->testAttribute(Qt::WA_ShowWithoutActivating) || w->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        out << plat::framed(w);
    }
    return out;
}

void TzguideForm::moveOffControls() {
    // Off every box up, whole, as off what its text names.
    QList<QRect> named = namedPlaces() + boxesUp(), spoken = spokenPlaces();
    // With a box in front of the screens it speaks of, their buttons and title bars stay in sight as
    // well, as what it speaks of does: the user goes back to them once the box is answered.
    auto underBox = [this](QList<QRect>& kept) {
        QWidget* box = plat::front_window(this);
        if (!box || !box->isModal()) return;
        for (QWidget* under : {screen_.data(), subScreen_.data()})
            if (under && under != box && under->isVisible()) kept << plat::buttons_kept_clear(this, under);
    };
    underBox(spoken);
    // Where it goes is chosen before it moves, so that it changes once: a window system answers
    // each change of a shown window late, and a second change sent before that answer is lost.
    std::optional<QRect> off = plat::off_front_buttons_place(this, named, spoken);
    QRect at = off.value_or(plat::framed(this));
    // Not shown yet, its client area moves: it has no frame of its own to move by.
    auto moveOff = [&] {
        if (!off) return;
        const QPoint by = off->topLeft() - plat::framed(this).topLeft();
        if (isVisible()) move(pos() + by);
        else setGeometry(geometry().translated(by));
    };
    // Over a dialog that stands where no code of its own put it, the two stand side by side, else
    // the guide below it.
    QWidget* front = plat::front_window(this);
    const bool overPlaced = front && front->property(plat::kPlacedOverOpener).toBool() && at.intersects(plat::framed(front));
    // The pair is made once both are up.
    if (overPlaced && !isVisible()) return;
    if (overPlaced && (plat::stand_beside_placed_dialog(this, front) || plat::stand_below_placed_dialog(this, front, leastHeight()))) {
        named = namedPlaces() + boxesUp();
        spoken = spokenPlaces();
        underBox(spoken);
        if (plat::stands_clear(this, named, spoken)) return;
        off = plat::off_front_buttons_place(this, named, spoken);
        at = off.value_or(plat::framed(this));
    } else if (plat::stands_clear(this, named, spoken, at)) {
        return moveOff();
    }
    // Where no place of its size leaves them clear, it gives up height until one does, never below
    // what shows its whole text with its buttons; else it keeps its size where it covers least.
    const int least = leastHeight();
    const QMargins m = plat::frame_margins(this);
    for (int h = height() - 16; h >= least; h -= 16)
        if (const auto place = plat::clear_place(this, QSize(width(), h).grownBy(m), named, spoken, at.topLeft())) {
            setGeometry(place->marginsRemoved(m));
            return;
        }
    const QSize leastFrame = QSize(width(), least).grownBy(m);
    // With a box in front of its screen, the window beside that screen (the hint window) makes room.
    if (front && front->isModal() && front != screen_)
        if (const auto place = plat::clear_place_moving_beside(this, leastFrame, named, spoken)) {
            setGeometry(place->marginsRemoved(m));
            return;
        }
    // Where nothing leaves all it speaks of clear, the names stay clear and it covers the fields it
    // speaks of, as little of them as it can, before a button, a tab or a name.
    const QList<QRect> fields = spokenFields();
    QList<QRect> names;
    for (const QRect& r : spoken)
        if (!fields.contains(r)) names << r;
    if (const auto place = plat::clear_place(this, leastFrame, named, names, at.topLeft(), fields)) {
        setGeometry(place->marginsRemoved(m));
        return;
    }
    moveOff();
}

int TzguideForm::leastHeight() const {
    // The text down to its last line that is not blank, laid out as wide as the text shows at the
    // guide's width (the editor's own layout may not have caught up with it yet): a guide whose
    // text scrolls out of sight says nothing.
    const std::unique_ptr<QTextDocument> doc(RichEdit1->document()->clone());
    const int frame = 2 * RichEdit1->frameWidth();
    doc->setTextWidth(std::max(1, width() - frame - RichEdit1->verticalScrollBar()->sizeHint().width()));
    QTextBlock last = doc->lastBlock();
    while (last.isValid() && last.text().trimmed().isEmpty() && last != doc->firstBlock()) last = last.previous();
    const qreal bottom = last.isValid() ? doc->documentLayout()->blockBoundingRect(last).bottom() : 0;
    const int text = int(std::ceil(bottom + doc->documentMargin())) + frame;
    const int top = topButton->isVisible() ? topHeight_ : 0;
    const int panel = buttonsInTwoRows() ? 2 * panelHeight_ : panelHeight_;
    return std::min(height(), top + panel + text);
}

void TzguideForm::followScrolling(QWidget* screen) {
    if (!screen) return;
    for (QScrollBar* bar : screen->findChildren<QScrollBar*>())
        if (bar->window() == screen)
            connect(bar, &QScrollBar::valueChanged, &scrolledTimer_, qOverload<>(&QTimer::start), Qt::UniqueConnection);
}

bool TzguideForm::event(QEvent* e) {
    if (e->type() == plat::move_off_event_type()) {
        // A screen being opened as the guide was shown (the guide comes from its constructor or show
        // handler) is the screen it speaks of.
        if (QWidget* m = QApplication::activeModalWidget();
            m && m->window() != screen_ && m->window() != this && unshownAtShow_.contains(m->window())) {
            watchScreen(m->window());
            unshownAtShow_.clear();
        }
        moveOffControls();
        e->accept();
        return true;
    }
    if (e->type() == plat::KeptPlacesEvent::eventType()) {
        auto* kept = static_cast<plat::KeptPlacesEvent*>(e);
        kept->named = namedPlaces();
        kept->spoken = spokenPlaces();
        return true;
    }
    return QDialog::event(e);
}

void TzguideForm::watchScreen(QWidget* screen) {
    if (screen) screen = screen->window();
    if (screen == this) screen = nullptr;
    // A window the screen in front holds open beside it (a data screen beside its file screen)
    // is what a guide shown now speaks of: it goes with that one too.
    QWidget* sub = nullptr;
    if (screen)
        for (QWidget* c : screen->findChildren<QWidget*>())
            if (c->isWindow() && c != this && c->isVisible() && !c->property(plat::kHelperWindow).toBool() &&
                !c->testAttribute(Qt::WA_ShowWithoutActivating) && c->windowType() == Qt::Window)
                sub = c;
    if (subScreen_ != sub) {
        if (subScreen_) subScreen_->removeEventFilter(this);
        subScreen_ = sub;
        if (subScreen_) subScreen_->installEventFilter(this);
        followScrolling(subScreen_);
    }
    if (screen_ == screen) return;
    if (screen_) screen_->removeEventFilter(this);
    screen_ = screen;
    if (screen_) screen_->installEventFilter(this);
    followScrolling(screen_);
}

void TzguideForm::layoutControls() {
    const int w = width(), h = height();
    topButton->setGeometry(0, 0, w, topButton->isVisible() ? topHeight_ : 0);
    const int top = topButton->isVisible() ? topHeight_ : 0;
    const int panel = buttonsInTwoRows() ? 2 * panelHeight_ : panelHeight_;
    lowerPanel->setGeometry(0, h - panel, w, panel);
    RichEdit1->setGeometry(0, top, w, std::max(10, h - top - panel));
    if (!hasPanel_) {
        printButton2->move(w - printButton2->width() - 18, h - printButton2->height() - 2);
        linkButton2->move(printButton2->x() - linkButton2->width() - 2, printButton2->y());
        printButton2->raise();
        linkButton2->raise();
    }
    placeButtons();
}

// A guide too narrow for its three buttons side by side puts the guide button on a row of its own.
bool TzguideForm::buttonsInTwoRows() const {
    if (!hasPanel_ || course_ != 1 || guideno_ >= 1000) return false;
    int x0 = 5;
    if (S().authoring) x0 += linkButton->width() + 3 + titleButton->width() + 3;
    return width() < x0 + guidebutton0->width() + 10 + guideButton->width() + 10 + printButton->width() + 5;
}

void TzguideForm::placeButtons() {
    const int w = lowerPanel->width();
    const int y = (37 - guideButton->height()) / 2;
    const int y0 = (37 - guidebutton0->height()) / 2;
    if (course_ >= 7 && course_ != kLinkCourse) {
        if (guideButton2->isVisible()) {
            const int x = (w - guideButton->width() - guideButton2->width() - 30) / 2;
            guideButton2->move(x, y);
            guideButton->move(w - x - guideButton->width(), y);
        } else {
            guideButton->move((w - guideButton->width()) / 2, y);
        }
        printButton->move(w - printButton->width() - 5, y);
        return;
    }
    if (course_ == 1 && guideno_ < 1000) {
        int x0 = 5;
        if (S().authoring) {
            linkButton->move(5, y);
            titleButton->move(linkButton->geometry().right() + 3, y);
            x0 = titleButton->geometry().right() + 3;
        }
        guidebutton0->move(x0, y0);
        printButton->move(w - printButton->width() - 5, y);
        if (buttonsInTwoRows()) {
            guideButton->move((w - guideButton->width()) / 2, panelHeight_ + y);
            return;
        }
        int gx = (w - guideButton->width()) / 2;
        if (gx < guidebutton0->geometry().right() + 10) {
            const int l = guidebutton0->geometry().right() + 1, r = printButton->x();
            gx = l + (r - l - guideButton->width()) / 2;
        }
        guideButton->move(gx, y);
        return;
    }
    const int x = (w - guideButton->width() - printButton->width()) / 2;
    guideButton->move(x, y);
    printButton->move(guideButton->geometry().right() + 1 + x, y);
}

void TzguideForm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    layoutControls();
}

void TzguideForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    flagmoving = false;
    cpos_ = pos();
    showTimer.start();
}

void TzguideForm::hideEvent(QHideEvent* e) {
    showTimer.stop();
    buttonreshowTimer.stop();
    release_guidebuttons();
    QDialog::hideEvent(e);
}

void TzguideForm::closeEvent(QCloseEvent* e) {
    if (S().authoring) authoring_store_text(this);
    QDialog::closeEvent(e);
}

void TzguideForm::itiTimerTimer() {
    if (!isVisible()) return;
    if (pos() != cpos_) {
        cpos_ = pos();
        buttonreshowTimer.start();
        flagmoving = true;
        release_guidebuttons();
    } else if (flagmoving && !buttonreshowTimer.isActive()) {
        show_guidebuttons();
        flagmoving = false;
    }
}

int TzguideForm::GetScreenY(int n) const {
    int seen = 0;
    const QTextDocument* doc = RichEdit1->document();
    const int scroll = RichEdit1->verticalScrollBar()->value();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        const QRectF br = doc->documentLayout()->blockBoundingRect(b);
        for (int i = 0; l && i < l->lineCount(); ++i) {
            if (++seen >= n) {
                const int y = int(br.top() + l->lineAt(i).y()) - scroll;
                return RichEdit1->viewport()->mapToGlobal(QPoint(0, y)).y();
            }
        }
    }
    return -1;
}

int TzguideForm::zGetgyouno(int screenY) const {
    int best = 1, bestd = INT_MAX;
    for (int n = 1; n <= 200; ++n) {
        const int y = GetScreenY(n);
        if (y < 0) break;
        if (std::abs(y - screenY) < bestd) {
            bestd = std::abs(y - screenY);
            best = n;
        }
    }
    return best;
}

QString TzguideForm::storedText() const {
    QStringList messages;
    const QString stored = rtf::writeStored(*RichEdit1->document(), &messages);
    for (const QString& m : messages) notice(m);
    return stored;
}

void TzguideForm::show_guidebuttons() {
    plat::guarded(10647, [&] {
        cpos_ = pos();
        release_guidebuttons();
        if (!isVisible() || guideno_ < 1) return;
        const QStringList f = S().table().fields(course_, guideno_);
        const int frame = geometry().left() - frameGeometry().left();
        for (const PointerPlace& p : pointer_places(f, frameGeometry().topLeft(), frame,
                                                    [this](int line) { return GetScreenY(line); }, S().exefolder)) {
            auto* w = new TzguidebuttonForm(p.index, p.image, this);
            w->setGeometry(p.rect);
            buttons_ << w;
            w->show();
            w->raise();
        }
    });
}

void TzguideForm::release_guidebuttons() {
    for (TzguidebuttonForm* w : buttons_) {
        w->hide();
        w->deleteLater();
    }
    buttons_.clear();
}

bool TzguideForm::zis_linkword(int position, QString* word) const {
    const QTextBlock b = RichEdit1->document()->findBlock(position);
    if (!b.isValid()) return false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (!fr.isValid() || fr.text().trimmed().isEmpty() || !isLinkFormat(fr.charFormat())) continue;
        if (position >= fr.position() && position <= fr.position() + fr.length()) {
            *word = fr.text();
            return true;
        }
    }
    return false;
}

bool TzguideForm::linkword_on_line(const QPoint& viewportPoint, QString* word) const {
    const QTextCursor c = RichEdit1->cursorForPosition(viewportPoint);
    const QTextBlock b = c.block();
    const QTextLayout* l = b.layout();
    if (!l) return false;
    const QTextLine line = l->lineForTextPosition(c.positionInBlock());
    if (!line.isValid()) return false;
    const int from = b.position() + line.textStart(), to = from + line.textLength();
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (fr.text().trimmed().isEmpty() || !isLinkFormat(fr.charFormat())) continue;
        if (fr.position() < to && fr.position() + fr.length() > from) {
            *word = fr.text();
            return true;
        }
    }
    return false;
}

bool TzguideForm::eventFilter(QObject* o, QEvent* e) {
    if (o && o == mapping_ && e->type() == QEvent::Expose) {
        mapping_->removeEventFilter(this);
        mapping_ = nullptr;
        if (isVisible() && geometry().topLeft() != shownAt_)
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) moveOffControls();
            });
        return false;
    }
    if (o && o == screenShowing_ && e->type() == QEvent::Expose) {
        QTimer::singleShot(0, this, [this] {
            if (screenShowing_ && screen_ && screen_->isVisible()) showNow();
        });
        return false;
    }
    if (o && o == screen_ && e->type() == QEvent::Move && isVisible() && !followQueued_) {
        followQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                followQueued_ = false;
                if (isVisible()) moveOffControls();
            },
            Qt::QueuedConnection);
        return false;
    }
    // The screen the guide speaks of closed: the guide goes with it, unless it was shown just now
    // (the next step's guide, shown while the screen closes).
    if (o && (o == screen_ || o == subScreen_) && e->type() == QEvent::Hide &&
        !static_cast<QHideEvent*>(e)->spontaneous()) {
        watchScreen(nullptr);
        if (isVisible() && current_guideform() == this && shownFor_.isValid() && shownFor_.elapsed() > 300)
            start_deferred(Deferred::Close);
        return false;
    }
    if (o == RichEdit1->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            onTextClick(static_cast<QMouseEvent*>(e));
        } else if (e->type() == QEvent::MouseMove) {
            RichEdit1->viewport()->setCursor(Qt::ArrowCursor);
            // The text takes the focus of its window (a window in the background stays there), so
            // the wheel and keys scroll it once the guide is in front.
            if (isVisible() && buttons_.isEmpty() && !RichEdit1->hasFocus()) {
                RichEdit1->setFocus(Qt::MouseFocusReason);
                if (!RichEdit1->hasFocus() && isActiveWindow() && S().developerFolder) notice(QStringLiteral("error #4444"));
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TzguideForm::onTextClick(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        // A right click on selected text sets the selection's font and colour.
        if (RichEdit1->textCursor().hasSelection()) t4::apply_fontdialog_to_selection(RichEdit1, this);
        if (!S().authoring)
            for (TzguidebuttonForm* w : buttons_)
                if (w) w->show();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    if (S().authoring && !authoring_links_on()) return;
    const QPoint p = e->position().toPoint();
    QString word;
    const int pos = RichEdit1->cursorForPosition(p).position();
    bool found = zis_linkword(pos, &word);
    if (!found && !buttons_.isEmpty()) {
        for (const TzguidebuttonForm* w : buttons_)
            if (w && !w->isVisible()) {
                notice(QStringLiteral("error #8609"));
                break;
            }
        found = linkword_on_line(p, &word);
    }
    if (found) {
        // Followed after the click has been handled: the window may go away.
        QTimer::singleShot(0, this, [this, word] { zexecute_link(word); });
    }
    if (!S().authoring)
        for (TzguidebuttonForm* w : buttons_)
            if (w) w->show();
}

void TzguideForm::zexecute_link(const QString& word) {
    GuideState& s = S();
    if (s.authoring && !authoring_links_on()) return;
    if (word.startsWith(QLatin1String("http://")) || word.startsWith(QLatin1String("https://"))) {
        if (GuideHost* h = guide_host("openUrl"); h && !(h->program && h->program->openUrl(word.trimmed())))
            glog(QStringLiteral("zexecute_link: not opened ") + word.trimmed());
        return;
    }
    const QString hint = old_course_hint(word);
    if (!hint.isEmpty()) {
        notice(hint);
        return;
    }
    QStringList words = s.table().linkwords;
    // A word not listed yet is appended; its link text may still be empty.
    const int m = link_number(words, word);
    s.table().linkwords = words;
    if (s.zgfsuu >= 100) {
        glog(QStringLiteral("zexecute_link: link windows full"));
        return;
    }
    if (s.zguide_linkstack.isEmpty()) {
        s.zguide_savedcourse = std::max(1, s.zcno);
        s.zguide_savedno = s.zguideno;
        s.zcno = kLinkCourse;
    }
    s.zguide_linkstack.prepend(QString::number(m) + QLatin1Char('#'));
    if (current_guideform()) {
        glog(QStringLiteral("zguideForm.zexecute_linkkkkkk#1"));
        current_guideform()->hide();
        s.zgfsuu += 1;
    }
    s.linkstring = word;
    s.zguideno = m;
    start_deferred(Deferred::Link);
}

void TzguideForm::guideButtonClick() {
    GuideState& s = S();
    glog(QStringLiteral("zguideForm.guideButtonClickkkkk#1"));
    const QString cap = guideButton->text();
    const int n = guideno_;
    const bool closing = cap == QStringLiteral("終了") || cap == QStringLiteral("戻る") ||
                         cap == QStringLiteral("中断") || cap == QStringLiteral("閉じる");
    if (cap == QStringLiteral("次へ") && n == 100) {
        if (s.developerFolder) {
            notice(QStringLiteral("《忘備録》not is_programingの時はこのオペガイドはshowmodal動作をします。"));
            hide();
        } else {
            accept();
        }
        if (s.zcno == 1) start_deferred(Deferred::Close);
        return;
    }
    if ((cap == QStringLiteral("戻る") || cap == QStringLiteral("閉じる")) && s.zguide_savedcourse > 0) {
        glog(QStringLiteral("zguideForm.guideButtonClickkkkk#3"));
        start_deferred(Deferred::LinkReturn);
        return;
    }
    if (closing) {
        glog(QStringLiteral("zguideForm.guideButtonClickkkkk#4"));
        if (s.zcno == 1 && n >= 1000) accept();
        else hide();
        if (s.zcno == 1) {
            if (n == 113) {
                if (GuideHost* h = guide_host("hidePhrasePanel")) h->hidePhrasePanel();
            }
            start_deferred(Deferred::Close);
        } else if (s.zcno >= 2 && s.zcno <= 6) {
            start_deferred(Deferred::Close2);
        }
        return;
    }
    if (s.authoring) authoring_register(false);
    glog(QStringLiteral("zguideForm.guideButtonClickkkkk#8"));
    hide();
    close_guidemakeform();
    if (s.zcno == 1 && n == 29) {
        if (GuideHost* h = guide_host("addDemoTree")) h->addDemoTree();
    }
    if (TzguideForm* f = current_guideform()) f->zshowguideform(n + 1);
}

void TzguideForm::guideButton2Click() {
    GuideState& s = S();
    s.jumpcourse = s.zcno;
    s.jumpguide = s.zguideno - 1;
    start_deferred(Deferred::Jump);
}

void TzguideForm::guidebutton0Click() {
    GuideState& s = S();
    set_noshow(s.zguideno);
    if (s.zcno == 1 && s.zguideno >= 80 && isModal()) accept();
    else hide();
    start_deferred(Deferred::Close);
}

bool TzguideForm::print_guide(QPrinter& printer) {
    QString text = S().table().field(course_, guideno_, Text);
    rtf::RunDocument doc;
    try {
        doc = rtf::readRuns(text);
    } catch (const std::exception& e) {
        glog(QStringLiteral("print: unreadable guide text: ") + plat::failureText(e));
        notice(plat::failureText(e));
        return false;
    }
    // The reader's guard messages, each once.
    doc.messages.removeDuplicates();
    for (const QString& m : doc.messages) notice(m);
    if (topButton->isVisible()) {
        // The title strip's caption as a bold 13-point second line, an empty line before and
        // after it.
        QVector<rtf::Run> runs;
        rtf::Run blank;
        blank.bold = true;
        blank.sizeno = 26;
        runs << blank;
        rtf::Run title = blank;
        title.cr = true;
        title.astring = topButton->CaptionLines().join(QString()).trimmed();
        runs << title;
        rtf::Run gap;
        gap.cr = true;
        runs << gap;
        bool first = true;
        for (rtf::Run r : doc.runs) {
            if (first && !r.astring.isEmpty()) {
                r.cr = true;
                first = false;
            }
            runs << r;
        }
        doc.runs = runs;
    }
    // Lines longer than the paper are broken at its printable width (170 mm of A4) instead of
    // running off the page.
    doc.runs = rtf::breakRuns(doc.runs, rtf::boxWidthPixels(170, 96), rtf::fontMeasure(doc, 96));
    t4::printsupport::setDocName(printer, QStringLiteral("Print Out"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        notice(QStringLiteral("印刷中断2"));
        return false;
    }
    rtf::PrintLayout layout;
    layout.baseSize = baseSize;
    rtf::printRuns(painter, doc, layout, [&printer] { t4::printsupport::newPage(printer); });
    painter.end();
    return true;
}

void TzguideForm::printButtonClick() {
    const t4::printsupport::PrinterPtr kept = t4::printsupport::newPrinter();
    QPrinter& printer = *kept;
    t4::printsupport::setCopyCount(printer, 1);
    GuideHost* h = guide_host("setupPrinter");
    const bool go = h && h->setupPrinter(printer);
    if (!go) {
        if (S().developerFolder) notice(QStringLiteral("印刷中断１"));
        return;
    }
    print_guide(printer);
    show_guidebuttons();
}

}  // namespace guide
