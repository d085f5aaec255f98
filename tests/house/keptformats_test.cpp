// The table of kept formats (platform/keptformats.h) against the code: every writer of a kept
// file is one of its rows, the separators the code cuts at are its rows', and a hostile alphabet
// made from its rows, typed into every field, reads back the same through every format the
// value reaches (the ledger, the spreadsheet round trip, PHOTO.XML and INDEX_C.XML, the line
// files) or is refused at the field, naming the field and the character.
#include "../delivery/deliveryfixture.h"
#include "album/photovalidation.h"
#include "delivery/recordadapters.h"
#include "delivery/seikasakusei.h"
#include "editor/palettes.h"
#include "entry/deliveryrecords.h"
#include "entry/editscodec.h"
#include "entry/outsidetext.h"
#include "guidefile/guidefile.h"
#include "inputassist/rulesfile.h"
#include "ledger/albumtree.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photorecord.h"
#include "ledger/treefile.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "sorterdata/sortcommon.h"
#include "sorterdata/sortdata.h"
#include "spreadsheet/photoexcel.h"
#include "spreadsheet/readback.h"
#include "testsupport.h"
#include "views/indexxml.h"
#include "views/photoxml.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using t4::RecordValue;

namespace {

// --- the hostile alphabet --------------------------------------------------------------------

// A value for a field and, for a sequence split across two neighbouring fields, the value of
// the field after it.
struct Hostile {
    QString value;
    QString next;  // empty: the neighbour keeps a plain value
};

QString shownForTrace(const QString& v) {
    QString s = v;
    s.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    return s;
}

// Every sequence a row of the table reserves, and the characters that cross encodings badly.
QStringList hostileSequences() {
    QStringList seqs;
    for (const plat::KeptFormat& f : plat::keptFormats())
        for (const QString& s : f.reserved)
            if (!seqs.contains(s)) seqs << s;
    return seqs;
}
const QStringList& hostileCharacters() {
    static const QStringList c = {QStringLiteral("■"), QStringLiteral("é"), QStringLiteral("ß"), QStringLiteral("𠮷"),
                                  QStringLiteral("😀"), QStringLiteral("〜"), QStringLiteral("−"), QStringLiteral("\n"),
                                  QStringLiteral("\r\n"), QStringLiteral("\t"), QString(QChar(0)), QString(QChar(1)),
                                  QString(QChar(0x1F)), QString(QChar(0x7F))};
    return c;
}

// Each sequence and character alone, at the start and at the end of a value, and each sequence
// split across a field and the one after it.
std::vector<Hostile> hostileAlphabet() {
    std::vector<Hostile> out;
    for (const QString& s : hostileSequences() + hostileCharacters()) {
        out.push_back({s, {}});
        out.push_back({s + QStringLiteral("末"), {}});
        out.push_back({QStringLiteral("頭") + s, {}});
        for (qsizetype k = 1; k < s.size(); ++k)
            if (!s[k].isLowSurrogate() && s != QStringLiteral("\r\n"))
                out.push_back({QStringLiteral("前") + s.left(k), s.mid(k) + QStringLiteral("後")});
    }
    return out;
}

// A refusal names the field and what it refuses as the table found it: the character whole
// (with its code) or the sequence, a line break or a tab by name; never a "?" in its place.
void expectNamed(const QString& why, const QString& field, const QString& value, plat::Reaches reaches,
                 const std::string& what) {
    EXPECT_TRUE(why.contains(field)) << what << ": " << why.toStdString();
    const plat::Unheld u = plat::firstUnheld(value, reaches);
    ASSERT_TRUE(u) << what << ": refused, but the table finds nothing: " << why.toStdString();
    switch (u.kind) {
    case plat::Unheld::lineBreak: EXPECT_TRUE(why.contains(QStringLiteral("改行"))) << what; break;
    case plat::Unheld::tab: EXPECT_TRUE(why.contains(QStringLiteral("タブ"))) << what; break;
    case plat::Unheld::sequence:
    case plat::Unheld::countSuffix: EXPECT_TRUE(why.contains(QStringLiteral("「%1」").arg(u.what))) << what << ": " << why.toStdString(); break;
    default: EXPECT_TRUE(why.contains(plat::characterForMessage(u.what))) << what << ": " << why.toStdString(); break;
    }
    if (!value.contains(u'?')) EXPECT_FALSE(why.contains(u'?')) << what << ": " << why.toStdString();
}

// xmllint against the DTD the file names, beside it.
QString xmllintProblems(const QString& xml) {
    const QString head = plat::fromCp932(testsupport::readBytes(xml).left(300));
    const QString dtd = head.section(QStringLiteral("SYSTEM \""), 1).section(u'"', 0, 0);
    if (dtd.isEmpty()) return QStringLiteral("no DTD named in ") + xml;
    return deliverytest::dtdProblems(xml, QFileInfo(xml).absolutePath() + u'/' + dtd);
}

// --- an album whose records carry the values --------------------------------------------------

struct Album {
    testsupport::TempDir tmp;
    t4::LedgerState st;
    t4::LedgerServices svc;
    QString photos = tmp.file(QStringLiteral("写真"));
    QString drawing = tmp.file(QStringLiteral("写真/図.jpg"));
    t4::TreeNode* kubun = nullptr;
    int made = 0;

