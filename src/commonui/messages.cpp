#include "commonui/messages.h"

#include "platformui/answerkeeper.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include "commonui/printlines.h"
#include "common/paths.h"
#include "common/settings.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <optional>

namespace t4 {

TmessageForm* messageform = nullptr;
Tmessage2Form* message2form = nullptr;
TuwagakiDlg* uwagakidlg = nullptr;
TprinttyuuForm* printtyuuform = nullptr;

namespace {

const QColor kYellow(255, 255, 0);

QFont namedFont(const QString& family, const QString& fallback) {
    QFont f(family);
    f.setFamilies({family, fallback});
    return f;
}

QFont boxFont() {
    QFont f = namedFont(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    f.setPointSizeF(kMessageFontPoints);
    return f;
}

QFont pGothic(int pixels) {
    QFont f = namedFont(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    f.setPixelSize(pixels);
    return f;
}

void fillColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

int widestLine(const QStringList& lines, const QFont& font) {
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    return widest;
}

// Height of the lines as a label shows them.
int textHeight(const QStringList& lines, const QFont& font) {
    return QFontMetrics(font).lineSpacing() * static_cast<int>(lines.size());
}

// The widest text a box can hold with its frame inside the screen's work area.
int widestTextOnScreen(QDialog& box) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::numeric_limits<int>::max();
    const QMargins frame = plat::frame_margins(&box);
    const int frames = std::max(2 * message_window_metrics().frame, frame.left() + frame.right());
    return std::max(50, screen->availableGeometry().width() - frames - 40);
}

// The lines as the box's label shows them: a lone LF breaks a line there too, and a line wider
// than the screen lets the box be is broken, a path after a folder, so the box stays on the
// screen and a file name shows whole.
QStringList shownLines(const QString& text, QDialog& box) {
    const QFontMetrics fm(box.font());
    const int most = widestTextOnScreen(box);
    QStringList lines;
    for (const QString& line : message_label_text(text).split(QLatin1Char('\n')))
        lines += wrap_message_line(line, most, [&fm](const QString& s) { return fm.horizontalAdvance(s); });
    return lines;
}

QWidget* visibleGuideWindow(const MessageBoxHost& host) {
    if (!host.guideWindow) return nullptr;
    QWidget* g = host.guideWindow();
    return g && g->isVisible() ? g : nullptr;
}

// A box without a parent stands over the window in front (the window manager keeps it above that
// window); untied, it would belong to the program's hidden leader window.
void tieToFrontWindow(QWidget& box) {
    // Never a guide the user clicked last: the guide is made usable over the box, and the two
    // would stand over each other.
    QWidget* front = plat::window_in_front();
    if (!front || front == &box || box.parentWidget() || !front->windowHandle()) return;
    box.winId();
    if (QWindow* w = box.windowHandle()) w->setTransientParent(front->windowHandle());
}

// Centres the box horizontally; vertically above an open guide window, else centred. A guide
// the box would cover moves down out of its way and goes back when the box closes, however it
// is closed.
// The places are of frames, title bar included, as framed() gives them, so a guide is moved only for
// a box that reaches it.
void placeBox(QWidget& box, const MessageBoxLayout& l, const MessageBoxHost& host) {
    const QRect screen = plat::screen_geometry();
    QWidget* guide = visibleGuideWindow(host);
    std::optional<int> guideHeight;
    if (guide) guideHeight = plat::framed(guide).height();
    // Made first, so that the frame is the one it will be shown with.
    box.winId();
    const QMargins m = plat::frame_margins(&box);
    const QSize outer = QSize(l.clientWidth, l.clientHeight).grownBy(m);
    const MessageBoxPlacement p = place_message_box(screen.height(), outer.height(), guideHeight);
    // Centred across over the window it is asked from: the screen for the main window filling it,
    // the dialog for a box a dialog asks (which need not stand in the screen's middle).
    int left = screen.x() + (screen.width() - outer.width()) / 2;
    if (const QWidget* front = plat::window_in_front(); front && front != &box && front->isVisible() && !front->isMinimized())
        left = std::clamp(plat::framed(front).center().x() - outer.width() / 2, screen.left(),
                          std::max(screen.left(), screen.right() + 1 - outer.width()));
    const QPoint at(left, screen.y() + p.top);
    // The client area's place: move() would place the frame the window system reports, which
    // need not be the one framed() allows for.
    box.setGeometry(QRect(at + QPoint(m.left(), m.top()), box.size()));
    if (guide && p.guideTop)
        plat::move_aside_for_modal(guide, &box, QRect(at, outer), QPoint(plat::framed(guide).x(), screen.y() + *p.guideTop));
}

void buildBoxFrame(QDialog& box, QLabel*& label, QWidget*& panel, QPushButton*& print,
                   QTimer*& timer, const QString& text, const MessageBoxLayout& l, const MessageBoxHost& host) {
    box.setWindowTitle(QStringLiteral("情報"));
    fillColor(&box, kYellow);
    box.setFixedSize(l.clientWidth, l.clientHeight);

    label = new QLabel(&box);
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setText(message_label_text(text));
    label->move(16, 8);
    label->adjustSize();

    panel = new QWidget(&box);
    panel->setObjectName(QStringLiteral("lowerPanel"));
    fillColor(panel, kYellow);
    panel->setGeometry(0, l.clientHeight - kMessageLowerPanelHeight, l.clientWidth,
                       kMessageLowerPanelHeight);

    print = new QPushButton(QStringLiteral("印刷"), panel);
    print->setObjectName(QStringLiteral("printButton"));
    print->setGeometry(l.printLeft, kMessageButtonTop, kMessagePrintButtonWidth, kMessageButtonHeight);
    print->setVisible(l.printVisible);

    timer = new QTimer(&box);
    timer->setObjectName(QStringLiteral("showTimer"));
    timer->setInterval(300);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &box, [&host] {
        if (visibleGuideWindow(host) && host.showGuideButtons) host.showGuideButtons();
    });
}

// A box whose text needs more room than the screen's work area gives is cut to the area: the
// text scrolls, the lower panel and its buttons stay at the bottom, centred as before.
void fitBoxToScreen(QDialog& box, QLabel* label, QWidget* panel, MessageBoxLayout& l) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame as designed, or as the window system will draw it when that is larger.
    const QMargins frame = plat::frame_margins(&box);
    const int maxW = area.width() - std::max(l.width - l.clientWidth, frame.left() + frame.right());
    const int maxH = area.height() - std::max(l.height - l.clientHeight, frame.top() + frame.bottom());
    if (l.clientWidth <= maxW && l.clientHeight <= maxH) return;
    const int w = std::min(l.clientWidth, maxW), h = std::min(l.clientHeight, maxH);
    const int shift = (l.clientWidth - w) / 2;
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("textScrollBox"));
    scroll->setFrameShape(QFrame::NoFrame);
    fillColor(scroll->viewport(), kYellow);
    scroll->setGeometry(0, 0, w, h - kMessageLowerPanelHeight);
    label->setParent(nullptr);
    label->move(16, 8);
    auto* holder = new QWidget;
    fillColor(holder, kYellow);
    label->setParent(holder);
    holder->resize(label->width() + 32, label->height() + 16);
    scroll->setWidget(holder);
    panel->setGeometry(0, h - kMessageLowerPanelHeight, w, kMessageLowerPanelHeight);
    // Centred buttons move with the centre; one at the right edge (印刷) keeps its margin there.
    for (QWidget* c : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool rightEdge = c->x() > l.clientWidth * 2 / 3;
        const int x = rightEdge ? w - (l.clientWidth - c->x()) : c->x() - shift;
        c->move(std::clamp(x, 0, std::max(0, w - c->width())), c->y());
    }
    box.setFixedSize(w, h);
    l.width -= l.clientWidth - w;
    l.height -= l.clientHeight - h;
    l.clientWidth = w;
    l.clientHeight = h;
}

