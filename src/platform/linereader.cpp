#include "platform/linereader.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/parallel.h"
#include "platform/userfile.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat {

LineReader::LineReader(QStringList lines, PastEnd pastEnd, QString fileKind)
    : owned_(std::move(lines)), kind_(std::move(fileKind)), pastEnd_(pastEnd) {
    views_.given_.reserve(owned_.size());
    for (const QString& l : std::as_const(owned_)) views_.given_.append(QStringView(l));
}

LineReader LineReader::fromText(QString text, PastEnd pastEnd, QString fileKind) {
    LineReader in;
    in.kind_ = std::move(fileKind);
    in.pastEnd_ = pastEnd;
    in.splitText(std::move(text));
    return in;
}

namespace {

// The most characters a text read in lines may have: its lines' places are 32-bit numbers.
constexpr qsizetype kMostCharacters = qsizetype(UINT32_MAX);

// The lines of `t` (already its own), each line's end (its CR or LF) overwritten by a terminator.
void appendLines(QString& t, std::vector<LineSpan>& spans) {
    const qsizetype size = t.size();
    char16_t* const text = reinterpret_cast<char16_t*>(t.data());
    for (qsizetype start = 0; start < size;) {
        qsizetype end = t.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? size : end + 1;
        if (end < 0) end = size;
        if (end > start && text[end - 1] == u'\r') --end;
        spans.push_back({std::uint32_t(start), std::uint32_t(end - start)});
        text[end] = u'\0';  // at `size`, the string's own terminator
        start = next;
    }
}

// How many line feeds the bytes hold.
qsizetype lineFeeds(const char* p, qsizetype n) {
    qsizetype count = 0, i = 0;
#ifdef __SSE2__
    // Sixteen counters of one byte each, added up before any can pass 255.
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i counts = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16)
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

// `v`, inside `block`, as a string sharing it; the reference is the caller's.
QString sharing(const QString& block, QStringView v) {
    QString::DataPointer& d = const_cast<QString&>(block).data_ptr();
    return QString(QString::DataPointer(d.d_ptr(), const_cast<char16_t*>(v.utf16()), v.size()));
}

}  // namespace

void LineReader::splitText(QString text) {
    text_ = std::move(text);
    if (text_.size() > kMostCharacters) plat::fail(kind_ + QStringLiteral("が大きすぎて読めません。"));
    std::vector<LineSpan> spans;
    spans.reserve(size_t(text_.size() / 24 + 16));
    appendLines(text_, spans);
    views_ = LineViews();
    views_.spans_.reset(static_cast<LineSpan*>(std::malloc(std::max<size_t>(spans.size(), 1) * sizeof(LineSpan))));
    if (!views_.spans_) throw std::bad_alloc();
    std::copy(spans.begin(), spans.end(), views_.spans_.get());
    views_.count_ = spans.size();
    views_.base_ = reinterpret_cast<const char16_t*>(text_.constData());
}

const QString* LineReader::blockOf(QStringView v) const {
    const char16_t* const p = v.utf16();
    const auto holds = [&](const QString& t) {
        const char16_t* const first = reinterpret_cast<const char16_t*>(t.constData());
        return p >= first && p + v.size() <= first + t.size();
    };
    // The text has a terminator after its last character.
    return holds(text_) && p[v.size()] == u'\0' ? &text_ : nullptr;
}

QString LineReader::keep(QStringView v) const {
    const QString* block = v.isEmpty() ? nullptr : blockOf(v);
    if (!block) return v.toString();
    const_cast<QString*>(block)->data_ptr().d_ptr()->ref();
    return sharing(*block, v);
}

LineKeeper::~LineKeeper() {
    for (const Spare& s : spare_) s.block->ref_.fetchAndSubRelease(s.count);
}

// `v`, inside the block kept from last, as a string sharing it.
inline QString LineKeeper::shareLast(QStringView v) {
    constexpr int kBatch = 256;
    Spare& s = spare_[lastSpare_];
    if (s.count == 0) {
        s.block->ref_.fetchAndAddRelaxed(kBatch);
        s.count = kBatch;
    }
    --s.count;
    return sharing(*last_, v);
}

