/*
 * Runs the delivery creation commands from the button click to the files on disk. A test prepares
 * the ledger, records and button states, queues its answers, and creates the ModalAnswerer before
 * calling the command, because the command does not return until its windows have been answered.
 * The fixture's lists then tell which boxes, questions, failures, guides and previews came up, and
 * the Disk folders and the ledger file show what was written. Tests of refused or failed creations
 * check the opposite: no delivery is left behind, and in several of them the ledger file still
 * holds its earlier content.
 */
#include "common/fileutil.h"
#include "deliveryui/creationcommands.h"
#include "deliveryui/creationdialogs.h"
#include "entry/editscodec.h"
#include "inputassist/validation.h"
#include "deliveryuifixture.h"
#include "platform/cp932.h"
#include "../support/programstate.h"

#include <QDateTime>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace t4;
using namespace deliveryuitest;
using testsupport::readBytes;

namespace {

// Extends the shared fixture with Disk paths and with the usual pair of answers, one for the
// creation dialog and one for the closing message.
class CreationCommand : public CreationFixture {
protected:
    // The ledger holds no meeting records, plans or other documents: their kinds are not preset.
    void SetUp() override {
        CreationFixture::SetUp();
        // Set after the base set-up so that these values are the last ones written. A test that
        // needs one of these kinds has to switch its state back on.
        states[3] = states[4] = states[7] = tentrystate::nodata;
    }
    // Builds a path inside one Disk folder: disk(2, "INDEX_C.XML") is Disk2/INDEX_C.XML below the
    // delivery folder.
    QString disk(int n, const QString& rel) const { return hozonbasyo() + QStringLiteral("/Disk%1/").arg(n) + rel; }
    // The dialog answered with the given changes and OK, then the final message closed.
    ModalAnswerer answerDialog(std::function<void(TxmlsakuseiDlgBase*)> change) {
        // The steps answer the windows in the order they open. They run after this function has
        // returned, so change is captured by value.
        return ModalAnswerer({[change](QWidget* w) {
                                  auto* d = qobject_cast<TxmlsakuseiDlgBase*>(w);
                                  ASSERT_NE(d, nullptr);
                                  // Keeps events running until flagshowing is false, and only then
                                  // touches the controls. If that does not happen in time the step
                                  // returns here and OK is not clicked.
                                  QTRY_VERIFY(!d->flagshowing);
                                  if (change) change(d);
                                  d->OKBtn->click();
                              },
                              [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); }});
    }
};

TEST_F(CreationCommand, WithoutIndexDataOnlyTheMessageIsShown) {
    states[1] = tentrystate::nodata;
    ModalAnswerer answerer({});
    cbtn8Click(ctx, nullptr);
    EXPECT_EQ(boxes, QStringList{"INDEX_C.XML関係データが入力されていない場合には電子成果は作成できません。"});
    // The required index file depends on the ledger's kind as well as on the command, so the
    // message names INDEX_ED.XML here.
    ledger.kijyunkind = 1;
    boxes.clear();
    gbtn7Click(ctx, nullptr);
    EXPECT_EQ(boxes, QStringList{"INDEX_ED.XML関係データが入力されていない場合には電子成果は作成できません。"});
    // The refusal comes from a message box alone: the creation dialog was not opened, and the
    // delivery parent folder remains empty.
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_TRUE(is_emptyfolder(ledger.seikafolder));
}

TEST_F(CreationCommand, NeverSavedLedgerStopsBeforeTheDialog) {
    ModalAnswerer answerer({});
    // Two states count as never saved: a file name whose file is missing, and no file name at all.
    // Each gives the same message, hence the two copies expected below.
    QFile::remove(ledger.mototyoufilename);
    cbtn8Click(ctx, nullptr);
    ledger.mototyoufilename.clear();
    cbtn8Click(ctx, nullptr);
    EXPECT_EQ(boxes, QStringList(2, kNeverSavedMessage));
    EXPECT_TRUE(answerer.seen.empty());
}

