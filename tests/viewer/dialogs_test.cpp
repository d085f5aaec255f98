/*
 * Drives the viewer's dialogs and forms through their buttons, keys and handlers, then checks the
 * messages, results and stored settings they leave. Message boxes are answered by an InfoRecorder,
 * whose list keeps the texts in the order they were told. In the medium tests, folders written by
 * writeMedium play the media: the dialog gets them through listmedia or selectedfilename, and a
 * deliverystate carries what the first medium told over to later checks. A call that blocks needs
 * its answer prepared beforehand, by a ModalAnswerer or a timer. The tests that read a stored
 * setting back call settings() first.
 */
#include "commonui/helpwindow.h"
#include "fixturedelivery.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "waitfor.h"
#include "viewer/browseform.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/driveselect.h"
#include "viewer/loader.h"
#include "viewer/notice.h"
#include "viewer/viewersettings.h"
#include "views/indexcheck.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

struct InfoRecorder : testsupport::ProgramScriptedDialogs {
    // A second name for the base's infos, not a copy, so it shows a message as soon as the base
    // records it. Copying a recorder would leave the copy's shown bound to the list of the
    // original.
    QStringList& shown = infos;
};

// Index file of medium no of count, for the work name.
QString writeMedium(const QString& root, int no, int count, const QString& name) {
    // The fixture text describes medium 1 of 1, and the two replacements below turn it into the
    // medium wanted: no 2, count 3 gives 番号 2 and 総枚数 3. The closing "<" in the patterns ties them
    // to the whole value 1, so a value such as 10 would be left alone.
    QString text = fixture::indexC(name, false);
    text.replace(QStringLiteral("<メディア番号>1<"), QStringLiteral("<メディア番号>%1<").arg(no));
    text.replace(QStringLiteral("<メディア総枚数>1<"), QStringLiteral("<メディア総枚数>%1<").arg(count));
    fixture::writeText(root + QStringLiteral("/index_c.xml"), text);
    return root + QStringLiteral("/index_c.xml");
}

// Both return values are dropped; the calls are made for what they set up before the settings are
// used.
void settings() {
    get_data_folders();
    settings_file_path();
}

}  // namespace

// The steps build on each other through d: the accepted medium of the second step records the name
// and count that the third step is measured against.
TEST(MediumDialog, WrongMediumAndOtherProjectAreRefused) {
    testsupport::TempDir dir;
    InfoRecorder info;
    settings();
    deliverystate d;
    TXMLDriveselectDlg dlg(d);
    dlg.diskno = 1;
    // Medium 2 of 3 is offered while diskno asks for 1, so the number alone is reason to refuse
    // it.
    dlg.selectedfilename = writeMedium(dir.file(QStringLiteral("a")), 2, 3, QStringLiteral("甲工事"));
    EXPECT_FALSE(dlg.check_selectedfilename());
    // value(0) gives an empty string when nothing was told, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(info.shown.value(0), QStringLiteral("これは2枚目のメディアです。\r1枚目のメディアと入れ替えて下さい。"));

    dlg.selectedfilename = writeMedium(dir.file(QStringLiteral("b")), 1, 3, QStringLiteral("甲工事"));
    EXPECT_TRUE(dlg.check_selectedfilename());
    EXPECT_EQ(d.firstmedianame, QStringLiteral("甲工事"));
    EXPECT_EQ(d.mediacount, 3);
    EXPECT_FALSE(d.flag_indexd);

    // Number 2 is now asked for and medium 2 is given, so only the differing work name (乙工事
    // against the recorded 甲工事) can cause the refusal.
    dlg.diskno = 2;
    dlg.selectedfilename = writeMedium(dir.file(QStringLiteral("c")), 2, 3, QStringLiteral("乙工事"));
    EXPECT_FALSE(dlg.check_selectedfilename());
    EXPECT_EQ(info.shown.value(1), QStringLiteral("最初に選択したメディアは工事名称が下記のものです。\r   甲工事\r\r"
                                                  "これに関係しないメディアが只今選択されました。それは受付できません。"));
    // The box names the first medium's kind of name: a design-work delivery's 業務名称.
    d.flag_indexd = true;
    // The file and number are the same as before; only flag_indexd differs, which swaps 工事名称 for
    // 業務名称 in the message. The dialog sees the change because it works on d itself.
    EXPECT_FALSE(dlg.check_selectedfilename());
    EXPECT_TRUE(info.shown.value(2).startsWith(QStringLiteral("最初に選択したメディアは業務名称が下記のものです。\r   甲工事\r")));
}

