#include "guide/guidenames.h"

#include "commonui/makatibutton.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <QWidget>

namespace guide {

QStringList bracket_names(const QString& text) {
    static const QRegularExpression re(QStringLiteral("【([^【】]+)】"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!out.contains(name)) out << name;
    }
    return out;
}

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
    for (const QWidget* p = w; p && p != window && !out.isEmpty(); p = p->parentWidget())
        out &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return out.isEmpty() ? QRect() : out.translated(window->mapToGlobal(QPoint(0, 0)));
}

// The first of a multi-line button's caption lines, which names it ("PHOTO.XML" over
// "関係ﾃﾞｰﾀ入力"); empty for anything else.
QString first_caption_line(const QWidget* w) {
    const auto* m = qobject_cast<const t4::TMakatiButton*>(w);
    if (!m || !m->text().isEmpty() || m->CaptionLines().size() < 2) return {};
    return plain_caption(m->CaptionLines().constFirst());
}

bool menu_holds(const QMenu* menu, const QString& name, int depth = 0) {
    if (!menu || depth > 4) return false;
    for (const QAction* a : menu->actions()) {
        if (a->isVisible() && plain_caption(a->text()) == name) return true;
        if (menu_holds(a->menu(), name, depth + 1)) return true;
    }
    return false;
}

}  // namespace

QList<QRect> named_places(const QWidget* window, const QString& name) {
    QList<QRect> out;
    if (!window) return out;
    auto add = [&](const QRect& r) {
        if (!r.isEmpty()) out << r;
    };
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window)) continue;
        if (const auto* bar = qobject_cast<const QTabBar*>(c)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && plain_caption(bar->tabText(i)) == name) add(shown_part(bar, bar->tabRect(i), window));
        } else if (const auto* menus = qobject_cast<const QMenuBar*>(c)) {
            for (QAction* a : menus->actions())
                if (a->isVisible() && (plain_caption(a->text()) == name || menu_holds(a->menu(), name)))
                    add(shown_part(menus, menus->actionGeometry(a), window));
        } else if (control_caption(c) == name || first_caption_line(c) == name) {
            add(shown_part(c, c->rect(), window));
        }
    }
    return out;
}

QList<QRect> worded_places(const QWidget* window, const QString& text) {
    QList<QRect> out;
    if (!window || !text.contains(QStringLiteral("ツリー"))) return out;
    for (const QTreeView* tree : window->findChildren<QTreeView*>()) {
        if (tree->window() != window || !tree->isVisibleTo(window)) continue;
        const QWidget* view = tree->viewport();
        QRect rows;
        for (QModelIndex i = tree->indexAt(QPoint(0, 0)); i.isValid(); i = tree->indexBelow(i)) {
            const QRect r = tree->visualRect(i);
            if (r.top() >= view->height()) break;
            rows |= QRect(0, r.top(), view->width(), r.height());
        }
        if (const QRect shown = shown_part(view, rows & view->rect(), window); !shown.isEmpty()) out << shown;
    }
    return out;
}

}  // namespace guide
