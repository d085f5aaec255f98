// The drawing data screen and the common drawing information dialog.
#include "ledger/work.h"
#include "entryscreens/drawingform.h"
#include "fakeservices.h"
#include "entryscreens/fileselectform.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "platform/errorchain.h"
#include "scripteddialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QEventLoop>
#include <functional>
#include <memory>
#include <QTimer>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// Holds a work with two drawings, /zu/1.p21 and /zu/2.p21, and an entry host tied to a field
// engine and scripted services. Tests build their own screen on it and read the result from rec,
// infos, guides and modified.
class DrawingScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The rule tables are shared by the whole program. Clearing them here keeps the rules set
        // by one test out of the next.
        autoinput_tables().clear();
        entry.program = &services;
        entry.engine = &engine;
        // The list is chosen before the drawings are put in, so that they are found by the
        // kDrawingfKind screens. Drawings are numbered from 1.
        rec.drawing_list_mode = kDrawingfList;
        for (int i = 1; i <= 2; ++i) rec.set_drawingdata(i, QStringLiteral("/zu/%1.p21").arg(i), QString());
        rec.set_drawingdatasuu(2);
    }
    // Counts the screen's changes as the program would see them.
    template <class Screen>
    void count(Screen& s) {
        QObject::connect(&s, &Screen::modified, [this] { ++modified; });
    }
    FieldEngine engine;
    Work work;
    tdeliveryrecords& rec = work.records();
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    QStringList& infos = dialogs.infos;
    EntryHost entry;
    QList<int>& guides = services.guides;
    int modified = 0;
};

}  // namespace

// Follows typed values into the record's one text. The fields come first, each closed by "#$",
// then "#()", the number of attached files and their paths. Box n is field n-1 of the split text,
// so edits[1] is read back as value(0).
TEST_F(DrawingScreens, TypedDrawingIsStoredWithItsGroupsAndFiles) {
    FileSelectHost host;
    // Stands in for the attachment window. It also checks that the screen hands over what was
    // typed in field 26, so that value has to be set before Button1 is pressed.
    host.drawing_attachments = [](QWidget*, QStringList& files, const QString& sxf) {
        EXPECT_EQ(sxf, "3.0");
        files = QStringList{"/zu/a.saf", "/zu/r1.jpg"};
        return true;
    };
    Txml_drawingForm form(entry, work, kDrawingfKind, nullptr, nullptr, host);
    count(form);
    EXPECT_EQ(form.windowTitle(), "図面ﾃﾞｰﾀ入力　（DRAWINGF.XML作成・編集）");
    form.updatedata();
    EXPECT_EQ(form.tabs[tdrawing_model::latlong]->count(), 1);
    EXPECT_EQ(form.tabs[tdrawing_model::latlong]->tabText(0), "緯度経度 1 ");
    form.edits[1]->setText("平面図");
    form.edits[16]->setText("0352250");
    form.edits[17]->setText("1384115");
    // Adding puts away the shown pair of coordinates and opens an empty second entry; the boxes
    // are the same widgets for every entry of the group.
    form.groupButtons[tdrawing_model::latlong][0]->click();  // 追加
    EXPECT_EQ(form.tabs[tdrawing_model::latlong]->count(), 2);
    EXPECT_EQ(form.edits[16]->text(), "");
    form.edits[16]->setText("0352300");
    form.edits[17]->setText("1384200");

    form.edits[26]->setText("3.0");
    form.Button1->click();
    ASSERT_EQ(form.myrasterListBox->count(), 2);
    EXPECT_EQ(form.myrasterListBox->item(0)->text(), "a.saf");

    ASSERT_TRUE(form.save_data());
    EXPECT_GT(modified, 0);
    const QString e = rec.get_drawingdata(1)->edits;
    // The stored paths are whole, while the list box above shows the bare file name.
    EXPECT_TRUE(e.endsWith("#()2#$/zu/a.saf#$/zu/r1.jpg#$")) << e.toStdString();
    const QStringList f = edits_split_fields(e.left(e.indexOf("#()")));
    EXPECT_EQ(f.value(0), "平面図");
    // A repeated group keeps its entries inside one field, each closed by the item mark. The two
    // latitudes therefore read 0352250, mark, 0352300, mark.
    EXPECT_EQ(f.value(15), "0352250\"!%0352300\"!%");

    // Back on the first entry through its tab.
    form.tabs[tdrawing_model::latlong]->setCurrentIndex(0);
    EXPECT_EQ(form.edits[17]->text(), "1384115");
}