TEST_F(CreationCommand, ThreePhotoConstructionDeliveryThroughTheDialog) {
    addThreePhotos();
    bool edited = true;
    int saveCommands = 0;
    ctx.flagedit = [&] { return edited; };
    ctx.save_command = [&] { ++saveCommands; };
    // Answers the question about saving the edited ledger. Saying no skips the save command but
    // does not stop the creation, which later writes the ledger itself to record the delivery
    // folder.
    answers = {false};  // do not save first
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) {
        // The cast relies on cbtn8Click opening the construction dialog; the pixel controls used
        // here are reached through that derived type.
        auto* c = static_cast<TxmlsakuseicDlg*>(d);
        c->copygasosuurb1->setChecked(true);
        c->viewerCheckBox->setChecked(false);
        c->autorunCheckBox->setChecked(false);
        c->stylesheetCheckBox->setChecked(true);
    });
    cbtn8Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_EQ(questions, QStringList{kSaveQuestion});
    EXPECT_EQ(saveCommands, 0);
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_TRUE(answerer.seen[1].startsWith("下記のフォルダにDisk1のフォルダを作成し")) << answerer.seen[1].toStdString();
    EXPECT_TRUE(answerer.seen[1].contains("それをCDやMOを入れて客先へ提出してください。"));
    EXPECT_EQ(answerer.unexpected, 0);

    // The copies were asked for without pixel reduction, so they must equal the originals byte for
    // byte. The serial number makes the name: photo 1 becomes P0000001.JPG.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(readBytes(disk(1, QStringLiteral("PHOTO/PIC/P000000%1.JPG").arg(i))),
                  readBytes(ledger.photos.sdata(i)->filename))
            << i;
    // An empty result means no problem was found. The XML is checked against the DTD delivered
    // beside it, so this also covers the copying of that DTD.
    EXPECT_EQ(deliverytest::dtdProblems(disk(1, "PHOTO/PHOTO.XML"), disk(1, "PHOTO/PHOTO05.DTD")), "");
    EXPECT_EQ(deliverytest::dtdProblems(disk(1, "INDEX_C.XML"), disk(1, "INDE_C04.DTD")), "");
    const QString idx = plat::fromCp932(readBytes(disk(1, "INDEX_C.XML")));
    EXPECT_TRUE(idx.contains("\t<メディア番号>1</メディア番号>\r\n\t<メディア総枚数>1</メディア総枚数>\r\n"));
    EXPECT_TRUE(idx.contains("\t<写真フォルダ名>PHOTO</写真フォルダ名>\r\n"));
    EXPECT_FALSE(QFileInfo::exists(disk(1, "VIEWER")));

    // The ledger is saved again with the delivery folder; the preview is offered.
    EXPECT_EQ(ledger.deliveryfolder, hozonbasyo());
    const QString saved = plat::fromCp932(readBytes(ledger.mototyoufilename));
    EXPECT_TRUE(saved.contains(hozonbasyo()));
    // The first guide number is left out of the comparison; after it, 121 must be the sole entry.
    EXPECT_EQ(guides.mid(1), (QList<int>{121}));
    EXPECT_EQ(previewed, QStringList{disk(1, "PHOTO/PHOTO.XML")});
    // Hidden entries are listed too, so a working file or folder left behind by the creation would
    // show up.
    EXPECT_EQ(QDir(hozonbasyo()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Disk1"});
}

// Two creations in one run, the first with the stylesheet and the second without: each
// PHOTO.XML has its own choice and only the first is previewed.
TEST_F(CreationCommand, EachCreationKeepsItsOwnStylesheetChoice) {
    addThreePhotos();
    const QString xsl = deliverytest::shippedData() + "/スタイルシート/工事完成図書の電子成果/PHOTO05.XSL";
    struct Case {
        QString folder;
        bool stylesheet;
    } cases[] = {{tmp.path() + "/out/甲", true}, {tmp.path() + "/out/乙", false}};
    for (const Case& c : cases) {
        // Capturing c by reference works because the answerer is used up within the same pass of
        // the loop.
        ModalAnswerer answerer = answerDialog([&c](TxmlsakuseiDlgBase* d) {
            d->viewerCheckBox->setChecked(false);
            d->autorunCheckBox->setChecked(false);
            d->stylesheetCheckBox->setChecked(c.stylesheet);
            d->hozonbasyoEdit->setText(c.folder + "/Disk1");
        });
        cbtn8Click(ctx, nullptr);
        ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
        // The dialog, the photos under the pixel budget (all three, in one box), the report.
        ASSERT_EQ(answerer.seen.size(), 3u) << c.folder.toStdString();
        EXPECT_EQ(answerer.seen[1].count(QStringLiteral("万画素しかありませんが、それを電子成果にいれました。")), 3)
            << answerer.seen[1].toStdString();
    }
    const auto photoXml = [](const QString& folder) {
        return plat::fromCp932(readBytes(folder + "/Disk1/PHOTO/PHOTO.XML"));
    };
    const QString with = photoXml(cases[0].folder), without = photoXml(cases[1].folder);
    ASSERT_FALSE(with.isEmpty());
    // Without this, an unreadable file would come back empty and pass the check that the
    // stylesheet line is absent.
    ASSERT_FALSE(without.isEmpty());
    EXPECT_TRUE(with.contains("<?xml-stylesheet type=\"text/xsl\" href=\"PHOTO05.XSL\" ?>"));
    EXPECT_FALSE(without.contains("xml-stylesheet"));
    EXPECT_EQ(readBytes(cases[0].folder + "/Disk1/PHOTO/PHOTO05.XSL"), readBytes(xsl));
    EXPECT_FALSE(QFileInfo::exists(cases[1].folder + "/Disk1/PHOTO/PHOTO05.XSL"));
    // The list gathers previews from both runs, so a single entry proves that the second creation
    // offered none.
    EXPECT_EQ(previewed, QStringList{cases[0].folder + "/Disk1/PHOTO/PHOTO.XML"});
}

TEST_F(CreationCommand, PixelReductionShrinksTheCopiesAndKeepsTheOriginals) {
    addThreePhotos(2000, 1000);
    // Read before the command runs, so that the last comparison can show the reduction worked on
    // the copy and left the source file alone.
    const QByteArray original = readBytes(ledger.photos.sdata(1)->filename);
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) {
        auto* c = static_cast<TxmlsakuseicDlg*>(d);
        c->copygasosuurb2->setChecked(true);
        // 100 stands for 100 x 10,000 pixels. The photos have 2000 x 1000 = 2,000,000, so both
        // sides must shrink by about the square root of a half, to roughly 1414 x 707.
        c->copygasosuuEdit->setText("100");
        c->viewerCheckBox->setChecked(false);
    });
    cbtn8Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    const QSize s = QImageReader(disk(1, "PHOTO/PIC/P0000001.JPG")).size();
    ASSERT_TRUE(s.isValid());
    EXPECT_LE(qint64(s.width()) * s.height(), 1000000);
    // The lower bound catches a reduction that goes much too far, such as halving both sides,
    // which would leave 500,000 pixels. Widening to qint64 comes before the multiplication.
    EXPECT_GT(qint64(s.width()) * s.height(), 900000);
    EXPECT_EQ(readBytes(ledger.photos.sdata(1)->filename), original);
    EXPECT_TRUE(previewed.isEmpty());  // no stylesheet asked for
}

