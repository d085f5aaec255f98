/*
 * Gathers the texts of a window and its visible child widgets and tests each against the font of
 * the widget showing it. widgetTexts() picks the texts by widget type, and
 * charactersWithoutGlyph() names the characters the font lacks.
 */
#include "platformui/glyphcheck.h"

#include "platform/fonts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTextDocumentFragment>

namespace plat {

namespace {

// The texts of one widget; items of a list or tree up to a bound, as a check needs no more.
QStringList widgetTexts(const QWidget* w) {
    QStringList texts;
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        // Rich text is reduced to what is drawn, so tags and entities are not tested as
        // characters.
        texts << (Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text());
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        texts << b->text();
    } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        texts << g->title();
    } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    } else if (qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w)) {
        for (const QAction* a : w->actions()) texts << a->text();
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        texts << e->text();
    } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    } else if (const auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model()) {
        const QAbstractItemModel* m = v->model();
        // A queue of parents still to be read, which walks the tree level by level: all top rows
        // come before the first row's children. Only column 0 is read. The limit of 500 is tested
        // in both loops, so one parent with very many rows stops there too.
        QList<QModelIndex> open{QModelIndex()};
        while (!open.isEmpty() && texts.size() < 500) {
            const QModelIndex parent = open.takeFirst();
            for (int r = 0; r < m->rowCount(parent) && texts.size() < 500; ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                texts << i.data(Qt::DisplayRole).toString();
                open << i;
            }
        }
    }
    // Drops the mnemonic marks, so "&File" is tested and listed as "File".
    for (QString& t : texts) t.remove(QLatin1Char('&'));
    // An empty string equals a null one here, so blank texts go too and are not counted.
    texts.removeAll(QString());
    return texts;
}

}  // namespace

// checked must not be null, as it is written without a test. The window itself is looked at even
// while hidden; its children only when visible, which leaves out the pages behind a current tab.
QStringList textsWithoutGlyphs(const QWidget* window, int* checked) {
    QStringList out;
    *checked = 0;
    QList<const QWidget*> widgets{window};
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible()) widgets << w;
    for (const QWidget* w : widgets) {
        for (const QString& t : widgetTexts(w)) {
            ++*checked;
            const QString missing = charactersWithoutGlyph(t, w->font());
            if (!missing.isEmpty()) out << t + QLatin1Char('\t') + missing;
        }
    }
    return out;
}

}  // namespace plat
