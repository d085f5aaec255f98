/*
 * Watches and drives the X window manager over the xcb connection that Qt holds, so that tests can
 * wait for answers instead of time. settle is the centre: it lets Qt handle what is posted, sends
 * a question through the window manager with Probe, then takes a snapshot with state, until two
 * snapshots in a row agree. ticks and click finish in settle, and stacking reads the same root
 * property as the snapshot. The atom cache and the one Probe are static and belong to the first
 * connection used. Without a window manager the functions fall back on Qt's own events and
 * geometry, or report that there is nothing to ask.
 */
#include "windowmanager.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sys/uio.h>

namespace testsupport::wm {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
// xcb hands out replies allocated with malloc that the caller must free; wrapping them here frees
// them on early returns too. A null reply stays null and is not passed to free.
template <class T>
Reply<T> owned(T* r) {
    return Reply<T>(r, &std::free);
}

// Null on another platform such as offscreen, which callers take as "no X server". The connection
// stays Qt's and must not be closed here.
xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Takes the first screen of the server only.
xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Asks the server once per name and keeps the number, since each question costs a round trip. The
// key is the name alone, so the numbers hold for one server.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    if (const auto it = known.constFind(key); it != known.cend()) return *it;
    // The 0 is only_if_exists: a name the server does not know yet is created rather than answered
    // with none.
    const auto r = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), nullptr));
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    known.insert(key, a);
    return a;
}

// The 32-bit items of a property of a window; empty when it has none.
QList<quint32> property32(xcb_connection_t* c, xcb_window_t w, const char* name) {
    QList<quint32> out;
    // The length 4096 counts 32-bit units, so up to 4096 items are read and a longer list is cut
    // there.
    const auto r = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(c, name), XCB_ATOM_ANY, 0, 4096), nullptr));
    if (!r || r->format != 32) return out;
    const auto* v = static_cast<const quint32*>(xcb_get_property_value(r.get()));
    // The value length is in bytes: the four frame extents come as 16 bytes and give 16 / 4 = 4
    // items.
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i) out << v[i];
    return out;
}

// The window manager's answers to the requests of a window of our own that is never mapped: asked
// for the frame it would give the window (_NET_REQUEST_FRAME_EXTENTS), it sets _NET_FRAME_EXTENTS on
// it. It handles what it is sent in order, so its answer comes after it has handled everything the
// program sent it before the question.
class Probe : public QAbstractNativeEventFilter {
public:
    explicit Probe(xcb_connection_t* c) : c_(c) {
        window = xcb_generate_id(c);
        // Without this mask the server would not report property changes on the window, and
        // roundTrip would wait until its guard.
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, rootOf(c), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        qApp->installNativeEventFilter(this);
    }
    ~Probe() override {
        // The Probe is held in a static and may outlive the application object, in which case
        // there is no filter left to remove.
        if (qApp) qApp->removeNativeEventFilter(this);
    }
    // Returns false on each path, so Qt still handles the events this looks at.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events that came through SendEvent; it is masked off
        // so that both sorts match.
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        // Only a new value counts as the answer. The deletion at the start of roundTrip raises a
        // notify for the same atom too, with another state.
        if (p->window == window && p->atom == atom(c_, "_NET_FRAME_EXTENTS") && p->state == XCB_PROPERTY_NEW_VALUE && onAnswer)
            onAnswer();
        return false;
    }
    // Asks and runs the event loop until the answer has been handled; false when the guard passes first.
    bool roundTrip(int guardMs) {
        // Removes the former answer before asking again, so the property never holds an old value
        // while a question is open.
        xcb_delete_property(c_, window, atom(c_, "_NET_FRAME_EXTENTS"));
        xcb_client_message_event_t ev;
        // The struct goes over the wire as raw bytes, so the fields not set below must be zero.
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = atom(c_, "_NET_REQUEST_FRAME_EXTENTS");
        // The event goes to the root window with the substructure masks because that is where a
        // window manager listens for client messages; ev.window says which window is meant.
        xcb_send_event(c_, 0, rootOf(c_), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        // xcb buffers requests. Left unflushed, the question could stay in the buffer while the
        // loop below waits for its answer.
        xcb_flush(c_);
        QEventLoop loop;
        bool answered = false;
        // Set after sending is early enough: the filter runs from Qt's event dispatch, which
        // starts again with loop.exec.
        onAnswer = [&] {
            answered = true;
            loop.quit();
        };
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(guardMs);
        loop.exec();
        // The callback refers to locals of this call, while the filter stays installed; an answer
        // arriving after the guard must not reach them.
        onAnswer = nullptr;
        return answered;
    }
    xcb_window_t window = 0;
    std::function<void()> onAnswer;

private:
    xcb_connection_t* c_;
};

