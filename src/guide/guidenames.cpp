/*
 * Finds the places on the screen that a guide text speaks of. A text is searched for names in 【】,
 * for the word "ツリー", or for the captions and key words of the window's own controls; the matching
 * widgets are then turned into rectangles. Captions go through plain_caption() before they are
 * compared, and shown_part() cuts each rectangle to what is visible and converts it to screen
 * coordinates. Nothing is remembered between calls, and an empty list means that nothing was
 * found.
 */
#include "guide/guidenames.h"

#include "commonui/makatibutton.h"
#include "platformui/screenfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>

namespace guide {

// Lists each name once, in order of first appearance: "【保存】か【終了】、【保存】" gives 保存 and 終了. Empty
// brackets give nothing.
QStringList bracket_names(const QString& text) {
    static const QRegularExpression re(QStringLiteral("【([^【】]+)】"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!out.contains(name)) out << name;
    }
    return out;
}

// Reduces a caption to the form used for comparing, without accelerator marks and blanks: "保存(&S)"
// becomes "保存(S)" and "A && B" becomes "A&B".
QString plain_caption(const QString& caption) {
    QString s;
    s.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == QLatin1Char('&')) {
            // "&&" is a plain "&", a lone "&" marks the accelerator.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) s += c, ++i;
            continue;
        }
        if (c.isSpace()) continue;
        s += c;
    }
    return s;
}

// A TMakatiButton without text of its own is named by its caption lines joined together. Widgets
// that are not buttons give an empty string.
QString control_caption(const QWidget* w) {
    if (const auto* m = qobject_cast<const t4::TMakatiButton*>(w); m && m->text().isEmpty())
        return plain_caption(m->CaptionLines().join(QString()));
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return plain_caption(b->text());
    return {};
}

namespace {

// The part of r (in w's coordinates) that w's parents show, on the screen.
QRect shown_part(const QWidget* w, const QRect& r, const QWidget* window) {
    QRect out(w->mapTo(window, r.topLeft()), r.size());
    // Starts with w itself and cuts the rectangle by each parent below the window. A button 100
    // wide in a scroll area that shows 60 of it yields 60; one scrolled out completely yields an
    // empty rectangle.
    for (const QWidget* p = w; p && p != window && !out.isEmpty(); p = p->parentWidget())
        out &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return out.isEmpty() ? QRect() : out.translated(window->mapToGlobal(QPoint(0, 0)));
}

// The first of a multi-line button's caption lines, which names it ("PHOTO.XML" over
// "関係ﾃﾞｰﾀ入力"); empty for anything else.
QString first_caption_line(const QWidget* w) {
    const auto* m = qobject_cast<const t4::TMakatiButton*>(w);
    // A single line needs no special case, because control_caption() already gives it.
    if (!m || !m->text().isEmpty() || m->CaptionLines().size() < 2) return {};
    return plain_caption(m->CaptionLines().constFirst());
}

// Searches submenus as well; the depth limit ends the recursion after five levels.
bool menu_holds(const QMenu* menu, const QString& name, int depth = 0) {
    if (!menu || depth > 4) return false;
    for (const QAction* a : menu->actions()) {
        if (a->isVisible() && plain_caption(a->text()) == name) return true;
        if (menu_holds(a->menu(), name, depth + 1)) return true;
    }
    return false;
}

}  // namespace

// Returns each match, since several controls may share a caption. The window has to be a top-level
// one, as widgets are compared by their window().
QList<QRect> named_places(const QWidget* window, const QString& name) {
    QList<QRect> out;
    if (!window) return out;
    auto add = [&](const QRect& r) {
        if (!r.isEmpty()) out << r;
    };
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        // findChildren() also reaches into dialogs owned by the window; their widgets belong to
        // another window and are left out.
        if (c->window() != window || !c->isVisibleTo(window)) continue;
        if (const auto* bar = qobject_cast<const QTabBar*>(c)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && plain_caption(bar->tabText(i)) == name) add(shown_part(bar, bar->tabRect(i), window));
        } else if (const auto* menus = qobject_cast<const QMenuBar*>(c)) {
            // An entry inside a menu has no place on the screen while the menu is closed, so the
            // title in the menu bar that leads to it is returned.
            for (QAction* a : menus->actions())
                if (a->isVisible() && (plain_caption(a->text()) == name || menu_holds(a->menu(), name)))
                    add(shown_part(menus, menus->actionGeometry(a), window));
        } else if (control_caption(c) == name || first_caption_line(c) == name) {
            add(shown_part(c, c->rect(), window));
        }
    }
    return out;
}