TEST_F(CreationCommand, TypedCapacitySplitsTheDeliveryOverDiskFolders) {
    addThreePhotos();
    // 400 kB each on a 1 MB medium: two photos fill 0.9 of the first Disk.
    for (int i = 1; i <= 3; ++i) deliverytest::makeBlob(ledger.photos.sdata(i)->filename, 400000, char('a' + i));
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) {
        auto* c = static_cast<TxmlsakuseicDlg*>(d);
        // The typed capacity counts when the list stands on its "other" item, so the item is
        // selected before the text is entered.
        c->baitaiComboBox1->setCurrentIndex(kCdOtherItem);
        c->baitaiEdit1->setText("1");
        c->copygasosuurb1->setChecked(true);
        c->viewerCheckBox->setChecked(false);
    });
    cbtn8Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_TRUE(answerer.seen[1].startsWith("下記のフォルダにDisk1,Disk2のフォルダを作成し"));
    EXPECT_TRUE(answerer.seen[1].contains("それらをCDやMOを入れて客先へ提出してください。"));
    EXPECT_TRUE(QFileInfo::exists(disk(1, "PHOTO/PIC/P0000002.JPG")));
    // Photo numbers run on across the Disks: the first photo on Disk2 is still P0000003, since two
    // photos take 800,000 bytes and a third would bring the first Disk to 1,200,000.
    EXPECT_TRUE(QFileInfo::exists(disk(2, "PHOTO/PIC/P0000003.JPG")));
    for (int n = 1; n <= 2; ++n) {
        const QString idx = plat::fromCp932(readBytes(disk(n, "INDEX_C.XML")));
        EXPECT_TRUE(idx.contains(QStringLiteral("\t<メディア番号>%1</メディア番号>\r\n\t<メディア総枚数>2</メディア総枚数>").arg(n)))
            << n;
        // PHOTO.XML is the same on both Disks and describes the whole set. The index is what
        // differs, through its medium number.
        EXPECT_EQ(readBytes(disk(n, "PHOTO/PHOTO.XML")), readBytes(disk(1, "PHOTO/PHOTO.XML")));
    }
    EXPECT_EQ(read_setting("xml", "CD容量", ""), "1");
}

TEST_F(CreationCommand, CancelledDialogWritesNothingAndSavesNothing) {
    addThreePhotos();
    int saves = 0;
    // Replaces the real save with a counter, so even an attempt to save after the cancel would be
    // noticed.
    ctx.save_ledger = [&] { ++saves; };
    ModalAnswerer answerer({[](QWidget* w) { ModalAnswerer::click(w, "CancelBtn"); }});
    cbtn8Click(ctx, nullptr);
    EXPECT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(QFileInfo::exists(hozonbasyo()));
    EXPECT_EQ(readBytes(ledger.mototyoufilename), "old");
}

