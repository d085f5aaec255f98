/*
 * Drives the photo import dialog through its widgets and checks what lands on disk, in the
 * settings and in the message boxes. DialogFixture builds a camera folder with three photos and a
 * parent folder in a temporary directory, then stores both paths as settings, so it has to exist
 * before the dialog is made. Boxes and questions are answered by scripted dialogs, which record
 * their texts, so nothing waits for a user. A test usually shows the dialog, sets fields or rows,
 * queues answers, calls a button's handler directly and then compares files and recorded texts.
 */
#include "common/paths.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "photoinhostfixture.h"
#include "photoin/torikomidlg.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

QDateTime mtimeOf(const QString& p) { return QFileInfo(p).fileTime(QFileDevice::FileModificationTime); }

// The order of the members matters: pin is built with the address of svc, and the three references
// bind to lists inside pin. In destruction the order is reversed, so pin goes before svc, and the
// temporary folder goes last.
struct DialogFixture {
    TempDir d;
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{nullptr, &svc};
    QStringList& infos = pin.dialogs.infos;
    QStringList& boxes = pin.dialogs.plains;
    QStringList& asked = pin.dialogs.questions;
    QString src, parent;
    DialogFixture() {
        setup_program_paths();
        svc.dialogs = &svcBoxes;
        // Boxes raised by the services are added to the same lists as those of the host, so a test
        // checks one list whichever side showed the message.
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        src = d.file("camera/DCIM");
        parent = d.file("pictures");
        QDir().mkpath(src);
        QDir().mkpath(parent + "/2019old/sub");
        testjpeg::write(parent + "/2019old/a.jpg", 16, 12, "2019:04:01 08:00:00");
        const QStringList names = {"IMG (2).jpg", "IMG_0001.JPG", "IMG_0002.jpg"};
        for (int i = 0; i < names.size(); ++i) {
            // The dates inside the photos run from 2021:07:05 to 2021:07:07 at 09:00, in the order
            // of the names, so the first name also has the earliest date.
            testjpeg::write(src + "/" + names[i], 32, 24, "2021:07:0" + QString::number(i + 5) + " 09:00:00");
            // The file time is set after the photo is written, as writing would replace it, and
            // QFile needs the file open for that. It is 9:30, not the 9:00 inside the photo, so a
            // check on a copy can tell the two times apart.
            QFile f(src + "/" + names[i]);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime(QDate(2021, 7, 5 + i), QTime(9, 30)), QFileDevice::FileModificationTime);
        }
        // Settings are written anew for each fixture, so what an earlier test's import stored does
        // not leak into the next dialog.
        write_setting("取込み", "元", src);
        write_setting("取込み", "親", parent);
        write_setting("取込み", "index", "0");
        write_setting("取込み", "桁数", "9");
        write_setting("取込み", "指定文字列", "");
        write_setting("デジカメ", "禁止ドライブ", QString(25, '0'));
    }
};

QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

}  // namespace

TEST(ImportDialog, OpensWithStoredFoldersAndProposedNames) {
    DialogFixture fx;
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    EXPECT_EQ(dlg.sourceFolder(), fx.src);
    EXPECT_EQ(items(dlg.syasinListBox),
              (QStringList{"IMG (2).jpg (20210705)", "IMG_0001.JPG (20210706)", "IMG_0002.jpg (20210707)"}));
    // The proposals match the first photo's date: 2021:07:05 gives the folder name 20210705 and,
    // with a two-digit year, the prefix 210705-.
    EXPECT_EQ(dlg.sakiEdit->text(), QString("20210705"));
    EXPECT_EQ(dlg.kasiraEdit->text(), QString("210705-"));
    EXPECT_EQ(dlg.ketasuuEdit->text(), QString("4"));  // 9 is not taken at opening
    EXPECT_EQ(dlg.startnoEdit->text(), QString("1"));
    EXPECT_TRUE(dlg.filenamerb1->isChecked());
    EXPECT_EQ(items(dlg.folderListBox), QStringList{"2019old"});
    EXPECT_EQ(dlg.folderListBox->currentRow(), 0);
    // With row 0 selected at opening, the contents list already shows that folder: subfolders
    // first, then files with the date taken from the photo, 2019:04:01.
    EXPECT_EQ(items(dlg.naiyouListBox), (QStringList{"《フォルダ》", "  sub", "《ファイル》", "  a.jpg (20190401)"}));
    // A long path is shortened in the field; the hint keeps it whole.
    EXPECT_EQ(dlg.motoEdit->toolTip(), fx.src);
}

