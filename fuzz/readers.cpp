#include "readers.h"

#include "common/exif.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/userdialogs.h"
#include "editor/drawingfile.h"
#include "entry/deliveryrecords.h"
#include "entry/corinsimport.h"
#include "entry/importapply.h"
#include "entry/indexmodel.h"
#include "entry/tecrisimport.h"
#include "inputassist/gokumaster.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "common/userdialogs.h"
#include "inputassist/rulesfile.h"
#include "ledger/albumtree.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/painter.h"
#include "pageengine/pagetext.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platform/picturecheck.h"
#include "dxfraster/dxfraster.h"
#include "sorterdata/guidedata.h"
#include "sorterdata/sortcommon.h"
#include "sorterdata/sortdata.h"
#include "views/indexcheck.h"
#include "views/indexxml.h"
#include "views/viewercommon.h"
#include "views/photoxml.h"
#include "views/xmlframe.h"
#include "views/kindpages.h"
#include "editor/palettes.h"
#include "guidefile/guidefile.h"
#include "richtext/rtfruns.h"
#include "richtext/runlayout.h"
#include "spreadsheet/readback.h"
#include "spreadsheet/xlsxfile.h"
#include "tpage/objectdraw.h"
#include "tpage/tpage.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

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
    {Reader::palette, "palette"},   {Reader::exif, "exif"},                 {Reader::corins, "corins"},
    {Reader::tecris, "tecris"},     {Reader::indexd, "indexd"},             {Reader::sorterguide, "sorterguide"},
    {Reader::destinations, "destinations"}, {Reader::richedit, "richedit"}, {Reader::picture, "picture"},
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

// Files that travel as one input, each ended by a line "====" (the last by the end of the data):
// n parts, the missing ones empty.
QList<QByteArray> splitParts(const QByteArray& data, int n) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < n - 1) {
        const qsizetype at = data.indexOf("\n====\n", from);
        if (at < 0) break;
        parts << data.mid(from, at + 1 - from);
        from = at + 6;
    }
    parts << data.mid(from);
    while (parts.size() < n) parts << QByteArray();
    return parts;
}

// A tree file and its companion travel as one input: the tree file, a line "====", the companion.
std::pair<QByteArray, QByteArray> splitTree(const QByteArray& data) {
    const QList<QByteArray> parts = splitParts(data, 2);
    return {parts[0], parts[1]};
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

// The EXIF readers of a JPEG: the date read from the path and from an open file with its head
// read already agree; the thumbnail; the block of a reduced copy carries the copy's pixel size.
void exifInto(const QByteArray& data, const QString& scratch, Outcome& out) {
    const QString file = put(scratch + QStringLiteral("/photo.jpg"), data);
    const t4::exifinfo info = t4::read_exifinfo(file);
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) plat::fail(QStringLiteral("scratch file not opened: ") + file);
    const t4::exifinfo again = t4::read_exifinfo(fd, QByteArrayView(data).first(std::min<qsizetype>(data.size(), 100)));
    ::close(fd);
    if (again.isjpeg != info.isjpeg || again.hasexif != info.hasexif || again.datetimeoriginal != info.datetimeoriginal)
        out.fault = QStringLiteral("the EXIF date read from an open file differs from the one read by name");
    out.read = info.isjpeg;
    if (!out.read) {
        out.messages << QStringLiteral("JPEGファイルではありません。");
        return;
    }
    if (t4::has_exif_thumbnail(file)) t4::exif_thumbnail(file);
    const QSize size(640, 480);
    const QByteArray app1 = t4::exif_app1_resized(file, size);
    if (app1.isEmpty()) return;
    const QString copy = put(scratch + QStringLiteral("/copy.jpg"), t4::jpeg_with_app1(QByteArray("\xff\xd8\xff\xd9", 4), app1));
    if (t4::exif_pixel_dimensions(copy) != size) out.fault = QStringLiteral("the EXIF block of a reduced copy lacks its pixel size");
}

// The picture checks of a photo taken in (decoded by libjpeg) and delivered (walked): the
// decoding finds no less than the walk, a damaged picture says what is wrong, and a file checked
// from disk agrees with the bytes checked in memory.
void pictureInto(const QByteArray& data, const QString& scratch, Outcome& out) {
    const plat::PictureCheck walked = plat::checkPicture(data);
    const plat::PictureCheck decoded = plat::checkPicture(data, plat::PictureDepth::decoded);
    if (!walked.ok() && decoded.fault != walked.fault)
        out.fault = QStringLiteral("the decoding check differs from the walk on a picture the walk found damaged");
    if (!decoded.ok() && decoded.text().isEmpty()) out.fault = QStringLiteral("a damaged picture without a reason");
    const QString file = put(scratch + QStringLiteral("/photo.jpg"), data);
    if (plat::checkPictureFile(file, plat::PictureDepth::decoded).fault != decoded.fault)
        out.fault = QStringLiteral("the file's check differs from the check of its bytes");
    out.read = decoded.ok();
    if (!out.read) out.messages << decoded.text();
}

