/*
 * Drives the start, template registration, network lock, save and open dialogs of the editor
 * against files in a temporary folder. The StartDialog fixture holds one engine with the document
 * made from it, and its how() wires these and the folders into an EditorStart whose run callback
 * plays the user. Pages come from samplePageText, are written as templates or drawings, and are
 * then read back through the dialog or the commands. Infos gathers the messages shown, so a
 * refusal can be checked by its text. Tests that show the start dialog call settle() before
 * looking at it.
 */
#include "editor/drawingdoc.h"
#include "editor/drawingfile.h"
#include "editor/netlock.h"
#include "editor/templates.h"
#include "pageengine/pagetext.h"
#include "platform/linereader.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/editorstart.h"
#include "viewer/networkdlg.h"
#include "viewer/templatedlg.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include "richtext/rtfruns.h"
#include <QTextDocument>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace viewer;
using testsupport::TempDir;

namespace {

// The member is another name for the inherited list, not a copy, so messages that arrive after
// construction are seen through it.
struct Infos : testsupport::ProgramScriptedDialogs {
    QStringList& shown = infos;
};

// Keeps a picture of a widget when TESSEL_SHOT_DIR names a folder (for looking at the screens).
void shot(QWidget& w, const char* name) {
    // An unset variable gives an empty string and nothing is written, so ordinary runs leave no
    // pictures. The result of the save is ignored: a picture that cannot be written does not fail
    // a test.
    const QString dir = QString::fromLocal8Bit(qgetenv("TESSEL_SHOT_DIR"));
    if (!dir.isEmpty()) w.grab().save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

// Runs the event loop for at least ms milliseconds instead of sleeping, so that timers, layout and
// painting get their turn. The 20 limits one pass, which lets the elapsed time be looked at again
// soon.
void settle(int ms = 450) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A page with a frame, a title and a table, as a template line.
QString samplePageText(double w = 297, double h = 210) {
    // A local engine builds the page, so the fixture's own engine and document stay untouched.
    pe::Engine e;
    e.store.paperwidthmm = w;
    e.store.paperheightmm = h;
    e.store.leftmarginmm = e.store.topmarginmm = e.store.rightmarginmm = e.store.bottommarginmm = 10;
    pe::Page& p = *e.store.page(1);
    pe::trectangle& r = *p.rectangle->ll(1).append();
    // The frame lies 15 mm inside the paper: on the default 297 x 210 it runs from (15, 15) to
    // (282, 195).
    r.x1mm = 15; r.y1mm = 15; r.x2mm = w - 15; r.y2mm = h - 15; r.wakuwidthmm = 0.7; r.brushstyleno = 1; r.active = true;
    // The title is the single entry in ll(2). Tests that open or replace a drawing count that
    // list, expecting 1 or 0, so another text added there would break them.
    pe::tmoji& m = *p.moji->ll(2).append();
    m.leftmm = 20; m.topmm = 20; m.widthmm = 120; m.fontsizemm = 8; m.fontname = QStringLiteral("ＭＳ ゴシック");
    m.text = QStringLiteral("工程表（月単位）"); m.active = true;
    for (int k = 0; k < 6; ++k) {
        // Six level rules at y = 40, 60 and so on to 140 mm, which stays inside both 210 and 297
        // mm of height. They end 20 mm before the right edge, at 277 mm on the default width.
        pe::tline& l = *p.line->ll(1).append();
        l.startxmm = 20; l.endxmm = w - 20; l.startymm = l.endymm = 40 + k * 20; l.width = 0.3; l.jissen[1] = 1; l.active = true;
    }
    // Only the page itself is returned. Callers that make a template append the "$#&$" mark and
    // whatever follows it.
    return pe::make_string_from_byougagamen(e.store, 1);
}

class StartDialog : public ::testing::Test {
protected:
    // Both folders exist even for a test that adds nothing, so an empty list there means an empty
    // folder and not a missing one.
    void SetUp() override {
        templates = tmp.file(QStringLiteral("prog/テンプレート"));
        documents = tmp.file(QStringLiteral("docs"));
        QDir().mkpath(templates);
        QDir().mkpath(documents);
        engine.settings.buildmode = 1;
    }
    // The line is written as given, without adding the "$#&$" mark, which also lets a test store a
    // damaged template.
    void addTemplate(const QString& name, const QString& line) {
        ed::write_template_file(templates + QLatin1Char('/') + name, line);
    }
    // Goes from page text to an engine and from there to a file. The paper is 210 x 297, upright,
    // while the default template page is 297 wide, so a preview's paper width can tell the two
    // apart. The full path is returned, as the dialog expects for its previous drawing.
    QString addDrawing(const QString& name) {
        pe::Engine e;
        pe::make_byougagamen_from_string(e, false, samplePageText(210, 297));
        const QString path = documents + QLatin1Char('/') + name;
        ed::write_drawing_file(path, e.store, {}, {});
        return path;
    }
    // The result points into the fixture and its callbacks capture this, so it must not outlive
    // the test. The run callback stands in for the user: it receives the dialog and returns the
    // dialog's result code. No pageFormat is set here; a test that begins an empty drawing
    // supplies its own.
    EditorStart how(std::function<int(TstartDlg&)> run) {
        EditorStart h;
        h.engine = &engine;
        h.doc = &doc;
        h.locks = &locks;
        h.programfolder = tmp.file(QStringLiteral("prog"));
        h.templatefolder = templates;
        h.documentfolder = [this] { return documents; };
        // Counts how often a page was brought up, so a test can tell a start that went through
        // from one that was given up.
        h.show_byouga = [this] { ++shownPages; };
        h.run = std::move(run);
        return h;
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlasts
    // everything that may use its files. The engine must stay above doc, which is constructed from
    // it.
    TempDir tmp;
    QString templates, documents;
    pe::Engine engine;
    ed::DrawingDoc doc{engine};
    ed::NetLocks locks;
    Infos infos;
    int shownPages = 0;
};

TEST_F(StartDialog, NoTemplatesFallsBackToTheEmptyDrawingAndTheNarrowDialog) {
    TstartDlg dlg(QString(), templates, documents);
    dlg.show();
    settle();
    EXPECT_TRUE(dlg.RB4->isChecked());
    EXPECT_FALSE(dlg.wide());
    EXPECT_EQ(dlg.width(), 182);
    // With no drawings even the kOtherFileEntry row is absent. Where the folder holds drawings
    // that entry takes row 0 and the drawings begin at row 1.
    EXPECT_EQ(dlg.ListBox2->count(), 0);
    shot(dlg, "start-narrow");
}

// Narrowed for テンプレートを使わず and widened again, the dialog keeps 次へ where it was: under
// the pointer that chose.
TEST_F(StartDialog, NextStaysInPlaceWhenTheDialogNarrowsAndWidens) {
    addTemplate(QStringLiteral("A4横-工程表.dvrt"), samplePageText() + QStringLiteral("$#&$"));
    TstartDlg dlg(QString(), templates, documents);
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.wide());
    // Pending events are handled first, so the place is read after the layout has followed the
    // click. Screen coordinates are needed because the dialog itself may move while the button
    // stays under the pointer.
    auto place = [&dlg] {
        QApplication::processEvents();
        return QRect(dlg.nextButton->mapToGlobal(QPoint(0, 0)), dlg.nextButton->size());
    };
    const QRect wide = place();
    dlg.RB4->click();
    ASSERT_FALSE(dlg.wide());
    EXPECT_EQ(dlg.width(), 182);
    const QRect narrow = place();
    // One pixel of slack across absorbs rounding in the centring; the height on the screen and the
    // button's size must match exactly.
    EXPECT_LE(std::abs(narrow.center().x() - wide.center().x()), 1) << wide.x() << " -> " << narrow.x();
    EXPECT_EQ(narrow.y(), wide.y());
    EXPECT_EQ(narrow.size(), wide.size());
    // Every button whole inside the narrow dialog.
    for (QPushButton* b : {dlg.nextButton, dlg.cancelButton, dlg.helpPanel})
        EXPECT_TRUE(dlg.rect().contains(QRect(b->mapTo(&dlg, QPoint(0, 0)), b->size()))) << b->text().toStdString();
    dlg.RB3->click();
    ASSERT_TRUE(dlg.wide());
    EXPECT_LE(std::abs(place().center().x() - wide.center().x()), 1);
}

// A template or drawing chosen with the arrow keys is chosen as by a click: its button is
// checked and it is previewed.
TEST_F(StartDialog, ListsFollowTheKeys) {
    // The event is delivered at once by sendEvent, so the checks after each key need no pass of
    // the event loop. It goes straight to the given widget, whether or not the window is active.
    auto key = [](QWidget* w, Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    addTemplate(QStringLiteral("A4横-工程表.dvrt"), samplePageText() + QStringLiteral("$#&$"));
    addTemplate(QStringLiteral("A4縦-白紙.dvrt"), samplePageText(210, 297) + QStringLiteral("$#&$"));
    const QString previous = addDrawing(QStringLiteral("工程表A.dvr"));
    TstartDlg dlg(previous, templates, documents);
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.RB1->isChecked());
    ASSERT_EQ(dlg.ListBox1->currentRow(), 0);  // set by the dialog: nothing chosen by it
    dlg.ListBox1->setFocus();
    // The 297 mm wide template is row 0 and the 210 mm one row 1, so Down must bring 210 into the
    // preview and Up must bring back 297.
    key(dlg.ListBox1, Qt::Key_Down);
    EXPECT_EQ(dlg.selectedTemplate(), QStringLiteral("A4縦-白紙.dvrt"));
    EXPECT_TRUE(dlg.RB3->isChecked());
    EXPECT_DOUBLE_EQ(dlg.preview.store.paperwidthmm, 210);
    key(dlg.ListBox1, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(dlg.preview.store.paperwidthmm, 297);

    dlg.RB4->click();
    ASSERT_FALSE(dlg.wide());
    dlg.ListBox2->setFocus();
    // End jumps to the last row, past kOtherFileEntry at row 0, to the one drawing. Choosing it
    // must also widen the dialog, which RB4 had just narrowed.
    key(dlg.ListBox2, Qt::Key_End);
    EXPECT_EQ(dlg.selectedDrawing(), QStringLiteral("工程表A.dvr"));
    EXPECT_TRUE(dlg.RB2->isChecked());
    EXPECT_TRUE(dlg.wide());
    EXPECT_FALSE(dlg.previewImage.isNull());
}

TEST_F(StartDialog, PreviousDrawingIsPreviewedAndListsAreFilled) {
    addTemplate(QStringLiteral("A4横-工程表.dvrt"), samplePageText() + QStringLiteral("$#&$dumystring"));
    addTemplate(QStringLiteral("A4縦-白紙.dvrt"), samplePageText(210, 297) + QStringLiteral("$#&$"));
    const QString previous = addDrawing(QStringLiteral("工程表A.dvr"));
    addDrawing(QStringLiteral("工程表B.dvr"));

    TstartDlg dlg(previous, templates, documents);
    dlg.show();
    settle();
    EXPECT_TRUE(dlg.RB1->isChecked());
    EXPECT_TRUE(dlg.wide());
    EXPECT_EQ(dlg.filenameLabel->text(), QStringLiteral("( 工程表A.dvr )"));
    EXPECT_EQ(dlg.ListBox2->item(0)->text(), kOtherFileEntry);
    // Two drawings and the kOtherFileEntry row make three.
    EXPECT_EQ(dlg.ListBox2->count(), 3);
    EXPECT_EQ(dlg.ListBox1->count(), 2);
    ASSERT_FALSE(dlg.previewImage.isNull());
    // The whole A4 portrait paper fits the height of the preview, centred across.
    // (The preview is smaller than designed where the screen is small.)
    EXPECT_DOUBLE_EQ(dlg.preview.view.bpixelpermm, dlg.Image1->height() / 299.0);
    shot(dlg, "start-previous");

    // Setting the row in code is not a choice by the user, so the click handler is called directly
    // to make it one.
    dlg.ListBox1->setCurrentRow(0);
    dlg.ListBox1Click();
    EXPECT_TRUE(dlg.RB3->isChecked());
    EXPECT_DOUBLE_EQ(dlg.preview.store.paperwidthmm, 297);
    // Paper lying on its side is fitted by its width: 297 mm and 2 mm more make 299, so a picture
    // 598 pixels wide would give 2 pixels per mm. The upright page above divides the height by the
    // same 299.
    EXPECT_DOUBLE_EQ(dlg.preview.view.bpixelpermm, dlg.Image1->width() / 299.0);
    shot(dlg, "start-template");

    // A damaged template says so in the preview instead of failing.
    addTemplate(QStringLiteral("A4縦-壊れ.dvrt"), QStringLiteral("   210.0#  abc#$#&$"));
    // A second dialog is built after the damaged file was written. The file is then opened by its
    // full path, so the result does not depend on which row is selected.
    TstartDlg dlg2(QString(), templates, documents);
    dlg2.show();
    settle();
    dlg2.openn_template(templates + QStringLiteral("/A4縦-壊れ.dvrt"));
    EXPECT_TRUE(dlg2.previewImage.isNull());
    EXPECT_TRUE(dlg2.Image1->text().contains(QStringLiteral("プレビューできません")));
}

// Laid out again with its preview once shown and framed, the dialog stands whole and in the
// middle of the work area, its frame counted as the window system reports it.
TEST_F(StartDialog, TheWideDialogStandsInTheMiddleOfTheWorkAreaWithItsFrame) {
    addTemplate(QStringLiteral("A4横-工程表.dvrt"), samplePageText() + QStringLiteral("$#&$"));
    TstartDlg dlg(QString(), templates, documents);
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.wide());
    ASSERT_TRUE(dlg.RB3->isChecked());
    const QRect area = dlg.screen()->availableGeometry();
    const QRect frame = dlg.frameGeometry();
    // Where the window system reports no frame, both rectangles are equal and the centring check
    // would say nothing about the frame. The test stops here in that case.
    ASSERT_NE(frame, dlg.geometry()) << "no frame reported";
    EXPECT_TRUE(area.contains(frame));
    // QRect's right() is the last pixel inside, so both gaps are counted alike. With an area from
    // 0 to 1919 and a frame 1000 wide at 460, right() is 1459 and both gaps are 460.
    EXPECT_EQ(frame.left() - area.left(), area.right() - frame.right()) << frame.left() << " to " << frame.right();
}

TEST_F(StartDialog, PreviewShowsMultiLineTextsAndTheListShowsWholeNames) {
    // A template holding only a filled multi-line text box.
    pe::Engine e;
    e.store.paperwidthmm = 297;
    e.store.paperheightmm = 210;
    pe::ttagyoumoji& t = *e.store.page(1)->tagyoumoji->ll(1).append();
    t.x1mm = 40; t.y1mm = 40; t.x2mm = 250; t.y2mm = 170;
    t.flagshowhaikei = true; t.haikeicolor = 0x00FFFF;  // yellow (BGR)
    t.spacemm = 10; t.stdfontsizeindex = 4; t.pointerxmm = t.pointerymm = -9999999; t.active = true;
    QTextDocument typed;
    // The box keeps its text in the stored rich text form, so the two plain lines go through a
    // QTextDocument and writeStored first.
    typed.setPlainText(QStringLiteral("工程表\n備考"));
    t.mojiretu = rtf::writeStored(typed);
    const QString name = QStringLiteral("A4横-月間工程表（土木一式・舗装工）テンプレート.dvrt");
    addTemplate(name, pe::make_string_from_byougagamen(e.store, 1) + QStringLiteral("$#&$"));

    TstartDlg dlg(QString(), templates, documents);
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.wide());
    ASSERT_FALSE(dlg.previewImage.isNull());
    // The box's background is drawn in the preview.
    const QPoint mid = dlg.preview.view.mmToPixel(145, 105);
    // The point is the middle of the box: (40 + 250) / 2 = 145 and (40 + 170) / 2 = 105. The
    // limits accept a colour near pure yellow (255, 255, 0) and reject white, whose blue is 255.
    const QColor c = dlg.previewImage.pixelColor(mid);
    EXPECT_TRUE(c.red() > 200 && c.green() > 200 && c.blue() < 80) << c.name().toStdString();
    // The whole name fits the list, and its tip names it too.
    QListWidgetItem* item = dlg.ListBox1->item(0);
    EXPECT_EQ(item->toolTip(), name);
    // Measured in the list's own font against the visible width, so a name that would be cut off
    // or need scrolling fails.
    EXPECT_LE(dlg.ListBox1->fontMetrics().horizontalAdvance(name), dlg.ListBox1->viewport()->width());
    shot(dlg, "start-multiline");
}

// Saves cut short left their temporary files in both folders; the dialog's listing removes them.
TEST_F(StartDialog, ListingTheFoldersRemovesTemporariesOfCutSaves) {
    addTemplate(QStringLiteral("A4横-工程表.dvrt"), samplePageText() + QStringLiteral("$#&$"));
    const QString drawing = addDrawing(QStringLiteral("工程表A.dvr"));
    // A temporary is named after its target with ".tessel-tmp-" and six characters appended, one
    // here for each folder.
    const QStringList cut{templates + QStringLiteral("/A4横-工程表.dvrt.tessel-tmp-Ab3dE9"),
                          drawing + QStringLiteral(".tessel-tmp-Zz9Yy8")};
    for (const QString& f : cut) ASSERT_TRUE(testsupport::writeBytes(f, "cut"));
    // Same ending but without the "tessel-tmp" part: removal must go by that mark, or a file
    // belonging to someone else would be deleted.
    const QString others = drawing + QStringLiteral(".Zz9Yy8");
    ASSERT_TRUE(testsupport::writeBytes(others, "not ours"));
    TstartDlg dlg(drawing, templates, documents);
    dlg.show();
    settle();
    for (const QString& f : cut) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(others));
    EXPECT_EQ(dlg.ListBox1->count(), 1);
    // The kOtherFileEntry row and the one drawing. Neither the removed temporary nor the foreign
    // file that stays in the folder is listed.
    EXPECT_EQ(dlg.ListBox2->count(), 2);
}