    Album() {
        QDir().mkpath(photos);
        deliverytest::makeJpeg(drawing, 16, 12);
        st.exefolder = tmp.file(QStringLiteral("exe"));
        st.workfolder = tmp.file(QStringLiteral("work"));
        st.datafolder = tmp.file(QStringLiteral("data"));
        st.torikomifilesfolder = st.workfolder;
        QDir().mkpath(st.datafolder);
        st.delivery = std::make_unique<t4::EntryDelivery>(std::make_unique<t4::tdeliveryrecords>());
        st.tree.flagsinhousiki = true;
        kubun = st.tree.addChild(st.tree.addChild(nullptr, QStringLiteral("工事")), QStringLiteral("施工状況写真"));
    }
    // A record with a photo of its own, filed under 工種 `kousyu` / 種別 `syubetu`.
    t4::tsdata& add(const QString& kousyu = QStringLiteral("道路土工"), const QString& syubetu = QStringLiteral("掘削工")) {
        if (st.photos.sdatasuu % 3 == 0) st.photos.append_page();
        const int n = ++made;
        t4::tsdata& d = *st.photos.sdata(n);
        d.filename = deliverytest::makeJpeg(photos + QStringLiteral("/P%1.JPG").arg(n, 4, 10, QLatin1Char('0')), 16, 12, n * 7);
        d.flagXML = true;
        d.title = QStringLiteral("題%1").arg(n);
        d.satueibi = plat::delphi::toDateTime(QDateTime(QDate(2024, 5, 1 + n % 28), QTime()));
        d.daibunrui = QStringLiteral("工事");
        d.kubun = QStringLiteral("施工状況写真");
        const auto child = [this](t4::TreeNode* parent, const QString& text) {
            for (const auto& c : parent->children())
                if (c->text == text) return c.get();
            return st.tree.addChild(parent, text);
        };
        child(child(kubun, kousyu), syubetu)->data->alist.append(d.filename);
        refile();
        return d;
    }
    // Every record takes the node whose photo list holds it, as the tree's nodes are numbered now.
    void refile() {
        const auto& nodes = st.tree.preorder();
        for (int i = 0; i < int(nodes.size()); ++i)
            for (const QString& f : nodes[size_t(i)]->data->alist)
                for (int n = 1; n <= st.photos.sdatasuu; ++n)
                    if (st.photos.sdata(n)->filename == f) st.photos.sdata(n)->kousyuno = i;
    }
    // The record of photo n after a round trip, by its file.
    static const t4::tsdata* byFile(const t4::LedgerState& st, const QString& file) {
        for (int n = 1; n <= st.photos.sdatasuu; ++n)
            if (const t4::tsdata* d = st.photos.sdata(n); d && d->filename == file) return d;
        return nullptr;
    }