void printMessageText(const QString& text, QWidget* parent, const MessageBoxHost& host) {
    const QStringList lines = split_message_lines(text);
    if (host.printLines)
        host.printLines(lines, 20);
    else
        printstringlist(lines, 20, parent, host.choosePrinter);
}

void startGuideButtonsTimer(const MessageBoxHost& host) {
    if (host.startGuideButtonsTimer) host.startGuideButtonsTimer();
}

// Clears a program-wide reference when the modal run ends, however it ends.
template <class T>
struct ReferenceGuard {
    T*& ref;
    ~ReferenceGuard() { ref = nullptr; }
};

// Without a GUI (command-line tools) a box cannot be shown: the text goes to the warning log.
bool hasGui(const QString& text) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    qWarning("%s", qPrintable(text));
    return false;
}

void showInformation(const QString& text, bool checkQuestion, const MessageBoxHost& host,
                     const std::optional<QPoint>& at = {}) {
    if (!hasGui(text)) return;
    if (messageform) return;
    if (checkQuestion && message2form) showInformation(QStringLiteral("error #8432"), false, host);
    if (messageform) return;
    TmessageForm form(text, host);
    tieToFrontWindow(form);
    QWidget* front = QApplication::activeWindow();
    if (!at && front && front->isVisible() && front->property(kBoxesOverProperty).toBool()) {
        plat::centre_inside_screen(&form, plat::framed(front));
    } else if (at) {
        const QRect area = plat::screen_geometry();
        form.move(std::clamp(at->x(), area.left(), std::max(area.left(), area.right() + 1 - form.layout().width)),
                  std::clamp(at->y(), area.top(), std::max(area.top(), area.bottom() + 1 - form.layout().height)));
    } else if (host.informationLeft >= 0) {
        const QRect screen = plat::screen_geometry();
        // Its frame, as placeBox places it.
        form.winId();
        const QMargins m = plat::frame_margins(&form);
        const int outerHeight = form.height() + m.top() + m.bottom();
        form.setGeometry(QRect(QPoint(screen.x() + host.informationLeft + m.left(),
                                      screen.y() + (screen.height() - outerHeight) / 2 + m.top()),
                               form.size()));
    } else {
        placeBox(form, form.layout(), host);
    }
    messageform = &form;
    ReferenceGuard<TmessageForm> guard{messageform};
    form.exec();
}