// An index file that cannot be read is refused with the loader's reason, not a bare number.
TEST(MediumDialog, UnreadableIndexFilesGiveTheLoadersReason) {
    // Both cases go the whole way through the OK button. The garbage bytes are not reported as
    // broken XML but as a file naming neither a work nor a design job.
    testsupport::TempDir dir;
    settings();
    struct Case {
        const char* what;
        QByteArray bytes;
        QString says;
    } const cases[] = {
        {"empty", QByteArray(), QStringLiteral("は空です（0バイト）。")},
        {"garbage", QByteArray("\x01\x02garbage\xff\xfe not xml at all"), QStringLiteral("に工事名称も業務名称もありません。")},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so that the count of one message below belongs to this
        // case alone.
        InfoRecorder info;
        const QString root = dir.file(QString::fromLatin1(c.what));
        QDir().mkpath(root);
        const QString index = root + QStringLiteral("/INDEX_C.XML");
        testsupport::writeBytes(index, c.bytes);
        deliverystate d;
        TXMLDriveselectDlg dlg(d);
        dlg.listmedia = [&] { return std::vector<mediumentry>{{root, QStringLiteral("REMOVABLE")}}; };
        dlg.diskno = 1;
        dlg.flagfirstt = true;
        dlg.show();
        dlg.OKBtnClick();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.what;
        // Stops the test here if the count is wrong, because the next lines index shown[0]. The
        // texts told are joined into the failure output.
        ASSERT_EQ(info.shown.size(), 1) << c.what << ": " << info.shown.join('|').toStdString();
        // The dialog must pass on the loader's own wording unchanged; the check after it pins the
        // part of that wording which differs between the cases.
        EXPECT_EQ(info.shown[0], unreadable_delivery_reason(index)) << c.what;
        EXPECT_TRUE(info.shown[0].contains(c.says)) << info.shown[0].toStdString();
    }
}

TEST(MediumDialog, OkTakesTheIndexFileInTheRootOfTheChosenMedium) {
    testsupport::TempDir dir;
    InfoRecorder info;
    settings();
    const QString cd1 = dir.file(QStringLiteral("cd1")), stick = dir.file(QStringLiteral("stick"));
    const QString index = writeMedium(cd1, 1, 1, QStringLiteral("甲工事"));
    QDir().mkpath(stick);
    deliverystate d;
    TXMLDriveselectDlg dlg(d);
    // The order here is the order of the rows in the combo box: the stick is row 0 and cd1 row 1,
    // which the later setCurrentIndex calls and the stored index rely on.
    dlg.listmedia = [&] { return std::vector<mediumentry>{{stick, QStringLiteral("REMOVABLE")}, {cd1, QStringLiteral("CDROM")}}; };
    dlg.diskno = 1;
    dlg.flagfirstt = true;
    dlg.show();
    // The rows are there once show() has run, so listmedia, diskno and flagfirstt have to be set
    // before it.
    ASSERT_EQ(dlg.driveComboBox->count(), 2);
    EXPECT_EQ(dlg.driveComboBox->itemText(1), cd1 + QStringLiteral(" CDROM"));
    dlg.driveComboBox->setCurrentIndex(0);
    dlg.OKBtnClick();  // nothing in the stick's root: the dialog stays open
    EXPECT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(dlg.isVisible());
    dlg.driveComboBox->setCurrentIndex(1);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The index was written in lower case as index_c.xml, and the dialog must return that very
    // path, with the name as it stands on the medium.
    EXPECT_EQ(dlg.selectedfilename, index);
    // What is kept is the row of the combo box as text, here "1" for cd1, and not the path of the
    // medium.
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("データ読み込みドライブindex"), QString()), QStringLiteral("1"));
}

