/*
 * Runs the main window of a photo sorter: the photos to sort on the left, the destination folder
 * tree and an enlarged photo in the middle, the photos of the selected folder on the right. The
 * start goes through FormCreate, which sets the shared paths, and then showTimerTimer, which asks
 * for the destination and loads the session `s`. A click on a photo changes `s`, and showikdisps
 * then fills the cells of a pane from the lists that `s` holds. Short timers act as locks, so that
 * page turns, clicks and hovering do not overtake a page being shown. A tick each second offers a
 * step guide that suits the state of the work, and an ordinary dialog closes it.
 */
#include "sorter/mainform.h"

#include "commonui/helpwindow.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "common/oneatatime.h"
#include "common/settingsfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/fonts.h"
#include "platform/reducedcopy.h"
#include "platformui/lineedit.h"
#include "platformui/screenfit.h"
#include "sorter/sorterforms.h"
#include "sorter/thumbimage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStorageInfo>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sorter {

namespace {
const QString kEnv = QStringLiteral("環境");

QString blankPath() { return env().sortprogramfolder + QStringLiteral("/blank.jpg"); }

// The blank picture of the program folder, read again when that folder changes.
struct Blank {
    QString path;
    QImage image;
    bool white = false;  // the shipped one: an empty cell's white ground is its picture already
};

// Every cell without a picture asks for this during a paint, so the file is read only when its
// path differs from the one held. The reference stays valid, but its contents change once the
// program folder does.
const Blank& blank() {
    static Blank b;
    if (const QString p = blankPath(); b.path != p) {
        b.path = p;
        b.image = blank_picture(p);
        b.white = picture_is_white(b.image);
    }
    return b;
}

const QImage& blankImage() { return blank().image; }
bool blankImageIsWhite() { return blank().white; }

// A failure while painting is shown once the painting is over, once for each text.
void reportPaintFailure(QWidget* w, const std::exception& e, QString& told) {
    const QString text = plat::failureText(e);
    // `told` keeps the last text reported, so a repaint that fails in the same way stays silent
    // instead of bringing up message after message.
    if (text == told) return;
    told = text;
    // A message shown inside paintEvent could start another paint while the painter is still
    // active. The zero timer waits until control is back in the event loop, and with `w` as its
    // context the report is dropped if the widget is destroyed first.
    QTimer::singleShot(0, w, [text] { plat::reportTopLevel(plat::Error(text)); });
}

// The mount point holding the path is a removable medium.
bool isRemovable(const QString& path) {
    const QStorageInfo si(path);
    if (!si.isValid()) return false;
    const QString root = si.rootPath();
    // Desktop systems mount USB media in these places. The path is tried before the kernel's flag
    // because many USB hard disks report themselves there as not removable.
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))) return true;
    // Links to a device are resolved to the real node. A source that is no file, such as a network
    // share, gives an empty path and so the answer false.
    QString dev = QFileInfo(QString::fromLocal8Bit(si.device())).canonicalFilePath();
    if (!dev.startsWith(QLatin1String("/dev/"))) return false;
    dev = dev.mid(5);
    // The kernel lists whole disks in /sys/block, not partitions, so the name is shortened from
    // the end until one matches: sdb1 fails and sdb is read; nvme0n1p2 goes through nvme0n1p to
    // nvme0n1.
    for (QString name = dev; !name.isEmpty(); name.chop(1)) {
        QFile f(QStringLiteral("/sys/block/") + name + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1";
    }
    return false;
}
}  // namespace

// ---- small widgets

TitleBar::TitleBar(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    setFixedHeight(40);
    // These parts of the caption's format stay the same; its top and width are worked out at each
    // paint.
    moji_.fontsizemm = 14;
    moji_.styleno = 2;
    moji_.leftmm = 2;
    moji_.color = 255;
}

void TitleBar::setCaption(const QString& text, const QColor& color) {
    moji_.text = text;
    color_ = color;
    update();
}

QFont TitleBar::labelFont() {
    QFont f = plat::familyFont(QStringLiteral("ＭＳ ゴシック"));
    f.setPixelSize(13);
    // Without merging, Qt does not take a glyph that this face lacks from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::blue);
    p.setPen(Qt::white);
    p.setFont(labelFont());
    p.drawText(QRect(4, 0, width() - 8, height() / 2), Qt::AlignLeft | Qt::AlignVCenter, label_);
    // The caption is centred in the lower half by its font size. At the fixed height of 40 that is
    // 20 + (20 - 14) / 2 = 23; the mm fields hold pixels here.
    moji_.topmm = height() / 2 + (height() / 2 - moji_.fontsizemm) / 2;
    moji_.widthmm = plat::delphi::round(width() * 0.97);
    try {
        // displaymoji draws and answers true when the text was cut, so it has to stand first: the
        // comparison then only decides whether to tell. Remembering the text gives one signal for
        // each new caption, not one for each repaint.
        if (displaymoji(p, moji_, Qt::blue, color_) && cutTold_ != moji_.text) {
            cutTold_ = moji_.text;
            emit textCut();
        }
    } catch (const std::exception& e) {
        reportPaintFailure(this, e, paintFailureTold_);
    }
}

