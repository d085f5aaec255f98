#include "deliveryuifixture.h"

#include "common/fileutil.h"
#include "deliveryui/photoexchange.h"
#include "platform/cp932.h"
#include "spreadsheet/xlsxfile.h"

#include <QButtonGroup>
#include <QListWidget>
#include <QTableWidget>

using namespace deliveryuitest;

namespace {

class PhotoExchange : public CreationFixture {
protected:
    void SetUp() override {
        CreationFixture::SetUp();
        t4::exefolder = deliverytest::shippedData();
        ledger.torikomifilesfolder = work + "/取込み";
        ledger.koujisyasintyoufolder = work + "/工事写真帳";
        ledger.datafolder = tmp.path() + "/data";
        QDir().mkpath(ledger.torikomifilesfolder);
        QDir().mkpath(ledger.koujisyasintyoufolder);
        ex.base = ctx;
        ex.albumProgramOk = [this](int p) { return installed.contains(p); };
        ex.openInAlbumProgram = [this](int p, const QString& f) { opened << QStringLiteral("%1 %2").arg(p).arg(f); };
        ex.backToNormalInput = [this] { ++normalInput; };
        ex.openDocument = [this](const QString& f) {
            opened << f;
            return true;
        };
        ex.afterReadBack = [this] { ++redrawn; };
    }

    t4::ExchangeContext ex;
    QList<int> installed;
    QStringList opened;
    int normalInput = 0;
    int redrawn = 0;
};

int checkedProgram(t4::TkoujisysintyoumakeDlg& d) { return d.options().program; }

}  // namespace

TEST_F(PhotoExchange, OptionsDialogPreselectsAnInstalledProgram) {
    t4::write_setting("テッセル工事写真帳", "どちら", "2");
    t4::write_setting("環境", "工事写真帳作成条件", QStringLiteral("撮影箇所\"!%工種\"!%"));
    installed = {1};
    t4::TkoujisysintyoumakeDlg d(ex);
    EXPECT_EQ(checkedProgram(d), 1);
    EXPECT_TRUE(d.options().open);
    EXPECT_EQ(d.edit[1]->text(), QStringLiteral("撮影箇所"));
    EXPECT_EQ(d.edit[2]->text(), QStringLiteral("工種"));
    for (int i = 3; i <= 9; ++i) EXPECT_EQ(d.edit[i]->text(), t4::albumfile::kBlankItem);
    EXPECT_EQ(d.edit[101]->text(), QStringLiteral("工種"));  // style 2 defaults
    EXPECT_EQ(d.koumokumeitukiRG->checkedId(), 2);

    // Items come only by dropping from the list; the edits cannot be typed into.
    EXPECT_TRUE(d.edit[3]->isReadOnly());
    d.ListBox1->setCurrentRow(t4::albumfile::itemList(1).indexOf(QStringLiteral("写真区分")));
    d.dropItem(d.edit[3]);
    EXPECT_EQ(d.edit[3]->text(), QStringLiteral("写真区分"));
    EXPECT_EQ(d.PageControl1->currentIndex(), 1);  // style 2 unless chosen
    d.PageControl1->setCurrentIndex(0);
    d.OKBtnClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(t4::read_setting("工事写真帳作成条件", "様式", ""), "0");
    EXPECT_EQ(t4::read_setting("環境", "工事写真帳作成条件", ""),
              QStringLiteral("撮影箇所\"!%工種\"!%写真区分\"!%（空白）\"!%（空白）\"!%（空白）\"!%（空白）\"!%（空白）\"!%（空白）\"!%"));
}

TEST_F(PhotoExchange, WithoutAlbumProgramsTheChoiceIsAskedForAndTheFileStaysClosed) {
    installed = {};
    t4::TkoujisysintyoumakeDlg d(ex);
    EXPECT_EQ(checkedProgram(d), 0);
    EXPECT_FALSE(d.options().open);
    {
        ModalAnswerer boxes({});
        d.OKBtnClick();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0], QStringLiteral("どの工事写真帳で開ける工事写真帳ファイルを作成するか指定されていませんので、この操作は無効です。"));
    }
    EXPECT_NE(d.result(), QDialog::Accepted);
    {
        ModalAnswerer boxes({});
        d.dotiraRadioGroupClick(2);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].startsWith(QStringLiteral("「テッセル工事写真帳２」は未だインストールされていません。")));
        EXPECT_TRUE(boxes.seen[0].contains(QStringLiteral("  ■Ver4.67より古いバージョン")));
    }
    // The file can still be made for program 2; it is not opened.
    EXPECT_EQ(checkedProgram(d), 2);
    EXPECT_FALSE(d.options().open);
}

