/*
 * Checks delivery XML files with libxml2 and returns their problems as a list, where an empty list
 * means the file passed. One run parses the file, loads its DTD from memory and validates the
 * tree, and stops at the first of these steps that yields problems. Error callbacks carry the
 * library's reports into the list and are installed just for the parse and for the validation. A
 * text fed to txml_parse_ahead while it is written can spare that run: advance comes first, then
 * saved_as, then validate_disk_folder, which compares the saved bytes with the file before it
 * takes the verdict.
 */
#include "delivery/xmlvalidate.h"

#include "delivery/xmllibrary.h"
#include "delivery/xmlplaincheck.h"

#include "platform/cp932.h"
#include "platform/pathutil.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace t4 {

namespace {

QString fromXml(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// Handed to libxml2 as the callback's user data. It refers to the result list and does not own it,
// so list and collector must both outlive the tlibxml_errors guard that installs them.
struct tcollector {
    const XmlLibrary& xml;
    QString file;
    QList<txml_problem>* out = nullptr;
};

// Turns one libxml2 report into a list entry. Warnings are dropped because validate takes a
// non-empty list as a failed file, so a warning alone would reject a valid one.
void collect(void* data, xmlErrorPtr e) {
    auto* c = static_cast<tcollector*>(data);
    if (!e || e->level == XML_ERR_WARNING) return;
    txml_problem p;
    p.file = c->file;
    p.line = e->line;
    if (e->node) {
        const xmlNode* n = static_cast<const xmlNode*>(e->node);
        // Other node kinds have names too, such as "text" for a text node, which would pass for an
        // element name in the report.
        if (n->type == XML_ELEMENT_NODE) {
            p.element = fromXml(n->name);
            // A report without a line of its own borrows the line of its element, so the message
            // still points to a place.
            if (p.line <= 0) p.line = int(c->xml.getLineNo(n));
        }
    }
    p.message = QString::fromUtf8(e->message ? e->message : "").trimmed();
    c->out->append(p);
}

// Silences libxml2's generic error output while the structured collector is active.
void ignore_generic(void*, const char*, ...) {}

// Installs the callbacks for one scope. The destructor sets them to null, not to what was there
// before, so two guards must not overlap: the inner one would leave the outer without its
// collector.
class tlibxml_errors {
public:
    tlibxml_errors(tcollector* c) : xml_(c->xml) {
        xml_.setStructuredErrorFunc(c, collect);
        xml_.setGenericErrorFunc(nullptr, ignore_generic);
    }
    ~tlibxml_errors() {
        xml_.setStructuredErrorFunc(nullptr, nullptr);
        xml_.setGenericErrorFunc(nullptr, nullptr);
    }

private:
    const XmlLibrary& xml_;
};

// An unreadable file and an empty one both give an empty array; ok tells them apart.
QByteArray read_all(const QString& path, bool* ok) {
    QFile f;
    *ok = plat::openForReading(f, path) == plat::ReadOpen::opened;
    return *ok ? f.readAll() : QByteArray();
}

// The DTD decoded to UTF-8 without its text declaration, so that libxml2 reads it from memory
// whatever the folder's name.
xmlDtdPtr load_dtd(const XmlLibrary& xml, const QString& dtdPath, QString* why) {
    // On success the caller owns the returned DTD and releases it with freeDtd. On null, why holds
    // the message to show.
    bool ok = false;
    const QByteArray raw = read_all(dtdPath, &ok);
    if (!ok) {
        *why = QStringLiteral("DTDファイル %1 が読めません。").arg(dtdPath);
        return nullptr;
    }
    QString text = plat::fromCp932(raw);
    // The text is UTF-8 from here on, so a declaration naming another encoding would contradict
    // the bytes. With the 21 characters of <?xml version="1.0"?> the closing mark is found at 19,
    // and mid(21) keeps what follows.
    if (text.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype end = text.indexOf(QStringLiteral("?>"));
        if (end > 0) text = text.mid(end + 2);
    }
    QByteArray utf8 = text.toUtf8();
    xmlParserInputBufferPtr buf = xml.parserInputBufferCreateMem(utf8.constData(), int(utf8.size()), XML_CHAR_ENCODING_UTF8);
    if (!buf) {
        *why = QStringLiteral("DTDファイル %1 が読めません。").arg(dtdPath);
        return nullptr;
    }
    xmlDtdPtr dtd = xml.ioParseDTD(nullptr, buf, XML_CHAR_ENCODING_UTF8);  // frees buf
    if (!dtd) *why = QStringLiteral("DTDファイル %1 に誤りがあります。").arg(dtdPath);
    return dtd;
}

// Counts warnings as well, unlike collect, because start wants a DTD that causes no report at all.
void count_error(void* data, xmlErrorPtr) { ++*static_cast<int*>(data); }

}  // namespace

// The text is checked as it grows by the quick check against the DTD given at the start; only a
// text it passes stands for the file, anything else is parsed again with libxml2.
struct txml_parse_ahead::tstate {
    const QByteArray name;    // the file's name
    const QString dtdPath;    // the DTD the file is checked against
    QString path;             // absolute; empty until saved
    QByteArray saved;         // the bytes saved
    QByteArray dtdBytes;      // the DTD file as it was read
    std::optional<txml_plain_check> check;
    bool taken = false;       // the check took the quick check's verdict

