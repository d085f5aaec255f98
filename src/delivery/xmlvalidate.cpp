#include "delivery/xmlvalidate.h"

#include "delivery/jobthreads.h"
#include "delivery/sjisdecode.h"

#include "platform/cp932.h"
#include "platform/pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

namespace t4 {

namespace {

QString fromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

struct tcollector {
    QString file;
    QList<txml_problem>* out = nullptr;
};

void collect(void* data, xmlErrorPtr e) {
    auto* c = static_cast<tcollector*>(data);
    if (!e || e->level == XML_ERR_WARNING) return;
    txml_problem p;
    p.file = c->file;
    p.line = e->line;
    if (e->node) {
        const xmlNode* n = static_cast<const xmlNode*>(e->node);
        if (n->type == XML_ELEMENT_NODE) {
            p.element = fromXml(n->name);
            if (p.line <= 0) p.line = int(xmlGetLineNo(n));
        }
    }
    p.message = QString::fromUtf8(e->message ? e->message : "").trimmed();
    c->out->append(p);
}

// Silences libxml2's generic error output while the structured collector is active.
void ignore_generic(void*, const char*, ...) {}

class tlibxml_errors {
public:
    tlibxml_errors(tcollector* c) {
        xmlSetStructuredErrorFunc(c, collect);
        xmlSetGenericErrorFunc(nullptr, ignore_generic);
    }
    ~tlibxml_errors() {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
};

QByteArray read_all(const QString& path, bool* ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// The DTD decoded to UTF-8 without its text declaration, so that libxml2 reads it from memory
// whatever the folder's name.
xmlDtdPtr load_dtd(const QString& dtdPath, QString* why) {
    bool ok = false;
    const QByteArray raw = read_all(dtdPath, &ok);
    if (!ok) {
        *why = QStringLiteral("DTDファイル %1 が読めません。").arg(dtdPath);
        return nullptr;
    }
    QString text = plat::fromCp932(raw);
    if (text.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = text.indexOf(QStringLiteral("?>"));
        if (end > 0) text = text.mid(end + 2);
    }
    QByteArray utf8 = text.toUtf8();
    xmlParserInputBufferPtr buf = xmlParserInputBufferCreateMem(utf8.constData(), int(utf8.size()), XML_CHAR_ENCODING_UTF8);
    if (!buf) {
        *why = QStringLiteral("DTDファイル %1 が読めません。").arg(dtdPath);
        return nullptr;
    }
    xmlDtdPtr dtd = xmlIOParseDTD(nullptr, buf, XML_CHAR_ENCODING_UTF8);  // frees buf
    if (!dtd) *why = QStringLiteral("DTDファイル %1 に誤りがあります。").arg(dtdPath);
    return dtd;
}

void count_error(void* data, xmlErrorPtr) { ++*static_cast<int*>(data); }

// The declaration the delivery writers give their Shift_JIS files.
const QByteArray kShiftJisDeclaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");

// Shift_JIS read from a table built once instead of through the C library's converter, which
// reads the same characters (a test holds them equal) several times slower. Registered under a
// name of its own, so that only the parse that asks for it uses it.
xmlCharEncodingHandlerPtr shift_jis_reader() {
    static const xmlCharEncodingHandlerPtr handler = xmlNewCharEncodingHandler("tessel-shift-jis-read", sjis_to_utf8, nullptr);
    return handler;
}

}  // namespace

// The text is parsed with validation against the DTD given at the start, each element checked
// as it ends, exactly as the check of a whole tree checks it; an element's content is dropped
// once the element is checked (its parent needs only the element itself), so the memory stays
// that of the outline. Only a text parsed without any problem stands for the file.
struct txml_parse_ahead::tstate {
    const QByteArray name;    // the file's name, as the document's own
    const QString dtdPath;    // the DTD the file is checked against
    QString path;             // absolute; empty until saved
    QByteArray fed;
    // On the parser thread only, and read after waiting for it.
    QByteArray dtdBytes;      // the DTD file as it was read
    QString system;           // the DTD named by the document type
    bool dtdGiven = false;    // the document named a DTD and was given that one
    struct tparser {
        xmlParserCtxtPtr p = nullptr;
        ~tparser() {
            if (!p) return;
            xmlFreeDoc(p->myDoc);
            p->myDoc = nullptr;
            xmlFreeParserCtxt(p);
        }
    } parser;
    xmlSAXHandler sax{};
    bool broken = false;      // a problem met: the file is parsed as usual
    bool finished = false;
    bool taken = false;       // the check took the parse
    bool ownReader = false;   // Shift_JIS read by shift_jis_reader
    tjobthreads thread{1};    // last: joined before the rest goes