    // Saved and read into a fresh state.
    std::unique_ptr<t4::LedgerState> throughLedger() {
        const QString file = tmp.file(QStringLiteral("元帳.moto"));
        t4::mototyousavee(st, file, true, svc);
        auto back = std::make_unique<t4::LedgerState>();
        back->exefolder = st.exefolder;
        back->delivery = std::make_unique<t4::EntryDelivery>(std::make_unique<t4::tdeliveryrecords>());
        EXPECT_TRUE(t4::mototyouopenn(*back, file, svc));
        return back;
    }
    // Exported, read back from the workbook; the state afterwards.
    void throughWorkbook(QString* workbook = nullptr) {
        t4::excel::ShortNames table;
        table.kanryakulist = {QStringLiteral("現場")};
        table.dirlist = {photos};
        const QString tableFile = tmp.file(QStringLiteral("table.txt"));
        ASSERT_TRUE(t4::excel::writeShortNames(tableFile, table));
        t4::excel::Session session;
        QString why;
        ASSERT_TRUE(t4::excel::exportWorkbook(st, tableFile, tmp.file(QStringLiteral("side.txt")), tmp.file(QStringLiteral("写真.xlsx")),
                                              t4::excel::Rules{}, svc, session, &why))
            << why.toStdString();
        if (workbook) *workbook = session.workbook;
        t4::excel::ReadBackHooks hooks;
        hooks.confirmDrop = [](const QString&) { return true; };
        const t4::excel::ReadBackResult r = t4::excel::readBack(st, session, svc, hooks);
        ASSERT_EQ(r.outcome, t4::excel::ReadBackOutcome::Done) << r.message.toStdString();
    }
    // Delivered; the photos of PHOTO.XML as the viewer reads them, in album order.
    std::vector<viewer::tsdata> throughPhotoXml() {
        const QString disk1 = tmp.file(QStringLiteral("電子成果/Disk1"));
        t4::tcreation_options o;
        o.target = disk1;
        o.exefolder = deliverytest::shippedData();
        o.workfolder = tmp.path();
        const t4::tdeliveryservices dsvc = t4::default_delivery_services();
        const t4::tcreation_result r =
            t4::seika_sakusei_kouji(o, t4::photoxml_records_from(st.photos, st.tree, svc), deliverytest::indexC(), dsvc);
        EXPECT_TRUE(r.ok) << r.message.toStdString() << r.problems.join(u'\n').toStdString();
        const QString xml = disk1 + QStringLiteral("/PHOTO/PHOTO.XML");
        EXPECT_EQ(xmllintProblems(xml), QString());
        viewer::txmlphotofunc f;
        EXPECT_TRUE(f.get_sdata(xml));
        return f.xmlsdata;
    }
};

// One field of a photo record as the photo sheet and the spreadsheet fill it.
struct PhotoField {
    RecordValue value;
    // Puts the text into the record (the reference drawing and memo fields with what they need).
    std::function<void(t4::tsdata&, const QString&)> set;
    // The field as a record holds it after a round trip (the memo line without its label).
    std::function<QString(const t4::tsdata&)> get;
    // The field as PHOTO.XML holds it.
    std::function<QString(const viewer::tsdata&)> xml;
    int next = -1;  // the field after it on its line, for split sequences (an index of photoFields)
};

QString memoValue(const QStringList& memo, const QString& label) {
    for (const QString& l : memo)
        if (l.startsWith(label + QStringLiteral("："))) return l.mid(label.size() + 1);
    return QStringLiteral("(none)");
}

std::vector<PhotoField> photoFields(const QString& drawing) {
    const auto drawingField = [drawing](int which) {
        return [drawing, which](t4::tsdata& d, const QString& v) {
            QStringList f = {drawing, QStringLiteral("図"), QStringLiteral("図題")};
            if (d.sankouzufilenamelist.value(0) == drawing)
                f = {drawing, d.sankouzunihongofilenamelist.value(0), d.sankouzutitlelist.value(0)};
            f[which] = v;
            d.sankouzufilenamelist = {f[0]};
            d.sankouzunihongofilenamelist = {f[1]};
            d.sankouzutitlelist = {f[2]};
        };
    };
    const auto memoField = [drawing](const QString& label) {
        return [drawing, label](t4::tsdata& d, const QString& v) {
            if (d.sankouzufilenamelist.value(0) != drawing) {
                d.sankouzufilenamelist = {drawing};
                d.sankouzunihongofilenamelist = {QStringLiteral("図")};
                d.sankouzutitlelist = {QStringLiteral("図題")};
            }
            d.othersmemolist << label + QStringLiteral("：") + v;
        };
    };
    const QString extra = QStringLiteral("付加情報予備(参考図1)");
    const QString ukeoi = QStringLiteral("請負者説明文");
    return {
        {RecordValue::nihongofilename, [](t4::tsdata& d, const QString& v) { d.nihongofilename = v; },
         [](const t4::tsdata& d) { return d.nihongofilename; }, [](const viewer::tsdata& x) { return x.syasinfilenihongomei; }, 1},
        {RecordValue::title, [](t4::tsdata& d, const QString& v) { d.title = v; }, [](const t4::tsdata& d) { return d.title; },
         [](const viewer::tsdata& x) { return x.syasintitle; }, 2},
        {RecordValue::satueikasyo, [](t4::tsdata& d, const QString& v) { d.satueikasyo = v; },
         [](const t4::tsdata& d) { return d.satueikasyo; }, [](const viewer::tsdata& x) { return x.satueikasyo; }},
        {RecordValue::kanriti, [](t4::tsdata& d, const QString& v) { d.kanriti = v; }, [](const t4::tsdata& d) { return d.kanriti; },
         [](const viewer::tsdata& x) { return x.sekoukanriti; }},
        {RecordValue::sankouzuNihongo, drawingField(1), [](const t4::tsdata& d) { return d.sankouzunihongofilenamelist.value(0); },
         [](const viewer::tsdata& x) { return x.fukajyouhou.empty() ? QString() : x.fukajyouhou[0].sankouzufilenihongomei; }, 5},
        {RecordValue::sankouzuTitle, drawingField(2), [](const t4::tsdata& d) { return d.sankouzutitlelist.value(0); },
         [](const viewer::tsdata& x) { return x.fukajyouhou.empty() ? QString() : x.fukajyouhou[0].sankouzutitle; }},
        {RecordValue::othersmemo, memoField(extra), [extra](const t4::tsdata& d) { return memoValue(d.othersmemolist, extra); },
         [](const viewer::tsdata& x) { return x.fukajyouhou.empty() ? QString() : x.fukajyouhou[0].fukajyouhouyobi; }, 7},
        {RecordValue::othersmemo, memoField(ukeoi), [ukeoi](const t4::tsdata& d) { return memoValue(d.othersmemolist, ukeoi); },
         [](const viewer::tsdata& x) { return x.ukeoisyasetumeibun; }},
    };
}

}  // namespace

// --- the table against the code ---------------------------------------------------------------

// Every call of src/ that writes a file the user keeps (a swap write, a CP932 or INI writer, a
// workbook) is in a file the table lists as a writer of a row, and every writer it lists still
// writes: a new kept file cannot appear beside the table.
TEST(KeptFormats, EveryWriterOfAKeptFileIsARowOfTheTable) {
    static const QRegularExpression writerCall(QStringLiteral(
        "\\b(writeCp932Lines|writeCp932LinesIfChanged|writeCp932File|writeFileAtomic|AtomicFileWriter|iniWrite|"
        "QSaveFile|writeTextSheet)\\b"));
    // The writers themselves.
    const QStringList primitives = {QStringLiteral("src/platform/atomicfile.cpp"), QStringLiteral("src/platform/cp932.cpp"),
                                    QStringLiteral("src/platform/inifile.cpp"), QStringLiteral("src/spreadsheet/xlsxfile.cpp")};
    const QString root = testsupport::sourceDir();
    QStringList calling;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (primitives.contains(rel)) continue;
        QString code = QString::fromUtf8(testsupport::readBytes(path));
        code.remove(QRegularExpression(QStringLiteral("//[^\\n]*")));
        if (code.contains(writerCall)) calling << rel;
    }
    ASSERT_FALSE(calling.isEmpty());
    for (const QString& file : calling)
        EXPECT_TRUE(plat::isRegisteredWriter(file)) << file.toStdString() << " writes a kept file that no row of the table names";
    for (const plat::KeptFormat& f : plat::keptFormats())
        for (const QString& w : f.writers)
            EXPECT_TRUE(calling.contains(w)) << f.name.toStdString() << ": " << w.toStdString() << " writes no kept file";
}

