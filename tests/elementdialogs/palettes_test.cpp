// The colour palette typed into as the user does: Enter from name to number, the number check and
// the way back into a refused cell, deleting rows, and what an activation resets.
#include "commonui/messages.h"
#include "common/messagelayout.h"
#include "editor/palettes.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/linetypepalette.h"
#include "pageengine/message.h"

#include "modalanswerer.h"
#include "testsupport.h"
#include "waitfor.h"

#include <QDialog>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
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

// The program's own message boxes, answered by their 閉じる button; each box's text and the
// window it stands over are kept.
struct RealBoxes {
    pe::ScopedMessageSink sink{[](const QString& t) { t4::show_messageform(t); }};
    QStringList texts;
    QList<QWindow*> over;
    testsupport::ModalAnswerer answers{std::vector<testsupport::ModalAnswerer::Handler>(8, [this](QWidget* box) {
        auto* label = box->findChild<QLabel*>(QStringLiteral("Label1"));
        texts << (label ? label->text() : QString());
        over << (box->windowHandle() ? box->windowHandle()->transientParent() : nullptr);
        testsupport::ModalAnswerer::click(box, QStringLiteral("closeButton"));
    })};
    bool waitCount(int n) { return waitFor([this, n] { return texts.size() >= n; }); }
};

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
        pause(10);  // what a palette deleted with rows left out tells comes once the loop is back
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

// 色追加, a name, Enter, a wrong number, Enter: the box stands over the palette; after it the
// palette is still adding, back in the number cell; the wrong number never reaches the file, and
// the palette cannot be closed with it.
TEST_F(ColourPalette, WrongNumberOfANewColourHoldsItsCellAndIsNeverWritten) {
    RealBoxes boxes;
    TcolorDlg* p = TcolorDlg::open(host, nullptr, 7, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    pause(20);
    QTableWidget* sg = p->sg;
    p->tuikaButton->click();
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 1); }));
    typeAndEnter(sg, QStringLiteral("若草"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 2); }));
    typeAndEnter(sg, QStringLiteral("12XYZ"));
    ASSERT_TRUE(boxes.waitCount(1));
    EXPECT_EQ(boxes.texts[0], t4::message_label_text(kBadNumber));
    EXPECT_EQ(boxes.over[0], p->windowHandle());
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 2); }));
    pause(300);  // the activation the box gives back does not start the palette again
    EXPECT_TRUE(editingAt(sg, 3, 2));
    EXPECT_TRUE(p->RadioButton2->isChecked());
    EXPECT_EQ(p->currentrow(), 3);
    EXPECT_EQ(sg->item(3, 2)->text(), QStringLiteral("12XYZ"));
    // Written while the box had the focus: the three colours, not the wrong one.
    std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(list.size(), 3u);

    // Leaving the palette and coming back keeps the user on the number.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([p] { return !p->isActiveWindow(); }));
    EXPECT_EQ(stored().size(), 3u);
    p->activateWindow();
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 2); }));
    EXPECT_TRUE(p->RadioButton2->isChecked());
    EXPECT_EQ(p->currentrow(), 3);

    // The close box is refused with the message while the number is wrong.
    p->close();
    ASSERT_TRUE(boxes.waitCount(2));
    EXPECT_EQ(boxes.texts[1], t4::message_label_text(kBadNumber));
    EXPECT_TRUE(p->isVisible());
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 3, 2); }));
    pause(250);
    typeAndEnter(sg, QStringLiteral("80ff00"));
    ASSERT_TRUE(waitFor([sg] { return sg->item(3, 2)->text() == QStringLiteral("80FF00"); }));
    p->close();
    ASSERT_TRUE(waitFor([] { return !TcolorDlg::instance(); }));
    list = stored();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].name, QStringLiteral("若草"));
    EXPECT_EQ(list[3].number, QStringLiteral("80FF00"));
    EXPECT_EQ(boxes.texts.size(), 2);
}