    tstate(QByteArray fileName, QString dtd) : name(std::move(fileName)), dtdPath(std::move(dtd)) {
        xmlSAXVersion(&sax, 2);
        sax.externalSubset = given_subset;
        sax.endElementNs = element_ended;
        sax.characters = sax.ignorableWhitespace = text_met;
    }

    // What an element's declaration lets the check of its content see of its text.
    enum class ttext { kept, dropped, blanksDropped };
    std::vector<std::pair<const xmlChar*, ttext>> textRules;  // by the parser's interned names

    ttext text_rule(xmlDocPtr doc, const xmlChar* name) {
        for (const auto& [n, rule] : textRules)
            if (n == name) return rule;
        xmlElementPtr decl = doc->intSubset ? xmlGetDtdElementDesc(doc->intSubset, name) : nullptr;
        if (!decl && doc->extSubset) decl = xmlGetDtdElementDesc(doc->extSubset, name);
        // Text of mixed content is never looked at, nor blanks between elements; anything else
        // is kept so that its check sees it.
        ttext rule = ttext::kept;
        if (decl && decl->etype == XML_ELEMENT_TYPE_MIXED) rule = ttext::dropped;
        if (decl && decl->etype == XML_ELEMENT_TYPE_ELEMENT) rule = ttext::blanksDropped;
        textRules.emplace_back(name, rule);
        return rule;
    }

    // Text whose check cannot fail is not made into nodes.
    static void text_met(void* ctx, const xmlChar* ch, int len) {
        auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
        if (ctxt->node && ctxt->myDoc && ctxt->node->type == XML_ELEMENT_NODE && !ctxt->node->ns) {
            const ttext rule = of(ctx)->text_rule(ctxt->myDoc, ctxt->node->name);
            if (rule == ttext::dropped) return;
            if (rule == ttext::blanksDropped && std::all_of(ch, ch + len, [](xmlChar c) { return IS_BLANK_CH(c); })) return;
        }
        xmlSAX2Characters(ctx, ch, len);
    }

    static tstate* of(void* ctx) { return static_cast<tstate*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

    // The document type names its DTD: the one given is read here instead of the named file.
    static void given_subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar* systemId) {
        auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
        tstate* s = of(ctx);
        s->system = fromXml(systemId);
        if (!ctxt->myDoc || ctxt->myDoc->extSubset || s->system.isEmpty() ||
            s->system.compare(QFileInfo(s->dtdPath).fileName(), Qt::CaseInsensitive) != 0) {
            s->broken = true;
            return;
        }
        bool ok = false;
        s->dtdBytes = read_all(s->dtdPath, &ok);
        QString why;
        xmlDtdPtr dtd = ok ? load_dtd(s->dtdPath, &why) : nullptr;
        if (!dtd) {
            s->broken = true;
            return;
        }
        ctxt->myDoc->extSubset = dtd;
        s->dtdGiven = true;
    }

    static void element_ended(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
        auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
        xmlNodePtr done = ctxt->node;
        xmlSAX2EndElementNs(ctx, localname, prefix, uri);
        // References between attributes point into the tree: it is kept whole once there are any.
        if (done && done->children && done->parent && done->parent->type == XML_ELEMENT_NODE && ctxt->myDoc &&
            !ctxt->myDoc->refs) {
            xmlFreeNodeList(done->children);
            done->children = done->last = nullptr;
        }
    }

