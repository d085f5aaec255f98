// XML files from outside read in the encoding their declaration names.
#pragma once

#include <QByteArray>
#include <QString>

namespace plat {

// The text of an XML file: Shift_JIS (read as CP932, as are Windows-31J and CP932), UTF-8, or
// UTF-16 with or without its byte-order mark, as its declaration says. A byte-order mark decides
// over the declaration; a file without a declared encoding is read as UTF-8 when it is valid
// UTF-8, else as CP932. Another encoding the system converts is used; an unknown one reads as CP932.
QString decodeXmlBytes(const QByteArray& bytes);

}  // namespace plat