Probe& probe(xcb_connection_t* c) {
    static std::unique_ptr<Probe> p;
    if (!p) p = std::make_unique<Probe>(c);
    return *p;
}

// The events posted and the zero timers due, handled (what they post in turn too).
void drainPosted() {
    // What a handler posts during one pass is taken by a later one, and the fixed count ends this
    // even when a handler keeps posting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// A shown window as the program and the window system have it.
struct Seen {
    // A QPointer goes null when its window is destroyed, so a new window at the same address is
    // not taken for the one in the previous snapshot.
    QPointer<QWindow> window;
    QRect asked, server;
    bool viewable = false, framed = false;
    bool operator==(const Seen& o) const {
        return window == o.window && asked == o.asked && server == o.server && viewable == o.viewable && framed == o.framed;
    }
};

struct State {
    QList<Seen> windows;
    QList<quint32> stacking;
    bool consistent = true;
    // consistent is left out of the comparison; settle tests it separately on the newer snapshot.
    bool operator==(const State& o) const { return windows == o.windows && stacking == o.stacking; }
};

// A window manager may put the window inside a frame, and the plain geometry is then relative to
// that frame. A client at (4, 24) in a frame at (100, 50) must give (104, 74), so the position
// comes from translating its origin to the root and only the size from the geometry. A null
// rectangle means the window is gone or the request failed.
QRect serverRect(xcb_connection_t* c, xcb_window_t w) {
    const auto g = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    const auto t = owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(c), 0, 0), nullptr));
    if (!g || !t) return QRect();
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

State state(xcb_connection_t* c) {
    State s;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        // Windows without a platform handle are passed over before winId, which would create a
        // native window for them.
        if (!w->isVisible() || !w->handle()) continue;
        const xcb_window_t id = xcb_window_t(w->winId());
        Seen seen;
        seen.window = w;
        seen.asked = w->geometry();
        seen.server = serverRect(c, id);
        const auto a = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
        // Viewable requires the ancestors to be mapped as well, so a client inside a frame that is
        // still unmapped does not count.
        seen.viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        // Override-redirect windows such as popups bypass the window manager, so no frame is
        // expected of them.
        const bool managed = a && !a->override_redirect;
        seen.framed = property32(c, id, "_NET_FRAME_EXTENTS").size() == 4;
        const bool needsFrame = managed && !w->flags().testFlag(Qt::FramelessWindowHint);
        // One window that is not ready makes the whole snapshot inconsistent. The sizes compare
        // Qt's pixels with the server's, which assumes a scale factor of 1.
        if (!seen.viewable || (needsFrame && !seen.framed) || seen.asked != seen.server) s.consistent = false;
        s.windows << seen;
    }
    s.stacking = property32(c, rootOf(c), "_NET_CLIENT_LIST_STACKING");
    return s;
}

}  // namespace

bool present() {
    xcb_connection_t* c = connection();
    return c && property32(c, rootOf(c), "_NET_SUPPORTING_WM_CHECK").size() == 1;
}

// Needs at least two round trips: if pass 1 finds a window not yet framed and pass 2 finds it
// ready, pass 3 must equal pass 2 before this returns true. Without a window manager guardMs plays
// no part.
bool settle(int guardMs) {
    QElapsedTimer t;
    t.start();
    xcb_connection_t* c = present() ? connection() : nullptr;
    if (!c) {
        drainPosted();
        return true;
    }
    std::optional<State> last;
    while (t.elapsed() < guardMs) {
        drainPosted();
        // The round trip gets what is left of the guard, at least 1 ms, so the total stays near
        // guardMs.
        if (!probe(c).roundTrip(int(std::max<qint64>(1, guardMs - t.elapsed())))) return false;
        drainPosted();
        State now = state(c);
        if (now.consistent && last && *last == now) return true;
        last = std::move(now);
    }
    return false;
}

bool ticks(QTimer* timer, int n, int guardMs) {
    if (!timer) return false;
    QElapsedTimer t;
    t.start();
    int seen = 0;
    QEventLoop loop;
    const auto c = QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        if (++seen >= n) loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(guardMs);
    // With n of 0 or less no timeout would quit the loop early, so it is not entered and the call
    // goes straight to settling.
    if (n > 0) loop.exec();
    // Counting stops here because settle runs the event loop too and the timer may go on firing in
    // it.
    QObject::disconnect(c);
    return seen >= n && settle(int(std::max<qint64>(1, guardMs - t.elapsed())));
}

