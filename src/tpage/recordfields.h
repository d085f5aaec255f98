// Reading and writing the "&$"-terminated fields of one template-page record.
#pragma once

#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QString>

namespace tp {

inline const QString kRecordFieldEnd = QStringLiteral("&$");

class RecordReader {
public:
    // Keeps a reference and no copy: the string must outlive the reader, so a temporary must not
    // be passed.
    explicit RecordReader(const QString& record) : record_(record) {}
    QString field() { return view().toString(); }
    double real() { return plat::delphi::strToFloat(view()); }
    int integer() { return plat::delphi::strToInt(view()); }
    bool flag() { return view() == QLatin1String("true"); }

private:
    QStringView view() {
        // Looks for both characters together, so a lone '&' stays in the field. Two ends in a row
        // give an empty field, which is valid as text.
        const qsizetype end = record_.indexOf(kRecordFieldEnd, pos_);
        if (end < 0) plat::fail(QStringLiteral("レコードの項目が足りません"));
        const QStringView f = QStringView(record_).sliced(pos_, end - pos_);
        pos_ = end + kRecordFieldEnd.size();
        return f;
    }

public:

private:
    const QString& record_;
    qsizetype pos_ = 0;
};

// Builds a record field by field.
class RecordWriter {
public:
    // The text is not escaped: one that contains "&$" would read back as two fields.
    RecordWriter& text(const QString& s) {
        out_ += s + kRecordFieldEnd;
        return *this;
    }
    RecordWriter& real(double v);
    RecordWriter& integer(int v) { return text(QString::number(v)); }
    RecordWriter& flag(bool v) { return text(v ? QStringLiteral("true") : QStringLiteral("false")); }
    // Refers to the writer's own string, so callers copy it before the writer goes.
    const QString& result() const { return out_; }

private:
    QString out_;
};

}  // namespace tp
