#include "readers.h"

#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/userdialogs.h"
#include "editor/drawingfile.h"
#include "entry/deliveryrecords.h"
#include "inputassist/gokumaster.h"
#include "inputassist/autoinput.h"
#include "common/userdialogs.h"
#include "inputassist/rulesfile.h"
#include "ledger/albumtree.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "pageengine/engine.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "dxfraster/dxfraster.h"
#include "sorter/sortcommon.h"
#include "sorter/sortdata.h"
#include "views/indexxml.h"
#include "views/photoxml.h"
#include "views/xmlframe.h"
#include "views/kindpages.h"
#include "editor/palettes.h"
#include "guide/guidefile.h"
#include "richtext/rtfruns.h"
#include "richtext/runlayout.h"
#include "spreadsheet/readback.h"
#include "spreadsheet/xlsxfile.h"
#include "tpage/tpage.h"

#include <QImage>
#include <QPainter>

#include <QDir>
#include <QFile>

namespace fuzzreaders {
namespace {

using viewer::docfile;
using viewer::viewkind;

const std::pair<Reader, const char*> kNames[] = {
    {Reader::rules, "rules"},       {Reader::phrasemaster, "phrasemaster"}, {Reader::ledger, "ledger"},
    {Reader::tree, "tree"},         {Reader::ini, "ini"},                   {Reader::photoxml, "photoxml"},
    {Reader::indexc, "indexc"},     {Reader::pagetext, "pagetext"},         {Reader::sortdata, "sortdata"},
    {Reader::dxf, "dxf"},           {Reader::drawing, "drawing"},           {Reader::meet, "meet"},
    {Reader::plan, "plan"},         {Reader::othrs, "othrs"},               {Reader::facility, "facility"},
    {Reader::report, "report"},     {Reader::drawingxml, "drawingxml"},     {Reader::xlsx, "xlsx"},
    {Reader::tpage, "tpage"},       {Reader::guide, "guide"},               {Reader::rtf, "rtf"},
    {Reader::palette, "palette"},
};

QString put(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        plat::fail(QStringLiteral("scratch file not written: ") + path);
    return path;
}

// The shipped data of the viewer (page templates).
QString viewerData() { return QStringLiteral(FUZZ_SOURCE_DIR "/data/tessel4viewer"); }

// The program's boxes as messages of the outcome while it lives; questions answer No.
class MessageDialogs : public t4::UserDialogs {
public:
    explicit MessageDialogs(Outcome& out) : out_(out) {}
    void information(const QString& t) override { out_.messages << t; }
    void plain(const QString& t) override { out_.messages << t; }
    int question(const QString& t, const QString&) override {
        out_.messages << t;
        return t4::kAnswerNo;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }

private:
    Outcome& out_;
    t4::ScopedProgramDialogs scope_{this};
};

// A document file of a delivery: read, then every page of its kind built for the view menu
// and the browse form.
void documentInto(docfile f, const QString& browseKind, std::initializer_list<viewkind> views, const QByteArray& data,
                  const QString& scratch, Outcome& out) {
    MessageDialogs boxes(out);
    viewer::deliverystate d;
    d.programfolder = viewerData();
    d.deliveryfolder = scratch + QStringLiteral("/Disk1");
    const QString file = put(d.deliveryfolder + QLatin1Char('/') + viewer::docfile_relative_path(f).toUpper(), data);
    const std::optional<bool> read = viewer::read_document_file(d, f, file);
    out.read = read.value_or(false);
    if (out.read) {
        d.xmlfileexists[size_t(f)] = true;
        for (const viewkind k : views) {
            pe::Engine e;
            viewer::build_view_pages(d, e, k);
        }
        pe::Engine e;
        viewer::build_browse_pages(d, e, browseKind);
    }
}

// One palette kind: what reads is saved by the palette's writer and reads back the same.
template <class List, class Read, class Write, class Text>
void paletteRoundTrip(const QString& file, Read read, Write write, Text text, bool& anyRead, Outcome& out) {
    List list;
    QString error;
    if (!read(file, list, &error)) {
        out.messages << error;
        return;
    }
    anyRead = true;
    const QString again = file + QStringLiteral(".again");
    if (!write(again, list, &error)) {
        out.messages << error;  // a name CP932 cannot hold is refused on saving
        return;
    }
    List back;
    if (!read(again, back, &error) || text(back) != text(list)) out.fault = QStringLiteral("a palette saved does not read back the same");
}

// Boxes as the outcome's messages; questions are answered No, file choices cancelled.
class OutcomeDialogs : public t4::UserDialogs {
public:
    explicit OutcomeDialogs(Outcome& out) : out_(out) {}
    void information(const QString& text) override { out_.messages << text; }
    void plain(const QString& text) override { out_.messages << text; }
    int question(const QString& text, const QString&) override {
        out_.messages << text;
        return t4::kAnswerNo;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }

private:
    Outcome& out_;
};

void inputAssistInto(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/exe"));
    // Folders of this run; no settings file (defaults are read) and no trace log.
    t4::datafolder = folder;
    t4::userdatafolder = folder;
    t4::exefolder = folder + QStringLiteral("/exe");
    t4::vistalayoutflag = true;
    t4::settingsfilename.clear();
    t4::logfilename.clear();
    t4::currentsettings.kijyunkind = 0;
    t4::autoinput_tables().clear();
    t4::autoinput_tables().fill_defaults();
}

t4::LedgerServices ledgerServices(t4::UserDialogs& boxes) {
    t4::LedgerServices s;
    s.dialogs = &boxes;
    return s;
}

class QuietSortUi : public sorter::SortUi {
public:
    explicit QuietSortUi(Outcome& out) : boxes_(out) { sorter::setUi(this); }
    ~QuietSortUi() override { sorter::setUi(nullptr); }

private:
    MessageDialogs boxes_;
};

// A tree file and its companion travel as one input: the tree file, a line "====", the companion.
std::pair<QByteArray, QByteArray> splitTree(const QByteArray& data) {
    const qsizetype at = data.indexOf("\n====\n");
    if (at < 0) return {data, QByteArray()};
    return {data.left(at + 1), data.mid(at + 6)};
}

// Every field of every photo read, and the folders.
QString photoText(const viewer::txmlphotofunc& f) {
    QStringList t{f.syasinfoldermei, f.sankouzufoldermei, f.tekiyoukijun};
    for (const viewer::tsdata& s : f.xmlsdata) {
        t << QString::number(s.serialbangou) << QString::number(s.mediabangou) << s.syasinfilemei << s.syasinfilenihongomei
          << s.syasindaibunrui << s.syasinkubun << s.kousyu << s.syubetu << s.saibetu << s.syasintitle << s.kousyukubunyobi
          << s.satueikasyo << s.satueinengappi << s.sekoukanriti << s.daihyousyasin << s.teisyutuhindosyasin
          << s.ukeoisyasetumeibun;
        for (const viewer::tfukajyouhou& e : s.fukajyouhou)
            t << e.sankouzufilemei << e.sankouzufilenihongomei << e.sankouzutitle << e.fukajyouhouyobi;
    }
    return t.join(QLatin1Char('|'));
}

void runOne(Reader r, const QByteArray& data, const QString& scratch, Outcome& out) {
    switch (r) {
    case Reader::rules: {
        inputAssistInto(scratch + QStringLiteral("/rules"));
        OutcomeDialogs dialogs(out);
        out.read = t4::parse_siyoujyouken(put(scratch + QStringLiteral("/rules/使用条件.txt"), data), dialogs);
        break;
    }
    case Reader::phrasemaster: {
        inputAssistInto(scratch + QStringLiteral("/phrases"));
        put(scratch + QStringLiteral("/phrases/語句マスター.txt"), data);
        OutcomeDialogs dialogs(out);
        out.read = t4::goku_master_load(dialogs);
        break;
    }
    case Reader::ledger: {
        const QString work = scratch + QStringLiteral("/現場/テッセル電子納品4データ");
        QDir(scratch + QStringLiteral("/現場")).removeRecursively();
        const QString file = put(work + QStringLiteral("/成果元帳/f.moto"), data);
        OutcomeDialogs boxes(out);
        const t4::LedgerServices svc = ledgerServices(boxes);
        t4::LedgerState st;
        st.exefolder = scratch + QStringLiteral("/exe");
        st.datafolder = scratch + QStringLiteral("/data");
        st.delivery = std::make_unique<t4::EntryDelivery>(std::make_unique<t4::tdeliveryrecords>());
        out.read = t4::mototyouopenn(st, file, svc);
        if (!out.read) break;
        // A ledger that opens can be saved.
        try {
            t4::mototyousavee(st, work + QStringLiteral("/成果元帳/again.moto"), true, svc);
        } catch (const std::exception& e) {
            out.fault = QStringLiteral("opened but not saved: ") + plat::failureText(e);
        }
        break;
    }
    case Reader::tree: {
        const auto [tree, companion] = splitTree(data);
        const QString file = put(scratch + QStringLiteral("/tree/f.tree"), tree);
        put(file + QStringLiteral("2"), companion);
        Outcome scratchOut;
        OutcomeDialogs boxes(out);
        const t4::LedgerServices svc = ledgerServices(boxes);
        t4::AlbumTree album;
        out.read = t4::read_tree_file(album, file, true, svc);
        t4::AlbumTree templ;
        OutcomeDialogs scratchBoxes(scratchOut);
        const t4::LedgerServices quiet = ledgerServices(scratchBoxes);
        try {
            t4::read_mototree_file(templ, file, false, quiet);
        } catch (const plat::Error&) {
        }
        break;
    }
    case Reader::ini: {
        const QString file = put(scratch + QStringLiteral("/f.ini"), data);
        const QStringList sections = plat::iniSections(file);
        for (const QString& s : sections)
            for (const QString& k : plat::iniKeys(file, s)) plat::iniRead(file, s, k, QString());
        // A key written is read back, and the sections there before are all still there.
        QString error;
        if (!plat::iniWrite(file, QStringLiteral("追加"), QStringLiteral("キー"), QStringLiteral("値"), &error)) {
            out.messages << error;
            break;
        }
        out.read = true;
        if (plat::iniRead(file, QStringLiteral("追加"), QStringLiteral("キー"), QString()) != QStringLiteral("値"))
            out.fault = QStringLiteral("a key written is not read back");
        const QStringList after = plat::iniSections(file);
        for (const QString& s : sections)
            if (!after.contains(s)) out.fault = QStringLiteral("section lost by a write: ") + s;
        break;
    }
    case Reader::photoxml: {
        // Read a few bytes at a time, the file gives the photos, boxes and failure it gives read
        // in the usual blocks.
        const QString file = put(scratch + QStringLiteral("/PHOTO.XML"), data);
        Outcome small;
        QString smallPhotos, smallFailure;
        {
            MessageDialogs boxes(small);
            viewer::txmlphotofunc f;
            try {
                small.read = f.get_sdata(file, 7);
            } catch (const std::exception& e) {
                smallFailure = plat::failureText(e);
            }
            smallPhotos = photoText(f);
        }
        MessageDialogs boxes(out);
        viewer::txmlphotofunc f;
        const QString unlike = QStringLiteral("PHOTO.XML read in small blocks gives other photos or boxes");
        try {
            out.read = f.get_sdata(file);
        } catch (const std::exception& e) {
            if (plat::failureText(e) != smallFailure || out.messages != small.messages) out.fault = unlike;
            throw;
        }
        if (!smallFailure.isEmpty() || small.read != out.read || small.messages != out.messages || smallPhotos != photoText(f))
            out.fault = unlike;
        break;
    }
    case Reader::indexc: {
        MessageDialogs boxes(out);
        viewer::txmlindex_cfunc f;
        out.read = f.get_index_cdata(put(scratch + QStringLiteral("/INDEX_C.XML"), data));
        break;
    }
    case Reader::pagetext: {
        pe::Engine e;
        out.read = pe::make_byougagamen_from_string(e, true, plat::fromCp932(data));
        break;
    }
    case Reader::drawing: {
        // A drawing that opens must save, and the saved file must read back to the same bytes.
        const ed::DrawingData d = ed::parse_drawing(data, QStringLiteral("drawing.dvr"));
        out.read = true;
        QByteArray saved;
        try {
            saved = ed::drawing_file_bytes(d.store, d.templatename, d.templatestring);
        } catch (const plat::Error& e) {
            out.messages << e.message();  // a text the file format cannot hold is refused on saving
            break;
        }
        const ed::DrawingData again = ed::parse_drawing(saved, QStringLiteral("saved.dvr"));
        if (ed::drawing_file_bytes(again.store, again.templatename, again.templatestring) != saved)
            out.fault = QStringLiteral("the drawing saved does not read back the same");
        break;
    }
    case Reader::sortdata: {
        QuietSortUi ui(out);
        sorter::read_sortdatafile(put(scratch + QStringLiteral("/sort.txt"), data));
        out.read = true;
        break;
    }
    case Reader::meet:
        documentInto(docfile::meet, QStringLiteral("MEET"), {viewkind::meet}, data, scratch, out);
        break;
    case Reader::plan:
        documentInto(docfile::plan, QStringLiteral("PLAN"), {viewkind::plan}, data, scratch, out);
        break;
    case Reader::othrs:
        documentInto(docfile::othrs, QStringLiteral("OTHRS"), {viewkind::othrs}, data, scratch, out);
        break;
    case Reader::facility:
        documentInto(docfile::facility, QStringLiteral("FACILITY"), {viewkind::facility}, data, scratch, out);
        break;
    case Reader::report:
        documentInto(docfile::report, QStringLiteral("REPORT"), {viewkind::report}, data, scratch, out);
        break;
    case Reader::drawingxml: {
        // The same bytes as each of the three drawing files.
        bool any = false;
        const std::tuple<docfile, const char*, viewkind, viewkind> kinds[] = {
            {docfile::drawing, "DRAWING", viewkind::drawingA4, viewkind::drawingA3},
            {docfile::drawings, "DRAWINGS", viewkind::drawingsA4, viewkind::drawingsA3},
            {docfile::drawingf, "DRAWINGF", viewkind::drawingfA4, viewkind::drawingfA3}};
        for (const auto& [f, name, a4, a3] : kinds) {
            Outcome one;
            documentInto(f, QString::fromLatin1(name), {a4, a3}, data, scratch, one);
            any = any || one.read;
            out.messages << one.messages;
        }
        out.read = any;
        break;
    }
    case Reader::xlsx: {
        // A workbook as the photo read-back takes it: the sheet, then every row's checks.
        const QString file = put(scratch + QStringLiteral("/book.xlsx"), data);
        t4::xlsx::Sheet sheet;
        QString why;
        out.read = t4::xlsx::readFirstSheet(file, sheet, &why, t4::excel::photoWorkbookLimits());
        if (!out.read) {
            out.messages << why;
            break;
        }
        t4::excel::ShortNames table;
        table.kanryakulist = {QStringLiteral("現場"), QStringLiteral("A")};
        table.dirlist = {scratch + QStringLiteral("/photos"), scratch + QStringLiteral("/a")};
        QList<QStringList> accepted;
        QString message;
        t4::excel::checkRows(sheet.rows(16), table, t4::excel::Rules{}, accepted, &message,
                             [](const QString&) { return true; });
        break;
    }
    case Reader::tpage: {
        // A page that reads is drawn, and its page line reads back to the same line.
        const QString file = put(scratch + QStringLiteral("/page.tpage"), data);
        tp::View view;
        view.folder = scratch;
        tp::readDrawingPageFile(view, file, true);
        out.read = true;
        out.messages << view.messages;
        view.fit(400, 300);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            tp::drawPage(p, view);
        }
        const QString line = tp::writeDrawingPage(view);
        tp::View again;
        tp::readDrawingPage(again, line, true);
        if (tp::writeDrawingPage(again) != line) out.fault = QStringLiteral("the page saved does not read back the same");
        break;
    }
    case Reader::guide: {
        // A guide file that reads is saved and reads back to the same lines.
        guide::GuideTable table;
        const guide::ReadResult r = guide::readGuideFile(put(scratch + QStringLiteral("/_zguidestring.txt"), data), &table);
        out.read = r.ok && !r.missing;
        out.messages << r.messages;
        if (!r.logText.isEmpty()) out.messages << r.logText;
        if (!out.read) break;
        const QStringList lines = guide::guideLines(table, QStringLiteral("4"));
        guide::GuideTable again;
        guide::parseGuideLines(lines, &again);
        if (guide::guideLines(again, QStringLiteral("4")) != lines) out.fault = QStringLiteral("the guide file saved does not read back the same");
        break;
    }
    case Reader::rtf: {
        // Stored rich text: its runs, broken into the lines of a 50 mm box on screen.
        const rtf::RunDocument doc = rtf::readRuns(plat::fromCp932(data));
        out.read = true;
        out.messages << doc.messages;
        rtf::breakRuns(doc.runs, rtf::boxWidthPixels(50, 96), rtf::fontMeasure(doc, 96));
        break;
    }
    case Reader::palette: {
        // The bytes as a colour file and as a line-type file.
        const QString file = put(scratch + QStringLiteral("/palette.txt"), data);
        bool any = false;
        paletteRoundTrip<std::vector<ed::NamedColour>>(
            file, [](const QString& f, auto& l, QString* e) { return ed::read_colordata(f, l, e); },
            [](const QString& f, const auto& l, QString* e) { return ed::write_colordata(f, l, e); },
            [](const auto& l) { return ed::colordata_text(l); }, any, out);
        paletteRoundTrip<std::vector<ed::LineType>>(
            file, [](const QString& f, auto& l, QString* e) { return ed::read_sensyudata(f, l, e); },
            [](const QString& f, const auto& l, QString* e) { return ed::write_sensyudata(f, l, e); },
            [](const auto& l) { return ed::sensyudata_text(l); }, any, out);
        out.read = any;
        break;
    }
    case Reader::dxf: {
        dxf::DxfDrawing d;
        QString why;
        out.read = dxf::read_dxf_data(data, &d, &why);
        if (out.read) dxf::rasterise_dxf(d, 40000);
        else out.messages << (why.isEmpty() ? QStringLiteral("DXFファイルではありません。") : why);
        break;
    }
    }
}

}  // namespace

const QList<Reader>& allReaders() {
    static const QList<Reader> all = [] {
        QList<Reader> l;
        for (const auto& [r, n] : kNames) l << r;
        return l;
    }();
    return all;
}

bool readerNamed(const QString& name, Reader* out) {
    for (const auto& [r, n] : kNames) {
        if (name == QLatin1String(n)) {
            *out = r;
            return true;
        }
    }
    return false;
}

QString readerName(Reader r) {
    for (const auto& [k, n] : kNames)
        if (k == r) return QString::fromLatin1(n);
    return {};
}

Outcome run(Reader r, const QByteArray& data, const QString& scratch) {
    Outcome out;
    try {
        runOne(r, data, scratch, out);
    } catch (const plat::Error& e) {
        out.read = false;
        out.messages << e.message();
    }
    return out;
}

}  // namespace fuzzreaders