ThumbPane::ThumbPane(int pane, QWidget* parent) : QWidget(parent), pane_(pane) {
    // Without tracking, Qt sends moves only while a button is held, and hovering would not change
    // the enlarged photo.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

// Layout and cells are replaced together, one empty cell for each place, since painting and
// filling pair them by index. The pictures are gone afterwards, so the caller has to show the page
// again.
void ThumbPane::setLayoutFor(int columns) {
    plat::guarded(12209, [&] {
        free_thumbcells();
        columns_ = columns;
        layout_ = make_pane_layout(pane_, columns, width(), height(), 0, 96);
        cells.assign(layout_.cells.size(), Cell());
        update();
    });
}

void ThumbPane::free_thumbcells() {
    plat::guarded(12206, [&] { cells.clear(); });
}

// Another size may give another number of cells. If the number stays, the pictures are kept and
// drawn at their new places; if not, they are dropped and -1, which no mouse move sends, asks for
// the page to be filled again.
void ThumbPane::resizeEvent(QResizeEvent*) {
    const auto old = cells;
    layout_ = make_pane_layout(pane_, columns_, width(), height(), 0, 96);
    if (layout_.cells.size() != old.size()) {
        cells.assign(layout_.cells.size(), Cell());
        emit cellHovered(-1);  // owner redraws the page
    }
}

// Cells count from 1, so that 0 can mean a point outside them all and the mouse handlers can use
// the result as a condition.
int ThumbPane::cellAt(const QPoint& p) const {
    for (size_t i = 0; i < layout_.cells.size(); ++i)
        if (layout_.cells[i].cell.contains(p)) return int(i) + 1;
    return 0;
}

void ThumbPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Reduced drawings keep their thin lines when scaled into the cell.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), palette().color(QPalette::Button));
    // Both sizes are tested because free_thumbcells empties `cells` while the layout stays.
    for (size_t i = 0; i < layout_.cells.size() && i < cells.size(); ++i) {
        const ThumbCell& t = layout_.cells[i];
        const Cell& c = cells[i];
        p.fillRect(t.cell, Qt::white);
        const QImage& img = c.image.isNull() ? blankImage() : c.image;
        if (!img.isNull()) {
            // A cell is filled in one of three ways: the shared blank picture from a scaled copy,
            // a picture of its own marked blank stretched over the cell, or a photo that keeps its
            // proportions.
            if (c.blank && c.image.isNull()) {
                // A white blank picture leaves the white ground as it is.
                if (!blankImageIsWhite()) {
                    // One scaled copy serves the empty cells of the pane. It is compared in device
                    // pixels, so a cell of 100 x 75 at ratio 2 needs 200 x 150, and a window moved
                    // to a screen of another ratio gets a new copy.
                    const qreal dpr = devicePixelRatioF();
                    if (blankCell_.size() != t.cell.size() * dpr || blankCell_.devicePixelRatio() != dpr)
                        blankCell_ = cell_picture(img, t.cell.size(), dpr);
                    p.drawImage(t.cell.topLeft(), blankCell_);
                }
            } else if (c.blank) {
                p.drawImage(t.cell, img);
            } else {
                // A photo of 4000 x 3000 in a cell of 200 x 200 becomes 200 x 150. QRect::center()
                // rounds down, which the + 1 makes up for: a cell from 0, 200 wide, has its centre
                // at 99, and the photo starts at 99 - 100 + 1 = 0.
                const QSize s = img.size().scaled(t.cell.size(), Qt::KeepAspectRatio);
                p.drawImage(QRect(t.cell.center().x() - s.width() / 2 + 1, t.cell.center().y() - s.height() / 2 + 1,
                                  s.width(), s.height()),
                            img);
            }
        }
        // The frame comes after the picture, which would otherwise cover it.
        draw_cell_frame(p, t.cell, Qt::darkGray);
        tmoji m;
        m.leftmm = t.nameLabel.left();
        m.topmm = t.nameLabel.top();
        m.widthmm = t.nameLabel.width();
        m.fontsizemm = layout_.labelHeight;
        m.text = c.name;
        // Every cut text is remembered here, not just the last one: with two long names on a page,
        // a single slot would be overwritten in turn and each repaint would tell both again. `m`
        // is captured by reference, so the text is that of the label just drawn.
        auto tellCut = [&] {
            if (cutTold_.contains(m.text)) return;
            cutTold_ << m.text;
            emit textCut();
        };
        // The try stands inside the loop, so a label that cannot be drawn does not keep the cells
        // after it from being painted.
        try {
            if (!c.name.isEmpty() && displaymoji(p, m, palette().color(QPalette::Button), c.nameColor)) tellCut();
            if (pane_ == 1 && !c.folder.isEmpty()) {
                m.topmm = t.folderLabel.top();
                m.text = c.folder;
                if (displaymoji(p, m, palette().color(QPalette::Button), windowsColor(10027161))) tellCut();
            }
        } catch (const std::exception& e) {
            reportPaintFailure(this, e, paintFailureTold_);
        }
    }
}

void ThumbPane::mousePressEvent(QMouseEvent* e) {
    if (const int c = cellAt(e->position().toPoint())) emit cellPressed(c);
}

// Sent for each move within a cell, not just on entering it; thumbHovered drops the repeats.
void ThumbPane::mouseMoveEvent(QMouseEvent* e) {
    if (const int c = cellAt(e->position().toPoint())) emit cellHovered(c);
}

// Holds the tree's place in the centre panel until there is a tree. It gives the size hints of a
// tree, so the layout of the panel does not depend on which of the two is there.
EmptyTreeFrame::EmptyTreeFrame(QWidget* parent) : QFrame(parent) {
    // As QAbstractScrollArea sets itself up.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Base);
}

// QAbstractScrollArea's hint when its size adjusts to nothing, which a tree's is.
QSize EmptyTreeFrame::sizeHint() const { return QSize(256, 192); }

// QAbstractScrollArea's: both scroll bars' hints and the frame.
QSize EmptyTreeFrame::minimumSizeHint() const {
    // The scroll bars are measured once, in this widget's style, and the sum is kept; the frame
    // width is read anew at each call.
    if (!bars_.isValid()) {
        QScrollBar h(Qt::Horizontal), v(Qt::Vertical);
        h.setStyle(style());
        v.setStyle(style());
        bars_ = QSize(h.sizeHint().width() + v.sizeHint().width(), v.sizeHint().height() + h.sizeHint().height());
    }
    return bars_ + QSize(2 * frameWidth(), 2 * frameWidth());
}

void EmptyTreeFrame::paintEvent(QPaintEvent* e) {
    {
        // The inner block ends this painter before QFrame::paintEvent opens its own, as Qt allows
        // one active painter on a device. The ground goes first so that the frame is drawn over
        // it.
        QPainter p(this);
        p.fillRect(contentsRect(), palette().brush(QPalette::Base));
    }
    QFrame::paintEvent(e);
}

// A null image leaves the view white. `stretch` gives up the proportions; show_a_gazou asks for it
// with the blank picture alone.
void ImageView::setImage(const QImage& img, bool stretch) {
    image_ = img;
    stretch_ = stretch;
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (image_.isNull()) return;
    if (stretch_) {
        p.drawImage(rect(), image_);
        return;
    }
    const QSize s = image_.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), image_);
}

// ---- guide window

TguidebuttonForm::TguidebuttonForm(const GuidePointer& p, QWidget* guide)
    : QWidget(guide, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      imagePath(p.image) {
    // The pointer appears while the user works in the main window, so showing it must not take the
    // activation away.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("guidebuttonForm%1").arg(p.number));
    // A picture that cannot be loaded is logged and otherwise accepted: the window then shows as a
    // white rectangle.
    hasImage = image_.load(imagePath);
    append_log(QStringLiteral("zzzz#1 %1 currentguidebuttonimageeee=%2")
                   .arg(hasImage ? QStringLiteral("exist") : QStringLiteral("not exist"), imagePath));
    setGeometry(p.rect);
}

void TguidebuttonForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (hasImage) painter.drawImage(rect(), image_);
}

// Shows one guide, guideno_ counted from 1, step by step, step_ counted from 0. A step is a list
// of strings: 0 the marked-up text, 1 and 2 the position, 3 and 4 the size, 5 the caption of the
// button that goes on. A field that is absent reads as empty.
TguideForm::TguideForm(const GuideData& data, int courseno, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), data_(data), courseno_(courseno) {
    setWindowTitle(QStringLiteral("オペレーションガイド"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* v = new QVBoxLayout(this);
    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("RichEdit1"));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    QPalette pal = text_->palette();
    pal.setColor(QPalette::Base, windowsColor(0xFFF0E8));
    text_->setPalette(pal);
    v->addWidget(text_, 1);
    auto* h = new QHBoxLayout;
    auto* never = new t4::TMakatiButton(this);
    never->setObjectName(QStringLiteral("guideButtona"));
    never->setCaptionLines({QStringLiteral("今後このガイド"), QStringLiteral("は表示しない")});
    never->setMinimumSize(120, 40);
    next_ = new QPushButton(this);
    h->addWidget(never);
    h->addStretch();
    h->addWidget(next_);
    v->addLayout(h);
    // Both timers end in show_guidebuttons, the short one after the window or a new step appears,
    // the long one after a move. The wait lets the window reach its place first, since the
    // pointers are placed by its position and its text lines.
    showTimer.setInterval(300);
    showTimer.setSingleShot(true);
    reshowTimer.setInterval(1000);
    reshowTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, this, [this] { show_guidebuttons(); });
    connect(&reshowTimer, &QTimer::timeout, this, [this] { show_guidebuttons(); });
    connect(next_, &QPushButton::clicked, this, [this] {
        ++step_;
        // After the last step the window is hidden and nothing is recorded, so guideTick may offer
        // the same guide again. The other button is the one that turns a guide off.
        if (step_ < int(data_.guides[guideno_ - 1].size())) {
            showStep();
            showTimer.start();
        } else {
            hide();
        }
    });
    connect(never, &QPushButton::clicked, this, [this] {
        // One key holds the flags of all guides of the course. The stored value is therefore read
        // again and passed through guide_dismissed, not replaced by a new one.
        const QString key = QString::number(courseno_);
        write_setting(QStringLiteral("ガイド"), key,
                      guide_dismissed(read_setting(QStringLiteral("ガイド"), key, QString()), guideno_));
        // Hidden before the message, because this window stays on top and could lie over it.
        hide();
        show_messageform(QStringLiteral("このガイドは【ｶﾞｲﾄﾞ再開】ボタンがクリックされるまで表示されません。"));
    });
}