    void parse(const QByteArray& chunk, bool end) {
        if (broken) return;
        xmlParserCtxtPtr& ctxt = parser.p;
        int problems = 0;
        xmlSetStructuredErrorFunc(&problems, count_error);
        xmlSetGenericErrorFunc(nullptr, ignore_generic);
        const char* data = chunk.constData();
        int size = int(chunk.size());
        if (!ctxt) {
            // As xmllint feeds its push parser: the first bytes tell the encoding.
            const int first = std::min(size, 4);
            ctxt = xmlCreatePushParserCtxt(&sax, nullptr, data, first, name.constData());
            if (ctxt) {
                ctxt->_private = this;
                int options = XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_DTDVALID;
                // A file declared as the writers declare it is read in Shift_JIS from the start.
                if (chunk.startsWith(kShiftJisDeclaration) && shift_jis_reader() &&
                    xmlSwitchToEncoding(ctxt, shift_jis_reader()) == 0) {
                    ownReader = true;
                    options |= XML_PARSE_IGNORE_ENC;
                }
                xmlCtxtUseOptions(ctxt, options);
            }
            data += first;
            size -= first;
        }
        if (!ctxt || xmlParseChunk(ctxt, data, size, end ? 1 : 0) != 0 || problems > 0 || !ctxt->wellFormed ||
            !ctxt->valid)
            broken = true;
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }

