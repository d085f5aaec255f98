// XML files from outside read in the encoding their declaration names.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace plat {

// The text of an XML file: Shift_JIS (read as CP932, as are Windows-31J and CP932), UTF-8, or
// UTF-16 with or without its byte-order mark, as its declaration says. A byte-order mark decides
// over the declaration; a file without a declared encoding is read as UTF-8 when it is valid
// UTF-8, else as CP932. Another encoding the system converts is used; an unknown one reads as CP932.
QString decodeXmlBytes(const QByteArray& bytes);

// An XML file's text a block at a time, decoded as decodeXmlBytes decodes the whole file: the
// blocks joined are its text. Every block but the last ends with a line end (LF), so a block
// holds whole lines; a line longer than a block makes its block longer.
class XmlTextReader {
public:
    static constexpr qsizetype kBlockBytes = 64 * 1024;

    explicit XmlTextReader(const QString& path, qsizetype blockBytes = kBlockBytes);
    // False when the file cannot be read; errorString() says why.
    bool open();
    QString errorString() const { return refused_.isEmpty() ? file_.errorString() : refused_; }
    // Replaces `text` with the next block (its buffer is reused); false when all is read. A read
    // failure raises plat::Error.
    bool next(QString& text);

private:
    enum class Kind { Cp932, Converter, Named };
    QByteArrayView nextBytes();
    void decode(QByteArrayView bytes, QString& out, bool last);

    QFile file_;
    QString refused_;  // why what stands at the path is not read
    qsizetype block_;
    Kind kind_ = Kind::Cp932;
    std::optional<QStringDecoder> decoder_;
    QByteArray bytes_;     // read from the file, handed out from pos_
    qsizetype pos_ = 0;
    bool halves_ = false;    // UTF-16: runs end after a whole code unit, not a line end
    QByteArray restBytes_;  // bytes after the last run, decoded with the next ones
    QString rest_;           // decoded text after the last line end
    bool started_ = false;  // text has been given out (a mark at its start is dropped once)
    bool done_ = false;
};

}  // namespace plat