TguideForm::~TguideForm() { release_guidebuttons(); }

// A number without a guide, or a guide with no text in any of its steps, shows nothing and is no
// error.
void TguideForm::showguideform(int n) {
    if (n < 1 || n > data_.count()) return;
    guideno_ = n;
    step_ = 0;
    // Steps without text are skipped.
    while (step_ < int(data_.guides[n - 1].size()) && data_.guides[n - 1][step_].value(0).isEmpty()) ++step_;
    if (step_ >= int(data_.guides[n - 1].size())) return;
    showStep();
    show();
    // showStep has already asked for this, but moveOffControls does nothing while the window is
    // hidden; the first step needs the call again once it is visible.
    moveOffControls();
}

QString TguideForm::text() const { return text_->toPlainText(); }

void TguideForm::moveOffControls() {
    if (!isVisible()) return;
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    // The owner turns the text into the screen places it speaks of, so that the guide does not
    // cover what it tells the user to click. Without that function the list is empty.
    plat::move_off_controls_of(this, over, namedPlaces ? namedPlaces(text()) : QList<QRect>{});
}

void TguideForm::showStep() {
    release_guidebuttons();
    const QStringList& f = data_.guides[guideno_ - 1][step_];
    text_->setPlainText(guide_plain_text(f.value(0)));
    // An unknown control word is told, yet the step is still shown with the text that could be
    // read.
    if (has_unknown_control_word(f.value(0))) t4::program_dialogs().information(QStringLiteral("error #98762"));
    // Room on the left for the pointer windows.
    QTextFrameFormat ff = text_->document()->rootFrame()->frameFormat();
    ff.setLeftMargin(24);
    text_->document()->rootFrame()->setFrameFormat(ff);
    // The caption ends at the first '&', so "abc&1" gives "abc". With nothing before it, the
    // button gets the word for closing.
    next_->setText(f.value(5).section(QLatin1Char('&'), 0, 0).isEmpty() ? QStringLiteral("閉じる")
                                                                          : f.value(5).section(QLatin1Char('&'), 0, 0));
    const QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
    // Guide lengths count on a screen 1024 wide, and this one factor scales both axes: on a screen
    // 2048 wide, 100 becomes 200.
    const double k = scr.width() / 1024.0;
    // Only the part before '+' is the position: "300+2" gives 300.
    const int x = f.value(1).section(QLatin1Char('+'), 0, 0).toInt();
    // toInt gives 0 for a field that is empty or no number, and the lower limits of 200 and 120
    // then still leave a usable window.
    resize(std::max(200, int(f.value(3).toInt() * k)), std::max(120, int(f.value(4).toInt() * k)));
    QWidget* p = parentWidget();
    const QPoint origin = p ? p->geometry().topLeft() : scr.topLeft();
    move(origin + QPoint(int(x * k), int(f.value(2).toInt() * k)));
    moveOffControls();
}

int TguideForm::lineTop(int line) const {
    // Screen y of the top of text line `line` (from 1, wrapped lines counted).
    int seen = 0;
    const QTextDocument* doc = text_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        const QRectF br = doc->documentLayout()->blockBoundingRect(b);
        for (int i = 0; l && i < l->lineCount(); ++i) {
            if (++seen >= line) {
                // The layout gives places in the document; taking off the scroll position turns
                // them into places in the viewport, which can be mapped to the screen.
                const int y = int(br.top() + l->lineAt(i).y()) - text_->verticalScrollBar()->value();
                return text_->viewport()->mapToGlobal(QPoint(0, y)).y();
            }
        }
    }
    // A line number past the end gets the top of the text area.
    return text_->viewport()->mapToGlobal(QPoint(0, 0)).y();
}

void TguideForm::show_guidebuttons() {
    guardedText(QStringLiteral("Error #10647"), [&] {
        // Released first, so a repeated call replaces the pointers instead of doubling them, and a
        // hidden guide is left with none.
        release_guidebuttons();
        if (!isVisible() || guideno_ < 1) return;
        const QStringList& f = data_.guides[guideno_ - 1][step_];
        // The width of the window frame at the left: where the client area starts, less where the
        // whole window starts.
        const int frame = geometry().left() - frameGeometry().left();
        for (const GuidePointer& p : guide_pointers(f, frameGeometry().topLeft(), frame,
                                                    [this](int line) { return lineTop(line); },
                                                    env().sortprogramfolder)) {
            // The guide owns the new window as its parent; pointers_ lists it as well, as
            // release_guidebuttons works from that list.
            auto* w = new TguidebuttonForm(p, this);
            pointers_.push_back(w);
            w->show();
        }
    });
}

// Each window is hidden at once and deleted when control is back in the event loop. The list is
// emptied too, so a second call, which happens when a guide is hidden and then destroyed, finds
// nothing to do.
void TguideForm::release_guidebuttons() {
    for (TguidebuttonForm* w : pointers_) {
        w->hide();
        w->deleteLater();
    }
    pointers_.clear();
}

void TguideForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    showTimer.start();
}

// Every way of hiding the guide, by its buttons or by close_guides, comes through here, so neither
// pointers nor a waiting timer are left behind.
void TguideForm::hideEvent(QHideEvent* e) {
    showTimer.stop();
    reshowTimer.stop();
    release_guidebuttons();
    QDialog::hideEvent(e);
}

void TguideForm::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // The pointers leave with a move and come back a second after the window stops.
    if (!isVisible() || (pointers_.empty() && !reshowTimer.isActive())) return;
    release_guidebuttons();
    // start() begins the second anew, so a long drag keeps putting the return off. After the first
    // move the list is empty, which is why the test above also asks whether this timer runs.
    reshowTimer.start();
}

// ---- main window

TmainForm::TmainForm(t4::UserDialogs& dialogs) : dialogs_(dialogs) {
    setWindowTitle(kSorterTitle);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    buildUi();
    // These timers have no action of their own here: isActive() is asked for 300 ms after an event
    // to hold back page turns, a second click or hovering.
    for (QTimer* t : {&inihibitshowikdispstimer, &mousefreezetimer, &thumbVImageKitMouseMovefreezetimer}) {
        t->setInterval(300);
        t->setSingleShot(true);
    }
    // A dialog opened while a guide shows closes the guide at once.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (guideForm_ && guideForm_->isVisible() && closesGuide(modal)) close_guides();
    });
    elapsedtimeTimer.setInterval(1000);
    // The timer repeats each second; it is started at the end of a finished start, so no guide is
    // offered before then.
    connect(&elapsedtimeTimer, &QTimer::timeout, this, [this] { handler(QStringLiteral("elapsedtimeTimerTimer"), [&] { guideTick(); }); });
}

