#include "album/albumdialogs.h"
#include "ledger/work.h"
#include "fakeservices.h"
#include "album/pageguides.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "albumtestsupport.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "commonui/makatibutton.h"
#include "common/settings.h"
#include "inputassist/validation.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "scripteddialogs.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "recordedreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QImage>
#include <QWheelEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// A fixture album: three photos on page 1 filed under the initial tree, made in the test.
class AlbumScreensTest : public ::testing::Test {
protected:
    // The order matters: the tree and the three records have to exist before the forms are built
    // and drawn, and the page form has to exist before the tree form, which takes a raw pointer to
    // it.
    void SetUp() override {
        svc = rec.services();
        // Plain messages raised through programBoxes are collected apart from those in rec, so a
        // test can show that a question went through the form's own services and not this way.
        programBoxes.onPlain = [this](const QString& t) { programPlains.append(t); };
        QDir().mkpath(dir.file("exe"));
        // Slots without a picture show this blank.jpg from the exe folder, and tests compare a
        // slot's file with exactly this path.
        testjpeg::write(dir.file("exe/blank.jpg"), 8, 8);
        st.tree.tuika_initialtree(svc);
        st.photos.append_page();
        for (int i = 1; i <= 3; ++i) {
            const QString p = dir.file(QString("photos/P%1.JPG").arg(i));
            // Photo 2 is portrait (300x400) and the others are landscape (640x480), so one page
            // covers both ways of fitting a picture. The hues 90, 180 and 270 make the three
            // pictures differ.
            testjpeg::write(p, i == 2 ? 300 : 640, i == 2 ? 400 : 480, {}, false, QColor::fromHsv(i * 90, 200, 200));
            tsdata& r = *st.photos.sdata(i);
            r.filename = p;
            r.flagXML = true;
            r.title = QString("写真%1").arg(i);
        }
        // Photos 1 and 2 go into tree node 2 and photo 3 stays unfiled. Many expectations below
        // rest on this split.
        albumtest::file(st.photos, st.tree, 1, 2);  // 施工状況写真
        albumtest::file(st.photos, st.tree, 2, 2);
        st.tree.treeUpdatedisplay(svc);

        AlbumHost host;
        host.work = &work;
        host.svc = &svc;
        // The flag is only ever raised here, never lowered, so a test that checks several steps
        // has to set flagedit back to false before each one.
        host.flageditt = [this] { flagedit = true; };
        host.cell.exefolder = dir.file("exe");
        host.cell.cachefolder = dir.file("work/画素数低減ファイル");
        // Names are passed through unchanged and the result says only whether the file exists, so
        // a missing picture is reported as unresolved.
        host.cell.resolve = [](const QString& s, QString& r) {
            r = s;
            return QFileInfo::exists(s);
        };
        host.program = &services;
        host.report = &report;
        host.engine = &engine;
        // Turns the bool of the answer callback into a dialog result code. With no answer set
        // every dialog counts as cancelled, so a test that expects an operation to go through must
        // supply one.
        services.answerDialog = [this](QDialog& d) {
            return answer && answer(&d) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Settings live in a map under "section/key". A key never written reads as a null QString,
        // which compares equal to the QString() that tests expect for "nothing stored".
        host.readSetting = [this](const QString& sec, const QString& key) { return settings.value(sec + u'/' + key); };
        host.writeSetting = [this](const QString& sec, const QString& key, const QString& v) { settings[sec + u'/' + key] = v; };
        form = std::make_unique<TsyasintyouForm>(host);

        TreeHost th;
        th.work = &work;
        th.svc = &svc;
        th.flageditt = host.flageditt;
        // The form is looked up through the fixture at call time, so the tree form can have the
        // page stored before it works on the records.
        th.savePhotoPage = [this] { form->save_currentpage(0); };
        th.program = &services;
        th.scratchFolder = dir.file("data/作業用");
        th.templateTreeWidth = [] { return 300; };
        // A non-owning pointer: the page form has to outlive the tree form.
        th.page = form.get();
        tree = std::make_unique<TtreeForm>(th);
        form->updatedisplay(1);
        tree->treeUpdatedisplay();
    }
    testsupport::TempDir dir;
    albumtest::Recorder rec;
    QStringList programPlains;
    testsupport::CallbackDialogs programBoxes;
    LedgerServices svc;
    Work work;
    // A reference into work, so work has to be declared before it. Tests read and change ledger
    // state through st, and the forms see the same objects.
    LedgerState& st = work.st();
    FieldEngine engine;
    bool flagedit = false;
    // The reply to yes/no questions. The lambda in dialogs reads it when the question is asked, so
    // a test can change it between two calls.
    bool yes = true;
    albumtest::RecorderDialogs dialogs{rec, [this] { return yes; }};
    testsupport::FakeServices services{dialogs};
    testsupport::RecordedReport report;
    std::function<bool(QDialog*)> answer;
    QMap<QString, QString> settings;
    // Members are destroyed in reverse order, so the tree form goes before the page form it points
    // to, and both go before the services, work and recorder they use. Keep these two last and in
    // this order.
    std::unique_ptr<TsyasintyouForm> form;
    std::unique_ptr<TtreeForm> tree;
};

TEST_F(AlbumScreensTest, PageShowsRecordsAndPlaceholders) {
    EXPECT_EQ(form->slot[1].edit[2]->text(), "写真1");
    EXPECT_EQ(form->slot[1].edit[1]->text(), "(写真日本語名未入力)");
    // Photo 1 is filed in a folder and photo 3 in none, and the two cases have different
    // placeholders: 未指定 for the filed one, 未入力 for the unfiled one.
    EXPECT_EQ(form->slot[1].kousyuEdit->text(), "(工種・種別・細別未指定)");
    EXPECT_EQ(form->slot[3].kousyuEdit->text(), "(工種・種別・細別未入力)");
    // Page numbers are padded with blanks to three characters, so page 1 reads "  1".
    EXPECT_EQ(form->pageEdit->text(), "  1");
    EXPECT_FALSE(form->priorpagebtn->isEnabled());
    // The portrait photo takes the box height and is centred.
    EXPECT_EQ(form->slot[2].vimagekit->height(), 170);
    // The width follows from the 300x400 photo at box height 170: 170 * 300 / 400 = 127.5, rounded
    // to 128. In the 226 wide box that leaves (226 - 128) / 2 = 49 on the left.
    EXPECT_EQ(form->slot[2].vimagekit->width(), 128);
    EXPECT_EQ(form->slot[2].wakuPanel->x(), (226 - 128) / 2);
    // Drawing a page must not count as an edit, though it fills every text field.
    EXPECT_FALSE(flagedit);
}

TEST_F(AlbumScreensTest, NextPageOnTheLastPageAddsThreeEmptyRecords) {
    form->nextpagebtnClick();
    // Records come in threes, one page at a time: the three of page 1 plus three empty ones make
    // 6.
    EXPECT_EQ(st.photos.sdatasuu, 6);
    EXPECT_EQ(form->pageEdit->text(), "  2");
    EXPECT_EQ(form->zenpageEdit->text(), "  2");
    EXPECT_EQ(form->slot[1].edit[2]->text(), "(写真ﾀｲﾄﾙ未入力)");
    // 0 is the stored form of "no date".
    EXPECT_EQ(st.photos.sdata(4)->satueibi, 0);
    form->priorpagebtnClick();
    EXPECT_EQ(form->slot[3].edit[2]->text(), "写真3");
    // Leaving the page stored its empty slots without taking the blank picker for a date.
    EXPECT_EQ(st.photos.sdata(4)->satueibi, 0);
    EXPECT_EQ(st.photos.sdata(6)->satueibi, 0);
}

// A photo's file name too long for its place keeps its ending in view, left of the 非代 button
// and not under it; the whole name is its tooltip.
TEST_F(AlbumScreensTest, LongFileNameKeepsItsEndingClearOfTheButtons) {
    const QString p = dir.file("photos/zeroed20k_shot_0001.JPG");
    testjpeg::write(p, 64, 48);
    st.photos.sdata(1)->filename = p;
    form->updatedisplay(0);
    const FileNameLabel* label = form->slot[1].filenamelabel;
    EXPECT_EQ(label->text(), "zeroed20k_shot_0001.JPG");
    EXPECT_EQ(label->toolTip(), "zeroed20k_shot_0001.JPG");
    // text() keeps the whole name while shownText() is what fits. Checking both ends shows that
    // the cut falls inside the name, so that the start and the extension stay readable.
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.endsWith(".JPG")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("ze")) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // Compares the edges of the two widgets, which catches a label laid out under the button even
    // when its text would fit.
    EXPECT_LE(label->geometry().right(), form->slot[1].mbDaihyou->geometry().left());
    // A short name is shown whole.
    EXPECT_EQ(form->slot[2].filenamelabel->shownText(), "P2.JPG");
}

