#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "recordinghost.h"

#include "commonui/fontcolordialog.h"
#include "commonui/makatibutton.h"
#include "platformui/screenfit.h"
#include "common/settings.h"
#include "platform/cp932.h"
#include "modalanswerer.h"
#include "settingsfixture.h"
#include "testsupport.h"

#include <QApplication>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace guide;

namespace {

// A stored text with a plain line and a line holding one link word.
QString storedWithLink(const QString& plain, const QString& link) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("ＭＳ 明朝")});
    f.setFontPointSize(10);
    c.insertText(plain, f);
    c.insertBlock();
    c.insertText(QStringLiteral("詳しくは"), f);
    QTextCharFormat l = f;
    l.setFontWeight(QFont::Bold);
    l.setFontUnderline(true);
    c.insertText(link, l);
    c.insertText(QStringLiteral("を見てください。"), f);
    return rtf::writeStored(doc);
}

class GuideServiceTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        reset_guide_state();
        GuideState& s = guide_state();
        s.exefolder = tmp_.path() + "/prog";
        s.authoring = false;
        s.developerFolder = false;
        s.table().clear();
        s.table().linkwords = QStringList{QString(), QStringLiteral("【】"), QStringLiteral("工種")};
        s.table().ensure(1, 120);
        for (int g = 1; g <= 120; ++g)
            s.table().setField(1, g, Text, storedWithLink(QStringLiteral("ガイド%1").arg(g), QStringLiteral("【写真一覧表示】")));
        s.table().ensure(200, 2);
        s.table().setField(200, 1, Text, storedWithLink(QStringLiteral("ボタンの説明"), QStringLiteral("工種")));
        s.table().setField(200, 2, Text, storedWithLink(QStringLiteral("工種の説明"), QStringLiteral("工種")));
        set_noshow_flags(QString());
        guide_state().host = &host;
    }
    void TearDown() override {
        reset_guide_state();
        guide_state().host = nullptr;
        SettingsFixture::TearDown();
    }
    TzguideForm* shown() {
        TzguideForm* f = current_guideform();
        return f && f->isVisible() ? f : nullptr;
    }
    RecordingGuideHost host;
    QStringList& notices = host.boxes.infos;
};

}  // namespace

TEST(GuidePlacement, AuthoredPositionIsScaledFromA1024By768Screen) {
    // (500 + 150) × 1280 / 1024 − 150 = 662.5, rounded to the even neighbour.
    const QRect r = place_guide(QPoint(500, 100), QSize(300, 500), QPoint(0, 0), QSize(1280, 1024));
    EXPECT_EQ(r.x(), 662);
    EXPECT_EQ(r.size(), QSize(300, 500));
    // A screen of 1074 or less keeps the authored place; the right and bottom edges clamp.
    EXPECT_EQ(place_guide(QPoint(500, 100), QSize(300, 500), QPoint(10, 20), QSize(1024, 768)).topLeft(),
              QPoint(510, 120));
    EXPECT_EQ(place_guide(QPoint(0, 400), QSize(300, 500), QPoint(0, 0), QSize(1024, 768)).y(), 730 - 500);
    EXPECT_EQ(place_guide(QPoint(900, 0), QSize(300, 200), QPoint(0, 0), QSize(1024, 768)).x(), 724);
    EXPECT_EQ(place_guide(QPoint(-900, -50), QSize(300, 200), QPoint(0, 0), QSize(1024, 768)).topLeft(), QPoint(0, 0));
}

TEST_F(GuideServiceTest, ShowGuideOnceWhileAGuideIsVisibleKeepsItsFlagClear) {
    zshow_guide(1);
    ASSERT_TRUE(shown());
    zshow_guide_once(2);
    EXPECT_EQ(guide_state().zguideno, 1);
    EXPECT_FALSE(guide_state().zguide_shown_flags[2]);
    run_deferred(Deferred::Close);
    EXPECT_FALSE(zis_guideform_visible());
    zshow_guide_once(2);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->guideno(), 2);
    EXPECT_TRUE(guide_state().zguide_shown_flags[2]);
    run_deferred(Deferred::Close);
    zshow_guide_once(2);
    EXPECT_FALSE(zis_guideform_visible());
}

