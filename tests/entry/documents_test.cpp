/*
 * Exercises the documents of a delivery from the list down to the screen. A tdocumentlist gives
 * access to the records of one kind inside tdeliveryrecords, and a tdocument_model loads one
 * record's edits string into a screen and packs the screen back on save. The usual path is to
 * append a record, resync its files, load it with its record number and row, type values tab by
 * tab, and save. Record, file and field numbers count from 1, rows and tabs from 0. Rows are tied
 * to records by name and by the stored order, where -1 marks a record that has no place in the
 * list.
 */
#include "entry/documentlists.h"
#include "entry/documentmodel.h"
#include "platform/errorchain.h"
#include "today.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// An item is closed by M and a field by F, so ("n" + M) + F is one field holding one item, and M +
// M + F is one field holding two empty items.
const QString M = kEditsItemSep;
const QString F = kEditsFieldSep;

// A document of the kind with the given files, appended and numbered on row `row`.
int addDocument(tdocumentlist& list, const QString& name, const QStringList& files) {
    // The new record goes to the end, so the count after appending is its number.
    list.append(name);
    const int n = list.count();
    list.resync(n, files);
    return n;
}

// Fields are numbered from 1 as in screen.edit, the split list from 0. A field that is not there
// gives an empty string from value(), and not an access behind the end.
QStringList items(const QString& edits, int field) { return edits_split_items(edits_split_fields(edits).value(field - 1)); }

}  // namespace

TEST(DocumentFilter, ExtensionsOfTheSettingDecideWhatIsListed) {
    // The patterns come back as lower-case extensions with their dot. Names are compared without
    // regard to case, so "memo.Doc" passes, and the last extension decides, so "archive.pdf.txt"
    // does not.
    const QStringList exts = file_filter_extensions(QStringLiteral("*.PDF,*.DOC"));
    EXPECT_EQ(exts, (QStringList{".pdf", ".doc"}));
    struct Case {
        const char* name;
        bool shown;
    };
    for (const Case& c : {Case{"report.pdf", true}, Case{"memo.Doc", true}, Case{"a.txt", false},
                          Case{"noextension", false}, Case{"archive.pdf.txt", false}})
        EXPECT_EQ(file_passes_filter(QString::fromLatin1(c.name), exts), c.shown) << c.name;
    // A setting without any pattern gives an empty list, and an empty list lets a name through:
    // "a.txt", refused above, passes here.
    EXPECT_TRUE(file_filter_extensions(QStringLiteral("全てのファイルを表示")).isEmpty());
    EXPECT_TRUE(file_passes_filter(QStringLiteral("a.txt"), {}));
}

