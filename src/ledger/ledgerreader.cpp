#include "ledger/ledgerfile.h"

#include "common/fileutil.h"
#include "common/userdialogs.h"
#include "ledger/classification.h"
#include "ledger/filestatcache.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/filebytes.h"
#include "platform/parallel.h"
#include "platform/reducedcopy.h"
#include "platform/startupheap.h"
#include "platform/unitscan.h"
#include "platform/userfile.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <QDir>
#include <QThreadPool>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <map>
#include <memory>
#include <thread>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>
namespace t4 {

int ledgerReadAheadFrom = 512;

namespace {

// Boxes that show nothing and only note that something was said; every question answered no.
class NotingDialogs : public UserDialogs {
public:
    explicit NotingDialogs(bool& spoke) : spoke_(spoke) {}
    void information(const QString&) override { spoke_ = true; }
    void plain(const QString&) override { spoke_ = true; }
    int question(const QString&, const QString&) override { return spoke_ = true, 0; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return spoke_ = true, QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override {
        return spoke_ = true, QString();
    }

private:
    bool& spoke_;
};

const QString kWorkFolderName = QStringLiteral("テッセル電子納品4データ");
const QString kBackupFolderName = QStringLiteral("成果元帳バックアップ");
constexpr int kMaxTreeTextLines = 100000;

bool parseDate(QStringView text, double& out) {
    static const QDate dayZero(1899, 12, 30);
    // The form the writer uses, yyyy/MM/dd, without splitting: each digit checked without a
    // branch of its own.
    if (text.size() == 10) {
        const char16_t* const t = text.utf16();
        const auto digit = [t](int i) { return unsigned(t[i]) - u'0'; };
        const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m0 = digit(5), m1 = digit(6),
                       d0 = digit(8), d1 = digit(9);
        const bool form = (t[4] == u'/') & (t[7] == u'/') & (y0 <= 9) & (y1 <= 9) & (y2 <= 9) & (y3 <= 9) &
                          (m0 <= 9) & (m1 <= 9) & (d0 <= 9) & (d1 <= 9);
        int days = 0;
        if (form && plat::delphi::dayCount(int(y0 * 1000 + y1 * 100 + y2 * 10 + y3), int(m0 * 10 + m1),
                                           int(d0 * 10 + d1), days)) {
            out = static_cast<double>(days);
            return true;
        }
    }
    const QList<QStringView> parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3) return false;
    bool oky, okm, okd;
    const int y = parts[0].toInt(&oky), m = parts[1].toInt(&okm), d = parts[2].toInt(&okd);
    const QDate date(y, m, d);
    if (!oky || !okm || !okd || !date.isValid()) return false;
    out = static_cast<double>(dayZero.daysTo(date));
    return true;
}

// A number as QStringView::toInt reads it; the digits alone, as the writer puts them, without it.
int folderNumber(QStringView text, bool* ok) {
    if (text.isEmpty() || text.size() > 9) return text.toInt(ok);
    int v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return text.toInt(ok);
        v = v * 10 + (c.unicode() - u'0');
    }
    *ok = true;
    return v;
}

// Splits the next `n` fields, each closed by "%#". False when a separator is missing. The '%'
// units are found eight at a time in one pass over the line.
bool splitFields(QStringView line, int n, QStringView* out) {
    const char16_t* const t = line.utf16();
    const qsizetype size = line.size();
    qsizetype from = 0;
    int k = 0;
    // A '%' at p closes a field when a '#' follows and it lies past the last separator.
    const auto closes = [&](qsizetype p) {
        if (p < from || p + 1 >= size || t[p + 1] != u'#') return false;
        out[k++] = line.sliced(from, p - from);
        from = p + 2;
        return k == n;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i percent = _mm_set1_epi16(short(u'%'));
    for (; i + 8 <= size; i += 8) {
        unsigned m = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i)), percent)));
        while (m) {
            const qsizetype p = i + __builtin_ctz(m) / 2;
            m &= m - 1;
            m &= m - 1;  // two bits a unit
            if (closes(p)) return true;
        }
    }
#endif
    for (; i < size; ++i)
        if (t[i] == u'%' && closes(i)) return true;
    return false;
}

// Lines whose text cannot be written back: a byte with no CP932 meaning (read as U+FFFD) or a
// CR that ends no line.
std::vector<int> unstorableLines(const plat::LineViews& lines) {
    std::vector<int> bad;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].toString();
        if (line.contains(QLatin1Char('\r')) || !plat::hasCp932Form(line)) bad.push_back(i);
    }
    return bad;
}

// What each kept line of the ledger holds, for naming a value that cannot be saved. Filled only
// while a damaged line is waiting to be named.
class LineNames {
public:
    explicit LineNames(std::vector<int> bad) : bad_(std::move(bad)) {}
    bool active() const { return !bad_.empty(); }
    // Line `index` (0-based) holds what `name` says; an empty name: the line is not kept.
    void name(int index, const QString& name) {
        if (active() && std::binary_search(bad_.begin(), bad_.end(), index)) names_[index] = name;
    }
    void nameRange(int from, int to, const QString& name) {
        if (!active()) return;
        for (auto it = std::lower_bound(bad_.begin(), bad_.end(), from); it != bad_.end() && *it < to; ++it)
            names_[*it] = name;
    }
    // The refusal naming every damaged line that is kept (at most ten).
    QString problem(const QString& file, const LedgerLines& in) const {
        QStringList found;
        int more = 0;
        for (int index : bad_) {
            const auto it = names_.find(index);
            if (it != names_.end() && it->second.isEmpty()) continue;
            if (found.size() == 10) {
                ++more;
                continue;
            }
            QString value = in.views()[index].toString();
            value.replace(QLatin1Char('\r'), QStringLiteral("(CR)"));
            found.append(QStringLiteral("%1 行目：%2「%3」")
                             .arg(index + 1)
                             .arg(it == names_.end() ? QStringLiteral("値") : it->second, value.left(80)));
        }
        if (found.isEmpty()) return {};
        if (more > 0) found.append(QStringLiteral("ほか %1 行").arg(more));
        return QStringLiteral("成果元帳ファイルに保存できない文字（Shift_JISにない文字、行の途中の改行）を含む値があるため開けません。\r") +
               file + QStringLiteral("\r") + found.join(QLatin1Char('\r'));
    }

private:
    std::vector<int> bad_;
    std::map<int, QString> names_;
};