// The separators the readers and writers cut at are the table's.
TEST(KeptFormats, TheSeparatorsOfTheCodeAreTheTables) {
    const auto reserves = [](plat::Kept k, const QString& s) { return plat::keptFormat(k).reserved.contains(s); };
    EXPECT_TRUE(reserves(plat::Kept::ledgerRecord, t4::kFieldSep));
    EXPECT_TRUE(reserves(plat::Kept::ledgerList, t4::kLedgerListSep));
    EXPECT_TRUE(reserves(plat::Kept::excelSide, t4::excel::kItemSep));
    EXPECT_TRUE(reserves(plat::Kept::excelSide, t4::kLedgerListSep));
    EXPECT_TRUE(reserves(plat::Kept::excelShortNames, t4::kLedgerListSep));
    EXPECT_TRUE(reserves(plat::Kept::guideFile, guide::kLinkJoint));
    EXPECT_TRUE(reserves(plat::Kept::sorterLists, sorter::kCopySeparator));
    for (const QString& s : {t4::kEditsFieldSep, t4::kEditsItemSep, t4::kEditsMemoLineSep, t4::kEditsFileListMark})
        EXPECT_TRUE(reserves(plat::Kept::deliveryEdits, s)) << s.toStdString();
    for (const QString& s : {QStringLiteral("#$"), QStringLiteral("%&"), QStringLiteral("&1%")})
        EXPECT_TRUE(reserves(plat::Kept::rulesFile, s)) << s.toStdString();
    EXPECT_TRUE(reserves(plat::Kept::classificationPath, QStringLiteral("■")));
    // Rows are in the order of their ids, so keptFormat(id) is the row.
    for (size_t i = 0; i < plat::keptFormats().size(); ++i) EXPECT_EQ(size_t(plat::keptFormats()[i].id), i);
}

// The page-text rule of the page engine takes its sequences from the table: it refuses exactly
// what the table's rows for page texts and table cells find, over the whole alphabet.
TEST(KeptFormats, ThePageTextRuleRefusesWhatTheTableFinds) {
    const auto sequence = [](const QString& v, plat::Kept k) { return plat::firstUnheld(v, {k}, false).kind == plat::Unheld::sequence; };
    int refused = 0;
    for (const Hostile& h : hostileAlphabet())
        for (const QString& v : {h.value, h.next}) {
            if (plat::holdsLineBreak(v)) continue;  // the page text's line rule, apart
            const std::string what = shownForTrace(v).toStdString();
            EXPECT_EQ(!pe::pagetext_value_problem(QStringLiteral("文字列"), v).isEmpty(), sequence(v, plat::Kept::pageText)) << what;
            EXPECT_EQ(!pe::pagetext_cell_problem(QStringLiteral("升目"), v).isEmpty(), sequence(v, plat::Kept::tableCell)) << what;
            refused += sequence(v, plat::Kept::tableCell);
        }
    EXPECT_GT(refused, 10);
}

// Refusals name the field and the character whole: outside the BMP too, with its code, never a
// "?"; a character CP932 changes is refused with the one to use instead.
TEST(KeptFormats, ARefusalNamesTheFieldAndTheCharacterWhole) {
    const struct {
        QString value;
        QString named;
    } cases[] = {
        {QStringLiteral("題𠮷"), QStringLiteral("「𠮷」(U+20BB7)")},
        {QStringLiteral("😀"), QStringLiteral("「😀」(U+1F600)")},
        {QStringLiteral("café"), QStringLiteral("「é」(U+00E9)")},
        {QStringLiteral("1〜2"), QStringLiteral("「〜」(U+301C)")},
        {QStringLiteral("−5"), QStringLiteral("「−」(U+2212)")},
        {QStringLiteral("a%#b"), QStringLiteral("「%#」")},
        {QStringLiteral("a") + QChar(1) + QStringLiteral("b"), QStringLiteral("制御文字(U+0001)")},
        {QStringLiteral("末") + QChar(0x7F), QStringLiteral("制御文字(U+007F)")},
    };
    for (const auto& c : cases) {
        const QString why = t4::recordValueProblem(RecordValue::title, c.value);
        EXPECT_TRUE(why.startsWith(QStringLiteral("写真タイトルに") + c.named)) << why.toStdString();
        EXPECT_FALSE(why.contains(u'?')) << why.toStdString();
    }
    EXPECT_TRUE(t4::recordValueProblem(RecordValue::title, QStringLiteral("1〜2")).contains(QStringLiteral("「～」を使って")));
    EXPECT_TRUE(t4::recordValueProblem(RecordValue::title, QStringLiteral("−5")).contains(QStringLiteral("「－」を使って")));
    // What CP932 holds as itself passes: the full-width forms, ①, 髙.
    EXPECT_EQ(t4::recordValueProblem(RecordValue::title, QStringLiteral("1～2 －5 ① 髙")), QString());
    // The old ledger check and the writers' checks name such characters whole too.
    EXPECT_TRUE(t4::ledgerValueProblem(QStringLiteral("a𠮷")).contains(QStringLiteral("「𠮷」(U+20BB7)")));
    EXPECT_TRUE(plat::cp932FieldProblem(QStringLiteral("色名"), QStringLiteral("〜")).contains(QStringLiteral("「～」")));
}