TEST(DocumentRows, SelectedBlockMovesBeforeTheDropRow) {
    // t is the row before which the block is dropped, and t equal to rows means below the last
    // one. Position i of expected holds the old row that ends up at row i; an empty list means
    // that nothing moves.
    struct Case {
        int rows;
        QList<int> selected;
        int t;
        QList<int> expected;
    };
    // For selected 0 and 2 with t = 4, the block runs from row 0 to row 2 and takes row 1 along.
    // Row 3 moves up to the front, the block 0, 1, 2 follows, and row 4 stays last.
    const Case cases[] = {
        {5, {3}, 0, {3, 0, 1, 2, 4}},
        {5, {3, 4}, 1, {0, 3, 4, 1, 2}},
        {5, {0}, 5, {1, 2, 3, 4, 0}},          // below the last row
        {5, {0, 2}, 4, {3, 0, 1, 2, 4}},       // unselected rows between move with the block
        {5, {1}, 1, {}},                       // onto itself
        {5, {1, 2}, 3, {}},                    // just behind the block: no move
        {5, {}, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(reorder_rows(c.rows, c.selected, c.t), c.expected) << c.t;
}

TEST(DocumentNumbering, OrdersFollowTheListAndRemovedDocumentsGetMinusOne) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    for (const char* name : {"A", "B", "C"}) list->append(QString::fromLatin1(name));
    // The records are A, B, C. C is on the first row and gets order 1, A on the second gets 2, and
    // B is not in the list, so it gets -1 and its record stays.
    syorui_numbering(*list, {"C", "A"});
    EXPECT_EQ(r.meet_list[0]->order, 2);
    EXPECT_EQ(r.meet_list[1]->order, -1);
    EXPECT_EQ(r.meet_list[2]->order, 1);
    // The row counts from 0 and the answer is a record number from 1, so row 0 with "C" gives
    // record 3. Row 2 lies behind the list and gives 0, which stands for no record.
    EXPECT_EQ(getsyoruino(*list, {"C", "A"}, 0), 3);
    EXPECT_EQ(getsyoruino(*list, {"C", "A"}, 1), 1);
    EXPECT_EQ(getsyoruino(*list, {"C", "A"}, 2), 0);
}

// Records are found by name: a document deleted and added again under its name gets its data and
// files back, whether the list was numbered between the two steps or not.
TEST(DocumentNumbering, ADocumentAddedUnderADeletedOnesNameGetsItsDataBack) {
    // Without numbering in between, the old record still has order 1 when its name is appended
    // again; with it, the order is already -1. The result must be the same in both cases.
    for (const bool numberedBetween : {false, true}) {
        tdeliveryrecords r;
        auto list = tdocumentlist::of(r, kPlanKind);
        const int old = addDocument(*list, "計画", {"/w/a.doc"});
        // Five fields with "x" in the third, then three per-file fields with one item for the one
        // file.
        const QString edits = "#$#$x#$#$#$" + ("n" + M) + F + ("s" + M) + F + ("c" + M) + F;
        list->setEdits(old, edits);
        syorui_numbering(*list, {"計画"});
        if (numberedBetween) syorui_numbering(*list, {});  // deleted from the list
        // This makes a second record with the same name. The lookup must still return the first
        // one, since that is where the edits and the files are.
        list->append("計画");
        const int n = getsyoruino(*list, {"計画"}, 0);
        EXPECT_EQ(n, old) << numberedBetween;
        EXPECT_EQ(list->edits(n), edits) << numberedBetween;
        EXPECT_EQ(list->files(n), QStringList{"/w/a.doc"}) << numberedBetween;
        syorui_numbering(*list, {"計画"});
        EXPECT_EQ(r.plan_list[0]->order, 1) << numberedBetween;
        // The second record is not removed. It is left without a place, so record numbers handed
        // out earlier stay valid.
        EXPECT_EQ(r.plan_list[1]->order, -1) << numberedBetween;
    }
}

// A ledger whose deleted record was taken out before numbering (order -1) while a later record of
// the same name holds the row keeps showing the later one, and numbering keeps it there.
TEST(DocumentNumbering, ARecordHoldingThePlaceIsTheRowsOwn) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    list->append("打合せ");
    list->append("打合せ");
    // The orders are set by hand: record 1 has no place and record 2 holds the first row, although
    // both have the same name.
    list->setOrder(1, -1);
    list->setOrder(2, 1);
    list->setEdits(2, "kept#$");
    // Going by name alone would find record 1 first. The record whose order matches the row wins,
    // so the answer is 2.
    EXPECT_EQ(getsyoruino(*list, {"打合せ"}, 0), 2);
    syorui_numbering(*list, {"打合せ"});
    EXPECT_EQ(r.meet_list[0]->order, -1);
    EXPECT_EQ(r.meet_list[1]->order, 1);
}

TEST(DocumentCapacity, PastTheLimitsNothingIsAdded) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kOthrsKind);
    for (int i = 0; i < kMaxDocuments; ++i) list->append(QString::number(i));
    EXPECT_THROW(list->append("one more"), plat::Error);
    // The refused append must not leave a half-added record behind.
    EXPECT_EQ(list->count(), kMaxDocuments);

    list->resync(1, {"/w/keep.pdf"});
    QStringList many;
    for (int i = 0; i <= kMaxDocumentFiles; ++i) many << QStringLiteral("/w/%1.pdf").arg(i);
    EXPECT_THROW(list->resync(1, many), plat::Error);
    // The limit has to be checked before the old file list is touched, otherwise the refused call
    // would lose keep.pdf.
    EXPECT_EQ(list->files(1), QStringList{"/w/keep.pdf"});
}

