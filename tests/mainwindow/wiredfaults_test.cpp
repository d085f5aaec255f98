// Behaviours that depend on the program's own wiring, driven through a wired main window: the
// input-error report on the photo screen and the index screens, the submission exemption of the
// photo-category check, the slot reset after a refused drop and the work-type flag.
#include "album/syasintyouform.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdatasource.h"
#include "inputassist/autoinput.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "inputassistui/hintform.h"
#include "ledger/classification.h"
#include "ledger/photorecord.h"
#include "modalanswerer.h"
#include "photoin/photolist.h"
#include "photoworkfixture.h"
#include "waitfor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QElapsedTimer>

using namespace t4;
using testsupport::ModalAnswerer;

namespace {

using testsupport::waitFor;

class WiredFaultsTest : public PhotoWorkFixture {
protected:
    void SetUp() override {
        PhotoWorkFixture::SetUp();
        // The shipped field rules, as the installed program has them.
        const QString rules = QStringLiteral("/使用条件original.txt");
        testsupport::writeBytes(prog_ + rules, testsupport::readBytes(testsupport::sourceDir() + "/data/tessel4" + rules));
    }
    void TearDown() override {
        free_autoinput_tables();
        PhotoWorkFixture::TearDown();
    }
    // A work in photo mode with a photo on page 1 whose title is one character too long.
    std::unique_ptr<TmainForm> workWithLongTitle() {
        auto w = newWork(QStringLiteral("工事E"));
        read_siyoujyouken(w->dialogs);  // as the window's first showing does
        w->cbtn6->click();
        tsdata* r = w->work.st().photos.sdata(1);
        r->filename = jpeg(QStringLiteral("e.jpg"));
        r->flagXML = true;
        r->flagteisyutu = true;
        w->syasintyouForm->updatedisplay(0);
        w->syasintyouForm->slot[1].edit[2]->setText(QString(128, u'あ'));
        return w;
    }
    // Runs act while the answerer handles the modal windows; fails instead of waiting when a
    // window is left open.
    static void during(ModalAnswerer& a, const std::function<void()>& act) {
        act();
        waitFor([] { return false; }, 20);
        EXPECT_EQ(a.unexpected, 0);
    }
    static std::function<void(QWidget*)> report(QString* text, bool* question, const char* press) {
        return [text, question, press](QWidget* wdg) {
            auto* f = qobject_cast<TinputerrorForm*>(wdg);
            ASSERT_NE(f, nullptr) << wdg->metaObject()->className();
            *text = f->Memo1->toPlainText();
            *question = f->buttonPanel->isVisibleTo(f);
            ModalAnswerer::click(f, QString::fromUtf8(press));
        };
    }
};

}  // namespace