static void waitFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A guide shown over a dialog closes with it; one shown as the dialog closes (the next step's)
// stays.
TEST_F(GuideServiceTest, AGuideClosesWithTheDialogItWasShownOver) {
    for (const int wait : {400, 0}) {
        QDialog dialog;
        dialog.setModal(true);
        QTimer::singleShot(0, &dialog, [&] {
            zshow_guide(1);
            if (wait) waitFor(wait);
            dialog.accept();
        });
        dialog.exec();
        for (int i = 0; i < 50 && deferred_running(Deferred::Close); ++i) waitFor(20);
        EXPECT_EQ(zis_guideform_visible(), wait == 0) << wait;
        run_deferred(Deferred::Close);
    }
}

// The next step's dialog opens while the guide of the one before is closing with its dialog:
// the next guide stays.
TEST_F(GuideServiceTest, TheNextDialogsGuideOutlastsTheClosingOfTheGuideBefore) {
    QDialog first;
    first.setModal(true);
    QTimer::singleShot(0, &first, [&] {
        zshow_guide(1);
        waitFor(400);
        first.accept();
    });
    first.exec();
    ASSERT_TRUE(deferred_running(Deferred::Close));
    QDialog next;
    next.setModal(true);
    QTimer::singleShot(0, &next, [&] {
        zshow_guide(3);
        waitFor(600);
        EXPECT_TRUE(shown()) << "the guide of the next dialog was closed";
        EXPECT_EQ(guide_state().zguideno, 3);
        next.accept();
    });
    next.exec();
}

// Over a screen that is not modal the guide keeps off its controls as well, and goes when the
// screen closes.
TEST_F(GuideServiceTest, AGuideOverAScreenThatIsNotModalKeepsOffItsControlsAndClosesWithIt) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget screen;
    screen.setGeometry(area.left() + 380, area.top() + 60, 400, 300);
    auto* field = new QLineEdit(&screen);
    field->setGeometry(100, 60, 200, 24);
    auto* done = new QPushButton(QStringLiteral("入力完了"), &screen);
    done->setGeometry(150, 240, 100, 30);
    screen.show();
    QApplication::processEvents();
    zshow_guide(1);
    ASSERT_TRUE(shown());
    for (const QWidget* c : {static_cast<QWidget*>(field), static_cast<QWidget*>(done)})
        EXPECT_FALSE(shown()->frameGeometry().intersects(QRect(c->mapToGlobal(QPoint(0, 0)), c->size())))
            << c->metaObject()->className();
    waitFor(400);
    screen.hide();
    for (int i = 0; i < 50 && zis_guideform_visible(); ++i) waitFor(20);
    EXPECT_FALSE(zis_guideform_visible());
    plat::keep_windows_inside_screen(false);
}

TEST_F(GuideServiceTest, NoShowFlagStopsAGuideButMakesItCurrent) {
    set_noshow_flags(QString(11, QLatin1Char('0')) + QLatin1Char('1'));
    zshow_guide(12);
    EXPECT_FALSE(zis_guideform_visible());
    EXPECT_EQ(guide_state().zguideno, 12);
    EXPECT_EQ(guide_state().zcno, 1);
    zshow_guide(12);
    EXPECT_FALSE(zis_guideform_visible());
    // Guides 30 to 49 ignore the flag when a running course shows them.
    set_noshow_flags(QString(200, QLatin1Char('1')));
    zshow_course_guide(0, 35);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->guideno(), 35);
    zshow_course_guide(0, 50);
    EXPECT_EQ(current_guideform()->guideno(), 35);
}

TEST_F(GuideServiceTest, OlderCourseBlocksShowGuide) {
    guide_state().zcno = 7;
    zshow_guide(3);
    EXPECT_FALSE(zis_guideform_visible());
    EXPECT_EQ(guide_state().zguideno, 0);
}

TEST_F(GuideServiceTest, DoNotShowButtonWritesTheFlagAndStopsEveryRoute) {
    zshow_guide(12);
    ASSERT_TRUE(shown());
    shown()->guidebutton0Click();
    run_deferred(Deferred::Close);
    const QString stored = t4::read_setting(QStringLiteral("guide"), QStringLiteral("新ガイド表示要否"), QString());
    ASSERT_GE(stored.size(), 12);
    EXPECT_EQ(stored[11], QLatin1Char('1'));
    EXPECT_EQ(stored.count(QLatin1Char('1')), 1);
    zshow_guide(12);
    zshow_guide_once(12);
    guide_state().zcno = 1;
    zshow_course_guide(0, 12);
    EXPECT_FALSE(zis_guideform_visible());
}

