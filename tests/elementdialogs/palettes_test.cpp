// The colour palette typed into as the user does: Enter from name to number, the number check and
// the way back into a refused cell, deleting rows, and what an activation resets.
#include "editor/palettes.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/linetypepalette.h"
#include "pageengine/message.h"

#include "testsupport.h"
#include "waitfor.h"

#include <QDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace edlg;
using testsupport::waitFor;

const QString kBadNumber = QStringLiteral("色番号入力ミス\r000000～FFFFFFの16進数を入力して下さい");

// The grid's open cell editor, or nullptr.
QLineEdit* cellEditor(QTableWidget* sg) {
    for (QLineEdit* e : sg->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// The editor is open in the cell (row, column).
bool editingAt(QTableWidget* sg, int row, int column) {
    QLineEdit* e = cellEditor(sg);
    return e && sg->currentRow() == row && sg->currentColumn() == column &&
           sg->visualItemRect(sg->item(row, column)).intersects(e->geometry());
}

// A key pressed and released on w, as the keyboard sends it.
void key(QWidget* w, int k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void pause(int ms) {
    QElapsedTimer t;
    t.start();
    waitFor([&t, ms] { return t.elapsed() >= ms; }, ms + 100);
}

void typeAndEnter(QTableWidget* sg, const QString& text) {
    QLineEdit* e = cellEditor(sg);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    for (const QChar c : text) key(e, Qt::Key_unknown, QString(c));
    key(e, Qt::Key_Return);
}

struct ColourPalette : ::testing::Test {
    testsupport::TempDir data;
    DialogHost host;
    QStringList messages;
    pe::MessageSink old;
    QString file;
    void SetUp() override {
        host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        host.dataFolder = data.path();
        host.help = [](int, QWidget*) {};
        old = pe::setMessageSink([this](const QString& t) { messages << t; });
        file = data.file(QStringLiteral("colordata.txt"));
        ASSERT_TRUE(ed::write_colordata(file, {{QStringLiteral("黒"), QStringLiteral("000000")},
                                               {QStringLiteral("赤"), QStringLiteral("0000FF")},
                                               {QStringLiteral("青"), QStringLiteral("FF0000")}}));
    }
    void TearDown() override {
        if (TcolorDlg* p = TcolorDlg::instance()) delete p;
        pe::setMessageSink(old);
    }
    // The palette shown and active, switched to the edit mode by its radio button.
    TcolorDlg* openEditing() {
        TcolorDlg* p = TcolorDlg::open(host, nullptr, 7, {});
        p->activateWindow();
        EXPECT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
        pause(20);
        p->RadioButton2->click();
        EXPECT_TRUE(p->RadioButton2->isChecked());
        return p;
    }
    std::vector<ed::NamedColour> stored() const {
        std::vector<ed::NamedColour> list;
        EXPECT_TRUE(ed::read_colordata(file, list));
        return list;
    }
};

TEST_F(ColourPalette, EnterMovesFromNameToNumberAndChecksTheNumber) {
    TcolorDlg* p = openEditing();
    QTableWidget* sg = p->sg;
    p->tuikaButton->click();
    ASSERT_EQ(sg->rowCount(), 4);
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 1); }));
    EXPECT_TRUE(cellEditor(sg)->testAttribute(Qt::WA_InputMethodEnabled));

    typeAndEnter(sg, QStringLiteral("若草"));
    ASSERT_TRUE(waitFor([sg] { return !cellEditor(sg); }));
    EXPECT_EQ(sg->item(3, 1)->text(), QStringLiteral("若草"));
    // The move to the number cell waits for the editor timer.
    EXPECT_TRUE(p->editorTimer->isActive());
    EXPECT_EQ(sg->currentColumn(), 1);
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 2); }));
    EXPECT_FALSE(cellEditor(sg)->testAttribute(Qt::WA_InputMethodEnabled));

    // Two digits are refused, and the cursor goes back into the number cell with its editor open.
    typeAndEnter(sg, QStringLiteral("ff"));
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{kBadNumber});
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 2); }));
    EXPECT_TRUE(p->RadioButton2->isChecked());
    EXPECT_EQ(sg->item(3, 2)->text(), QStringLiteral("ff"));

    // Six digits are kept in upper case and colour the swatch.
    typeAndEnter(sg, QStringLiteral("00ff80"));
    ASSERT_TRUE(waitFor([sg] { return sg->item(3, 2)->text() == QStringLiteral("00FF80"); }));
    pause(250);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(sg->item(3, 3)->background().color(), QColor(0x80, 0xFF, 0x00));

    p->hide();
    const std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].name, QStringLiteral("若草"));
    EXPECT_EQ(list[3].number, QStringLiteral("00FF80"));
}

