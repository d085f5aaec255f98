#include "album/albumdialogs.h"
#include "ledger/work.h"
#include "fakeservices.h"
#include "album/gokulist.h"
#include "album/syasintyouform.h"
#include "albumtestsupport.h"
#include "common/mainsettings.h"
#include "common/settings.h"
#include "commonui/messages.h"
#include "delivery/deliveryservices.h"
#include "delivery/deliverystate.h"
#include "delivery/photoxml.h"
#include "delivery/recordadapters.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "inputassistui/qtengine.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "ledger/ledgerstate.h"
#include "photoin/movingform.h"
#include "photoin/photolist.h"
#include "platform/cp932.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "programstate.h"
#include "recordedreport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }

using namespace t4;

namespace {

// Two pages: photos in records 1..3 and 4..5, record 6 empty; records 1 and 3 filed under
// 施工状況写真 (node 2). The screen runs on its own engine with a clock the test moves.
class PhotoFieldsTest : public ::testing::Test {
protected:
    // Later tests must not write into this test's folder once it is gone.
    testsupport::ProgramState program;
    void SetUp() override {
        svc = rec.services();
        programBoxes.onPlain = [this](const QString& t) { rec.boxes.append(t); };
        report.ignore = true;
        eng.dialogs = &dialogs;  // the engine's boxes with the screen's
        datafolder = dir.file("data");
        QDir().mkpath(dir.file("data"));
        autoinput_tables().clear();
        testsupport::ScriptedDialogs rulesBoxes;
        ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + "/data/tessel4/使用条件original.txt", rulesBoxes));
        for (int f = 1; f <= 30; ++f)
            if (tautoinput* r = field_rule(0, 4, f)) {
                r->modee = 0;
                r->datalist.clear();
            }
        savedSettings = currentsettings;
        currentsettings.inputedgokulist = {};
        currentsettings.kiteihyouji = true;

        QDir().mkpath(dir.file("exe"));
        testjpeg::write(dir.file("exe/blank.jpg"), 8, 8);
        st.tree.tuika_initialtree(svc);
        st.photos.append_page();
        st.photos.append_page();
        QDir().mkpath(dir.file("photos"));
        for (int i = 1; i <= 5; ++i) {
            const QString p = dir.file(QString("photos/P%1.JPG").arg(i));
            testjpeg::write(p, 64, 48, {}, false, QColor::fromHsv(i * 60, 200, 200));
            tsdata& r = *st.photos.sdata(i);
            r.filename = p;
            r.flagXML = true;
            r.title = QString("写真%1").arg(i);
            r.satueikasyo = QString("測点%1").arg(i);
        }
        albumtest::file(st.photos, st.tree, 1, 2);
        albumtest::file(st.photos, st.tree, 3, 2);
        st.photos.sdata(3)->daibunrui = "工事";
        st.photos.sdata(3)->kubun = "施工状況写真";
        st.photos.sdata(3)->othersmemolist = QStringList{"請負者説明文：前頁"};

        AlbumHost host;
        host.work = &work;
        host.svc = &svc;
        host.engine = &eng;
        host.hint = &hint;
        host.openKousyuDialog = [this](int s) { kousyuOpened = s; };
        host.flageditt = [this] { flagedit = true; };
        host.cell.exefolder = dir.file("exe");
        host.cell.cachefolder = dir.file("work/画素数低減ファイル");
        host.cell.resolve = [](const QString& s, QString& r) {
            r = s;
            return QFileInfo::exists(s);
        };
        host.program = &services;
        host.report = &report;
        host.zoomWidth = [] { return 238; };
        form = std::make_unique<TsyasintyouForm>(host);
        form->updatedisplay(1);
        // The screen binds again on the test's clock.
        ASSERT_NE(form->engineScreen(), nullptr);
        form->engineScreen()->binding().clock = [this] { return now; };
        form->engineScreen()->begin();
        settle();
    }
    void TearDown() override {
        form.reset();
        close_movingform();
        autoinput_tables().clear();
        currentsettings = savedSettings;
        drag_state() = DragState();
    }
    // Lets the engine's deferred steps run.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            now += 1000;
            eng.poll();
        }
    }
    void focusField(int e) {
        form->fieldEdit(e)->setFocus();
        QApplication::processEvents();
        settle();
    }

    testsupport::TempDir dir;
    albumtest::Recorder rec;
    albumtest::RecorderDialogs dialogs{rec};
    testsupport::FakeServices services{dialogs};
    testsupport::CallbackDialogs programBoxes;
    testsupport::RecordedReport report;
    LedgerServices svc;
    Work work;
    LedgerState& st = work.st();
    // The hint window stays out of the way: a shown window would take the focus offscreen.
    struct QuietHint : HintHost {
        QList<int> shown;
        void show_hint_window(int entry) override { shown << entry; }
        void close_hint_window() override {}
    } hint;
    FieldEngine eng;
    int kousyuOpened = 0;  // the slot whose classification screen was asked for
    qint64 now = 0;
    bool flagedit = false;
    mainsettings savedSettings;
    std::unique_ptr<TsyasintyouForm> form;
};

TEST_F(PhotoFieldsTest, SlotFieldsAreScreenFourByFieldNumber) {
    EXPECT_EQ(eng.cur_formno, 4);
    ASSERT_NE(eng.binding(), nullptr);
    EXPECT_TRUE(bool(eng.binding()->doubleclick_response));
    for (int e : {1, 2, 6, 8, 9, 12, 19, 27, 30}) {
        auto* f = dynamic_cast<LineEditField*>(eng.cur_edit_controls[e]);
        ASSERT_NE(f, nullptr) << e;
        EXPECT_EQ(f->edit(), form->fieldEdit(e)) << e;
    }
    EXPECT_EQ(form->fieldEdit(12), form->slot[2].edit[2]);
    EXPECT_EQ(form->fieldEdit(29), form->slot[3].kousyuEdit);
}