QList<QWindow*> stacking() {
    QList<QWindow*> out;
    xcb_connection_t* c = present() ? connection() : nullptr;
    if (!c) return out;
    QHash<quint32, QWindow*> ours;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle()) ours.insert(quint32(w->winId()), w);
    // The list also holds other programs' windows; those are not in the map and drop out, and the
    // order of the rest is kept.
    for (const quint32 id : property32(c, rootOf(c), "_NET_CLIENT_LIST_STACKING"))
        if (QWindow* w = ours.value(id)) out << w;
    return out;
}

// A null or unlisted widget has position -1 and gives false, as do two widgets in the same window.
bool above(const QWidget* upper, const QWidget* lower) {
    if (!present()) return true;
    const QList<QWindow*> order = stacking();
    const qsizetype u = upper ? order.indexOf(upper->window()->windowHandle()) : -1;
    const qsizetype l = lower ? order.indexOf(lower->window()->windowHandle()) : -1;
    return u >= 0 && l >= 0 && u > l;
}

QRect serverGeometry(const QWidget* window) {
    if (!window) return QRect();
    const QWidget* top = window->window();
    xcb_connection_t* c = connection();
    if (!c || !top->windowHandle() || !top->windowHandle()->handle()) return top->geometry();
    return serverRect(c, xcb_window_t(top->winId()));
}

namespace {

// Not const, because xcb keeps its own number for the extension in it.
xcb_extension_t xtest = {"XTEST", 0};

// XTEST's FakeInput request: an event as a device would give it.
void fakeInput(xcb_connection_t* c, quint8 type, quint8 detail, const QPoint& at) {
    // Laid out byte for byte as the request goes to the server. xcb_send_request fills in major,
    // minor and length; time stays 0, which asks for no delay.
    struct Request {
        quint8 major, minor;
        quint16 length;
        quint8 type, detail;
        quint8 pad0[2];
        quint32 time;
        xcb_window_t root;
        quint8 pad1[8];
        qint16 rootX, rootY;
        quint8 pad2[7];
        quint8 deviceid;
    } out;
    static_assert(sizeof(Request) == 36);
    std::memset(&out, 0, sizeof out);
    out.type = type;
    out.detail = detail;
    out.root = rootOf(c);
    out.rootX = qint16(at.x());
    out.rootY = qint16(at.y());
    static const xcb_protocol_request_t request = {2, &xtest, 2 /* FakeInput */, 1};
    iovec parts[4];
    // xcb uses the two entries before the vector it is given, so the array has four and the data
    // starts at index 2.
    parts[2].iov_base = &out;
    parts[2].iov_len = sizeof out;
    parts[3].iov_base = nullptr;
    // Pads the request to a multiple of 4 bytes: for 36 bytes, -36 & 3 is 0.
    parts[3].iov_len = -parts[2].iov_len & 3;
    xcb_send_request(c, 0, parts + 2, &request);
}

}  // namespace

bool sendClick(const QPoint& global) {
    xcb_connection_t* c = present() ? connection() : nullptr;
    if (!c) return false;
    // This reply belongs to xcb's cache and must not be freed, hence no owned().
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xtest);
    if (!ext || !ext->present) return false;
    // The motion comes first because a button event takes effect where the pointer stands; detail
    // 0 makes the position absolute.
    fakeInput(c, XCB_MOTION_NOTIFY, 0, global);
    fakeInput(c, XCB_BUTTON_PRESS, 1, global);
    fakeInput(c, XCB_BUTTON_RELEASE, 1, global);
    // Once the server has answered a later request, it has given the events to whoever takes them.
    owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

bool click(const QPoint& global) {
    if (!present()) {
        QWidget* top = QApplication::topLevelAt(global);
        if (!top || !top->windowHandle()) return false;
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, top->mapFromGlobal(global));
        drainPosted();
        return true;
    }
    return sendClick(global) && settle();
}

bool click(const QWidget* widget) {
    // The centre is rounded down: a widget of 100 × 30 is clicked at (49, 14) of its own
    // coordinates.
    return widget && click(widget->mapToGlobal(widget->rect().center()));
}

}  // namespace testsupport::wm