// Without a stored parent folder the Pictures folder is the parent: made when missing, as the
// desktop would, and "error #7744" only when it cannot be made.
TEST(ImportDialog, MissingPicturesFolderIsMadeForTheFirstImport) {
    DialogFixture fx;
    // A regular file stands where the third case needs a folder, so creating Pictures below it
    // must fail whatever rights the test runs with.
    testsupport::writeBytes(fx.d.file("plainfile"), "x");
    const struct Case {
        const char* what;
        QString pictures;
        bool made;
    } cases[] = {
        {"there", fx.d.file("home1/Pictures"), true},
        {"missing", fx.d.file("home2/Pictures"), true},
        {"cannot be made", fx.d.file("plainfile/Pictures"), false},
    };
    QDir().mkpath(cases[0].pictures);
    // picturesfolder is a global that outlives this test. The loop uses EXPECT and not ASSERT,
    // because an ASSERT would return early and skip the line that puts the old value back.
    const QString saved = picturesfolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.infos.clear();
        // Cleared in every round, since a stored parent would be used instead of the Pictures
        // folder. The dialog reads it afresh because each round builds a new one.
        write_setting("取込み", "親", "");
        picturesfolder = c.pictures;
        TtorikomiDlg dlg(fx.pin.host);
        dlg.show();
        EXPECT_EQ(QFileInfo(c.pictures).isDir(), c.made);
        EXPECT_EQ(fx.infos.filter("error #7744").size(), c.made ? 0 : 1);
        // The parent is the Pictures path even in the case where the folder could not be made.
        EXPECT_EQ(dlg.parentFolder(), c.pictures);
    }
    picturesfolder = saved;
}

TEST(ImportDialog, ImportRenamesCopiesKeepsTimesAndRemembers) {
    DialogFixture fx;
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    // The blanks around the name must be dropped: the folder expected below is 現場1.
    dlg.sakiEdit->setText("  現場1  ");
    dlg.filenamerb2->setChecked(true);
    dlg.kasiraEdit->setText("K-");
    dlg.ketasuuEdit->setText("4");
    dlg.torikomiButtonClick();
    ASSERT_EQ(fx.infos, QStringList{"写真取り込み完了"});
    const QString target = fx.parent + "/現場1";
    // Numbers start at 1 and are padded to four digits, and each photo keeps its own extension
    // with its case: the second source, IMG_0001.JPG, becomes K-0002.JPG.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"K-0001.jpg", "K-0002.JPG", "K-0003.jpg"}));
    EXPECT_EQ(testsupport::readBytes(target + "/K-0001.jpg"), testsupport::readBytes(fx.src + "/IMG (2).jpg"));
    // 9:30 on 6 July is the second photo's file time, so the copy carries the time of its source
    // and not that of the import.
    EXPECT_EQ(mtimeOf(target + "/K-0002.JPG"), QDateTime(QDate(2021, 7, 6), QTime(9, 30)));
    // The fixture stored 0, which opens with filenamerb1 checked; importing with filenamerb2
    // checked stores 1.
    EXPECT_EQ(read_setting("取込み", "index", ""), QString("1"));
    EXPECT_EQ(read_setting("取込み", "指定文字列", ""), QString("K-"));
    EXPECT_EQ(read_setting("取込み", "桁数", ""), QString("4"));
    EXPECT_EQ(read_setting("取込み", "元", ""), fx.src);
    EXPECT_EQ(dlg.folderListBox->currentItem()->text(), QString("現場1"));
    EXPECT_TRUE(dlg.isVisible());  // stays open for the next import
    // The same name again is refused before anything is touched.
    dlg.torikomiButtonClick();
    EXPECT_EQ(fx.infos.last(), QString("\"保存フォルダ名\"の所に入力されたフォルダ名は既に存在しますので、受付けられません。"));
}