// A reference drawing is shown from where a PHOTO.XML link takes it: the imported copy when the
// drawing's own place no longer holds it.
TEST_F(AlbumScreensTest, ReferenceDrawingShowsItsImportedCopy) {
    st.torikomifilesfolder = dir.file("work/取り込みファイル");
    st.filekanrenflag = false;
    const QString gone = dir.file("moved/zu1.jpg");
    const QString copy = st.torikomifilesfolder + gone;  // the mirror path of an absolute name
    testjpeg::write(copy, 200, 150);
    const QString here = dir.file("zu2.jpg");
    testjpeg::write(here, 200, 150);
    st.photos.sdata(1)->sankouzufilenamelist = {gone};
    st.photos.sdata(2)->sankouzufilenamelist = {here};
    // This drawing is neither at its own place nor among the imported copies, so its slot must
    // fall back to the blank picture.
    st.photos.sdata(3)->sankouzufilenamelist = {dir.file("nowhere/zu3.jpg")};
    form->updatedisplay(0);
    const QString blank = dir.file("exe/blank.jpg");
    EXPECT_NE(form->slot[1].sankouzuvimagekit->file, blank);
    // The expected path is worked out from the imported copy with the form's own cell settings, so
    // the test need not know where the displayed picture file is kept.
    EXPECT_EQ(form->slot[1].sankouzuvimagekit->file, album_cell_image(copy, form->host().cell));
    EXPECT_EQ(form->slot[2].sankouzuvimagekit->file, album_cell_image(here, form->host().cell));
    EXPECT_EQ(form->slot[3].sankouzuvimagekit->file, blank);
    EXPECT_EQ(form->slot[1].sankouzufilenamelabel->text(), "zu1.jpg");  // the stored name's
    EXPECT_TRUE(st.linkedfilelist.lines.isEmpty());  // showing lists nothing
}

// A click on a photo filed elsewhere selects its folder: the tree follows through the work,
// while the page keeps what was typed on it and stores it.
TEST_F(AlbumScreensTest, ClickOnAFiledPhotoSelectsItsFolderAndKeepsTheTyping) {
    // Starts from the root so that the click has a selection to change; with node 2 already
    // selected the checks on the tree would prove nothing.
    st.tree.selected = st.tree.nodeAt(0);
    tree->treeUpdatedisplay();
    int told = 0;
    QObject::connect(&work, &Work::photosChanged, [&] { ++told; });
    // The typing is in slot 1 and the click below goes to slot 2. Both photos are filed in node 2,
    // so the click changes the selected folder without touching the slot being typed in.
    form->slot[1].edit[2]->setText("打ちかけ");
    form->VImageKit1MouseDown(2, Qt::LeftButton, {}, QPoint(5, 5));
    // Exactly one signal: the tree learns of the new selection through the work, and a second
    // signal would mean a needless redraw.
    EXPECT_EQ(told, 1);
    TreeNode* filed = st.tree.nodeAt(2);
    EXPECT_EQ(st.tree.selected, filed);
    EXPECT_EQ(tree->TV->currentItem(), tree->itemOfNode(filed));
    EXPECT_EQ(form->slot[1].edit[2]->text(), "打ちかけ");
    // No save_currentpage call stands in this test; the click itself has to store the page.
    EXPECT_EQ(st.photos.sdata(1)->title, "打ちかけ");
}

// A slot without a photo shows the placeholders and the blank pictures, nothing of the photo
// shown there before; its date picker and its drawing tab stay as they are. A page of photos
// shows their values again.
TEST_F(AlbumScreensTest, SlotsWithoutPhotoShowThePlaceholders) {
    for (int i = 1; i <= 3; ++i) {
        tsdata& r = *st.photos.sdata(i);
        // Dates are stored as days counted from 1899-12-30, so 2024-05-01 is 45413 and 0 is left
        // free to mean no date.
        r.satueibi = QDate(1899, 12, 30).daysTo(QDate(2024, 5, i));
        r.satueikasyo = QString("測点%1").arg(i);
        r.kanriti = QString("W=%1").arg(i);
        r.othersmemolist = {QString("請負者説明文：説明%1").arg(i)};
        r.sankouzufilenamelist = {dir.file(QString("photos/P%1.JPG").arg(i))};
        r.sankouzunihongofilenamelist = {QString("図%1").arg(i)};
    }
    // Leaving a page runs the input validation. With ignore set, any complaint is passed over and
    // the page turns, which is what this test needs.
    report.ignore = true;
    form->updatedisplay(0);
    // Moves slot 3 off its first tab, so that the check further down can tell a tab left alone
    // from one set back.
    form->slot[3].tabcontrol->setCurrentIndex(2);
    ASSERT_EQ(form->slot[1].datepicker->text(), "2024/05/01");
    form->nextpagebtnClick();
    ASSERT_EQ(form->pageEdit->text(), "  2");
    for (int s = 1; s <= 3; ++s) {
        const TsyasintyouForm::Slot& sl = form->slot[s];
        EXPECT_TRUE(sl.filenamelabel->text().isEmpty()) << s;
        EXPECT_TRUE(sl.sankouzufilenamelabel->text().isEmpty()) << s;
        const QStringList want{"(写真日本語名未入力)", "(写真ﾀｲﾄﾙ未入力)", "(撮影箇所未入力)", "(未入力)",
                               "(未入力)", "(施工管理値未入力)", "(参考図日本語名未入力)", "(参考図ﾀｲﾄﾙ未入力)"};
        // The edit array is used from 1 to 8 while the list starts at 0, hence want[k - 1].
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(sl.edit[k]->text(), want[k - 1]) << s << "/" << k;
        EXPECT_EQ(sl.othersmemo->toPlainText(), "(その他未入力)") << s;
        EXPECT_EQ(sl.kousyuEdit->text(), "(工種・種別・細別未入力)") << s;
        EXPECT_EQ(sl.mbDaihyou->text(), "非代");
        EXPECT_EQ(sl.vimagekit->file, dir.file("exe/blank.jpg"));
        EXPECT_EQ(sl.sankouzuvimagekit->file, dir.file("exe/blank.jpg"));
        // The picker still shows page 1's date although the records of page 2 have none, so its
        // text alone must not be taken for a record's date.
        EXPECT_EQ(sl.datepicker->text(), QString("2024/05/0%1").arg(s)) << s;  // as it was
    }
    EXPECT_EQ(form->slot[3].tabcontrol->currentIndex(), 2);
    EXPECT_TRUE(rec.boxes.isEmpty());  // filling the slots is no edit
    EXPECT_FALSE(flagedit);

    // Back on page 1 every value is there again, the placeholders kept out of the records.
    form->priorpagebtnClick();
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(form->slot[s].datepicker->text(), QString("2024/05/0%1").arg(s));
        EXPECT_EQ(form->slot[s].edit[3]->text(), QString("測点%1").arg(s));
        EXPECT_EQ(form->slot[s].edit[7]->text(), QString("図%1").arg(s));
    }
    // Records 4 to 6 were stored when page 2 was left. Had the widget texts been copied as they
    // stood, strings such as (撮影箇所未入力) would now be in them.
    for (int n = 4; n <= 6; ++n) {
        const tsdata& r = *st.photos.sdata(n);
        EXPECT_TRUE(r.satueikasyo.isEmpty() && r.kanriti.isEmpty() && r.othersmemolist.isEmpty()) << n;
    }
}

