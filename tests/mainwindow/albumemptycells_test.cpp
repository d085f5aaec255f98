// The album's slots without a photo inside the main window: after a workbook read-back and after
// pasting, paged through with the screen's own buttons, an empty slot shows only the
// placeholders, nothing of any photo, and the album has no page that holds no photo unless the
// user made it.
#include "album/syasintyouform.h"
#include "commonui/makatibutton.h"
#include "deliveryui/photoexchange.h"
#include "ledger/photorecord.h"
#include "inputassistui/hintform.h"
#include "modalanswerer.h"
#include "photoin/movingform.h"
#include "photoin/sourceform.h"
#include "photoworkfixture.h"
#include "platform/delphi.h"
#include "spreadsheet/xlsxfile.h"
#include "waitfor.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using testsupport::waitFor;

// Answers the modal windows of a page turn or a command: the input-error report is ignored, any
// other box is closed.
testsupport::ModalAnswerer ignoreReports() {
    const testsupport::ModalAnswerer::Handler h = [](QWidget* m) {
        if (auto* f = qobject_cast<TinputerrorForm*>(m)) f->OkButton->click();
        else if (auto* d = qobject_cast<QDialog*>(m)) d->done(0);
    };
    return testsupport::ModalAnswerer(std::vector<testsupport::ModalAnswerer::Handler>(20, h));
}

class AlbumEmptyCellsTest : public PhotoWorkFixture {
protected:
    // Photo mode with an album of `count` photos shot on 2024/05/01, 02, ..., the page of the
    // last ones shown, so that the date pickers hold their dates.
    std::unique_ptr<TmainForm> albumOf(int count) {
        auto w = newWork(QStringLiteral("工事E"));
        w->cbtn6->click();
        EXPECT_TRUE(w->work.st().photomodeflag);
        PhotoArray& ph = w->work.st().photos;
        while (ph.sdatasuu < count || ph.sdatasuu % 3) ph.append_page();
        for (int i = 1; i <= count; ++i) {
            tsdata& d = *ph.sdata(i);
            d.filename = jpeg(QStringLiteral("e%1.jpg").arg(i), QColor::fromHsv(i * 40, 200, 200));
            d.flagXML = true;
            d.title = QStringLiteral("写真%1").arg(i);
            d.satueikasyo = QStringLiteral("測点%1").arg(i);
            d.kanriti = QStringLiteral("W=%1").arg(i);
            d.daibunrui = QStringLiteral("工事");
            d.kubun = QStringLiteral("施工状況写真");
            d.satueibi = plat::delphi::toDateTime(QDateTime(QDate(2024, 5, i), QTime()));
            // Filed in the album tree under its 大分類 and 写真区分.
            int added = 0;
            d.kousyuno = w->work.st().tree.find_or_add_kousyupath({d.daibunrui, d.kubun}, added, w->services);
            if (TreeNode* node = w->work.st().tree.nodeAt(d.kousyuno); node && node->data) node->data->alist << d.filename;
        }
        w->work.st().tree.treeUpdatedisplay(w->services);
        ph.currentsyasinpage = (count + 2) / 3;
        w->syasintyouForm->updatedisplay(0);
        return w;
    }

    // The texts of a slot that tell of a photo (the date picker keeps its date by design), each
    // empty or a placeholder when the slot has none.
    static QStringList shownTexts(const TsyasintyouForm& f, int s) {
        const TsyasintyouForm::Slot& sl = f.slot[s];
        QStringList t{sl.filenamelabel->text(), sl.othersmemo->toPlainText(), sl.kousyuEdit->text(),
                      sl.sankouzufilenamelabel->text()};
        for (int k = 1; k <= 8; ++k) t << sl.edit[k]->text();
        return t;
    }
    static bool tellsOfNoPhoto(const QString& t) {
        static const QStringList placeholders{placeholder::nihongofilename, placeholder::title,
                                              placeholder::satueikasyo,     placeholder::bunrui,
                                              placeholder::kanriti,         placeholder::sankouzuNihongo,
                                              placeholder::sankouzuTitle,   placeholder::othersmemo,
                                              placeholder::kousyu};
        return t.trimmed().isEmpty() || placeholders.contains(t);
    }