    // True when the text of exactly these bytes was found well-formed and valid against the DTD
    // that the file at xmlPath names, as it lies beside the file now.
    bool valid_as(const QByteArray& bytes, const QString& xmlPath) {
        thread.post([this] {
            parse(QByteArray(), true);
            thread.mark([this] { finished = true; });
        });
        thread.wait_until([this] { return finished; });
        xmlParserCtxtPtr ctxt = parser.p;
        if (broken || !ctxt || !ctxt->myDoc || !dtdGiven || bytes != fed) return false;
        // The text must not end inside a character the reader kept for more bytes.
        if (ownReader && (fed.isEmpty() || static_cast<unsigned char>(fed.back()) >= 0x80)) return false;
        // Declarations inside the document type would count here but not in the check of the file.
        const xmlDtdPtr internal = ctxt->myDoc->intSubset;
        if (!internal || internal->children) return false;
        const QString besideDtd = plat::findPathCaseInsensitive(QFileInfo(xmlPath).absolutePath() + QStringLiteral("/") + system);
        bool ok = false;
        const QByteArray beside = QFileInfo(besideDtd).isFile() ? read_all(besideDtd, &ok) : QByteArray();
        taken = ok && beside == dtdBytes;
        return taken;
    }
};

txml_parse_ahead::txml_parse_ahead(const QString& fileName, const QString& dtdPath) {
    xmlInitParser();
    shift_jis_reader();  // registered here, before the parser thread can look handlers up
    d_ = std::make_unique<tstate>(fileName.toUtf8(), dtdPath);
}

txml_parse_ahead::~txml_parse_ahead() = default;

void txml_parse_ahead::feed(const QByteArray& bytes) {
    if (bytes.isEmpty() || !d_->path.isEmpty()) return;
    d_->fed += bytes;
    d_->thread.post([s = d_.get(), bytes] { s->parse(bytes, false); });
}

bool txml_parse_ahead::taken() const { return d_->taken; }

void txml_parse_ahead::saved_as(const QString& xmlPath) {
    if (QFileInfo(xmlPath).fileName().toUtf8() == d_->name) d_->path = QFileInfo(xmlPath).absoluteFilePath();
}

namespace {

QList<txml_problem> validate(const QString& xmlPath, const QString* givenDtd, txml_parse_ahead::tstate* ahead = nullptr) {
    QList<txml_problem> out;
    tcollector collector{xmlPath, &out};
    auto fail = [&](const QString& m) {
        out.append({xmlPath, 0, QString(), m});
        return out;
    };
    bool ok = false;
    const QByteArray bytes = read_all(xmlPath, &ok);
    if (!ok) return fail(QStringLiteral("ファイルが読めません。"));

    if (ahead && ahead->valid_as(bytes, xmlPath)) return out;
    xmlDocPtr doc = nullptr;
    {
        tlibxml_errors guard(&collector);
        doc = xmlReadMemory(bytes.constData(), int(bytes.size()), QFileInfo(xmlPath).fileName().toUtf8().constData(),
                            nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT);  // the tree is only read
    }
    if (!doc) {
        if (out.isEmpty()) fail(QStringLiteral("XMLとして読めません。"));
        return out;
    }
    if (!out.isEmpty()) {  // recovered errors: not well-formed
        xmlFreeDoc(doc);
        return out;
    }

    QString dtdPath;
    if (givenDtd) {
        dtdPath = *givenDtd;
    } else {
        xmlDtdPtr subset = xmlGetIntSubset(doc);
        const QString system = subset ? fromXml(subset->SystemID) : QString();
        if (system.isEmpty()) {
            xmlFreeDoc(doc);
            return fail(QStringLiteral("DOCTYPE宣言にDTDの名前がありません。"));
        }
        dtdPath = plat::findPathCaseInsensitive(QFileInfo(xmlPath).absolutePath() + QStringLiteral("/") + system);
        if (!QFileInfo(dtdPath).isFile()) {
            xmlFreeDoc(doc);
            return fail(QStringLiteral("DTDファイル %1 がありません。").arg(system));
        }
    }

    QString why;
    xmlDtdPtr dtd = load_dtd(dtdPath, &why);
    if (!dtd) {
        xmlFreeDoc(doc);
        return fail(why);
    }
    xmlValidCtxtPtr vctxt = xmlNewValidCtxt();
    int valid = 0;
    {
        tlibxml_errors guard(&collector);
        valid = xmlValidateDtd(vctxt, doc, dtd);
    }
    xmlFreeValidCtxt(vctxt);
    xmlFreeDtd(dtd);
    xmlFreeDoc(doc);
    if (!valid && out.isEmpty()) fail(QStringLiteral("DTDに適合しません。"));
    return out;
}

}  // namespace

QList<txml_problem> validate_xml_file(const QString& xmlPath) { return validate(xmlPath, nullptr); }

QList<txml_problem> validate_xml_file(const QString& xmlPath, const QString& dtdPath) {
    return validate(xmlPath, &dtdPath);
}

QList<txml_problem> validate_disk_folder(const QString& diskFolder, txml_parse_ahead* ahead) {
    QList<txml_problem> out;
    const QDir disk(diskFolder);
    auto xmls = [](const QDir& d) {
        return d.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
    };
    QStringList seen;
    auto check = [&](const QFileInfo& fi) {
        if (seen.contains(fi.absoluteFilePath())) return;
        seen << fi.absoluteFilePath();
        if (ahead && !ahead->d_->path.isEmpty() && fi.absoluteFilePath() == ahead->d_->path)
            out << validate(fi.absoluteFilePath(), nullptr, ahead->d_.get());
        else
            out << validate_xml_file(fi.absoluteFilePath());
    };
    for (const QFileInfo& fi : xmls(disk)) check(fi);
    for (const QFileInfo& sub : disk.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (sub.fileName().compare(QStringLiteral("VIEWER"), Qt::CaseInsensitive) == 0 || sub.isSymLink()) continue;
        for (const QFileInfo& fi : xmls(QDir(sub.absoluteFilePath()))) check(fi);
    }
    return out;
}

QString format_xml_problem(const txml_problem& p, const QString& base) {
    QString file = base.isEmpty() ? p.file : QDir(base).relativeFilePath(p.file);
    QString where = file;
    if (p.line > 0) where += QStringLiteral(" %1行目").arg(p.line);
    if (!p.element.isEmpty()) where += QStringLiteral(" <%1>").arg(p.element);
    return where + QStringLiteral("：") + p.message;
}

}  // namespace t4