// The viewer's look at an index file before its reader: a reason must name the file.
void lookBeforeReading(const QString& file, Outcome& out) {
    const QString why = viewer::unreadable_delivery_reason(file);
    if (!why.isEmpty() && !why.contains(file)) out.fault = QStringLiteral("a reason not to read names no file: ") + why;
}

// What an index screen holds after a save, read back by a screen opened on the saved records.
template <class Model>
QStringList indexScreenText(const Model& m) {
    QStringList t(m.edit.begin(), m.edit.end());
    t << m.fromdate.toString(Qt::ISODate) << m.todate.toString(Qt::ISODate) << m.memo;
    for (const t4::tkousyudata_c& k : m.kousyu) t << k.kousyu << k.kouhoukatasiki;
    for (const t4::tjyuusyodata_c& j : m.jyuusyo) t << j.jyuusyocode << j.jyuusyo;
    return t;
}

// An import put into its screen is saved, and a screen opened on the saved records shows it again.
template <class Model>
void saveAndReopen(Model& m, t4::tdeliveryrecords& records, const QDate& today, Outcome& out) {
    try {
        m.save_data();
    } catch (const plat::Error& e) {
        out.fault = QStringLiteral("an imported screen cannot be saved: ") + e.message();
        return;
    }
    Model again(records);
    const QString state = again.open(today);
    if (!state.isEmpty()) out.fault = QStringLiteral("an imported screen saved reads back with ") + state;
    for (t4::tentrygroup g : {t4::tentrygroup::kousyu, t4::tentrygroup::jyuusyo, t4::tentrygroup::route,
                              t4::tentrygroup::point, t4::tentrygroup::marker})
        if (m.count(g) > 0) again.select(g, m.index(g));
    if (indexScreenText(again) != indexScreenText(m))
        out.fault = QStringLiteral("an imported screen saved does not read back the same");
}

QString styleMark(bool bold, bool italic, bool underline, bool strikeout) {
    QString t(6, QLatin1Char('-'));
    t[0] = QLatin1Char('[');
    if (bold) t[1] = QLatin1Char('b');
    if (italic) t[2] = QLatin1Char('i');
    if (underline) t[3] = QLatin1Char('u');
    if (strikeout) t[4] = QLatin1Char('s');
    t[5] = QLatin1Char(']');
    return t;
}

// Lines of styled text: a style mark where the style changes, then the characters.
class StyledText {
public:
    void newLine() {
        text_ += QLatin1Char('\n');
        mark_.clear();
    }
    void add(const QString& mark, const QString& chars) {
        if (chars.isEmpty()) return;
        if (mark != mark_) text_ += mark;
        mark_ = mark;
        text_ += chars;
    }
    const QString& text() const { return text_; }

private:
    QString text_, mark_;
};

QString styledText(const QTextDocument& doc) {
    StyledText t;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) t.newLine();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            t.add(styleMark(fmt.fontWeight() >= QFont::DemiBold, fmt.fontItalic(), fmt.fontUnderline(), fmt.fontStrikeOut()),
                  f.text());
        }
    }
    return t.text();
}

// Stored rich text as its reader gives it, in the same form.
QString runText(const rtf::RunDocument& doc) {
    StyledText t;
    for (const rtf::Run& r : doc.runs) {
        if (r.cr) t.newLine();
        t.add(styleMark(r.bold, r.italic, r.underline, r.strikeout), r.astring);
    }
    return t.text();
}