// A double click takes the value of the drawing before, which the first drawing lacks. The second
// half checks that the sample button keeps the typed values for one restore: the restore panel
// works after the sample went in and goes dead once used.
TEST_F(DrawingScreens, DoubleClickOnTheFirstDrawingIsRefusedAndSampleDataRestore) {
    Txml_drawingForm form(entry, work, kDrawingfKind, nullptr);
    form.updatedata();
    form.responce_to_doubleclick(7);
    EXPECT_EQ(infos.value(0), "最初の図面ではこの操作は無効です。");

    form.edits[1]->setText("元の名前");
    EXPECT_FALSE(form.modoruPanel->isEnabled());
    form.sampledatainputPanel->click();
    EXPECT_EQ(form.edits[2]->text(), "C");
    EXPECT_EQ(form.edits[6]->text(), "Z");
    EXPECT_EQ(form.edits[1]->text(), "平面図");
    EXPECT_TRUE(form.modoruPanel->isEnabled());
    form.modoruPanel->click();
    EXPECT_EQ(form.edits[1]->text(), "元の名前");
    EXPECT_FALSE(form.modoruPanel->isEnabled());
}

// Checks the rules without a dialog: the text of 対象工種 first, then the two lists given as rows of
// number and summary.
TEST(DrawingCommonInfo, ChecksOfTheDialog) {
    // The summary limit counts characters, not bytes: 127 wide characters pass, and one more "x"
    // makes 128 and is refused.
    const QString s127(127, QChar(0x3042));
    const struct {
        QString text;
        QList<QStringList> kousyu, sub;
        bool ok;
        QString message;
    } cases[] = {
        {"001,002,003", {}, {}, true, ""},
        {" 001,002 ", {}, {}, true, ""},
        {"", {}, {}, false, "対象工種が未入力です。"},
        {"001, 002", {}, {}, false, "001～999の値でなければいけません。\r         002"},
        {"0", {}, {}, false, "001～999"},
        {"1000", {}, {}, false, "001～999"},
        {"001", {{"050", "概要"}}, {}, false, "追加工種のリストの1行目の数値が入力ミスです。100～999"},
        {"001", {{"100", "a"}, {"999", "b"}}, {}, true, ""},
        {"001", {{"", ""}, {"100", s127}}, {}, true, ""},
        {"001", {{"100", s127 + "x"}}, {}, false, "追加工種のリストの1行目の概要は規定文字数の127を超えています。"},
        {"001", {{"100", "①と①と①"}}, {}, false, "追加工種のリストの1行目の概要に右記の使用禁止文字が含まれています。：①"},
        {"001", {}, {{"ＲＯＡＤ", "概要"}}, false, "追加サブファルダのリストの1行目の概要に右記の使用禁止文字が含まれています。：Ｒ,Ｏ,Ａ,Ｄ"},
        {"001", {}, {{"", ""}, {"ROAD01", s127 + "x"}}, false, "追加サブフォルダのリストの2行目の概要は規定文字数の127を超えています。"},
    };
    for (const auto& c : cases) {
        const tcommoninfo_check r = check_drawing_commoninfo(c.text, c.kousyu, c.sub);
        EXPECT_EQ(r.ok, c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_TRUE(r.message.isEmpty());
        } else {
            // A part of the message is enough, so a case may give just the range, such as
            // "001～999".
            EXPECT_TRUE(r.message.contains(c.message)) << r.message.toStdString();
        }
    }
    // Rows without a number are skipped, rows without a summary dropped; kept rows as pairs.
    const tcommoninfo_check r =
        check_drawing_commoninfo("001", {{"", "only a summary"}, {"200", ""}, {"300", "道路"}}, {{"BOX01", "共同溝"}});
    ASSERT_TRUE(r.ok);
    // Of the three rows one is left, as two neighbouring strings: the number, then its summary.
    EXPECT_EQ(r.tuikakousyu, (QStringList{"300", "道路"}));
    EXPECT_EQ(r.subfolder, (QStringList{"BOX01", "共同溝"}));
}