// No medium to list is said in either look of the dialog.
TEST(MediumDialog, AnEmptyMediumListIsSaidInEitherLook) {
    testsupport::TempDir dir;
    settings();
    const QString cd = dir.file(QStringLiteral("cd"));
    // The folder stays without an index file, so the cases with media also show that merely
    // opening the dialog does not complain about a medium's content.
    QDir().mkpath(cd);
    // first goes to flagfirstt and diskno to the number asked for. The combination false with 1 is
    // included so that the message is seen to depend on neither of them.
    struct Case {
        bool first;
        int diskno;
        bool media;
    } const cases[] = {{true, 1, false}, {false, 2, false}, {false, 1, false}, {true, 1, true}, {false, 2, true}};
    for (const Case& c : cases) {
        InfoRecorder info;
        deliverystate d;
        TXMLDriveselectDlg dlg(d);
        dlg.listmedia = [&] {
            return c.media ? std::vector<mediumentry>{{cd, QStringLiteral("CDROM")}} : std::vector<mediumentry>{};
        };
        dlg.flagfirstt = c.first;
        dlg.diskno = c.diskno;
        dlg.show();
        // Compares the whole list, so a message told twice fails as well as one that is left out.
        EXPECT_EQ(info.shown, c.media ? QStringList() : QStringList{QStringLiteral("error #5543")})
            << c.first << " " << c.diskno << " " << c.media;
        dlg.hide();
    }
}

TEST(MediumDialog, FurtherMediumLookFindsTheAskedMedium) {
    testsupport::TempDir dir;
    InfoRecorder info;
    settings();
    const QString cd = dir.file(QStringLiteral("cd"));
    const QString index2 = writeMedium(cd, 2, 2, QStringLiteral("甲工事"));
    deliverystate d;
    // Stands in for an accepted first medium. The name equals the one in index2, so the medium
    // passes the check for belonging to the same work.
    d.firstmedianame = QStringLiteral("甲工事");
    TXMLDriveselectDlg dlg(d);
    dlg.listmedia = [&] { return std::vector<mediumentry>{{cd, QStringLiteral("CDROM")}}; };
    dlg.diskno = 2;
    dlg.flagfirstt = false;
    dlg.show();
    // Checked after show(), since before it a child reports itself invisible whatever the look of
    // the dialog.
    EXPECT_FALSE(dlg.driveComboBox->isVisible());
    EXPECT_FALSE(dlg.sansyoubtn->isVisible());
    EXPECT_TRUE(dlg.Memo2->text().startsWith(QStringLiteral("2枚目のメディアをドライブに挿入して")));
    // No row is chosen, as the combo box is hidden in this look; OK has to find medium 2 among the
    // listed media by itself.
    dlg.OKBtnClick();
    EXPECT_TRUE(info.shown.isEmpty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedfilename, index2);
}

