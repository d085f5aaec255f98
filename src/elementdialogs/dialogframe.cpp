/*
 * Runs a property dialog modally for one element or a selection and turns its button result into a
 * change of the page. open_element_dialog_at() finds the element under a point,
 * open_element_dialog() builds the dialog and gives it store, mode and element, and
 * run_element_dialog() shows it until a result is accepted. The first showEvent() fills the fields
 * from what the opener set, so those values must be in place before exec(). Event filters and
 * ColorPanel serve the fields of the dialogs, and DialogHost answers where files are found.
 */
#include "elementdialogs/dialogframe.h"

#include "platform/reducedcopy.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include "commonui/helpwindow.h"
#include "elementdialogs/colorpalette.h"
#include "pageengine/hittest.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace edlg {

namespace {
// The innermost dialog being run, not owned; run_element_dialog() sets it and puts the outer one
// back.
ElementDialog* g_current = nullptr;
}

QString DialogHost::program() const {
    return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}

QString DialogHost::data() const {
    if (!dataFolder.isEmpty()) return dataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/hollowmint/tesseldensinouhin3viewer");
}

QString DialogHost::placeholderImage() const { return QDir(program()).filePath(QStringLiteral("blank.jpg")); }

QString DialogHost::picture(const QString& name) const {
    // An empty answer from picturePath is a refusal and is returned as it is, without trying the
    // absolute name.
    if (picturePath) return picturePath(name);
    return QDir::isAbsolutePath(name) ? name : QString();
}

QString DialogHost::trouble(const QString& name) const {
    if (pictureTrouble) return pictureTrouble(name);
    const QString path = picture(name);
    // Without a path there is no file to ask for a reason, so a general sentence is given.
    return path.isEmpty() ? QStringLiteral("画像の場所が決まりません。") : plat::unreadablePictureReason(path);
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. A negative "no colour"
// value must be sorted out by the caller, since -1 would come out as white.
QColor to_qcolor(int colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }
int from_qcolor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

namespace {
class ClickFilter : public QObject {
public:
    // The widget becomes the filter's parent and deletes it, so the callers need not keep the
    // pointer. The captures of f must live as long as the widget.
    ClickFilter(QWidget* w, Qt::MouseButton button, std::function<void()> f)
        : QObject(w), button_(button), f_(std::move(f)) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == button_) f_();
        // False passes the press on, so the widget still reacts to it as usual after f_ has run.
        return false;
    }

private:
    Qt::MouseButton button_;
    std::function<void()> f_;
};

class FocusFilter : public QObject {
public:
    // Owned by the widget in the same way as ClickFilter.
    FocusFilter(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) f_();
        return false;
    }

private:
    std::function<void()> f_;
};

// The number a colour panel's handler reports a palette still open with; 0 where it has none.
int colour_opener_number(int colortarget) {
    switch (colortarget) {
    case 12: return 888;
    case 8: return 1888;
    case 15: return 3888;
    case 16: return 4888;
    case 17:
    case 18: return 5888;
    default: return 0;
    }
}
}  // namespace

void on_click(QWidget* w, std::function<void()> f) { new ClickFilter(w, Qt::LeftButton, std::move(f)); }

void on_press(QWidget* w, Qt::MouseButton button, std::function<void()> f) { new ClickFilter(w, button, std::move(f)); }

void on_focus_in(QWidget* w, std::function<void()> f) { new FocusFilter(w, std::move(f)); }

// ---------------------------------------------------------------- ColorPanel

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFixedSize(60, 22);
    // Without this the Window colour that setColour() puts into the palette would not be painted
    // by the frame.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(-1);
}

void ColorPanel::setColour(int colour) {
    colour_ = colour;
    QPalette p = palette();
    // The button face comes from the application's palette, so an ungiven panel looks like the
    // surrounding buttons whatever colour it had before.
    p.setColor(QPalette::Window, colour >= 0 ? to_qcolor(colour) : QGuiApplication::palette().color(QPalette::Button));
    setPalette(p);
    update();
}

void ColorPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
}

// ---------------------------------------------------------------- ElementDialog

