#include "readers.h"

#include "editor/drawingfile.h"
#include "entry/deliveryrecords.h"
#include "inputassist/gokumaster.h"
#include "inputassist/autoinput.h"
#include "inputassist/services.h"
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

#include <QDir>
#include <QFile>

namespace fuzzreaders {
namespace {

const std::pair<Reader, const char*> kNames[] = {
    {Reader::rules, "rules"},       {Reader::phrasemaster, "phrasemaster"}, {Reader::ledger, "ledger"},
    {Reader::tree, "tree"},         {Reader::ini, "ini"},                   {Reader::photoxml, "photoxml"},
    {Reader::indexc, "indexc"},     {Reader::pagetext, "pagetext"},         {Reader::sortdata, "sortdata"},
    {Reader::dxf, "dxf"},           {Reader::drawing, "drawing"},
};

QString put(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        plat::fail(QStringLiteral("scratch file not written: ") + path);
    return path;
}

void inputAssistInto(const QString& folder, Outcome& out) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/exe"));
    t4::ia_env() = t4::InputAssistEnv();
    t4::ia_env().datafolder = folder;
    t4::ia_env().userdatafolder = folder;
    t4::ia_env().exefolder = folder + QStringLiteral("/exe");
    t4::ia_hooks() = t4::InputAssistHooks();
    t4::ia_hooks().show_message = [&out](const QString& t) { out.messages << t; };
    t4::ia_hooks().show_messageform = [&out](const QString& t) { out.messages << t; };
    t4::ia_hooks().append_log = [](const QString&) {};
    t4::ia_hooks().read_setting = [](const QString&, const QString&, const QString& def) { return def; };
    t4::ia_hooks().write_setting = [](const QString&, const QString&, const QString&) {};
    t4::ia_hooks().ask_yes_no = [](const QString&) { return false; };
    t4::autoinput_tables().clear();
    t4::autoinput_tables().fill_defaults();
}

t4::LedgerServices ledgerServices(Outcome& out) {
    t4::LedgerServices s;
    s.plainBox = [&out](const QString& t) { out.messages << t; };
    s.messageForm = [&out](const QString& t) { out.messages << t; };
    s.askYesNo = [&out](const QString& t) {
        out.messages << t;
        return false;
    };
    return s;
}

class QuietSortUi : public sorter::SortUi {
public:
    explicit QuietSortUi(Outcome& out) : out_(out) { sorter::setUi(this); }
    ~QuietSortUi() override { sorter::setUi(nullptr); }
    void info(const QString& t) override { out_.messages << t; }
    void plain(const QString& t) override { out_.messages << t; }
    bool ask(const QString& t) override {
        out_.messages << t;
        return false;
    }

private:
    Outcome& out_;
};

// A tree file and its companion travel as one input: the tree file, a line "====", the companion.
std::pair<QByteArray, QByteArray> splitTree(const QByteArray& data) {
    const qsizetype at = data.indexOf("\n====\n");
    if (at < 0) return {data, QByteArray()};
    return {data.left(at + 1), data.mid(at + 6)};
}

void runOne(Reader r, const QByteArray& data, const QString& scratch, Outcome& out) {
    switch (r) {
    case Reader::rules: {
        inputAssistInto(scratch + QStringLiteral("/rules"), out);
        out.read = t4::parse_siyoujyouken(put(scratch + QStringLiteral("/rules/使用条件.txt"), data));
        break;
    }
    case Reader::phrasemaster: {
        inputAssistInto(scratch + QStringLiteral("/phrases"), out);
        put(scratch + QStringLiteral("/phrases/語句マスター.txt"), data);
        out.read = t4::goku_master_load();
        break;
    }
    case Reader::ledger: {
        const QString work = scratch + QStringLiteral("/現場/テッセル電子納品4データ");
        QDir(scratch + QStringLiteral("/現場")).removeRecursively();
        const QString file = put(work + QStringLiteral("/成果元帳/f.moto"), data);
        const t4::LedgerServices svc = ledgerServices(out);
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
        const t4::LedgerServices svc = ledgerServices(out);
        t4::AlbumTree album;
        out.read = t4::read_tree_file(album, file, true, svc);
        t4::AlbumTree templ;
        const t4::LedgerServices quiet = ledgerServices(scratchOut);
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
        viewer::set_information_sink([&out](const QString& t) { out.messages << t; });
        viewer::txmlphotofunc f;
        out.read = f.get_sdata(put(scratch + QStringLiteral("/PHOTO.XML"), data));
        viewer::set_information_sink(nullptr);
        break;
    }
    case Reader::indexc: {
        viewer::set_information_sink([&out](const QString& t) { out.messages << t; });
        viewer::txmlindex_cfunc f;
        out.read = f.get_index_cdata(put(scratch + QStringLiteral("/INDEX_C.XML"), data));
        viewer::set_information_sink(nullptr);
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