// A number changed to a wrong one keeps the number it had in the file; a new row whose number was
// never right is left out, and named when the palette goes.
TEST_F(ColourPalette, WhatIsWrittenWhileANumberIsWrong) {
    TcolorDlg* p = openEditing();
    QTableWidget* sg = p->sg;
    sg->item(1, 2)->setText(QStringLiteral("GG0000"));
    p->tuikaButton->click();
    ASSERT_EQ(sg->rowCount(), 4);
    sg->item(3, 1)->setText(QStringLiteral("新色"));
    sg->item(3, 2)->setText(QStringLiteral("12"));
    messages.clear();
    // Taken down by the program rather than closed by the user.
    p->hide();
    const std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].number, QStringLiteral("0000FF"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("新色"))) << messages[0].toStdString();
}

// The palette's owner closing with it still open: what was added is kept.
TEST_F(ColourPalette, AdditionsSurviveTheOwnerClosing) {
    auto* owner = new QDialog;
    owner->show();
    TcolorDlg* p = TcolorDlg::open(host, owner, 7, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    pause(20);
    p->tuikaButton->click();
    p->sg->item(3, 1)->setText(QStringLiteral("藍"));
    p->sg->item(3, 2)->setText(QStringLiteral("402000"));
    owner->hide();
    delete owner;
    const std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].name, QStringLiteral("藍"));
}

// An unreadable colordata.txt: named to the user with its reason when the palette is first
// active, put aside as it was, and the colours added then are saved.
TEST_F(ColourPalette, DamagedFileIsToldKeptAsideAndAdditionsAreSaved) {
    const QByteArray damaged("7\r\n黒\r\n");
    ASSERT_TRUE(testsupport::writeBytes(file, damaged));
    TcolorDlg* p = TcolorDlg::open(host, nullptr, 7, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("形式が正しくありません"))) << messages[0].toStdString();
    const QStringList aside = QDir(data.path()).entryList({QStringLiteral("colordata_読込不可_*.txt")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(messages[0].contains(aside[0]));
    EXPECT_EQ(testsupport::readBytes(data.file(aside[0])), damaged);
    // The shipped colours, and one more.
    std::vector<ed::NamedColour> shipped;
    ASSERT_TRUE(ed::read_colordata(host.programFolder + QStringLiteral("/colordata.txt"), shipped));
    ASSERT_EQ(p->sg->rowCount(), int(shipped.size()));
    p->RadioButton2->click();
    p->tuikaButton->click();
    p->sg->item(p->sg->rowCount() - 1, 1)->setText(QStringLiteral("若草"));
    p->sg->item(p->sg->rowCount() - 1, 2)->setText(QStringLiteral("00FF80"));
    p->hide();
    const std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(list.size(), shipped.size() + 1);
    EXPECT_EQ(list.back().name, QStringLiteral("若草"));
    EXPECT_EQ(messages.size(), 1);
}

// First use: no file of the user's yet; nothing to tell, the shipped list, and additions saved.
TEST_F(ColourPalette, FirstUseSavesAdditions) {
    QFile::remove(file);
    TcolorDlg* p = openEditing();
    const int shipped = p->sg->rowCount();
    ASSERT_GT(shipped, 0);
    p->tuikaButton->click();
    p->sg->item(shipped, 1)->setText(QStringLiteral("若草"));
    p->sg->item(shipped, 2)->setText(QStringLiteral("00FF80"));
    p->hide();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("|")).toStdString();
    const std::vector<ed::NamedColour> list = stored();
    ASSERT_EQ(int(list.size()), shipped + 1);
    EXPECT_EQ(list.back().number, QStringLiteral("00FF80"));
}

// The keys pick as a click does: a row chosen with the arrows, then Enter.
TEST_F(ColourPalette, EnterPicksTheRowInTheSelectMode) {
    int picked = -1;
    TcolorDlg* p = TcolorDlg::open(host, nullptr, 7, [&picked](int c) { picked = c; });
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    pause(20);
    p->sg->setFocus();
    p->sg->setCurrentCell(0, 1);
    key(p->sg, Qt::Key_Down);
    ASSERT_EQ(p->currentrow(), 1);
    EXPECT_EQ(picked, -1);
    key(p->sg, Qt::Key_Return);
    EXPECT_EQ(picked, 0x0000FF);
    EXPECT_FALSE(p->isVisible());
}