TEST_F(GuideServiceTest, EnterCloseLeavesLinkWindowsOpen) {
    zshow_guide(5);
    zclose_guide_on_enter(11);
    EXPECT_FALSE(zis_guideform_visible());
    EXPECT_EQ(guide_state().zguideno, -1);
    guide_state().zcno = kLinkCourse;
    guide_state().zguide_linkstack = QStringLiteral("1#");
    zshow_course_guide(0, 1);
    ASSERT_TRUE(shown());
    zclose_guide_on_enter(12);
    EXPECT_TRUE(shown());
}

TEST_F(GuideServiceTest, PanelFollowsFieldSixAndTwoButtonsSitSideBySide) {
    GuideTable& t = guide_state().table();
    t.setField(1, 3, LowerPanel, QString());
    zshow_guide(3);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->guideButton->isVisible());
    EXPECT_TRUE(f->printButton2->isVisible());
    EXPECT_GT(f->printButton2->x(), f->width() / 2);
    EXPECT_GT(f->printButton2->y(), f->height() / 2);

    t.ensure(7, 2);
    t.setField(7, 2, Buttons, QStringLiteral("次へ&戻る"));
    guide_state().zcno = 7;
    zshow_course_guide(0, 2);
    f = shown();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->guideButton->text(), "次へ");
    EXPECT_EQ(f->guideButton2->text(), "戻る");
    ASSERT_TRUE(f->guideButton2->isVisible());
    EXPECT_LT(f->guideButton2->x(), f->guideButton->x());
    // The second button goes back one guide.
    f->guideButton2Click();
    run_deferred(Deferred::Jump);
    EXPECT_EQ(guide_state().zguideno, 1);
}

// Guides placed narrow beside a screen still show their three buttons apart and whole.
TEST_F(GuideServiceTest, NarrowGuidesKeepTheirButtonsApart) {
    GuideTable& t = guide_state().table();
    int n = 20;
    for (const int width : {170, 200, 274, 330}) {
        ++n;
        t.setField(1, n, Width, QString::number(width));
        t.setField(1, n, Height, QStringLiteral("400"));
        zshow_guide(n);
        TzguideForm* f = shown();
        ASSERT_TRUE(f) << width;
        // Never narrower than its whole title needs.
        ASSERT_EQ(f->width(), std::max(width, plat::width_for_title(f->windowTitle())));
        const QWidget* buttons[] = {f->guidebutton0, f->guideButton, f->printButton};
        for (const QWidget* b : buttons) {
            ASSERT_TRUE(b->isVisible()) << width;
            const QRect r(b->mapTo(f, QPoint(0, 0)), b->size());
            EXPECT_TRUE(f->rect().contains(r)) << width << " " << b->objectName().toStdString();
            EXPECT_GE(r.top(), f->RichEdit1->geometry().bottom()) << width << " " << b->objectName().toStdString();
            for (const QWidget* o : buttons) {
                if (o == b) continue;
                EXPECT_FALSE(r.intersects(QRect(o->mapTo(f, QPoint(0, 0)), o->size()))) << width;
            }
        }
    }
}