    tstate(QByteArray fileName, QString dtd) : name(std::move(fileName)), dtdPath(std::move(dtd)) {}

    // The DTD read and its models compiled when the first bytes come.
    void start() {
        bool ok = false;
        dtdBytes = read_all(dtdPath, &ok);
        const XmlLibrary* xml = xml_library();
        if (!xml) {
            // The check is set even without a parser, with no DTD to go by; left empty, it would
            // make advance run start again for each later text.
            check.emplace(nullptr, QFileInfo(dtdPath).fileName());
            return;
        }
        int problems = 0;
        // Reports about the DTD are counted, not listed: they are no problems of the file being
        // written, and validate loads the DTD again when it needs it.
        xml->setStructuredErrorFunc(&problems, count_error);
        xml->setGenericErrorFunc(nullptr, ignore_generic);
        QString why;
        xmlDtdPtr parsed = ok ? load_dtd(*xml, dtdPath, &why) : nullptr;
        xml->setStructuredErrorFunc(nullptr, nullptr);
        xml->setGenericErrorFunc(nullptr, nullptr);
        check.emplace(problems == 0 ? parsed : nullptr, QFileInfo(dtdPath).fileName());
        // Freed as soon as the quick check is constructed, whether or not it was given the DTD, so
        // the check must not use the pointer afterwards.
        if (parsed) xml->freeDtd(parsed);
    }

