// Whether every single-line editor of a window takes one line: its line edits (those inside
// combo, spin and date boxes included) and the editor each editable column of its item views
// opens. On each, as a user would: clipboard text with line breaks and tabs pasted by Ctrl+V and
// by the edit's paste slot, and a key-typed tab. Each editor is enabled and made writable for the
// check and left as it was found.
#pragma once

#include "platformui/singleline.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

namespace singleline_detail {

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}

inline QString shown(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s;
}

// What an edit is called in a fault: its object name, else its class, with the window it is in.
inline QString nameOf(const QLineEdit* e) {
    const QWidget* named = e;
    if (e->objectName().isEmpty() || e->objectName().startsWith(QLatin1String("qt_")))
        if (e->parentWidget() && !e->parentWidget()->objectName().isEmpty()) named = e->parentWidget();
    const QString n = named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className()) : named->objectName();
    return n;
}

// The faults of one editor; `keys` takes its key events.
inline void checkEditor(QLineEdit* e, QWidget* keys, const QString& what, QStringList& faults) {
    const QPointer<QLineEdit> edit = e;
    const QString saved = e->text();
    const bool readOnly = e->isReadOnly();
    std::vector<std::pair<QPointer<QWidget>, bool>> disabled;
    for (QWidget* w = e; w && !w->isEnabled(); w = w->parentWidget())
        if (w->testAttribute(Qt::WA_Disabled)) disabled.emplace_back(w, true);
    for (auto& [w, _] : disabled) w->setEnabled(true);
    e->setReadOnly(false);
    // The exact text where the edit takes any text: no validator, mask or length limit.
    const bool plain = !e->validator() && e->inputMask().isEmpty() && e->maxLength() >= 32;
    const struct {
        const char* how;
        std::function<void()> paste;
    } ways[] = {
        {"Ctrl+V", [&] { key(keys, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")); }},
        {"the paste slot", [&] { e->paste(); }},
    };
    const QString clips[] = {QStringLiteral("a\r\nb\tc"), QStringLiteral("p\tq\nr")};
    const QString cut[] = {QStringLiteral("a"), QStringLiteral("p q")};
    for (int c = 0; c < 2 && edit; ++c) {
        for (const auto& w : ways) {
            if (!edit) break;
            e->setText(QStringLiteral("xy"));
            e->setCursorPosition(1);
            QGuiApplication::clipboard()->setText(clips[c]);
            w.paste();
            settle();
            if (!edit) break;
            const QString t = e->text();
            if (plat::holdsLineBreakOrTab(t) || (plain && t != QStringLiteral("x") + cut[c] + QStringLiteral("y")))
                faults << QStringLiteral("%1 %2: \"%3\" by %4 gives \"%5\"").arg(what, nameOf(e), shown(clips[c]), QString::fromLatin1(w.how), shown(t));
        }
    }
    if (edit) {
        e->setText(saved);
        key(keys, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        if (edit && e->text().contains(QLatin1Char('\t')))
            faults << QStringLiteral("%1 %2: a typed tab gives \"%3\"").arg(what, nameOf(e), shown(e->text()));
        settle();
    }
    if (edit) {
        e->setText(saved);
        e->setReadOnly(readOnly);
    }
    for (auto& [w, _] : disabled)
        if (w) w->setEnabled(false);
}

// Where keys for the edit go: the combo or spin box it is part of, else the edit itself.
inline QWidget* keysOf(QLineEdit* e) {
    QWidget* proxy = e->focusProxy();
    return proxy && plat::singleLineEditOf(proxy) == e ? proxy : e;
}

// The widgets in the view's cells: its open editors and the widgets it keeps there; a closed
// editor is hidden until it is deleted.
inline QList<QWidget*> cellWidgets(QAbstractItemView* v) {
    QList<QWidget*> out;
    for (QWidget* w : v->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(v->viewport())) out << w;
    return out;
}

// Closes the open editors without committing; persistent editors and cell widgets stay.
inline void closeOpenEditors(QAbstractItemView* v) {
    for (QWidget* w : cellWidgets(v))
        QMetaObject::invokeMethod(v, "closeEditor", Q_ARG(QWidget*, w),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    settle();
}

}  // namespace singleline_detail

// The faults found, one line each; `where` names the window in them. `editors`, when given,
// counts the editors checked.
inline QStringList singleLineFaults(QWidget* window, const QString& where, int* editors = nullptr) {
    using namespace singleline_detail;
    QStringList faults;
    int count = 0;
    const QString clipboard = QGuiApplication::clipboard()->text();
    if (!plat::singleLineGuardInstalled()) faults << QStringLiteral("the application has no single-line guard");
    QList<QPointer<QLineEdit>> edits;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) edits << e;
    for (const QPointer<QLineEdit>& e : edits) {
        if (!e) continue;
        ++count;
        checkEditor(e, keysOf(e), where, faults);
    }
    QList<QPointer<QAbstractItemView>> views;
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) views << v;
    for (const QPointer<QAbstractItemView>& v : views) {
        // The lists that combo boxes drop down are windows of their own, not the window's views.
        if (!v || !v->model() || v->editTriggers() == QAbstractItemView::NoEditTriggers || v->window() != window ||
            qobject_cast<QHeaderView*>(v))
            continue;
        QAbstractItemModel* m = v->model();
        const QModelIndex root = v->rootIndex();
        for (int col = 0; v && col < m->columnCount(root); ++col) {
            // An editor left open (the view's current cell, a tab that moved on) goes first.
            closeOpenEditors(v);
            if (!v) break;
            QModelIndex cell;
            for (int row = 0; row < m->rowCount(root) && row < 200 && !cell.isValid(); ++row) {
                const QModelIndex i = m->index(row, col, root);
                // A cell that holds a widget of its own (a button) is not typed in.
                if ((m->flags(i) & Qt::ItemIsEditable) && (m->flags(i) & Qt::ItemIsEnabled) && !v->indexWidget(i)) cell = i;
            }
            if (!cell.isValid()) continue;
            // A view still busy with an earlier edit (a form taking the user back into a cell
            // after a box) gets a moment and is asked again.
            QList<QWidget*> opened;
            for (int attempt = 0; attempt < 6 && v && opened.isEmpty(); ++attempt) {
                if (attempt > 0) {
                    QElapsedTimer t;
                    t.start();
                    while (t.elapsed() < 250) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    if (!v) break;
                    closeOpenEditors(v);
                    if (!v) break;
                }
                const QList<QWidget*> before = cellWidgets(v);
                v->edit(cell);
                settle();
                if (v)
                    for (QWidget* w : cellWidgets(v))
                        if (!before.contains(w)) opened << w;
            }
            if (!v) break;
            const QString view = v->objectName().isEmpty() ? QString::fromLatin1(v->metaObject()->className()) : v->objectName();
            if (opened.isEmpty()) faults << QStringLiteral("%1 %2: the editor of column %3 does not open").arg(where, view).arg(col);
            for (QWidget* w : opened) {
                QLineEdit* e = plat::singleLineEditOf(w);
                if (!e) e = w->findChild<QLineEdit*>();
                if (!e) continue;
                ++count;
                checkEditor(e, keysOf(e), QStringLiteral("%1 %2 cell (%3,%4)").arg(where, view).arg(cell.row()).arg(col), faults);
            }
            if (v) closeOpenEditors(v);
        }
    }
    QGuiApplication::clipboard()->setText(clipboard);
    if (editors) *editors = count;
    return faults;
}

}  // namespace testsupport