// The medium dialog itself is never shown, only its browse handler is called. The empty medium
// list therefore tells nothing, and message 0 is the one about the chosen file.
TEST(MediumDialog, BrowseButtonAcceptsOnlyIndexFiles) {
    testsupport::TempDir dir;
    InfoRecorder info;
    settings();
    const QString index = writeMedium(dir.file(QStringLiteral("work/Disk1")), 1, 1, QStringLiteral("甲工事"));
    fixture::writeText(dir.file(QStringLiteral("work/Disk1/photo.xml")), QStringLiteral("x"));
    deliverystate d;
    TXMLDriveselectDlg dlg(d);
    dlg.listmedia = [] { return std::vector<mediumentry>{}; };
    // Builds an answer for one showing of the file chooser: it types the path and accepts. The
    // path is captured by value because the answer runs later, inside sansyoubtnClick.
    auto choose = [](const QString& file) {
        return [file](QWidget* w) {
            auto* c = qobject_cast<Tfileselect2Dlg*>(w);
            ASSERT_NE(c, nullptr);
            c->Edit1->setText(file);
            c->accept();
            c->setProperty("testsupport_answered", false);  // the chooser may be shown again
        };
    };
    {
        testsupport::ModalAnswerer answer({choose(dir.file(QStringLiteral("work/Disk1/photo.xml")))});
        dlg.sansyoubtnClick();
        EXPECT_EQ(info.shown.value(0),
                  QStringLiteral("INDEX_D.XML、INDEX_C.XML、INDEX_ED.XML、INDEX_EC.XML のいずれかのファイルを選択して下さい。"));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    {
        // Two answers for one click: the empty name is refused with message 1 and the chooser
        // comes up again, then the index file is taken. With only one answer the second showing
        // would have none.
        testsupport::ModalAnswerer answer({choose(QString()), choose(index)});
        dlg.sansyoubtnClick();
        EXPECT_EQ(info.shown.value(1), QStringLiteral("未だファイルが選択されていません。"));
        EXPECT_EQ(dlg.selectedfilename, index);
        // The folder of the chosen file is remembered with its closing slash.
        EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("参照フォルダ"), QString()),
                  dir.file(QStringLiteral("work/Disk1/")));
    }
}

// A file chosen in the list with the keys is taken as a click takes it.
TEST(FileChooser, TheFileListFollowsTheKeys) {
    testsupport::TempDir dir;
    for (const char* f : {"a/INDEX_C.XML", "a/PHOTO.XML"}) fixture::writeText(dir.file(QString::fromUtf8(f)), QStringLiteral("x"));
    Tfileselect2Dlg dlg(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"));
    dlg.flagmultiselect = false;
    dlg.inidir = dir.file(QStringLiteral("a"));
    dlg.show();
    // Waits for the list to hold both files before any key is sent; a key sent to a list still
    // being filled would choose nothing.
    ASSERT_TRUE(testsupport::waitFor([&] { return dlg.FileListBox1->count() == 2; }));
    dlg.FileListBox1->setFocus();
    // No row is current at first, so the first Down goes to INDEX_C.XML and the second to
    // PHOTO.XML.
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(dlg.FileListBox1, &press);
    }
    EXPECT_EQ(dlg.Edit1->text(), dir.file(QStringLiteral("a/PHOTO.XML")));
}

TEST(FileChooser, HelpPanelShowsItsTopicAtTheRightEdge) {
    Tfileselect2Dlg dlg(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"));
    dlg.help2Panel->click();
    QTextBrowser* h = t4::help_window();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->source().toLocalFile().endsWith(QStringLiteral("/help/3.html")));
    EXPECT_TRUE(h->toPlainText().contains(QStringLiteral("INDEX_C.XML")));
    // QRect::right() is left + width - 1, hence the + 1 below. On a screen of 1024 x 768 at 0,0
    // the wanted left is 1023 + 1 - 550 = 474 and the top (768 - 330) / 2 = 219. Only size and top
    // are compared with it; sideways, the frame's right edge counts, as the frame may push the
    // window inwards.
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    // At the right edge with its frame inside the screen.
    const QRect want(g.right() + 1 - 550, g.top() + (g.height() - 330) / 2, 550, 330);
    EXPECT_EQ(h->geometry().size(), want.size());
    EXPECT_EQ(h->geometry().top(), want.top());
    EXPECT_EQ(h->frameGeometry().right(), QGuiApplication::primaryScreen()->availableGeometry().right());
    h->close();
}