TEST(ImportDialog, RefusalsGoToTheirBoxes) {
    DialogFixture fx;
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    dlg.sakiEdit->setText("a/b");
    dlg.torikomiButtonClick();
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_TRUE(fx.boxes[0].startsWith("\"保存フォルダ名\"の中に下記の禁止文字"));
    dlg.sakiEdit->setText("new");
    dlg.filenamerb2->setChecked(true);
    // 0 is just below the lowest number accepted. The folder name is valid by now, so this is the
    // check that stops the import.
    dlg.startnoEdit->setText("0");
    dlg.torikomiButtonClick();
    EXPECT_EQ(fx.infos, QStringList{"連番の開始番号は1以上の数字でないと受付られません。"});
    EXPECT_FALSE(QFileInfo::exists(fx.parent + "/new"));
    // The prefix field opened as 210705-, so a refused import that still saved its fields would
    // leave text here.
    EXPECT_TRUE(read_setting("取込み", "指定文字列", "").isEmpty());
}

TEST(ImportDialog, CameraFinderFillsTheSourceWhenNoneIsStored) {
    DialogFixture fx;
    write_setting("取込み", "元", "");
    const QString card = fx.d.file("card");
    QDir().mkpath(card + "/DCIM/100CANON");
    for (int i = 0; i < 2; ++i) testjpeg::write(card + QString("/DCIM/100CANON/c%1.jpg").arg(i), 8, 8);
    TtorikomiDlg dlg(fx.pin.host);
    // The list of volumes is replaced before show(), as the source is expected to be filled right
    // after it. The wanted card comes second, behind a volume whose folder was never made, and the
    // result is the folder below DCIM, not DCIM itself.
    dlg.volumes = [&] { return std::vector<CameraVolume>{{fx.d.file("disk"), false}, {card, true}}; };
    dlg.show();
    EXPECT_EQ(dlg.sourceFolder(), card + "/DCIM/100CANON");
    EXPECT_EQ(dlg.syasinListBox->count(), 2);
}

TEST(ImportDialog, FolderRenameChecksAndRenames) {
    DialogFixture fx;
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    dlg.renameButtonClick();
    ASSERT_TRUE(dlg.renamePanel->isVisible());
    EXPECT_EQ(dlg.beforeEdit->text(), QString("2019old"));
    // afterEdit has not been touched here, and the name it holds belongs to an existing folder,
    // namely the one being renamed.
    dlg.renameOKBtnClick();  // unchanged name
    EXPECT_EQ(fx.infos.last(), QString("変更後の名前のフォルダは既に存在しますので、その名前には変更できません。"));
    dlg.afterEdit->setText("  ");
    dlg.renameOKBtnClick();
    EXPECT_EQ(fx.infos.last(), QString("変更後のフォルダ名が未入力です。"));
    // Blanks alone counted as no name above; around a name they are cut off, so the folder becomes
    // 2019new.
    dlg.afterEdit->setText(" 2019new ");
    dlg.renameOKBtnClick();
    EXPECT_EQ(fx.infos.last(), QString("フォルダ名を変更しました。"));
    EXPECT_FALSE(dlg.renamePanel->isVisible());
    EXPECT_TRUE(QFileInfo(fx.parent + "/2019new/a.jpg").exists());
    EXPECT_EQ(dlg.folderListBox->currentItem()->text(), QString("2019new"));
}