TEST_F(GuideServiceTest, LinksStackUpAndReturnAlongTheStack) {
    zshow_guide(4);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    // The link word is found at its place in the text.
    const QString text = f->RichEdit1->toPlainText();
    const int at = text.indexOf(QStringLiteral("写真一覧表示"));
    ASSERT_GT(at, 0);
    QString word;
    ASSERT_TRUE(f->zis_linkword(at + 2, &word));
    EXPECT_EQ(word, "【写真一覧表示】");
    EXPECT_FALSE(f->zis_linkword(1, &word));

    f->zexecute_link(word);
    run_deferred(Deferred::Link);
    TzguideForm* l1 = shown();
    ASSERT_TRUE(l1);
    EXPECT_NE(l1, f);
    EXPECT_EQ(l1->windowTitle(), "ヘルプ　No. 1");
    // The lower panel shows field 5 ("戻る" in a new link text); either caption returns.
    EXPECT_EQ(l1->guideButton->text(), "戻る");
    EXPECT_TRUE(l1->topButton->isVisible());
    EXPECT_EQ(guide_state().zcno, kLinkCourse);

    l1->zexecute_link(QStringLiteral("工種"));
    run_deferred(Deferred::Link);
    TzguideForm* l2 = shown();
    ASSERT_TRUE(l2);
    EXPECT_EQ(l2->windowTitle(), "リンク　No. 2");
    EXPECT_EQ(l2->guideButton->text(), "戻る");
    EXPECT_EQ(guide_state().zgfsuu, 3);

    // The Japanese caption is what sends the click back along the links.
    l2->guideButtonClick();
    EXPECT_TRUE(deferred_running(Deferred::LinkReturn));
    run_deferred(Deferred::LinkReturn);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->windowTitle(), "ヘルプ　No. 1");
    shown()->guideButtonClick();
    run_deferred(Deferred::LinkReturn);
    ASSERT_TRUE(shown());
    EXPECT_EQ(guide_state().zcno, 1);
    EXPECT_EQ(guide_state().zguideno, 4);
    EXPECT_EQ(guide_state().zgfsuu, 1);
    EXPECT_TRUE(guide_state().zguide_linkstack.isEmpty());
}

// A right click on selected guide text opens the font dialog preset with the selection's format and
// gives the selection what the user confirms; without a selection nothing opens.
TEST_F(GuideServiceTest, RightClickOnSelectedTextSetsItsFont) {
    zshow_guide(4);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    QWidget* viewport = f->RichEdit1->viewport();
    testsupport::ModalAnswerer answers({[](QWidget* w) {
        auto* d = qobject_cast<t4::FontColorDialog*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->currentFont().pointSize(), 10);
        QFont large = d->currentFont();
        large.setPointSize(20);
        d->setCurrentFont(large);
        d->setCurrentColour(Qt::red);
        d->accept();
    }});
    const QPoint at(30, 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);  // nothing selected
    QTextCursor c(f->RichEdit1->document());
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    f->RichEdit1->setTextCursor(c);
    QApplication::sendEvent(viewport, &press);
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.unexpected, 0);
    QTextCursor first(f->RichEdit1->document());
    first.setPosition(1);
    EXPECT_EQ(first.charFormat().fontPointSize(), 20);
    EXPECT_EQ(first.charFormat().foreground().color(), QColor(Qt::red));
    first.setPosition(5);
    EXPECT_EQ(first.charFormat().fontPointSize(), 10);
}

// "次へ" on guide 100 ends the guide in any course; only course 1 closes its window afterwards.
TEST_F(GuideServiceTest, NextOnGuide100EndsTheGuideAndClosesOnlyInCourseOne) {
    guide_state().developerFolder = true;  // guide 100 is not modal here
    for (const int course : {1, 7}) {
        SCOPED_TRACE(course);
        GuideState& s = guide_state();
        s.table().ensure(course, 100);
        s.table().setField(course, 100, Buttons, QStringLiteral("次へ"));
        s.table().setField(course, 100, LowerPanel, QStringLiteral("1"));
        s.zcno = course;
        s.zguideno = 0;
        zshow_course_guide(0, 100);
        TzguideForm* f = shown();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->guideButton->text(), "次へ");
        notices.clear();
        f->guideButtonClick();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(notices, QStringList{"《忘備録》not is_programingの時はこのオペガイドはshowmodal動作をします。"});
        EXPECT_EQ(deferred_running(Deferred::Close), course == 1);
        // No step 101 was shown.
        EXPECT_FALSE(zis_guideform_visible());
        run_deferred(Deferred::Close);
    }
}

TEST_F(GuideServiceTest, WebAndHintLinksLeaveTheWindow) {
    const QStringList& opened = host.opened;
    zshow_guide(4);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    f->zexecute_link(QStringLiteral("http://www.example.jp/"));
    EXPECT_EQ(opened, QStringList{"http://www.example.jp/"});
    EXPECT_EQ(shown(), f);
    EXPECT_FALSE(deferred_running(Deferred::Link));
    f->zexecute_link(QStringLiteral("(12)"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("初級編タブ")));
    EXPECT_EQ(shown(), f);
    EXPECT_TRUE(guide_state().zguide_linkstack.isEmpty());
}