// A long list: the new row is scrolled into sight with its editor, not typed into out of view.
TEST_F(ColourPalette, NewRowIsInSight) {
    std::vector<ed::NamedColour> many;
    for (int k = 0; k < 60; ++k) many.push_back({QStringLiteral("色%1").arg(k), QStringLiteral("000000")});
    ASSERT_TRUE(ed::write_colordata(file, many));
    TcolorDlg* p = openEditing();
    QTableWidget* sg = p->sg;
    p->tuikaButton->click();
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 60, 1); }));
    EXPECT_TRUE(sg->viewport()->rect().contains(sg->visualItemRect(sg->item(60, 1))));
    EXPECT_TRUE(sg->viewport()->rect().contains(cellEditor(sg)->geometry()));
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
        pause(10);
        pe::setMessageSink(old);
    }
    // Adds a row through the keys: a name, a number of lengths, then "1x" as its first length.
    static void addRowWithAWrongLength(TsensyuDlg* p) {
        p->activateWindow();
        ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
        pause(20);
        QTableWidget* sg = p->sg;
        p->tuikaButton->click();
        ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 1); }));
        typeAndEnter(sg, QStringLiteral("一点鎖線"));
        ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 3); }));
        typeAndEnter(sg, QStringLiteral("4"));
        ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 4); }));
        typeAndEnter(sg, QStringLiteral("1x"));
    }
};

// Opened from the multi-line text dialog, the palette moves that dialog to the main window's left
// edge and itself against the dialog's right edge shortly after showing (kept whole on the
// screen); from the line dialog both stay where they are.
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
            // Against the dialog's right edge, as far as the screen lets it stay whole.
            const QRect screen = p->screen()->availableGeometry();
            EXPECT_EQ(p->frameGeometry().left(),
                      std::min(owner.frameGeometry().right() + 1, screen.right() + 1 - p->frameGeometry().width()));
            EXPECT_TRUE(screen.contains(p->frameGeometry()));
        } else {
            EXPECT_EQ(owner.frameGeometry().left(), 500);
            EXPECT_EQ(p->frameGeometry().topLeft(), beside);
        }
        delete p;
    }
}

// A wrong length through the keys: the box over the palette, then back in the cell still in the
// edit mode; the wrong length never reaches the file and the row is not lost.
TEST_F(LineTypePalette, WrongLengthHoldsItsCellAndIsNeverWritten) {
    RealBoxes boxes;
    TsensyuDlg* p = TsensyuDlg::open(host, nullptr, false, {});
    QTableWidget* sg = p->sg;
    ASSERT_NO_FATAL_FAILURE(addRowWithAWrongLength(p));
    ASSERT_TRUE(boxes.waitCount(1));
    EXPECT_EQ(boxes.texts[0], t4::message_label_text(QStringLiteral("入力ミス\r") + ed::linetype_cell_error(QStringLiteral("1x"), 1)));
    EXPECT_EQ(boxes.over[0], p->windowHandle());
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 4); }));
    pause(300);
    EXPECT_TRUE(editingAt(sg, 1, 4));
    EXPECT_TRUE(p->RadioButton2->isChecked());
    EXPECT_EQ(p->currentrow(), 1);
    std::vector<ed::LineType> list;
    ASSERT_TRUE(ed::read_sensyudata(data.file(QStringLiteral("sensyudata.txt")), list));
    EXPECT_EQ(list.size(), 1u);
    // Closing is refused while the length is wrong; put right, the new line type is kept.
    p->close();
    ASSERT_TRUE(boxes.waitCount(2));
    EXPECT_TRUE(p->isVisible());
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 4); }));
    pause(250);
    typeAndEnter(sg, QStringLiteral("1"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 5); }));
    p->close();
    ASSERT_TRUE(waitFor([] { return !TsensyuDlg::instance(); }));
    ASSERT_TRUE(ed::read_sensyudata(data.file(QStringLiteral("sensyudata.txt")), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, QStringLiteral("一点鎖線"));
    EXPECT_EQ(list[1].cells[1].trimmed(), QStringLiteral("1.0"));
    EXPECT_EQ(boxes.texts.size(), 2);
}