// Runs the same typing twice, once ended by cancel and once by OK, and compares the records after
// each. The first dialog is destroyed at the end of its block, before the second one is made.
TEST_F(DrawingScreens, CommonInfoDialogStoresOnOkAndKeepsOnCancel) {
    struct Hint : HintHost {
        int closed = 0;
        void show_hint_window(int) override {}
        void close_hint_window() override { ++closed; }
    } hint;
    engine.hint = &hint;
    rec.drawing_commoninfo[kDrawingsList] = "009";
    {
        Txml_drawingform2 dlg(entry, rec, 2);
        // Connected after construction, so what the dialog does while filling its boxes is not
        // counted as a change.
        count(dlg);
        // No show() comes before this; making the dialog is enough to bring it up and close the
        // hint.
        EXPECT_EQ(hint.closed, 1);  // the field's hint window goes when the dialog shows
        EXPECT_EQ(dlg.taisyoukousyuEdit->text(), "009");
        dlg.taisyoukousyuEdit->setText("001,002");
        dlg.sg->setItem(0, 0, new QTableWidgetItem("100"));
        dlg.sg->setItem(0, 1, new QTableWidgetItem("道路網"));
        dlg.Button1->click();  // キャンセル
    }
    EXPECT_EQ(rec.drawing_commoninfo[kDrawingsList], "009");
    EXPECT_EQ(modified, 0);
    Txml_drawingform2 dlg(entry, rec, 2);
    count(dlg);
    dlg.taisyoukousyuEdit->setText("001,002");
    dlg.sg->setItem(0, 0, new QTableWidgetItem("100"));
    dlg.sg->setItem(0, 1, new QTableWidgetItem("道路網"));
    dlg.okButton->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(rec.drawing_commoninfo[kDrawingsList], "001,002");
    EXPECT_EQ(rec.drawing_tuikakousyu[kDrawingsList], (QStringList{"100", "道路網"}));
    // One signal for the whole dialog, although both the text and the list changed.
    EXPECT_EQ(modified, 1);
    // The hint is a local object and the engine belongs to the fixture, so the pointer is taken
    // back before the hint goes.
    engine.hint = nullptr;
}

// The guide numbers are noted in the order the screens came up, 160 for the data screen and 162
// for the common information.
TEST_F(DrawingScreens, BothScreensShowTheirOperationGuide) {
    // The guide is not asked for at once. A local event loop lets the timers run during the wait,
    // which a plain sleep on this thread would not.
    const auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    {
        Txml_drawingForm form(entry, work, kDrawingfKind, nullptr);
        form.show();
        wait(400);
    }
    {
        Txml_drawingform2 dlg(entry, rec, 2);
        wait(400);
    }
    EXPECT_EQ(guides, (QList<int>{160, 162}));
}