    // Pages from the first page to the last with the next-page button; every slot shows its own
    // photo's name and date, and a slot without a photo shows only placeholders.
    void pageThrough(TmainForm& w) {
        TsyasintyouForm& f = *w.syasintyouForm;
        const PhotoArray& ph = w.work.st().photos;
        ASSERT_EQ(ph.currentsyasinpage, 1);
        const int pages = ph.sdatasuu / 3;
        auto answerer = ignoreReports();
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) f.nextpagebtnClick();
            ASSERT_EQ(ph.currentsyasinpage, p);
            for (int s = 1; s <= 3; ++s) {
                const tsdata* d = ph.sdata(3 * (p - 1) + s);
                ASSERT_NE(d, nullptr);
                if (!w.services.blank(d->filename)) {
                    EXPECT_EQ(f.slot[s].filenamelabel->text(), QFileInfo(d->filename).fileName());
                    EXPECT_EQ(f.slot[s].datepicker->date(), plat::delphi::fromDateTime(d->satueibi).date());
                    continue;
                }
                for (const QString& t : shownTexts(f, s))
                    EXPECT_TRUE(tellsOfNoPhoto(t)) << "page " << p << " slot " << s << ": " << t.toStdString();
                EXPECT_EQ(f.slot[s].vimagekit->file, prog_ + QStringLiteral("/blank.jpg"));
            }
        }
        EXPECT_EQ(ph.sdatasuu, 3 * pages);  // paging through added no page
    }

    // Runs the screen's Excel button; `edit` changes the sheet as the user would.
    void readBack(TmainForm& w, const std::function<void(QList<QStringList>&)>& edit) {
        w.execDialog = [&](QDialog* d) {
            if (auto* dlg = qobject_cast<TexcelDlg*>(d)) {
                dlg->excelButtonClick();
                return dlg->result();
            }
            auto* form = qobject_cast<Texcel2Form*>(d);
            EXPECT_NE(form, nullptr) << d->metaObject()->className();
            if (!form) return int(QDialog::Rejected);
            xlsx::Sheet cells;
            EXPECT_TRUE(xlsx::readFirstSheet(form->session.workbook, cells));
            QList<QStringList> rows = cells.rows(16);
            edit(rows);
            EXPECT_TRUE(xlsx::writeTextSheet(form->session.workbook, rows));
            QFile file(form->session.workbook);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
            file.close();
            form->kanryouButtonClick();
            return form->result();
        };
        answers_ = {kAnswerYes, kAnswerYes, kAnswerYes};  // drop what the sheet no longer holds
        // The workbook cannot be opened here: that box is closed.
        testsupport::ModalAnswerer boxes({});
        w.syasintyouForm->excelButtonClick();
        w.execDialog = nullptr;
    }
};

}  // namespace