TEST(DocumentResync, PerFileValuesFollowTheirFileByNameInEdits) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    const int n = addDocument(*list, "協議", {"/w/A.doc", "/w/B.doc", "/w/C.doc"});
    tdocument_model m(r, kMeetKind);
    m.load(n, 0);
    const char* names[] = {"a", "b", "c"};
    for (int t = 0; t < 3; ++t) {
        // Changing the tab has to keep what was typed on the tab being left; save() takes the tab
        // that is still showing. If either were skipped, one of the names would be missing below.
        m.changeTab(t);
        m.screen.edit[12] = QString::fromLatin1(names[t]);
        m.screen.edit[14] = QString::fromLatin1(names[t]) + "-naiyou";
    }
    // Field 4 belongs to the document and not to a file, so the resync must carry it over as it
    // is.
    m.screen.edit[4] = "通知";
    m.save();

    list->resync(n, {"/w/C.doc", "/w/A.doc", "/w/D.doc"});
    // The files went from A, B, C to C, A, D. The items are reordered the same way: "c" first, "a"
    // second, B's item is gone, and D gets an empty one so that the item count still equals the
    // file count.
    EXPECT_EQ(items(list->edits(n), 12), (QStringList{"c", "a", ""}));
    EXPECT_EQ(items(list->edits(n), 14), (QStringList{"c-naiyou", "a-naiyou", ""}));
    EXPECT_EQ(edits_split_fields(list->edits(n)).value(3), "通知");

    // Loaded again, each tab shows its own file's values.
    m.load(n, 0);
    EXPECT_EQ(m.screen.edit[12], "c");
    m.changeTab(1);
    EXPECT_EQ(m.screen.edit[12], "a");
    EXPECT_EQ(m.tabFile(1), "/w/A.doc");
    m.changeTab(2);
    EXPECT_EQ(m.screen.edit[12], "");
}

TEST(DocumentResync, ReportValuesStayWithTheOriginalFileTheyDescribe) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kReportKind);
    const int n = addDocument(*list, "報告書", {"/w/rep.pdf", "/w/x.doc", "/w/y.xls"});
    // Field 6 holds X, Y and "last", field 7 holds "xs", "ys" and an empty item.
    list->setEdits(n, "j#$#$#$#$#$" + ("X" + M + "Y" + M + "last" + M) + F + ("xs" + M + "ys" + M + M) + F + "#$#$");
    list->resync(n, {"/w/rep.pdf", "/w/y.xls", "/w/x.doc"});
    // The first file of a report is the PDF, so item 1 describes file 2. When x.doc and y.xls
    // change places, X and Y change with them. The third item has no original file behind it, and
    // "last" comes back empty.
    EXPECT_EQ(items(list->edits(n), 6), (QStringList{"Y", "X", ""}));
    EXPECT_EQ(items(list->edits(n), 7), (QStringList{"ys", "xs", ""}));
}

TEST(DocumentModel, EmptyPlanStoresTwoEmptyLeadingFieldsAndOneEntryPerFile) {
    for (int kind : {kPlanKind, kFacilityKind}) {
        SCOPED_TRACE(kind);
        tdeliveryrecords rr;
        auto l = tdocumentlist::of(rr, kind);
        const int k = addDocument(*l, "d", {"/w/a.doc", "/w/b.doc"});
        tdocument_model m(rr, kind);
        m.load(k, 0);
        m.save();
        // Two files give two empty items in each of the fields 6 to 8, after five empty fields for
        // the document.
        const QString two = M + M + F;
        EXPECT_EQ(l->edits(k), "#$#$#$#$#$" + two + two + two);
    }
}