// An unreadable sensyudata.txt is told and put aside; line types added then are saved.
TEST_F(LineTypePalette, DamagedFileIsToldKeptAsideAndAdditionsAreSaved) {
    const QString file = data.file(QStringLiteral("sensyudata.txt"));
    ASSERT_TRUE(testsupport::writeBytes(file, "1\r\n実線\r\n100 0 0\r\n"));
    TsensyuDlg* p = TsensyuDlg::open(host, nullptr, false, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("６個ではありません（3行目）"))) << messages[0].toStdString();
    EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("sensyudata_読込不可_*.txt")}).size(), 1);
    const int shipped = p->sg->rowCount();
    p->RadioButton2->click();
    p->tuikaButton->click();
    p->sg->item(shipped, 1)->setText(QStringLiteral("破線"));
    p->sg->item(shipped, 3)->setText(QStringLiteral("3"));
    p->sg->item(shipped, 4)->setText(QStringLiteral("1"));
    p->hide();
    std::vector<ed::LineType> list;
    ASSERT_TRUE(ed::read_sensyudata(file, list));
    ASSERT_EQ(int(list.size()), shipped + 1);
    EXPECT_EQ(list.back().name, QStringLiteral("破線"));
}

TEST_F(LineTypePalette, NewRowIsInSight) {
    std::vector<ed::LineType> many(40);
    for (int k = 0; k < 40; ++k) {
        many[k].name = QStringLiteral("線%1").arg(k);
        many[k].cells = {QStringLiteral("1.0"), QStringLiteral("1.0"), QStringLiteral("0.0"),
                         QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.0")};
    }
    ASSERT_TRUE(ed::write_sensyudata(data.file(QStringLiteral("sensyudata.txt")), many));
    TsensyuDlg* p = TsensyuDlg::open(host, nullptr, false, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    pause(20);
    QTableWidget* sg = p->sg;
    p->tuikaButton->click();
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 40, 1); }));
    EXPECT_TRUE(sg->viewport()->rect().contains(sg->visualItemRect(sg->item(40, 1))));
}

