// What one work leaves for the next one opened in the same run after 再スタート: none of its
// photo-location substitutions, its missing photos or what its photo lists showed.
#include "commonui/makatibutton.h"
#include "ledger/ledgerfile.h"
#include "ledger/photofiles.h"
#include "photoin/missingphotodlg.h"
#include "photoin/sourceform.h"
#include "platform/cp932.h"
#include "photoworkfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class NextWorkTest : public PhotoWorkFixture {
protected:
    // 再スタート without saving, then a new construction work under place `name`.
    void restartIntoNewWork(TmainForm& w, const QString& name) {
        const QString where = place(name);
        ModalScript s;
        s.then<TstartDlg>([](TstartDlg* d) {
             d->RadioButton3MouseDown();
             d->selectGuideline(1);
             d->nextButton->click();
         })
            .then<ThozonbasyoDlg>([where](ThozonbasyoDlg* d) {
                d->hozonbasyoEdit->setText(where);
                d->OKBtn->click();
            });
        s.start();
        answers_ = {kResultNo};
        w.restartbtnCClick();
        ASSERT_TRUE(s.done());
    }
    // The substitution pairs a ledger file stores.
    static QStringList storedPairs(const QString& ledger) {
        const QStringList lines = plat::readCp932File(ledger).split(QStringLiteral("\r\n"));
        const qsizetype at = lines.indexOf(ledgermarker::yomikae);
        if (at < 0 || at + 1 >= lines.size()) return {QStringLiteral("no substitution block")};
        return lines.mid(at + 2, 2 * lines[at + 1].toInt());
    }
};

}  // namespace

// Work A gets the pair old → new (as the missing-photo dialog adds it); after 再スタート the next
// work, new or read from its ledger, holds no pair, resolves none of its photos through A's, and
// saves none.
TEST_F(NextWorkTest, APhotoLocationSubstitutionStaysWithItsWork) {
    const QString oldFolder = tmp_.path() + QStringLiteral("/old/photos");
    const QString newFolder = tmp_.path() + QStringLiteral("/new/photos");
    ASSERT_TRUE(testjpeg::write(newFolder + QStringLiteral("/a.jpg"), 64, 48));
    const QString stored = oldFolder + QStringLiteral("/a.jpg");
    auto givePair = [&](TmainForm& w) {
        LedgerState& st = w.work.st();
        st.yomikae_oldlist = {oldFolder + u'/'};
        st.yomikae_newlist = {newFolder + u'/'};
        st.missingphotolist = {QStringLiteral("1#") + stored};
        QString resolved;
        ASSERT_TRUE(get_gazoufilename(stored, resolved, st, w.services));
        ASSERT_EQ(resolved, newFolder + QStringLiteral("/a.jpg"));
    };

    for (const bool fromLedger : {false, true}) {
        SCOPED_TRACE(fromLedger ? "work B read from its ledger" : "new work B");
        auto w = newWork(fromLedger ? QStringLiteral("工事B1") : QStringLiteral("工事B2"));
        QString ledgerB;
        if (fromLedger) {
            // B's ledger, saved before A existed, names its photo at the old place.
            ASSERT_TRUE(w->work.st().photos.sdata(1)->setFilename(stored));
            saveAs(*w, QStringLiteral("B"));
            ledgerB = w->work.st().mototyoufilename;
            ASSERT_EQ(storedPairs(ledgerB), QStringList());
            restartIntoNewWork(*w, QStringLiteral("工事A1"));
        }
        givePair(*w);

        // 再スタート: B again, or a new work.
        if (fromLedger) {
            write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), ledgerB);
            ModalScript s;
            s.then<TstartDlg>([](TstartDlg* d) {
                 ASSERT_TRUE(d->radiobutton1->isChecked());
                 d->nextButton->click();
             })
                // B's photo is missing at its own place: it is told, not taken from A's folder.
                .then<Tsyasingazou_findnewDlg>([](Tsyasingazou_findnewDlg* d) { d->reject(); });
            s.start();
            answers_ = {kResultNo};
            w->restartbtnCClick();
            EXPECT_TRUE(s.done());
            ASSERT_EQ(w->work.st().mototyoufilename, ledgerB);
        } else {
            restartIntoNewWork(*w, QStringLiteral("工事A2"));
            ASSERT_TRUE(w->work.st().photos.sdata(1)->setFilename(stored));
        }
        const LedgerState& st = w->work.st();
        EXPECT_TRUE(st.yomikae_oldlist.isEmpty());
        EXPECT_TRUE(st.yomikae_newlist.isEmpty());
        EXPECT_TRUE(st.missingphotolist.isEmpty());
        QString resolved;
        EXPECT_FALSE(get_gazoufilename(stored, resolved, st, w->services)) << resolved.toStdString();

        w->work.markModified(0);
        if (fromLedger) w->mototyouuwagakiBtnCClick();
        else saveAs(*w, QStringLiteral("B2"));
        ASSERT_FALSE(w->work.isModified());
        EXPECT_EQ(storedPairs(w->work.st().mototyoufilename), QStringList());
        w->close();
    }
}

// Work A's photo list and reference-drawing list showed its folders; after 再スタート the new
// work's lists are empty on page 1, so Ａｌｌ and サムネール印刷 have nothing to act on.
TEST_F(NextWorkTest, ThePhotoListsOfTheWorkBeforeAreEmptied) {
    auto w = newWork(QStringLiteral("工事A"));
    w->cbtn6->click();
    const QString photos = QFileInfo(jpeg(QStringLiteral("a1.jpg"))).path();
    jpeg(QStringLiteral("a2.jpg"));
    w->sourceForm->chooseFolder = [photos](int, const QString&, QString& folder) {
        folder = photos;
        return true;
    };
    w->photobtn1->click();
    ASSERT_EQ(w->sourceForm->list.sourcefilelist.size(), 2);
    w->source2Form->chooseFolder = w->sourceForm->chooseFolder;
    w->source2Form->albumopen2btn->click();
    ASSERT_EQ(w->source2Form->list.sourcefilelist.size(), 2);
    w->sourceForm->list.sourcecurrentpage = 2;

    restartIntoNewWork(*w, QStringLiteral("工事B"));
    for (TsourceForm* list : {w->sourceForm, w->source2Form}) {
        EXPECT_TRUE(list->list.sourcefilelist.isEmpty()) << list->fnoo;
        EXPECT_EQ(list->list.sourcecurrentpage, 1) << list->fnoo;
        EXPECT_EQ(list->pageEdit->text().trimmed(), QStringLiteral("1")) << list->fnoo;
        for (QLabel* caption : list->sourcelabels) EXPECT_TRUE(caption->text().isEmpty()) << list->fnoo;
    }

    w->cbtn6->click();
    ASSERT_TRUE(w->work.st().photomodeflag);
    EXPECT_TRUE(w->sourceForm->list.sourcefilelist.isEmpty());
    infos_.clear();
    w->sourceForm->allpasteButtonClick();
    EXPECT_EQ(infos_, QStringList{QStringLiteral("アルバムの中に一枚も写真が入っていませんので今はこの機能は無効です。")});
    plain_.clear();
    w->sourceForm->thumbprintSpeedButton->click();
    EXPECT_EQ(plain_, QStringList{QStringLiteral("サムネール印刷すべき写真が未だなにもありません")});
    for (int i = 1; i <= w->work.st().photos.sdatasuu; ++i)
        EXPECT_TRUE(w->services.blank(w->work.st().photos.sdata(i)->filename)) << i;
    answers_ = {kResultNo};
    w->close();
}