TEST(DocumentModel, MeetCompletionDateIsFlagAndDate) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    const int n = addDocument(*list, "協議", {"/w/a.doc"});
    tdocument_model m(r, kMeetKind);
    const testsupport::Today today;
    m.load(n, 0);
    // A document that was never saved shows today's date and no completion date.
    EXPECT_TRUE(today.is(m.screen.hakkoudate));
    EXPECT_FALSE(m.screen.kanryou_entered);
    m.save();
    // The last field is the flag, a "#", and the date. Without a completion date it reads "0#",
    // and the field separator follows directly.
    EXPECT_TRUE(list->edits(n).endsWith("#$0##$"));
    m.screen.kanryou_entered = true;
    m.screen.kanryoudate = QDate(2008, 1, 31);
    m.save();
    // With the flag set the same field reads "1#2008/01/31".
    EXPECT_TRUE(list->edits(n).endsWith("#$1#2008/01/31#$"));
    EXPECT_TRUE(edits_split_fields(list->edits(n)).value(0).isEmpty());  // the serial number is never stored
}

TEST(DocumentModel, OlderShortDatesStillReadAndAnUnreadableOneShowsToday) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    const int n = addDocument(*list, "協議", {"/w/a.doc"});
    QString head;
    // Builds fields 1 to 15, of which 12 to 14 get one empty item for the one file. The two dates
    // and the completion field appended behind this are fields 16 to 18.
    for (int f = 1; f <= 15; ++f) head += (f >= 12 && f <= 14 ? M : QString()) + F;
    // Three older spellings in one string: a two-digit year, dashes, and a month without a leading
    // zero. Each must read as a date in 2007 without a warning.
    list->setEdits(n, head + "07/06/09#$2007-06-20#$1#2007/6/30#$");
    tdocument_model m(r, kMeetKind);
    EXPECT_TRUE(m.load(n, 0).isEmpty());
    EXPECT_EQ(m.screen.hakkoudate, QDate(2007, 6, 9));
    EXPECT_EQ(m.screen.jyuridate, QDate(2007, 6, 20));
    EXPECT_EQ(m.screen.kanryoudate, QDate(2007, 6, 30));

    // Only field 16 is unreadable. It is replaced by today and reported through the returned
    // warning, while field 17 behind it is still read.
    list->setEdits(n, head + "いつか#$2007/06/20#$0##$");
    const testsupport::Today today;
    const QString warning = m.load(n, 0);
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_TRUE(today.is(m.screen.hakkoudate));
    EXPECT_EQ(m.screen.jyuridate, QDate(2007, 6, 20));

    // A string that ends before its dates loads with today's dates and no completion date.
    list->setEdits(n, head);
    EXPECT_FALSE(m.load(n, 0).isEmpty());
    EXPECT_TRUE(today.is(m.screen.jyuridate));
    EXPECT_FALSE(m.screen.kanryou_entered);
}

TEST(DocumentModel, AValueThatWouldSplitTheStringIsRefusedAndNothingChanges) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    const int n = addDocument(*list, "協議", {"/w/a.doc"});
    tdocument_model m(r, kMeetKind);
    m.load(n, 0);
    m.save();
    const QString before = list->edits(n);
    // The three values hold a field separator, an item separator and a line break. Each would
    // change how the stored string splits when it is read again.
    for (const QString& bad : {QStringLiteral("a#$b"), QStringLiteral("x\"!%"), QStringLiteral("一行\n二行")}) {
        m.screen.edit[4] = bad;
        EXPECT_THROW(m.save(), plat::Error) << bad.toStdString();
        // The whole string has to be packed and checked before the record is changed, so a refused
        // save leaves the earlier one in place.
        EXPECT_EQ(list->edits(n), before);
    }
}