// Which field of a "%#" line holds a value that cannot be saved.
QString fieldName(const QStringView* fields, int n, const char16_t* const* names) {
    for (int k = 0; k < n; ++k) {
        const QString v = fields[k].toString();
        if (v.contains(QLatin1Char('\r')) || !plat::hasCp932Form(v)) return QString::fromUtf16(names[k]);
    }
    return QString::fromUtf16(names[0]);
}

// A count read from the ledger: at least 0 and no more than the lines left can hold. `what`
// names it, made only for the refusal.
template <class What>
int countLine(LedgerLines& in, int linesEach, What&& what) {
    const int v = in.nextInt();
    const int most = (static_cast<int>(in.views().size()) - in.pos()) / linesEach;
    if (v < 0 || v > most) in.failHere(QStringLiteral("%1「%2」が範囲（0～%3）を外れています。").arg(what()).arg(v).arg(most));
    return v;
}

// One photo record, read through `in`: InOrder reads the ledger in order with its messages and
// refusals; Ahead reads a record on a worker and gives up (throws Slow) wherever it would have
// to speak, so that record is read again in order. False after a message that ends the reading.
template <class In>
bool readPhotoRecord(In& in, int n, tsdata& d) {
    static const char16_t* const line4Names[] = {u"写真ファイル名", u"写真タイトル", u"撮影箇所"};
    static const char16_t* const line5Names[] = {u"撮影年月日", u"フォルダ番号", u"施工管理値", u"写真大分類",
                                                 u"写真区分"};
    const auto photo = [&] { return QStringLiteral("写真%1（%2ページ）の").arg(n).arg(PhotoArray::pageOf(n)); };
    in.skip(1);
    in.name([&] { return QString(); });
    const QStringView flags = in.view();
    in.name([&] { return QString(); });
    qsizetype pos = 0;
    bool* targets[] = {&d.flagXML, &d.flagdaihyou, &d.flagteisyutu};
    for (bool* t : targets) {
        const qsizetype hash = plat::indexOfUnit(flags, pos, u'#');
        const QStringView token = hash < 0 ? flags.mid(pos) : flags.mid(pos, hash - pos);
        *t = token.size() == 4 && plat::startsWithLatin1(token, QLatin1String("true"));
        pos = hash < 0 ? flags.size() : hash + 1;
    }
    // Names are moved on, not copied: a copy of a name sharing the text counts a reference on
    // the text, which threads reading ahead would contend for.
    QString keep = in.photoFile(in.fileText(), n);
    in.name([&] { return photo() + QStringLiteral("写真ファイル"); });
    if (plat::startsWithLatin1(keep, QLatin1String("pathh/"))) in.box(QStringLiteral("ここには来ない筈"));
    d.filename = std::move(keep);
    QStringView f[5];
    if (!splitFields(in.view(), 3, f)) {
        in.box(QStringLiteral("error #4391-1"));
        return false;
    }
    in.name([&] { return photo() + fieldName(f, 3, line4Names); });
    in.field(d.nihongofilename, f[0]);
    in.field(d.title, f[1]);
    in.field(d.satueikasyo, f[2]);
    if (!splitFields(in.view(), 5, f)) {
        in.box(QStringLiteral("error #4381"));
        return false;
    }
    in.name([&] { return photo() + fieldName(f, 5, line5Names); });
    d.flagnosatueibi = false;
    QStringView date = f[0];
    if (date.startsWith(QLatin1Char('n'))) date = date.mid(1);
    if (!parseDate(date, d.satueibi)) in.fail(QStringLiteral("撮影日「%1」が日付ではありません。").arg(date.toString()));
    bool ok = false;
    d.kousyuno = folderNumber(f[1].trimmed(), &ok);
    if (!ok) in.fail(QStringLiteral("フォルダ番号「%1」が数ではありません。").arg(f[1].toString()));
    in.field(d.kanriti, f[2]);
    in.field(d.daibunrui, f[3]);
    in.field(d.kubun, f[4]);
    const int drawings = in.count(3, [&] { return photo() + QStringLiteral("参考図の数"); });
    d.sankouzufilenamelist.clear();
    d.sankouzunihongofilenamelist.clear();
    d.sankouzutitlelist.clear();
    for (int i = 0; i < drawings; ++i) {
        QString file = in.drawingFile(in.text(), n);
        in.name([&] { return photo() + QStringLiteral("参考図%1のファイル").arg(i + 1); });
        QString nihongo = in.text();
        in.name([&] { return photo() + QStringLiteral("参考図%1のファイル名").arg(i + 1); });
        QString title = in.text();
        in.name([&] { return photo() + QStringLiteral("参考図%1のタイトル").arg(i + 1); });
        // Most records hold one drawing with nothing entered: they share one list.
        if (drawings == 1 && file.isEmpty() && nihongo.isEmpty() && title.isEmpty()) {
            d.sankouzufilenamelist = d.sankouzunihongofilenamelist = d.sankouzutitlelist = oneEmptyEntry();
            break;
        }
        d.sankouzufilenamelist.append(std::move(file));
        d.sankouzunihongofilenamelist.append(std::move(nihongo));
        d.sankouzutitlelist.append(std::move(title));
    }
    const int memo = in.count(1, [&] { return photo() + QStringLiteral("その他の行数"); });
    in.nameNext(memo, [&] { return photo() + QStringLiteral("その他"); });
    if (memo > 0) d.othersmemolist.reserve(d.othersmemolist.size() + memo);
    for (int i = 0; i < memo; ++i) d.othersmemolist.append(in.text());
    return true;
}