TEST_F(CreationCommand, RoadFacilityFolderMustBeAnOthrsFolder) {
    addThreePhotos();
    // Stands in for the folder picker: returning true means a folder was chosen. The path handed
    // back does not end in OTHRS, which is what the command has to refuse.
    ctx.pick_folder = [this](QWidget*, const QString&, QString* out) {
        *out = tmp.path() + "/道路/データ";
        return true;
    };
    // Three windows are expected here, so the usual two-step helper does not fit: the dialog, the
    // announcement about road facility data, and the refusal of the folder.
    ModalAnswerer answerer({[](QWidget* w) {
                                auto* c = qobject_cast<TxmlsakuseicDlg*>(w);
                                ASSERT_NE(c, nullptr);
                                c->rb73->setChecked(true);
                                c->OKBtn->click();
                            },
                            [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); },
                            [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); }});
    cbtn8Click(ctx, nullptr);
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_TRUE(answerer.seen[1].startsWith("只今より、道路施設基本データをも取り込んだ電子成果を作成します。"));
    EXPECT_EQ(answerer.seen[2], kRoadFolderWrongMessage);
    EXPECT_TRUE(is_emptyfolder(hozonbasyo()));
    // The refusal comes before the ledger is saved again, so its file is unchanged.
    EXPECT_EQ(readBytes(ledger.mototyoufilename), "old");
}

TEST_F(CreationCommand, DocumentRecordsAreWrittenAndKindsWithoutAWriterNamed) {
    addThreePhotos();
    const QString pdf = tmp.path() + "/協議書.pdf";
    testsupport::writeBytes(pdf, "PDF");
    auto meet = std::make_unique<tmeetdata>();
    meet->meetname = "第1回協議";
    // Fields are parted by #$, so the three leading marks put 協議 at index 3. Inside a field, list
    // items are closed by the separator \"!%, as after Word and 本文.
    meet->edits = "#$#$#$協議#$#$#$#$#$#$#$監督員#$#$Word\"!%#$本文\"!%#$現場代理人#$2019/03/26#$2019/03/27#$0##$";
    meet->meetsubdata.push_back({});
    meet->meetsubdata.back().filename = pdf;
    meet->order = 1;
    // Ownership passes to the records here, so meet is null afterwards and everything about the
    // record has to be filled in before this line.
    records->meet_list.push_back(std::move(meet));
    // Undoes the no-data state from SetUp, now that there is a meeting record to deliver.
    states[3] = tentrystate::complete;
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) {
        auto* c = static_cast<TxmlsakuseicDlg*>(d);
        c->copygasosuurb1->setChecked(true);
        // Chooses a kind that has no writer. The creation still succeeds; the closing message
        // names DRAWINGS.XML, and the index must not mention a folder for it.
        c->rb21->setChecked(true);
        c->rb31->setChecked(true);
        c->viewerCheckBox->setChecked(false);
    });
    cbtn8Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    ASSERT_EQ(answerer.seen.size(), 2u);
    EXPECT_TRUE(answerer.seen[1].contains("DRAWINGS.XML")) << answerer.seen[1].toStdString();
    EXPECT_TRUE(answerer.seen[1].contains("MEET.XML（打合せ簿 1件）")) << answerer.seen[1].toStdString();
    // Being named in the message is not enough: MEET.XML must appear with its record count and not
    // among the kinds this version does not write.
    EXPECT_FALSE(answerer.seen[1].contains("MEET.XML（このバージョン")) << answerer.seen[1].toStdString();
    // The attached file is renamed on delivery: record 1, file 1 gives M0001_01, and the ending is
    // put in capitals.
    EXPECT_EQ(readBytes(disk(1, "MEET/ORG/M0001_01.PDF")), "PDF");
    // The index names only the folders actually written.
    const QString idx = plat::fromCp932(readBytes(disk(1, "INDEX_C.XML")));
    EXPECT_TRUE(idx.contains("<打合せ簿フォルダ名>MEET</打合せ簿フォルダ名>"));
    EXPECT_FALSE(idx.contains("<発注図フォルダ名>"));
}

