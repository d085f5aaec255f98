// Validation of written delivery XML files against the DTD that lies beside them, in process
// with libxml2 (the library behind xmllint): the file is decoded by its own encoding
// declaration, so a byte sequence that Shift_JIS does not define is an error as it is for the
// checking tools.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace t4 {

struct txml_problem {
    QString file;     // path of the XML file
    int line = 0;     // 0 when unknown
    QString element;  // element name when the problem concerns one
    QString message;
};

// Problems of one file against the DTD its DOCTYPE names, looked up in the file's folder.
QList<txml_problem> validate_xml_file(const QString& xmlPath);
// The same against a given DTD file.
QList<txml_problem> validate_xml_file(const QString& xmlPath, const QString& dtdPath);

// A file's text checked while the file is being written, so that its check need not parse it
// again afterwards: given the text so far as it grows, it goes through the quick check of the
// plain form against the DTD's content models (xmlplaincheck.h). The check takes that verdict
// only for the file named by saved_as, when that file holds exactly the bytes saved, the DTD
// beside it holds the bytes of the one checked against, and the quick check passed the text;
// otherwise it parses the file with libxml2 as usual.
class txml_parse_ahead {
public:
    // fileName: the name the file will have, without its folder; dtdPath: the DTD that will lie
    // beside it under the name its document type gives.
    txml_parse_ahead(const QString& fileName, const QString& dtdPath);
    ~txml_parse_ahead();
    txml_parse_ahead(const txml_parse_ahead&) = delete;
    txml_parse_ahead& operator=(const txml_parse_ahead&) = delete;

    // The file's text from its start, as far as it is made; each call's text begins with the
    // text of the call before. Read in place, not kept.
    void advance(QByteArrayView text);
    // The file was saved at xmlPath holding bytes, which begin with the text given to advance.
    void saved_as(const QString& xmlPath, const QByteArray& bytes);
    // The check took the parse instead of reading the file again.
    bool taken() const;

    struct tstate;

private:
    std::unique_ptr<tstate> d_;
    friend QList<txml_problem> validate_disk_folder(const QString&, txml_parse_ahead*);
};

// Every XML file of a Disk folder (the index file and the files in its kind folders; the
// viewer's folder is skipped); a file parsed ahead is taken from its parse.
QList<txml_problem> validate_disk_folder(const QString& diskFolder, txml_parse_ahead* ahead = nullptr);

// One report line: file relative to base, line, element, message.
QString format_xml_problem(const txml_problem& p, const QString& base);

}  // namespace t4