// The ledger read in order.
struct InOrder {
    LedgerLines& in;
    LineNames& names;
    const LinkContext& link;
    LedgerState& next;
    const LedgerServices& svc;
    FileStatCache& stats;

    QStringView view() { return in.nextView(); }
    QString text() { return in.keep(in.nextView()); }
    QString fileText() { return text(); }
    // A field of a "%#" line becomes a string sharing the ledger's text; a file whose damaged
    // lines may yet be named keeps its lines as they are.
    void field(QString& to, QStringView v) {
        if (names.active()) {
            to = v.toString();
            return;
        }
        in.endAt(v);
        to = in.keep(v);
    }
    void skip(int k) { in.skip(k); }
    // Names the line just read; `what` is made only while a damaged line waits to be named.
    template <class What>
    void name(What&& what) {
        if (names.active()) names.name(in.pos() - 1, what());
    }
    template <class What>
    void nameNext(int lines, What&& what) {
        if (names.active()) names.nameRange(in.pos(), in.pos() + lines, what());
    }
    template <class What>
    int count(int linesEach, What&& what) { return countLine(in, linesEach, what); }
    [[noreturn]] void fail(const QString& what) { in.failHere(what); }
    void box(const QString& text) { svc.box(text); }
    QString photoFile(const QString& file, int n) {
        const QString stored =
            resolve_linkedfile(file, QStringLiteral("PHOTO.XML"), QString::number(PhotoArray::pageOf(n)), true, link);
        QString keep;
        check_if_gazoufileexist(stored, keep, PhotoArray::pageOf(n), next, svc, &stats);
        return keep;
    }
    QString drawingFile(const QString& file, int n) {
        return resolve_linkedfile(file, QStringLiteral("PHOTO.XML参"), QString::number(PhotoArray::pageOf(n)), true, link);
    }
};

// What resolving the files of a record read ahead seldom adds beside it; made only for a record
// that adds any.
struct AheadAdded {
    std::vector<QString> listedDrawings;  // its drawings taken from the other place
    QString missing;                      // its line of the missing-photo list
};

// A record read ahead on a worker: what reading it in order would have added beside the record.
// One for each photo of the ledger, so kept small.
struct PhotoAhead {
    RecordPtr d;  // none: read it in order
    QString listedPhoto;  // the photo's linked file taken from the other place
    std::unique_ptr<AheadAdded> added;
    // What resolving its files needs, kept here so the record is not looked at again.
    QStringView file;  // the photo's line
    // Room for its memo lines, taken on the calling thread's heap before the workers start.
    QStringList memoRoom;
    // The separators its "%#" fields were ended at, as places after the start of `file`: put
    // back when the record is read again in order.
    std::array<std::uint32_t, 6> ended;
    std::uint8_t endedCount = 0;
    bool drawingNames = false;  // a drawing has a file name

    void giveUp() {
        d.reset();
        char16_t* const from = const_cast<char16_t*>(file.utf16());
        while (endedCount > 0) from[ended[--endedCount]] = kFieldSep.front().unicode();
    }
};

struct PhotosAhead {
    std::vector<int> starts;  // first line of each record looked at, and the line after the last
    std::vector<PhotoAhead> photos;
    qsizetype listed = 0;  // lines the records read ahead add to the linked-file listing
    int read() const { return static_cast<int>(photos.size()); }
};

struct Slow {};

// A record read on a worker: its text first, with its files as they stand; then its files
// resolved (resolveFiles) with its own file checks. No messages, no listing.
struct Ahead {
    const LedgerLines& lines;
    plat::LineKeeper& keeper;
    const plat::LineViews& v;
    PhotoAhead* out;  // the record being read
    int pos;
    const LedgerState& st;
    const LinkContext& link;
    const LedgerServices& quiet;
    const bool& spoke;
    FileStatCache& stats;
    QString listedPhoto;
    std::vector<QString> listedDrawings;
    QString missing;

    // Reads the record `a` from line `at` on (resolveFiles: any line); what the record before
    // left is dropped.
    void start(PhotoAhead& a, int at) {
        out = &a;
        pos = at;
        if (!listedPhoto.isNull()) listedPhoto = QString();
        listedDrawings.clear();
        if (!missing.isNull()) missing = QString();
    }

    QStringView view() {
        if (pos >= v.size()) throw Slow{};
        return v[pos++];
    }
    QString text() { return keeper.keep(view()); }
    QString fileText() {
        const QStringView file = view();
        out->file = file;
        return keeper.keep(file);
    }
    void field(QString& to, QStringView f) {
        if (out->endedCount == out->ended.size()) throw Slow{};
        // A field is closed by its separator, whose first character the terminator takes. Fields
        // follow the photo's line in the same text, which has less than 4 Gi characters.
        const char16_t* const end = f.utf16() + f.size();
        Q_ASSERT(end >= out->file.utf16());
        out->ended[out->endedCount++] = std::uint32_t(end - out->file.utf16());
        to = keeper.keepEnded(f);
    }
    void skip(int k) {
        for (int i = 0; i < k; ++i) view();
    }
    template <class What>
    void name(What&&) {}
    template <class What>
    void nameNext(int, What&&) {}
    template <class What>
    int count(int linesEach, What&&) {
        int c = 0;
        if (!plat::LineReader::toInt(view(), c) || c < 0 || c > (static_cast<int>(v.size()) - pos) / linesEach)
            throw Slow{};
        return c;
    }
    [[noreturn]] void fail(const QString&) { throw Slow{}; }
    [[noreturn]] void box(const QString&) { throw Slow{}; }
    QString photoFile(QString file, int) { return file; }
    QString drawingFile(QString file, int) {
        out->drawingNames = out->drawingNames || !file.isEmpty();
        return file;
    }