TEST_F(CreationCommand, RoadFacilityDataThroughTheCommand) {
    addThreePhotos();
    const QString road = tmp.path() + "/道路/OTHRS";
    // The chosen folder itself is called OTHRS, which is what makes it acceptable; its ORG999
    // subfolder holds the files to take over.
    QDir().mkpath(road + "/ORG999");
    testsupport::writeBytes(road + "/ORG999/台帳.pdf", "PDF");
    ctx.pick_folder = [road](QWidget*, const QString&, QString* out) {
        *out = road;
        return true;
    };
    ModalAnswerer answerer({[](QWidget* w) {
                                auto* c = qobject_cast<TxmlsakuseicDlg*>(w);
                                ASSERT_NE(c, nullptr);
                                QTRY_VERIFY(!c->flagshowing);
                                c->rb73->setChecked(true);
                                c->copygasosuurb1->setChecked(true);
                                c->viewerCheckBox->setChecked(false);
                                c->OKBtn->click();
                            },
                            [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); },
                            [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); }});
    cbtn8Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_TRUE(answerer.seen[2].startsWith("下記のフォルダにDisk1")) << answerer.seen[2].toStdString();
    // Unlike the files of meeting records, road facility files keep their own names and their
    // place below OTHRS.
    EXPECT_EQ(readBytes(disk(1, "OTHRS/ORG999/台帳.pdf")), "PDF");
    const QString idx = plat::fromCp932(readBytes(disk(1, "INDEX_C.XML")));
    EXPECT_TRUE(idx.contains("<その他オリジナルファイルフォルダ名>OTHRS/ORG999</その他オリジナルファイルフォルダ名>"));
}

TEST_F(CreationCommand, DesignDeliveryWithTheViewer) {
    states.clear();  // the design dialog's buttons are other kinds
    addThreePhotos();
    records->indexd_data = std::make_unique<tindexddata>();
    records->indexd_data->edits = deliverytest::indexD().edits;
    ledger.worktype = 4;
    // The base dialog type is enough here, because the controls being changed are shared by the
    // construction and design dialogs.
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) {
        d->viewerCheckBox->setChecked(false);
        d->autorunCheckBox->setChecked(false);
    });
    gbtn7Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    // The design command writes INDEX_D.XML with a DTD of its own, while the photo part uses the
    // same PHOTO05.DTD as a construction delivery.
    EXPECT_EQ(deliverytest::dtdProblems(disk(1, "INDEX_D.XML"), disk(1, "INDE_D04.DTD")), "");
    EXPECT_EQ(deliverytest::dtdProblems(disk(1, "PHOTO/PHOTO.XML"), disk(1, "PHOTO/PHOTO05.DTD")), "");
    EXPECT_TRUE(QFileInfo::exists(disk(1, "PHOTO/PIC/P0000003.JPG")));
    EXPECT_TRUE(guides.contains(126));
    EXPECT_EQ(ledger.deliveryfolder, hozonbasyo());
}

TEST_F(CreationCommand, FailureInsideIsReportedWithTheCommandsChain) {
    addThreePhotos();
    ledger.exefolder = tmp.path() + "/空のプログラム";  // no DTD files to copy
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) { d->viewerCheckBox->setChecked(false); });
    cbtn8Click(ctx, nullptr);
    ASSERT_EQ(failures.size(), 1);
    // The report starts with the chain of routine numbers, each closed by a carriage return. Only
    // this start is compared, so the wording of the cause may vary.
    EXPECT_TRUE(failures[0].startsWith("Error #10887\rError #11411\r")) << failures[0].toStdString();
    // The failure happens after the dialog was accepted, yet the delivery folder must end up empty
    // and the ledger must not be saved again.
    EXPECT_TRUE(is_emptyfolder(hozonbasyo()));
    EXPECT_EQ(readBytes(ledger.mototyoufilename), "old");
}

// Without the open work the creation stops before it asks anything.
TEST_F(CreationCommand, WithoutTheOpenWorkNothingIsAskedOrWritten) {
    addThreePhotos();
    ctx.work = nullptr;
    ModalAnswerer answerer({});
    // Calls the shared routine directly, since its last argument selects the design or the
    // construction path; both must fail in the same way.
    for (bool design : {false, true}) {
        failures.clear();
        run_delivery_creation(ctx, nullptr, design);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].contains("電子納品データが渡されていません")) << failures[0].toStdString();
    }
    EXPECT_TRUE(answerer.seen.empty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(is_emptyfolder(ledger.seikafolder));
    EXPECT_EQ(readBytes(ledger.mototyoufilename), "old");
}

}  // namespace