TEST_F(PhotoFieldsTest, AnotherInputScreenKeepsTheEngine) {
    QLineEdit other;
    auto screen = std::make_unique<EngineScreen>(eng, 7);
    screen->attach(1, &other);
    screen->begin();
    form->updatedisplay(0);  // the photo screen leaves the engine alone
    EXPECT_EQ(eng.cur_formno, 7);
    form.reset();
    auto* f = dynamic_cast<LineEditField*>(eng.cur_edit_controls[1]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edit(), &other);
    ASSERT_NE(eng.binding(), nullptr);
    EXPECT_EQ(eng.binding(), &screen->binding());
    EXPECT_TRUE(bool(eng.binding()->timer_armed));
    screen.reset();
    EXPECT_EQ(eng.cur_edit_controls[1], nullptr);
}

TEST_F(PhotoFieldsTest, LeavingAFieldWithAnUnregisteredPhraseInSelectionModeRestoresIt) {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    tautoinput* r = field_rule(0, 4, 3);
    r->modee = 2;
    r->datalist = QStringList{"測点3", "測点No.1"};
    focusField(3);
    EXPECT_EQ(eng.cur_editno, 3);
    QLineEdit* f = form->fieldEdit(3);
    f->selectAll();
    QTest::keyClicks(f, "No9");
    EXPECT_TRUE(flagedit);
    focusField(2);
    EXPECT_EQ(f->text(), "測点1");
    ASSERT_FALSE(rec.infos.isEmpty());
    EXPECT_EQ(rec.infos.last(), kUnregisteredPhraseMessage);
    // A free field keeps what was typed; the title becomes a recent phrase of the phrase
    // panel when the next field is clicked, not a registered one.
    QLineEdit* title = form->fieldEdit(2);
    QTest::mouseClick(title, Qt::LeftButton);
    settle();
    title->selectAll();
    QTest::keyClicks(title, "Pile 12");
    QTest::mouseClick(form->fieldEdit(3), Qt::LeftButton);
    settle();
    EXPECT_EQ(title->text(), "Pile 12");
    EXPECT_FALSE(field_rule(0, 4, 2)->datalist.contains("Pile 12"));
    EXPECT_EQ(currentsettings.inputedgokulist[1].value(0), "Pile 12");
}

TEST_F(PhotoFieldsTest, ClickOpensThePhrasePanelAndAPhraseFillsTheField) {
    form->show();
    field_rule(0, 4, 12)->datalist = QStringList{"掘削状況", "写真2"};
    currentsettings.inputedgokulist[1] = QStringList{"床掘り", "写真2", "床掘り"};
    QTest::mouseClick(form->fieldEdit(12), Qt::LeftButton);
    settle();
    ASSERT_TRUE(form->gokuPanel->isVisible());
    EXPECT_EQ(form->gokupanel_ceditno, 12);
    EXPECT_EQ(form->gokutopPanel->text(), " 入力補助 《 写真タイトル 》");
    EXPECT_EQ(form->gokuListBox1->count(), 2);
    EXPECT_EQ(form->gokuListBox1->currentRow(), 1);  // the field's text
    // The recent list is shown without repeats and loses them itself.
    EXPECT_EQ(form->gokuListBox2->count(), 2);
    EXPECT_EQ(currentsettings.inputedgokulist[1], QStringList({"床掘り", "写真2"}));
    EXPECT_TRUE(form->GroupBox3->isVisible());
    EXPECT_TRUE(form->kiteiLabel->text().startsWith("【記入内容】"));
    EXPECT_FALSE(form->imanofilenameButton->isVisible());
    // The panel stays inside the screen and below the top panel.
    EXPECT_GE(form->gokuPanel->y(), 27);
    EXPECT_LE(form->gokuPanel->y() + form->gokuPanel->height(), form->height() - 30);

    form->gokuListBox1Click(0);
    EXPECT_EQ(form->slot[2].edit[2]->text(), "掘削状況");
    EXPECT_FALSE(form->gokuPanel->isVisible());
    EXPECT_TRUE(flagedit);
    form->save_currentpage(0);
    EXPECT_EQ(st.photos.sdata(2)->title, "掘削状況");
}

// Tab from the title to the shooting date: the panel that served the title goes, so that no panel
// says 《写真タイトル》 beside the date; a click on the title brings it back.
TEST_F(PhotoFieldsTest, TabToTheDateTakesAwayThePanelOfTheTitle) {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->fieldEdit(12), Qt::LeftButton);
    settle();
    ASSERT_TRUE(form->gokuPanel->isVisible());
    ASSERT_EQ(form->gokutopPanel->text(), " 入力補助 《 写真タイトル 》");
    form->fieldEdit(12)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form->fieldEdit(12), Qt::Key_Tab);
    settle();
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(now == form->slot[2].datepicker || form->slot[2].datepicker->isAncestorOf(now))
        << "Tab went to " << now->objectName().toStdString();
    EXPECT_FALSE(form->gokuPanel->isVisible());
    QTest::mouseClick(form->fieldEdit(12), Qt::LeftButton);
    settle();
    EXPECT_TRUE(form->gokuPanel->isVisible());
}

// A tall phrase panel leaves the top panel's buttons where the user clicks them: a click on ▶ or
// 入力ｴﾗｰ内容表示 acts and closes the panel.
TEST_F(PhotoFieldsTest, ButtonsOfTheTopPanelActWhileATallPhrasePanelIsOpen) {
    struct Case {
        const char* what;
        QPushButton* TsyasintyouForm::*button;
    } const cases[] = {{"next page", &TsyasintyouForm::nextpagebtn}, {"error report", &TsyasintyouForm::showerrorbtn}};
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    for (const Case& c : cases) {
        st.photos.currentsyasinpage = 1;
        form->updatedisplay(0);
        rec.infos.clear();
        report.reports.clear();
        QStringList many;
        for (int i = 1; i <= 40; ++i) many << QString("写真タイトル%1").arg(i);
        field_rule(0, 4, 2)->datalist = many;
        currentsettings.inputedgokulist[1] = many;
        QTest::mouseClick(form->fieldEdit(2), Qt::LeftButton);
        settle();
        ASSERT_TRUE(form->gokuPanel->isVisible()) << c.what;
        // Whole between the top panel and the bottom margin.
        EXPECT_GE(form->gokuPanel->y(), 27) << c.what;
        EXPECT_LE(form->gokuPanel->geometry().bottom() + 1, form->height() - 30) << c.what;
        QPushButton* b = form.get()->*c.button;
        const QPoint centre = b->mapTo(form.get(), b->rect().center());
        EXPECT_EQ(form->childAt(centre), b) << c.what;
        // The click goes where the window system sends it: to whatever lies under the pointer.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, centre);
        settle();
        if (c.button == &TsyasintyouForm::nextpagebtn)
            EXPECT_EQ(st.photos.currentsyasinpage, 2) << c.what;
        else
            EXPECT_EQ(rec.infos.size() + report.reports.size(), 1) << c.what;
        EXPECT_FALSE(form->gokuPanel->isVisible()) << c.what;
    }
}