QString LineKeeper::keep(QStringView v) {
    if (v.isEmpty()) {
        // As v.toString(): null for a null view, else empty; the empty one is shared.
        static const QString empty = QStringView(u"").toString();
        return v.isNull() ? QString() : empty;
    }
    const char16_t* const p = v.utf16();
    // Views mostly come from the block of the one before.
    if (!(last_ && p >= lastFirst_ && p + v.size() <= lastEnd_ && p[v.size()] == u'\0')) {
        const QString* block = in_.blockOf(v);
        if (!block) return v.toString();
        QArrayData* const d = const_cast<QString*>(block)->data_ptr().d_ptr();
        size_t i = 0;
        while (i < spare_.size() && spare_[i].block != d) ++i;
        if (i == spare_.size()) spare_.push_back({d, 0});
        last_ = block;
        lastSpare_ = i;
        lastFirst_ = reinterpret_cast<const char16_t*>(block->constData());
        lastEnd_ = lastFirst_ + block->size();
    }
    return shareLast(v);
}

QString LineKeeper::keepEnded(QStringView v) {
    const char16_t* const p = v.utf16();
    if (v.isEmpty() || !last_ || p < lastFirst_ || p + v.size() > lastEnd_) {
        in_.endAt(v);
        return keep(v);
    }
    // Inside the block kept from last: ended here, with no search of the blocks.
    if (p + v.size() < lastEnd_) *const_cast<char16_t*>(p + v.size()) = u'\0';
    return shareLast(v);
}

void SharedTextRelease::takeOther(QString& s, QArrayData* d) {
    std::size_t i = 0;
    while (i < used_ && held_[i].block != d) ++i;
    if (i == used_) {
        if (used_ == held_.size() || d->ref_.loadRelaxed() == 1) return;
        held_[used_++] = {d, 0};
    }
    ++held_[i].count;
    last_ = i;
    forget(s);
}

SharedTextRelease::~SharedTextRelease() {
    for (std::size_t i = 0; i < used_; ++i) {
        const Held& h = held_[i];
        if (h.block->ref_.fetchAndSubOrdered(h.count) == h.count)
            QTypedArrayData<char16_t>::deallocate(static_cast<QTypedArrayData<char16_t>*>(h.block));
    }
}

void LineReader::endAt(QStringView v) const {
    const char16_t* const p = v.utf16() + v.size();
    const auto inside = [p](const QString& t) {
        const char16_t* const first = reinterpret_cast<const char16_t*>(t.constData());
        return p >= first && p < first + t.size();
    };
    if (inside(text_)) *const_cast<char16_t*>(p) = u'\0';
}