TEST(DocumentModel, OthrsNamesThatBecomeFileOrFolderNamesAreChecked) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kOthrsKind);
    const int n = addDocument(*list, "段階確認書", {"/w/a.pdf"});
    tdocument_model m(r, kOthrsKind);
    m.load(n, 0);
    // The XML name may not contain a path separator or a colon, nor be "..". The subfolder is
    // either empty or "ORG" with three digits from 001 on, so "ORG01" is too short and "ORG000" is
    // refused.
    struct Case {
        QString xmlname, subfolder;
        bool ok;
    };
    const Case cases[] = {
        {"CHK01_01.PDF", "ORG001", true},
        {"", "", true},
        {"../CHK.PDF", "ORG001", false},
        {"a/b.PDF", "ORG001", false},
        {"a:b.PDF", "ORG001", false},
        {"..", "ORG001", false},
        {"CHK.PDF", "ORG01", false},
        {"CHK.PDF", "../x", false},
        {"CHK.PDF", "ORG000", false},
    };
    for (const Case& c : cases) {
        // Both values are set anew for each case, so a refused case does not carry over into the
        // next one.
        m.screen.edit[1] = c.xmlname;
        m.subfolder = c.subfolder;
        if (c.ok) {
            EXPECT_NO_THROW(m.save()) << c.xmlname.toStdString() << " " << c.subfolder.toStdString();
            EXPECT_EQ(r.othrs_list[0]->subfoldername, c.subfolder);
        } else {
            EXPECT_THROW(m.save(), plat::Error) << c.xmlname.toStdString() << " " << c.subfolder.toStdString();
        }
    }
}

// A stored subfolder whose number cannot be read or has no entry loads the document whole and
// says why it has no name; an entry that is empty is no failure.
TEST(DocumentModel, OthrsSubfolderWithoutAnEntryLoadsWholeAndSaysWhy) {
    tdeliveryrecords r;
    // The digits in the stored subfolder count these entries from 1: "ORG003" is the third, and
    // "ORG002" points to an entry that exists and is empty.
    r.othrs_subfoldernames = {"写真", "", "段階確認"};
    auto list = tdocumentlist::of(r, kOthrsKind);
    const int n = addDocument(*list, "資料", {"/w/a.pdf"});
    // Four per-file fields with one item each, the first being "x", then three empty fields.
    // Finding "x" in box 1 later proves that the edits were read in spite of the subfolder
    // problem.
    list->setEdits(n, "x" + M + F + M + F + M + F + M + F + "#$#$#$");
    tdocument_model m(r, kOthrsKind);
    const struct {
        const char* stored;
        const char* name;
        const char* failure;  // what the failure says; null: none
    } cases[] = {
        {"ORG003", "段階確認", nullptr},
        {"ORG002", "", nullptr},
        {"ORGabc", "", "「ORGabc」の4～6文字目が番号ではありません。"},
        {"X", "", "「X」の4～6文字目が番号ではありません。"},
        {"ORG009", "", "「ORG009」の番号9はサブフォルダリスト（3件）にありません。"},
        {"ORG000", "", "「ORG000」の番号0はサブフォルダリスト（3件）にありません。"},
    };
    for (const auto& c : cases) {
        // Set in the record directly, since save() checks the form and would refuse a value such
        // as "ORG000".
        r.othrs_list[0]->subfoldername = QString::fromUtf8(c.stored);
        // The subfolder problem is not part of the returned warning. It is reported in
        // loadFailure, and the stored code is kept in m.subfolder even when no name is found for
        // it.
        EXPECT_TRUE(m.load(n, 0).isEmpty());
        EXPECT_EQ(m.subfolder, QString::fromUtf8(c.stored));
        EXPECT_EQ(m.subfoldername, QString::fromUtf8(c.name)) << c.stored;
        EXPECT_EQ(m.screen.edit[1], "x") << c.stored;
        if (c.failure) {
            EXPECT_TRUE(m.loadFailure.contains(QString::fromUtf8(c.failure))) << m.loadFailure.toStdString();
            EXPECT_TRUE(m.loadFailure.endsWith("【上記データ変更】ボタンでサブフォルダを選び直してください。"));
        } else {
            EXPECT_TRUE(m.loadFailure.isEmpty()) << c.stored;
        }
    }
}