TEST(ImportDialog, DeleteAsksTwiceAndSparesTheSource) {
    DialogFixture fx;
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    // The parent holding the source: the source's folder may not go.
    dlg.setParentFolder(fx.d.path());
    dlg.show_folderlist();
    // The row is looked up by its text, because the temporary folder holds other folders too and
    // the position of camera should not matter.
    dlg.folderListBox->setCurrentRow(dlg.folderListBox->row(dlg.folderListBox->findItems("camera", Qt::MatchExactly)[0]));
    fx.pin.dialogs.answers = {kAnswerYes, kAnswerYes};
    dlg.deleteButtonClick();
    // Both questions come before the refusal, so the source is still protected after the user has
    // said yes twice.
    EXPECT_EQ(fx.asked, (QStringList{"cameraを削除していいですか？", "cameraを削除して本当にいいのですか？"}));
    EXPECT_EQ(fx.pin.dialogs.buttonSets, (QStringList{"mbyes,mbno", "mbyes,mbno"}));
    EXPECT_EQ(fx.infos.last(), QString("写真取り込み元のフォルダを削除することになりますので、今は削除できません。"));
    EXPECT_TRUE(QFileInfo::exists(fx.src));

    dlg.setParentFolder(fx.parent);
    dlg.show_folderlist();
    dlg.folderListBox->setCurrentRow(0);
    // Answers are queued afresh for each click. A single No is enough here, as the first question
    // already ends the deletion.
    fx.pin.dialogs.answers = {kAnswerNo};
    dlg.deleteButtonClick();
    EXPECT_TRUE(QFileInfo::exists(fx.parent + "/2019old"));
    fx.pin.dialogs.answers = {kAnswerYes, kAnswerNo};  // the second question stops it as well
    dlg.deleteButtonClick();
    EXPECT_TRUE(QFileInfo::exists(fx.parent + "/2019old"));
    fx.pin.dialogs.answers = {kAnswerYes, kAnswerYes};
    dlg.deleteButtonClick();
    EXPECT_FALSE(QFileInfo::exists(fx.parent + "/2019old"));
    // 2019old was the parent's one folder, so after its deletion both the folder list and the
    // contents list must be empty.
    EXPECT_EQ(dlg.folderListBox->count(), 0);
    EXPECT_EQ(dlg.naiyouListBox->count(), 0);
}

TEST(ImportDialog, DeleteNeverFollowsLinks) {
    DialogFixture fx;
    const QString outside = fx.d.file("outside");
    QDir().mkpath(outside);
    testsupport::writeBytes(outside + "/keep.jpg", "keep");
    // This link lies two levels down, so the deletion has to recognise links while it descends,
    // not just at the folder that was picked.
    ASSERT_TRUE(QFile::link(outside, fx.parent + "/2019old/sub/out"));
    ASSERT_TRUE(QFile::link(outside, fx.parent + "/linked"));
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    dlg.setParentFolder(fx.parent);
    dlg.show_folderlist();
    ASSERT_EQ(items(dlg.folderListBox), (QStringList{"2019old", "linked"}));
    // Enough Yes answers for two deletions of two questions each, so a folder that survives was
    // not saved by a No.
    fx.pin.dialogs.answers = {kAnswerYes, kAnswerYes, kAnswerYes, kAnswerYes};

    // A link in the parent's list is refused; the folder it points to stays whole.
    dlg.folderListBox->setCurrentRow(1);
    dlg.deleteButtonClick();
    EXPECT_TRUE(QFileInfo(fx.parent + "/linked").isSymLink());
    EXPECT_EQ(testsupport::readBytes(outside + "/keep.jpg"), QByteArray("keep"));

    // A link inside a deleted folder goes with it, but not what it points to.
    dlg.folderListBox->setCurrentRow(0);
    dlg.deleteButtonClick();
    EXPECT_FALSE(QFileInfo::exists(fx.parent + "/2019old"));
    EXPECT_EQ(testsupport::readBytes(outside + "/keep.jpg"), QByteArray("keep"));
}