// The browse form's ヘルプ opens the topic of the way the form was opened, 550 wide at the
// right edge of the screen.
TEST(BrowseFormHelp, TopicFollowsTheBrowseMode) {
    pe::Engine engine;
    OpenDelivery d(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"));
    TbyougaForm2 form(engine, d);
    // Only the first element spells out std::pair; the list takes its type from it and the others
    // convert. Modes 1 and 2 share topic 13.
    for (const auto& [mode, topic] : {std::pair{1, 13}, {2, 13}, {3, 14}, {4, 15}}) {
        // The init-capture copies mode into a variable of its own, since a structured binding
        // cannot be captured directly in C++17.
        form.browsemode = [mode = mode] { return mode; };
        form.help2Panel->click();
        QTextBrowser* h = t4::help_window();
        ASSERT_NE(h, nullptr) << mode;
        EXPECT_TRUE(h->source().toLocalFile().endsWith(QStringLiteral("/help/%1.html").arg(topic))) << mode;
        EXPECT_EQ(h->geometry().width(), 550) << mode;
        EXPECT_EQ(h->frameGeometry().right(), QGuiApplication::primaryScreen()->availableGeometry().right()) << mode;
    }
    // The help window is not owned by the form, so it is closed here rather than left open for
    // later tests.
    t4::close_help_window();
}

// The shooting place chosen with the keys selects its photos as a click does.
TEST(BrowseFormSearch, ThePlaceListFollowsTheKeys) {
    InfoRecorder info;  // the photos' files are not there
    pe::Engine engine;
    OpenDelivery d(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"));
    for (const char* place : {"No.1", "No.2", "No.2", "No.3"}) {
        tsdata p;
        // The size is read before the push, so the names run from P1.JPG to P4.JPG. P2 and P3
        // share No.2, which leaves three places in the list for four photos.
        p.syasinfilemei = QStringLiteral("P%1.JPG").arg(d.xmlphotofunc.xmlsdata.size() + 1);
        p.satueikasyo = QString::fromUtf8(place);
        d.xmlphotofunc.xmlsdata.push_back(p);
    }
    TbyougaForm2 form(engine, d);
    form.kensakuButtonClick();
    ASSERT_EQ(form.ListBox1->count(), 3);
    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(form.ListBox1, &press);
    };
    form.ListBox1->setFocus();
    key(Qt::Key_Down);  // the first row becomes current
    key(Qt::Key_Down);
    ASSERT_EQ(form.ListBox1->currentItem()->text(), QStringLiteral("No.2"));
    ASSERT_EQ(d.xmlphotofunc.xmlsdata2.size(), 2u);
    EXPECT_EQ(d.xmlphotofunc.xmlsdata2[0].syasinfilemei, QStringLiteral("P2.JPG"));
    // End goes to No.3, the place of P4 alone; the selection is replaced, not added to the two
    // photos of No.2.
    key(Qt::Key_End);
    ASSERT_EQ(d.xmlphotofunc.xmlsdata2.size(), 1u);
    EXPECT_EQ(d.xmlphotofunc.xmlsdata2[0].syasinfilemei, QStringLiteral("P4.JPG"));
}

// Page mode: the drawing lists offer the lower half of a page turned to by 前, 次 or 最後 other
// than the first through the lower strip; other kinds and 最初 show a page without it.
TEST(BrowseFormPages, DrawingPagesAfterTheFirstGetTheLowerStrip) {
    pe::Engine engine;
    OpenDelivery d(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer"));
    TbyougaForm2 form(engine, d);
    form.change_flagphoto_false();
    using strip = PageStripView::strip;
    // press is a pointer to the handler of the button, called on the form below. from and to are
    // page numbers of a three-page document, so 前 from 3 lands on 2 and still gets the lower
    // strip, while from 2 it lands on page 1 and gets none.
    const struct {
        const char* kind;
        void (TbyougaForm2::*press)();
        int from, to;
        strip want;
    } cases[] = {
        {"DRAWING", &TbyougaForm2::nextbtnClick, 1, 2, strip::lower},
        {"DRAWINGS", &TbyougaForm2::lastbtnClick, 1, 3, strip::lower},
        {"DRAWINGF", &TbyougaForm2::priorbtnClick, 3, 2, strip::lower},
        {"DRAWING", &TbyougaForm2::priorbtnClick, 2, 1, strip::none},
        {"DRAWING", &TbyougaForm2::firstbtnClick, 3, 1, strip::none},
        {"REPORT", &TbyougaForm2::nextbtnClick, 1, 2, strip::none},
        {"MEET", &TbyougaForm2::lastbtnClick, 1, 3, strip::none},
    };
    for (const auto& c : cases) {
        form.currentnodetext = QString::fromLatin1(c.kind);
        engine.store.pagecount = 3;
        engine.store.currentpage = c.from;
        // Set to values no case expects, so that a handler which leaves the strip or the origin
        // untouched fails.
        form.pageview->arrow = strip::upper;
        form.pageview->originymm = 50;
        (form.*c.press)();
        EXPECT_EQ(engine.store.currentpage, c.to) << c.kind << " " << c.from;
        EXPECT_EQ(form.pageview->arrow, c.want) << c.kind << " " << c.from;
        EXPECT_EQ(form.pageview->originymm, 0) << c.kind << " " << c.from;
    }
}

TEST(TimedNotice, WaitsForItsTimeAndReportsASecondNotice) {
    InfoRecorder info;
    QElapsedTimer t;
    t.start();
    bool nestedShown = false;
    // Fires while the first notice is waiting, because show_timed_notice keeps the event loop
    // running until its time is up. The state is stored and checked afterwards, when the locals
    // captured by reference are still alive.
    QTimer::singleShot(50, [&] {
        nestedShown = timed_notice_shown();
        show_timed_notice(QStringLiteral("二つ目"), 10);
    });
    show_timed_notice(QStringLiteral("これより後の写真はありません。"), 300);
    // Leaves 10 ms of slack for timer granularity below the 300 ms asked for.
    EXPECT_GE(t.elapsed(), 290);
    EXPECT_TRUE(nestedShown);
    // The second notice is turned down with an error message; its own text is never among the
    // messages.
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #3492")});
    EXPECT_FALSE(timed_notice_shown());
}

TEST(DisplayItemsDialog, SevenItemsAreRefusedAndAChangeIsSaved) {
    InfoRecorder info;
    settings();
    // Slot 2 is the one TcomenthenkouDlg(2) edits. Items are separated by "#", with one after the
    // last item too.
    startup().displayitemstrings[2] = QStringLiteral("写真ファイル名#写真タイトル#");
    {
        TcomenthenkouDlg dlg(2);
        EXPECT_EQ(dlg.ListBox2->items(), (QStringList{QStringLiteral("写真ファイル名"), QStringLiteral("写真タイトル")}));
        dlg.OKBtnClick();  // nothing changed
        EXPECT_FALSE(dlg.flagchanged);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    TcomenthenkouDlg dlg(2);
    for (int i = 0; i < 5; ++i) dlg.ListBox1->item(i)->setSelected(true);
    // The five selected items go in at position 1, between the two already there: 2 + 5 = 7, and
    // 写真タイトル moves from row 1 to row 6. A name already in the list is not dropped, so 写真ファイル名 now
    // stands in rows 0 and 1.
    dlg.ListBox2->dropFrom(dlg.ListBox1, 1);
    EXPECT_EQ(dlg.ListBox2->items().size(), 7);
    EXPECT_EQ(dlg.ListBox2->items().value(1), QStringLiteral("写真ファイル名"));
    dlg.OKBtnClick();
    EXPECT_EQ(info.shown.value(0), QStringLiteral("６データを超えるデータは表示できません。\r６データ以下にして下さい。"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // Row 6 is the last of the seven; deleting it brings the list to six, the most that OK
    // accepts.
    dlg.ListBox2->setCurrentRow(6);
    dlg.DeletepopupmenuClick();
    dlg.koumokumei0->setChecked(true);
    dlg.OKBtnClick();
    EXPECT_TRUE(dlg.flagchanged);
    const QString saved = read_setting(QStringLiteral("環境"), QStringLiteral("表示項目string2"), QString());
    // The change must reach both the settings and the values the running program uses, and in the
    // same form.
    EXPECT_EQ(saved, startup().displayitemstrings[2]);
    EXPECT_TRUE(saved.startsWith(QStringLiteral("写真ファイル名#写真ファイル名#写真ファイル名・メディア番号#")));
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("項目名表示"), QString()), QStringLiteral("0"));
}