// A record with texts but no photo is saved with an empty photo line; a ledger from another
// machine or an older program names the placeholder picture there instead. Either way its page
// shows its texts, and paging and saving give every one of them back.
TEST_F(AlbumScreensTest, RecordWithoutPhotoKeepsItsTextsThroughPagesAndSaves) {
    st.worktype = 1;
    st.exefolder = dir.file("exe");
    st.workfolder = dir.file("work");
    st.mototyoufolder = st.workfolder + "/成果元帳";
    QDir().mkpath(st.mototyoufolder);
    st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    tsdata& r = *st.photos.sdata(3);
    // Only the photo is taken away. Each text set below is then checked after loading, paging and
    // saving.
    r.filename.clear();
    r.flagdaihyou = true;
    r.flagteisyutu = true;
    r.nihongofilename = "日本語名";
    r.title = "管渠据付";
    r.satueikasyo = "終点側";
    r.daibunrui = "工事";
    r.kubun = "施工状況写真";
    r.kanriti = "W：設計値400 実測値405";
    r.othersmemolist = {"請負者説明文：説明"};
    r.sankouzunihongofilenamelist = {"図面"};
    r.sankouzutitlelist = {"平面図"};
    const QString ledger = st.mototyoufolder + "/写真" + ledgerExtension(1);
    // The first save supplies the reference bytes: every variant below is made from them and the
    // last check of each round compares with them.
    mototyousavee(st, ledger, false, svc);
    // Gives an empty array when the file cannot be opened, so the assertion after it catches a
    // missing ledger as well as an empty one.
    auto bytes = [&ledger] {
        QFile f(ledger);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray saved = bytes();
    ASSERT_FALSE(saved.isEmpty());
    // Cuts out record 3's block, from its marker to the next row of asterisks. The search for that
    // row starts 20 bytes past the marker, so the cut cannot end right at the heading.
    auto photo3 = [](const QByteArray& b) {
        const qsizetype from = b.indexOf("PHOTO No3 ");
        return b.mid(from, b.indexOf("***********", from + 20) - from);
    };
    ASSERT_FALSE(photo3(saved).isEmpty());
    // The photo line of record 3: the line after its marker and its flags.
    const qsizetype fileLine = saved.indexOf("\r\n", saved.indexOf("\r\n", saved.indexOf("PHOTO No3 ")) + 2) + 2;
    // The two bytes at fileLine are the line end itself, so text inserted at this offset becomes
    // the content of the photo line and the line structure stays whole.
    ASSERT_EQ(saved.mid(fileLine, 2), "\r\n");  // our writer leaves it empty

    // The first entry is the empty line as saved; the others name blank.jpg with backslashes, in
    // capitals and with slashes. None is the fixture's own blank.jpg, so the program has to
    // recognise the placeholder by something other than the full path.
    const QByteArray photoLines[] = {"", "C:\\Program Files\\tessel4\\blank.jpg", "D:\\TESSEL4\\BLANK.JPG",
                                     "/opt/tessel4/blank.jpg"};
    for (const QByteArray& line : photoLines) {
        SCOPED_TRACE(line.toStdString());
        {
            // Each round starts again from the first saved bytes, because the previous round ended
            // by overwriting the ledger with an added page.
            QByteArray text = saved;
            text.insert(fileLine, line);
            QFile f(ledger);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The QFile goes out of scope right after this, which flushes and closes it before the
            // ledger is opened for reading.
            f.write(text);
        }
        ASSERT_TRUE(mototyouopenn(st, ledger, svc));
        // A copy by value: the calls below work on the record itself, and a reference would change
        // along with it.
        const tsdata before = *st.photos.sdata(3);
        // Whatever the photo line held, the loaded name must count as blank. The display and save
        // checks below build on that.
        ASSERT_TRUE(svc.blank(before.filename)) << before.filename.toStdString();
        form->updatedisplay(1);
        const TsyasintyouForm::Slot& sl = form->slot[3];
        EXPECT_EQ(sl.edit[2]->text(), "管渠据付");
        EXPECT_EQ(sl.edit[3]->text(), "終点側");
        EXPECT_EQ(sl.edit[6]->text(), "W：設計値400 実測値405");
        EXPECT_EQ(sl.mbDaihyou->text(), "代表");
        EXPECT_EQ(sl.vimagekit->file, dir.file("exe/blank.jpg"));
        EXPECT_TRUE(sl.filenamelabel->text().isEmpty()) << sl.filenamelabel->text().toStdString();  // no 「blank.jpg」

        report.ignore = true;
        // The five calls from here each redraw or store the slot by a different route: a new page,
        // the way back, a click, a refused drop and a plain save. A text lost on any of them shows
        // up in the comparisons below.
        form->nextpagebtnClick();
        form->priorpagebtnClick();
        form->notify_syasin_miharitsuke(3);  // a click on the slot: drawn again from its record
        form->initialize_one_syasin_block(3);  // a refused drawing drop: the slot is drawn anew
        form->save_currentpage(0);
        const tsdata& after = *st.photos.sdata(3);
        EXPECT_EQ(after.flagdaihyou, true);
        EXPECT_EQ(after.flagteisyutu, true);
        const QStringList wantTexts{"日本語名", "管渠据付", "終点側", "工事", "施工状況写真", "W：設計値400 実測値405"};
        EXPECT_EQ((QStringList{after.nihongofilename, after.title, after.satueikasyo, after.daibunrui, after.kubun,
                               after.kanriti}),
                  wantTexts);
        EXPECT_EQ(after.othersmemolist, before.othersmemolist);
        EXPECT_EQ(after.sankouzunihongofilenamelist, before.sankouzunihongofilenamelist);
        EXPECT_EQ(after.sankouzutitlelist, before.sankouzutitlelist);
        EXPECT_EQ(after.satueibi, before.satueibi);
        // Saved again (上書き保存), the photo's lines are as our writer first wrote them (the page
        // added by 次頁 comes after them).
        mototyousavee(st, ledger, false, svc);
        // The reference block has an empty photo line, so a placeholder path read from the ledger
        // must be written back as an empty line and not as the path.
        EXPECT_EQ(photo3(bytes()), photo3(saved));
    }
}

TEST_F(AlbumScreensTest, WheelTurnsOnePagePerGesture) {
    // Sends a wheel event straight to the form. sendEvent delivers it before returning, so the
    // page number can be checked on the next line.
    auto wheel = [this](int dy) {
        QWheelEvent e(QPointF(50, 50), form->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.get(), &e);
    };
    wheel(120);  // away from the user: next page
    EXPECT_EQ(st.photos.currentsyasinpage, 2);
    wheel(120);  // within the freeze: dropped
    // A wheel the other way is dropped too. Were it obeyed, the page would already be 1 here.
    wheel(-120);
    EXPECT_EQ(st.photos.currentsyasinpage, 2);
    // Once the freeze is over, a wheel towards the user turns back one page.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The wheel is sent again on each poll until one gets through, and the wait ends with the
        // first page change, so exactly one page is turned back. Dropped wheels must not prolong
        // the freeze, or the wait would run its full ten seconds and fail.
        wheel(-120);
        return st.photos.currentsyasinpage != 2;
    }, 10000));
    EXPECT_EQ(st.photos.currentsyasinpage, 1);
    EXPECT_EQ(form->slot[1].edit[2]->text(), "写真1");
}