void LineReader::splitCp932(QByteArrayView bytes, bool* unwritable) {
    // Parts end after a line feed. 0x0A is never the second byte of a character, so each part
    // decodes exactly as it does inside the whole text.
    const qsizetype n = bytes.size();
    if (n > kMostCharacters) plat::fail(kind_ + QStringLiteral("が大きすぎて読めません。"));
    const int parts = n < (qsizetype(1) << 20) ? 1 : partsFor(n, qsizetype(1) << 18);
    std::vector<qsizetype> cuts{0};
    for (int k = 1; k < parts; ++k) {
        const qsizetype from = std::max(cuts.back(), n * k / parts);
        const void* lf = from < n ? std::memchr(bytes.data() + from, '\n', size_t(n - from)) : nullptr;
        cuts.push_back(lf ? static_cast<const char*>(lf) - bytes.data() + 1 : n);
    }
    cuts.push_back(n);
    // The lines of each part but the last are counted first, so every part writes its lines'
    // places in place. The last part's are guessed from the others' (or one in 16 bytes): should
    // they need more room, it decodes up to the room's end, and the rest, counted, once every
    // part is done. What the room has left over is given back.
    std::vector<qsizetype> firstLine(static_cast<size_t>(parts), 0);
    const auto linesIn = [&](qsizetype from, qsizetype to) {
        return lineFeeds(bytes.data() + from, to - from) + (to > from && bytes[to - 1] != '\n');
    };
    runParts(parts - 1, [&](int k) { firstLine[size_t(k) + 1] = linesIn(cuts[size_t(k)], cuts[size_t(k) + 1]); });
    for (size_t i = 1; i < firstLine.size(); ++i) firstLine[i] += firstLine[i - 1];
    const qsizetype lastFrom = cuts[size_t(parts) - 1], lastBytes = n - lastFrom;
    const qsizetype guess = parts > 1 ? qsizetype(double(firstLine.back()) * double(lastBytes) / double(lastFrom)) : n / 16;
    // One text with room for a character a byte, each part decoded at its bytes' place. It is
    // made here on the calling thread's heap (where the caller may have made room) rather than
    // on the pool threads' heaps, whose fresh pages fault one by one; at its exact size, as
    // resize() would round it up. The lines' places follow it.
    QString text(n, Qt::Uninitialized);
    char16_t* const first = reinterpret_cast<char16_t*>(text.data());
    views_ = LineViews();
    const auto takeRoom = [this](size_t room) {
        LineSpan* const spans = views_.spans_.release();
        void* const taken = std::realloc(spans, std::max<size_t>(room, 1) * sizeof(LineSpan));
        if (!taken) {
            views_.spans_.reset(spans);
            throw std::bad_alloc();
        }
        views_.spans_.reset(static_cast<LineSpan*>(taken));
    };
    const qsizetype lastRoom = std::min(guess + guess / 4 + 64, lastBytes + 1);
    takeRoom(size_t(firstLine.back() + lastRoom));
    std::vector<qsizetype> ends(static_cast<size_t>(parts), 0);
    std::vector<char> bad(static_cast<size_t>(parts), 0);
    qsizetype lastUsed = 0;
    size_t lastLines = 0;
    runParts(parts, [&](int k) {
        const size_t i = size_t(k);
        const qsizetype from = cuts[i], to = cuts[i + 1];
        // The lines are found while they are decoded, each followed by a terminator in the room
        // of its line end; the last line of the text has the string's own.
        LineSpan* const at = views_.spans_.get() + firstLine[i];
        LineSpan* v = at;
        const bool last = k == parts - 1;
        bool unwritableHere = false;
        ends[i] = decodeCp932Lines(QByteArrayView(bytes.data() + from, to - from), first + from, first, v,
                                   &unwritableHere, last ? at + lastRoom : nullptr, last ? &lastUsed : nullptr) -
                  first;
        bad[i] = unwritableHere;
        if (last) lastLines = size_t(v - at);
    });
    if (lastFrom + lastUsed < n) {
        // The guess fell short: the rest of the last part, its lines counted.
        const qsizetype restFrom = lastFrom + lastUsed;
        const size_t before = size_t(firstLine.back()) + lastLines;
        takeRoom(before + size_t(linesIn(restFrom, n)));
        LineSpan* v = views_.spans_.get() + before;
        bool unwritableHere = false;
        ends.back() = decodeCp932Lines(QByteArrayView(bytes.data() + restFrom, n - restFrom), first + ends.back(), first,
                                       v, &unwritableHere) -
                      first;
        bad.back() = bad.back() || unwritableHere;
        lastLines = size_t(v - views_.spans_.get()) - size_t(firstLine.back());
    }
    views_.count_ = size_t(firstLine.back()) + lastLines;
    // Shrinking gives the rest back where it lies.
    takeRoom(views_.count_);
    if (unwritable) *unwritable = std::find(bad.begin(), bad.end(), 1) != bad.end();
    if (n > 0) text.truncate(ends.back());
    // The lines point into this text; moving a QString keeps its characters where they are.
    text_ = std::move(text);
    views_.base_ = reinterpret_cast<const char16_t*>(text_.constData());
}

LineReader LineReader::fromCp932(QByteArrayView bytes, PastEnd pastEnd, QString fileKind, bool* unwritable) {
    LineReader in;
    in.kind_ = std::move(fileKind);
    in.pastEnd_ = pastEnd;
    in.splitCp932(bytes, unwritable);
    return in;
}

const QStringList& LineReader::lines() const {
    if (!lines_) {
        auto l = std::make_unique<QStringList>();
        l->reserve(views_.size());
        for (qsizetype i = 0; i < views_.size(); ++i) l->append(views_[i].toString());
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

std::optional<int> LineReader::toIntRead(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+'))) ++i;
    const qsizetype digits = i;
    long long v = 0;
    // Leading spaces, a sign and ASCII digits; what follows the digits is not looked at.
    for (; i < line.size() && line[i].unicode() >= u'0' && line[i].unicode() <= u'9'; ++i)
        v = std::min(v * 10 + (line[i].unicode() - u'0'), static_cast<long long>(INT_MAX) + 2);
    if (i == digits) return std::nullopt;
    if (line[start] == QLatin1Char('-')) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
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

QString readCp932FirstLine(const QString& path) {
    QFile f;
    QString why;
    if (const ReadOpen opened = openForReading(f, path, &why); opened != ReadOpen::opened)
        fail(QStringLiteral("ファイル「%1」を開けません。\r%2")
                 .arg(path, opened == ReadOpen::missing ? QStringLiteral("ファイルがありません") : why));
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return fromCp932(line);
}

}  // namespace plat