// A link word without a link text yet is listed and opens its window all the same: the word in the
// title strip, no text, and the button back to the guide it came from. Followed again, it keeps
// its number.
TEST_F(GuideServiceTest, UnknownLinkWordIsListedAndOpensItsWindow) {
    zshow_guide(4);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    f->zexecute_link(QStringLiteral("知らない言葉"));
    const int m = int(guide_state().table().linkwords.indexOf(QStringLiteral("知らない言葉")));
    ASSERT_GT(m, 2);
    EXPECT_EQ(guide_state().zguide_linkstack, QString::number(m) + "#");
    run_deferred(Deferred::Link);
    TzguideForm* l = shown();
    ASSERT_TRUE(l);
    EXPECT_NE(l, f);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("ヘルプ　No. %1").arg(m));
    EXPECT_TRUE(l->topButton->isVisible());
    EXPECT_EQ(l->topButton->CaptionLines().join(QString()).trimmed(), "知らない言葉");
    EXPECT_TRUE(l->RichEdit1->toPlainText().trimmed().isEmpty());
    l->guideButtonClick();
    run_deferred(Deferred::LinkReturn);
    ASSERT_TRUE(shown());
    EXPECT_EQ(guide_state().zcno, 1);
    EXPECT_EQ(guide_state().zguideno, 4);
    EXPECT_TRUE(guide_state().zguide_linkstack.isEmpty());
    shown()->zexecute_link(QStringLiteral("知らない言葉"));
    EXPECT_EQ(guide_state().zguide_linkstack, QString::number(m) + "#");
    EXPECT_EQ(guide_state().table().linkwords.count(QStringLiteral("知らない言葉")), 1);
}

TEST_F(GuideServiceTest, HostIsAskedForTheDemoTreeAndTheFileSelection) {
    zshow_guide(29);
    ASSERT_TRUE(shown());
    shown()->guideButtonClick();
    EXPECT_EQ(host.demoTrees, 1);
    run_deferred(Deferred::Close);
    // The file selection on screen holds back one-time guides.
    host.fileSelection = true;
    zshow_guide_once(30);
    EXPECT_FALSE(zis_guideform_visible());
    EXPECT_FALSE(guide_state().zguide_shown_flags[30]);
    host.fileSelection = false;
    zshow_guide_once(30);
    EXPECT_TRUE(zis_guideform_visible());
}