// Switching to the select mode or adding a row with the first dash of the current row empty or
// wrong: 入力ミス and back into that cell, still in the edit mode.
TEST_F(LineTypePalette, RowWithABadFirstDashCannotBeLeft) {
    struct Case {
        const char* what;
        QString dash;
        std::function<void(TsensyuDlg*)> leave;
    };
    const Case cases[] = {
        {"select mode, empty", QString(), [](TsensyuDlg* p) { p->RadioButton1->click(); }},
        {"select mode, text", QStringLiteral("a"), [](TsensyuDlg* p) { p->RadioButton1->click(); }},
        {"select mode, negative", QStringLiteral("-1"), [](TsensyuDlg* p) { p->RadioButton1->click(); }},
        {"new row, nought", QStringLiteral("0"), [](TsensyuDlg* p) { p->tuikaButton->click(); }},
        {"new row, empty", QString(), [](TsensyuDlg* p) { p->tuikaButton->click(); }},
    };
    for (const Case& c : cases) {
        messages.clear();
        TsensyuDlg* p = TsensyuDlg::open(host, nullptr, false, {});
        p->activateWindow();
        ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); })) << c.what;
        pause(20);
        p->RadioButton2->click();
        QTableWidget* sg = p->sg;
        sg->setCurrentCell(0, 1);
        ASSERT_EQ(p->currentrow(), 0) << c.what;
        sg->item(0, 3)->setText(c.dash);
        c.leave(p);
        EXPECT_EQ(messages, QStringList{QStringLiteral("入力ミス\r") + ed::linetype_cell_error(c.dash, 0)}) << c.what;
        EXPECT_TRUE(messages.value(0).contains(QStringLiteral("1番目の実線長"))) << c.what;
        EXPECT_TRUE(waitFor([sg] { return editingAt(sg, 0, 3); })) << c.what;
        EXPECT_TRUE(p->RadioButton2->isChecked()) << c.what;
        EXPECT_EQ(sg->rowCount(), 1) << c.what;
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
    EXPECT_EQ(messages, QStringList{QStringLiteral("入力ミス\r") + ed::linetype_cell_error(QStringLiteral("x"), 0)});
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 3); }));
    EXPECT_TRUE(p->RadioButton2->isChecked());
    pause(250);  // cell changes are ignored for a moment after the return
    typeAndEnter(sg, QStringLiteral("1.5"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 4); }));
    // A gap below nothing would make the pattern run backwards: refused the same way.
    typeAndEnter(sg, QStringLiteral("-0.999"));
    ASSERT_TRUE(waitFor([this] { return messages.size() == 2; }));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("入力ミス\r1番目の空白長"))) << messages[1].toStdString();
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 4); }));
    pause(250);
    typeAndEnter(sg, QStringLiteral("0.5"));
    ASSERT_TRUE(waitFor([sg] { return editingAt(sg, 1, 5); }));
    EXPECT_EQ(messages.size(), 2);
    p->hide();
    std::vector<ed::LineType> list;
    ASSERT_TRUE(ed::read_sensyudata(data.file(QStringLiteral("sensyudata.txt")), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, QStringLiteral("点線"));
    EXPECT_EQ(list[1].cells[0].trimmed(), QStringLiteral("1.5"));
    EXPECT_EQ(list[1].cells[1].trimmed(), QStringLiteral("0.5"));
}

// ---------------------------------------------------------------- going down, either palette

// One of the two palettes as these tests drive it: opened beside an owner, a right row and a
// wrong one added by the keys' way of setting cells, the names its file holds.
struct PaletteKind {
    const char* what;
    QString file;
    std::function<PaletteDialog*(const DialogHost&, QWidget* owner)> open;
    std::function<void(QTableWidget*, int row, bool right, const QString& name)> fill;
    QString leftOut;  // how the wrong row is named
    QByteArray damaged;
    std::function<QStringList(const QString& file)> names;
};

struct PaletteGoing : ::testing::Test {
    testsupport::TempDir data;
    DialogHost host;
    QStringList messages;
    pe::MessageSink old;
    std::vector<PaletteKind> kinds;
    void SetUp() override {
        host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        host.dataFolder = data.path();
        host.help = [](int, QWidget*) {};
        old = pe::setMessageSink([this](const QString& t) { messages << t; });
        kinds.push_back({"colour", QStringLiteral("colordata.txt"),
                         [](const DialogHost& h, QWidget* o) -> PaletteDialog* { return TcolorDlg::open(h, o, 9, {}); },
                         [](QTableWidget* sg, int r, bool right, const QString& name) {
                             sg->item(r, 1)->setText(name);
                             sg->item(r, 2)->setText(right ? QStringLiteral("00FF80") : QStringLiteral("12"));
                         },
                         QStringLiteral("「BadOne」（色番号「12」）"), QByteArray("7\r\n黒\r\n"),
                         [](const QString& f) {
                             std::vector<ed::NamedColour> l;
                             QStringList out;
                             if (ed::read_colordata(f, l))
                                 for (const auto& c : l) out << c.name;
                             return out;
                         }});
        kinds.push_back({"line type", QStringLiteral("sensyudata.txt"),
                         [](const DialogHost& h, QWidget* o) -> PaletteDialog* { return TsensyuDlg::open(h, o, false, {}); },
                         [](QTableWidget* sg, int r, bool right, const QString& name) {
                             sg->item(r, 1)->setText(name);
                             sg->item(r, 3)->setText(QStringLiteral("3"));
                             sg->item(r, 4)->setText(right ? QStringLiteral("1") : QStringLiteral("-1"));
                         },
                         QStringLiteral("「BadOne」（1番目の空白長「-1」）"), QByteArray("1\r\n実線\r\n100 0 0\r\n"),
                         [](const QString& f) {
                             std::vector<ed::LineType> l;
                             QStringList out;
                             if (ed::read_sensyudata(f, l))
                                 for (const auto& t : l) out << t.name;
                             return out;
                         }});
    }
    void TearDown() override {
        if (TcolorDlg* p = TcolorDlg::instance()) delete p;
        if (TsensyuDlg* p = TsensyuDlg::instance()) delete p;
        pause(10);
        pe::setMessageSink(old);
    }
};

