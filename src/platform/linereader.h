// Reading the lines of a text one after another, with the line number of each. Lines end in LF or
// CR LF; a lone CR stays inside its line (one ending the text is dropped); a final line end adds
// no empty line. The text is decoded by the caller (CP932 files with fromCp932), or here from
// CP932 bytes; readCp932Lines reads a file's lines through it.
#pragma once

#include "platform/cp932.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace plat {

// The lines of a reader as views: for a text, each line's place in it (eight bytes a line); for
// lines given one by one, their views.
class LineViews {
public:
    qsizetype size() const { return base_ ? qsizetype(count_) : given_.size(); }
    QStringView operator[](qsizetype i) const {
        if (!base_) return given_[i];
        const LineSpan s = spans_[size_t(i)];
        return QStringView(base_ + s.at, qsizetype(s.size));
    }

private:
    friend class LineReader;
    struct Free {
        void operator()(LineSpan* p) const noexcept { std::free(p); }
    };
    const char16_t* base_ = nullptr;  // the text's first character; null for given lines
    std::unique_ptr<LineSpan[], Free> spans_;  // from malloc, so room left over can be given back
    std::size_t count_ = 0;
    QList<QStringView> given_;
};

class LineReader {
public:
    // What a read past the last line does: give an empty line, as a text file read on does, or
    // raise plat::Error naming the file kind and the line number.
    enum class PastEnd { emptyLine, raise };

    explicit LineReader(QStringList lines, PastEnd pastEnd = PastEnd::emptyLine, QString fileKind = QString());
    // The lines of a file's text; the lines are views into it, a QString is made only for a line
    // that is kept.
    static LineReader fromText(QString text, PastEnd pastEnd = PastEnd::emptyLine, QString fileKind = QString());
    // The lines of CP932 bytes (a large text decoded in parts side by side). With `unwritable`,
    // whether a line holds a character without CP932 form or a CR that ends no line.
    static LineReader fromCp932(QByteArrayView bytes, PastEnd pastEnd = PastEnd::emptyLine,
                                QString fileKind = QString(), bool* unwritable = nullptr);
    LineReader(LineReader&&) = default;
    LineReader& operator=(LineReader&&) = default;
    virtual ~LineReader() = default;

    bool atEnd() const { return pos_ >= views_.size(); }
    int lineNo() const { return pos_ + 1; }  // number of the next line
    QStringView peek() const { return atEnd() ? QStringView() : views_[pos_]; }
    QString next() { return nextView().toString(); }
    QStringView nextView();
    // An integer line: leading blanks skipped, the rest of the line ignored; anything else raises.
    int nextInt();
    // The value nextInt reads from a line; none where nextInt raises.
    static std::optional<int> toInt(QStringView line) {
        int value = 0;
        return toInt(line, value) ? std::optional<int>(value) : std::nullopt;
    }
    // The same into `value`; false where nextInt raises (`value` then stays as it was).
    static bool toInt(QStringView line, int& value) {
        // A lone digit, as most counts are, read here.
        if (line.size() == 1 && unsigned(line.front().unicode() - u'0') <= 9) {
            value = int(line.front().unicode() - u'0');
            return true;
        }
        const std::optional<int> v = toIntRead(line);
        if (v) value = *v;
        return v.has_value();
    }
    void skip(int n);
    [[noreturn]] void failHere(const QString& what) const;  // names the line just read
    const LineViews& views() const { return views_; }
    // A view into this reader's text as a string. Each line of a text is followed by a
    // terminator, and so is a part ended by endAt: such a view shares the text instead of being
    // copied, and the text lives on as long as any string made so. Other views are copied.
    QString keep(QStringView v) const;
    // Ends the text of `v` (a part of one of this reader's lines) with a terminator, replacing the
    // character after it: keep(v) then shares it, and that line no longer reads as it did.
    // Threads may end parts of different lines at once.
    void endAt(QStringView v) const;
    const QStringList& lines() const;  // made on the first call
    int pos() const { return pos_; }
    void setPos(int pos) { pos_ = pos; }

protected:
    friend class LineKeeper;
    LineReader() = default;
    static std::optional<int> toIntRead(QStringView line);
    // This reader's text when it holds `v` followed by a terminator; null otherwise.
    const QString* blockOf(QStringView v) const;
    void splitText(QString text);
    void splitCp932(QByteArrayView bytes, bool* unwritable);

    // The characters the lines lie in, each line followed by a terminator (parts decoded side by
    // side leave unused room between them), or
    QString text_;
    QStringList owned_;  // the lines given
    LineViews views_;
    mutable std::unique_ptr<QStringList> lines_;
    QString kind_;
    PastEnd pastEnd_ = PastEnd::emptyLine;
    int pos_ = 0;
};

// keep() for one of several threads keeping views of the same reader's text at once: the text's
// references are taken a batch at a time, so the threads do not contend for them on every
// string. A keeper must not outlive its reader.
class LineKeeper {
public:
    explicit LineKeeper(const LineReader& in) : in_(in) {}
    ~LineKeeper();
    LineKeeper(const LineKeeper&) = delete;
    LineKeeper& operator=(const LineKeeper&) = delete;

    QString keep(QStringView v);
    // endAt(v), then keep(v).
    QString keepEnded(QStringView v);

private:
    struct Spare {
        QArrayData* block;
        int count;
    };
    QString shareLast(QStringView v);

    const LineReader& in_;
    std::vector<Spare> spare_;  // references taken and not yet given to a string
    // The block the last view kept came from, its characters and its entry in spare_.
    const QString* last_ = nullptr;
    const char16_t* lastFirst_ = nullptr;
    const char16_t* lastEnd_ = nullptr;
    size_t lastSpare_ = 0;
};

// The first line of a CP932 file (a template drawing's one line), without the CRs and LFs that
// end it. A missing or unreadable file raises plat::Error naming it.
QString readCp932FirstLine(const QString& path);

// Strings let go of together (the records of a ledger as they are freed): a string sharing its
// text with others hands its reference over here, and the references on each text are given
// back at once at the end, instead of one count change each. A string that alone holds its text
// frees it as usual.
class SharedTextRelease {
public:
    SharedTextRelease() = default;
    ~SharedTextRelease();
    SharedTextRelease(const SharedTextRelease&) = delete;
    SharedTextRelease& operator=(const SharedTextRelease&) = delete;

    // Empties `s` when its text is shared; its reference is given back with the others.
    void take(QString& s) {
        QArrayData* const d = s.data_ptr().d_ptr();
        if (!d) return;
        // Mostly the text of the string before.
        if (used_ > 0 && held_[last_].block == d) {
            ++held_[last_].count;
            forget(s);
            return;
        }
        takeOther(s, d);
    }

private:
    struct Held {
        QArrayData* block;
        int count;
    };
    void takeOther(QString& s, QArrayData* d);
    // The reference is now held here: the string is made empty without giving it back.
    static void forget(QString& s) { ::new (&s.data_ptr()) QString::DataPointer(); }
    std::array<Held, 4> held_{};
    std::size_t used_ = 0;
    std::size_t last_ = 0;  // the entry taken from last
};

}  // namespace plat
