// Every reader of outside files, fed with bytes: the fuzz targets and the replay of the
// damaged-file corpus run the same code.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace fuzzreaders {

enum class Reader {
    rules, phrasemaster, ledger, tree, ini, photoxml, indexc, pagetext, sortdata, dxf, drawing,
    meet, plan, othrs, facility, report, drawingxml, xlsx, tpage, guide, rtf, palette,
    exif, corins, tecris, indexd, sorterguide, destinations, richedit, picture
};

// Every reader, in the order above.
const QList<Reader>& allReaders();

// The reader of a corpus folder ("ledger", "photoxml", ...); false when the name is none.
bool readerNamed(const QString& name, Reader* out);
QString readerName(Reader r);

struct Outcome {
    bool read = false;     // the reader took the data
    QStringList messages;  // what it told the user (a refusal names its reason here)
    QString fault;         // a broken promise: a ledger that opened but cannot be saved, ...
};

// Runs one reader on the data. Files go under `scratch`, a writable folder the caller owns.
// Failures the reader raises are refusals (their text is a message); anything else escapes.
Outcome run(Reader r, const QByteArray& data, const QString& scratch);

}  // namespace fuzzreaders