TEST_F(AlbumScreensTest, WheelOverTheTreeTurnsTheAlbumPageInsteadOfScrolling) {
    // The event goes to the viewport because that is the part of a Qt scroll area that receives
    // wheel events.
    QWheelEvent e(QPointF(20, 20), tree->TV->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree->TV->viewport(), &e);
    EXPECT_EQ(st.photos.currentsyasinpage, 2);
    // Without the hook the tree scrolls as any tree does and the album stays.
    AlbumTreeView plain;
    QWheelEvent f(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Gives the freeze left by the first turn time to run out; otherwise the unchanged page could
    // come from a dropped wheel and would say nothing about the missing hook.
    QTest::qWait(350);
    QApplication::sendEvent(plain.viewport(), &f);
    EXPECT_EQ(st.photos.currentsyasinpage, 2);
}

TEST_F(AlbumScreensTest, FailingValidationKeepsThePageUnlessIgnored) {
    // 工事写真 is a value the validation objects to as daibunrui, so leaving the page raises a
    // question.
    st.photos.sdata(1)->daibunrui = "工事写真";
    form->updatedisplay(0);
    report.ignore = false;
    form->nextpagebtnClick();
    EXPECT_EQ(st.photos.currentsyasinpage, 1);
    // Exactly one question was put, and the refusal left the page where it was.
    ASSERT_EQ(report.questions, QList<bool>{true});
    EXPECT_FALSE(report.last().isEmpty());
    report.ignore = true;
    // The faulty value is still in the record; only the reply has changed. Page 1 was the last
    // page, so this also adds page 2.
    form->nextpagebtnClick();
    EXPECT_EQ(st.photos.currentsyasinpage, 2);
}

TEST_F(AlbumScreensTest, EditsTogglesAndSlotDragsMarkTheLedgerModified) {
    // The toggle changes the slot and marks the ledger at once, but the record's flag is checked
    // only after save_currentpage has stored the page.
    form->change_daihyoumb(1);
    EXPECT_TRUE(flagedit);
    form->save_currentpage(0);
    EXPECT_TRUE(st.photos.sdata(1)->flagdaihyou);

    flagedit = false;
    // The starting value is read instead of assumed, so the test holds whichever way new records
    // are preset.
    const bool submitted = st.photos.sdata(2)->flagteisyutu;
    form->change_teisyutumb(2);
    EXPECT_TRUE(flagedit);
    form->save_currentpage(0);
    EXPECT_NE(st.photos.sdata(2)->flagteisyutu, submitted);

    flagedit = false;
    form->currentsdatano = 1;
    form->dropSlotOnSlot(1, 3);
    EXPECT_TRUE(flagedit);
    // A drop moves the photo and shifts those between; it does not swap. Dragging 1 to 3 turns P1,
    // P2, P3 into P2, P3, P1.
    EXPECT_EQ(albumtest::names(st.photos).mid(0, 3),
              QStringList({dir.file("photos/P2.JPG"), dir.file("photos/P3.JPG"), dir.file("photos/P1.JPG")}));
    EXPECT_EQ(form->slot[3].edit[2]->text(), "写真1");

    flagedit = false;
    // Real key events are used here, so the route from typing to the modified mark is covered, not
    // just a text set from code.
    QTest::keyClicks(form->slot[1].edit[3], "No1");
    EXPECT_TRUE(flagedit);
}

// Swapping two photos of one folder reorders its list: the thumbnail pane follows when it shows
// that folder, and is left alone otherwise.
TEST_F(AlbumScreensTest, PhotoSwapRedrawsTheThumbnailsOfTheSelectedFolder) {
    int told = 0;
    QObject::connect(&work, &Work::photosChanged, [&] { ++told; });
    const QString p1 = dir.file("photos/P1.JPG"), p2 = dir.file("photos/P2.JPG");
    struct Case {
        int selected;
        // Both photos lie in folder 2. With that folder selected one signal is expected, with
        // folder 1 selected none.
        int told;
    } cases[] = {{2, 1}, {1, 0}};
    for (const Case& c : cases) {
        st.tree.selected = st.tree.nodeAt(c.selected);
        told = 0;
        // The list is copied before the swap. In the first round it holds P1, P2 and must end as
        // P2, P1; the second round swaps them back, which is why the two checks after the loop
        // find the original order.
        const QStringList before = st.tree.nodeAt(2)->data->alist;
        form->currentsdatano = 1;
        form->idou1popupmenuClick();
        EXPECT_EQ(told, c.told) << c.selected;
        EXPECT_EQ(st.tree.nodeAt(2)->data->alist, (QStringList{before[1], before[0]})) << c.selected;
        EXPECT_EQ(st.photos.sdata(1)->filename, before[1]) << c.selected;
    }
    EXPECT_EQ(st.photos.sdata(1)->filename, p1);
    EXPECT_EQ(st.photos.sdata(2)->filename, p2);
}

TEST_F(AlbumScreensTest, PopupMenuOperationsRedrawAndMark) {
    form->currentsdatano = 1;
    form->itimaisounyuupopupmuenuClick();
    // One record inserted into a full page pushes the last photo onto a new page, so the count
    // goes from 3 to 6, and the former photo 1 now stands in slot 2.
    EXPECT_EQ(st.photos.sdatasuu, 6);
    EXPECT_EQ(form->slot[2].edit[2]->text(), "写真1");
    EXPECT_TRUE(flagedit);

    // Runs the dialog's own OK handler after filling it in and reports its result, so the dialog's
    // input checks take part in the test.
    answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TpagerangeDlg*>(d);
        dlg->Edit1->setText("1");
        dlg->Edit2->setText("2");
        dlg->OKBtnClick();
        return dlg->result() == QDialog::Accepted;
    };
    form->fukusuupagedeletepopupmenuClick();
    // Pages 1 and 2 were all there was, yet three records remain: the album keeps one empty page.
    EXPECT_EQ(st.photos.sdatasuu, 3);
    // Deleting pages must also take the photos out of their folder's list. The folder itself
    // stays, and its caption loses the counts.
    EXPECT_TRUE(st.tree.nodeAt(2)->data->alist.isEmpty());
    EXPECT_EQ(st.tree.nodeAt(2)->caption, "施工状況写真");
}