// The new layers follow the entry rules of the other groups: leaving, adding and inserting check
// 略語 and 概要; showing a layer only shows it. Tabs after the first carry their bare number.
TEST_F(DrawingScreens, LayersAreCheckedWhenLeftAddedOrInserted) {
    const struct {
        int field;
        const char* name;
        int limit;
    } rules[] = {{21, "新規レイヤ略語", 20}, {22, "新規レイヤ概要", 127}};
    for (const auto& r : rules) {
        auto rule = std::make_unique<tautoinput>();
        rule->koumokumei = QString::fromUtf8(r.name);
        rule->mojisuu = r.limit;
        rule->datahyougen = 1;  // 半角英数字, counted by characters
        // The table takes over the rule. It is filed under the engine's guideline family, 3 for
        // this screen and the field's number.
        autoinput_tables().set_edit(engine.guideline_family(), 3, r.field, std::move(rule));
    }
    testsupport::ScriptedDialogs engineBoxes;  // the range check's box is the field engine's
    // With boxes of its own, a refusal by the engine can be told from a message of the screen,
    // which goes to the fixture's dialogs.
    engine.dialogs = &engineBoxes;
    const QStringList& boxes = engineBoxes.infos;
    const QString sep = QStringLiteral("\"!%");
    // Field n of the screen is entry n-1 here, so 略語 (21) is fields[20] and 概要 (22) is fields[21].
    // Three items in each make three layers.
    QStringList fields(26);
    fields[20] = "L1" + sep + "L2" + sep + QString(21, u'x') + sep;  // the third layer is too long
    fields[21] = "a" + sep + "b" + sep + "c" + sep;
    QString stored;
    for (const QString& f : fields) stored += f + "#$";
    rec.set_drawingdata(1, "/zu/1.p21", stored);

    Txml_drawingForm form(entry, work, kDrawingfKind, nullptr);
    form.show();
    form.updatedata();
    QTabBar* layers = form.tabs[tdrawing_model::layer];
    ASSERT_EQ(layers->count(), 3);
    EXPECT_EQ(layers->tabText(0), "新規レイヤ 1 ");
    EXPECT_EQ(layers->tabText(1), "2");
    EXPECT_EQ(layers->tabText(2), "3");

    // Showing the bad third layer checks nothing.
    layers->setCurrentIndex(2);
    EXPECT_EQ(layers->currentIndex(), 2);
    EXPECT_EQ(form.edits[21]->text(), QString(21, u'x'));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();

    // The order matters. The three refused cases leave three layers with the third shown, which
    // the next case starts from; the accepted one adds a fourth and so stands last.
    struct Case {
        const char* what;
        QString ryakugo, gaiyou;
        std::function<void()> act;
        const char* named;  // the box names it; null: the operation goes through
    } cases[] = {
        {"leave with 略語 of 21", QString(21, u'x'), "c", [&] { layers->setCurrentIndex(0); }, "新規レイヤ略語"},
        {"add with 略語 of 21", QString(21, u'x'), "c", [&] { form.groupButtons[tdrawing_model::layer][0]->click(); },
         "新規レイヤ略語"},
        {"insert with 概要 of 128", "L3", QString(128, u'y'),
         [&] { form.groupButtons[tdrawing_model::layer][1]->click(); }, "新規レイヤ概要"},
        {"add within the limits", QString(20, u'x'), QString(127, u'y'),
         [&] { form.groupButtons[tdrawing_model::layer][0]->click(); }, nullptr},
    };
    for (const Case& c : cases) {
        engineBoxes.infos.clear();
        form.edits[21]->setText(c.ryakugo);
        form.edits[22]->setText(c.gaiyou);
        c.act();
        if (c.named) {
            // A refusal changes nothing: the count, the shown tab and the faulty text all stay, so
            // the user can correct it.
            EXPECT_EQ(layers->count(), 3) << c.what;
            EXPECT_EQ(layers->currentIndex(), 2) << c.what;
            EXPECT_EQ(form.edits[21]->text(), c.ryakugo) << c.what;
            ASSERT_EQ(boxes.size(), 1) << c.what;
            EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.named))) << c.what << ": " << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << c.what;
            EXPECT_EQ(layers->count(), 4) << c.what;
            EXPECT_EQ(layers->tabText(3), "4");
            // The new layer starts blank instead of taking over the values of the one left.
            EXPECT_EQ(form.edits[21]->text(), "") << c.what;
        }
    }
    ASSERT_TRUE(form.save_data());
    const QStringList f = edits_split_fields(rec.get_drawingdata(1)->edits.left(rec.get_drawingdata(1)->edits.indexOf("#()")));
    // The empty fourth layer still gets its closing mark. That is why two marks stand at the end,
    // and why the number of layers survives saving.
    EXPECT_EQ(f.value(20), "L1" + sep + "L2" + sep + QString(20, u'x') + sep + sep);
    engine.dialogs = nullptr;
}

// A second attachment window while one is open is told ("error #4445") and opens all the same.
TEST_F(DrawingScreens, SecondAttachmentWindowIsTold) {
    FileSelectHost host;
    // Filled in after the form is built, because the form needs the host and the host's callback
    // needs the form.
    Txml_drawingForm* screen = nullptr;
    int opened = 0;
    host.drawing_attachments = [&](QWidget*, QStringList& files, const QString&) {
        // The first call presses the button again from inside, so two windows are open at once;
        // later calls return straight away. One click therefore gives two openings, and the click
        // after it gives one.
        if (++opened == 1) screen->Button1Click();
        files = QStringList{QStringLiteral("/zu/%1.saf").arg(opened)};
        return true;
    };
    Txml_drawingForm form(entry, work, kDrawingfKind, nullptr, nullptr, host);
    screen = &form;
    form.updatedata();
    form.Button1Click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(dialogs.plains, QStringList{"error #4445"});
    dialogs.plains.clear();
    form.Button1Click();
    EXPECT_TRUE(dialogs.plains.isEmpty());

    // A window that fails while open is no longer open after.
    host.drawing_attachments = [](QWidget*, QStringList&, const QString&) -> bool { plat::fail("壊れた"); };
    Txml_drawingForm failing(entry, work, kDrawingfKind, nullptr, nullptr, host);
    failing.updatedata();
    EXPECT_THROW(failing.Button1Click(), plat::Error);
    form.Button1Click();
    EXPECT_TRUE(dialogs.plains.isEmpty());
}
