// The document buttons of the construction panel open the document selection screen.
#include "commonui/makatibutton.h"
#include "entryscreens/fileselectform.h"
#include "inputassist/validation.h"
#include "photoworkfixture.h"
#include "recordedreport.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class DocumentButtons : public PhotoWorkFixture {
protected:
    // A wired work whose input-error reports are ignored.
    std::unique_ptr<TmainForm> work(const QString& name) {
        auto w = newWork(name);
        auto ignoring = std::make_unique<testsupport::RecordedReport>();
        ignoring->ignore = true;
        shipped_ = std::exchange(w->inputErrors, std::move(ignoring));
        w->entryHost.report = w->inputErrors.get();  // the entry screens take it from their host
        return w;
    }
    // The program's report window, kept alive for the album screen that holds it.
    std::unique_ptr<InputErrorReport> shipped_;
};

}  // namespace

TEST_F(DocumentButtons, EachButtonOpensItsKindAndTheDocumentsStay) {
    auto w = work(QStringLiteral("工事A"));
    w->cpanel_show();
    struct Case {
        TMakatiButton* button;
        int kind;
        const char* caption;  // document list, empty for the drawing kinds
    };
    const Case cases[] = {{w->cbtn3, kMeetKind, "打合せ簿リスト"},
                          {w->cbtn4, kPlanKind, "施工計画書リスト"},
                          {w->cbtn7, kOthrsKind, "その他資料リスト"},
                          {w->cbtn2, kDrawingsKind, ""},
                          {w->cbtn5, kDrawingfKind, ""}};
    for (const Case& c : cases) {
        int kind = -1;
        ModalScript s;
        s.then<TfileselectForm>([&](TfileselectForm* f) {
            kind = f->kind();
            EXPECT_EQ(f->windowTitle(), QStringLiteral("＜ファイル選択＞サブ画面"));
            if (is_document_kind(f->kind())) {
                EXPECT_EQ(f->syoruiGroupBox->title(), QString::fromUtf8(c.caption));
                f->tuikaButton2Click();
                f->tuikanameEdit->setText(QStringLiteral("第一回"));
                f->tuikaOkClick();
            } else {
                EXPECT_TRUE(f->syoruiGroupBox->isHidden());
            }
            f->okButton->click();
        });
        s.start();
        c.button->click();
        EXPECT_TRUE(s.done()) << c.kind;
        EXPECT_EQ(kind, c.kind);
        EXPECT_TRUE(w->cPanel->isVisibleTo(w.get()));
    }
    const tdeliveryrecords& r = w->work.records();
    ASSERT_EQ(r.meet_list.size(), 1u);
    EXPECT_EQ(r.meet_list[0]->meetname, QStringLiteral("第一回"));
    EXPECT_EQ(r.meet_list[0]->order, 1);
    ASSERT_EQ(r.plan_list.size(), 1u);
    ASSERT_EQ(r.othrs_list.size(), 1u);
    answers_ = {kResultNo};
    w->close();
}

// A document added and a file linked on the selection screen mark the work modified before the
// screen closes (a work saved before would otherwise close without asking); the file is copied
// into the work's import folder.
TEST_F(DocumentButtons, AddedDocumentAndLinkedFileMarkTheWorkAtOnce) {
    auto w = work(QStringLiteral("工事M"));
    w->cpanel_show();
    const QString from = place(QStringLiteral("資料"));
    ASSERT_TRUE(testsupport::writeBytes(from + QStringLiteral("/議事録.txt"), "x"));
    bool afterAdd = false;
    bool afterLink = false;
    ModalScript s;
    s.then<TfileselectForm>([&](TfileselectForm* f) {
        w->work.clearModified();
        f->tuikaButton2Click();
        f->tuikanameEdit->setText(QStringLiteral("第二回"));
        f->tuikaOkClick();
        afterAdd = w->work.isModified();
        w->work.clearModified();
        f->selectFolder(from);
        f->dirchangeTimerTimer();
        for (int i = 0; i < f->ListBox1->count(); ++i) f->ListBox1->item(i)->setSelected(true);
        f->dropOnListBox2(f->ListBox1, 0);
        afterLink = w->work.isModified();
        f->okButton->click();
    });
    s.start();
    w->cbtn3->click();
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(afterAdd);
    EXPECT_TRUE(afterLink);
    // The copy keeps the file's folders below the import folder.
    EXPECT_TRUE(QFileInfo::exists(w->work.st().torikomifilesfolder + from + QStringLiteral("/議事録.txt")))
        << w->work.st().torikomifilesfolder.toStdString();
    answers_ = {kResultNo};
    w->close();
}