// A value from outside is made to fit every format it reaches, the one way the table says, and
// fits afterwards; a value that fits is left as it is.
TEST(KeptFormats, AValueFromOutsideIsMadeToFitTheOneWayTheTableSays) {
    const std::vector<plat::Kept> neutralised = [] {
        std::vector<plat::Kept> v;
        for (const plat::KeptFormat& f : plat::keptFormats())
            if (f.outside == plat::Outside::neutralise && f.id != plat::Kept::pageText && f.id != plat::Kept::tableCell &&
                f.id != plat::Kept::treeText)
                v.push_back(f.id);
        return v;
    }();
    for (const plat::Kept k : neutralised)
        for (const Hostile& h : hostileAlphabet()) {
            const QString n = plat::neutralise(h.value, {k});
            EXPECT_FALSE(plat::firstUnheld(n, {k})) << plat::keptFormat(k).name.toStdString() << " / " << shownForTrace(h.value).toStdString()
                                                    << " → " << shownForTrace(n).toStdString();
            EXPECT_EQ(plat::neutralise(n, {k}), n);
        }
    EXPECT_EQ(plat::neutralise(QStringLiteral("道路■土工"), {plat::Kept::classificationPath}), QStringLiteral("道路□土工"));
    EXPECT_EQ(t4::neutralise_outside_value(QStringLiteral("工事#$名\t〜𠮷")), QStringLiteral("工事＃＄名 ～？"));
    EXPECT_EQ(t4::neutralise_outside_value(QStringLiteral("a") + QChar(0) + QChar(1) + QChar(0x7F) + QStringLiteral("b")),
              QStringLiteral("a   b"));
    EXPECT_EQ(plat::neutralise(QStringLiteral("普通の名前"), {plat::Kept::deliveryEdits}), QStringLiteral("普通の名前"));
}

// --- every field, every format it reaches -----------------------------------------------------

// Each field of a photo record the photo sheet and the spreadsheet fill, with each value of the
// alphabet (a sequence split across the field and the one after it on its line too): refused
// at the field, naming the field and the character, or the same after the ledger is saved and
// read, in PHOTO.XML as the viewer reads it, and after the spreadsheet export and read-back.
TEST(KeptFormats, EveryPhotoValueReadsBackTheSameOrIsRefusedAtItsField) {
    Album album;
    const std::vector<PhotoField> fields = photoFields(album.drawing);
    // The photo sheet's field numbers of the fields (0: the memo).
    const int sheetField[] = {1, 2, 3, 6, 7, 8, 0, 0};
    const QString memoLabels[] = {{}, {}, {}, {}, {}, {}, QStringLiteral("付加情報予備(参考図1)："), QStringLiteral("請負者説明文：")};
    struct Placed {
        QString file;
        std::vector<std::pair<size_t, QString>> values;
        std::string what;
    };
    std::vector<Placed> placed;
    int refusals = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        for (const Hostile& h : hostileAlphabet()) {
            if (!h.next.isEmpty() && fields[i].next < 0) continue;
            Placed p;
            p.values.push_back({i, h.value});
            if (!h.next.isEmpty()) p.values.push_back({size_t(fields[i].next), h.next});
            p.what = t4::recordValueLabel(fields[i].value).toStdString() + " / " + shownForTrace(h.value).toStdString() + " | " +
                     shownForTrace(h.next).toStdString();
            bool refused = false;
            for (const auto& [k, v] : p.values) {
                const QString typed = memoLabels[k] + v;
                const QString why = t4::recordValueProblem(fields[k].value, typed);
                // The memo field takes a line break as the start of its next line.
                if (sheetField[k] != 0 || !typed.contains(u'\n'))
                    EXPECT_EQ(t4::photo_sheet_value_problem(sheetField[k], typed), why) << p.what;
                if (why.isEmpty()) continue;
                refused = true;
                ++refusals;
                expectNamed(why, t4::recordValueLabel(fields[k].value), typed, t4::recordValueReaches(fields[k].value), p.what);
            }
            if (refused) continue;
            t4::tsdata& d = album.add();
            for (const auto& [k, v] : p.values) fields[k].set(d, v);
            p.file = d.filename;
            placed.push_back(std::move(p));
        }
    }
    ASSERT_GT(refusals, 100);
    ASSERT_GT(placed.size(), 100u);

    const std::vector<viewer::tsdata> xml = album.throughPhotoXml();
    ASSERT_EQ(xml.size(), placed.size());
    for (size_t n = 0; n < placed.size(); ++n)
        for (const auto& [k, v] : placed[n].values) EXPECT_EQ(fields[k].xml(xml[n]), v) << "PHOTO.XML: " << placed[n].what;

    const std::unique_ptr<t4::LedgerState> back = album.throughLedger();
    for (const Placed& p : placed) {
        const t4::tsdata* d = Album::byFile(*back, p.file);
        ASSERT_NE(d, nullptr) << p.what;
        for (const auto& [k, v] : p.values) EXPECT_EQ(fields[k].get(*d), v) << "ledger: " << p.what;
    }

    album.throughWorkbook();
    for (const Placed& p : placed) {
        const t4::tsdata* d = Album::byFile(album.st, p.file);
        ASSERT_NE(d, nullptr) << p.what;
        for (const auto& [k, v] : p.values) EXPECT_EQ(fields[k].get(*d), v) << "workbook: " << p.what;
    }
}