ElementDialog::ElementDialog(const QString& caption, int helpContext, QWidget* parent)
    : QDialog(parent), helpContext_(helpContext), caption_(caption) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    auto make = [&](const QString& name, const QString& text, int result) {
        auto* b = new QPushButton(text, buttons_);
        b->setObjectName(name);
        // In a QDialog a focused auto-default button takes over the Enter key; switching that off
        // leaves Enter with the default button, OKBtn.
        b->setAutoDefault(false);
        row->addWidget(b);
        // A button made with result 0 does not end the dialog; helpPanel gets its own handler
        // below.
        if (result > 0) connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    OKBtn = make(QStringLiteral("OKBtn"), QStringLiteral("O K"), kResultOk);
    CancelBtn = make(QStringLiteral("CancelBtn"), QStringLiteral("ｷｬﾝｾﾙ"), kResultCancel);
    deleteButton = make(QStringLiteral("deleteButton"), QStringLiteral("削　除"), kResultDelete);
    copyButton = make(QStringLiteral("copyButton"), QStringLiteral("複　写"), kResultCopy);
    bunkaiButton = make(QStringLiteral("bunkaiButton"), QStringLiteral("直線に分解"), kResultExplode);
    row->addStretch(1);
    helpPanel = make(QStringLiteral("helpPanel"), QStringLiteral("ヘルプ"), 0);
    OKBtn->setDefault(true);
    bunkaiButton->hide();
    standardButton = new QPushButton(QStringLiteral("上記の値を標準値に設定"), this);
    standardButton->setObjectName(QStringLiteral("standardButton"));
    standardButton->setAutoDefault(false);
    connect(standardButton, &QPushButton::clicked, this, [this] {
        // An exception must not leave a slot and run through Qt's event loop, so it is shown as a
        // message here.
        try {
            storeStandard();
        } catch (const std::exception& e) {
            pe::showMessage(QString::fromUtf8(e.what()));
        }
    });
    connect(helpPanel, &QPushButton::clicked, this, [this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        open_dialog_help(host, this, helpContext_, QRect(10, (screen.height() - 570) / 2, helpWidth_, 570));
        // The dialog moves to the right edge of the help window: with a width of 470 its x becomes
        // 480.
        move(10 + helpWidth_, y());
    });
}

void open_dialog_help(const DialogHost& host, QWidget* dialog, int context, const QRect& place) {
    // A host with its own help decides on the position itself; place counts only for the shared
    // window.
    if (host.help) {
        host.help(context, dialog);
        return;
    }
    t4::show_help_window(QStringLiteral("テッセル電子納品4ビューワ ヘルプ"), host.program(), context,
                         dialog->windowTitle(), place, true);
}

void ElementDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A refused OK has already hidden the dialog, so the next exec() raises a show event again.
    // Filling only on the first one keeps what the user has typed.
    if (!flagfirst) {
        shownAgain();
        return;
    }
    flagfirst = false;
    // The mode is not known in the constructor, because the opener sets it afterwards, so the
    // buttons are sorted out here.
    if (mode == kModeBulk) {
        standardButton->hide();
        copyButton->hide();
        deleteButton->hide();
    } else if (mode == kModeNew) {
        copyButton->hide();
        deleteButton->hide();
    }
    // fill() comes before the sizing because it can change the contents and the title; centring
    // comes last because it needs the final size.
    fill();
    adjustSize();
    // Wide enough for the title the element gave it.
    if (const int need = plat::width_for_title(windowTitle(), this); width() < need) resize(need, height());
    plat::centre_inside_screen(this);
}

bool ElementDialog::apply() { return bulk() ? applyBulk() : applyOne(); }

bool ElementDialog::firstKey(int& layer, int& number) const {
    // An empty selection is caught before first() is called, which needs a non-empty list. On
    // false the caller must not use layer and number.
    return !keys.isEmpty() && pe::decode_selectionkey(keys.first(), layer, number);
}

void ElementDialog::colourPanelClicked(ColorPanel* panel, int colortarget, const std::function<int()>& pickUp) {
    // In the bulk mode the first click on an ungiven panel only picks up the selection's colour; a
    // second click, with the panel now given, opens the palette. When no colour can be picked up
    // the click has no further effect.
    if (bulk() && !panel->given()) {
        const int c = pickUp ? pickUp() : -1;
        if (c >= 0) panel->setColour(c);
        return;
    }
    // A palette still open is told with the opener's own number before the new one replaces it.
    if (TcolorDlg::instance()) {
        const int number = colour_opener_number(colortarget);
        if (number > 0) pe::showMessage(QStringLiteral("error #%1").arg(number));
    }
    TcolorDlg::open(host, this, colortarget, [panel](int colour) { panel->setColour(colour); });
}

// ---------------------------------------------------------------- opener

ElementDialog* current_element_dialog() { return g_current; }