TEST_F(AlbumScreensTest, OnePageMoveGuideUntilNotShownAgain) {
    // The second page is empty, so a swap shows in record 1: its file name turns from P1 to empty,
    // or back.
    st.photos.append_page();
    const QString first = st.photos.sdata(1)->filename;
    // {tick the box, answer はい, page swapped, guide stored}
    struct Case {
        bool tick, yes, swapped;
        QString stored;
    } cases[] = {
        {true, false, false, QString()},  // いいえ stops and stores nothing
        {false, true, true, QString()},
        {true, true, true, QStringLiteral("否")},
    };
    for (const Case& c : cases) {
        int shown = 0;
        answer = [&](QDialog* d) {
            auto* g = qobject_cast<TmovepageDlg*>(d);
            EXPECT_NE(g, nullptr);
            // Fatal gtest assertions work only in functions returning void, so this lambda uses
            // EXPECT_NE and backs out by hand before it touches the pointer.
            if (!g) return false;
            ++shown;
            EXPECT_EQ(g->windowTitle(), QStringLiteral("ページ移動オペレーションガイド"));
            g->CheckBox1->setChecked(c.tick);
            return c.yes;
        };
        st.photos.currentsyasinpage = 1;
        const QString before = st.photos.sdata(1)->filename;
        form->pageidoupopupmenuClick();
        EXPECT_EQ(shown, 1);
        // Compared with the name at the start of the round, not of the test: the second and third
        // rounds both swap, so after the third the first name is back.
        EXPECT_EQ(st.photos.sdata(1)->filename != before, c.swapped) << c.tick << c.yes;
        // Ticking the box is not enough; 否 is stored only when the guide is also answered with
        // yes.
        EXPECT_EQ(settings.value(QStringLiteral("ガイド/ページ移動")), c.stored);
    }
    // 否: the move runs without the guide.
    int shown = 0;
    // Counts the call and would accept, so if a guide did open it would show in the counter.
    answer = [&](QDialog*) { return ++shown, true; };
    st.photos.currentsyasinpage = 1;
    form->pageidoupopupmenuClick();
    EXPECT_EQ(shown, 0);
    EXPECT_NE(st.photos.sdata(1)->filename, first);  // the third swap in all
}