    // The name as it stands (sharing the ledger's text) when `path` is the same, else `path`.
    QString sameOr(QStringView name, QString&& path) {
        return path == name ? keeper.keep(name) : std::move(path);
    }

    // A string over the text's characters that holds no reference on it shares the text once
    // it is kept.
    QString owned(QString s) { return !s.isEmpty() && !s.data_ptr().d_ptr() ? keeper.keep(s) : std::move(s); }

    // The files of a record read ahead, resolved as reading it in order would have. Names are
    // resolved on a string over the text's characters that holds no reference on it, so the
    // copies made on the way count no references of the text shared by the threads; a name
    // that stays keeps sharing the text.
    void resolveFiles(int n) {
        const QString file = QString::fromRawData(out->file.data(), out->file.size());
        // A name still held in this copy's characters is the photo's name as it stands.
        const auto unchanged = [&file](const QString& s) { return s.constData() == file.constData() && s.size() == file.size(); };
        // One search in any case for "blank.jpg" stands for both checks of the name: a name
        // without it holds no "blank.jpg" either.
        const bool nonblank = !quiet.isBlankPicture && !quiet.blank(file);
        LinkedFileChoice c = nonblank ? choose_nonblank_linkedfile(file, link) : choose_linkedfile(file, link);
        if (spoke) throw Slow{};
        QString keep;
        // Listed under its name as it stands, the photo was just found to be a file by this
        // worker's checks: locating it would find it there first, so it is not looked up again.
        const bool isFile = nonblank && c.listed && unchanged(c.path) &&
                            !plat::startsWithLatin1(c.path, QLatin1String("pathh"));
        if (isFile) keep = c.path;
        const bool found = isFile || (nonblank && unchanged(c.path) ? locate_nonblank_gazoufile(c.path, keep, st, quiet, &stats)
                                                                    : locate_gazoufile(c.path, keep, st, quiet, &stats));
        if (!found)
            missing = QString::number(PhotoArray::pageOf(n)) + QLatin1Char('#') + c.path;
        if (spoke) throw Slow{};
        if (plat::startsWithLatin1(keep, QLatin1String("pathh/"))) throw Slow{};
        if (c.listed) listedPhoto = unchanged(c.path) ? keeper.keep(out->file) : owned(sameOr(out->file, std::move(c.path)));
        if (!unchanged(keep) && keep != out->file) out->d->filename = owned(std::move(keep));
        if (!out->drawingNames) return;
        tsdata& d = *out->d;
        for (qsizetype i = 0; i < d.sankouzufilenamelist.size(); ++i) {
            const QString& name = d.sankouzufilenamelist.at(i);
            LinkedFileChoice dc = choose_linkedfile(QString::fromRawData(name.constData(), name.size()), link);
            if (spoke) throw Slow{};
            if (dc.listed) listedDrawings.push_back(sameOr(name, QString(dc.path)));
            // A list shared by many records is left as it is when its names stay.
            if (dc.path != name) d.sankouzufilenamelist[i] = std::move(dc.path);
        }
    }
};

// The folder of the first photos when they all lie in one (the first kSample of them): it will
// be listed anyway, so it can be listed while the records are read.
QString commonPhotoFolder(const plat::LineViews& v, const std::vector<int>& starts) {
    constexpr int kSample = 8;
    if (static_cast<int>(starts.size()) <= kSample) return {};
    QStringView folder;
    for (int n = 0; n < kSample; ++n) {
        const int line = starts[size_t(n)] + 2;
        if (line >= v.size()) return {};
        const QStringView file = v[line];
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0 || !file.startsWith(QLatin1Char('/'))) return {};
        if (n == 0) folder = file.left(slash);
        else if (file.left(slash) != folder) return {};
    }
    return folder.toString();
}