namespace {
// Takes the place of the error report window in the context for the duration of a test.
struct ReportCapture : InputErrorReport {
    QStringList memo;
    tdeliveryui_context& ctx;
    // Registers itself in the context and takes itself out again in the destructor. It therefore
    // has to be destroyed before the context, and two captures cannot overlap, as the first to go
    // would clear the pointer for both.
    explicit ReportCapture(tdeliveryui_context& c) : ctx(c) { ctx.report = this; }
    ~ReportCapture() override { ctx.report = nullptr; }
    // Lines are added to those of earlier calls and never cleared, so a test that runs two
    // creations sees the lists of both in memo.
    bool show(const QStringList& m, bool) override {
        memo << m;
        return false;
    }
};

// Whether the list ends with what the user is to do about it (the lines of message), so the
// words about "the list above" are read under the list and no box follows it.
bool listEndsWith(const QStringList& memo, const QString& message) {
    // For a message of two lines and a list of three, entries 1 and 2 of the list are compared
    // with the message. Empty message lines are skipped and indentation is ignored.
    const QStringList want = message.split(u'\r', Qt::SkipEmptyParts);
    // Without this check a short list would give a negative index below.
    if (memo.size() < want.size()) return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (memo[memo.size() - want.size() + i].trimmed() != want[i].trimmed()) return false;
    return true;
}

// Splits the record, replaces the field at index 3, which is written as 工事名称, and joins it again.
// The record must have at least four fields.
QString withTitle(const QString& edits, const QString& title) {
    QStringList f = edits_split_fields(edits);
    f[3] = title;
    return deliverytest::edits(f);
}
}  // namespace

TEST_F(CreationCommand, PlatformCharactersAreListedAndReplacedOnlyOnTheUsersWord) {
    addThreePhotos();
    records->indexc_data->edits = withTitle(records->indexc_data->edits, "①区間 ㈱髙橋組");
    ReportCapture report(ctx);
    const auto noViewer = [](TxmlsakuseiDlgBase* d) { d->viewerCheckBox->setChecked(false); };
    // The answer false refuses the replacement. It ends the creation quietly: the list has been
    // shown, but there is no failure and no index file.
    answers = {false};  // keep the characters: nothing is written
    {
        // The inner block ends the life of this answerer before the second creation sets up its
        // own.
        ModalAnswerer answerer = answerDialog(noViewer);
        cbtn8Click(ctx, nullptr);
    }
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_TRUE(report.memo.join("\n").contains(QRegularExpression("工事名称 +右記の使用禁止文字が含まれています。：①,㈱,髙")))
        << report.memo.join("\n").toStdString();
    ASSERT_EQ(questions.size(), 1);
    // The question spells out every replacement found. One character may become several, as ①
    // becomes (1), so a replaced text can be longer than the typed one.
    EXPECT_TRUE(questions[0].contains("①→(1)　㈱→(株)　髙→高")) << questions[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk(1, "INDEX_C.XML")));

    questions.clear();
    answers = {true};
    {
        ModalAnswerer answerer = answerDialog(noViewer);
        cbtn8Click(ctx, nullptr);
        // Checked first because back() on an empty list is undefined.
        ASSERT_FALSE(answerer.seen.empty());
        EXPECT_TRUE(answerer.seen.back().contains("提出してください")) << answerer.seen.back().toStdString();
    }
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    // The earlier questions were cleared, so this shows that the second creation asked once and
    // did not ask again for another file.
    EXPECT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
    EXPECT_EQ(deliverytest::dtdProblems(disk(1, "INDEX_C.XML"), disk(1, "INDE_C04.DTD")), "");
    EXPECT_EQ(deliverytest::dtdProblems(disk(1, "PHOTO/PHOTO.XML"), disk(1, "PHOTO/PHOTO05.DTD")), "");
    EXPECT_TRUE(plat::fromCp932(readBytes(disk(1, "INDEX_C.XML"))).contains("<工事名称>(1)区間 (株)高橋組</工事名称>"));
    // The entered data keep what the user typed.
    EXPECT_TRUE(records->indexc_data->edits.contains("①区間 ㈱髙橋組"));
}

TEST_F(CreationCommand, MissingRequiredValuesAreListedAndNothingIsWritten) {
    QStringList f = edits_split_fields(records->indexc_data->edits);
    // The fields are emptied, not removed, so those after them keep their index.
    for (int i : {6, 7, 8, 9}) f[i].clear();  // 工種, 工法型式, 住所コード, 住所
    records->indexc_data->edits = deliverytest::edits(f);
    ReportCapture report(ctx);
    {
        // The empty braces give an empty function, so the dialog is accepted with the values it
        // opened with.
        ModalAnswerer answerer = answerDialog({});
        cbtn8Click(ctx, nullptr);
        for (const QString& s : answerer.seen) EXPECT_FALSE(s.contains("提出してください"));
    }
    const QString memo = report.memo.join("\n");
    // The pattern ties the name to the start of a line and demands a blank after it. Otherwise the
    // line for 住所コード would also satisfy the search for 住所.
    for (const char* e : {"工種", "工法型式", "住所コード", "住所"})
        EXPECT_TRUE(memo.contains(QRegularExpression(QStringLiteral("\n  %1 +必須記入ですが未入力です。").arg(e)))) << e;
    // What the user should do is printed under the list, so no separate message box may follow.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(listEndsWith(report.memo, kMissingValuesMessage)) << memo.toStdString();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(disk(1, "INDEX_C.XML")));
    // The folder the dialog made for the delivery goes again; the one that was there stays.
    EXPECT_FALSE(QFileInfo::exists(hozonbasyo()));
    EXPECT_TRUE(QFileInfo(ledger.seikafolder).isDir());
}