TEST(DocumentModel, SampleThenRestoreGivesBackWhatWasSavedForEveryKind) {
    for (int kind : {kMeetKind, kPlanKind, kOthrsKind, kReportKind, kFacilityKind}) {
        SCOPED_TRACE(kind);
        tdeliveryrecords r;
        r.othrs_subfoldernames = {"現場", "", "検査"};
        auto list = tdocumentlist::of(r, kind);
        const int n = addDocument(*list, "書類", {"/w/a.pdf", "/w/b.doc", "/w/c.xls"});
        tdocument_model m(r, kind);
        m.load(n, 0);
        const tdocumentlayout& l = m.layout();
        // Fills the boxes from the first field this kind stores up to its last one, while tab 0 is
        // showing.
        for (int f = l.firstrule; f <= l.fieldcount; ++f) m.screen.edit[f] = QStringLiteral("値%1").arg(f);
        // The other tabs then get values of their own in the per-file fields. The bound is
        // tabCount() and not the number of files, as tab 0 of a report is already its second file.
        for (int t = 1; t < m.tabCount(); ++t) {
            m.changeTab(t);
            for (int f : l.perfile) m.screen.edit[f] = QStringLiteral("タブ%1-%2").arg(t).arg(f);
        }
        // Tab 0 has to be showing again before the screen is copied for the comparison, because
        // the per-file boxes hold the values of the current tab.
        m.changeTab(0);
        if (kind == kMeetKind) {
            m.screen.hakkoudate = QDate(2001, 2, 3);
            m.screen.kanryou_entered = true;
            m.screen.kanryoudate = QDate(2001, 3, 4);
        }
        if (kind == kOthrsKind) m.subfolder = "ORG003";
        m.save();
        const QString saved = list->edits(n);
        const tdocument_screen before = m.screen;

        m.putSample(1);
        // Storing the tab writes the sample values into the file's entry as well, so restore() has
        // to undo the stored entries and not just the boxes.
        m.storeTab();
        // Makes sure that the sample really changed a box; without this the comparison after
        // restore() would prove nothing.
        EXPECT_NE(m.screen.edit[l.perfile.front()], before.edit[l.perfile.front()]);
        m.restore();
        for (int f = 1; f <= 15; ++f) EXPECT_EQ(m.screen.edit[f], before.edit[f]) << f;
        for (int t = 1; t < m.tabCount(); ++t) {
            m.changeTab(t);
            EXPECT_EQ(m.screen.edit[l.perfile.back()], QStringLiteral("タブ%1-%2").arg(t).arg(l.perfile.back()));
        }
        m.save();
        // Saving after the restore must give the same string as before, character by character.
        EXPECT_EQ(list->edits(n), saved);
        if (kind == kMeetKind) {
            EXPECT_EQ(m.screen.hakkoudate, QDate(2001, 2, 3));
        }
        if (kind == kOthrsKind) {
            EXPECT_EQ(m.subfolder, "ORG003");
            // Putting in the sample can add a name to this list, as the next test shows, so the
            // restore has to bring the list back too.
            EXPECT_EQ(r.othrs_subfoldernames, (QStringList{"現場", "", "検査"}));
        }
    }
}