// Reads the `count` photo records from line `from` ahead on a few threads, as far as their
// counts of lines can be read. Records that need a message are left to the reading in order.
PhotosAhead readPhotosAhead(const LedgerLines& lines, int from, int count, const LedgerState& st,
                            const LinkContext& link, const LedgerServices& svc) {
    const plat::LineViews& v = lines.views();
    PhotosAhead r;
    r.starts.push_back(from);
    int pos = from;
    // The count at `pos`, which moves past it; false where it cannot be read.
    const auto countAt = [&](int linesEach, int& c) {
        if (pos >= v.size()) return false;
        return plat::LineReader::toInt(v[pos++], c) && c >= 0 && c <= (static_cast<int>(v.size()) - pos) / linesEach;
    };
    constexpr int kCountAhead = 12;
    r.starts.reserve(size_t(count) + 1);
    r.photos.reserve(size_t(count));
    for (int n = 1; n <= count; ++n) {
        pos += 5;
        int drawings = 0, memo = 0;
        if (!countAt(3, drawings)) break;
        pos += 3 * drawings;
        if (!countAt(1, memo)) break;
        pos += memo;
        r.starts.push_back(pos);
        // The record's entry is made as it is counted, with room for its memo lines taken from
        // the calling thread's heap.
        PhotoAhead& a = r.photos.emplace_back();
        if (memo > 0) a.memoRoom.reserve(memo);
        // Each count waits for its line to come from memory: the count lines of the record a few
        // places on, where they lie when the records between are shaped as this one, are asked
        // for now.
        const int ahead = pos + kCountAhead * (pos - r.starts[r.starts.size() - 2]) + 5;
        if (ahead + 3 * drawings + 1 < v.size()) {
            __builtin_prefetch(v[ahead].utf16());
            __builtin_prefetch(v[ahead + 3 * drawings + 1].utf16());
        }
    }
    const int k = r.read();
    // Records are taken in small runs from shared counters, so a thread held up does not leave
    // the others waiting for its share. The text of every run is read first, while the folder of
    // the photos is listed; then the files of each run are resolved.
    constexpr int kRun = 64;
    const int runs = (k + kRun - 1) / kRun;
    std::vector<std::atomic<bool>> parsed(size_t(std::max(runs, 0)));
    std::atomic<int> nextParse{0}, nextResolve{0};
    std::atomic<qsizetype> listedLines{0};
    const QString photoFolder = commonPhotoFolder(v, r.starts);
    // The calling thread lists that folder, on its heap; the pool's threads wait for it before
    // their first file check rather than list it themselves. A part run on the calling thread
    // itself (no pool thread was free) comes before that listing and does not wait.
    std::atomic<bool> listed{photoFolder.isEmpty()};
    const std::thread::id caller = std::this_thread::get_id();
    // Room for each run's records is taken here, from the main heap (grown in large pages at the
    // program's start), rather than from the workers' heaps, whose fresh pages fault one by one.
    std::vector<RecordBlock*> blocks(size_t(std::max(runs, 0)));
    for (int run = 0; run < runs; ++run) blocks[size_t(run)] = RecordBlock::create(std::min(k - run * kRun, kRun));
    const auto held = qScopeGuard([&blocks] {
        for (RecordBlock* b : blocks) b->release();
    });
    const auto work = [&](int part) {
        bool spoke = false;
        LedgerServices quiet;
        quiet.isBlankPicture = svc.isBlankPicture;
        NotingDialogs noting(spoke);
        quiet.dialogs = &noting;
        if (svc.connectNetworkFolder) quiet.connectNetworkFolder = [&spoke](const QString&) { return spoke = true, false; };
        const auto stats = link.stats ? std::make_unique<FileStatCache>(*link.stats) : std::make_unique<FileStatCache>();
        plat::LineKeeper keeper(lines);
        LinkContext own = link;
        own.list = nullptr;
        own.svc = &quiet;
        own.stats = stats.get();
        if (part == 0 && !photoFolder.isEmpty()) {
            stats->listNow(photoFolder);
            listed.store(true, std::memory_order_release);
            listed.notify_all();
        }
        Ahead in{lines, keeper, v, nullptr, 0, st, own, quiet, spoke, *stats, {}, {}, {}};
        for (int run = nextParse++; run < runs; run = nextParse++) {
            const int first = run * kRun + 1, last = std::min(k, (run + 1) * kRun);
            RecordBlock* const block = blocks[size_t(run)];
            block->hold(last - first + 1);  // every place of the run is made below
            for (int n = first; n <= last; ++n) {
                // The text of the record after next is asked for while this one is read.
                if (n + 2 <= k) {
                    const char16_t* const at = v[r.starts[size_t(n + 1)]].utf16();
                    const char16_t* const end = v[r.starts[size_t(n + 2)] - 1].utf16();
                    for (const char16_t* p = at; p < end; p += 32) __builtin_prefetch(p);
                }
                PhotoAhead& a = r.photos[size_t(n - 1)];
                in.start(a, r.starts[size_t(n - 1)]);
                try {
                    a.d = block->makeHeld(n - first);
                    a.d->othersmemolist.swap(a.memoRoom);
                    if (!readPhotoRecord(in, n, *a.d) || in.pos != r.starts[size_t(n)]) a.giveUp();
                } catch (...) {
                    a.giveUp();  // read again in order
                }
            }
            parsed[size_t(run)].store(true, std::memory_order_release);
            parsed[size_t(run)].notify_all();
        }
        qsizetype listedHere = 0;
        // Every run is taken by now; a run still being read is waited for.
        if (std::this_thread::get_id() != caller) listed.wait(false, std::memory_order_acquire);
        for (int run = nextResolve++; run < runs; run = nextResolve++) {
            parsed[size_t(run)].wait(false, std::memory_order_acquire);
            const int last = std::min(k, (run + 1) * kRun);
            for (int n = run * kRun + 1; n <= last; ++n) {
                PhotoAhead& a = r.photos[size_t(n - 1)];
                // The next photo's entry in its folder's listing is fetched while this one is resolved.
                if (n < last && r.photos[size_t(n)].d) stats->prefetch(r.photos[size_t(n)].file);
                if (!a.d) continue;
                spoke = false;
                in.start(a, 0);
                try {
                    in.resolveFiles(n);
                    a.listedPhoto = std::move(in.listedPhoto);
                    listedHere += !a.listedPhoto.isEmpty() + qsizetype(in.listedDrawings.size());
                    if (!in.listedDrawings.empty() || !in.missing.isEmpty())
                        a.added = std::make_unique<AheadAdded>(AheadAdded{std::move(in.listedDrawings), std::move(in.missing)});
                } catch (...) {
                    a.giveUp();
                }
            }
        }
        listedLines.fetch_add(listedHere, std::memory_order_relaxed);
    };
    plat::runParts(plat::partsFor(k, 256), work);
    r.listed = listedLines.load(std::memory_order_relaxed);
    return r;
}

