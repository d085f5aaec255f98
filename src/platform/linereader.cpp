#include "platform/linereader.h"

#include "platform/errorchain.h"

#include <climits>

namespace plat {

LineReader::LineReader(QStringList lines, PastEnd pastEnd, QString fileKind)
    : owned_(std::move(lines)), kind_(std::move(fileKind)), pastEnd_(pastEnd) {
    views_.reserve(owned_.size());
    for (const QString& l : std::as_const(owned_)) views_.append(QStringView(l));
}

LineReader LineReader::fromText(QString text, PastEnd pastEnd, QString fileKind) {
    LineReader in;
    in.kind_ = std::move(fileKind);
    in.pastEnd_ = pastEnd;
    in.splitText(std::move(text));
    return in;
}

void LineReader::splitText(QString text) {
    text_ = std::move(text);
    const QString& t = text_;
    views_.clear();
    views_.reserve(t.size() / 24 + 16);
    const qsizetype size = t.size();
    for (qsizetype start = 0; start < size;) {
        qsizetype end = t.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0) end = size;
        if (end > start && t[end - 1] == QLatin1Char('\r')) --end;
        views_.append(QStringView(t).mid(start, end - start));
        start = next;
    }
}

const QStringList& LineReader::lines() const {
    if (!lines_) {
        auto l = std::make_unique<QStringList>();
        l->reserve(views_.size());
        for (QStringView v : views_) l->append(v.toString());
        lines_ = std::move(l);
    }
    return *lines_;
}

QStringView LineReader::nextView() {
    if (atEnd()) {
        if (pastEnd_ == PastEnd::emptyLine) return QStringView();
        plat::fail(kind_ + QStringLiteral("が途中で終わっています（%1行目）。").arg(pos_ + 1));
    }
    return views_[pos_++];
}

std::optional<int> LineReader::toInt(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+'))) ++i;
    const qsizetype digits = i;
    while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128) ++i;
    bool ok = i > digits;
    long long v = ok ? line.mid(start, i - start).toLongLong(&ok) : 0;
    if (!ok || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

int LineReader::nextInt() {
    const QStringView line = nextView();
    const std::optional<int> v = toInt(line);
    if (!v) failHere(QStringLiteral("整数が必要な行に「%1」があります。").arg(line.toString()));
    return *v;
}

void LineReader::skip(int n) {
    for (int k = 0; k < n; ++k) nextView();
}

void LineReader::failHere(const QString& what) const {
    plat::fail(kind_ + QStringLiteral("の%1行目を読めません。\r").arg(pos_) + what);
}

}  // namespace plat