TEST_F(WiredFaultsTest, PhotoScreenShowsTheReportAndTurnsPagesOnlyAfterIgnoring) {
    auto w = workWithLongTitle();
    TsyasintyouForm& f = *w->syasintyouForm;

    QString text;
    bool question = true;
    {
        ModalAnswerer a({report(&text, &question, "閉じる")});
        during(a, [&] { f.showerrorbtnClick(); });
    }
    EXPECT_FALSE(question);
    EXPECT_TRUE(text.contains(QStringLiteral("文字数が規定値の127を超えています。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("写真タイトル"))) << text.toStdString();

    struct Turn {
        const char* name;
        std::function<void()> press;
    };
    const Turn turns[] = {
        {"次ページ", [&] { f.nextpagebtnClick(); }},
        {"前ページ", [&] { f.priorpagebtnClick(); }},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        const int page = w->work.st().photos.currentsyasinpage;
        text.clear();
        {
            ModalAnswerer a({report(&text, &question, "無視せず今から修正する")});
            during(a, t.press);
        }
        EXPECT_TRUE(question);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(w->work.st().photos.currentsyasinpage, page);
    }

    // Ignoring the report lets the page turn.
    {
        ModalAnswerer a({report(&text, &question, "無視する")});
        during(a, [&] { f.nextpagebtnClick(); });
    }
    EXPECT_EQ(w->work.st().photos.currentsyasinpage, 2);

    // Page 2 is clean; back on page 1 the report comes again and ignoring it lets 前ページ go.
    {
        ModalAnswerer a({});
        during(a, [&] { f.priorpagebtnClick(); });
    }
    EXPECT_EQ(w->work.st().photos.currentsyasinpage, 1);
    {
        ModalAnswerer a({report(&text, &question, "無視せず今から修正する")});
        during(a, [&] { f.pageEditClick(); });
    }
    EXPECT_TRUE(question);
    answers_ = {kResultNo};
    w->close();
}

TEST_F(WiredFaultsTest, OverLongTitleIsMarkedWhenTheFieldIsLeft) {
    auto w = workWithLongTitle();
    TsyasintyouForm& f = *w->syasintyouForm;
    QLineEdit* title = f.slot[1].edit[2];
    f.activateWindow();
    title->setFocus();
    waitFor([] { return false; }, 100);
    title->setText(QString(128, u'あ'));
    f.slot[1].edit[3]->setFocus();
    EXPECT_TRUE(waitFor([&] { return title->styleSheet().contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive); }, 3000))
        << title->styleSheet().toStdString();
    answers_ = {kResultNo};
    w->close();
}

TEST_F(WiredFaultsTest, ConstructionIndexReportNamesTheField) {
    auto w = newWork(QStringLiteral("工事G"));
    read_siyoujyouken(w->dialogs);  // as the window's first showing does
    // The screen as the main window opens it: with the window's entry host and report window.
    Txml_indexcForm form(w->entryHost, nullptr, w->work);
    form.show();
    QApplication::processEvents();
    int field = 0;
    for (int n = 1; n < int(form.edits.size()) && !field; ++n)
        if (const tautoinput* r = field_rule(0, 7, n); r && r->koumokumei == QStringLiteral("工事名称")) field = n;
    ASSERT_GT(field, 0);
    // A character outside the delivery's character set.
    form.edits[field]->setText(QStringLiteral("河川①改修工事"));
    QString text;
    bool question = true;
    {
        ModalAnswerer a({report(&text, &question, "閉じる")});
        during(a, [&] { form.showerrorPanelClick(); });
    }
    EXPECT_FALSE(question);
    EXPECT_TRUE(text.contains(QStringLiteral("工事名称"))) << text.toStdString();
    {
        ModalAnswerer a({report(&text, &question, "無視せず今から修正する")});
        during(a, [&] { form.okPanelClick(); });
    }
    EXPECT_TRUE(question);
    EXPECT_TRUE(form.isVisible());
    form.hide();
    answers_ = {kResultNo};
    w->close();
}

TEST_F(WiredFaultsTest, IndexButtonOpensTheScreenWithTheProgramsReportWindow) {
    auto w = newWork(QStringLiteral("工事J"));
    read_siyoujyouken(w->dialogs);  // as the window's first showing does
    w->cpanel_show();
    QString text;
    bool question = true;
    bool opened = false;
    {
        ModalAnswerer a({[&](QWidget* wdg) {
                             auto* form = qobject_cast<Txml_indexcForm*>(wdg);
                             ASSERT_NE(form, nullptr) << wdg->metaObject()->className();
                             opened = true;
                             int field = 0;
                             for (int n = 1; n < int(form->edits.size()) && !field; ++n)
                                 if (const tautoinput* r = field_rule(0, 7, n); r && r->koumokumei == QStringLiteral("工事名称"))
                                     field = n;
                             ASSERT_GT(field, 0);
                             form->edits[field]->setText(QStringLiteral("河川①改修工事"));
                             {
                                 // The report opens over the screen, inside this handler.
                                 ModalAnswerer inner({report(&text, &question, "閉じる")});
                                 during(inner, [&] { form->showerrorPanelClick(); });
                             }
                             static_cast<QDialog*>(form)->done(QDialog::Rejected);
                         }});
        during(a, [&] { w->cbtn1->click(); });
    }
    EXPECT_TRUE(opened);
    EXPECT_FALSE(question);
    EXPECT_TRUE(text.contains(QStringLiteral("工事名称"))) << text.toStdString();
    answers_ = {kResultNo};
    w->close();
}

TEST_F(WiredFaultsTest, PhotoNotMarkedForSubmissionIsExemptFromTheCategoryList) {
    auto w = newWork(QStringLiteral("工事H"));
    w->cbtn6->click();
    TsyasintyouForm& f = *w->syasintyouForm;
    LedgerState& st = w->work.st();
    TreeNode* kouji = nullptr;
    for (TreeNode* n : st.tree.preorder())
        if (!n->parent() && n->text.startsWith(QStringLiteral("工事"))) kouji = n;
    ASSERT_NE(kouji, nullptr);
    // A category of the longer list only, while the shorter list is in force.
    TreeNode* taisei = st.tree.addChild(kouji, QStringLiteral("施工体制写真"));
    const int idx = st.tree.absoluteIndex(taisei);
    for (int s = 1; s <= 2; ++s) {
        tsdata* r = st.photos.sdata(s);
        r->filename = jpeg(QStringLiteral("h%1.jpg").arg(s));
        r->flagteisyutu = s == 1;
    }
    f.updatedisplay(0);
    struct Case {
        int slot;
        bool accepted;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.slot);
        infos_.clear();
        st.tree.selected = taisei;
        {
            // The refusal is the window's box, not one of program-wide dialogs set meanwhile.
            testsupport::ProgramScriptedDialogs elsewhere;
            f.dropTreeNodeOnSlot(c.slot);
            EXPECT_TRUE(elsewhere.plains.isEmpty());
            EXPECT_TRUE(elsewhere.infos.isEmpty());
        }
        EXPECT_EQ(st.photos.sdata(c.slot)->kousyuno == idx, c.accepted);
        EXPECT_EQ(infos_.size(), c.accepted ? 0 : 1);
        if (!c.accepted && !infos_.isEmpty()) {
            EXPECT_TRUE(infos_[0].startsWith(QStringLiteral("大分類が「工事」の場合には写真区分は下記のいずれか")));
        }
    }
    answers_ = {kResultNo};
    w->close();
}

// The slot of a refused drawing drop is drawn again from its record, which the drop stored the
// page's typing into: a record without a photo keeps its texts.
TEST_F(WiredFaultsTest, RefusedDrawingDropResetsItsSlot) {
    auto w = newWork(QStringLiteral("工事J"));
    w->cbtn6->click();
    TsyasintyouForm& f = *w->syasintyouForm;
    f.slot[2].edit[2]->setText(QStringLiteral("残った文字"));
    // A drawing dropped on slot 2, which holds no photo, is refused with the notice.
    QWidget* target = f.slot[2].sankouzuvimagekit;
    ASSERT_TRUE(target->isVisible());
    const QPoint at = target->mapToGlobal(target->rect().center());
    DragState& ds = drag_state();
    ds = DragState{};
    ds.movingkind = 2;
    ds.movingfilename = jpeg(QStringLiteral("zu.jpg"));
    ds.dropx = at.x();
    ds.dropy = at.y();
    w->movingMouseUpTimer->start();
    EXPECT_TRUE(waitFor([&] { return uwagakidlg != nullptr; }, 1000));
    tsdata& r = *w->work.st().photos.sdata(2);
    EXPECT_EQ(r.title, QStringLiteral("残った文字"));
    // Changed behind the slot before its reset: the reset shows the record, not placeholders.
    r.title = QStringLiteral("記録の文字");
    EXPECT_TRUE(waitFor([&] { return f.slot[2].edit[2]->text() == QStringLiteral("記録の文字"); }, 2000))
        << f.slot[2].edit[2]->text().toStdString();
    EXPECT_TRUE(r.sankouzufilenamelist.join(QString()).isEmpty());
    ds = DragState{};
    answers_ = {kResultNo};
    w->close();
}