TEST_F(CreationCommand, ChosenDocumentKindWithoutDocumentsIsNamedAndNothingIsWritten) {
    states[3] = tentrystate::complete;  // MEET chosen, though no meeting record is listed
    ReportCapture report(ctx);
    {
        ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) {
            static_cast<TxmlsakuseicDlg*>(d)->rb31->setChecked(true);
            d->viewerCheckBox->setChecked(false);
        });
        cbtn8Click(ctx, nullptr);
        for (const QString& s : answerer.seen) EXPECT_FALSE(s.contains("提出してください"));
    }
    const QString memo = report.memo.join("\n");
    EXPECT_TRUE(memo.contains("＜打合せ簿管理ファイル(MEET.XML)＞関係")) << memo.toStdString();
    // A chosen kind with no records is not silently left out. It is treated like a missing
    // required value, so the same closing message ends the list and even the other files are not
    // written.
    EXPECT_TRUE(memo.contains("電子成果に載せる打合せ簿が1件もありません。")) << memo.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(listEndsWith(report.memo, kMissingValuesMessage)) << memo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk(1, "INDEX_C.XML")));
    EXPECT_FALSE(QFileInfo::exists(disk(1, "MEET")));
}

TEST_F(CreationCommand, PhotoCutShortIsListedAndNothingIsWritten) {
    addThreePhotos();
    const QString cutShort = ledger.photos.sdata(2)->filename;
    const QByteArray whole = readBytes(cutShort);
    // Three quarters of the bytes are kept, so the file still begins like a JPEG but lacks its
    // end. A check of the header alone would not notice.
    ASSERT_TRUE(testsupport::writeBytes(cutShort, whole.left(whole.size() * 3 / 4)));
    ReportCapture report(ctx);
    {
        ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) { d->viewerCheckBox->setChecked(false); });
        cbtn8Click(ctx, nullptr);
        for (const QString& s : answerer.seen) EXPECT_FALSE(s.contains("提出してください"));
    }
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    const QString memo = report.memo.join("\n");
    EXPECT_TRUE(memo.contains(kDamagedPhotosTitle)) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QRegularExpression("写真2 p2.jpg +JPEGファイルが途中で切れています"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(cutShort)) << memo.toStdString();
    // Just the damaged photo may be named. The undamaged ones must not appear, although one bad
    // photo stops the whole delivery.
    EXPECT_FALSE(memo.contains("p1.jpg") || memo.contains("p3.jpg")) << memo.toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    // Damaged photos end the list with a different closing message from the one for missing
    // values.
    EXPECT_TRUE(listEndsWith(report.memo, kNotCompleteMessage)) << memo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(hozonbasyo() + "/Disk1"));
    EXPECT_FALSE(QFileInfo::exists(hozonbasyo()));
    EXPECT_TRUE(QFileInfo(ledger.seikafolder).isDir());
}