// Rows with a wrong value left in them when the palette goes down with the property dialog that
// opened it (its キャンセル, or the dialog deleted while shown), or is deleted itself: the right
// rows are written, the wrong one is named to the user once the owner has gone.
TEST_F(PaletteGoing, RowsLeftOutAreNamedHoweverThePaletteGoes) {
    const struct {
        const char* how;
        std::function<void(QDialog*& owner, PaletteDialog* p)> go;
    } ways[] = {
        {"the owner's cancel", [](QDialog*& owner, PaletteDialog*) {
             owner->reject();
             delete std::exchange(owner, nullptr);
         }},
        {"the owner deleted while shown", [](QDialog*& owner, PaletteDialog*) { delete std::exchange(owner, nullptr); }},
        {"the palette deleted", [](QDialog*&, PaletteDialog* p) { delete p; }},
    };
    for (const PaletteKind& k : kinds) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(k.what) + ", " + w.how);
            messages.clear();
            const QString file = data.file(k.file);
            QFile::remove(file);
            auto* owner = new QDialog;
            owner->show();
            PaletteDialog* p = k.open(host, owner);
            p->activateWindow();
            ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
            pause(20);
            const int shipped = p->sg->rowCount();
            p->RadioButton2->click();
            p->tuikaButton->click();
            k.fill(p->sg, shipped, true, QStringLiteral("Good"));
            p->tuikaButton->click();
            ASSERT_EQ(p->sg->rowCount(), shipped + 2);
            k.fill(p->sg, shipped + 1, false, QStringLiteral("BadOne"));
            messages.clear();
            w.go(owner, p);
            ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
            pause(20);
            ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral("|")).toStdString();
            EXPECT_TRUE(messages[0].contains(k.leftOut)) << messages[0].toStdString();
            const QStringList names = k.names(file);
            EXPECT_EQ(names.size(), shipped + 1);
            EXPECT_TRUE(names.contains(QStringLiteral("Good")));
            EXPECT_FALSE(names.contains(QStringLiteral("BadOne")));
            delete owner;
        }
    }
}

// A damaged list put aside is told even when the palette goes before it was ever active: closed
// by the program, or taken down with its owner.
TEST_F(PaletteGoing, DamagedFileIsToldWhenThePaletteWasNeverActive) {
    for (const PaletteKind& k : kinds) {
        for (const bool withOwner : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (withOwner ? ", with its owner" : ", hidden"));
            messages.clear();
            for (const QString& f : QDir(data.path()).entryList(QDir::Files)) QFile::remove(data.file(f));
            ASSERT_TRUE(testsupport::writeBytes(data.file(k.file), k.damaged));
            auto* owner = new QDialog;
            owner->show();
            PaletteDialog* p = k.open(host, owner);
            // Not yet active: nothing told so far.
            ASSERT_TRUE(messages.isEmpty());
            if (withOwner) {
                owner->reject();
            } else {
                p->hide();
            }
            ASSERT_TRUE(waitFor([this] { return !messages.isEmpty(); }));
            pause(20);
            EXPECT_EQ(messages.size(), 1);
            const QStringList aside = QDir(data.path()).entryList({QStringLiteral("*_読込不可_*.txt")});
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(messages[0].contains(aside[0])) << messages[0].toStdString();
            delete owner;
        }
    }
}