// A folder of the album tree names 工種 (and the one below it 種別) of its photos: each value of
// the alphabet is refused as a folder name, naming the character, or is the same in the ledger's
// tree, in PHOTO.XML's 工種 and 種別 and in the tree the spreadsheet read-back files the photos in.
TEST(KeptFormats, EveryFolderNameReadsBackTheSameOrIsRefused) {
    Album album;
    struct Placed {
        QString file, kousyu, syubetu;
        std::string what;
    };
    std::vector<Placed> placed;
    const t4::LedgerServices svc;
    for (const Hostile& h : hostileAlphabet()) {
        Placed p{{}, h.value, h.next.isEmpty() ? QStringLiteral("掘削工") : h.next,
                 shownForTrace(h.value).toStdString() + " | " + shownForTrace(h.next).toStdString()};
        bool refused = false;
        for (const QString& v : {p.kousyu, p.syubetu}) {
            QString why;
            if (!album.st.tree.check_folder_name(v, svc, &why)) continue;
            refused = true;
            EXPECT_TRUE(why.endsWith(t4::recordValueProblem(RecordValue::folder, v))) << p.what << ": " << why.toStdString();
            expectNamed(why, QStringLiteral("フォルダ名"), v, t4::recordValueReaches(RecordValue::folder), p.what);
        }
        if (refused) continue;
        t4::tsdata& d = album.add(p.kousyu, p.syubetu);
        p.file = d.filename;
        placed.push_back(p);
    }
    ASSERT_GT(placed.size(), 40u);
    const auto classification = [](const t4::LedgerState& st, const t4::tsdata& d) {
        QString k, s, b;
        st.tree.get_kousyu_syubetu_saibetu(d.kousyuno, k, s, b, t4::LedgerServices());
        return QStringList{k, s, b};
    };

    const std::vector<viewer::tsdata> xml = album.throughPhotoXml();
    ASSERT_EQ(xml.size(), placed.size());
    for (size_t n = 0; n < placed.size(); ++n)
        EXPECT_EQ((QStringList{xml[n].kousyu, xml[n].syubetu, xml[n].saibetu}), (QStringList{placed[n].kousyu, placed[n].syubetu, QString()}))
            << "PHOTO.XML: " << placed[n].what;

    const std::unique_ptr<t4::LedgerState> back = album.throughLedger();
    for (const Placed& p : placed) {
        const t4::tsdata* d = Album::byFile(*back, p.file);
        ASSERT_NE(d, nullptr) << p.what;
        EXPECT_EQ(classification(*back, *d), (QStringList{p.kousyu, p.syubetu, QString()})) << "ledger: " << p.what;
    }

    album.throughWorkbook();
    for (const Placed& p : placed) {
        const t4::tsdata* d = Album::byFile(album.st, p.file);
        ASSERT_NE(d, nullptr) << p.what;
        EXPECT_EQ(classification(album.st, *d), (QStringList{p.kousyu, p.syubetu, QString()})) << "workbook: " << p.what;
    }
}

// 工事名称 and the field after it (工事分野) of INDEX_C, typed on the index screen: refused at the
// field naming it and the character, or the same after the ledger is saved and read and in
// INDEX_C.XML as the viewer reads it.
TEST(KeptFormats, EveryIndexValueReadsBackTheSameOrIsRefusedAtItsField) {
    int delivered = 0;
    for (const Hostile& h : hostileAlphabet()) {
        const QString name = h.value, field = h.next.isEmpty() ? QStringLiteral("道路") : h.next;
        const std::string what = shownForTrace(name).toStdString() + " | " + shownForTrace(field).toStdString();
        bool refused = false;
        for (const auto& [label, v] : {std::pair{QStringLiteral("工事名称"), name}, std::pair{QStringLiteral("工事分野"), field}}) {
            const QString why = t4::typed_value_problem(v, label);
            if (why.isEmpty()) {
                EXPECT_EQ(t4::edits_value_problem(v), QString()) << what;  // what the field takes, the data keeps
                continue;
            }
            refused = true;
            expectNamed(why, label, v,
                        {plat::Kept::rulesFile, plat::Kept::phraseLists, plat::Kept::deliveryEdits, plat::Kept::deliveryXml}, what);
        }
        if (refused) continue;
        t4::tindex_input index = deliverytest::indexC();
        QStringList f = t4::edits_split_fields(index.edits);
        f[3] = name;
        f[4] = field;
        index.edits = deliverytest::edits(f);

        // The ledger keeps the index's data.
        Album album;
        auto records = std::make_unique<t4::tdeliveryrecords>();
        records->indexc_data = std::make_unique<t4::tindexcdata>();
        records->indexc_data->edits = index.edits;
        album.st.worktype = 1;
        album.st.delivery = std::make_unique<t4::EntryDelivery>(std::move(records));
        const std::unique_ptr<t4::LedgerState> back = album.throughLedger();
        const t4::tdeliveryrecords* read = t4::entry_records(back->delivery.get());
        ASSERT_TRUE(read && read->indexc_data) << what;
        const QStringList readFields = t4::edits_split_fields(read->indexc_data->edits);
        EXPECT_EQ(readFields.value(3), name) << "ledger: " << what;
        EXPECT_EQ(readFields.value(4), field) << "ledger: " << what;

        // INDEX_C.XML, valid against its DTD.
        const QString disk1 = album.tmp.file(QStringLiteral("電子成果/Disk1"));
        t4::tcreation_options o;
        o.target = disk1;
        o.exefolder = deliverytest::shippedData();
        o.workfolder = album.tmp.path();
        o.photo = false;
        const t4::tcreation_result r = t4::seika_sakusei_kouji(o, {}, index, t4::default_delivery_services());
        ASSERT_TRUE(r.ok) << what << ": " << r.message.toStdString() << r.problems.join(u'\n').toStdString();
        viewer::txmlindex_cfunc x;
        ASSERT_TRUE(x.get_index_cdata(disk1 + QStringLiteral("/INDEX_C.XML"))) << what;
        EXPECT_EQ(x.koujimeisyou, name) << "INDEX_C.XML: " << what;
        EXPECT_EQ(x.koujibunya, field) << "INDEX_C.XML: " << what;
        if (delivered++ == 0) EXPECT_EQ(xmllintProblems(disk1 + QStringLiteral("/INDEX_C.XML")), QString());
    }
    EXPECT_GT(delivered, 20);
}