// The creation checks what it writes once, in the logic: each photo is looked up once in all, the
// dialog showing the list and asking about the characters before the progress window.
TEST_F(CreationCommand, EachPhotoIsLookedUpOncePerCreation) {
    addThreePhotos();
    // The character ㈱ in the title is there to make the creation ask its question, which the order
    // check below depends on.
    ledger.photos.sdata(2)->title = QStringLiteral("㈱設置状況");
    QMap<QString, int> asked;
    // Counts lookups by bare file name and answers as a plain lookup would: the name itself if the
    // file exists, otherwise an empty text.
    ctx.services.resolve_file = [&asked](const QString& name, plat::FileStamp*) {
        ++asked[QFileInfo(name).fileName()];
        return QFileInfo(name).isFile() ? name : QString();
    };
    bool progressShown = false;
    ctx.services.progress = [&progressShown](const QString&, int) { progressShown = true; };
    bool progressBeforeQuestion = false;
    // This handler takes over the question, so it has to record the text itself. It also notes
    // whether progress had already been reported at that moment.
    dialogs.onQuestion = [&](const QString& t, const QString&) {
        questions << t;
        progressBeforeQuestion = progressShown;
        return kAnswerYes;
    };
    ReportCapture report(ctx);
    ModalAnswerer answerer = answerDialog([](TxmlsakuseiDlgBase* d) { d->viewerCheckBox->setChecked(false); });
    cbtn8Click(ctx, nullptr);
    ASSERT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    // The dialog, the small photos delivered whole, the report.
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_TRUE(answerer.seen[1].contains("万画素しかありませんが")) << answerer.seen[1].toStdString();
    EXPECT_TRUE(answerer.seen[2].contains("提出してください")) << answerer.seen[2].toStdString();
    // The whole map is compared, so a second lookup of a photo and a lookup of some other file
    // would both fail here.
    EXPECT_EQ(asked, (QMap<QString, int>{{"p1.jpg", 1}, {"p2.jpg", 1}, {"p3.jpg", 1}}));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("㈱→(株)")) << questions[0].toStdString();
    EXPECT_FALSE(progressBeforeQuestion);
    EXPECT_TRUE(report.memo.join("\n").contains("写真2 写真タイトル")) << report.memo.join("\n").toStdString();
    EXPECT_TRUE(plat::fromCp932(readBytes(disk(1, "PHOTO/PHOTO.XML"))).contains("<写真タイトル>(株)設置状況</写真タイトル>"));
}

// The verdicts of the photo checks are kept in the user's data folder, made when missing; when
// they cannot be kept the user is told once in the run, and the deliveries are made all the same.
TEST_F(CreationCommand, PhotoChecksThatCannotBeKeptAreToldOncePerRun) {
    addThreePhotos();
    // Taken from a card: written long before, so their verdicts may be kept.
    for (int i = 1; i <= 3; ++i) {
        QFile f(ledger.photos.sdata(i)->filename);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // QFile can change the time of an open file only, hence the opening in the line before.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    testsupport::ProgramState program;
    bool told = false;
    // The context holds just a pointer, so the flag lives on from one creation to the next. The
    // first notice sets it, and later creations stay silent.
    ctx.checksUnkeptTold = &told;
    // Runs one complete creation into its own folder and returns the texts of the windows that
    // followed the dialog.
    const auto create = [&](const QString& folder) {
        std::vector<std::function<void(QWidget*)>> steps{[folder](QWidget* w) {
            auto* d = qobject_cast<TxmlsakuseiDlgBase*>(w);
            ASSERT_NE(d, nullptr);
            QTRY_VERIFY(!d->flagshowing);
            d->viewerCheckBox->setChecked(false);
            d->hozonbasyoEdit->setText(folder + "/Disk1");
            d->OKBtn->click();
        }};
        for (int i = 0; i < 2; ++i) steps.push_back([](QWidget* w) { ModalAnswerer::click(w, "閉じる"); });
        ModalAnswerer answerer(steps);
        cbtn8Click(ctx, nullptr);
        EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
        // Skips the first entry, the dialog itself. At least one window must have been seen, or
        // the start would lie beyond the end.
        return QStringList(answerer.seen.begin() + 1, answerer.seen.end());
    };
    const auto unkept = [](const QStringList& seen) { return seen.filter("写真の確認結果を保存できません").size(); };

    // The folder is missing: made, and the verdicts kept there.
    t4::userdatafolder = tmp.path() + "/新しいユーザー/データ";
    QStringList seen = create(tmp.path() + "/out/甲");
    EXPECT_EQ(unkept(seen), 0) << seen.join("\n").toStdString();
    EXPECT_TRUE(seen.last().contains("提出してください")) << seen.join("\n").toStdString();
    // Two levels of the path were missing as well, so the parents have to be created along with
    // the photochecks folder.
    EXPECT_TRUE(QFileInfo(t4::userdatafolder + "/photochecks").isDir());

    // A file stands where the folder should be: every creation decodes the photos again, and the
    // first one says so.
    ASSERT_TRUE(testsupport::writeBytes(tmp.path() + "/塞がれた", "file"));
    t4::userdatafolder = tmp.path() + "/塞がれた/データ";
    for (int n = 0; n < 2; ++n) {
        seen = create(tmp.path() + QStringLiteral("/out/乙%1").arg(n));
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(seen.last().contains("提出してください")) << seen.join("\n").toStdString();
        // The notice is due once, in the first of these two passes. The creation before them could
        // store its verdicts and so did not use it up.
        EXPECT_EQ(unkept(seen), n == 0 ? 1 : 0) << n << "\n" << seen.join("\n").toStdString();
    }
    EXPECT_TRUE(told);
}