// Whatever leaves a row with a bad number is refused the same way: the message, then the cursor
// back in that row's number cell, still in the edit mode.
TEST_F(ColourPalette, BadNumberHoldsTheUserOnItsCell) {
    struct Case {
        const char* what;
        std::function<void(TcolorDlg*)> leave;
    };
    const Case cases[] = {
        {"another row", [](TcolorDlg* p) { p->sg->setCurrentCell(2, 1); }},
        {"select mode", [](TcolorDlg* p) { p->RadioButton1->click(); }},
        {"new row", [](TcolorDlg* p) { p->tuikaButton->click(); }},
    };
    for (const Case& c : cases) {
        messages.clear();
        TcolorDlg* p = openEditing();
        QTableWidget* sg = p->sg;
        sg->setCurrentCell(0, 1);
        ASSERT_EQ(p->currentrow(), 0) << c.what;
        sg->item(0, 2)->setText(QStringLiteral("12"));
        c.leave(p);
        EXPECT_EQ(messages, QStringList{kBadNumber}) << c.what;
        EXPECT_TRUE(waitFor([sg] { return editingAt(sg, 0, 2); })) << c.what;
        EXPECT_TRUE(p->RadioButton2->isChecked()) << c.what;
        EXPECT_FALSE(p->RadioButton1->isChecked()) << c.what;
        EXPECT_EQ(sg->rowCount(), 3) << c.what;
        EXPECT_EQ(p->currentrow(), 0) << c.what;
        delete p;
    }
}

TEST_F(ColourPalette, DeletingRows) {
    TcolorDlg* p = openEditing();
    QTableWidget* sg = p->sg;
    // No current row: nothing happens.
    p->deleteButton->click();
    EXPECT_EQ(sg->rowCount(), 3);
    // The first row deleted: the rows move up and the new first row is current.
    sg->setCurrentCell(0, 1);
    p->deleteButton->click();
    ASSERT_EQ(sg->rowCount(), 2);
    EXPECT_EQ(sg->item(0, 1)->text(), QStringLiteral("赤"));
    EXPECT_EQ(p->currentrow(), 0);
    // A later row: the row above becomes current.
    sg->setCurrentCell(1, 1);
    p->deleteButton->click();
    ASSERT_EQ(sg->rowCount(), 1);
    EXPECT_EQ(p->currentrow(), 0);
    EXPECT_TRUE(messages.isEmpty());
    // The last colour stays.
    p->deleteButton->click();
    EXPECT_EQ(sg->rowCount(), 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("行数が少ないのでこれ以上削除できません")});
    p->hide();
    const std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].number, QStringLiteral("0000FF"));
}