namespace {

// Both a missing list of the kind and a missing element come out as nullptr, so setActive() needs
// one test only.
template <class T>
T* elementOf(pe::LayeredPage<T>* page, int layer, int number) {
    return page ? page->element(layer, number) : nullptr;
}

// Sets the element's active flag; false when it does not exist.
bool setActive(pe::PageStore& st, ElementKind kind, int layer, int n, bool on) {
    pe::Page* pg = st.current();
    if (!pg) return false;
    // The element types differ, so the lambda is generic and is instantiated for each. Only the
    // flag changes: a deleted element keeps its slot and its data.
    auto set = [on](auto* e) {
        if (!e) return false;
        e->active = on;
        return true;
    };
    switch (kind) {
    case ElementKind::moji: return set(elementOf(pg->moji.get(), layer, n));
    case ElementKind::syamoji: return set(elementOf(pg->syamoji.get(), layer, n));
    case ElementKind::line: return set(elementOf(pg->line.get(), layer, n));
    case ElementKind::tagyoumoji: return set(elementOf(pg->tagyoumoji.get(), layer, n));
    case ElementKind::rectangle: return set(elementOf(pg->rectangle.get(), layer, n));
    case ElementKind::ellipse: return set(elementOf(pg->ellipse.get(), layer, n));
    case ElementKind::hyou: return set(elementOf(pg->hyou.get(), layer, n));
    // Images are found by number alone; the layer is not used.
    case ElementKind::gazou: return set(pg->gazou ? pg->gazou->nn(n) : nullptr);
    }
    return false;
}

// A multi-line text whose box holds the point, visible layers from 10 down.
pe::Hit find_tagyoumoji(const pe::PageStore& st, double x, double y) {
    // The caller must have made sure that there is a current page with a tagyoumoji list, since
    // both are used here untested.
    pe::Hit h;
    const pe::Page* pg = st.current();
    for (int k = pe::kLayerCount; k >= 1; --k) {
        if (!st.layer_editable(k)) continue;
        const auto& layer = pg->tagyoumoji->ll(k);
        for (int n = 1; n <= layer.count(); ++n) {
            // Slots count from 1. The corners may be stored in either order: with x1mm 50 and x2mm
            // 20, a point at x 30 still lies inside. Within a layer the lowest slot that holds the
            // point wins.
            const pe::ttagyoumoji& t = *layer.at(n);
            if (t.active && x >= std::min(t.x1mm, t.x2mm) && x <= std::max(t.x1mm, t.x2mm) &&
                y >= std::min(t.y1mm, t.y2mm) && y <= std::max(t.y1mm, t.y2mm))
                return {true, k, n};
        }
    }
    return h;
}

}  // namespace

namespace {

// An empty tag type for each element kind, so that dialog_kind gives each its own record and
// dialogs of different kinds do not count as the same.
template <ElementKind K>
struct OpenDialogOf {};

t4::DialogKind& open_kind(ElementKind kind) {
    switch (kind) {
    case ElementKind::moji: return t4::dialog_kind<OpenDialogOf<ElementKind::moji>>();
    case ElementKind::syamoji: return t4::dialog_kind<OpenDialogOf<ElementKind::syamoji>>();
    case ElementKind::line: return t4::dialog_kind<OpenDialogOf<ElementKind::line>>();
    case ElementKind::tagyoumoji: return t4::dialog_kind<OpenDialogOf<ElementKind::tagyoumoji>>();
    case ElementKind::rectangle: return t4::dialog_kind<OpenDialogOf<ElementKind::rectangle>>();
    case ElementKind::ellipse: return t4::dialog_kind<OpenDialogOf<ElementKind::ellipse>>();
    case ElementKind::hyou: return t4::dialog_kind<OpenDialogOf<ElementKind::hyou>>();
    case ElementKind::gazou: break;
    }
    // Images are answered after the switch, so the function returns a reference on every path.
    return t4::dialog_kind<OpenDialogOf<ElementKind::gazou>>();
}

}  // namespace

// Bulk and new openings are sorted out first; what reaches the second switch is the opening of one
// existing element. An empty text, as for a new line or rectangle, makes the guard stay silent.
QString left_over_message(ElementKind kind, int mode) {
    if (mode == kModeBulk)
        return kind == ElementKind::line ? QStringLiteral("error #2134") : QStringLiteral("error #234");
    if (mode == kModeNew) {
        switch (kind) {
        case ElementKind::moji: return QStringLiteral("errror #133");
        case ElementKind::syamoji: return QStringLiteral("errror #1233");
        case ElementKind::tagyoumoji: return QStringLiteral("error #9934");
        case ElementKind::hyou: return QStringLiteral("error #1384");
        default: return QString();
        }
    }
    switch (kind) {
    case ElementKind::moji: return QStringLiteral("8695");
    case ElementKind::syamoji: return QStringLiteral("82695");
    case ElementKind::line: return QStringLiteral("error #8456");
    case ElementKind::tagyoumoji: return QStringLiteral("error #9944");
    case ElementKind::rectangle: return QStringLiteral("error #33932");
    case ElementKind::ellipse: return QStringLiteral("error #847");
    case ElementKind::hyou: return QStringLiteral("error #384");
    case ElementKind::gazou: return QStringLiteral("error #4454");
    }
    return QString();
}