TEST_F(AlbumScreensTest, PhotoMoveGuideShowsUntilTicked) {
    // currentsettings is global and outlasts the fixture, so its value is kept here and put back
    // at the end for the tests that follow.
    const bool old = currentsettings.syasinidouform;
    currentsettings.syasinidouform = true;
    const QString p1 = st.photos.sdata(1)->filename;
    form->currentsdatano = 1;
    // The move takes two steps. This call takes the photo in currentsdatano as the source and
    // leaves the guide standing; the next click on a slot names the target, carries out the move
    // and removes the guide.
    form->idou2popupmenuClick();
    ASSERT_NE(form->syasinindouForm, nullptr);
    EXPECT_TRUE(form->syasinindouForm->isVisible());
    EXPECT_EQ(form->syasinindouForm->windowTitle(), QStringLiteral("写真移動"));
    EXPECT_TRUE(form->syasinindouForm->Memo1->toPlainText().startsWith(QStringLiteral("＜写真移動の操作要領＞")));
    form->VImageKit1MouseDown(3, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(form->syasinindouForm, nullptr);
    EXPECT_EQ(st.photos.sdata(3)->filename, p1);
    EXPECT_TRUE(currentsettings.syasinidouform);  // not ticked: shown next time

    // The photo is now record 3, so the second move starts there and brings it back to 1.
    form->currentsdatano = 3;
    form->idou2popupmenuClick();
    ASSERT_NE(form->syasinindouForm, nullptr);
    form->syasinindouForm->CheckBox1->setChecked(true);
    form->VImageKit1MouseDown(1, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(form->syasinindouForm, nullptr);
    EXPECT_EQ(st.photos.sdata(1)->filename, p1);
    // The tick reaches both the stored setting and the running one: the first serves later
    // sessions, the second stops the guide in this one.
    EXPECT_EQ(settings.value(QStringLiteral("環境/syasinidouform")), QStringLiteral("否"));
    EXPECT_FALSE(currentsettings.syasinidouform);
    form->currentsdatano = 1;
    form->idou2popupmenuClick();
    EXPECT_EQ(form->syasinindouForm, nullptr);
    currentsettings.syasinidouform = old;
}

TEST_F(AlbumScreensTest, PageJumpRefusesThenGrows) {
    // Consumed one by one: 4001 is refused with a box and the dialog is asked again, then 3 is
    // accepted. A single click on the page field therefore uses up both entries.
    QStringList typed = {"4001", "3"};
    answer = [&](QDialog* d) {
        qobject_cast<TpagejumpDlg*>(d)->Edit1->setText(typed.takeFirst());
        return true;
    };
    form->pageEditClick();
    EXPECT_EQ(rec.boxes, QStringList({"4000 を超えるページは受け付けません"}));
    EXPECT_EQ(st.photos.currentsyasinpage, 3);
    // Page 3 did not exist, so pages are added up to it: 3 pages of 3 records are 9. Empty pages
    // made this way do not mark the ledger as modified.
    EXPECT_EQ(st.photos.sdatasuu, 9);
    EXPECT_FALSE(flagedit);
}

// A page jump that did not happen (cancelled, its page number refused, the page left with an
// input error) keeps the undo of a sample-data input; only a jump that happened takes it away.
TEST_F(AlbumScreensTest, OnlyAJumpThatHappenedTakesAwayTheSampleDataUndo) {
    const QString daibunrui = st.photos.sdata(1)->daibunrui;
    struct Case {
        const char* what;
        // Every request for a dialog takes one entry, and an empty list means cancel. In the
        // second row "0" is refused, the dialog comes up again and is then cancelled.
        QStringList typed;  // then the dialog is cancelled
        bool inputError;
        int page;
        bool undo;
    } const cases[] = {
        {"cancelled", {}, false, 1, true},
        {"page number refused", {"0"}, false, 1, true},
        {"input error on the page", {"2"}, true, 1, true},
        {"jumped", {"2"}, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        st.photos.currentsyasinpage = 1;
        // Only the third row gets the value the validation rejects. The other rows put the
        // original back, so that an earlier round cannot block a later jump.
        st.photos.sdata(1)->daibunrui = c.inputError ? QStringLiteral("工事写真") : daibunrui;
        form->updatedisplay(0);
        const QString title = form->slot[1].edit[2]->text();
        form->sampledatainputbtnClick();
        ASSERT_TRUE(form->modoruButton->isEnabled());
        // The input must really have changed the title; otherwise the undo check further down
        // would pass without any undo.
        ASSERT_NE(form->slot[1].edit[2]->text(), title);
        QStringList typed = c.typed;
        answer = [&](QDialog* d) {
            if (typed.isEmpty()) return false;
            qobject_cast<TpagejumpDlg*>(d)->Edit1->setText(typed.takeFirst());
            return true;
        };
        form->pageEditClick();
        EXPECT_EQ(st.photos.currentsyasinpage, c.page);
        EXPECT_EQ(form->modoruButton->isEnabled(), c.undo);
        if (!c.undo) continue;
        form->modoruButtonClick();
        EXPECT_EQ(form->slot[1].edit[2]->text(), title);
        // Writes the restored texts into the records, from which the next round's updatedisplay
        // draws the page.
        form->save_currentpage(0);
    }
}

// The work-type guideline is asked through the screen's boxes; its answer decides the drop.
TEST_F(AlbumScreensTest, TreeNodeDropAsksTheGuidelineThroughTheScreen) {
    const int old = currentsettings.kousyumeyasu;
    const auto restore = qScopeGuard([old] { currentsettings.kousyumeyasu = old; });
    currentsettings.kousyumeyasu = 1;
    TreeNode* quality = st.tree.nodeAt(5);
    // Pins the position of the folder in the initial tree, since the test relies on index 5 being
    // this one.
    ASSERT_EQ(quality->text, "品質管理写真");
    // The refusal has to come first: once the photo is filed under 5, a refused drop could no
    // longer be told from an accepted one.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        yes = answer;
        rec.boxes.clear();
        st.tree.selected = quality;
        form->dropTreeNodeOnSlot(3);
        ASSERT_EQ(rec.boxes.size(), 1);
        EXPECT_TRUE(rec.boxes[0].startsWith("目安では大分類が「工事」で写真区分が「品質管理写真」の場合は、"));
        EXPECT_TRUE(rec.boxes[0].endsWith("このまま入力していいですか？"));
        // kousyuno is the index of the folder the photo is filed in: 5 after a yes, anything else
        // after a no.
        EXPECT_EQ(st.photos.sdata(3)->kousyuno == 5, answer);
    }
    // The question appeared in rec and nothing came through programBoxes, so it was asked through
    // the services handed to the form.
    EXPECT_TRUE(programPlains.isEmpty());
}

TEST_F(AlbumScreensTest, TreeNodeDropFilesThePhoto) {
    st.tree.selected = st.tree.nodeAt(4);  // 使用材料写真
    form->dropTreeNodeOnSlot(3);
    EXPECT_EQ(st.photos.sdata(3)->kousyuno, 4);
    // A drop has two sides that must agree: the record's folder number and the folder's list of
    // file names.
    EXPECT_EQ(st.tree.nodeAt(4)->data->alist, QStringList({dir.file("photos/P3.JPG")}));
    EXPECT_TRUE(flagedit);
    // Page 2 is newly added and has no photos, so its first slot must refuse the folder with a
    // message.
    form->nextpagebtnClick();
    form->dropTreeNodeOnSlot(1);
    EXPECT_EQ(rec.infos.last(), "写真が未だ貼り付けられていないところにはドラッグ＆ドロップできません");
}

TEST_F(AlbumScreensTest, MemoAndValueDialogsWriteBackOnlyChanges) {
    answer = [](QDialog* d) {
        auto* dlg = qobject_cast<TinputsubForm*>(d);
        dlg->edits[8]->setText("説明文");
        dlg->okButtonClick();
        return true;
    };
    form->othersMemoClick(1);
    // The dialog puts the item's label and a full-width colon before the typed text, and the
    // record takes the line over only when the page is saved.
    EXPECT_EQ(form->slot[1].othersmemo->toPlainText(), "請負者説明文：説明文");
    EXPECT_TRUE(flagedit);
    form->save_currentpage(0);
    EXPECT_EQ(st.photos.sdata(1)->othersmemolist, QStringList({"請負者説明文：説明文"}));

    // A free-text value survives the dialog when the table is left empty.
    flagedit = false;
    // This value is not in the form the table uses, and it ends in a blank. Both must survive a
    // dialog confirmed with an empty table.
    form->slot[2].edit[6]->setText("締付けトルク: 設計500kg/cm2 ");
    answer = [](QDialog* d) { return qobject_cast<TsekoukanritiinputForm*>(d)->Button1Click(); };
    form->kanritiClick(2);
    EXPECT_EQ(form->slot[2].edit[6]->text(), "締付けトルク: 設計500kg/cm2 ");
    EXPECT_FALSE(flagedit);
}

TEST_F(AlbumScreensTest, ValuesTheTableCannotShowAreKeptUntilTheTableIsFilled) {
    QStringList six;
    for (int i = 1; i <= 6; ++i) six << QString("A%1：設計値1 実測値2").arg(i);
    struct Case {
        QString stored;
        bool told;  // the user is told the table cannot show it
    };
    // The two values fail to show for different reasons: the first is free text and passes
    // silently, while the second has the table's own form but six items and brings a message.
    const Case cases[] = {{"締付けトルク: 設計500kg/cm2 ", false}, {six.join("、"), true}};
    for (const Case& c : cases) {
        form->slot[2].edit[6]->setText(c.stored);
        // Cleared after the text is set, so only what the dialog does can raise it.
        flagedit = false;
        rec.boxes.clear();
        answer = [](QDialog* d) { return qobject_cast<TsekoukanritiinputForm*>(d)->Button1Click(); };
        form->kanritiClick(2);
        EXPECT_EQ(form->slot[2].edit[6]->text(), c.stored);
        EXPECT_FALSE(flagedit);
        EXPECT_EQ(!rec.boxes.isEmpty(), c.told) << rec.boxes.join("|").toStdString();
        form->save_currentpage(0);
        EXPECT_EQ(st.photos.sdata(2)->kanriti, c.stored);

        // Filling the table replaces the value.
        answer = [](QDialog* d) {
            auto* dlg = qobject_cast<TsekoukanritiinputForm*>(d);
            // The columns are item name, design value and measured value. W, 400 and 405 become
            // "W：設計値400 実測値405", replacing the kept text.
            dlg->sg->item(0, 0)->setText("W");
            dlg->sg->item(0, 1)->setText("400");
            dlg->sg->item(0, 2)->setText("405");
            return dlg->Button1Click();
        };
        form->kanritiClick(2);
        EXPECT_EQ(form->slot[2].edit[6]->text(), "W：設計値400 実測値405");
        EXPECT_TRUE(flagedit);
    }
}

TEST_F(AlbumScreensTest, TreeCaptionsShowCounts) {
    QTreeWidgetItem* kouji = tree->TV->topLevelItem(0);
    ASSERT_NE(kouji, nullptr);
    // The first number counts the photos in the folder and below it, the second those directly in
    // it: the root has 2 below and 0 of its own, its child has 2 and 2. A folder without photos
    // shows no numbers.
    EXPECT_EQ(kouji->text(0), "工事(2-0)");
    EXPECT_EQ(kouji->child(1)->text(0), "施工状況写真(2-2)");
    EXPECT_EQ(kouji->child(0)->text(0), "着手前及び完成写真");
}

TEST_F(AlbumScreensTest, RefusedLevel0NameAndRestoreBringTheTreeBack) {
    tree->enterEditMode();
    // isVisible is false for any child of a window that is not shown, so the button is checked
    // only if the tree form itself is on screen.
    EXPECT_TRUE(tree->treemodorubtn->isVisible() || !tree->isVisible());
    // The rename dialog refuses 道路工事 for the root.
    tree->selectNode(st.tree.nodeAt(0));
    answer = [](QDialog* d) {
        auto* dlg = qobject_cast<Tnoderenamedlg*>(d);
        dlg->Edit2->setText("道路工事");
        dlg->OKBtnClick();
        return dlg->result() == QDialog::Accepted;
    };
    tree->renameSelected();
    // The refusal must leave the node as it was, and the message must say which names the first
    // level takes.
    EXPECT_EQ(st.tree.nodeAt(0)->text, "工事");
    ASSERT_FALSE(rec.infos.isEmpty());
    EXPECT_TRUE(rec.infos.last().startsWith("ツリーの第１階層は大分類ですので下記の語句以外認められません。"));

    // A bad root that came in another way, plus a cut folder, is caught on leaving; restore.
    st.tree.setNodeText(st.tree.nodeAt(0), "道路工事");
    tree->selectNode(st.tree.nodeAt(2));
    // The cut folder holds photos 1 and 2, so the restore further down has to bring back their
    // filing as well as the folder.
    tree->commands.cut();
    tree->selectNode(st.tree.nodeAt(8));
    tree->commands.paste();
    // Read by reference inside the answer, so the same callback serves both attempts: 0 keeps the
    // user in editing, 1 restores the tree.
    int choice = 0;
    answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<TtreemodoruDlg*>(d);
        (choice == 0 ? dlg->item0 : dlg->item1)->setChecked(true);
        return true;
    };
    EXPECT_FALSE(tree->leaveEditMode());
    // gamenstyleno stays 1 while the tree is being edited and becomes 2 once editing is left.
    EXPECT_EQ(st.gamenstyleno, 1);
    choice = 1;
    EXPECT_TRUE(tree->leaveEditMode());
    EXPECT_EQ(st.gamenstyleno, 2);
    // The restored tree is the one from before editing began: the root's name, the cut folder at
    // its old index, its two photos and their folder number.
    EXPECT_EQ(st.tree.nodeAt(0)->text, "工事");
    EXPECT_EQ(st.tree.nodeAt(2)->text, "施工状況写真");
    EXPECT_EQ(st.tree.nodeAt(2)->data->alist.size(), 2);
    EXPECT_EQ(st.photos.sdata(1)->kousyuno, 2);
}

TEST_F(AlbumScreensTest, LeavingEditRenumbersMovedFolders) {
    tree->enterEditMode();
    tree->selectNode(st.tree.nodeAt(2));
    tree->commands.moveDown();
    EXPECT_TRUE(tree->leaveEditMode());
    // Records refer to folders by position, so moving folder 2 below its neighbour means that its
    // photos must be renumbered from 2 to 3 on leaving.
    EXPECT_EQ(st.photos.sdata(1)->kousyuno, 3);
    EXPECT_EQ(st.tree.nodeAt(3)->text, "施工状況写真");
    EXPECT_EQ(form->slot[1].kousyuEdit->text(), "(工種・種別・細別未指定)");
    EXPECT_TRUE(flagedit);
}

TEST_F(AlbumScreensTest, ShippedTemplateTreesLoadWithFloorNodes) {
    const QString folder = testsupport::sourceDir() + "/data/tessel4/テンプレートツリー";
    for (const QString& name : QStringList{"１９年度版新土木工事積算体系.tree", "「工事写真の撮り方」フォルダ構成例.tree", "工事工種体系ツリー.tree"}) {
        // Built anew for each file. It holds the template tree itself and gets the album's tree as
        // the target for copies.
        TmototreeForm moto(st.tree, svc);
        ASSERT_TRUE(moto.open(folder + "/" + name)) << name.toStdString();
        int deepest = 0;
        bool floors = false;
        for (TreeNode* n : moto.tree().preorder()) {
            deepest = std::max(deepest, n->level());
            floors |= n->text.contains("各階毎");
        }
        EXPECT_GE(deepest, 4) << name.toStdString();
        // The root of a template has to be one of the accepted first-level words.
        EXPECT_EQ(daibunruiWords().contains(moto.tree().nodeAt(0)->text), true) << name.toStdString();
        // Only the template whose name starts with 「 is required to contain the per-floor nodes.
        if (name.startsWith("「")) {
            EXPECT_TRUE(floors);
        }
        // Copying a folder puts it into the album tree's buffer.
        moto.motoTV->setCurrentItem(moto.motoTV->topLevelItem(0)->child(0));
        ASSERT_TRUE(moto.copySelected());
        // Checked on st.tree, not on moto.tree(): the copy must land where the album tree can
        // paste it.
        EXPECT_EQ(st.tree.treecopymode, 1);
        EXPECT_FALSE(st.tree.treecopybuffer.empty());
    }
}

}  // namespace