TEST_F(StartDialog, TemplateChoiceBeginsTheDrawingFromItsFirstLine) {
    const QString page = samplePageText();
    addTemplate(QStringLiteral("A4横-工程表.dvrt"), page + QStringLiteral("$#&$dumystring"));
    const EditorStartResult r = run_editor_start_dialog(how([](TstartDlg& d) {
        d.show();
        settle();
        EXPECT_TRUE(d.RB3->isChecked());
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(r, EditorStartResult::started);
    // The template's own path stands as the current file name after such a start, and its bare
    // name is kept apart in chosentemplatename.
    EXPECT_EQ(doc.currentfilename, templates + QStringLiteral("/A4横-工程表.dvrt"));
    EXPECT_EQ(doc.chosentemplatename, QStringLiteral("A4横-工程表.dvrt"));
    // Writing the page out again gives exactly the text before "$#&$": the mark and what follows
    // it are no part of the drawing.
    EXPECT_EQ(pe::make_string_from_byougagamen(engine.store, 1), page);
    EXPECT_EQ(doc.undo.undoindex(), 1);
    EXPECT_EQ(shownPages, 1);
}

TEST_F(StartDialog, DamagedDrawingBringsTheDialogBackAndEndingQuits) {
    const QString bad = documents + QStringLiteral("/壊れた.dvr");
    testsupport::writeBytes(bad, "3.28\r\nnonsense\r\n");
    int runs = 0;
    const EditorStartResult r = run_editor_start_dialog(how([&](TstartDlg& d) {
        d.show();
        settle();
        // A drawing that cannot be read makes run be called again. Rejecting the second time ends
        // the loop with quit; accepting again would only repeat the failure.
        if (++runs == 2) return int(QDialog::Rejected);
        d.RB2->setChecked(true);
        // Row 0 is the kOtherFileEntry row, so the damaged drawing is row 1.
        d.ListBox2->setCurrentRow(1);
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(r, EditorStartResult::quit);
    ASSERT_EQ(infos.shown.size(), 1);
    EXPECT_TRUE(infos.shown[0].contains(QStringLiteral("2行目"))) << infos.shown[0].toStdString();
    EXPECT_TRUE(doc.currentfilename.isEmpty());
    EXPECT_EQ(shownPages, 0);
    // The file not read keeps no lock.
    EXPECT_TRUE(locks.netfilelist.isEmpty());
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(bad)));
    locks.release_netfiles();
}

TEST_F(StartDialog, ExistingDrawingOpensThroughItsLockAndEmptyNeedsThePageFormat) {
    const QString path = addDrawing(QStringLiteral("工程表A.dvr"));
    EXPECT_EQ(run_editor_start_dialog(how([](TstartDlg& d) {
                  d.show();
                  settle();
                  d.RB2->setChecked(true);
                  d.ListBox2->setCurrentRow(1);
                  return int(QDialog::Accepted);
              })),
              EditorStartResult::started);
    EXPECT_EQ(doc.currentfilename, path);
    // A drawing that opened keeps its lock, unlike the damaged one in the test before, whose lock
    // is gone after the failure.
    EXPECT_TRUE(locks.holds(path));
    EXPECT_FALSE(doc.flag_modified);
    EXPECT_EQ(engine.store.page(1)->moji->ll(2).count(), 1);

    EditorStart h = how([](TstartDlg& d) {
        d.show();
        settle();
        d.RB4->setChecked(true);
        return int(QDialog::Accepted);
    });
    // An empty drawing is begun only once the page format is accepted. Refusing it ends with quit,
    // and the same setup with a yes starts.
    h.pageFormat = [] { return false; };
    EXPECT_EQ(run_editor_start_dialog(h), EditorStartResult::quit);
    h.pageFormat = [] { return true; };
    EXPECT_EQ(run_editor_start_dialog(h), EditorStartResult::started);
    EXPECT_EQ(engine.store.koutei_layer, 3);
    // The title of the drawing opened before is gone: the empty drawing replaces the engine's
    // contents, taking the count from 1 to 0.
    EXPECT_EQ(engine.store.page(1)->moji->ll(2).count(), 0);
}

TEST(TemplateDialog, OkNeedsTheStartTemplateTick) {
    Infos infos;
    TtemplateDlg dlg;
    dlg.show();
    EXPECT_TRUE(dlg.cb1->isChecked());
    EXPECT_FALSE(dlg.cb2->isChecked());
    shot(dlg, "template-registration");
    // Two refusals, each leaving the dialog open: cb2 alone gives kStartTemplateMustBeTicked, and
    // no tick at all gives kNothingTicked. Once cb1 is ticked, OK accepts with cb2 still off.
    dlg.cb1->setChecked(false);
    dlg.cb2->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    dlg.cb2->setChecked(false);
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(infos.shown, (QStringList{kStartTemplateMustBeTicked, kNothingTicked}));
    dlg.cb1->setChecked(true);
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(TemplateDialog, RegistrationRefusesANameWithoutPaperAndDash) {
    Infos infos;
    TempDir tmp;
    pe::Engine engine;
    engine.settings.buildmode = 1;
    ed::DrawingDoc doc(engine);
    QStringList proposed;
    // The first name lacks the paper prefix and is refused, the second has it. Each question takes
    // one answer off the list, and takeFirst needs a list that is not empty, so there must be an
    // answer for every question.
    QStringList answers{tmp.file(QStringLiteral("t/工程表")), tmp.file(QStringLiteral("t/A4縦-工程表"))};
    TemplateRegistration how;
    how.templatefolder = tmp.file(QStringLiteral("t"));
    how.askWhere = [](bool& cb1, bool& cb2) {
        cb1 = true;
        cb2 = true;
        return true;
    };
    how.askFileName = [&](const QString& p) {
        proposed << p;
        return answers.takeFirst();
    };
    doc.chosentemplatename = QStringLiteral("A4縦-始めのテンプレート.dvrt");  // never proposed
    EXPECT_TRUE(templatetourokuPanelClick(doc, how));
    // The paper's prefix, again after the refusal.
    EXPECT_EQ(proposed, QStringList(2, tmp.file(QStringLiteral("t/A4縦-"))));
    EXPECT_EQ(infos.shown, (QStringList{QStringLiteral("テンプレートファイル名の中に A4縦- がないと受付られません。"),
                                        QStringLiteral("テンプレートとして登録しました。")}));
    // The answer had no extension; ".dvrt" is added on writing.
    const QString written = tmp.file(QStringLiteral("t/A4縦-工程表.dvrt"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_EQ(doc.templatename, QStringLiteral("A4縦-工程表.dvrt"));
    EXPECT_TRUE(plat::readCp932FirstLine(written).endsWith(QStringLiteral("$#&$dumystring")));
    // With a template of its own the drawing proposes that name.
    proposed.clear();
    // An empty answer means the file question was cancelled, so nothing is registered and the call
    // returns false. The proposal is still recorded, which is what this step looks at.
    answers = QStringList{QString()};
    EXPECT_FALSE(templatetourokuPanelClick(doc, how));
    EXPECT_EQ(proposed, QStringList{tmp.file(QStringLiteral("t/A4縦-工程表.dvrt"))});

    // An existing name is overwritten only after a yes.
    answers = QStringList{written};
    how.askYesNo = [](const QString&) { return false; };
    // Known bytes replace the registered template, so even rewriting the same template would show
    // up as a change after the No.
    testsupport::writeBytes(written, "keep\r\n");
    EXPECT_FALSE(templatetourokuPanelClick(doc, how));
    EXPECT_EQ(testsupport::readBytes(written), QByteArray("keep\r\n"));
}

TEST(NetworkDialog, NamesTheHolderAndTheHiddenGestureForces) {
    TnetworkDlg dlg(QStringLiteral("PC-OTHER"), QString());
    dlg.show();
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("このファイルは既に他のパソコン（PC-OTHER）で開かれていま"));
    EXPECT_FALSE(dlg.BitBtn3->isVisible());
    shot(dlg, "network-lock");
    // All three modifier keys are held in this click. It closes the dialog with Ignore, which
    // choice_of turns into force; Retry and Rejected map to the milder choices below.
    dlg.Panel2MouseDown(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(dlg.result(), int(TnetworkDlg::Ignore));
    EXPECT_EQ(TnetworkDlg::choice_of(dlg.result()), ed::LockedChoice::force);
    EXPECT_EQ(TnetworkDlg::choice_of(TnetworkDlg::Retry), ed::LockedChoice::readOnlyNotify);
    EXPECT_EQ(TnetworkDlg::choice_of(QDialog::Rejected), ed::LockedChoice::cancel);
}

}  // namespace

#include "viewer/editorcommands.h"
#include "platform/linereader.h"

namespace {

TEST_F(StartDialog, SaveUnderANameTakesTheLockAndRefusesTheProgramFolder) {
    engine.store.page(1)->moji->ll(2).append()->active = true;
    doc.flag_modified = true;
    // The first answer lies in the program folder and is refused with a message, after which the
    // question comes again. The second is taken and gets ".dvr" appended. Once the answers run out
    // the callback returns an empty name instead of calling takeFirst on an empty list.
    QStringList answers{tmp.file(QStringLiteral("prog/x")), documents + QStringLiteral("/新しい工程表")};
    EditorFileUi ui;
    ui.programfolder = tmp.file(QStringLiteral("prog"));
    ui.documentfolder = [this] { return documents; };
    ui.askSaveFile = [&](const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); };
    EXPECT_TRUE(saveemain(doc, locks, ui));
    const QString saved = documents + QStringLiteral("/新しい工程表.dvr");
    EXPECT_EQ(infos.shown, QStringList{kProgramFolderRefused});
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("prog/x.dvr"))));
    EXPECT_EQ(doc.currentfilename, saved);
    EXPECT_TRUE(locks.holds(saved));
    EXPECT_FALSE(doc.flag_modified);
    // Reads the file back from disk, so the text is known to have been written and not merely kept
    // in memory.
    EXPECT_EQ(ed::read_drawing_file(saved).store.page(1)->moji->ll(2).count(), 1);

    // Nothing changed since: closing asks nothing.
    ui.askYesNo = [](const QString&) -> bool { ADD_FAILURE() << "asked"; return false; };
    EXPECT_TRUE(ask_save_before_close(doc, locks, ui));
    // A change answered with No closes without saving.
    doc.flag_modified = true;
    QStringList asked;
    ui.askYesNo = [&](const QString& q) { asked << q; return false; };
    // True means that closing may go on, not that anything was saved.
    EXPECT_TRUE(ask_save_before_close(doc, locks, ui));
    EXPECT_EQ(asked, QStringList{kSaveQuestion});
    locks.release_netfiles();
}

TEST_F(StartDialog, OpeningADamagedDrawingKeepsTheDrawingInMemory) {
    // One text in memory serves as the marker: it must still be there after the failed opening.
    engine.store.page(1)->moji->ll(2).append()->active = true;
    const QString bad = documents + QStringLiteral("/壊れた.dvr");
    testsupport::writeBytes(bad, "3.28\r\n   210.0#   297.0#    10.0#    10.0#    10.0#    10.0#7#3#5#1#\r\n***\r\n\r\n\r\n2\r\n");
    EditorFileUi ui;
    ui.askOpenFile = [&](const QString&) { return bad; };
    EXPECT_FALSE(openkariButtonClick(doc, locks, ui));
    ASSERT_EQ(infos.shown.size(), 1);
    EXPECT_TRUE(infos.shown[0].contains(QStringLiteral("途中で終わっています（7行目）"))) << infos.shown[0].toStdString();
    EXPECT_EQ(engine.store.page(1)->moji->ll(2).count(), 1);
    locks.release_netfiles();
}

}  // namespace