// Reacts to the word "ツリー" and returns the filled part of each visible tree, not its blank area:
// three rows of 20 in a view 300 high give a rectangle 60 high. An empty tree gives nothing.
QList<QRect> worded_places(const QWidget* window, const QString& text) {
    QList<QRect> out;
    if (!window || !text.contains(QStringLiteral("ツリー"))) return out;
    for (const QTreeView* tree : window->findChildren<QTreeView*>()) {
        if (tree->window() != window || !tree->isVisibleTo(window)) continue;
        const QWidget* view = tree->viewport();
        QRect rows;
        // Walks down from the topmost visible row and stops below the lower edge, so a long tree
        // costs only the rows on display.
        for (QModelIndex i = tree->indexAt(QPoint(0, 0)); i.isValid(); i = tree->indexBelow(i)) {
            const QRect r = tree->visualRect(i);
            if (r.top() >= view->height()) break;
            rows |= QRect(0, r.top(), view->width(), r.height());
        }
        if (const QRect shown = shown_part(view, rows & view->rect(), window); !shown.isEmpty()) out << shown;
    }
    return out;
}

namespace {

// A caption as a text would quote it: its plain text without marks around it.
QString label_caption(const QLabel* l) {
    QString t = l->text();
    // Tags are removed only from rich text, so that a "<" in a plain caption survives.
    if (Qt::mightBeRichText(t)) t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    t = plain_caption(t);
    while (!t.isEmpty() && QStringLiteral("：:＊*").contains(t.back())) t.chop(1);
    return t;
}

// A tree is no field: its rows are the choices the user clicks (a folder, a kind of work).
bool is_field(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QTreeView*>(w));
}

// The field to the right of a label in its row: the nearest one whose middle lies within the
// label's height.
const QWidget* field_beside(const QLabel* label, const QWidget* window) {
    // A buddy set on the label settles the matter without a search.
    if (QWidget* b = label->buddy()) return b;
    const QRect l(label->mapTo(window, QPoint(0, 0)), label->size());
    const QWidget* best = nullptr;
    int bestLeft = 0;
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window) || !is_field(c)) continue;
        // The line edit inside a combo box or spin box is skipped, so that the whole control is
        // found instead of its inner part.
        if (qobject_cast<const QComboBox*>(c->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(c->parentWidget())) continue;
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        // With a label from y = 100 to 119, a field centred at 110 counts as the same row and one
        // centred at 125 does not.
        if (r.left() < l.right() || r.center().y() < l.top() || r.center().y() > l.bottom()) continue;
        if (!best || r.left() < bestLeft) {
            best = c;
            bestLeft = r.left();
        }
    }
    return best;
}

}  // namespace

namespace {

// Whether a label shows its text in the colour: by its palette or its style sheet.
bool label_in_colour(const QLabel* l, const QColor& colour) {
    if (l->palette().color(l->foregroundRole()) == colour) return true;
    // The style sheet is compared as text, so the colour has to be written as "color: #ff00ff",
    // with one blank.
    return l->styleSheet().contains(QStringLiteral("color: ") + colour.name(), Qt::CaseInsensitive);
}

}  // namespace

namespace {

// spoken_places; with `allFields`, every field among them goes there as well.
QList<QRect> spokenPlaces(const QWidget* window, const QString& text, QList<QRect>* fields, QList<QRect>* allFields) {
    QList<QRect> out;
    if (!window || text.isEmpty()) return out;
    // Adds to the main list unless another is given. Fields also go to allFields, whichever rule
    // found them.
    auto add = [&](const QWidget* c, QList<QRect>* to = nullptr) {
        const QRect r = shown_part(c, c->rect(), window);
        if (r.isEmpty()) return;
        (to ? *to : out) << r;
        if (allFields && is_field(c)) *allFields << r;
    };
    // Item names the text speaks of by their colour (the required ones in magenta).
    const bool magenta = text.contains(QStringLiteral("赤紫")) || text.contains(QStringLiteral("マゼンタ"));
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window)) continue;
        // A widget can carry its own key words in this property, separated by "|"; one of them in
        // the text is enough.
        const QString words = c->property(plat::kNamedBy).toString();
        if (!words.isEmpty()) {
            for (const QString& w : words.split(QLatin1Char('|'), Qt::SkipEmptyParts))
                if (text.contains(w)) {
                    add(c);
                    break;
                }
        }
        if (const auto* l = qobject_cast<const QLabel*>(c)) {
            if (magenta && !l->text().isEmpty() && label_in_colour(l, QColor(255, 0, 255))) {
                add(l);
                // With fields given, the input beside a coloured label goes there and not into the
                // result; with null it joins the result.
                if (const QWidget* f = field_beside(l, window)) add(f, fields);
                continue;
            }
            const QString caption = label_caption(l);
            // A caption of one character would turn up in almost every text by chance, so it is
            // not looked for.
            if (caption.size() < 2 || !text.contains(caption)) continue;
            add(l);
            if (const QWidget* f = field_beside(l, window)) add(f);
        }
    }
    return out;
}

}  // namespace

// The list in fields receives only the inputs beside magenta labels; those found by a caption stay
// in the result.
QList<QRect> spoken_places(const QWidget* window, const QString& text, QList<QRect>* fields) {
    return spokenPlaces(window, text, fields, nullptr);
}

// Drops the places themselves and keeps just the input fields among them, however they were found.
QList<QRect> spoken_fields(const QWidget* window, const QString& text) {
    QList<QRect> fields;
    spokenPlaces(window, text, nullptr, &fields);
    return fields;
}

}  // namespace guide