TEST_F(GuideServiceTest, WithoutAHostGuidesStillShowAndTheLogSaysSo) {
    const QString savedLog = t4::logfilename;
    t4::logfilename = tmp_.path() + "/log.txt";
    guide_state().host = nullptr;
    zshow_guide(4);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    f->zexecute_link(QStringLiteral("http://www.example.jp/"));
    f->zexecute_link(QStringLiteral("(12)"));
    t4::logfilename = savedLog;
    const QString log = plat::fromCp932(testsupport::readBytes(tmp_.path() + "/log.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("guide: no host for mainWindow")));
    EXPECT_TRUE(log.contains(QStringLiteral("guide: no host for openUrl")));
    EXPECT_TRUE(log.contains(QStringLiteral("guide notice: ")));
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

// A host without the program's services: links and notices go to the log, nothing opens.
TEST_F(GuideServiceTest, WithoutServicesLinksAndNoticesAreLogged) {
    const QString savedLog = t4::logfilename;
    t4::logfilename = tmp_.path() + "/log.txt";
    host.program = nullptr;
    zshow_guide(4);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    f->zexecute_link(QStringLiteral("https://www.example.jp/a"));
    f->zexecute_link(QStringLiteral("(12)"));
    t4::logfilename = savedLog;
    const QString log = plat::fromCp932(testsupport::readBytes(tmp_.path() + "/log.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("zexecute_link: not opened https://www.example.jp/a"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("guide notice: "))) << log.toStdString();
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

// A guide or course missing from the table is made with the fields of a new guide and shown: an
// empty window whose 次へ goes on to the next; the table is only held in memory.
TEST_F(GuideServiceTest, MissingGuideOrCourseIsMadeWithTheNewGuideFields) {
    GuideState& s = guide_state();
    zshow_guide(150);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->guideno(), 150);
    EXPECT_EQ(s.table().highest(1), 150);
    EXPECT_EQ(s.table().fields(1, 150), newGuideFields(1));
    EXPECT_EQ(s.table().fields(1, 121), newGuideFields(1));
    EXPECT_EQ(shown()->windowTitle(), QStringLiteral("ガイド　No. 150"));
    EXPECT_EQ(shown()->guideButton->text(), QStringLiteral("次へ"));
    EXPECT_TRUE(shown()->RichEdit1->toPlainText().isEmpty());
    shown()->guideButton->click();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->guideno(), 151);
    EXPECT_EQ(s.table().highest(1), 151);
    run_deferred(Deferred::Close);

    // An older course not in the table: the courses up to it are made, each with an empty guide 0.
    s.zcno = 7;
    zshow_course_guide(0, 2);
    ASSERT_TRUE(shown());
    EXPECT_EQ(s.table().courseCount(), 200);
    EXPECT_EQ(s.table().highest(7), 2);
    EXPECT_EQ(s.table().highest(6), 0);
    EXPECT_EQ(shown()->windowTitle(), QStringLiteral("旧ガイド  ｺｰｽNo. 7   ｶﾞｲﾄﾞNo. 2"));
    EXPECT_EQ(shown()->guideButton->text(), QStringLiteral("次へ"));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(QFile::exists(s.exefolder + "/_zguidestring.txt"));
    run_deferred(Deferred::Close);

    // The table holds 300 courses; a guide number above 400 is refused.
    s.zcno = 350;
    zshow_course_guide(0, 1);
    EXPECT_EQ(notices, QStringList{QStringLiteral("error #3333-4")});
    EXPECT_FALSE(zis_guideform_visible());
    EXPECT_EQ(s.table().courseCount(), 200);
    notices.clear();
    s.zcno = 1;
    s.zguideno = 0;
    zshow_course_guide(0, 401);
    EXPECT_EQ(notices, QStringList{QStringLiteral("error #3333-4")});
    EXPECT_FALSE(zis_guideform_visible());
}

TEST_F(GuideServiceTest, DamagedGuideFileShowsNoGuide) {
    QDir().mkpath(guide_state().exefolder);
    testsupport::writeBytes(guide_state().exefolder + "/_zguidestring.txt", "Ver.1\r\n\r\n2\r\n1\r\nzcno=\r\n");
    EXPECT_TRUE(zread_guidestring());
    EXPECT_EQ(guide_state().table().courseCount(), 0);
    // The user is told once which line of which file could not be read.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("ガイドデータファイルの 5 行目が読めません。"))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("_zguidestring.txt")));
    zshow_guide(1);
    EXPECT_FALSE(zis_guideform_visible());
    EXPECT_EQ(notices.size(), 1);
}

// The guide file is read when a guide is first needed, so start-up does not wait for it; freeing
// the guide data drops a read still to come.
TEST_F(GuideServiceTest, GuideFileReadOnFirstUse) {
    GuideState& s = guide_state();
    QDir().mkpath(s.exefolder);
    const QString file = s.exefolder + "/_zguidestring.txt";
    auto writeCourses = [&](int courses) {
        GuideTable t;
        t.linkwords = QStringList{QStringLiteral("工種")};
        t.ensure(courses, 1);
        t.setField(courses, 1, Buttons, QStringLiteral("閉じる"));
        ASSERT_TRUE(writeGuideFile(file, t, QStringLiteral("1")));
    };
    writeCourses(2);
    EXPECT_TRUE(zread_guidestring());
    writeCourses(3);
    EXPECT_EQ(s.table().courseCount(), 3);
    EXPECT_EQ(s.table().field(3, 1, Buttons), QStringLiteral("閉じる"));
    EXPECT_EQ(s.table().linkwords, QStringList{QStringLiteral("工種")});
    EXPECT_TRUE(s.loaded);

    EXPECT_TRUE(zread_guidestring());
    zfree_guidedata();
    writeCourses(4);
    EXPECT_EQ(s.table().courseCount(), 0);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(GuideServiceTest, PointerWindowsStandAtTheirLinesOrAtTheDefault) {
    QStringList f = newGuideFields(1);
    f[pointerField(1, 0)] = "arrow.png";
    f[pointerField(1, 1)] = "4";
    f[pointerField(1, 2)] = "3";
    f[pointerField(1, 3)] = "17";
    f[pointerField(1, 4)] = "18";
    f[pointerField(3, 0)] = "help.bmp";
    const auto places = pointer_places(f, QPoint(100, 200), 5, [](int line) { return 300 + 20 * line; }, "/p");
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0].rect, QRect(109, 359, 17, 18));
    EXPECT_EQ(places[0].image, "/p/オペレーションガイド関係/デモ工事/guidebuttonimages/arrow.png");
    EXPECT_EQ(places[1].index, 3);
    EXPECT_EQ(places[1].rect, QRect(130, 230, 11, 11));

    // Shown with the window; a missing picture leaves a blank window of the authored size.
    guide_state().table().courses[0][6] = f;
    guide_state().table().setField(1, 6, Text, storedWithLink("一", "二"));
    zshow_guide(6);
    ASSERT_TRUE(shown());
    shown()->show_guidebuttons();
    ASSERT_EQ(shown()->guidebuttons().size(), 2);
    EXPECT_FALSE(shown()->guidebuttons()[0]->hasImage());
    EXPECT_EQ(shown()->guidebuttons()[0]->size(), QSize(17, 18));
    // Outside authoring a drag moves nothing.
    TzguidebuttonForm* p = shown()->guidebuttons()[0];
    const QPoint before = p->pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(before + QPoint(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(p, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(30, 30), QPointF(before + QPoint(30, 30)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p, &release);
    EXPECT_EQ(p->pos(), before);

    // A click on the text with a pointer window hidden says so and shows it again.
    ASSERT_TRUE(p->isVisible());
    p->hide();
    QWidget* text = shown()->RichEdit1->viewport();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(text->width() - 3, text->height() - 3),
                      QPointF(text->mapToGlobal(QPoint(text->width() - 3, text->height() - 3))), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &click);
    EXPECT_EQ(notices, QStringList{QStringLiteral("error #8609")});
    EXPECT_TRUE(p->isVisible());
    notices.clear();
    QApplication::sendEvent(text, &click);
    EXPECT_TRUE(notices.isEmpty());

    // Reading the guide file again while a guide window and its pointer windows exist says so.
    EXPECT_TRUE(zread_guidestring());
    EXPECT_EQ(notices, (QStringList{QStringLiteral("error #1192-2"), QStringLiteral("111112")}));
}

TEST_F(GuideServiceTest, PrintedTenPointRunsAreTenPointWithA45MillimetrePitch) {
    zshow_guide(7);
    ASSERT_TRUE(shown());
    const QString pdf = tmp_.file("guide.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    ASSERT_TRUE(shown()->print_guide(printer));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                        "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<double> tops;
    QList<double> heights;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        tops << m.captured(2).toDouble();
        heights << m.captured(4).toDouble() - m.captured(2).toDouble();
    }
    ASSERT_GE(tops.size(), 2) << html.toStdString();
    // Line 1 starts 20 mm from the left and 10 mm from the top (paper without margins).
    EXPECT_NEAR(tops[1] - tops[0], 4.5 / 25.4 * 72, 0.3);
    EXPECT_NEAR(heights[0], 10.0, 0.6);
}

// A window with a title strip prints its caption as a bold 13-point second line; the text starts
// on line 4.
TEST_F(GuideServiceTest, PrintedTitleStandsOnTheSecondLine) {
    zshow_guide(4);
    ASSERT_TRUE(shown());
    shown()->zexecute_link(QStringLiteral("【写真一覧表示】"));
    run_deferred(Deferred::Link);
    TzguideForm* link = shown();
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->topButton->isVisible());
    const QString pdf = tmp_.file("link.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    ASSERT_TRUE(link->print_guide(printer));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                                                        "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QMap<QString, std::pair<double, double>> box;  // top and height by word
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        box.insert(m.captured(3), {m.captured(1).toDouble(), m.captured(2).toDouble() - m.captured(1).toDouble()});
    }
    ASSERT_TRUE(box.contains(QStringLiteral("【写真一覧表示】"))) << html.toStdString();
    ASSERT_TRUE(box.contains(QStringLiteral("ボタンの説明"))) << html.toStdString();
    const auto [titleTop, titleHeight] = box.value(QStringLiteral("【写真一覧表示】"));
    const double mm = 72 / 25.4;
    // Line n lies at 10 + 4.5 (n - 1) mm, its text raised by its height over 4 mm.
    EXPECT_NEAR(titleHeight, 13.0, 0.8);
    EXPECT_NEAR(titleTop, (14.5 - 0.6) * mm, 1.5);
    EXPECT_NEAR(box.value(QStringLiteral("ボタンの説明")).first, (23.5 + 0.5) * mm, 1.5);
}

// Printing reads the guide text again: its guard messages are shown, each once.
TEST_F(GuideServiceTest, PrintingShowsTheTextsGuardMessagesOnce) {
    guide_state().table().setField(
        1, 5, Text,
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil MS Mincho;}}$$%%&&\\pard\\f0\\fs20 abc\\zzzz def\\par $$%%&&ghi\\zzzz jkl\\par }$$%%&&"));
    zshow_guide(5);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    notices.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp_.file("guide5.pdf"));
    ASSERT_TRUE(f->print_guide(printer));
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Error #9876"))) << notices[0].toStdString();
}

// A guide text the reader cannot take is told, not printed half.
TEST_F(GuideServiceTest, PrintingAnUnreadableTextTellsWhy) {
    zshow_guide(5);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    guide_state().table().setField(
        1, 5, Text, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil MS Mincho;}}$$%%&&\\pard\\f0\\fs20 a\\'zzb\\par }$$%%&&"));
    notices.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tmp_.file("guide5bad.pdf"));
    EXPECT_FALSE(f->print_guide(printer));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("zz")) << notices[0].toStdString();
}

