#include "platformui/singleline.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using plat::singleLineText;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void sendKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// The edit's standard context menu, opened as a right click does, and its paste chosen.
void pasteFromContextMenu(QLineEdit* edit) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &e);
    QMenu* menu = nullptr;
    for (QMenu* m : edit->findChildren<QMenu*>())
        if (m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    const QString accel = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().endsWith(accel)) paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
}

void dropText(QLineEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at(0, edit->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

void commitText(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// A single-line field of each kind: the edit that holds the text and the widget keys go to.
struct Field {
    std::unique_ptr<QWidget> owner;
    QLineEdit* edit = nullptr;
    QWidget* keys = nullptr;
};

Field plainEdit() {
    auto e = std::make_unique<QLineEdit>();
    Field f{nullptr, e.get(), e.get()};
    f.owner = std::move(e);
    return f;
}

Field comboEdit() {
    auto c = std::make_unique<QComboBox>();
    c->setEditable(true);
    Field f{nullptr, c->lineEdit(), c.get()};
    f.owner = std::move(c);
    return f;
}

Field cellEditor() {
    auto t = std::make_unique<QTableWidget>(1, 1);
    t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("xy")));
    t->show();
    t->edit(t->model()->index(0, 0));
    Field f;
    f.edit = t->viewport()->findChild<QLineEdit*>();
    f.keys = f.edit;
    f.owner = std::move(t);
    return f;
}

}  // namespace

TEST(SingleLine, TextIsCutAtItsFirstLineBreakAndTabsBecomeBlanks) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\r\nb\tc", "a"}, {"a\tb\r\nc", "a b"}, {"a\rb", "a"}, {"a\nb", "a"}, {"\r\nab", ""}, {"\ta\t", " a "}, {"abc", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(singleLineText(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Every way a user brings text into a single-line field, on every kind of field: the text is cut
// at its first line break, tabs become blanks, the rest of the field stays around it.
TEST(SingleLine, EveryWayIntoEveryKindOfFieldTakesOneLine) {
    ASSERT_TRUE(plat::singleLineGuardInstalled());
    const QString clip = QStringLiteral("p\tq\r\nr\ts");
    const struct Way {
        const char* name;
        std::function<void(const Field&)> take;
        const char* expected;  // the field held "xy" with the cursor after x
        bool everyKind;  // false: the plain line edit only
        bool neverHeard;  // the form never hears the uncut text
    } ways[] = {
        {"Ctrl+V", [](const Field& f) { sendKey(f.keys, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")); }, "xp qy", true, true},
        {"Shift+Insert", [](const Field& f) { sendKey(f.keys, Qt::Key_Insert, Qt::ShiftModifier); }, "xp qy", true, true},
        {"the paste slot", [](const Field& f) { f.edit->paste(); }, "xp qy", true, false},
        {"the context menu", [](const Field& f) { pasteFromContextMenu(f.edit); }, "xp qy", false, true},
        {"a drop at the start", [&](const Field& f) { dropText(f.edit, clip); }, "p qxy", true, true},
        {"an input-method commit", [&](const Field& f) { commitText(f.keys, clip); }, "xp qy", true, true},
    };
    const struct Kind {
        const char* name;
        Field (*make)();
        bool plain;
    } kinds[] = {{"line edit", plainEdit, true}, {"editable combo box", comboEdit, false}, {"table cell editor", cellEditor, false}};
    for (const Kind& k : kinds) {
        for (const Way& w : ways) {
            // A combo box's edit has no menu of its own; a cell editor's is the same menu.
            if (!k.plain && !w.everyKind) continue;
            Field f = k.make();
            ASSERT_NE(f.edit, nullptr) << k.name;
            f.owner->show();
            f.edit->setText(QStringLiteral("xy"));
            f.edit->setCursorPosition(1);
            QGuiApplication::clipboard()->setText(clip);
            QSignalSpy changed(f.edit, &QLineEdit::textChanged);
            w.take(f);
            settle();
            EXPECT_EQ(f.edit->text(), QString::fromLatin1(w.expected)) << k.name << " by " << w.name;
            ASSERT_FALSE(changed.isEmpty()) << k.name << " by " << w.name;
            // What the form last heard is what the field holds.
            EXPECT_EQ(changed.last().at(0).toString(), f.edit->text()) << k.name << " by " << w.name;
            if (w.neverHeard)
                for (const QList<QVariant>& heard : changed)
                    EXPECT_FALSE(plat::holdsLineBreakOrTab(heard.at(0).toString())) << k.name << " by " << w.name;
            EXPECT_EQ(QGuiApplication::clipboard()->text(), clip) << "the clipboard itself is left as it was";
        }
    }
}

// The paste slot called directly is mended after the change: the part it inserted is cut, the
// text around it and the cursor after the insert stay, also where the insert repeats its
// neighbours.
TEST(SingleLine, PasteSlotKeepsTheRestAndTheCursor) {
    const struct {
        const char* before;
        int cursor;
        const char* clip;
        const char* after;
        int cursorAfter;
    } cases[] = {
        {"abcd", 2, "X\nY", "abXcd", 3},
        {"ab", 1, "b\nb", "abb", 2},
        {"", 0, "\r\nzz", "", 0},
        {"aa", 2, "a\ta", "aaa a", 5},
    };
    for (const auto& c : cases) {
        QLineEdit e;
        e.show();
        e.setText(QString::fromLatin1(c.before));
        e.setCursorPosition(c.cursor);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clip));
        e.paste();
        settle();
        EXPECT_EQ(e.text(), QString::fromLatin1(c.after)) << c.before << " + " << c.clip;
        EXPECT_EQ(e.cursorPosition(), c.cursorAfter) << c.before << " + " << c.clip;
    }
}

// Fields with a validator or a spin box take the first line when it is valid; a read-only field
// takes nothing; a typed tab or Enter never enters a field.
TEST(SingleLine, ValidatedReadOnlyAndKeyTypedFields) {
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n34"));
    QLineEdit number;
    number.setValidator(new QIntValidator(0, 9999, &number));
    number.show();
    sendKey(&number, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(number.text(), QStringLiteral("12"));

    QSpinBox spin;
    spin.setRange(0, 9999);
    spin.show();
    spin.selectAll();
    sendKey(&spin, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(plat::singleLineEditOf(&spin)->text(), QStringLiteral("12"));

    QLineEdit locked;
    locked.setText(QStringLiteral("keep"));
    locked.setReadOnly(true);
    locked.show();
    sendKey(&locked, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(locked.text(), QStringLiteral("keep"));

    QLineEdit typed;
    typed.show();
    typed.setText(QStringLiteral("ab"));
    sendKey(&typed, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    sendKey(&typed, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(typed.text(), QStringLiteral("ab"));
}

// Multi-line fields keep what is pasted, line breaks and tabs included.
TEST(SingleLine, MultiLineFieldsKeepTheirLineBreaks) {
    const QString clip = QStringLiteral("a\r\nb\tc");
    QGuiApplication::clipboard()->setText(clip);
    QPlainTextEdit plain;
    plain.show();
    sendKey(&plain, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("a\nb\tc"));
    QTextEdit rich;
    rich.show();
    sendKey(&rich, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("a\nb\tc"));
}

// Text the program itself puts into a field is its own business; a later keystroke does not
// change what the program put there.
TEST(SingleLine, ProgramTextIsLeftAsSet) {
    QLineEdit e;
    e.show();
    e.setText(QStringLiteral("a\tb"));
    e.setCursorPosition(3);
    sendKey(&e, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    settle();
    EXPECT_EQ(e.text(), QStringLiteral("a\tbc"));
}