// The text as the writer keeps it: a tab becomes a blank, other control characters are left
// out, characters without a CP932 form become '?'.
QString asSaved(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) out += QLatin1Char(' ');
        else if (c == QLatin1Char('\n')) out += c;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        else out += plat::hasCp932Form(c) ? c : QLatin1Char('?');
    }
    return out;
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
        // The look before reading runs first as in the viewer; the reader then takes every input.
        MessageDialogs boxes(out);
        const QString file = put(scratch + QStringLiteral("/INDEX_C.XML"), data);
        lookBeforeReading(file, out);
        viewer::txmlindex_cfunc f;
        out.read = f.get_index_cdata(file);
        break;
    }
    case Reader::pagetext: {
        // A page that reads is drawn as the editor shows it.
        pe::ScopedMessageSink sink([&out](const QString& t) { out.messages << t; });
        pe::Engine e;
        out.read = pe::make_byougagamen_from_string(e, true, plat::fromCp932(data), QStringLiteral("page.dvrt"));
        e.view.makeup_form(e.store, 400, 300);
        pe::render_page_image(e);
        break;
    }
    case Reader::drawing: {
        // A drawing that opens must save, and the saved file must read back to the same bytes.
        const ed::DrawingData d = ed::parse_drawing(data, QStringLiteral("drawing.dvr"));
        out.read = true;
        out.messages << d.refusedElementMessages;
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
    case Reader::exif:
        exifInto(data, scratch, out);
        break;
    case Reader::picture:
        pictureInto(data, scratch, out);
        break;
    case Reader::corins: {
        // A CORINS export put into the construction index screen, saved and opened again.
        const t4::tcorins_import imported =
            t4::interpret_corins_lines(t4::read_corins_export_lines(put(scratch + QStringLiteral("/corins.xml"), data)));
        out.read = true;
        t4::tdeliveryrecords records;
        t4::tindexc_model m(records);
        const QDate today(2026, 12, 1);
        m.open(today);
        t4::apply_corins_import(m, imported);
        saveAndReopen(m, records, today, out);
        break;
    }
    case Reader::tecris: {
        // A TECRIS export, then (after lines "====") the TECRIS.FD beside it and the keyword
        // table: put into the design-work index screen, saved and opened again.
        const QList<QByteArray> parts = splitParts(data, 3);
        QDir(scratch + QStringLiteral("/tecris")).removeRecursively();
        const QString file = put(scratch + QStringLiteral("/tecris/export.txt"), parts[0]);
        if (!parts[1].isEmpty()) put(scratch + QStringLiteral("/tecris/TECRIS.FD"), parts[1]);
        const QString keywords = put(scratch + QStringLiteral("/tecris/exe/作業用/tecriskeyword.kwd"), parts[2]);
        const t4::ttecris_import imported = t4::interpret_tecris_lines(
            t4::read_tecris_export_lines(file), [&] { return t4::parse_tecris_keywords(plat::readCp932Lines(keywords)); });
        out.read = true;
        std::optional<std::pair<QString, QString>> contractor;
        if (const QString fd = t4::find_tecris_fd(file); !fd.isEmpty()) contractor = t4::read_tecris_fd(fd);
        t4::tdeliveryrecords records;
        t4::tindexd_model m(records);
        const QDate today(2026, 12, 1);
        m.open(today);
        t4::apply_tecris_import(m, imported, contractor, [&](const QString& t) { out.messages << t; });
        saveAndReopen(m, records, today, out);
        break;
    }
    case Reader::indexd: {
        // INDEX_D.XML as the viewer opens it: its media data, then the file.
        MessageDialogs boxes(out);
        const QString file = put(scratch + QStringLiteral("/INDEX_D.XML"), data);
        lookBeforeReading(file, out);
        int mediano = 0, kind = 0, count = 0;
        QString name;
        if (!viewer::get_disk_info(file, mediano, kind, name, count)) break;
        viewer::txmlindex_dfunc f;
        out.read = f.get_index_ddata(file);
        break;
    }
    case Reader::sorterguide: {
        // The sorter's guide file: every step's text and pointer windows.
        const sorter::GuideData d = sorter::read_guidestring(put(scratch + QStringLiteral("/_guidestring.txt"), data));
        out.read = true;
        for (const std::vector<QStringList>& steps : d.guides) {
            for (const QStringList& fields : steps) {
                sorter::guide_plain_text(fields.value(0));
                sorter::guide_pointers(fields, QPoint(100, 100), 4, [](int line) { return 20 * line; }, scratch);
            }
        }
        break;
    }
    case Reader::destinations: {
        // The destination list: what reads is written and reads back the same. Each line of the
        // input names a folder of its own under the scratch folder; the folders of the first
        // lines are made, so that those entries are kept.
        const QString folder = scratch + QStringLiteral("/destinations");
        QDir(folder).removeRecursively();
        const QString root = folder + QStringLiteral("/d/");
        const QByteArray prefix = plat::toCp932(root);
        QByteArray list;
        for (const QByteArray& line : data.split('\n')) list += prefix + line + '\n';
        const QString file = put(folder + QLatin1Char('/') + sorter::kDestinationListName, list);
        int made = 0;
        for (const QString& line : plat::readCp932Lines(file)) {
            const QString name = line.mid(root.size());
            if (made == 8 || !line.startsWith(root) || name.contains(QLatin1Char('/')) ||
                name == QStringLiteral("..") || name == QStringLiteral("."))
                continue;
            QDir().mkpath(line + QLatin1Char('/') + sorter::kRootFolderName);
            ++made;
        }
        const QStringList read = sorter::read_destinationlist(folder);
        out.read = true;
        sorter::write_destinationlist(folder, read);
        if (sorter::read_destinationlist(folder) != read) out.fault = QStringLiteral("the destination list saved does not read back the same");
        break;
    }
    case Reader::richedit: {
        // Stored rich text loaded into the rich edit, saved and put into a page text, then read
        // back: the same lines, characters and styles. The page-text form of the stored text
        // itself reads as the stored text does.
        const QString stored = plat::fromCp932(data);
        const rtf::RunDocument runs = rtf::readRuns(stored);
        out.read = true;
        if (runText(rtf::readRuns(rtf::storedForPageText(stored))) != runText(runs))
            out.fault = QStringLiteral("the page-text form of a stored text reads otherwise");
        QTextDocument doc;
        rtf::loadStored(&doc, stored);
        const QString saved = rtf::storedForPageText(rtf::writeStored(doc));
        QTextDocument back;
        rtf::loadStored(&back, saved);
        if (styledText(back) != asSaved(styledText(doc)))
            out.fault = QStringLiteral("rich text saved from the rich edit does not read back the same");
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