namespace {

// A line file a user's value is kept in: its writer with the value in one field, its reader.
struct LineFile {
    const char* file;
    QString field;          // what a refusal names
    plat::Reaches reaches;  // what the table says the field's value reaches
    std::function<bool(const QString& dir, const QString& value, QString* why)> write;
    std::function<QString(const QString& dir)> read;
};

bool thrown(const std::function<void()>& write, QString* why) {
    try {
        write();
        return true;
    } catch (const plat::Error& e) {
        *why = e.message();
        return false;
    }
}

}  // namespace

// The files a value is kept in line by line: each writer refuses exactly what the table says the
// field's formats cannot hold, naming the field and the character, and leaves the file as it
// was; what it takes reads back the same.
TEST(KeptFormats, EveryLineFileRefusesWhatTheTableSaysAndKeepsTheRest) {
    const t4::LedgerServices svc;
    const LineFile files[] = {
        {"colordata.txt", QStringLiteral("色名"), {plat::Kept::palette},
         [](const QString& d, const QString& v, QString* w) {
             return ed::write_colordata(d + QStringLiteral("/colordata.txt"), {{QStringLiteral("黒"), QStringLiteral("000000")}, {v, QStringLiteral("0000FF")}}, w);
         },
         [](const QString& d) {
             std::vector<ed::NamedColour> l;
             ed::read_colordata(d + QStringLiteral("/colordata.txt"), l);
             return l.size() == 2 ? l[1].name : QString();
         }},
        {"sensyudata.txt", QStringLiteral("線種名"), {plat::Kept::palette},
         [](const QString& d, const QString& v, QString* w) {
             ed::LineType t;
             t.name = v;
             t.cells = {QStringLiteral("1.0"), QStringLiteral("1.0"), QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.0"), QStringLiteral("0.0")};
             return ed::write_sensyudata(d + QStringLiteral("/sensyudata.txt"), {t}, w);
         },
         [](const QString& d) {
             std::vector<ed::LineType> l;
             ed::read_sensyudata(d + QStringLiteral("/sensyudata.txt"), l);
             return l.size() == 1 ? l[0].name : QString();
         }},
        {"_zguidestring.txt", QStringLiteral("リンク語"), {plat::Kept::guideFile},
         [](const QString& d, const QString& v, QString* w) {
             guide::GuideTable t;
             t.linkwords = {QStringLiteral("次へ"), v};
             t.ensure(1, 0);
             t.setField(1, 0, guide::Left, QStringLiteral("500"));
             return guide::writeGuideFile(d + QStringLiteral("/_zguidestring.txt"), t, QStringLiteral("1"), w);
         },
         [](const QString& d) {
             guide::GuideTable t;
             guide::readGuideFile(d + QStringLiteral("/_zguidestring.txt"), &t);
             return t.linkwords.value(1);
         }},
        {"写真保存場所簡略表現.txt", QStringLiteral("簡略場所名"), {plat::Kept::excelShortNames},
         [](const QString& d, const QString& v, QString* w) {
             t4::excel::ShortNames t;
             t.kanryakulist = {QStringLiteral("前"), v};
             t.dirlist = {QStringLiteral("/写真/前"), QStringLiteral("/写真/a")};
             return t4::excel::writeShortNames(d + QStringLiteral("/写真保存場所簡略表現.txt"), t, w);
         },
         [](const QString& d) { return t4::excel::readShortNames(d + QStringLiteral("/写真保存場所簡略表現.txt")).kanryakulist.value(1); }},
        {"tessel4.ini", QStringLiteral("設定値"), {plat::Kept::ini},
         [](const QString& d, const QString& v, QString* w) {
             return plat::iniWrite(d + QStringLiteral("/tessel4.ini"), QStringLiteral("環境"), QStringLiteral("工種"), v, w);
         },
         [](const QString& d) { return plat::iniRead(d + QStringLiteral("/tessel4.ini"), QStringLiteral("環境"), QStringLiteral("工種"), QStringLiteral("(none)")); }},
        {"仕分け基ファイルズ.txt", QStringLiteral("パス"), {plat::Kept::sorterLists},
         [](const QString& d, const QString& v, QString* w) {
             return thrown([&] { sorter::write_destinationlist(d, {QStringLiteral("/写真/仕分け"), v}); }, w);
         },
         [](const QString& d) { return plat::readCp932Lines(d + u'/' + sorter::kDestinationListName).value(1); }},
        {"a.tree", QStringLiteral("フォルダ名"), {plat::Kept::treeText, plat::Kept::classificationPath, plat::Kept::treeCaption},
         [&svc](const QString& d, const QString& v, QString* w) {
             t4::AlbumTree tree;
             tree.addChild(tree.addChild(nullptr, QStringLiteral("工事写真")), QStringLiteral("仮"))->text = v;
             return thrown([&] { t4::write_tree_file(tree, d + QStringLiteral("/a.tree"), true, svc); }, w);
         },
         [&svc](const QString& d) {
             t4::AlbumTree tree;
             if (!t4::read_tree_file(tree, d + QStringLiteral("/a.tree"), false, svc)) return QStringLiteral("(unreadable)");
             const t4::TreeNode* n = tree.nodeAt(1);
             return n ? n->text : QString();
         }},
    };
    for (const LineFile& f : files) {
        int refused = 0, kept = 0;
        for (const Hostile& h : hostileAlphabet()) {
            const QString v = h.value;
            const std::string what = std::string(f.file) + " / " + shownForTrace(v).toStdString();
            testsupport::TempDir dir;
            const QString path = dir.file(QString::fromUtf8(f.file));
            QString why;
            ASSERT_TRUE(f.write(dir.path(), QStringLiteral("基準"), &why)) << what << ": " << why.toStdString();
            const QByteArray before = testsupport::readBytes(path);
            why.clear();
            const bool tableRefuses = !plat::fieldProblem(f.field, v, f.reaches).isEmpty();
            const bool written = f.write(dir.path(), v, &why);
            EXPECT_EQ(written, !tableRefuses) << what << ": " << why.toStdString();
            if (written) {
                EXPECT_EQ(f.read(dir.path()), v) << what;
                ++kept;
            } else {
                expectNamed(why, f.field, v, f.reaches, what);
                EXPECT_EQ(testsupport::readBytes(path), before) << what << ": the file changed";
                ++refused;
            }
        }
        EXPECT_GT(refused, 0) << f.file;
        EXPECT_GT(kept, 0) << f.file;
    }
}

// The spreadsheet export opened by LibreOffice Calc: values that hold the separators of other
// formats, the mark of the work-type path and the full-width forms show in their cells whole.
TEST(KeptFormats, CalcShowsTheHostileValuesOfAnExportWhole) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Calc is not installed";
    Album album;
    const QStringList titles = {QStringLiteral("$&題\"!%"), QStringLiteral("■道路■"), QStringLiteral("$#&$表&$"),
                                QStringLiteral("～－①#$")};
    for (const QString& t : titles) {
        ASSERT_EQ(t4::recordValueProblem(RecordValue::title, t), QString()) << t.toStdString();
        album.add().title = t;
    }
    album.st.photos.sdata(1)->othersmemolist = {QStringLiteral("請負者説明文：&1%%1&")};
    QString workbook;
    album.throughWorkbook(&workbook);
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + album.tmp.file(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76"), QStringLiteral("--outdir"), album.tmp.file(QStringLiteral("csv")),
                      workbook});
    ASSERT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(album.tmp.file(QStringLiteral("csv/写真.csv"))))
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), titles.size() + 1);
    for (int r = 0; r < titles.size(); ++r) {
        QStringList cells = QString(lines[r + 1]).remove(u'\r').split(u'\t');
        for (QString& c : cells)
            if (c.startsWith(u'"') && c.endsWith(u'"')) c = c.mid(1, c.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        EXPECT_EQ(cells.value(3), titles[r]) << r;
    }
    EXPECT_TRUE(lines[1].contains(QStringLiteral("&1%%1&")));
    // And the read-back took the titles back as they were.
    for (int n = 1; n <= titles.size(); ++n) EXPECT_EQ(album.st.photos.sdata(n)->title, titles[n - 1]);
}