TEST_F(PhotoExchange, AlbumExportRefusesSubfoldersThenWritesAndOpens) {
    addThreePhotos();
    installed = {1};
    QStringList offered = {ledger.koujisyasintyoufolder + "/sub/a", ledger.koujisyasintyoufolder + "/a.txt",
                           ledger.koujisyasintyoufolder + "/工事写真帳1"};
    ex.saveFileName = [&](QWidget*, const QString& folder, const QString& filter) {
        EXPECT_EQ(folder, ledger.koujisyasintyoufolder);
        EXPECT_EQ(filter, QStringLiteral("工事写真帳(*.syasintyou)"));
        return offered.isEmpty() ? QString() : offered.takeFirst();
    };
    ex.execDialog = [](QDialog* d) {
        auto* dlg = static_cast<t4::TkoujisysintyoumakeDlg*>(d);
        dlg->PageControl1->setCurrentIndex(0);
        dlg->OKBtnClick();
        return dlg->result();
    };
    ModalAnswerer boxes({});
    t4::photobtn11MouseDown(ex, nullptr);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0], QStringLiteral("下記の場所以外には工事写真帳は保存できません。\n ") + ledger.koujisyasintyoufolder);
    EXPECT_EQ(boxes.seen[1], QStringLiteral("拡張子が.syasintyou以外のファイル名は受け付けません"));
    const QString file = ledger.koujisyasintyoufolder + "/工事写真帳1.syasintyou";
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(file, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(lines.size(), 14 + 3 * 11 + 2);
    EXPECT_EQ(lines[14], ledger.photos.sdata(1)->filename);
    EXPECT_EQ(opened, QStringList{"1 " + file});
    EXPECT_EQ(t4::read_setting("テッセル工事写真帳", "どちら", ""), "1");
    EXPECT_EQ(normalInput, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

TEST_F(PhotoExchange, AlbumExportNeedsPhotosAndASavedLedger) {
    ModalAnswerer boxes({});
    t4::photobtn11MouseDown(ex, nullptr);
    addThreePhotos();
    ledger.mototyoufilename.clear();
    t4::photobtn11MouseDown(ex, nullptr);
    ex.treeEditing = [] { return true; };
    t4::photobtn11MouseDown(ex, nullptr);
    ASSERT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(boxes.seen[0], QStringLiteral("＜写真データ入力＞サブ画面には一枚も写真が貼り付けてありません。"));
    EXPECT_EQ(boxes.seen[1], QStringLiteral("【成果元帳保存】メニューをクリックしてデータを保存してから再度このボタンをクリックして下さい。"));
    EXPECT_TRUE(boxes.seen[2].startsWith(QStringLiteral("ツリー編集中はこの操作は無効です。")));
    EXPECT_EQ(normalInput, 2);  // not after the tree-edit refusal
}

TEST_F(PhotoExchange, SpreadsheetRoundTripReplacesTheAlbumFromTheSavedWorkbook) {
    addThreePhotos();
    QString workbook;
    int dialogs = 0;
    ex.execDialog = [&](QDialog* d) {
        ++dialogs;
        if (auto* dlg = qobject_cast<t4::TexcelDlg*>(d)) {
            // The folder of the photos is offered with its last name.
            EXPECT_EQ(dlg->gridRows().value(0), (QStringList{"写真", t4::shorten_userfolderpath(tmp.path() + "/写真")}));
            dlg->excelButtonClick();
            return dlg->result();
        }
        auto* form = qobject_cast<t4::Texcel2Form*>(d);
        EXPECT_NE(form, nullptr);
        workbook = form->session.workbook;
        // The user changes a title in the spreadsheet program and saves.
        t4::xlsx::Sheet cells;
        EXPECT_TRUE(t4::xlsx::readFirstSheet(workbook, cells));
        QList<QStringList> rows = cells.rows(16);
        EXPECT_EQ(rows.size(), 4);
        rows[2][3] = QStringLiteral("手直し後");
        EXPECT_TRUE(t4::xlsx::writeTextSheet(workbook, rows));
        QFile f(workbook);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        f.close();
        form->kanryouButtonClick();
        return form->result();
    };
    t4::run_excel_exchange(ex, nullptr);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(opened, QStringList{workbook});
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(ledger.photos.sdata(2)->title, QStringLiteral("手直し後"));
    EXPECT_EQ(ledger.photos.sdatasuu, 6);
    EXPECT_TRUE(QFileInfo::exists(t4::userdatafolder + "/seikamototyou1.xlsx"));
    EXPECT_EQ(QDir(ledger.datafolder + "/成果元帳バックアップ").entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(ledger.torikomifilesfolder + "/写真保存場所簡略表現.txt"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

TEST_F(PhotoExchange, AFailingRowKeepsTheControlWindowOpenAndTheAlbumAsItWas) {
    addThreePhotos();
    ex.execDialog = [&](QDialog* d) {
        if (auto* dlg = qobject_cast<t4::TexcelDlg*>(d)) {
            dlg->excelButtonClick();
            return dlg->result();
        }
        auto* form = static_cast<t4::Texcel2Form*>(d);
        t4::xlsx::Sheet cells;
        t4::xlsx::readFirstSheet(form->session.workbook, cells);
        QList<QStringList> rows = cells.rows(16);
        rows[3][6] = QStringLiteral("工事中");
        t4::xlsx::writeTextSheet(form->session.workbook, rows);
        answers = {true};  // read the workbook although it looks unsaved
        {
            ModalAnswerer boxes({});
            form->kanryouButtonClick();
            EXPECT_EQ(boxes.seen.size(), 1u);
            if (!boxes.seen.empty()) {
                EXPECT_TRUE(boxes.seen[0].startsWith(QStringLiteral("4行の 写真大分類")));
            }
        }
        EXPECT_NE(form->result(), QDialog::Accepted);
        form->CancelBtnClick();
        return form->result();
    };
    const QString before = ledger.photos.sdata(1)->title;
    t4::run_excel_exchange(ex, nullptr);
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(ledger.photos.sdata(1)->title, before);
    EXPECT_EQ(ledger.photos.sdatasuu, 3);
    EXPECT_TRUE(QFileInfo::exists(t4::userdatafolder + "/syasintyoucancel2.xlsx"));
    EXPECT_FALSE(QDir(ledger.datafolder + "/成果元帳バックアップ").exists());
}