QTimer* noticeTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { close_uwagakidlg(); });
    }
    return timer;
}

}  // namespace

const MessageWindowMetrics& message_window_metrics() {
    static const MessageWindowMetrics metrics = [] {
        MessageWindowMetrics m;
        if (QScreen* s = QGuiApplication::primaryScreen()) m.screendpi = s->logicalDotsPerInchX();
        return m;
    }();
    return metrics;
}

// ---- information box

TmessageForm::TmessageForm(const QString& text, const MessageBoxHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      text_(text),
      host_(host) {
    setFont(boxFont());
    const QStringList lines = split_message_lines(text);
    const QStringList shown = shownLines(text, *this);
    layout_ = layout_messageform(widestLine(shown, font()), lines.size(), message_window_metrics(),
                                 textHeight(shown, font()), host_.printButtonMinLines);
    buildBoxFrame(*this, Label1, lowerPanel, printButton, showTimer, shown.join(QLatin1Char('\n')), layout_, host_);

    closeButton = new QPushButton(QStringLiteral("閉じる"), lowerPanel);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setGeometry(layout_.closeLeft, kMessageButtonTop, kMessageCloseButtonWidth,
                             kMessageButtonHeight);
    closeButton->setDefault(true);
    closeButton->setFocus();
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printButtonClick(); });
    fitBoxToScreen(*this, Label1, lowerPanel, layout_);
}

void TmessageForm::reject() { closeButtonClick(); }

void TmessageForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    showTimer->start();
}

void TmessageForm::closeButtonClick() {
    startGuideButtonsTimer(host_);
    done(QDialog::Accepted);
}

void TmessageForm::printButtonClick() { printMessageText(text_, this, host_); }

void show_messageform(const QString& text, const MessageBoxHost& host) { showInformation(text, true, host); }

void show_messageform_at(const QString& text, const QPoint& at, const MessageBoxHost& host) {
    showInformation(text, true, host, at);
}

// ---- question box