// one_ is a member so that the registration lasts as long as the guard. It does not stop the
// opening; it only leads to the message.
ElementDialogGuard::ElementDialogGuard(ElementKind kind, int mode) : one_(open_kind(kind)) {
    if (!one_.another()) return;
    const QString message = left_over_message(kind, mode);
    if (!message.isEmpty()) pe::showMessage(message);
}

DialogOutcome run_element_dialog(ElementDialog& dlg, ElementKind kind) {
    DialogOutcome out;
    out.kind = kind;
    // Element and mode are copied before the dialog runs, so a delete and the returned outcome
    // refer to the element it was opened for, even if the dialog's own fields change meanwhile.
    out.layer = dlg.currentlayerno;
    out.number = dlg.currentno;
    const int mode = dlg.mode;
    // Must stay a named local: a temporary would be gone before exec() and the dialog would not
    // count as open.
    const ElementDialogGuard guard(kind, mode);
    if (mode == kModeOne) {
        dlg.deleteButton->show();
        if (kind == ElementKind::rectangle || kind == ElementKind::hyou) dlg.bunkaiButton->show();
    }
    // A dialog opened over another keeps the outer one to come back to.
    ElementDialog* const outer = g_current;
    g_current = &dlg;
    out.opened = true;
    try {
        // Only a refused OK or explode goes round again, with the same dialog and its fields kept.
        // Every other result reaches the break.
        for (;;) {
            const int r = dlg.exec();
            out.result = r;
            if (r == kResultOk) {
                if (!dlg.apply()) continue;
                out.changed = true;
            } else if (r == kResultDelete && mode != kModeBulk) {
                // Changed stays false when the element no longer exists, so no change is reported
                // for nothing.
                out.changed = setActive(*dlg.store, kind, out.layer, out.number, false);
            } else if (r == kResultExplode && mode == kModeOne) {
                if (!dlg.explode()) continue;
                out.changed = true;
            } else if (r != kResultCopy || mode != kModeOne) {
                // Buttons that do nothing in this mode end the dialog like cancel.
                out.result = kResultCancel;
            }
            break;
        }
    } catch (...) {
        // Without this an exception from exec() or an apply step would leave g_current pointing at
        // a dialog that its owner is about to destroy.
        g_current = outer;
        throw;
    }
    g_current = outer;
    return out;
}

DialogOutcome open_element_dialog(pe::PageStore& store, ElementKind kind, int layer, int number, int mode,
                                  const DialogHost& host, const QStringList& keys, QWidget* parent) {
    // The dialog is destroyed on return even when it has a parent; QObject then takes it off the
    // parent's list, so it is not deleted twice.
    std::unique_ptr<ElementDialog> dlg(make_element_dialog(kind, host, parent));
    dlg->store = &store;
    dlg->mode = mode;
    dlg->currentlayerno = layer;
    dlg->currentno = number;
    dlg->keys = keys;
    return run_element_dialog(*dlg, kind);
}

DialogOutcome open_element_dialog_at(pe::PageStore& store, double bp, double x, double y, const DialogHost& host,
                                     QWidget* parent) {
    DialogOutcome none;
    const pe::Page* pg = store.current();
    if (!pg) return none;
    pe::Hit h;
    ElementKind kind = ElementKind::moji;
    // The first kind with a hit wins, whatever the layers: a one-line text and a rectangle under
    // the same point open the text's dialog. Each list is tested before its search, so a page
    // without that kind goes on to the next. Images are not searched here.
    if (pg->moji && (h = pe::find_moji(store, x, y)))
        kind = ElementKind::moji;
    else if (pg->syamoji && (h = pe::find_syamoji(store, x, y)))
        kind = ElementKind::syamoji;
    else if (pg->line && (h = pe::find_nearest_line(store, bp, x, y)))
        kind = ElementKind::line;
    else if (pg->tagyoumoji && (h = find_tagyoumoji(store, x, y)))
        kind = ElementKind::tagyoumoji;
    else if (pg->rectangle && (h = pe::find_rectangle(store, x, y)))
        kind = ElementKind::rectangle;
    else if (pg->ellipse && (h = pe::find_ellipse(store, x, y)))
        kind = ElementKind::ellipse;
    else if (pg->hyou && (h = pe::find_hyou(store, x, y)))
        kind = ElementKind::hyou;
    if (!h) return none;
    return open_element_dialog(store, kind, h.layer, h.number, kModeOne, host, {}, parent);
}

}  // namespace edlg