// Temporary files that a save cut short left beside the ledgers of a folder: ours, and those of
// earlier versions, the ledger's name and six random letters and digits ("工事A.moto.Xa3b9Q"). A suffix of lower-case letters only
// is a word a user may have chosen ("工事A.moto.backup") and is left alone.
void removeLeftoverSaveFiles(const QString& folder) {
    if (folder.isEmpty()) return;
    plat::removeLeftoverTemporaries(folder);
    static const QRegularExpression leftover(QStringLiteral("^.+\\.(moto|motoe|motok)\\.([A-Za-z0-9]{6})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("^[a-z]{6}$"));
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = leftover.match(f.fileName());
        if (m.hasMatch() && !word.match(m.captured(2)).hasMatch()) QFile::remove(f.absoluteFilePath());
    }
}

// A fresh state for the ledger about to be read: what the program keeps across works carried
// over, empty delivery data of the program's kind.
LedgerState freshLedgerState(const LedgerState& st, const QString& file) {
    LedgerState next;
    next.carryOver(st);
    next.delivery = st.delivery ? st.delivery->createEmpty() : nullptr;
    if (!next.delivery) plat::fail(QStringLiteral("電子納品データがありません。"));
    next.mototyoufilename = file;
    return next;
}

// The ledger file is there, once its network folder is connected; otherwise the user is told.
bool ledgerFileFound(const QString& file, const LedgerServices& svc) {
    if (QFileInfo(file).isFile()) return true;
    svc.connect(file);
    if (QFileInfo(file).isFile()) return true;
    svc.info(QStringLiteral("下記の成果元帳ファイルが見つかりません。 \r   ") + file);
    return false;
}

// The ledger's lines decoded from CP932; `suspect` when a line may hold a value that cannot be
// written back.
LedgerLines decodeLedgerFile(QFile& ledgerFile, const QString& file, bool* suspect) {
    const QString kind = QStringLiteral("成果元帳ファイル「%1」").arg(file);
    std::optional<LedgerLines> lines;
    // The lines are decoded into texts of their own, so nothing points into the bytes after.
    plat::readFileBytes(ledgerFile,
                        [&](QByteArrayView bytes) { lines.emplace(LedgerLines::fromCp932(bytes, kind, suspect)); });
    ledgerFile.close();
    return std::move(*lines);
}

// Reads the blocks of one ledger into a fresh state, in the order the file holds them. A step
// that gives false has told the user why the ledger is refused; a damaged line raises.
class LedgerReader {
public:
    LedgerReader(LedgerState& next, LedgerLines& in, LineNames& names, const QString& file, const LedgerServices& svc)
        : next_(next), in_(in), names_(names), file_(file), svc_(svc) {}

    bool header();
    void folders();
    void deliveryData();
    void classification();
    bool photos();
    void sourceFolders();
    void albumList();
    bool tree();
    // The ledger lies inside its own work folder (its folders may be made).
    bool ownWorkFolder() const { return ownWorkFolder_; }
    // Folder names changed to fit on reading, 「as read」→「as kept」.
    const QStringList& fittedNames() const { return fittedNames_; }

private:
    // Names the line just read; `what` is made only while a damaged line waits to be named.
    template <class What>
    void nameLast(What&& what) {
        if (names_.active()) names_.name(in_.pos() - 1, what());
    }
    bool treeText(QStringList& text, int& from);
    void checkTreeText(const QStringList& text, int from);
    void treeData(const QStringList& text, int from);

    LedgerState& next_;
    LedgerLines& in_;
    LineNames& names_;
    const QString& file_;
    const LedgerServices& svc_;
    bool ownWorkFolder_ = false;
    QStringList fittedNames_;
    FileStatCache stats_;
    LinkContext link_;
};

// Header and program generation: an older program's ledger is refused before anything of the
// open work changes.
bool LedgerReader::header() {
    QString header = in_.atEnd() ? QString() : in_.next();
    nameLast([&] { return QStringLiteral("見出し行"); });
    if (header.startsWith(ledgermarker::header)) {
        header = header.mid(ledgermarker::header.size());
    } else if (header.startsWith(QStringLiteral("テッセル電子納品3 Ver"))) {
        svc_.info(QStringLiteral("本ソフトは「テッセル電子納品3」で作成された成果元帳ですので、本ソフトでは開けません。"));
        return false;
    } else if (!(header.startsWith(QLatin1String("1.01")) || header.startsWith(QLatin1String("1.02")))) {
        svc_.info(QStringLiteral("本ソフトは「テッセル電子納品4」で作成された成果元帳ではありません。"));
        return false;
    }
    int from = 0;
    bool sinhousiki = true;
    for (int field = 1; field <= 6; ++field) {
        const int at = header.indexOf(kLedgerListSep, from);
        if (at < 0) {
            sinhousiki = false;
            break;
        }
        const QString value = header.mid(from, at - from);
        from = at + kLedgerListSep.size();
        switch (field) {
        case 3: next_.deliveryfolder = value; break;
        case 4:
            if (value.size() == 1 && value[0] >= QLatin1Char('0') && value[0] <= QLatin1Char('3'))
                next_.mototreekind = value.toInt();
            break;
        case 5: next_.currentmototreefile = value; break;
        case 6: sinhousiki = value == QLatin1String("true"); break;
        default: break;
        }
    }
    if (!sinhousiki) {
        svc_.info(QStringLiteral("この成果元帳ファイルは「テッセル電子納品２」で作成されたものですので、本ソフトでは開けません\r「テッセル電子納品２」で開いてください。"));
        return false;
    }
    set_kousyulevel_fixed(next_.tree, true, [this](const QString& line) { svc_.trace(line); });
    return true;
}

// Program folder and substitutions (the program keeps its own substitution lists), the work
// folder and its subfolders, photo mode and work type. The subfolders are made only once the
// whole file has been read.
void LedgerReader::folders() {
    in_.next();
    nameLast([&] { return QString(); });
    in_.next();
    const int pairs = countLine(in_, 2, [] { return QStringLiteral("読み替えの数"); });
    names_.nameRange(in_.pos(), in_.pos() + 2 * pairs, QString());
    in_.skip(2 * pairs);

    in_.next();
    const QString storedWork = in_.next();
    const int at = file_.indexOf(QLatin1Char('/') + kWorkFolderName);
    ownWorkFolder_ = at >= 0;
    if (ownWorkFolder_) {
        next_.workfolder = file_.left(at + 1) + kWorkFolderName;
        nameLast([&] { return QString(); });
    } else {
        if (!file_.contains(QLatin1Char('/') + kBackupFolderName)) svc_.box(QStringLiteral("error #8843-2 ") + file_);
        next_.workfolder = storedWork;
        nameLast([&] { return QStringLiteral("作業フォルダ"); });
    }
    next_.gasosuteigenfolder = plat::workReducedCopyFolder(next_.workfolder);
    names_.nameRange(in_.pos(), in_.pos() + 5, QString());
    in_.skip(5);
    next_.torikomifilesfolder = next_.workfolder + QStringLiteral("/取り込みファイルズ");
    next_.mototyoufolder = next_.workfolder + QStringLiteral("/成果元帳");
    next_.seikafolder = next_.workfolder + QStringLiteral("/電子成果");
    next_.koujisyasintyoufolder = next_.workfolder + QStringLiteral("/工事写真帳");
    next_.photomodeflag = in_.next() == QLatin1String("true");
    next_.worktype = in_.nextInt();
    next_.kijyunkind = next_.worktype / 2;
}

// Delivery data, through the marker of the album settings, and the screen style.
void LedgerReader::deliveryData() {
    link_ = next_.linkContext(svc_);
    link_.stats = &stats_;
    const LinkResolver resolve = [this](const QString& f, const QString& kind, const QString& number, bool list) {
        return resolve_linkedfile(f, kind, number, list, link_);
    };
    const int deliveryFrom = in_.pos();
    next_.delivery->readSections(next_.worktype, in_, resolve, svc_);
    names_.nameRange(deliveryFrom, in_.pos(), QStringLiteral("電子納品データ"));

    names_.nameRange(in_.pos(), in_.pos() + 18, QString());
    in_.skip(18);
    next_.gamenstyleno = in_.nextInt();
}

// The classification screen's line.
void LedgerReader::classification() {
    const QString line = in_.next();
    nameLast([&] { return QStringLiteral("工種ツリーの設定"); });
    if (!line.contains(kLedgerListSep)) return;
    int pos = 0;
    for (int field = 1; field <= 5; ++field) {
        const int sep = line.indexOf(kLedgerListSep, pos);
        if (sep < 0) break;
        const QString value = line.mid(pos, sep - pos);
        pos = sep + kLedgerListSep.size();
        bool ok = true;
        switch (field) {
        case 2: next_.kousyutreefilename = value; break;
        case 3: next_.tatemonosaigekai = value.trimmed().toInt(&ok); break;
        case 4: next_.tatemonosaijyoukai = value.trimmed().toInt(&ok); break;
        case 5: next_.kousyutreeexpand = value; break;
        default: break;
        }
        if (!ok) in_.failHere(QStringLiteral("建物の階が数ではありません。"));
    }
}

// The photo records: read ahead on a few threads for a large ledger, the rest in order.
bool LedgerReader::photos() {
    const int count = in_.nextInt();
    if (count < 0 || count > PhotoArray::kCapacity) {
        svc_.info(QStringLiteral("この成果元帳ファイルの写真の数（%1）は上限の%2枚を超えているため開けません。")
                      .arg(count)
                      .arg(PhotoArray::kCapacity));
        return false;
    }
    next_.photos.sdatasuu = count;
    next_.photos.reserve(count);
    InOrder seq{in_, names_, link_, next_, svc_, stats_};
    PhotosAhead ahead;
    if (!names_.active() && count >= ledgerReadAheadFrom)
        ahead = readPhotosAhead(in_, in_.pos(), count, next_, link_, svc_);
    if (link_.list) link_.list->lines.reserve(ahead.listed);
    for (int n = 1; n <= count; ++n) {
        if (n <= ahead.read()) {
            PhotoAhead& a = ahead.photos[size_t(n - 1)];
            if (a.d) {
                if (!a.listedPhoto.isEmpty())
                    add_linked_photo_listing(false, PhotoArray::pageOf(n), std::move(a.listedPhoto), link_);
                if (AheadAdded* const added = a.added.get()) {
                    for (QString& path : added->listedDrawings)
                        add_linked_photo_listing(true, PhotoArray::pageOf(n), std::move(path), link_);
                    if (!added->missing.isEmpty()) next_.missingphotolist.append(std::move(added->missing));
                }
                next_.photos.adopt_sdata(n, std::move(a.d));
                in_.setPos(ahead.starts[size_t(n)]);
                continue;
            }
            in_.setPos(ahead.starts[size_t(n - 1)]);
        }
        next_.photos.create_initialize_sdata(n);
        if (!readPhotoRecord(seq, n, *next_.photos.sdata(n))) return false;
    }
    return true;
}

// Folders of the photo lists: a folder that does not exist is dropped, so nothing of these
// lines is kept as it stands.
void LedgerReader::sourceFolders() {
    in_.next();
    names_.nameRange(in_.pos() - 1, in_.pos() + 2, QString());
    QString v = in_.next();
    if (!QFileInfo(v).isDir()) {
        QString found;
        for (int i = 0; i < next_.yomikae_oldlist.size(); ++i) {
            const QString& old = next_.yomikae_oldlist[i];
            if (old.isEmpty() || !v.startsWith(old)) continue;
            const QString candidate = next_.yomikae_newlist.value(i) + v.mid(old.size());
            if (QFileInfo(candidate).isDir()) {
                found = candidate;
                break;
            }
        }
        v = found;
    }
    next_.sourcecurrentfilename[0] = v;
    v = in_.next();
    next_.sourcecurrentfilename[1] = QFileInfo(v).isDir() ? v : QString();
}

// Album list: read and dropped.
void LedgerReader::albumList() {
    in_.next();
    in_.next();
    names_.nameRange(in_.pos() - 2, in_.pos(), QString());
    next_.albumlist.clear();
}

bool LedgerReader::tree() {
    QStringList text;
    int from = 0;
    if (!treeText(text, from)) return false;
    checkTreeText(text, from);
    treeData(text, from);
    return true;
}

// The tree text through its closing marker; `from` is its first line (1-based). Without its
// opening marker the file is refused: the tree of the work held before must never be taken
// into this ledger.
bool LedgerReader::treeText(QStringList& text, int& from) {
    const QString marker = in_.next();
    if (!marker.contains(QStringLiteral("ツリー本体")))
        in_.failHere(QStringLiteral("error #4322-3 「%1」の行がなく、「%2」があります。").arg(ledgermarker::treetext, marker.left(80)));
    while (!in_.peek().contains(QStringLiteral("ツリーデーター"))) {
        if (in_.atEnd()) in_.failHere(QStringLiteral("「%1」の行がありません。").arg(ledgermarker::treedata));
        text.append(in_.next());
        if (text.size() > kMaxTreeTextLines) {
            svc_.box(QStringLiteral("error #6644"));
            return false;
        }
    }
    names_.nameRange(in_.pos() - static_cast<int>(text.size()), in_.pos(), QStringLiteral("フォルダ名"));
    from = in_.pos() - static_cast<int>(text.size()) + 1;
    in_.next();
    return true;
}

// Every folder name of the tree text can be saved again.
void LedgerReader::checkTreeText(const QStringList& text, int from) {
    fittedNames_ = next_.tree.loadTreeText(text);
    int line = from;
    for (const TreeNode* node : next_.tree.preorder()) {
        const QString problem = nodeTextProblem(node->text, false);
        if (!problem.isEmpty())
            plat::fail(QStringLiteral("成果元帳ファイル「%1」の%2行目を読めません。\r").arg(file_).arg(line) + problem +
                       QStringLiteral("「%1」").arg(node->text));
        ++line;
    }
}

// The folders' photo lists, expansion and selection. A count of folders other than the tree
// text's lines would put every list after a lost line on the wrong folder: refused.
void LedgerReader::treeData(const QStringList& text, int from) {
    const int nodes = in_.nextInt();
    if (nodes != next_.tree.count())
        in_.failHere(QStringLiteral("error #4232 フォルダの数「%1」がツリー本体（%2～%3行目）の%4行と合いません。"
                                    "ツリー本体の行が消えたか増えています。")
                         .arg(nodes)
                         .arg(from)
                         .arg(from + text.size() - 1)
                         .arg(text.size()));
    int index = 0;
    for (TreeNode* node : next_.tree.preorder()) {
        node->data = std::make_unique<tnodeinfo>();
        const int c = countLine(in_, 1, [&] { return QStringLiteral("フォルダ「%1」の写真の数").arg(node->text); });
        if (names_.active())
            names_.nameRange(in_.pos(), in_.pos() + c, QStringLiteral("フォルダ%1「%2」の写真").arg(index).arg(node->text));
        ++index;
        node->data->alist.reserve(c);
        for (int k = 0; k < c; ++k) {
            QString name = in_.keep(in_.nextView());
            if (plat::startsWithLatin1(name, QLatin1String("pathh/")) || plat::startsWithLatin1(name, QLatin1String("pathh\\")))
                svc_.box(QStringLiteral("error #3221 ここには来ない筈"));
            node->data->alist.append(std::move(name));
        }
    }
    next_.tree.pendingexpandflags = in_.next();
    next_.tree.savedselectedindex = in_.nextInt();
    next_.tree.selected = next_.tree.nodeAt(next_.tree.savedselectedindex);
    in_.nextInt();  // level: fixed by the header
}

// A work folder the four folders may be made in: the one holding the ledger, or a stored one
// that names an existing folder by an absolute path other than a root (a backup from another
// machine may name a drive letter, an unplugged stick or nothing at all).
bool usableWorkFolder(const QString& folder, bool ownWorkFolder) {
    if (ownWorkFolder) return true;
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() && !is_driveonly(folder);
}

// The ledger read whole becomes the open work; the work folder's four folders are made where
// they are missing.
void adoptLedger(LedgerState& st, LedgerState&& next, bool ownWorkFolder) {
    if (usableWorkFolder(next.workfolder, ownWorkFolder)) {
        for (const QString& folder :
             {next.torikomifilesfolder, next.mototyoufolder, next.seikafolder, next.koujisyasintyoufolder})
            QDir().mkpath(folder);
    }
    // The album's reduced copies are written atomically too; a cut write leaves its temporary.
    plat::removeLeftoverTemporaries(next.gasosuteigenfolder);
    st = std::move(next);
    st.delivery->commit();
}

}  // namespace