TEST(KanritiNameList, EditorAddsRenamesAndDeletesNamesKeptBy入力完了) {
    QString stored = QStringLiteral("W、H、L");
    // Every call makes a new dialog that reads the names from stored, so opening a second one
    // shows what was really written.
    auto open = [&stored] {
        auto d = std::make_unique<TsekoukanritiinputForm>();
        d->resultstring = QStringLiteral("(施工管理値未入力)");
        d->readNames = [&stored] { return stored; };
        d->writeNames = [&stored](const QString& v) { stored = v; };
        d->load();
        return d;
    };
    auto names = [](const TsekoukanritiinputForm& d) {
        QStringList l;
        for (int i = 0; i < d.ListBox1->count(); ++i) l << d.ListBox1->item(i)->text();
        return l;
    };
    auto d = open();
    // Needed for the isVisible checks: a panel inside a dialog that is not shown counts as
    // invisible whatever its own state.
    d->show();
    EXPECT_FALSE(d->koumokumeiPanel->isVisible());
    d->MakatiButton1->click();
    ASSERT_TRUE(d->koumokumeiPanel->isVisible());
    EXPECT_EQ(d->Memo2->toPlainText(), QStringLiteral("W\nH\nL"));
    // H renamed to 高さ, L deleted, 幅 added; blank lines are no names.
    d->Memo2->setPlainText(QStringLiteral("W\n高さ\n\n　\n幅"));
    // Finishing the editor updates the list box only. Lines that are empty or hold just a
    // full-width blank are dropped on the way.
    d->hennsyuukanryoubtn->click();
    EXPECT_FALSE(d->koumokumeiPanel->isVisible());
    EXPECT_EQ(names(*d), (QStringList{"W", "高さ", "幅"}));
    EXPECT_EQ(stored, QStringLiteral("W、H、L"));  // written by 入力完了 only
    EXPECT_TRUE(d->Button1Click());
    EXPECT_EQ(stored, QStringLiteral("W、高さ、幅"));
    EXPECT_EQ(names(*open()), (QStringList{"W", "高さ", "幅"}));
}

// A row name holding the item separator or the design-value marker would read back as another
// table: 入力完了 refuses it naming the row, and neither the value nor the name list changes.
TEST(ManagementValuesDialog, RowNameThatWouldSplitTheValueIsRefused) {
    // 「、」 separates items and 「：設計値」 introduces a design value, so 幅、高さ would come back as two
    // items and 幅：設計値 as a name with a value begun.
    for (const QString name : {QStringLiteral("幅、高さ"), QStringLiteral("幅：設計値")}) {
        TsekoukanritiinputForm d;
        QString names = "W";
        QStringList told;
        d.resultstring = "(施工管理値未入力)";
        d.readNames = [&names] { return names; };
        d.writeNames = [&names](const QString& v) { names = v; };
        d.showMessage = [&told](const QString& m) { told << m; };
        d.load();
        d.sg->item(0, 0)->setText("W");
        d.sg->item(0, 1)->setText("1");
        d.sg->item(0, 2)->setText("2");
        // The faulty name is in the second row, index 1, below a valid one. The message counts
        // from 1 and says 2行目, and the valid row must not be stored on its own.
        d.sg->item(1, 0)->setText(name);
        d.sg->item(1, 1)->setText("10");
        d.sg->item(1, 2)->setText("11");
        EXPECT_FALSE(d.Button1Click()) << name.toStdString();
        EXPECT_EQ(told, QStringList{"2行目の項目名には「、」と「：設計値」は使えません。"});
        EXPECT_EQ(d.resultstring, "(施工管理値未入力)");
        EXPECT_EQ(names, "W");
    }
}