Tmessage2Form::Tmessage2Form(const QString& text, const QString& buttonList, const MessageBoxHost& host,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), text_(text), host_(host) {
    setFont(boxFont());
    const QStringList items = split_button_list(buttonList);
    std::vector<MessageButtonToken> made;
    for (const QString& item : items) {
        if (auto token = find_message_button_token(item)) {
            made.push_back(*token);
        } else {
            show_messageform(QStringLiteral("error #4321-5 amessage=") + buttonList, host_);
            made.push_back({item, QString(), 0});
        }
    }
    buttonsuu = static_cast<int>(made.size());
    const QStringList lines = split_message_lines(text);
    const QStringList shown = shownLines(text, *this);
    layout_ = layout_message2form(widestLine(shown, font()), lines.size(), buttonsuu,
                                  message_window_metrics(), textHeight(shown, font()));
    buildBoxFrame(*this, Label1, lowerPanel, printButton, showTimer, shown.join(QLatin1Char('\n')), layout_, host_);
    connect(printButton, &QPushButton::clicked, this, [this] { printButtonClick(); });

    for (int i = 0; i < buttonsuu; ++i) {
        auto* b = new QPushButton(made[i].caption, lowerPanel);
        b->setObjectName(QStringLiteral("button%1").arg(i));
        b->setGeometry(layout_.buttonLefts[i], kMessageButtonTop, kMessageMadeButtonWidth,
                       kMessageButtonHeight);
        connect(b, &QPushButton::clicked, this, [this, i] { madeButtonClick(i); });
        buttons.push_back(b);
        results.push_back(made[i].result);
    }
    // Its buttons are the only way out; a box none of whose buttons closes it would hold the
    // program: it gets a close box.
    canClose_ = std::none_of(results.begin(), results.end(), [](int r) { return r != 0; });
    if (canClose_) setWindowFlag(Qt::WindowCloseButtonHint, true);
    else plat::keep_answer_explicit(*this);
    if (!buttons.empty()) buttons.front()->setFocus();
    fitBoxToScreen(*this, Label1, lowerPanel, layout_);
}

void Tmessage2Form::reject() {
    if (canClose_) done(0);
}