// Going to another window writes the list; coming back starts in the select mode with no row.
TEST_F(ColourPalette, ActivationFromElsewhereWritesAndStartsAgain) {
    TcolorDlg* p = openEditing();
    QTableWidget* sg = p->sg;
    sg->setCurrentCell(1, 1);
    sg->item(1, 1)->setText(QStringLiteral("朱"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([p] { return !p->isActiveWindow(); }));
    EXPECT_EQ(stored()[1].name, QStringLiteral("朱"));
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    EXPECT_TRUE(p->RadioButton1->isChecked());
    EXPECT_FALSE(p->deleteButton->isEnabled());
    EXPECT_EQ(p->currentrow(), -1);
    EXPECT_EQ(sg->item(1, 1)->text(), QStringLiteral("朱"));
}

// The line-type palette: Enter from the name to the first length and on from length to length;
// a bad length is refused as the cell is left, with the way back into it.
struct LineTypePalette : ::testing::Test {
    testsupport::TempDir data;
    DialogHost host;
    QStringList messages;
    pe::MessageSink old;
    void SetUp() override {
        host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        host.dataFolder = data.path();
        host.help = [](int, QWidget*) {};
        old = pe::setMessageSink([this](const QString& t) { messages << t; });
        ASSERT_TRUE(ed::write_sensyudata(data.file(QStringLiteral("sensyudata.txt")),
                                         {{QStringLiteral("実線"), {QStringLiteral("100.0"), QStringLiteral(" 0.0"),
                                                                    QStringLiteral(" 0.0"), QStringLiteral(" 0.0"),
                                                                    QStringLiteral(" 0.0"), QStringLiteral(" 0.0")}}}));
    }
    void TearDown() override {
        if (TsensyuDlg* p = TsensyuDlg::instance()) delete p;
        pe::setMessageSink(old);
    }
};

// Opened from the multi-line text dialog, the palette moves that dialog to the main window's left
// edge and itself against the dialog's right edge shortly after showing; from the line dialog
// both stay where they are.
TEST_F(LineTypePalette, FromTheMultiLineTextDialogItPlacesItselfBesideTheDialogAtTheMainWindowsEdge) {
    for (bool multiLine : {true, false}) {
        SCOPED_TRACE(multiLine);
        QWidget main;
        main.setGeometry(150, 60, 700, 500);
        main.show();
        QDialog owner(&main);
        owner.resize(300, 200);
        owner.show();
        owner.move(500, 120);
        ASSERT_TRUE(waitFor([&] { return owner.frameGeometry().left() == 500; }));
        TsensyuDlg* p = TsensyuDlg::open(host, &owner, multiLine, {});
        const QPoint beside = p->frameGeometry().topLeft();
        pause(450);
        if (multiLine) {
            EXPECT_EQ(owner.frameGeometry().left(), main.frameGeometry().left());
            EXPECT_EQ(owner.frameGeometry().top(), 120);
            EXPECT_EQ(p->frameGeometry().left(), owner.frameGeometry().right() + 1);
        } else {
            EXPECT_EQ(owner.frameGeometry().left(), 500);
            EXPECT_EQ(p->frameGeometry().topLeft(), beside);
        }
        delete p;
    }
}

TEST_F(LineTypePalette, EnterWalksTheLengthsAndABadOneIsRefused) {
    TsensyuDlg* p = TsensyuDlg::open(host, nullptr, false, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    pause(20);
    p->RadioButton2->click();
    p->tuikaButton->click();
    QTableWidget* sg = p->sg;
    ASSERT_EQ(sg->rowCount(), 2);
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 1); }));
    typeAndEnter(sg, QStringLiteral("点線"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 3); }));
    // A first dash that is no number: the message as the cell is left, then back into it.
    typeAndEnter(sg, QStringLiteral("x"));
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("入力ミス")});
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 3); }));
    EXPECT_TRUE(p->RadioButton2->isChecked());
    typeAndEnter(sg, QStringLiteral("1.5"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 4); }));
    typeAndEnter(sg, QStringLiteral("0.5"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 5); }));
    EXPECT_EQ(messages.size(), 1);
    p->hide();
    std::vector<ed::LineType> list;
    ASSERT_TRUE(ed::read_sensyudata(data.file(QStringLiteral("sensyudata.txt")), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, QStringLiteral("点線"));
    EXPECT_EQ(list[1].cells[0].trimmed(), QStringLiteral("1.5"));
    EXPECT_EQ(list[1].cells[1].trimmed(), QStringLiteral("0.5"));
}

}  // namespace