// The photo data window is the engine's screen 11 while it is open; the photo screen takes its
// fields back afterwards. 入力値初期化 empties the fields and checks them again.
TEST_F(PhotoFieldsTest, PhotoDataWindowIsAnInputScreenOfItsOwn) {
    form->show();
    settle();
    tautoinput* spare = field_rule(0, 11, 2);
    ASSERT_NE(spare, nullptr);
    spare->modee = 3;  // automatic: the checks put the chosen phrase in
    spare->datalist = QStringList{"予備の値"};
    spare->selected = 0;
    int heldBy = 0;
    QString afterClearing2, afterClearing8;
    testsupport::ModalAnswerer answer({[&](QWidget* w) {
        auto* dlg = qobject_cast<TinputsubForm*>(w);
        ASSERT_NE(dlg, nullptr);
        settle();
        heldBy = eng.cur_formno;
        EXPECT_TRUE(dlg->holdsEngine());
        EXPECT_EQ(dlg->findChild<QPushButton*>("Panel4")->text(), "ヘルプ");
        dlg->edits[8]->setText("説明文");
        dlg->initaializePanel->click();
        afterClearing2 = dlg->edits[2]->text();
        afterClearing8 = dlg->edits[8]->text();
        dlg->edits[8]->setText("説明文");
        dlg->okButtonClick();
    }});
    form->othersMemoClick(1);
    EXPECT_EQ(answer.unexpected, 0);
    EXPECT_EQ(heldBy, 11);
    EXPECT_EQ(afterClearing2, "予備の値");
    EXPECT_EQ(afterClearing8, "");
    EXPECT_EQ(form->slot[1].othersmemo->toPlainText(), "工種区分予備：予備の値\n請負者説明文：説明文");
    settle();
    EXPECT_EQ(eng.cur_formno, 4);
    auto* first = dynamic_cast<LineEditField*>(eng.cur_edit_controls[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->edit(), form->fieldEdit(1));
}

TEST(PhotoDataWindow, HelpPanelOpensItsTopic) {
    int topic = 0;
    TinputsubForm dlg(nullptr, nullptr, [&](int t) { topic = t; });
    dlg.Panel4->click();
    EXPECT_EQ(topic, 511);
}

TEST_F(PhotoFieldsTest, APhotoReadUnmarkedForPhotoXmlIsMarkedAndDeliveredOnceItsPageIsSaved) {
    st.photos.sdata(2)->flagXML = false;
    form->updatedisplay(0);
    int runs = 0;
    const auto deliver = [&] {
        const QString out = dir.file(QString("out%1").arg(++runs));
        QDir().mkpath(out);
        const QString shipped = testsupport::sourceDir() + "/data/tessel4";
        tdeliveryservices dsvc = default_delivery_services();
        dsvc.notice = [](const QString&) {};
        tdeliverystate state;
        state.start(out, 650, dtd_source_folder(shipped, 0));
        tphotoxml_options o;
        o.exefolder = shipped;
        o.copythreads = 0;
        const tphotoxml_result r = make_PHOTO_XML(state, photoxml_records_from(st.photos, st.tree, svc), o, dsvc);
        return std::pair(r.photos, plat::fromCp932(testsupport::readBytes(out + "/Disk1/PHOTO/PHOTO.XML")));
    };
    EXPECT_EQ(deliver().first, 4);

    form->nextpagebtnClick();  // saves page 1
    EXPECT_TRUE(st.photos.sdata(2)->flagXML);
    const auto [photos, xml] = deliver();
    EXPECT_EQ(photos, 5);
    EXPECT_TRUE(xml.contains("<写真タイトル>写真2</写真タイトル>")) << xml.toStdString();
}

TEST_F(PhotoFieldsTest, FieldClicksRefusedOrRoutedWithoutAPhoto) {
    form->show();
    form->nextpagebtnClick();  // page 2: record 6 has no photo
    settle();
    rec.infos.clear();
    QTest::mouseClick(form->fieldEdit(22), Qt::LeftButton);
    settle();
    EXPECT_FALSE(form->gokuPanel->isVisible());
    EXPECT_EQ(rec.infos, QStringList({kNoPhotoMessage}));
    // Work-type fields go to the classification screen after the page is saved.
    QTest::mouseClick(form->fieldEdit(19), Qt::LeftButton);
    settle();
    EXPECT_EQ(kousyuOpened, 2);
}

TEST_F(PhotoFieldsTest, EngineHasTheSheetOnlyWhileTheScreenHoldsIt) {
    EXPECT_EQ(eng.photo, static_cast<PhotoSheet*>(form.get()));
    form.reset();
    EXPECT_EQ(eng.photo, nullptr);
}

TEST_F(PhotoFieldsTest, DoubleClickCopiesTheFieldAboveOnceWithoutASingleClick) {
    form->show();
    QTest::mouseDClick(form->fieldEdit(13), Qt::LeftButton);
    settle();
    EXPECT_EQ(form->slot[2].edit[3]->text(), "測点1");
    EXPECT_FALSE(form->gokuPanel->isVisible());
    EXPECT_TRUE(flagedit);
}

TEST_F(PhotoFieldsTest, DittoOfWorkTypeFilesThePhotoLikeThePreviousOne) {
    form->response_to_Edit_doubleclick(15);  // 区分 of slot 2 copies record 1's node
    EXPECT_EQ(st.photos.sdata(2)->kousyuno, 2);
    EXPECT_EQ(st.tree.nodeAt(2)->data->alist,
              QStringList({dir.file("photos/P1.JPG"), dir.file("photos/P2.JPG"), dir.file("photos/P3.JPG")}));
    EXPECT_EQ(form->slot[2].kousyuEdit->text(), "(工種・種別・細別未指定)");
    rec.infos.clear();
    form->response_to_Edit_doubleclick(5);
    form->response_to_Edit_doubleclick(2);
    EXPECT_EQ(rec.infos, QStringList(2, "１頁目の最初の写真の所ではその前の写真がありませんので、この操作は無効です。"));
}

TEST_F(PhotoFieldsTest, DittoOfSlotOneOnPageTwoTakesTheStoredRecordAbove) {
    form->nextpagebtnClick();
    form->response_to_Edit_doubleclick(3);
    EXPECT_EQ(form->slot[1].edit[3]->text(), "測点3");
    form->response_to_Edit_doubleclick(5);
    EXPECT_EQ(st.photos.sdata(4)->kousyuno, 2);
    EXPECT_EQ(form->slot[1].edit[4]->text(), "工事");
    EXPECT_EQ(st.photos.sdata(4)->kubun, "施工状況写真");
    // Memo ditto: slot 1 from the stored lines above, slot 2 from slot 1 as shown.
    form->othersMemoMouseDown_entity(1, true);
    EXPECT_EQ(form->slot[1].othersmemo->toPlainText(), "請負者説明文：前頁");
    form->othersMemoMouseDown_entity(2, true);
    EXPECT_EQ(form->slot[2].othersmemo->toPlainText(), "請負者説明文：前頁");
    form->save_currentpage(0);
    EXPECT_EQ(st.photos.sdata(5)->othersmemolist, QStringList({"請負者説明文：前頁"}));
}

TEST_F(PhotoFieldsTest, DittoOfReferenceDrawingFields) {
    tsdata& r = *st.photos.sdata(2);
    r.sankouzufilenamelist = QStringList{dir.file("photos/P4.JPG"), dir.file("photos/P5.JPG")};
    r.sankouzunihongofilenamelist = QStringList{"平面図", ""};
    r.sankouzutitlelist = QStringList{"", ""};
    form->updatedisplay(0);
    form->response_to_Edit_doubleclick(17);
    EXPECT_TRUE(rec.infos.last().endsWith("参考図1には前の参考図はありませんので、この操作は無効です。"));
    form->slot[2].tabcontrol->setCurrentIndex(1);
    form->response_to_Edit_doubleclick(17);
    EXPECT_EQ(form->slot[2].edit[7]->text(), "平面図");
    form->response_to_Edit_doubleclick(18);
    EXPECT_EQ(form->slot[2].edit[8]->text(), "(参考図ﾀｲﾄﾙ未入力)");
    form->slot[2].tabcontrol->setCurrentIndex(2);
    form->response_to_Edit_doubleclick(17);
    EXPECT_EQ(rec.infos.last(), "まだ図面が貼り付けてありませんので、この操作は無効です。");
}

TEST_F(PhotoFieldsTest, DoujyouButton) {
    form->doujyouButton1Click(1);
    EXPECT_EQ(rec.infos.last(), "同上の対象となるデータがありません。");
    form->nextpagebtnClick();
    flagedit = false;
    form->doujyouButton1Click(1);  // from record 3 on page 1
    EXPECT_EQ(st.photos.sdata(4)->title, "写真3");
    EXPECT_EQ(form->slot[1].edit[3]->text(), "測点3");
    EXPECT_EQ(form->slot[1].edit[5]->text(), "施工状況写真");
    EXPECT_EQ(st.photos.sdata(4)->kousyuno, 2);
    EXPECT_EQ(st.tree.nodeAt(2)->data->alist.last(), dir.file("photos/P4.JPG"));
    EXPECT_EQ(st.tree.selected, st.tree.nodeAt(2));
    EXPECT_TRUE(flagedit);
    // The date and the management value stay.
    form->slot[1].edit[6]->setText("W=400");
    form->doujyouButton1Click(2);
    EXPECT_EQ(form->slot[2].edit[6]->text(), "(施工管理値未入力)");
    // A slot without a photo is reset.
    const qsizetype boxes = rec.boxes.size();
    form->doujyouButton1Click(3);
    ASSERT_NE(t4::uwagakidlg, nullptr);
    EXPECT_EQ(t4::uwagakidlg->Label1->text(), "  写真未貼付け");
    EXPECT_EQ(rec.boxes.size(), boxes);  // a notice that goes by itself, not a box to close
    t4::close_uwagakidlg();
}

TEST_F(PhotoFieldsTest, DatePickerClicksAndDitto) {
    form->show();
    st.photos.sdata(1)->satueibi = 45000;
    st.photos.sdata(2)->flagnosatueibi = true;
    form->updatedisplay(0);
    QLineEdit* inner2 = form->slot[2].datepicker->findChild<QLineEdit*>();
    QLineEdit* inner3 = form->slot[3].datepicker->findChild<QLineEdit*>();
    ASSERT_NE(inner2, nullptr);
    // The click's 300 ms timer is fired here by hand: the test never waits on it.
    QTimer& timer = form->nohizukeTimer_;
    auto fireClickTimer = [&] {
        ASSERT_TRUE(timer.isActive());
        EXPECT_EQ(timer.interval(), 300);
        form->nohizukeTimerTimer();
    };
    // A grey picker (no date) refuses the ditto, and a click makes it white.
    QTest::mouseDClick(inner2, Qt::LeftButton);
    EXPECT_FALSE(timer.isActive());
    EXPECT_NE(form->slot[2].datepicker->date(), form->slot[1].datepicker->date());
    QTest::mouseClick(inner2, Qt::LeftButton);
    EXPECT_FALSE(form->datePickerWhite(2));  // not before the timer
    fireClickTimer();
    EXPECT_TRUE(form->datePickerWhite(2));
    EXPECT_FALSE(st.photos.sdata(2)->flagnosatueibi);
    EXPECT_TRUE(flagedit);
    // A double click copies the date above and stops the click's timer: no click notice.
    rec.infos.clear();
    QTest::mouseDClick(inner2, Qt::LeftButton);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(form->slot[2].datepicker->date(), form->slot[1].datepicker->date());
    EXPECT_TRUE(rec.infos.isEmpty());
    // A click on a white picker explains that the date stays.
    QTest::mouseClick(inner3, Qt::LeftButton);
    EXPECT_TRUE(rec.infos.isEmpty());
    fireClickTimer();
    ASSERT_EQ(rec.infos.size(), 1);
    EXPECT_TRUE(rec.infos[0].startsWith("今までここをクリックすると撮影日時のデータはなしの状態にする"));
    form->slot[2].datepicker->setStyleSheet("background:grey");
    form->datePickerDoubleClick(3);
    EXPECT_EQ(rec.infos.last(), "前の写真は撮影日が未入力状態ですのでこの操作は無効です。");
}

TEST_F(PhotoFieldsTest, SampleDataUndoAndInitialize) {
    form->nextpagebtnClick();  // page 2: two photos, one empty slot
    form->slot[1].edit[4]->setText("工事");
    form->sampledatainputbtnClick();
    EXPECT_TRUE(form->modoruButton->isEnabled());
    EXPECT_EQ(form->slot[1].edit[1]->text(), "P4.JPG");
    EXPECT_EQ(form->slot[2].edit[2]->text(), "管敷設");
    EXPECT_EQ(form->slot[2].edit[6]->text(), "締付けトルク: 設計500kg/cm2 ");
    EXPECT_EQ(form->slot[3].edit[2]->text(), "(写真ﾀｲﾄﾙ未入力)");  // no photo, no sample
    form->slot[1].edit[4]->setText("測量");
    form->modoruButtonClick();
    EXPECT_EQ(form->slot[1].edit[1]->text(), "(写真日本語名未入力)");
    EXPECT_EQ(form->slot[1].edit[2]->text(), "写真4");
    EXPECT_EQ(form->slot[1].edit[3]->text(), "測点4");
    EXPECT_EQ(form->slot[1].edit[4]->text(), "測量");  // 大分類 is not restored
    EXPECT_FALSE(form->modoruButton->isEnabled());

    form->initializebtnClick();
    EXPECT_TRUE(st.photos.sdata(4)->filename.isEmpty());
    EXPECT_EQ(form->slot[1].edit[2]->text(), "(写真ﾀｲﾄﾙ未入力)");
    rec.infos.clear();
    form->sampledatainputbtnClick();
    EXPECT_EQ(rec.infos, QStringList({"このページには写真が１枚も貼り付けてありませんので、この操作は無効です。"}));
    form->priorpagebtnClick();
    form->initializebtnClick();
    EXPECT_TRUE(st.tree.nodeAt(2)->data->alist.isEmpty());
}

TEST_F(PhotoFieldsTest, RegisteringARecentPhraseForAllThreeSlotsAndTheGroupFile) {
    QDir().mkpath(phrase_group_folder());
    plat::writeCp932Lines(phrase_folder() + "/土木.txt", {"名前群", "タイトル群", "箇所群"});
    plat::writeCp932Lines(phrase_group_folder() + "/タイトル群.txt", {"掘削状況", "", "古い行"});
    currentsettings.kousyu2 = "土木";
    currentsettings.inputedgokulist[1] = QStringList{"床掘り", "管据付け"};
    rules_changed = false;
    form->show();
    form->show_gokulist(2);
    form->gokutourokuButtonClick();
    EXPECT_TRUE(form->annaiPanel->isVisible());
    form->gokuListBox2Click(1);
    for (int f : {2, 12, 22}) EXPECT_TRUE(field_rule(0, 4, f)->datalist.contains("管据付け")) << f;
    EXPECT_TRUE(rules_changed);
    EXPECT_EQ(plat::readCp932Lines(phrase_group_folder() + "/タイトル群.txt"),
              QStringList({"掘削状況", "管据付け", "", "古い行"}));
    EXPECT_EQ(currentsettings.inputedgokulist[1], QStringList({"床掘り"}));
    EXPECT_TRUE(form->gokuPanel->isVisible());
    EXPECT_FALSE(form->flaggokutourokuwaiting);
    // Without the set file nothing is written and the state is reported.
    currentsettings.kousyu2 = "ない";
    form->gokutourokuButtonClick();
    form->gokuListBox2Click(0);
    EXPECT_EQ(rec.boxes.last(), "error #2221b");
}

TEST_F(PhotoFieldsTest, LeftFieldIsRecordedAsRecentOnlyForPhraseKinds) {
    const struct {
        int field;
        QString text;
        bool recorded;
    } cases[] = {
        {2, " 管据付け ", true}, {16, "W=400", true}, {4, "工事", false}, {5, "施工状況写真", false},
        {3, "", false}, {12, "写真2", false},  // registered
    };
    field_rule(0, 4, 12)->datalist = QStringList{"写真2"};
    for (const auto& c : cases) {
        currentsettings.inputedgokulist = {};
        form->previouseditno = c.field;
        form->previousgoku = c.text;
        form->flagimanofilename = false;
        form->gokupanel_visible_false(true);
        const QStringList& l = currentsettings.inputedgokulist[c.field % 10 - 1];
        EXPECT_EQ(!l.isEmpty(), c.recorded) << c.field;
        if (c.recorded) {
            EXPECT_EQ(l.first(), c.text.trimmed());
        }
    }
    // The file-name button's text is never recorded.
    form->show_gokulist(1);
    form->imanofilenameButtonClick();
    EXPECT_EQ(form->slot[1].edit[1]->text(), "P1.JPG");
    form->previousgoku = "P1.JPG";
    form->gokupanel_visible_false(true);
    EXPECT_TRUE(currentsettings.inputedgokulist[0].isEmpty());
}

TEST_F(PhotoFieldsTest, RuleDisplaySwitchChangesThePanel) {
    form->show();
    QStringList written;
    form->show_gokulist(2);
    const int withRule = form->gokuPanel->height();
    form->kiteiPanelClick();
    EXPECT_EQ(form->kiteiPanel->text(), "規定非表示");
    EXPECT_FALSE(currentsettings.kiteihyouji);
    EXPECT_FALSE(form->GroupBox3->isVisible());
    EXPECT_EQ(form->gokuPanel->height(), withRule - form->GroupBox3->height() - 10);
    form->kiteiPanelClick();
    EXPECT_TRUE(currentsettings.kiteihyouji);
}

TEST_F(PhotoFieldsTest, ZoomViewShowsTheWholePhoto) {
    form->kakudaihyouji(2);
    ASSERT_NE(movingForm, nullptr);
    EXPECT_TRUE(drag_state().flagzoomview);
    EXPECT_EQ(movingForm->geometry(), QRect(10, 50, 238, 178));
    EXPECT_EQ(movingForm->filenamee, dir.file("photos/P2.JPG"));
    close_movingform();
    QFile::remove(dir.file("photos/P3.JPG"));
    form->kakudaihyouji(3);
    EXPECT_EQ(movingForm, nullptr);
    EXPECT_EQ(rec.boxes.last(), "error #6921 " + dir.file("photos/P3.JPG"));
    form->kakudaihyouji2(3, 10, 10);
    EXPECT_EQ(rec.boxes.last(), "error #3221-2");
    form->kakudaihyouji2(1, 100, 80);
    ASSERT_NE(form->movingForm2, nullptr);
    EXPECT_TRUE(form->movingForm2->isVisible());
    form->movingform2_close();
    EXPECT_EQ(form->movingForm2, nullptr);
}

TEST_F(PhotoFieldsTest, PopUpMenuEndsWithTheTwoZoomViews) {
    const QList<QAction*> items = form->PopupMenu1->actions();
    ASSERT_GE(items.size(), 2);
    QAction* zoom1 = items[items.size() - 2];
    QAction* zoom2 = items.last();
    EXPECT_EQ(zoom1->text(), "拡大表示１");
    EXPECT_EQ(zoom2->text(), "拡大表示２");
    // They act on the photo under the last right press.
    form->currentsdatano = 2;
    zoom1->trigger();
    ASSERT_NE(movingForm, nullptr);
    EXPECT_EQ(movingForm->filenamee, dir.file("photos/P2.JPG"));
    close_movingform();
    form->currentsdatano = 1;
    form->currentx_for_zoom = 100;
    form->currenty_for_zoom = 80;
    zoom2->trigger();
    ASSERT_NE(form->movingForm2, nullptr);
    EXPECT_TRUE(form->movingForm2->isVisible());
    form->movingform2_close();
}

TEST_F(PhotoFieldsTest, AllFiveDrawingTabsFitTheTabBar) {
    form->show();
    QTabBar* bar = form->slot[1].tabcontrol;
    EXPECT_EQ(bar->count(), 5);
    EXPECT_LE(bar->tabRect(4).right(), bar->width());
    EXPECT_GE(bar->tabRect(0).width(), bar->fontMetrics().horizontalAdvance("参考図1"));
}

TEST_F(PhotoFieldsTest, SlotShowsTheCameraThumbnailAndLeavesThePhotoAlone) {
    QImage big(1600, 1200, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QImage thumb(160, 120, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    const QString p = dir.file("photos/P2.JPG");
    ASSERT_TRUE(albumtest::writeJpegWithExifThumbnail(p, big, thumb));
    const QByteArray before = testsupport::readBytes(p);
    const QString copy = cell_cache_name(dir.file("work/画素数低減ファイル"), p);
    QFile::remove(copy);  // made for the earlier photo of this name
    form->updatedisplay(0);
    EXPECT_EQ(form->slot[2].vimagekit->file, p);
    EXPECT_EQ(form->slot[2].vimagekit->pixmap().size(), QSize(160, 120));
    EXPECT_EQ(form->slot[2].vimagekit->size(), QSize(226, 170));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(testsupport::readBytes(p), before);
    // The photo without a thumbnail in the slot above gets a reduced copy instead.
    EXPECT_NE(form->slot[1].vimagekit->file, dir.file("photos/P1.JPG"));
}

TEST(GokuPanelLayout, SizesAndPlaces) {
    // Small lists, with and without the rule group and the file-name button.
    GokuPanelLayout a = goku_panel_layout(2, 1, 16.0, 22, 28, 100, -1);
    EXPECT_EQ(a.box1, 82);
    EXPECT_EQ(a.box2, 66);
    EXPECT_EQ(a.height, 22 + 82 + 10 + 66 + 28 + 10 + 100 + 10);
    GokuPanelLayout b = goku_panel_layout(2, 1, 16.0, 22, 28, -1, 26);
    EXPECT_EQ(b.fileButtonTop, 22 + 82 + 10 + 66 + 10);
    EXPECT_EQ(b.group3Top, -1);
    EXPECT_EQ(b.height, b.btnPanelTop + 28 + 10);
    // Too tall: the recent list gives way first, then the registered list.
    GokuPanelLayout c = goku_panel_layout(10, 20, 16.0, 22, 28, 100, -1);
    EXPECT_EQ(c.box1, 210);
    EXPECT_EQ(c.box2, 370 - (22 + 28 + 210 + 370 + 30 + 110 - 600));
    GokuPanelLayout d = goku_panel_layout(40, 3, 16.0, 22, 28, 100, -1);
    EXPECT_EQ(d.box2, 100);
    EXPECT_EQ(d.box1, 690 - (22 + 28 + 690 + 98 + 30 + 110 - 600) + 98 - 100);

    // Given a room on this screen, the panel gives way to fit it.
    EXPECT_EQ(goku_panel_room(27, 622), 622 - 30 - 27);
    EXPECT_EQ(goku_panel_room(27, 900), 600);
    for (const int fileButton : {-1, 26}) {
        const GokuPanelLayout e = goku_panel_layout(40, 40, 16.0, 22, 28, 100, fileButton, goku_panel_room(27, 622));
        EXPECT_LE(e.height, 622 - 30 - 27) << fileButton;
        const int top = goku_panel_top(27, 197, 2, e.height, 27, 622);
        EXPECT_GE(top, 27) << fileButton;
        EXPECT_LE(top + e.height, 622 - 30) << fileButton;
    }

    struct Top {
        int e, height, top;
    } const tops[] = {
        {12, 200, 27 + 98 + 197 - 100},
        {22, 300, 622 - 30 - 300},  // the bottom margin
        {1, 400, 27},               // below the top panel
        {2, 580, 622 - 30 - 580},   // the bottom margin wins over the top panel
        {12, 700, 0},               // never above the screen
    };
    for (const Top& t : tops) EXPECT_EQ(goku_panel_top(27, 197, t.e, t.height, 27, 622), t.top) << t.e << " " << t.height;
}

TEST(GokuPanelLayout, RuleLinesWrapByWidth) {
    tautoinput r;
    r.gaiyou = "ABCDEFGHIJ#KL";
    r.datahyougen = 4;
    r.mojisuu = 127;
    r.kinyuuhituyoudo = "条件付き必須入力";
    const auto width = [](const QString& t) { return int(t.size()); };
    const QStringList lines = kitei_lines(r, width, 10, 1);  // a line may hold 8 units
    EXPECT_EQ(lines, QStringList({"【記入内容】", "ABCDEFGHI", "J", "KL", "", "【データ表現】", "全角文字", "",
                                  "【文字数】", "127", "", "【入力必要度】", "○《条件付き必須入", "　  力》"}));
    EXPECT_EQ(kitei_label_text({"【文字数】", "127"}), "【文字数】\n 127\n");
    r.datahyougen = 9;
    r.kinyuuhituyoudo = "任意";
    const QStringList l2 = kitei_lines(r, width, 100, 1);
    EXPECT_EQ(l2.mid(4, 3), QStringList({"【データ表現】", "", "【文字数】"}));
    EXPECT_EQ(l2.last(), "△《任意》");
    EXPECT_EQ(kitei_group_height(10, 9, 96), 13 * 12);
}

}  // namespace

// The page goes back into its records slot by slot as the screen shows it: the slot without a
// photo too (a value left in its record gives way to the empty state shown), the old ledgers'
// missing-date mark is cleared, and a placeholder shown for an empty field is stored as empty.
TEST_F(PhotoFieldsTest, PageSaveWritesEverySlotAndClearsTheMissingDateMark) {
    form->nextpagebtnClick();
    ASSERT_EQ(st.photos.currentsyasinpage, 2);
    tsdata& shown = *st.photos.sdata(4);
    tsdata& empty = *st.photos.sdata(6);
    shown.flagnosatueibi = true;
    empty.title = "残った題";
    empty.flagdaihyou = true;
    empty.othersmemolist = QStringList{"請負者説明文：残り"};
    form->slot[1].edit[3]->setText("(撮影箇所未入力)");
    form->slot[2].edit[2]->setText("入力した題");
    form->save_currentpage(0);
    EXPECT_FALSE(shown.flagnosatueibi);
    EXPECT_TRUE(shown.satueikasyo.isEmpty());
    EXPECT_EQ(shown.title, "写真4");
    EXPECT_EQ(st.photos.sdata(5)->title, "入力した題");
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_FALSE(empty.flagdaihyou);
    EXPECT_TRUE(empty.othersmemolist.isEmpty());
    EXPECT_TRUE(empty.filename.isEmpty());
    EXPECT_TRUE(empty.daibunrui.isEmpty());
}

// Only the field's own placeholder stands for an empty value: a typed text holding 「未入力)」
// (or another field's placeholder) is the user's text and is kept, on saving the page and on
// switching the drawing tab alike.
TEST_F(PhotoFieldsTest, OnlyTheFieldsOwnPlaceholderIsStoredAsEmpty) {
    const struct {
        int k;
        QString typed;
        QString kept;
    } cases[] = {
        {2, "配筋(一部未入力)", "配筋(一部未入力)"},
        {2, "(写真ﾀｲﾄﾙ未入力)", ""},
        {2, "(撮影箇所未入力)", "(撮影箇所未入力)"},
        {1, "(写真日本語名未入力)", ""},
        {1, "P1(名称未入力)", "P1(名称未入力)"},
        {3, "(撮影箇所未入力)", ""},
        {3, "No.3(杭番号未入力)", "No.3(杭番号未入力)"},
        {4, "(未入力)", ""},
        {5, "(未入力)", ""},
        {6, "(施工管理値未入力)", ""},
        {6, "W=400(実測値未入力)", "W=400(実測値未入力)"},
        {7, "(参考図日本語名未入力)", ""},
        {8, "平面図(縮尺未入力)", "平面図(縮尺未入力)"},
        {8, "(参考図ﾀｲﾄﾙ未入力)", ""},
    };
    auto value = [this](int k) -> QString {
        const tsdata& r = *st.photos.sdata(1);
        const QString* v[] = {nullptr, &r.nihongofilename, &r.title, &r.satueikasyo, &r.daibunrui, &r.kubun, &r.kanriti};
        if (k <= 6) return *v[k];
        return (k == 7 ? r.sankouzunihongofilenamelist : r.sankouzutitlelist).value(0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.k).arg(c.typed).toStdString());
        form->updatedisplay(1);
        form->slot[1].edit[c.k]->setText(c.typed);
        form->save_currentpage(0);
        EXPECT_EQ(value(c.k), c.kept);
        if (c.k < 7) continue;
        // The drawing fields also go back when another tab is chosen.
        form->updatedisplay(1);
        form->slot[1].edit[c.k]->setText(c.typed);
        form->slot[1].tabcontrol->setCurrentIndex(1);
        EXPECT_EQ(value(c.k), c.kept);
        form->slot[1].tabcontrol->setCurrentIndex(0);
    }
    // A kept title comes back on the screen as typed.
    form->slot[1].edit[2]->setText("配筋(一部未入力)");
    form->save_currentpage(0);
    form->nextpagebtnClick();
    form->priorpagebtnClick();
    EXPECT_EQ(form->slot[1].edit[2]->text(), "配筋(一部未入力)");
    EXPECT_EQ(st.photos.sdata(1)->title, "配筋(一部未入力)");
}

// A value that a format its field reaches cannot hold (a character CP932 lacks or changes, the
// ledger's field separator, the side data's separator) is refused when the page is saved,
// naming the field and the character; the field shows the record's value again and the record
// keeps it, so the ledger still saves.
TEST_F(PhotoFieldsTest, AValueItsFormatsCannotHoldIsRefusedAtTheFieldWhichGetsItsOldValueBack) {
    st.photos.sdata(1)->sankouzufilenamelist = {dir.file("photos/P5.JPG")};
    st.photos.sdata(1)->sankouzutitlelist = {"平面図"};
    form->updatedisplay(1);
    const struct {
        int k;  // the slot's field; 0: the memo
        QString typed;
        QString named;
    } cases[] = {
        {2, "題𠮷", "写真タイトルに「𠮷」(U+20BB7)"},
        {2, "café", "写真タイトルに「é」(U+00E9)"},
        {2, "100%#の題", "写真タイトルに「%#」"},
        {3, "No.1〜No.2", "撮影箇所に「〜」(U+301C)"},
        {8, "図$&面", "参考図タイトルに「$&」"},
        {0, "付加情報予備(参考図1)：a$&b", "その他に「$&」"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const tsdata before = *st.photos.sdata(1);
        const QString shownBefore = c.k ? form->slot[1].edit[c.k]->text() : form->slot[1].othersmemo->toPlainText();
        rec.infos.clear();
        if (c.k) form->slot[1].edit[c.k]->setText(c.typed);
        else form->slot[1].othersmemo->setPlainText(c.typed);
        form->save_currentpage(0);
        ASSERT_EQ(rec.infos.size(), 1);
        EXPECT_TRUE(rec.infos[0].startsWith(c.named)) << rec.infos[0].toStdString();
        const tsdata& after = *st.photos.sdata(1);
        EXPECT_EQ(after.title, before.title);
        EXPECT_EQ(after.satueikasyo, before.satueikasyo);
        EXPECT_EQ(after.sankouzutitlelist, before.sankouzutitlelist);
        EXPECT_EQ(after.othersmemolist, before.othersmemolist);
        EXPECT_EQ(c.k ? form->slot[1].edit[c.k]->text() : form->slot[1].othersmemo->toPlainText(), shownBefore);
    }
    // What every format holds is taken.
    form->slot[1].edit[2]->setText("題～－■$&");
    form->save_currentpage(0);
    EXPECT_EQ(st.photos.sdata(1)->title, "題～－■$&");
}

// A click on another drawing's tab takes the drawing's fields as saving the page does.
TEST_F(PhotoFieldsTest, SwitchingTheDrawingTabRefusesWhatTheFormatsCannotHold) {
    tsdata& r = *st.photos.sdata(1);
    r.sankouzufilenamelist = {dir.file("photos/P4.JPG"), dir.file("photos/P5.JPG")};
    r.sankouzunihongofilenamelist = {"平面図", "側面図"};
    r.sankouzutitlelist = {"", ""};
    form->updatedisplay(1);
    rec.infos.clear();
    form->slot[1].edit[7]->setText("平面図〜1");
    form->slot[1].tabcontrol->setCurrentIndex(1);
    ASSERT_EQ(rec.infos.size(), 1);
    EXPECT_TRUE(rec.infos[0].startsWith("参考図日本語名に「〜」(U+301C)")) << rec.infos[0].toStdString();
    EXPECT_EQ(r.sankouzunihongofilenamelist[0], "平面図");
    // The placeholder of an empty title is not kept as a title; a value every format holds is.
    EXPECT_EQ(r.sankouzutitlelist[0], "");
    form->slot[1].edit[8]->setText("側面～");
    form->slot[1].tabcontrol->setCurrentIndex(0);
    EXPECT_EQ(r.sankouzutitlelist[1], "側面～");
    EXPECT_EQ(r.sankouzunihongofilenamelist[1], "側面図");
}

// Typed into the field, the value is refused as the field is left, by the engine, with the same
// words, and the field gets back what it held.
TEST_F(PhotoFieldsTest, LeavingAFieldWithAValueItsFormatsCannotHoldGivesTheOldValueBack) {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* title = form->fieldEdit(2);
    QTest::mouseClick(title, Qt::LeftButton);
    settle();
    title->setText("題𠮷");
    QTest::mouseClick(form->fieldEdit(3), Qt::LeftButton);
    settle();
    EXPECT_EQ(title->text(), "写真1");
    ASSERT_FALSE(rec.infos.isEmpty());
    EXPECT_TRUE(rec.infos.last().contains("「𠮷」(U+20BB7)")) << rec.infos.last().toStdString();
    EXPECT_EQ(st.photos.sdata(1)->title, "写真1");
}

// A typed phrase joins the recent list unless it is empty or registered, or would not come back
// from the settings value the list is kept in (a line break, the item separator).
TEST(RecentPhrases, PhrasesThatWouldSplitTheStoredListAreNotRecorded) {
    const struct {
        const char* phrase;
        bool recorded;
    } cases[] = {{"橋梁", true}, {"", false}, {"登録済", false}, {"橋\"!%梁", false}, {"橋\n梁", false}, {"橋\t梁", true}};
    for (const auto& c : cases) {
        QStringList recent{QStringLiteral("前")};
        const QString p = QString::fromUtf8(c.phrase);
        EXPECT_EQ(t4::record_recent_phrase(2, p, {QStringLiteral("登録済")}, recent), c.recorded) << c.phrase;
        EXPECT_EQ(recent.size(), c.recorded ? 2 : 1) << c.phrase;
        if (c.recorded) EXPECT_EQ(recent.first(), p);
    }
}
