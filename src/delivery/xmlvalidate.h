// Validation of written delivery XML files against the DTD that lies beside them, in process
// with libxml2 (the library behind xmllint): the file is decoded by its own encoding
// declaration, so a byte sequence that Shift_JIS does not define is an error as it is for the
// checking tools.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// Every XML file of a Disk folder (the index file and the files in its kind folders; the
// viewer's folder is skipped).
QList<txml_problem> validate_disk_folder(const QString& diskFolder);

// One report line: file relative to base, line, element, message.
QString format_xml_problem(const txml_problem& p, const QString& base);

}  // namespace t4