void Tmessage2Form::closeEvent(QCloseEvent* e) {
    if (canClose_) {
        setResult(0);
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

void Tmessage2Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    showTimer->start();
}

void Tmessage2Form::madeButtonClick(int index) {
    startGuideButtonsTimer(host_);
    if (results[index] != 0) done(results[index]);
}

void Tmessage2Form::printButtonClick() { printMessageText(text_, this, host_); }

int show_message2form(const QString& text, int /*kind*/, const QString& buttons, int /*reserved*/,
                      const MessageBoxHost& host) {
    if (!hasGui(text)) return 0;
    if (messageform || message2form) {
        show_messageform(QStringLiteral("error #4321"), host);
        return 0;
    }
    Tmessage2Form form(text, buttons, host);
    tieToFrontWindow(form);
    placeBox(form, form.layout(), host);
    message2form = &form;
    ReferenceGuard<Tmessage2Form> guard{message2form};
    return form.exec();
}

// ---- guide notice

TmymessageDlg::TmymessageDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("オペレーションガイド"));
    setFont(pGothic(12));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(16, 16);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    CheckBox1 = new QCheckBox(QStringLiteral("今後この画面を表示しない"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(8, 14);
    CheckBox1->adjustSize();
    OKBtn = new QPushButton(QStringLiteral("OK"), Panel1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    setText(QString());
}

void TmymessageDlg::setText(const QString& text) {
    Label1->setWordWrap(false);
    Label1->setText(message_label_text(text));
    Label1->adjustSize();
    // Lines wider than the screen are wrapped, so the box and its text stay whole.
    const int room = plat::screen_geometry().width() - 16 - 32;
    if (Label1->width() > room) {
        Label1->setWordWrap(true);
        Label1->resize(room, Label1->heightForWidth(room));
    }
    relayout();
}

void TmymessageDlg::setDialogWidth(int width) {
    wantedWidth_ = width;
    relayout();
}

void TmymessageDlg::relayout() {
    const int w = std::min(std::max({432, wantedWidth_, Label1->width() + 32}), std::max(432, plat::screen_geometry().width() - 16));
    const int h = std::max(159, Label1->height() + 16 + 16 + 39);
    setFixedSize(w, h);
    Panel1->setGeometry(0, h - 39, w, 39);
    OKBtn->setGeometry(175 + (w - 432) / 2, 6, 75, 25);
    plat::centre_inside_screen(this);
}

bool show_guide_notice(const QString& key, const QString& text, int width) {
    if (read_setting(QStringLiteral("ガイド"), key, QStringLiteral("要")) != QStringLiteral("要"))
        return false;
    TmymessageDlg dlg;
    dlg.setText(text);
    if (width > 0) dlg.setDialogWidth(width);
    dlg.exec();
    if (dlg.CheckBox1->isChecked()) write_setting(QStringLiteral("ガイド"), key, QStringLiteral("否"));
    return true;
}

// ---- progress window

// A dialog window, not a plain one: X11 window managers learn the window it stands over only for
// dialogs and tool windows.
TprinttyuuForm::TprinttyuuForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // It only reports progress: guides keep off the working screen's controls, not the bar's.
    setProperty(plat::kStatusWindow, true);
    setWindowTitle(QString(17, QChar(0x3000)) + QStringLiteral("印刷中です"));
    Label1 = new QLabel(QStringLiteral("しばらくお待ち下さい"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(pGothic(19));
    Label1->move(136, 16);
    Label1->adjustSize();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(32, 37, 409, 16);
    printtyuuform = this;
}

TprinttyuuForm::~TprinttyuuForm() {
    if (printtyuuform == this) printtyuuform = nullptr;
}

void TprinttyuuForm::showEvent(QShowEvent* e) {
    const MessageWindowMetrics& m = message_window_metrics();
    const int w = 434 - 2 * m.frame;
    setFixedSize(w, 137 - m.caption - 2 * m.frame);
    ProgressBar1->move((w - ProgressBar1->width()) / 2, ProgressBar1->y());
    const QRect screen = plat::screen_geometry();
    move(screen.x() + (screen.width() - 434) / 2, screen.y() + (screen.height() - 137) / 2);
    // Seen over the window the user works in, whoever opened it.
    plat::stand_over_front_window(this);
    QWidget::showEvent(e);
}

void TprinttyuuForm::setProgress(int percent) {
    ProgressBar1->setValue(percent);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- self-closing notice

TuwagakiDlg::TuwagakiDlg(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(pGothic(15));
    Label1->move(24, 16);
    setText(QStringLiteral("上書き保存完了"));
}

void TuwagakiDlg::setText(const QString& text) {
    Label1->setText(text);
    Label1->adjustSize();
    setFixedSize(std::max(145, Label1->x() + Label1->width() + 16),
                 std::max(48, Label1->y() + Label1->height() + 14));
    const QRect screen = plat::screen_geometry();
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}

void TuwagakiDlg::showEvent(QShowEvent* e) {
    // Watches for dialogs only while it is up.
    qApp->installEventFilter(this);
    QWidget::showEvent(e);
}

void TuwagakiDlg::hideEvent(QHideEvent* e) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(e);
}

bool TuwagakiDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Show && o != this && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() && (qobject_cast<QDialog*>(w) || w->isModal())) hide();
    }
    return false;
}

TuwagakiDlg* show_uwagakidlg(const QString& text, const QColor& textColor, const QColor& background, int ms) {
    if (uwagakidlg) close_uwagakidlg();
    auto* dlg = new TuwagakiDlg;
    dlg->setText(text);
    QPalette p = dlg->Label1->palette();
    p.setColor(QPalette::WindowText, textColor);
    dlg->Label1->setPalette(p);
    if (background.isValid()) fillColor(dlg, background);
    uwagakidlg = dlg;
    dlg->show();
    noticeTimer()->start(ms);
    return dlg;
}

void close_uwagakidlg() {
    noticeTimer()->stop();
    if (!uwagakidlg) return;
    TuwagakiDlg* dlg = uwagakidlg;
    uwagakidlg = nullptr;
    dlg->hide();
    delete dlg;
}

namespace {

void notifyMiharitsuke(const QString& text, const QString& devError) {
    if (uwagakidlg) {
        if (is_developer_folder()) show_messageform(devError);
        close_uwagakidlg();
    }
    show_uwagakidlg(text, Qt::red, Qt::white);
}

}  // namespace

void notify_syasin_miharitsuke() {
    plat::guarded(10160, [&] { notifyMiharitsuke(QStringLiteral("  写真未貼付け"), QStringLiteral("error #2467-1")); });
}

void notify_sankouzu_miharitsuke() {
    plat::guarded(10161, [&] { notifyMiharitsuke(QStringLiteral("  参考図未貼付け"), QStringLiteral("error #2467-2")); });
}

}  // namespace t4