TmainForm::~TmainForm() {
    close_guides();
}

void TmainForm::buildUi() {
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル"));
    fileMenu->addAction(QStringLiteral("終了"), this, &QWidget::close);
    auto* helpMenu = menuBar()->addMenu(QStringLiteral("ヘルプ"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addAction(QStringLiteral("ヘルプの目次"), this, [this] { handler(QStringLiteral("helpClick"), [] { open_help_contents(); }); });
    helpMenu->addAction(QStringLiteral("バージョン情報"), this, [this] { dialogs_.plain(QStringLiteral("Ver") + kVersionText); });

    auto* central = new QWidget(this);
    auto* h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    setCentralWidget(central);

    // Builds the whole box of one pane and fills the members through references to their pointers.
    // Pane 1 alone gets the buttons for choosing photos and for sorting them all.
    auto makePaneBox = [&](int pane, TitleBar*& bar, ThumbPane*& tp, QLineEdit*& pe, QLineEdit*& tpe, QComboBox*& combo) {
        auto* box = new QWidget(central);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        bar = new TitleBar(pane == 1 ? QStringLiteral("仕分け対象写真") : QStringLiteral("仕分けフォルダに含まれている写真"), box);
        v->addWidget(bar);
        auto* top = new QWidget(box);
        auto* th = new QHBoxLayout(top);
        th->setContentsMargins(2, 2, 2, 2);
        th->setSpacing(2);
        if (pane == 1) {
            auto* b = new QPushButton(QStringLiteral("仕分け対象写真表示"), top);
            b->setObjectName(QStringLiteral("siwaketaisyousyasinButton"));
            connect(b, &QPushButton::clicked, this, [this] { handler(QStringLiteral("siwaketaisyousyasinButtonClick"), [&] { siwaketaisyousyasinButtonClick(); }); });
            th->addWidget(b);
        }
        auto* prior = new QToolButton(top);
        prior->setArrowType(Qt::LeftArrow);
        prior->setToolTip(QStringLiteral("前頁"));
        auto* next = new QToolButton(top);
        next->setArrowType(Qt::RightArrow);
        next->setToolTip(QStringLiteral("次頁"));
        pe = plat::newLineEdit(top);
        pe->setFixedWidth(36);
        // The box only displays the page. A press on it is caught by eventFilter, which opens the
        // dialog for a page number.
        pe->setReadOnly(true);
        tpe = plat::newLineEdit(top);
        tpe->setFixedWidth(36);
        tpe->setEnabled(false);
        combo = new QComboBox(top);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(4);
        // 0xFF10 is the full-width zero, so i = 3 gives "３列表示". The index is the number of columns
        // less one, which retuChange and the start rely on.
        for (int i = 1; i <= 9; ++i) combo->addItem(QString(QChar(0xFF10 + i)) + QStringLiteral("列表示"));
        th->addWidget(prior);
        th->addWidget(next);
        th->addWidget(pe);
        th->addWidget(new QLabel(QStringLiteral("頁"), top));
        th->addWidget(tpe);
        th->addWidget(new QLabel(QStringLiteral("/"), top));
        th->addWidget(combo);
        if (pane == 1) {
            auto* all = new QPushButton(QStringLiteral("全てを仕分ける"), top);
            all->setObjectName(QStringLiteral("allpasteButton"));
            connect(all, &QPushButton::clicked, this, [this] { handler(QStringLiteral("allpasteButtonClick"), [&] { allpasteButtonClick(); }); });
            th->addWidget(all);
        }
        th->addStretch();
        v->addWidget(top);
        tp = new ThumbPane(pane, box);
        v->addWidget(tp, 1);
        connect(prior, &QToolButton::clicked, this, [this, pane] { priorPage(pane); });
        connect(next, &QToolButton::clicked, this, [this, pane] { nextPage(pane); });
        pe->installEventFilter(this);
        // `activated` comes from a choice of the user alone, so the setCurrentIndex calls at the
        // start do not run retuChange.
        connect(combo, &QComboBox::activated, this, [this, pane](int i) { handler(QStringLiteral("retuComboBoxChange"), [&] { retuChange(pane, i); }); });
        connect(tp, &ThumbPane::cellHovered, this, [this, pane](int c) {
            // A negative number means that a resize dropped the pictures, not that the mouse
            // moved.
            if (c < 0) {
                showNow(pane);
                return;
            }
            thumbHovered(pane, c);
        });
        return box;
    };

    QWidget* p1 = makePaneBox(1, Panel01, pane1, pageEdit1, tpageEdit1, retuComboBox1);
    p1->setObjectName(QStringLiteral("Panel1"));
    pane1->setObjectName(QStringLiteral("pane1"));
    pageEdit1->setObjectName(QStringLiteral("pageEdit1"));
    connect(pane1, &ThumbPane::cellPressed, this, [this](int c) { handler(QStringLiteral("_thumbIkDispMouseDown_entity"), [&] { thumbPressed(c); }); });

    auto* center = new QWidget(central);
    center->setObjectName(QStringLiteral("centerPanel"));
    auto* cv = new QVBoxLayout(center);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    treetopPanel = new TitleBar(QStringLiteral("仕分け先フォルダツリー"), center);
    cv->addWidget(treetopPanel);
    auto* tb = new QWidget(center);
    auto* tbh = new QHBoxLayout(tb);
    tbh->setContentsMargins(2, 2, 2, 2);
    auto* addButton = new t4::TMakatiButton(tb);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setCaptionLines({QStringLiteral("仕分け先ﾌｫﾙﾀﾞ"), QStringLiteral("追加")});
    auto* deleteButton = new t4::TMakatiButton(tb);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setCaptionLines({QStringLiteral("仕分け先ﾌｫﾙﾀﾞ"), QStringLiteral("削除")});
    auto* saikaiButton = new QPushButton(QStringLiteral("ｶﾞｲﾄﾞ再開"), tb);
    // The casts give the list one element type, as the buttons are of two classes.
    for (QPushButton* b : {static_cast<QPushButton*>(addButton), static_cast<QPushButton*>(deleteButton), saikaiButton}) {
        b->setMinimumHeight(36);
        tbh->addWidget(b);
    }
    cv->addWidget(tb);
    treeStandIn_ = new EmptyTreeFrame(center);
    beforeTree_ = saikaiButton;
    cv->addWidget(treeStandIn_, 1);
    zentaikakudaitopPanel = new TitleBar(QStringLiteral("写真全体拡大表示"), center);
    cv->addWidget(zentaikakudaitopPanel);
    VImageKit1 = new ImageView(center);
    cv->addWidget(VImageKit1);
    connect(addButton, &QPushButton::clicked, this, [this] { handler(QStringLiteral("treeaddchildbtnClick"), [&] { addButtonClick(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { handler(QStringLiteral("treedeletebtnClick"), [&] { deleteButtonClick(); }); });
    connect(saikaiButton, &QPushButton::clicked, this, [this] {
        handler(QStringLiteral("saikaiButtonClick"), [&] {
            // Writing the key anew drops what the buttons of the guides have stored there, for all
            // guides at once.
            write_setting(QStringLiteral("ガイド"), QStringLiteral("1"), QString());
            // The guide of the step the user stands at shows at once, so the button is seen to act.
            const int n = guide_of_step(s.tree.count(), s.sourcephotolist);
            // A step beyond the guides in the file is passed over here, and showguideform ignores
            // numbers below 1.
            if (n <= guides_.count()) show_guide_once(n);
        });
    });

    QWidget* p2 = makePaneBox(2, Panel02, pane2, pageedit2, tpageedit2, retuComboBox2);
    p2->setObjectName(QStringLiteral("Panel2"));
    pane2->setObjectName(QStringLiteral("pane2"));
    pageedit2->setObjectName(QStringLiteral("pageedit2"));
    // A text cut short while painting is told once the painting is over.
    for (TitleBar* bar : {Panel01, Panel02, treetopPanel, zentaikakudaitopPanel})
        connect(bar, &TitleBar::textCut, this, [this] { dialogs_.information(QStringLiteral("error #se1212")); }, Qt::QueuedConnection);
    for (ThumbPane* pane : {pane1, pane2})
        connect(pane, &ThumbPane::textCut, this, [this] { dialogs_.information(QStringLiteral("error #se1212")); }, Qt::QueuedConnection);

    // The panes share the client width of a window whose frame fits the screen's width.
    const QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins frame = plat::frame_margins(this);
    const int clientWidth = scr.width() - frame.left() - frame.right();
    // The left pane takes 433 of 1024 parts, the right one 265, and the centre the rest. A client
    // width of 1920 gives 812, 497 and 611, and the enlarged photo, at 3 to 4, is 458 high.
    p1->setFixedWidth(int(plat::delphi::round(clientWidth * 433.0 / 1024)));
    p2->setFixedWidth(int(plat::delphi::round(clientWidth * 265.0 / 1024)));
    const int cw = clientWidth - p1->width() - p2->width();
    VImageKit1->setFixedHeight(int(plat::delphi::round(cw * 3.0 / 4)));
    h->addWidget(p1);
    h->addWidget(center, 1);
    h->addWidget(p2);
}

bool TmainForm::FormCreate() {
    SortEnv& e = env();
    // The order counts: the log file and the working folder are built from sortdatafolder, which
    // has to be known first, and settingsfilename is set before the first setting is written.
    // False tells the caller that the start cannot go on.
    e.sortprogramfolder = remove_lastbackslash(QCoreApplication::applicationDirPath());
    QString docs;
    if (!getmydocumentpath_and_datapath(&docs)) {
        dialogs_.plain(QStringLiteral("error #443322"));
        return false;
    }
    e.logfilename = e.sortdatafolder + QStringLiteral("/_log.txt");
    try {  // a log that cannot be made leaves the run without one
        t4::clear_log_file(e.logfilename);
    } catch (const std::exception&) {
        e.logfilename.clear();
    }
    // The window covers the screen until the start lays it out.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) plat::place_inside_screen(this, screen->geometry().size());
    e.sortworkingfolder = e.sortdatafolder + QStringLiteral("/workingfolder");
    set_deletable_roots({e.sortdatafolder});
    e.settingsfilename = e.makerfolder + QStringLiteral("/sortdesk.ini");
    write_setting(kEnv, QStringLiteral("pathh"), e.sortprogramfolder);
    write_setting(kEnv, QStringLiteral("versionno"), kVersionText);
    // Qt lays out in device-independent pixels, so a high-DPI screen needs no refusal.
    e.screendpi = 96;
    return true;
}

void TmainForm::reset_workingfolder() {
    const QString& folder = env().sortworkingfolder;
    // mkpath runs whether or not there was a folder to delete, and makes missing parents as well.
    if (QFileInfo(folder).isDir()) deleteall_foldertree(100, folder);
    QDir().mkpath(folder);
}

// The part of the start that talks to the user. Each return of false, after a cancel or a tree
// that does not match, comes before started_ is set, and closeEvent then has no session to save.
bool TmainForm::showTimerTimer() {
    return guardedText(QStringLiteral("Error on siwakeForm.treerootButtonClick"), [&] {
        ensureTree();
        guides_ = read_guidestring(env().sortprogramfolder + QStringLiteral("/_guidestring.txt"));
        const QRect scr = QGuiApplication::primaryScreen()->availableGeometry();
        plat::place_inside_screen(this, QSize(scr.width(), int(plat::delphi::round(scr.height() * 0.93))));
        // The value is held to 1 to 9, the choices of the box. toInt gives 0 for a setting that is
        // no number, and that becomes 1.
        const int c1 = std::clamp(read_setting(kEnv, QStringLiteral("thumb列数1"), QStringLiteral("3")).toInt(), 1, 9);
        const int c2 = std::clamp(read_setting(kEnv, QStringLiteral("thumb列数2"), QStringLiteral("3")).toInt(), 1, 9);
        retuComboBox1->setCurrentIndex(c1 - 1);
        retuComboBox2->setCurrentIndex(c2 - 1);
        make_thumbpage(1, c1);
        make_thumbpage(2, c2);

        // A list that cannot be read is said and left as it is: writing it would lose every
        // destination it holds.
        bool listUnreadable = false;
        QStringList gone;
        QStringList list = read_destinationlist(env().sortdatafolder, &listUnreadable, &gone);
        if (listUnreadable) dialogs_.plain(unreadable_destinationlist_message(env().sortdatafolder));
        TstartForm start(dialogs_, list, gone, this);
        const int r = start.exec();
        QString dest;
        // 1 takes a destination from the list of the start dialog, 6 lets the user pick another
        // folder; anything else ends the start. Both ways put the destination at the front of the
        // list.
        if (r == 1) {
            dest = start.chosen();
            list.removeAll(dest);
            list.prepend(dest);
        } else if (r == 6) {
            TsansyoutreeDlg d(dialogs_, true, this);
            if (d.exec() != QDialog::Accepted) return false;
            dest = remove_lastbackslash(d.folder());
            // Compared without regard to case, so a folder already listed in other letters does
            // not stand there twice.
            list.removeIf([&](const QString& x) { return x.compare(dest, Qt::CaseInsensitive) == 0; });
            list.prepend(dest);
        } else {
            return false;
        }
        s.setDestination(dest);
        if (!listUnreadable) write_destinationlist(env().sortdatafolder, with_gone_destinations(list, gone, dest, dialogs_));
        treetopPanel->setCaption(dest);
        // Works on the destination set above. The list has been written by now, so a destination
        // refused here still stands first at the next start.
        if (!s.loadDataFile()) {
            dialogs_.plain(tree_changed_message(dest, s.treeDifference));
            return false;
        }
        // The first folder names are asked for when a tree of the root alone was found on disk.
        if (s.treeFromDisk && s.tree.count() <= 1) firstFolders();
        s.tree.updateDisplay();
        // From here the data file follows every change; one that cannot be written is told now.
        s.saveChange();
        refreshTree();
        s.showSelectedFolder();
        page2 = 1;
        showNow(2);
        // The source folder kept with the session is taken up again if it still exists; one that
        // has gone is passed over without a message.
        if (!s.sourcefolder.isEmpty() && QFileInfo(s.sourcefolder).isDir()) {
            if (!s.list_photofolder(s.sourcefolder)) dialogs_.plain(QStringLiteral("error#88453"));
            page1 = 1;
            showNow(1);
            Panel01->setCaption(s.sourcefolder);
        }
        started_ = true;
        elapsedtimeTimer.start();
        return true;
    });
}

// Lays out empty cells; the pictures come with the next showNow. The blank picture is checked here
// because empty cells need it.
void TmainForm::make_thumbpage(int pane, int columns) {
    if (pane != 1 && pane != 2) {
        dialogs_.plain(QStringLiteral("error#7743"));
        return;
    }
    (pane == 1 ? pane1 : pane2)->setLayoutFor(columns);
    if (blankImage().isNull()) dialogs_.information(QStringLiteral("error #12261"));
}

void TmainForm::firstFolders() {
    const QString saved = read_setting(kEnv, QStringLiteral("仕分け名リスト"), QString());
    QStringList examples = saved.split(kCopySeparator);
    // When each saved name is followed by the separator, split leaves an empty piece at the end,
    // three pieces for two names; that last one is dropped.
    if (!examples.isEmpty()) examples.removeLast();
    TnodenameinputmultiDlg d(dialogs_, s.rootfolder, examples, this);
    if (d.exec() == QDialog::Accepted) s.addFirstFolders(d.names());
}

void TmainForm::closeEvent(QCloseEvent* e) {
    // A further close event after an accepted one skips the question and the cleanup.
    if (!closing_) {
        // Only a finished start has a session to keep; the data file holds it unless a save
        // failed. One that still cannot be written keeps the window open unless the user says to
        // end without it.
        if (started_ && s.unsaved && !s.saveChange(false) &&
            dialogs_.question(unsaved_close_question(s.dataFilePath(), s.saveFailure), QStringLiteral("mbyes,mbno")) !=
                t4::kAnswerYes) {
            // Nothing has been taken down at this point, so guide, timer and session go on as
            // before.
            e->ignore();
            return;
        }
        closing_ = true;
        close_guides();
        elapsedtimeTimer.stop();
    }
    t4::close_help_window();
    e->accept();
}

// showikdisps does nothing while its timer from the last page runs; stopping the timer first makes
// sure that changed contents are shown. The page buttons do not use this, since they are meant to
// respect the lock.
void TmainForm::showNow(int pane) {
    inihibitshowikdispstimer.stop();
    showikdisps(pane);
}

void TmainForm::showikdisps(int pane) {
    guardedText(QStringLiteral("Error #12202"), [&] {
        ThumbPane* tp = pane == 1 ? pane1 : pane2;
        int& page = pane == 1 ? page1 : page2;
        if (page < 1 || inihibitshowikdispstimer.isActive()) return;
        append_log(QStringLiteral("showikdispsss enterno=%1").arg(pane));
        if (pane == 1) s.markSourceList();
        const QStringList& list = pane == 1 ? s.sourcephotolist : s.folderphotolist;
        const int per = tp->grid().perPage();
        const int pages = page_count(int(list.size()), per);
        // `page` refers to page1 or page2 itself, so when a list has become shorter, the stored
        // page number is pulled back to the last page as well.
        if (page > pages) page = pages;
        (pane == 1 ? pageEdit1 : pageedit2)->setText(QStringLiteral("%1").arg(page, 3));
        (pane == 1 ? tpageEdit1 : tpageedit2)->setText(QStringLiteral("%1").arg(pages, 3));
        int first, last;
        // The range counts from 0 and `last` lies one past its end: page 2 of 12 cells with 20
        // photos is 12 to 20, so eight cells get photos and four stay empty.
        page_range(page, per, int(list.size()), &first, &last);
        const double screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        const int cellHeight = int(plat::delphi::round(tp->grid().cellHeight));
        PageProgress progress(last - first);
        // Closes the progress window when an exception leaves the loop, and also after a page
        // without empty cells, where the loop itself does not close it. It is declared after
        // `progress`, so it is destroyed while that still exists.
        struct CloseProgress {
            PageProgress& p;
            ~CloseProgress() {
                if (p.isOpen()) ui().progressClose();
            }
        } closer{progress};
        bool blankTold = false;
        for (int k = 0; k < int(tp->cells.size()); ++k) {
            ThumbPane::Cell& c = tp->cells[k];
            // Cleared before anything that can fail, so no picture or name of the page before is
            // left in the cell.
            c = ThumbPane::Cell();
            const int pos = first + k;
            if (pos >= last) {
                // The photo cells are done: the progress window goes before the empty ones.
                if (progress.isOpen()) {
                    ui().progressClose();
                    // Without this the guard above would close the window a second time.
                    progress.closed();
                }
                // An empty cell shows the blank picture; one box a page when it is missing.
                if (!blankTold && blankImage().isNull()) {
                    blankTold = true;
                    dialogs_.information(QStringLiteral("error #1235-2"));
                }
                continue;
            }
            const QString photo = get_realfilename(pane, list[pos]);
            bool thumbUndecodable = false;
            // The quickest source comes first: the thumbnail inside the photo, then a reduced copy
            // made earlier, and last a new copy. One that cannot be decoded is told, and the
            // search goes on.
            c.image = exif_thumbnail_for_cell(photo, cellHeight, &thumbUndecodable);
            if (thumbUndecodable) dialogs_.information(QStringLiteral("error #8889-1"));
            if (c.image.isNull()) {
                QString file = usable_cached_copy(photo);
                QString why;
                if (file.isEmpty()) {
                    // A copy must be made: from here on the user sees how far the page is.
                    if (!progress.isOpen()) {
                        progress.open();
                        ui().progressOpen(page_progress_caption());
                    }
                    // The size asked for is the cell height squared, 22500 for a height of 150,
                    // computed as double so that it cannot overflow an int. A reason given in
                    // `why` takes the place of the general message below.
                    file = get_reducedpixel_filename(photo, double(cellHeight) * cellHeight, screenWidth, &why);
                }
                if (!file.isEmpty()) c.image = read_cell_file(file);
                if (c.image.isNull())
                    tellPicture(photo, !why.isEmpty() ? why
                                                      : QStringLiteral("error #6235\r下記の写真は表示できません。\r   ") + photo +
                                                            QLatin1Char('\r') + plat::unreadablePictureReason(file.isEmpty() ? photo : file));
            }
            // A photo that failed in all these ways leaves its cell blank, and the loop goes on
            // with the next one.
            c.blank = c.image.isNull();
            progress.cellDone();
            if (progress.isOpen()) ui().progressSet(progress.percent());
        }
        mychangemojicolorstyle(pane);
        // Started after the loop, so the 300 ms count from the full page, however long reading the
        // photos took.
        inihibitshowikdispstimer.start();
        thumbVImageKitMouseMovefreezetimer.start();
    });
}

bool TmainForm::event(QEvent* e) {
    // A dialog shown over the window closes the guide as it opens, however soon it is answered.
    if (e->type() == QEvent::WindowBlocked) {
        if (guideForm_ && guideForm_->isVisible() && closesGuide(QApplication::activeModalWidget())) close_guides();
    }
    return QMainWindow::event(e);
}

bool TmainForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && (o == pageEdit1 || o == pageedit2)) {
        pageJump(o == pageEdit1 ? 1 : 2);
        // True keeps the press from the box itself.
        return true;
    }
    // TV is tested because this filter already serves the page boxes before there is a tree.
    if (e->type() == QEvent::MouseButtonPress && TV && o == TV->viewport()) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (QTreeWidgetItem* item = TV->itemAt(me->position().toPoint())) {
            const QRect r = TV->visualItemRect(item);
            // A row is wider than what it shows, so the press is measured against icon, gap and
            // text: an icon of 16 and a text of 60 give 16 + 8 + 60 = 84. A press beside them does
            // not reach TVMouseDown.
            const int width = TV->iconSize().width() + 8 + TV->fontMetrics().horizontalAdvance(item->text(0));
            if (tree_hit(me->position().toPoint().x(), r.left(), width, TV->indentation(), item->childCount() > 0) !=
                TreeHit::nowhere)
                TVMouseDown(item, me->button());
        }
        // False lets the tree handle the press too, so opening and closing its folders still
        // works.
        return false;
    }
    return QMainWindow::eventFilter(o, e);
}

void TmainForm::retuChange(int pane, int index) {
    const int n = index + 1;
    // Another number of columns changes how many photos a page holds, so the old page number would
    // stand for other photos; the pane starts again at page 1.
    make_thumbpage(pane, n);
    (pane == 1 ? page1 : page2) = 1;
    showNow(pane);
    write_setting(kEnv, pane == 1 ? QStringLiteral("thumb列数1") : QStringLiteral("thumb列数2"), QString::number(n));
}

void TmainForm::nextPage(int pane) {
    // A page shown a moment ago is not left yet: the cells must match the page number.
    if (inihibitshowikdispstimer.isActive()) return;
    int& page = pane == 1 ? page1 : page2;
    // The number is padded with blanks to three places in its box, hence trimmed().
    const int pages = (pane == 1 ? tpageEdit1 : tpageedit2)->text().trimmed().toInt();
    if (page >= 1 && page < pages) {
        ++page;
        showikdisps(pane);
    } else {
        show_timed_notice(QStringLiteral("P%1より上のページはありません").arg(pages), 2000);
    }
}

void TmainForm::priorPage(int pane) {
    if (inihibitshowikdispstimer.isActive()) return;
    int& page = pane == 1 ? page1 : page2;
    if (page < 2) {
        show_timed_notice(QStringLiteral("P1より下のページはありません"), 2000);
    } else {
        --page;
        showikdisps(pane);
    }
}

void TmainForm::pageJump(int pane) {
    // An empty box means that no page has been shown in this pane, so there is nothing to jump to.
    if ((pane == 1 ? pageEdit1 : pageedit2)->text().isEmpty()) return;
    TpagejumpDlg d(dialogs_, (pane == 1 ? tpageEdit1 : tpageedit2)->text().trimmed().toInt(), this);
    if (d.exec() == QDialog::Accepted) {
        (pane == 1 ? page1 : page2) = d.page;
        // A number beyond the last page is pulled back by showikdisps.
        showNow(pane);
    }
}

void TmainForm::thumbPressed(int cell) {
    if (mousefreezetimer.isActive()) return;
    if (page1 < 1) {
        dialogs_.plain(QStringLiteral("【仕分け対象写真表示】ボタンをクリックして、ここに写真を表示させてください。"));
        return;
    }
    // Photos count from 1 here: cell 3 on page 2, with 12 cells a page, is photo 15. A press on an
    // empty cell lands past the end of the list and is ignored.
    const int index = (page1 - 1) * pane1->grid().perPage() + cell;
    if (index > s.sourcephotolist.size()) return;
    const auto r = s.clickPhoto(index);
    if (r == SortSession::ClickResult::Copied || r == SortSession::ClickResult::Removed) {
        refreshTree();
        // In pane 1 only the pressed cell changes its look, so its pictures are not read again;
        // pane 2 is shown anew because the photos of the folder have changed.
        mychangemojicolorstyle_sub(1, index, cell);
        append_log(QStringLiteral("downentityyyy#14"));
        showNow(2);
        append_log(QStringLiteral("downentityyyy#15"));
        // A double click copies once, not copy and take back.
        mousefreezetimer.start();
    }
}

void TmainForm::thumbHovered(int pane, int cell) {
    // Each pane remembers the photo it showed last. Moving into one forgets the other's, so coming
    // back to the same photo shows it again.
    int& mine = pane == 1 ? hover1_ : hover2_;
    (pane == 1 ? hover2_ : hover1_) = -1;
    // The photo is not noted while a lock holds, so the next move over the same cell tries again.
    if (mousefreezetimer.isActive() || thumbVImageKitMouseMovefreezetimer.isActive()) return;
    const int page = pane == 1 ? page1 : page2;
    // Before a page is shown this falls below 1, and show_a_gazou then takes the blank picture.
    const int index = cell + (page - 1) * (pane == 1 ? pane1 : pane2)->grid().perPage();
    if (index == mine) return;
    mine = index;
    show_a_gazou(pane, index);
}

void TmainForm::show_a_gazou(int pane, int index) {
    handler(QStringLiteral("show_a_gazou"), [&] {
        const QStringList& list = pane == 1 ? s.sourcephotolist : s.folderphotolist;
        QString file = blankPath();
        if (index >= 1 && index <= list.size()) {
            file = get_realfilename(pane, list[index - 1]);
            if (pane == 1) append_log(QStringLiteral("show_a_gazouuuu#5"));
        }
        zentaikakudaitopPanel->setCaption(file.contains(QStringLiteral("blank")) ? QString() : file);
        const QImage img = load_photo(file, VImageKit1->size());
        if (img.isNull()) {
            // The photo shown before does not stay under this one's name.
            VImageKit1->setImage(QImage(), false);
            tellPicture(file, QStringLiteral("error #6235-5\r下記の写真は表示できません。\r   ") + file + QStringLiteral("\r") +
                                  plat::unreadablePictureReason(file));
            return;
        }
        VImageKit1->setImage(img, is_blank_picture(file));
    });
}

void TmainForm::tellPicture(const QString& path, const QString& message) {
    if (toldPictures_.contains(path)) return;
    // Noted before the message opens, because a dialog runs the event loop and the same picture
    // could be met again meanwhile. Cells and the enlarged photo share the set, so a path told by
    // one is not told by the other.
    toldPictures_.insert(path);
    dialogs_.information(message);
}

void TmainForm::allpasteButtonClick() {
    // A negative result leaves tree and panes as they are.
    if (s.sortAll() >= 0) {
        refreshTree();
        mychangemojicolorstyle(1);
        showNow(2);
    }
}

bool TmainForm::get_zumenlist(QString& folder, QStringList& entries) {
    return plat::guarded(12201, [&] {
        folder = read_setting(kEnv, QStringLiteral("写真直接読み取りフォルダ"), QString());
        // A folder that does not exist or holds no photos brings the dialog up again; an accepted
        // folder or a cancel leaves the loop. The setting is written just for the accepted one,
        // and after a cancel the caller must not use `folder`.
        for (;;) {
            const t4::OneAtATime one(t4::dialog_kind<Tsansyou2Dlg>());
            if (one.another()) dialogs_.information(QStringLiteral("error #8883"));
            Tsansyou2Dlg d(dialogs_, this);
            d.setWindowTitle(QStringLiteral("仕分け対象となる写真が含まれているフォルダを指定してください。"));
            if (QFileInfo(folder).isDir()) d.presetPath(folder);
            if (d.exec() != QDialog::Accepted) return false;
            folder = d.foldernamee;
            if (!QFileInfo(folder).isDir()) {
                show_messageform(folder + QStringLiteral(" のフォルダは存在しません。"));
                continue;
            }
            append_log(QStringLiteral("get_zumenlisttttt s0=%1 ").arg(folder));
            entries = list_photofolder_entries(folder);
            if (entries.isEmpty()) {
                show_messageform(QStringLiteral("選択したフォルダには写真のファイルは存在しません。"));
                continue;
            }
            write_setting(kEnv, QStringLiteral("写真直接読み取りフォルダ"), folder);
            append_log(QStringLiteral("inifile_writestring環境 写真直接読み取りフォルダ#31 ") + folder);
            return true;
        }
    });
}

bool TmainForm::open_photofolder() {
    return plat::guarded(12199, [&] {
        QString folder;
        QStringList entries;
        if (!get_zumenlist(folder, entries)) return false;
        // The session is touched after the choice has succeeded, so a cancel leaves the photos
        // shown before in place.
        s.sourcephotolist = entries;
        s.setSourceFolder(folder);
        Panel01->setCaption(folder, Qt::white);
        page1 = 1;
        showNow(1);
        return true;
    });
}

void TmainForm::siwaketaisyousyasinButtonClick() {
    plat::guarded(11360, [&] {
        close_guides();
        // Set even if the dialog is then cancelled; guideTick passes it on to choose the guide to
        // offer.
        photoListAsked_ = true;
        env().forcereduce = true;
        if (!open_photofolder()) return;
        // The photos are on show by now. What follows offers a copy when they lie on a removable
        // medium, and refusing it or cancelling the folder dialog keeps the photos as shown.
        if (!isRemovable(s.sourcefolder)) return;
        if (!ask(QStringLiteral("今選択したフォルダはUSBなど取り外し可能は記憶媒体に入っています。\r"
                                     "元写真を紛失しないためなどのために、直ちにこのフォルダの中の写真の仕分け作業を\r"
                                     "開始するのではなく、一旦ハードディスクにどこかに保存し、その後で保存した写真を\r"
                                     "仕分けすることをお奨めします。\r\r"
                                     "そのようにする場合は、【はい】ボタンを、そうではなく直ちに仕分けをし始める場合\r"
                                     "は【いいえ】ボタンをクリックして下さい。")))
            return;
        ThozonsakisiteiForm h(dialogs_, s.rootfolder, this);
        if (h.exec() != QDialog::Accepted) return;
        const QString f = h.hozonsakistring;
        copy_allphotos(s.sourcefolder, f);
        dialogs_.plain(QStringLiteral("下記のフォルダに全写真のコピーして保存しました。\r    ") + f);
        write_setting(kEnv, QStringLiteral("sansyou2Dlgpath"), f);
        if (ask(QStringLiteral("今コピーして保存した写真を、直ちに仕分け対象写真の所に表示ますか？"))) {
            s.setSourceFolder(f);
            if (!s.list_photofolder(f)) dialogs_.plain(QStringLiteral("error#88453"));
            page1 = 1;
            showNow(1);
            Panel01->setCaption(f);
        } else {
            // Declining lets go of the removable folder as well: source and list are emptied, and
            // the pane is left without photos.
            s.setSourceFolder(QString());
            s.sourcephotolist.clear();
            showNow(1);
            Panel01->setCaption(QString());
        }
    });
}

void TmainForm::close_guides() {
    if (guideForm_) {
        // Hiding also removes the pointers through hideEvent. The window is deleted later, as this
        // can be reached while it is still handling an event, and the member is cleared at once so
        // that the rest of the form sees no guide.
        guideForm_->hide();
        guideForm_->deleteLater();
        guideForm_ = nullptr;
    }
}

void TmainForm::show_guide_once(int n) {
    guardedText(QStringLiteral("Error on "), [&] {
        close_guides();
        // Guides up to 10 obey the stored flags, those above show regardless. guide_may_show may
        // alter the flags, and they are written back only if it did.
        if (n <= 10) {
            const QString key = QStringLiteral("1");
            QString flags = read_setting(QStringLiteral("ガイド"), key, QString());
            const QString before = flags;
            const bool may = guide_may_show(n, flags);
            if (flags != before) write_setting(QStringLiteral("ガイド"), key, flags);
            if (!may) return;
        }
        // Course 1 matches the key read above, so the button that turns a guide off writes where
        // this function looks.
        guideForm_ = new TguideForm(guides_, 1, this);
        guideForm_->namedPlaces = [this](const QString& text) { return guidePlaces(text); };
        guideForm_->showguideform(n);
    });
}

QWidget* TmainForm::guideWindow() const { return guideForm_; }

// Gives the screen rectangles the guide should keep clear of: named buttons, photos to click and
// rows of the tree, each looked for only if the text speaks of it.
QList<QRect> TmainForm::guidePlaces(const QString& text) const {
    QList<QRect> out;
    auto global = [](const QWidget* w, const QRect& r) { return QRect(w->mapToGlobal(r.topLeft()), r.size()); };
    // The buttons named in 【】.
    static const QRegularExpression bracket(QStringLiteral("【([^】]+)】"));
    for (auto m = bracket.globalMatch(text); m.hasNext();) {
        // Name and caption are compared without blanks, full-width ones included, so a caption of
        // two lines matches a name written in one piece.
        const QString name = m.next().captured(1).remove(QLatin1Char(' ')).remove(QChar(0x3000));
        for (const QAbstractButton* b : findChildren<QAbstractButton*>()) {
            // The search also reaches into windows owned by this one, such as the guide with its
            // own buttons; those are left out.
            if (!b->isVisible() || b->window() != this) continue;
            QString caption = b->text();
            if (const auto* m2 = qobject_cast<const t4::TMakatiButton*>(b)) caption = m2->CaptionLines().join(QString());
            caption.remove(QLatin1Char('&')).remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QLatin1Char('\n'));
            if (!caption.isEmpty() && caption == name) out << global(b, b->rect());
        }
    }
    // The photos to sort, when the text asks to click them.
    if (pane1->isVisible() && page1 >= 1 && text.contains(QStringLiteral("写真をクリック"))) {
        const int first = (page1 - 1) * pane1->grid().perPage();
        for (size_t k = 0; k < pane1->grid().cells.size(); ++k)
            if (first + int(k) < s.sourcephotolist.size()) out << global(pane1, pane1->grid().cells[k].cell);
    }
    // The folder rows of the tree the text speaks of.
    if (TV && TV->isVisible() && text.contains(QStringLiteral("ツリー"))) {
        const QRect view = global(TV->viewport(), TV->viewport()->rect());
        for (QTreeWidgetItemIterator it(TV); *it; ++it) {
            // Rows inside a closed folder have an empty rectangle and are skipped; a row partly
            // scrolled away is cut to what can be seen.
            const QRect r = TV->visualItemRect(*it);
            if (!r.isEmpty()) out << (global(TV->viewport(), r) & view);
        }
    }
    return out;
}

bool TmainForm::ownedByGuide(const QWidget* w) const {
    // The search starts with `w` itself and goes up through its parents. It ends before null is
    // compared, so nothing belongs to the guide while there is none.
    for (; w; w = w->parentWidget())
        if (w == guideForm_) return true;
    return false;
}

// With no dialog in front `modal` is null and the answer is false, so activeModalWidget() can be
// passed without a test.
bool TmainForm::closesGuide(const QWidget* modal) const {
    // A notice or progress window only reports and goes by itself: the guide stays.
    return modal && !ownedByGuide(modal) && !modal->window()->property(plat::kStatusWindow).toBool();
}

void TmainForm::guideTick() {
    // A dialog in front has its own explanation: the guide does not cover it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (guideForm_ && guideForm_->isVisible() && closesGuide(modal)) close_guides();
        return;
    }
    if (guideForm_ && guideForm_->isVisible()) return;
    // A guide only closed comes back on the next tick; one turned off stays away.
    const int n = guide_to_offer(s.tree.count(), s.sourcephotolist, photoListAsked_);
    // A number of 0 or one beyond the guides in the file shows nothing.
    if (n > 0 && n <= guides_.count()) show_guide_once(n);
}

}  // namespace sorter