// An item name chosen in the list goes into the row's first cell whether the row is chosen with
// the mouse or with the arrow keys.
TEST(ManagementValuesDialog, ChosenNameFillsTheCellChosenByMouseOrKeys) {
    TsekoukanritiinputForm dlg;
    dlg.ListBox1->addItems({"W", "H"});
    dlg.sg->setCurrentCell(0, 0);
    dlg.ListBox1->setCurrentRow(1);
    dlg.sg->setFocus();
    // Moving to the next row counts as choosing it, so H lands in the row arrived at and the row
    // left behind stays empty.
    QTest::keyClick(dlg.sg, Qt::Key_Down);
    ASSERT_EQ(dlg.sg->currentRow(), 1);
    EXPECT_EQ(dlg.sg->item(1, 0)->text(), "H");
    // The name is used up once placed. If it stayed selected, each further move through the table
    // would fill another cell.
    EXPECT_FALSE(dlg.ListBox1->currentItem()->isSelected());
    EXPECT_EQ(dlg.sg->item(0, 0)->text(), "");

    dlg.ListBox1->setCurrentRow(0);
    // visualItemRect gives viewport coordinates, which is why the click goes to the viewport and
    // not to the table.
    const QRect cell = dlg.sg->visualItemRect(dlg.sg->item(0, 0));
    QTest::mouseClick(dlg.sg->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dlg.sg->item(0, 0)->text(), "W");
    // The mouse click fills only the row it hits; the name placed by the keys is still there.
    EXPECT_EQ(dlg.sg->item(1, 0)->text(), "H");
}

// Every dialog of the page operations asked for while one of its kind is open tells its box
// first and is shown all the same; the operation then goes its usual way (here: cancelled).
TEST_F(AlbumScreensTest, SecondDialogOfAPageOperationIsToldAndShown) {
    // Records the class of each dialog asked for and then cancels it, so no operation in the list
    // changes the album.
    QStringList shown;
    answer = [&](QDialog* d) {
        shown << QString::fromLatin1(d->metaObject()->className());
        return false;
    };
    form->currentsdatano = 1;
    struct Case {
        const char* name;
        // A reference, because the marker belongs to the dialog type: holding it here has to be
        // seen by the form when it opens a dialog of that type.
        DialogKind& kind;
        std::function<void()> open;
        QString box;
        QString dialog;
    };
    const Case cases[] = {
        {"pages inserted", dialog_kind<TpagerangeDlg>(), [&] { form->fukusuupagesounyuupopupmuenuClick(); },
         "error #4353", "t4::TpagerangeDlg"},
        {"pages deleted", dialog_kind<TpagerangeDlg>(), [&] { form->fukusuupagedeletepopupmenuClick(); },
         "error #4353", "t4::TpagerangeDlg"},
        {"pages moved", dialog_kind<TmultipagemoveDlg>(), [&] { form->fukusuupageidoupopupmenuClick(); },
         "error #7403", "t4::TmultipagemoveDlg"},
        {"page-move guide", dialog_kind<TmovepageDlg>(), [&] { form->pageidoupopupmenuClick(); }, "error#67986",
         "t4::TmovepageDlg"},
        {"page jump", dialog_kind<TpagejumpDlg>(), [&] { form->pageEditClick(); }, "error #4983", "t4::TpagejumpDlg"},
        {"photo data input", dialog_kind<TinputsubForm>(), [&] { form->othersMemoClick(1); }, "error #2991",
         "t4::TinputsubForm"},
        {"construction management value", dialog_kind<TsekoukanritiinputForm>(), [&] { form->kanritiClick(1); },
         "error#2132", "t4::TsekoukanritiinputForm"},
    };
    for (const Case& c : cases) {
        rec.boxes.clear();
        shown.clear();
        {
            // Stands in for an open dialog of the kind. It is released at the end of the block, so
            // the second call of the operation has to run without a box.
            const OneAtATime held(c.kind);
            c.open();
        }
        EXPECT_EQ(rec.boxes, QStringList{c.box}) << c.name;
        EXPECT_EQ(shown, QStringList{c.dialog}) << c.name;
        rec.boxes.clear();
        c.open();
        EXPECT_TRUE(rec.boxes.isEmpty()) << c.name;
    }
    // The cancelled insert, delete and jump left the three records as they were.
    EXPECT_EQ(st.photos.sdatasuu, 3);
}

// The photo-move guide stays up until the move ends; asking for the move again while it stands
// says so and puts up a new guide in its place.
TEST_F(AlbumScreensTest, PhotoMoveAskedAgainReplacesItsGuide) {
    const bool old = currentsettings.syasinidouform;
    const auto restore = qScopeGuard([old] { currentsettings.syasinidouform = old; });
    currentsettings.syasinidouform = true;
    form->currentsdatano = 1;
    form->idou2popupmenuClick();
    ASSERT_NE(form->syasinindouForm, nullptr);
    EXPECT_TRUE(rec.boxes.isEmpty());
    // Changes the source while the first move is still waiting for its target, so the final check
    // can tell which of the two requests was carried out.
    form->currentsdatano = 2;
    form->idou2popupmenuClick();
    EXPECT_EQ(rec.boxes, QStringList{"error #8422"});
    // The old guide must be gone from the form's children at once, not merely hidden behind the
    // new one.
    EXPECT_EQ(form->findChildren<TsyasinindouForm*>().size(), 1);
    ASSERT_NE(form->syasinindouForm, nullptr);
    EXPECT_TRUE(form->syasinindouForm->isVisible());
    // The move goes from the photo asked for last.
    const QString p2 = st.photos.sdata(2)->filename;
    form->VImageKit1MouseDown(3, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(st.photos.sdata(3)->filename, p2);
    EXPECT_EQ(form->syasinindouForm, nullptr);
}

// A folder renamed with full-width letters and digits takes them half-width, as a new folder does.
TEST_F(AlbumScreensTest, RenamedFolderTakesHalfWidthLettersAndDigits) {
    tree->enterEditMode();
    tree->selectNode(st.tree.nodeAt(2));
    st.tree.add_tree_node_lowerlevel(QStringLiteral("区間"), true);
    // The new folder's index is not assumed; it is looked up by its text.
    const auto& nodes = st.tree.preorder();
    const auto it = std::find_if(nodes.begin(), nodes.end(), [](const TreeNode* n) { return n->text == QStringLiteral("区間"); });
    ASSERT_NE(it, nodes.end());
    // The node pointer is kept across the rename, so the last check reads the same node whatever
    // it is then called.
    TreeNode* leaf = *it;
    tree->selectNode(leaf);
    answer = [](QDialog* d) {
        auto* dlg = qobject_cast<Tnoderenamedlg*>(d);
        // Ａ１ is full-width and must be stored as A1, while the kanji after it stay as they are.
        dlg->Edit2->setText(QStringLiteral("Ａ１区間"));
        dlg->OKBtnClick();
        return dlg->result() == QDialog::Accepted;
    };
    tree->renameSelected();
    EXPECT_EQ(leaf->text, QStringLiteral("A1区間"));
}