TEST(ImportDialog, DeleteSparesTheSourceReachedThroughALink) {
    DialogFixture fx;
    QDir().mkpath(fx.parent + "/card/DCIM");
    testjpeg::write(fx.parent + "/card/DCIM/x.jpg", 8, 8);
    ASSERT_TRUE(QFile::link(fx.parent, fx.d.file("piclink")));
    TtorikomiDlg dlg(fx.pin.host);
    dlg.show();
    // piclink points to the parent, so this path and pictures/card/DCIM are one folder with
    // different spellings. Comparing the path texts would miss that the source lies inside card.
    dlg.setSourceFolder(fx.d.file("piclink/card/DCIM"));
    dlg.setParentFolder(fx.parent);
    dlg.show_folderlist();
    dlg.folderListBox->setCurrentRow(dlg.folderListBox->row(dlg.folderListBox->findItems("card", Qt::MatchExactly)[0]));
    fx.pin.dialogs.answers = {kAnswerYes, kAnswerYes};
    dlg.deleteButtonClick();
    EXPECT_TRUE(QFileInfo::exists(fx.parent + "/card/DCIM/x.jpg"));
    // Stops the test when no message came, since last() must not be called on an empty list.
    ASSERT_FALSE(fx.infos.isEmpty());
    EXPECT_EQ(fx.infos.last(), QString("写真取り込み元のフォルダを削除することになりますので、今は削除できません。"));
}

// A photo cut short on the card is named before anything is copied.
TEST(ImportDialog, AsksAboutAPhotoCutShortBeforeCopying) {
    // Yes copies the damaged photo along with the others, No leaves it out and counts it in the
    // final message, and 2 ends without a folder or a message.
    const struct {
        int answer;
        QStringList copied;  // empty: no folder made
        QString message;
    } cases[] = {
        {kAnswerYes, {"IMG (2).jpg", "IMG_0001.JPG", "IMG_0002.jpg"}, "写真取り込み完了"},
        {kAnswerNo, {"IMG (2).jpg", "IMG_0002.jpg"}, "写真取り込み完了（壊れた写真1枚は取り込んでいません）"},
        {2 /* キャンセル */, {}, ""},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so that the target folder of one answer does not make the
        // next import fail as a duplicate name.
        DialogFixture fx;
        const QString cutShort = fx.src + "/IMG_0001.JPG";
        const QByteArray whole = testsupport::readBytes(cutShort);
        // Half of the bytes are kept, so the file still starts as a JPEG but has no proper end.
        ASSERT_TRUE(testsupport::writeBytes(cutShort, whole.left(whole.size() / 2)));
        TtorikomiDlg dlg(fx.pin.host);
        dlg.show();
        dlg.sakiEdit->setText("現場2");
        fx.pin.dialogs.answers = {c.answer};
        dlg.torikomiButtonClick();
        ASSERT_EQ(fx.asked.size(), 1);
        EXPECT_TRUE(fx.asked[0].contains(QDir::toNativeSeparators(cutShort) + "\r      JPEGファイルが途中で切れています"));
        EXPECT_TRUE(fx.asked[0].contains("【いいえ】壊れた写真は取り込まずに、ほかの写真だけ取り込む"));
        const QString target = fx.parent + "/現場2";
        EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), c.copied) << c.answer;
        // Listing a folder that does not exist also gives an empty list, so this check is what
        // tells a cancelled import from an empty folder left behind.
        EXPECT_EQ(QFileInfo::exists(target), !c.copied.isEmpty());
        EXPECT_EQ(fx.infos.isEmpty() ? QString() : fx.infos.last(), c.message);
    }
}