TEST(DocumentModel, OthrsSampleKeepsTheNamesOtherDocumentsUse) {
    tdeliveryrecords r;
    r.othrs_subfoldernames = {"現場写真"};
    auto list = tdocumentlist::of(r, kOthrsKind);
    const int other = addDocument(*list, "他", {"/w/x.pdf"});
    // Entry 1 is in use by another document. The sample must therefore leave its name alone and
    // take entry 2 for its own, which gives "ORG002".
    r.othrs_list[other - 1]->subfoldername = "ORG001";
    const int n = addDocument(*list, "資料", {"/w/a.pdf", "/w/b.doc"});
    syorui_numbering(*list, {"他", "資料"});
    tdocument_model m(r, kOthrsKind);
    m.load(n, 1);
    m.putSample(1);
    EXPECT_EQ(r.othrs_subfoldernames, (QStringList{"現場写真", "段階確認書"}));
    EXPECT_EQ(m.subfolder, "ORG002");
    EXPECT_EQ(m.subfoldername, "段階確認書");
    // The names count the files of the document and take over each file's extension in capitals:
    // a.pdf gives "_01.PDF" and b.doc gives "_02.DOC".
    EXPECT_EQ(m.screen.edit[1], "CHK01_01.PDF");
    // The second file has no tab showing, so its sample values are read from its entry in the
    // record: record n, file 2, field 1.
    EXPECT_EQ(list->member(n, 2, 1), "CHK01_02.DOC");
    EXPECT_EQ(list->member(n, 2, 2), "20071120段階確認書.DOC");
    m.restore();
    EXPECT_EQ(r.othrs_subfoldernames.value(0), "現場写真");
    // Entry 2 was added by the sample. Reading it with value() accepts both a shortened list and
    // an emptied entry.
    EXPECT_TRUE(r.othrs_subfoldernames.value(1).isEmpty());
}

TEST(DocumentModel, NameBoxesCountTheDocumentByItsPlaceInTheList) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kMeetKind);
    addDocument(*list, "一", {"/w/x.doc"});
    addDocument(*list, "二", {"/w/y.doc"});
    const int n = addDocument(*list, "三", {"/w/a.Pdf", "/w/b.doc"});
    tdocument_model m(r, kMeetKind);
    // The names below must come from the row, 0 + 1 giving "M0001", and not from record number 3.
    // The extension is kept as the file has it, "Pdf" included.
    m.load(n, 0);  // record 3 on the first row
    EXPECT_EQ(m.tabXmlName(0), "M0001_01.Pdf");
    EXPECT_EQ(m.tabXmlName(1), "M0001_02.doc");

    auto reports = tdocumentlist::of(r, kReportKind);
    for (int i = 0; i < 12; ++i) addDocument(*reports, QString::number(i), {"/w/r.pdf", "/w/o.docx"});
    tdocument_model rm(r, kReportKind);
    // Record 3 is shown on row 11, so its names carry 12. The PDF has a name box of its own with a
    // fixed "PDF" ending, and the tabs start with the second file, o.docx.
    rm.load(3, 11);
    EXPECT_EQ(rm.reportXmlName(), "REPORT12.PDF");
    EXPECT_EQ(rm.tabXmlName(0), "REP12_01.docx");
    EXPECT_EQ(rm.tabFile(0), "/w/o.docx");
}

TEST(DocumentModel, DoubleClickCopiesFromTheDocumentAbove) {
    tdeliveryrecords r;
    auto list = tdocumentlist::of(r, kPlanKind);
    const int first = addDocument(*list, "上", {"/w/a.doc", "/w/b.doc"});
    // The third field holds one value for the document and the sixth has an item for each of the
    // two files. Copying the sixth takes the first item, "和名1".
    list->setEdits(first, "#$#$請負#$#$#$" + ("和名1" + M + "和名2" + M) + F + M + M + F + M + M + F);
    const int second = addDocument(*list, "下", {"/w/c.doc"});
    tdocument_model m(r, kPlanKind);
    m.load(second, 1);
    EXPECT_TRUE(m.copyFromPrevious(3, first).isEmpty());
    EXPECT_EQ(m.screen.edit[3], "請負");
    EXPECT_TRUE(m.copyFromPrevious(6, first).isEmpty());
    EXPECT_EQ(m.screen.edit[6], "和名1");
    // The string now ends after two fields, so there is no field 6 to copy and the message is
    // returned.
    list->setEdits(first, "#$#$");
    EXPECT_EQ(m.copyFromPrevious(6, first), "前のデータがありません。");
    m.load(second, 0);
    // On row 0 there is no document above, so the copy is refused even though the record number
    // passed is a valid one.
    EXPECT_EQ(m.copyFromPrevious(3, first), "最初の施工計画書ではこの操作は無効です。");
}