    // True when exactly these bytes were saved and found well-formed and valid against the DTD
    // that the file at xmlPath names, as it lies beside the file now.
    bool valid_as(const QByteArray& bytes, const QString& xmlPath) {
        // No check exists when advance got no text. The byte comparison comes before finish, so
        // the quick check is concluded just for a file that holds what was saved.
        if (!check || bytes != saved || !check->finish(saved)) return false;
        const QString besideDtd =
            plat::findPathCaseInsensitive(QFileInfo(xmlPath).absolutePath() + QStringLiteral("/") + check->system_id());
        bool ok = false;
        // A missing name or a folder leaves ok false, which sends the file to the full parse.
        const QByteArray beside = QFileInfo(besideDtd).isFile() ? read_all(besideDtd, &ok) : QByteArray();
        taken = ok && beside == dtdBytes;
        return taken;
    }
};

txml_parse_ahead::txml_parse_ahead(const QString& fileName, const QString& dtdPath) {
    xml_library();  // the parser set up on this thread, before any other uses it
    d_ = std::make_unique<tstate>(fileName.toUtf8(), dtdPath);
}

txml_parse_ahead::~txml_parse_ahead() = default;

void txml_parse_ahead::advance(QByteArrayView text) {
    // Text that comes after saved_as is ignored, since the verdict must belong to the bytes saved.
    // Empty text does not start the check, so the DTD is read when there is something to test.
    if (text.isEmpty() || !d_->path.isEmpty()) return;
    if (!d_->check) d_->start();
    if (!d_->check->failed()) d_->check->advance(text);
}

bool txml_parse_ahead::taken() const { return d_->taken; }

// Files of another name are passed over and leave path empty. An object made for PHOTO.XML accepts
// Disk1/PHOTO/PHOTO.XML and ignores Disk1/INDEX_C.XML; the comparison is case-sensitive.
void txml_parse_ahead::saved_as(const QString& xmlPath, const QByteArray& bytes) {
    if (QFileInfo(xmlPath).fileName().toUtf8() != d_->name) return;
    // Made absolute because validate_disk_folder compares it with the absolute path of each file
    // it finds.
    d_->path = QFileInfo(xmlPath).absoluteFilePath();
    d_->saved = bytes;
}

namespace {

// A null givenDtd means the DTD named by the DOCTYPE. The parsed document is released by hand, so
// each return after a successful parse has to free it first.
QList<txml_problem> validate(const QString& xmlPath, const QString* givenDtd, txml_parse_ahead::tstate* ahead = nullptr) {
    QList<txml_problem> out;
    auto fail = [&](const QString& m) {
        out.append({xmlPath, 0, QString(), m});
        return out;
    };
    const XmlLibrary* lib = xml_library();
    if (!lib) return fail(xml_library_missing());
    const XmlLibrary& xml = *lib;
    tcollector collector{xml, xmlPath, &out};
    bool ok = false;
    const QByteArray bytes = read_all(xmlPath, &ok);
    if (!ok) return fail(QStringLiteral("ファイルが読めません。"));

    if (ahead && ahead->valid_as(bytes, xmlPath)) return out;
    xmlDocPtr doc = nullptr;
    {
        tlibxml_errors guard(&collector);
        // No option asks for the DTD, so the parse tests well-formedness alone and the DTD is
        // loaded separately below. NONET keeps the parser off the network.
        doc = xml.readMemory(bytes.constData(), int(bytes.size()), QFileInfo(xmlPath).fileName().toUtf8().constData(),
                            nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT);  // the tree is only read
    }
    if (!doc) {
        if (out.isEmpty()) fail(QStringLiteral("XMLとして読めません。"));
        return out;
    }
    if (!out.isEmpty()) {  // recovered errors: not well-formed
        xml.freeDoc(doc);
        return out;
    }

    QString dtdPath;
    if (givenDtd) {
        dtdPath = *givenDtd;
    } else {
        // A file without a DOCTYPE has no internal subset and ends in the same message as a
        // DOCTYPE without a system name.
        xmlDtdPtr subset = xml.getIntSubset(doc);
        const QString system = subset ? fromXml(subset->SystemID) : QString();
        if (system.isEmpty()) {
            xml.freeDoc(doc);
            return fail(QStringLiteral("DOCTYPE宣言にDTDの名前がありません。"));
        }
        dtdPath = plat::findPathCaseInsensitive(QFileInfo(xmlPath).absolutePath() + QStringLiteral("/") + system);
        if (!QFileInfo(dtdPath).isFile()) {
            xml.freeDoc(doc);
            return fail(QStringLiteral("DTDファイル %1 がありません。").arg(system));
        }
    }

    QString why;
    // No guard is active here, so a DTD that cannot be used gives the single message in why
    // instead of an entry per report.
    xmlDtdPtr dtd = load_dtd(xml, dtdPath, &why);
    if (!dtd) {
        xml.freeDoc(doc);
        return fail(why);
    }
    xmlValidCtxtPtr vctxt = xml.newValidCtxt();
    int valid = 0;
    {
        tlibxml_errors guard(&collector);
        valid = xml.validateDtd(vctxt, doc, dtd);
    }
    xml.freeValidCtxt(vctxt);
    xml.freeDtd(dtd);
    xml.freeDoc(doc);
    // An invalid verdict without any report still needs an entry, or the empty list would read as
    // passed.
    if (!valid && out.isEmpty()) fail(QStringLiteral("DTDに適合しません。"));
    return out;
}

}  // namespace

QList<txml_problem> validate_xml_file(const QString& xmlPath) { return validate(xmlPath, nullptr); }

QList<txml_problem> validate_xml_file(const QString& xmlPath, const QString& dtdPath) {
    return validate(xmlPath, &dtdPath);
}

// Goes through the folder itself and one level below it, each in name order. Disk1/INDEX_C.XML and
// Disk1/PHOTO/PHOTO.XML are checked, while a file in Disk1/PHOTO/PIC is not reached.
QList<txml_problem> validate_disk_folder(const QString& diskFolder, txml_parse_ahead* ahead) {
    QList<txml_problem> out;
    const QDir disk(diskFolder);
    // Files named *.xml in any case, as the name filter matched them, without compiling one.
    auto xmls = [](const QDir& d) {
        QFileInfoList found = d.entryInfoList(QDir::Files, QDir::Name);
        found.removeIf([](const QFileInfo& fi) {
            const QString name = fi.fileName();
            return !name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
        });
        return found;
    };
    QStringList seen;
    auto check = [&](const QFileInfo& fi) {
        if (seen.contains(fi.absoluteFilePath())) return;
        seen << fi.absoluteFilePath();
        // The state goes along just for the file it was saved as; an empty path means nothing was
        // saved under the expected name.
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