// Six photos on two pages read back from the workbook get an empty page after them; with a row
// deleted they stay on two pages, the last slot empty. The user is told what changed.
TEST_F(AlbumEmptyCellsTest, WorkbookReadBackKeepsThePagesAndItsEmptySlotsShowNoPhoto) {
    const struct {
        bool deleteLast;
        int photos;
        int pages;
        const char* pagesLine;
    } cases[] = {{false, 6, 3, "2 ページ → 3 ページ"}, {true, 5, 2, "2 ページ（変わりません）"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photos);
        auto w = albumOf(6);
        ASSERT_EQ(w->syasintyouForm->slot[3].datepicker->text(), QStringLiteral("2024/05/06"));
        infos_.clear();
        readBack(*w, [&](QList<QStringList>& rows) {
            ASSERT_EQ(rows.size(), 7);
            rows[2][3] = QStringLiteral("手直し");
            if (c.deleteLast) rows.removeLast();
        });
        const PhotoArray& ph = w->work.st().photos;
        EXPECT_EQ(ph.sdatasuu, 3 * c.pages);
        EXPECT_EQ(w->syasintyouForm->zenpageEdit->text(), QStringLiteral("%1").arg(c.pages, 3));
        EXPECT_EQ(ph.sdata(2)->title, QStringLiteral("手直し"));
        ASSERT_FALSE(infos_.isEmpty());
        const QString report = infos_.last();
        EXPECT_TRUE(report.contains(QStringLiteral("データが変わった写真　　1 枚"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QString::fromUtf8(c.pagesLine))) << report.toStdString();
        EXPECT_EQ(report.contains(QStringLiteral("削除された写真　　1 枚")), c.deleteLast) << report.toStdString();
        pageThrough(*w);
        // A page the user adds after the last shows no photo either.
        {
            auto answerer = ignoreReports();
            w->syasintyouForm->nextpagebtnClick();
        }
        ASSERT_EQ(ph.currentsyasinpage, c.pages + 1);
        for (int s = 1; s <= 3; ++s)
            for (const QString& t : shownTexts(*w->syasintyouForm, s))
                EXPECT_TRUE(tellsOfNoPhoto(t)) << "slot " << s << ": " << t.toStdString();
        answers_ = {kResultNo};
        w->close();
    }
}

// Seven photos pasted into an album of six: the seventh goes onto a third page whose other
// slots show no photo, whether it is dropped on a page the user added or pasted with the rest.
TEST_F(AlbumEmptyCellsTest, PastingASeventhPhotoMakesAPageWhoseOtherSlotsShowNoPhoto) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "paste all" : "drop");
        auto w = albumOf(6);
        // Named to come first in the photo list.
        const QString seventh = jpeg(QStringLiteral("a7.jpg"), Qt::darkRed);
        w->sourceForm->chooseFolder = [seventh](int, const QString&, QString& chosen) {
            chosen = QFileInfo(seventh).path();
            return true;
        };
        w->photobtn1->click();
        ASSERT_EQ(w->sourceForm->list.sourcefilelist.size(), 7);
        const PhotoArray& ph = w->work.st().photos;
        if (!all) {
            {
                auto answerer = ignoreReports();
                w->syasintyouForm->nextpagebtnClick();
            }
            ASSERT_EQ(ph.currentsyasinpage, 3);
            w->sourceForm->cellMouseDown(1, Qt::LeftButton, Qt::NoModifier);
            ASSERT_NE(movingForm, nullptr);
            const QRect target = w->photoinHost.slotPictureRect(1);
            ASSERT_FALSE(target.isEmpty());
            movingForm->move(target.center() - QPoint(movingForm->width() / 2, movingForm->height() / 2));
            movingForm->VImageKit1MouseUp(0, 0);
            ASSERT_TRUE(waitFor([&] { return ph.sdata(7) && ph.sdata(7)->filename == seventh; }, 2000));
            for (int s = 2; s <= 3; ++s)
                for (const QString& t : shownTexts(*w->syasintyouForm, s))
                    EXPECT_TRUE(tellsOfNoPhoto(t)) << "slot " << s << ": " << t.toStdString();
            auto answerer = ignoreReports();
            w->syasintyouForm->priorpagebtnClick();
            w->syasintyouForm->priorpagebtnClick();
        } else {
            w->sourceForm->execAllpaste = [](TallpasteDlg& d) {
                d.RadioButton2->setChecked(true);
                return int(QDialog::Accepted);
            };
            answers_ = {kAnswerYes};  // empty the album first
            w->sourceForm->allpasteButtonClick();
            EXPECT_EQ(infos_.last(), QStringLiteral("すべての写真を貼り付けました。"));
        }
        EXPECT_EQ(ph.sdatasuu, 9);
        // Dropped, it is the seventh; pasted with the rest, the list's first comes first.
        EXPECT_EQ(ph.sdata(all ? 1 : 7)->filename, seventh);
        pageThrough(*w);
        answers_ = {kResultNo};
        w->close();
    }
}