// A stored line type whose lengths are out of their range (a hand-edited file): its sample is
// drawn without a long wait, and it cannot be picked; the user is told which length is wrong.
TEST_F(LineTypePalette, OutOfRangeStoredLengthsNeitherHangNorArePicked) {
    std::vector<ed::LineType> stored(1);
    stored[0].name = QStringLiteral("細かすぎ");
    stored[0].cells = {QStringLiteral("1"), QStringLiteral("-0.99999"), QStringLiteral("0"),
                       QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    ASSERT_TRUE(ed::write_sensyudata(data.file(QStringLiteral("sensyudata.txt")), stored));
    bool picked = false;
    TsensyuDlg* p = TsensyuDlg::open(host, nullptr, false, [&picked](const Pattern&, const Pattern&) { picked = true; });
    QElapsedTimer t;
    t.start();
    p->sg->viewport()->repaint();
    QImage img(400, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter painter(&img);
        draw_line_sample(painter, QRect(0, 0, 400, 40), Qt::black, 2, {0, 1, 0, 0}, {0, -0.99999, 0, 0});
        draw_line_sample(painter, QRect(0, 0, 400, 40), Qt::black, 2, {0, 1e300, 1e300, 1e300}, {0, 1e300, 1e300, 1e300});
    }
    EXPECT_LT(t.elapsed(), 1000);
    // Finer than a pixel: one solid line across.
    EXPECT_EQ(img.pixelColor(200, QRect(0, 0, 400, 40).center().y()), QColor(Qt::black));
    p->pickRow(1);
    EXPECT_FALSE(picked);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("1番目の空白長"))) << messages[0].toStdString();
    EXPECT_TRUE(p->isVisible());
}

}  // namespace

namespace {

// Once a refused cell's box has closed and the window system has activated the palette's owner,
// the palette is active again with the refused cell's editor holding the focus: typed keys go
// there, and Enter does not press the owner's OK.
void expectFocusBackInTheCell(PaletteDialog* p, QDialog& owner, int row, int column) {
    owner.activateWindow();
    QTableWidget* sg = p->sg;
    EXPECT_TRUE(waitFor([&] {
        QLineEdit* e = cellEditor(sg);
        return p->isActiveWindow() && editingAt(sg, row, column) && e && QApplication::focusWidget() == e;
    }, 1000)) << "active " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

}  // namespace

TEST_F(ColourPalette, AfterTheWrongNumberBoxTheFocusIsInTheCellNotTheOwner) {
    QDialog owner;
    owner.setWindowTitle(QStringLiteral("持ち主"));
    owner.resize(300, 200);
    owner.show();
    TcolorDlg* p = TcolorDlg::open(host, &owner, 7, {});
    p->activateWindow();
    ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
    pause(20);
    p->RadioButton2->click();
    QTableWidget* sg = p->sg;
    sg->setCurrentCell(0, 1);
    sg->item(0, 2)->setText(QStringLiteral("12"));
    p->RadioButton1->click();
    ASSERT_EQ(messages, QStringList{kBadNumber});
    expectFocusBackInTheCell(p, owner, 0, 2);
    delete p;
}

TEST_F(LineTypePalette, AfterTheWrongLengthBoxTheFocusIsInTheCellNotTheOwner) {
    QDialog owner;
    owner.setWindowTitle(QStringLiteral("持ち主"));
    owner.resize(300, 200);
    owner.show();
    TsensyuDlg* p = TsensyuDlg::open(host, &owner, false, {});
    ASSERT_NO_FATAL_FAILURE(addRowWithAWrongLength(p));
    ASSERT_TRUE(waitFor([this] { return messages.size() == 1; })) << messages.join(u'|').toStdString();
    expectFocusBackInTheCell(p, owner, 1, 4);
    delete p;
}