// A guide whose text cannot be read shows empty and says why.
TEST_F(GuideServiceTest, AnUnreadableGuideTextIsTold) {
    guide_state().table().setField(
        1, 5, Text, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil MS Mincho;}}$$%%&&\\pard\\f0\\fs20 a\\'zzb\\par }$$%%&&"));
    notices.clear();
    zshow_guide(5);
    TzguideForm* f = shown();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->RichEdit1->toPlainText().trimmed().isEmpty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("zz")) << notices[0].toStdString();
}

// A box opened over a guide: the guide moves off it to a place that leaves the buttons of the
// screen under the box in sight too.
TEST_F(GuideServiceTest, AGuideMovedForABoxKeepsOffTheButtonsOfTheScreenUnderIt) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget screen;
    screen.setGeometry(area.adjusted(8, 32, -8, -8));
    screen.show();
    QApplication::processEvents();
    zshow_guide(1);
    TzguideForm* g = shown();
    ASSERT_TRUE(g);
    g->setGeometry(QRect(screen.geometry().bottomRight() - QPoint(240, 190), QSize(200, 150)));
    QApplication::processEvents();
    // Buttons everywhere but where the guide stands and one free place at the top left.
    const QRect guideAt = plat::framed(g).adjusted(-20, -20, 20, 20);
    const QRect free(screen.geometry().topLeft() + QPoint(20, 20), plat::framed(g).size() + QSize(80, 80));
    QList<QPushButton*> buttons;
    for (int y = 0; y + 30 <= screen.height(); y += 34)
        for (int x = 0; x + 50 <= screen.width(); x += 54) {
            const QRect r(screen.mapToGlobal(QPoint(x, y)), QSize(50, 30));
            if (r.intersects(guideAt) || r.intersects(free)) continue;
            auto* b = new QPushButton(QStringLiteral("B"), &screen);
            b->setGeometry(x, y, 50, 30);
            b->show();
            buttons << b;
        }
    // The box comes later than a screen opening with its guide would.
    waitFor(250);
    QDialog box(&screen);
    box.setModal(true);
    box.setGeometry(g->geometry());
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setGeometry(box.rect());
    QStringList covered;
    bool offBox = false;
    QTimer::singleShot(0, &box, [&] {
        waitFor(150);
        const QRect frame = plat::framed(g);
        offBox = !frame.intersects(plat::framed(&box));
        for (const QPushButton* b : buttons)
            if (frame.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                covered << QStringLiteral("%1,%2").arg(b->x()).arg(b->y());
        box.reject();
    });
    box.exec();
    plat::keep_windows_inside_screen(false);
    EXPECT_TRUE(offBox);
    EXPECT_TRUE(covered.isEmpty()) << covered.join(u' ').toStdString();
}
