/*
 * Hands out the lines of a text one after another as views instead of copies. The views point into
 * owned_ or text_, so those strings must stay unchanged while the views are in use. nextInt and
 * skip read through nextView, which advances pos_; a missing or unreadable line raises an error
 * naming the file kind and the line number.
 */
#include "ledger/deliverysections.h"

#include "platform/errorchain.h"

#include <climits>

namespace t4 {

LedgerLines::LedgerLines(QStringList lines, QString fileKind) : owned_(std::move(lines)), kind_(std::move(fileKind)) {
    views_.reserve(owned_.size());
    for (const QString& l : std::as_const(owned_)) views_.append(QStringView(l));
}

LedgerLines LedgerLines::fromText(QString text, QString fileKind) {
    LedgerLines in;
    in.kind_ = std::move(fileKind);
    in.text_ = std::move(text);
    const QString& t = in.text_;
    in.views_.reserve(t.size() / 24 + 16);
    const qsizetype size = t.size();
    for (qsizetype start = 0; start < size;) {
        qsizetype end = t.indexOf(QLatin1Char('\n'), start);
        // The last line may lack its line end; "a\r\nb\n" gives a and b, with no empty line after
        // them.
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0) end = size;
        if (end > start && t[end - 1] == QLatin1Char('\r')) --end;
        in.views_.append(QStringView(t).mid(start, end - start));
        start = next;
    }
    return in;
}

const QStringList& LedgerLines::lines() const {
    if (!lines_) {
        auto l = std::make_unique<QStringList>();
        l->reserve(views_.size());
        for (QStringView v : views_) l->append(v.toString());
        lines_ = std::move(l);
    }
    return *lines_;
}

QStringView LedgerLines::nextView() {
    if (atEnd())
        plat::fail(kind_ + QStringLiteral("が途中で終わっています（%1行目）。").arg(pos_ + 1));
    return views_[pos_++];
}

int LedgerLines::nextInt() {
    const QStringView line = nextView();
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+'))) ++i;
    const qsizetype digits = i;
    while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128) ++i;
    // Text after the digits is ignored: " -12 abc" gives -12, while a lone sign fails. 3000000000
    // fits long long but is refused by the int range below.
    bool ok = i > digits;
    long long v = ok ? line.mid(start, i - start).toLongLong(&ok) : 0;
    if (!ok || v < INT_MIN || v > INT_MAX)
        failHere(QStringLiteral("整数が必要な行に「%1」があります。").arg(line.toString()));
    return static_cast<int>(v);
}

void LedgerLines::skip(int n) {
    for (int k = 0; k < n; ++k) nextView();
}

void LedgerLines::failHere(const QString& what) const {
    // pos_ has already moved past the line just read, so it equals that line's number counted from
    // 1.
    plat::fail(kind_ + QStringLiteral("の%1行目を読めません。\r").arg(pos_) + what);
}

}  // namespace t4