bool mototyouopenn(LedgerState& st, const QString& file, const LedgerServices& svc) {
    return plat::guarded(10850, [&]() -> bool {
        LedgerState next = freshLedgerState(st, file);
        if (!ledgerFileFound(file, svc)) return false;
        removeLeftoverSaveFiles(QFileInfo(file).absolutePath());
        if (!st.datafolder.isEmpty()) removeLeftoverSaveFiles(st.datafolder + QLatin1Char('/') + kBackupFolderName);

        QFile ledgerFile;
        QString why;
        if (plat::openForReading(ledgerFile, file, &why) != plat::ReadOpen::opened)
            plat::fail(QStringLiteral("成果元帳ファイルを読めません") + (why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why)) +
                       QStringLiteral("。\r") + file);
        // The text, its lines and the records made from them take about five times the file's
        // size on this thread's heap (the bytes are mapped); the room leaves some to spare.
        const plat::HeapRoom room(size_t(std::max<qint64>(ledgerFile.size(), 0)) * 8);
        bool suspect = false;
        LedgerLines in = decodeLedgerFile(ledgerFile, file, &suspect);
        LineNames names(suspect ? unstorableLines(in.views()) : std::vector<int>());
        LedgerReader read(next, in, names, file, svc);
        if (!read.header()) return false;
        read.folders();
        read.deliveryData();
        read.classification();
        if (!read.photos()) return false;
        read.sourceFolders();
        read.albumList();
        if (!read.tree()) return false;

        const QString unstorable = names.problem(file, in);
        if (!unstorable.isEmpty()) plat::fail(unstorable);
        adoptLedger(st, std::move(next), read.ownWorkFolder());
        if (!read.fittedNames().isEmpty()) svc.info(fitted_folder_names_message(file, read.fittedNames()));
        return true;
    });
}

}  // namespace t4
