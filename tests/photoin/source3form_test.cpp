// The SAF and raster file window of a drawing: candidates and pages, drops, order and the OK
// check.
#include "common/paths.h"
#include "ledger/work.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoinhostfixture.h"
#include "photoin/source3form.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

struct Fixture {
    TempDir d;
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{&work, &svc};
    QStringList infos, boxes;  // the services' own boxes
    QString folder;
    Fixture() {
        setup_program_paths();
        svc.dialogs = &svcBoxes;
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        svcBoxes.onYesNo = [](const QString&) { return true; };
        st.workfolder = d.file("work");
        st.torikomifilesfolder = d.file("work/取り込みファイルズ");
        QDir().mkpath(st.torikomifilesfolder);
        folder = d.file("zu");
        QDir().mkpath(folder);
    }
};

}  // namespace

TEST(DrawingCandidates, KindsSortedAndPaged) {
    Fixture f;
    for (const char* n : {"b.TIF", "A.jpg", "c.saf", "d.dxf", "e.pdf", "F.Jpg"}) testsupport::writeBytes(f.folder + "/" + n, "x");
    QDir().mkpath(f.folder + "/sub.jpg");
    EXPECT_EQ(list_drawing_candidates(f.folder),
              (QStringList{f.folder + "/A.jpg", f.folder + "/b.TIF", f.folder + "/c.saf", f.folder + "/F.Jpg"}));
    const struct { int count, pages; } cases[] = {{0, 1}, {1, 1}, {18, 1}, {19, 2}, {36, 2}, {37, 3}};
    for (const auto& c : cases) EXPECT_EQ(drawing_candidate_pages(c.count), c.pages) << c.count;
}

TEST(DrawingAttachmentsWindow, NineteenCandidatesTwoPagesDropsOrderAndOk) {
    Fixture f;
    for (int i = 1; i <= 19; ++i) testjpeg::write(f.folder + QString("/R%1.jpg").arg(i, 2, 10, QChar('0')), 40, 30);
    testsupport::writeBytes(f.folder + "/plan.saf", "SAF");
    write_setting("環境", "図面ラスタファイルフォルダ", f.folder);
    Tsource3Form w(f.pin.host, {}, "3.0");
    ASSERT_EQ(w.zumenlistd.size(), 20);
    EXPECT_EQ(w.page, 1);
    EXPECT_EQ(w.tpageEdit->text().trimmed(), "2");
    EXPECT_TRUE(w.nextpagebtn->isEnabled());
    w.nextpagebtn->click();
    EXPECT_EQ(w.page, 2);
    EXPECT_EQ(w.labeld[0]->text(), "R18.jpg");  // plan.saf sorts first
    EXPECT_EQ(w.labeld[1]->text(), "R19.jpg");
    EXPECT_TRUE(w.labeld[2]->text().isEmpty());
    EXPECT_FALSE(w.nextpagebtn->isEnabled());
    w.priorpagebtn->click();
    EXPECT_EQ(w.labeld[0]->text(), "plan.saf");

    w.drop_file_on_rasterlist(f.folder + "/R01.jpg");
    w.drop_file_on_rasterlist(f.folder + "/R02.jpg");
    w.drop_file_on_rasterlist(f.folder + "/plan.saf");
    EXPECT_EQ(w.ListBox1->count(), 3);
    EXPECT_TRUE(w.labeld[0]->styleSheet().contains("rgb(0, 221, 221)"));  // attached: marked
    EXPECT_FALSE(w.labeld[5]->styleSheet().contains("rgb(0, 221, 221)"));
    w.drop_file_on_rasterlist(f.folder + "/R01.jpg");  // already there
    EXPECT_EQ(w.rasterlist.size(), 3);
    EXPECT_FALSE(QDir(f.st.torikomifilesfolder).isEmpty());  // imported into the work

    w.moveEntry(0, 2);  // R01 down: just before plan.saf
    EXPECT_EQ(w.rasterlist, (QStringList{f.folder + "/R02.jpg", f.folder + "/R01.jpg", f.folder + "/plan.saf"}));
    w.okButton->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.accepted, (QStringList{f.folder + "/plan.saf", f.folder + "/R02.jpg", f.folder + "/R01.jpg"}));
}

TEST(DrawingAttachmentsWindow, SecondRasterRefusedForVersionTwo) {
    Fixture f;
    Tsource3Form w(f.pin.host, {f.folder + "/a.jpg", f.folder + "/b.tif"}, "2.0");
    EXPECT_EQ(w.ListBox1->count(), 2);
    w.okButton->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    const QStringList& boxes = f.pin.dialogs.plains;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("SXF Ve2.0以下の場合")) << boxes[0].toStdString();
}

TEST(DrawingAttachmentsWindow, DeleteAsksYesNoAndKeepsTheEntryOnNo) {
    Fixture f;
    Tsource3Form w(f.pin.host, {f.folder + "/a.jpg", f.folder + "/b.tif"}, "3.0");
    f.pin.dialogs.answers = {kAnswerNo, kAnswerYes};
    const QString shown = w.ListBox1->item(1)->text();
    w.ListBox1->setCurrentRow(1);
    w.deleteButtonClick();
    EXPECT_EQ(w.rasterlist.size(), 2);
    w.ListBox1->setCurrentRow(1);
    w.deleteButtonClick();
    EXPECT_EQ(w.rasterlist, QStringList{f.folder + "/a.jpg"});
    ASSERT_EQ(f.pin.dialogs.questions.size(), 2);
    EXPECT_EQ(f.pin.dialogs.questions[0], shown + "を削除してもいいですか？");
    EXPECT_EQ(f.pin.dialogs.buttonSets[0], QString("mbyes,mbno"));
}