// 「■」 joins 工種, 種別 and 細別: a folder named 道路■土工 over 掘削工 / 床掘り would deliver 工種 道路,
// 種別 土工, 細別 掘削工■床掘り. Typed, the name is refused naming the mark; read from a tree file
// or a ledger made elsewhere, the mark becomes 「□」 and the delivery keeps the three levels.
TEST(KeptFormats, AFolderNameHoldingThePathMarkIsRefusedTypedAndMadeToFitFromAFile) {
    const t4::LedgerServices svc;
    t4::AlbumTree typed;
    QString why;
    EXPECT_TRUE(typed.check_folder_name(QStringLiteral("道路■土工"), svc, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("フォルダ名に「■」は使えません"))) << why.toStdString();
    EXPECT_FALSE(typed.check_folder_name(QStringLiteral("道路□土工"), svc, &why));
    // A name ending in what the tree shows as a count would lose it in the path.
    EXPECT_TRUE(typed.check_folder_name(QStringLiteral("第1工区(2)"), svc, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("「(2)」"))) << why.toStdString();

    Album album;
    const QString treeFile = album.tmp.file(QStringLiteral("外.tree"));
    ASSERT_TRUE(plat::writeCp932Lines(treeFile, {QStringLiteral("5#2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("11111")}));
    ASSERT_TRUE(plat::writeCp932Lines(treeFile + QStringLiteral("2"),
                                      {QStringLiteral("工事"), QStringLiteral("\t施工状況写真"), QStringLiteral("\t\t道路■土工"),
                                       QStringLiteral("\t\t\t掘削工"), QStringLiteral("\t\t\t\t床掘り")}));
    ASSERT_TRUE(t4::read_tree_file(album.st.tree, treeFile, false, svc));
    ASSERT_EQ(album.st.tree.count(), 5);
    EXPECT_EQ(album.st.tree.nodeAt(2)->text, QStringLiteral("道路□土工"));
    album.kubun = album.st.tree.nodeAt(1);
    t4::tsdata& d = album.add(QStringLiteral("道路□土工"), QStringLiteral("掘削工"));
    t4::TreeNode* leaf = album.st.tree.nodeAt(4);
    album.st.tree.nodeAt(3)->data->alist.clear();
    leaf->data->alist = {d.filename};
    album.refile();
    ASSERT_EQ(d.kousyuno, 4);
    const std::vector<viewer::tsdata> xml = album.throughPhotoXml();
    ASSERT_EQ(xml.size(), 1u);
    EXPECT_EQ((QStringList{xml[0].kousyu, xml[0].syubetu, xml[0].saibetu}),
              (QStringList{QStringLiteral("道路□土工"), QStringLiteral("掘削工"), QStringLiteral("床掘り")}));
}
