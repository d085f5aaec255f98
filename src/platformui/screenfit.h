// Keeping windows inside the screen's work area.
#pragma once

#include <QEvent>
#include <QList>
#include <QMargins>
#include <QRect>

#include <optional>
#include <QSize>

class QWidget;

namespace plat {

// The frame moved (and, when larger than the area, shrunk) so that it lies inside area.
QRect fitted_into(const QRect& frame, const QRect& area);

// Moves a top-level window so that its frame lies inside the available area of its screen;
// a window larger than the area is shrunk to it (down to its minimum size). A shown dialog's frame
// also keeps off the title bar of its opener (opener_of): below it, else above it, else below it
// with less height; so does a tool window opened from a dialog.
void keep_inside_screen(QWidget* window);
// The window a dialog stands over: its parent's window, else the window it is a transient of; null
// when that is not shown.
QWidget* opener_of(const QWidget* dialog);
// The frame a dialog of frame `frame` takes to keep off its opener's title bar inside `area` (as
// keep_inside_screen moves it); `frame` itself where the rule leaves it.
QRect frame_off_opener_title(const QWidget* dialog, const QRect& frame, const QRect& area);

// The frame's borders and title bar around a window's client area; before the window system
// has framed the window (or once it is hidden), the frame last seen on a window of the same kind
// and resizability, else the frame of a shown window of the program of the same kind (not
// maximized), else a typical allowance (title bar 32, borders 8), and a title bar of 32 when the
// one reported is under 30 (no window manager's yet). None for frameless windows.
QMargins frame_margins(const QWidget* window);
// Forgets the frames seen so far (a test that starts from a window system not yet seen).
void forget_seen_frames();

// The width a window's title bar leaves its title: the client width less the room of a window
// icon and three buttons on each side plus the label's padding (window managers may centre the
// title over the bar; openbox shows an icon and three buttons whatever the window asks for), each
// about as wide as the title bar the window system draws is high (20 before it has framed one);
// none for a frameless window. The title is measured in the application's font, bold.
int title_room(const QWidget* window);
int title_width(const QString& title);
// The least client width whose title bar shows the title whole (of `window`'s title bar, when given).
int width_for_title(const QString& title, const QWidget* window = nullptr);

// The geometry and the work area of the window's screen, else of the primary screen; 1024 x 768
// when there is no screen at all.
QRect screen_geometry(const QWidget* window = nullptr);
QRect work_area(const QWidget* window = nullptr);

// The window's frame: its client area with frame_margins around it, framed or not yet.
QRect framed(const QWidget* window);

// The client area of a window of the wanted size that lies with its frame inside area, at the
// area's top left (smaller when the area is smaller).
QRect client_inside(const QRect& area, QSize wanted, const QMargins& frame);

// Sizes and places a top-level window so that it lies with its frame inside its screen's work area.
void place_inside_screen(QWidget* window, QSize wanted);

// From now on (or no longer) every framed top-level window of the application is kept inside
// the screen's work area when it is shown and whenever it grows. Popups, tooltips, frameless
// windows (drag images, notices their owners place) and windows whose property kFreePosition
// is true are left where they are put. A Qt file dialog shown has its columns fitted to their
// texts (fit_file_dialog_columns).
void keep_windows_inside_screen(bool on);
inline constexpr char kFreePosition[] = "freePosition";

// A helper window (guide, help) opened while a modal dialog or a stay-on-top screen is in front
// is made a transient of that window: it takes input at once, can be closed, and stays above it.
// Call before showing the window; a window already shown takes input over it, and keeps the window
// it stood over for the window manager (it is not shown again, which would have it framed anew).
// Nothing when none is in front. While windows are kept inside the screen, visible windows whose
// property kHelperWindow is true are made usable over each modal window when it opens, and over
// the modal window then in front when it closes.
void usable_over_front_window(QWidget* window);
inline constexpr char kHelperWindow[] = "helperWindow";
// A window that only reports (a progress bar): never the screen a helper speaks of.
inline constexpr char kStatusWindow[] = "statusWindow";
// Makes a window that reports on work under way (a progress window) a transient of the window in
// front (window_in_front), so that the window manager stacks it above that window whichever window
// opened it. Call before it is shown, or from its show event. The window must be a dialog or a
// tool window: Qt tells X11 window managers the transience of those kinds only.
void stand_over_front_window(QWidget* status);

// The window a helper window speaks of: the modal dialog in front, else the screen shown or
// activated last that is still visible (with windows kept inside the screen), else the active
// window, else the window the helper belongs to. Helper windows, windows shown without
// activating (hints, notices) and windows that only report (kStatusWindow, modal or not) are never
// it. Null when there is none.
QWidget* front_window(const QWidget* helper);

// The window a box or a progress window opened now stands over: the active window, unless that is
// a helper or reports only (a guide the user clicked) or a modal window blocks it, then
// front_window; the modal window in front when none of those is. Null when there is none.
QWidget* window_in_front();

// The controls of a window that a helper must leave uncovered: buttons, fields, lists, texts,
// pictures and drop targets, each as much of it as its parents show, and its title bar, in screen
// coordinates. Scrolling containers (scroll areas, the sub-window area) count through their
// contents.
QList<QRect> control_rects(const QWidget* window);

// Moves a shown helper window off the controls of its front window (front_window) and the
// named rectangles (screen coordinates; what the helper's text names, kept clear above all):
// to its right, left, below or above, the first place that fits the screen and covers none,
// else the place on the screen nearest to where it was that covers none, else the place that
// covers the least of them. Frames are taken as framed() gives them, so the place holds before
// the window system has drawn a frame. Unchanged when it lies inside the screen's available area
// covering none, or there is no front window. True when it moved.
// While windows are kept inside the screen, a helper moved for a modal window goes back to its
// place when that window closes (and off the controls of the window then in front).
// `spoken` are what the helper's text speaks of in words (lists, trees, fields it points to): kept
// clear after the buttons, before the other controls.
bool move_off_front_buttons(QWidget* helper, const QList<QRect>& named = {}, const QList<QRect>& spoken = {});
// The same off the controls of a given window (a window the helper stands beside).
// Without keepOffHelpers, other helper windows up count for nothing (see make_room_for).
bool move_off_controls_of(QWidget* helper, QWidget* front, const QList<QRect>& named = {}, bool keepOffHelpers = true,
                          const QList<QRect>& spoken = {});
// The frame move_off_front_buttons would give the helper, without moving it; empty when it stays.
// A window system answers a shown window's changes late, one at a time: a helper that may change
// again at once chooses first and changes once.
std::optional<QRect> off_front_buttons_place(const QWidget* helper, const QList<QRect>& named = {},
                                             const QList<QRect>& spoken = {});

// Whether a shown helper stands on the screen's work area covering none of the buttons, title bars
// and the field typed in of the window in front, none of the other
// helpers' buttons, nothing it names and nothing it speaks of.
// With `at`, whether its frame would, standing there.
bool stands_clear(const QWidget* helper, const QList<QRect>& named = {}, const QList<QRect>& spoken = {},
                  const std::optional<QRect>& at = {});
// Where a frame of `frameSize` would stand clear as stands_clear says, the helper unmoved: the
// place covering the least of the other controls, the nearest to the helper (or to `at`, its
// frame's top left there) of equals; empty when none. Lets a helper choose its size before it
// changes it (a window system answers a change of a shown window's size late, one change at a time).
// `covered` are what it may cover where nothing else is left (the fields it speaks of, beside the
// names kept clear): weighed above the other controls.
std::optional<QRect> clear_place(const QWidget* helper, const QSize& frameSize, const QList<QRect>& named = {},
                                 const QList<QRect>& spoken = {}, const std::optional<QPoint>& at = {},
                                 const QList<QRect>& covered = {});
// Where a helper finds no clear place with the windows beside a screen up (the hint window) where
// they stand, while a box stands in front of its screen: a place of `frameSize` that would stand
// clear as stands_clear says with them elsewhere, each of them given a place clear of it, of the
// boxes up and of the buttons, title bars and field typed in of the screens under the box (the one
// nearest to where it stood). Those windows are moved there (back when the box closes) and the
// place returned; empty, nothing moved, when there is none.
std::optional<QRect> clear_place_moving_beside(const QWidget* helper, const QSize& frameSize, const QList<QRect>& named = {},
                                               const QList<QRect>& spoken = {});

// The property by which a screen tells helpers what its controls are called in words: a control
// whose property kNamedBy holds words (separated by "|") is spoken of by a helper text holding one
// of them ("コード" for the fields filled from code lists, "写真一覧" for the photos of the list).
inline constexpr char kNamedBy[] = "namedBy";

// Moves a shown helper window whose frame overlaps `box` (the frame of the modal window about to
// open) out of its way: its frame to `to` when that lies on the screen and covers neither the box
// nor a button of the screen under it, else to the place nearest `to` that covers the least of
// them, and to `to` where every place is in the box's way. It goes back to
// where it stood, exactly, when `modal` closes (while windows are kept inside the screen), as a
// helper moved off a modal window's controls does; a second window opened meanwhile sends it back
// when that one closes too.
void move_aside_for_modal(QWidget* helper, QWidget* modal, const QRect& box, const QPoint& to);

// Moves a shown helper window's frame to `to` beside the modal window about to open (a guide paired
// with the dialog it speaks of), at `clientSize` when given (one change of place and size); it goes
// back, at its size, when `modal` closes, as with move_aside_for_modal.
void stand_beside_modal(QWidget* helper, QWidget* modal, const QPoint& to, const QSize& clientSize = {});

// What a helper standing beside `front` keeps clear of above its controls: the buttons and tabs
// of front, its title bar (as framed() gives it) and the buttons of other helper windows up
// (windows that show without activating, such as the hint window, or marked kHelperWindow).
QList<QRect> buttons_kept_clear(const QWidget* helper, const QWidget* front);
// Whether the helper, where it stands, covers one of those, or (withHelpers) one of its own buttons
// lies under another helper up. A helper moved off the controls in front avoids both.
bool buttons_clash(const QWidget* helper, const QWidget* front, bool withHelpers = true);
// The helper windows (kHelperWindow) up whose buttons clash with the helper's move off (a guide
// makes room for the hint window that stands in its place beside an input screen).
void make_room_for(const QWidget* helper);

// The event a helper window is sent, ignored, when it should move off the controls in front; a
// helper that knows what it names handles it and accepts it, any other is moved without names.
int move_off_event_type();

// The event a helper window is sent to learn what it keeps in sight beyond the controls in front
// (screen coordinates): what its text names and what it speaks of, on the screens it speaks of. A
// helper that knows fills the lists; kept_places sends it.
class KeptPlacesEvent : public QEvent {
public:
    KeptPlacesEvent();
    static QEvent::Type eventType();
    QList<QRect> named, spoken;
};
KeptPlacesEvent kept_places(QWidget* helper);

// The event a window beside a screen (the hint window) is sent to give up height, or take back what
// it gave up: with `height` 0 it answers `least`, the least client height it can stand at; else it
// takes the client height nearest `height` it can (a window that does not answer keeps its size).
class HeightEvent : public QEvent {
public:
    explicit HeightEvent(int height = 0);
    static QEvent::Type eventType();
    int height = 0, least = -1;
};
bool move_helper_off(QWidget* helper);  // true when it moved

}  // namespace plat
