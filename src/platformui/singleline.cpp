#include "platformui/singleline.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace plat {

QString singleLineText(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
    QString out = text.left(end);
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return out;
}

bool holdsLineBreakOrTab(const QString& text) {
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) return true;
    return false;
}

QLineEdit* singleLineEditOf(QObject* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

namespace {

const char* const kGuardName = "tessel_singleline_guard";
const char* const kWatchName = "tessel_singleline_watch";

// The clipboard's text put into the edit as a paste would, cut to one line.
void pasteOneLine(QLineEdit* e) {
    const QString clip = QGuiApplication::clipboard()->text();
    if (!holdsLineBreakOrTab(clip))
        e->paste();
    else if (!e->isReadOnly())
        e->insert(singleLineText(clip));
}

// Beside every edit: cuts, right after the change, a break that a user's change brought in by a
// path the filter does not take (the edit's paste slot called directly, a middle-button paste).
// Dirty text set by the program itself is left alone.
class EditWatch : public QObject {
public:
    explicit EditWatch(QLineEdit* e) : QObject(e), edit_(e), last_(e->text()) {
        setObjectName(QLatin1String(kWatchName));
        // textEdited comes before textChanged: last_ still holds the text before the change.
        connect(e, &QLineEdit::textEdited, this, [this](const QString& now) {
            if (!holdsLineBreakOrTab(now)) return;
            const QString before = last_;
            const int cursor = edit_->cursorPosition();
            // After the change has reached every listener; they hear the mended text next.
            QMetaObject::invokeMethod(this, [this, before, now, cursor] { mend(before, now, cursor); }, Qt::QueuedConnection);
        });
        connect(e, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
    }

private:
    void mend(const QString& before, const QString& changed, int cursor) {
        const QString now = edit_->text();
        if (!holdsLineBreakOrTab(now)) return;
        // The inserted part ends at the cursor; what follows it was there before. Otherwise (the
        // text moved on since) the part that differs from the text before.
        qsizetype tail = now.size() - cursor;
        if (now != changed || tail < 0 || tail > before.size() ||
            QStringView(before).right(tail) != QStringView(now).right(tail)) {
            tail = 0;
            const qsizetype most = std::min(before.size(), now.size());
            while (tail < most && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
        }
        const qsizetype headLimit = std::min(before.size() - tail, now.size() - tail);
        qsizetype head = 0;
        while (head < headLimit && before[head] == now[head]) ++head;
        const QString inserted = now.mid(head, now.size() - tail - head);
        if (!holdsLineBreakOrTab(inserted)) return;
        edit_->setSelection(int(head), int(inserted.size()));
        edit_->insert(singleLineText(inserted));
        // A validator or mask that refuses the cut text: back to the text before the change.
        if (edit_->text() == now) edit_->setText(before);
    }

    QLineEdit* edit_;
    QString last_;
};

void watch(QLineEdit* e) {
    if (!e->findChild<EditWatch*>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly)) new EditWatch(e);
}

class SingleLineGuard : public QObject {
public:
    explicit SingleLineGuard(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kGuardName)); }

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Polish:
            if (auto* edit = qobject_cast<QLineEdit*>(o)) watch(edit);
            return false;
        case QEvent::KeyPress:
            return keyPress(o, static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod:
            inputMethod(o, static_cast<QInputMethodEvent*>(e));
            return false;
        case QEvent::Drop:
            return drop(o, static_cast<QDropEvent*>(e));
        case QEvent::Show:
            if (auto* menu = qobject_cast<QMenu*>(o)) menuShown(menu);
            return false;
        default:
            return false;
        }
    }

private:
    static bool keyPress(QObject* o, QKeyEvent* k) {
        if (!k->matches(QKeySequence::Paste)) return false;
        QLineEdit* edit = singleLineEditOf(o);
        if (!edit || edit->isReadOnly() || !edit->isEnabled()) return false;
        if (!holdsLineBreakOrTab(QGuiApplication::clipboard()->text())) return false;
        pasteOneLine(edit);
        k->accept();
        return true;
    }

    static void inputMethod(QObject* o, QInputMethodEvent* m) {
        if (!holdsLineBreakOrTab(m->commitString()) || !singleLineEditOf(o)) return;
        m->setCommitString(singleLineText(m->commitString()), m->replacementStart(), m->replacementLength());
    }

    // The same drop with the text cut; every other format of the drag as it was.
    static bool drop(QObject* o, QDropEvent* d) {
        auto* edit = qobject_cast<QLineEdit*>(o);
        const QMimeData* data = d->mimeData();
        if (!edit || !data || !data->hasText() || !holdsLineBreakOrTab(data->text())) return false;
        QMimeData cut;
        for (const QString& f : data->formats()) cut.setData(f, data->data(f));
        cut.setText(singleLineText(data->text()));
        QDropEvent again(d->position(), d->possibleActions(), &cut, d->buttons(), d->modifiers(), d->type());
        again.setDropAction(d->dropAction());
        again.setAccepted(false);
        QCoreApplication::sendEvent(o, &again);
        d->setDropAction(again.dropAction());
        d->setAccepted(again.isAccepted());
        return true;
    }

    // The standard context menu of an edit: its paste goes through the same cut.
    static void menuShown(QMenu* menu) {
        auto* edit = qobject_cast<QLineEdit*>(menu->parentWidget());
        if (!edit) return;
        for (QAction* a : menu->actions()) {
            const bool wasPaste = QObject::disconnect(a, SIGNAL(triggered()), edit, SLOT(paste())) ||
                                  QObject::disconnect(a, &QAction::triggered, edit, &QLineEdit::paste);
            if (!wasPaste) continue;
            QPointer<QLineEdit> target = edit;
            QObject::connect(a, &QAction::triggered, edit, [target] {
                if (target) pasteOneLine(target);
            });
        }
    }
};

}  // namespace

void installSingleLineGuard(QApplication& app) {
    if (singleLineGuardInstalled()) return;
    app.installEventFilter(new SingleLineGuard(&app));
}

bool singleLineGuardInstalled() {
    return qApp && qApp->findChild<QObject*>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
}

}  // namespace plat
