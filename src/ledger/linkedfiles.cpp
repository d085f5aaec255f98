/*
 * Maps a linked file to a mirror path under the import folder, copies files there, and picks which
 * of the two places to use. resolve_linkedfile first makes the choice, then lists the file if the
 * choice asks for it. Copying and choosing both go through mirrorRest, so a copy is looked for
 * where filetorikomi put it. LinkContext carries the folder, the flag that sets the search order,
 * and the optional list, services and file checks. Dated listing lines wait in a queue and get
 * their dates on the first read, in the order they were added.
 */
#include "ledger/linkedfiles.h"

#include "common/textutil.h"
#include "ledger/filestatcache.h"
#include "ledger/ledgerservices.h"
#include "platform/errorchain.h"
#include "platform/unitscan.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace t4 {

namespace {

bool fileExists(const QString& path) {
    QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

// Whether `kind` is one of the "#"-closed kinds.
bool isHeaded(const QString& headedKinds, const QString& kind) {
    // Whole names are compared, so "PHOTO.XML" is not found in "PHOTO.XML参#". The piece after the
    // last "#" is empty, so an empty kind counts as headed.
    qsizetype from = 0;
    while (from <= headedKinds.size()) {
        qsizetype hash = headedKinds.indexOf(QLatin1Char('#'), from);
        if (hash < 0) hash = headedKinds.size();
        if (QStringView(headedKinds).mid(from, hash - from) == kind) return true;
        from = hash + 1;
    }
    return false;
}

void wrapInto(QStringList& lines, const QString& line) {
    // 86 characters a line; the lines that follow are indented by four blanks.
    if (line.size() <= 85) {
        lines.append(line);
        return;
    }
    lines.append(line.left(86));
    // Ends on a piece shorter than 82, which may be empty: 200 characters give 86, 82 and 32,
    // while exactly 86 give a full line and then four blanks alone.
    for (qsizetype pos = 86;;) {
        const qsizetype take = std::min<qsizetype>(82, line.size() - pos);
        lines.append(QStringLiteral("    ") + line.mid(pos, take));
        pos += take;
        if (take < 82) break;
    }
}

}  // namespace

LinkedFileLines& LinkedFileLines::operator=(const QStringList& lines) {
    // Lines still queued belong to the old contents and would otherwise turn up after the new
    // ones.
    pending_.clear();
    lines_ = lines;
    return *this;
}

const QStringList& LinkedFileLines::get() const {
    // A const read may change the mutable members, so two threads reading one object need a lock.
    if (!pending_.empty()) flush();
    return lines_;
}

void LinkedFileLines::flush() const {
    // The queue is swapped out whole, so later plain lines go straight to lines_ again; room made
    // by reserve() goes with it.
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
        const QString head = p.number < 0 ? p.text
                                          : p.text + QString::number(p.number) + QStringLiteral("　　") + p.datePath;
        const QString line = p.dated ? head + format_filedate_text(p.datePath) : head;
        if (p.wrap) wrapInto(lines_, line);
        else lines_.append(line);
    }
}

void LinkedFileLines::append(const QString& line) {
    // While anything is queued a plain line must queue too, or it would overtake the dated lines
    // added before it.
    if (pending_.empty()) lines_.append(line);
    else pending_.push_back({line, QString(), false, false});
}

void LinkedFileLines::appendWrapped(const QString& line) {
    if (pending_.empty()) wrapInto(lines_, line);
    else pending_.push_back({line, QString(), true, false});
}

void LinkedFileLines::appendDated(QString head, QString path) {
    pending_.push_back({std::move(head), std::move(path), true, true});
}

// The number must be 0 or more: flush() takes a negative one as the mark of a finished head and
// would leave out both number and path.
void LinkedFileLines::appendNumberedDated(QString lead, int number, QString path) {
    pending_.push_back({std::move(lead), std::move(path), true, true, number});
}

void LinkedFileLines::clear() {
    lines_.clear();
    pending_.clear();
}

namespace {

// Whether the path holds a backslash, a colon, "//" or "..": eight units at a time where SSE2 is
// there. False means the path is taken as it is.
bool holdsUnusualUnits(const char16_t* f, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    // One step reads f[at] to f[at + 8], eight units and their right neighbours, so it needs nine;
    // shorter paths take the plain loop below.
    if (n >= 9) {
        const __m128i backslash = _mm_set1_epi16(short(u'\\')), colon = _mm_set1_epi16(short(u':')),
                      slash = _mm_set1_epi16(short(u'/')), dot = _mm_set1_epi16(short(u'.'));
        // Each unit beside the one after it, while both lie inside the path; the last block
        // overlaps the one before it, and the last unit is looked at on its own.
        for (;; i += 8) {
            // Held at n - 9 so that neither load runs past the end. With n = 20 the blocks start
            // at 0, 8 and 11.
            const qsizetype at = std::min(i, n - 9);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + at + 1));
            const __m128i pair = _mm_and_si128(_mm_cmpeq_epi16(v, next),
                                               _mm_or_si128(_mm_cmpeq_epi16(v, slash), _mm_cmpeq_epi16(v, dot)));
            const __m128i hit =
                _mm_or_si128(pair, _mm_or_si128(_mm_cmpeq_epi16(v, backslash), _mm_cmpeq_epi16(v, colon)));
            if (_mm_movemask_epi8(hit)) return true;
            if (at == n - 9) break;
        }
        // The last unit was loaded just as a neighbour: a pair ending there is already found, a
        // backslash or colon is not.
        return f[n - 1] == u'\\' || f[n - 1] == u':';
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = f[i];
        if (c == u'\\' || c == u':' || ((c == u'/' || c == u'.') && i + 1 < n && f[i + 1] == c)) return true;
    }
    return false;
}

// The part of `file` that its mirror keeps under the import folder, as a view into `file` or,
// when it had to be mended, into `s`; none for a name that would lead out of that folder ("..").
std::optional<QStringView> mirrorRest(const QString& file, QString& s, const LedgerServices& svc) {
    // Most names hold no backslash, colon or doubled slash: they are taken as they are, in one
    // pass that also looks for a ".." part.
    const char16_t* const f = reinterpret_cast<const char16_t*>(file.constData());
    const qsizetype n = file.size();
    if (!holdsUnusualUnits(f, n)) return QStringView(file).mid(n > 0 && f[0] == u'/' ? 1 : 0);
    // The quick scan also hits dots inside a name. Here "a..b/c.jpg" stays plain and is used as it
    // stands, while "a/../c.jpg" sets up, since its dots fill a whole part between slashes.
    bool plain = true, up = false;
    for (qsizetype i = 0; i < n && plain; ++i) {
        const char16_t c = f[i];
        plain = c != u'\\' && c != u':' && !(c == u'/' && i + 1 < n && f[i + 1] == u'/');
        up = up || (c == u'.' && i + 1 < n && f[i + 1] == u'.' && (i == 0 || f[i - 1] == u'/') &&
                    (i + 2 == n || f[i + 2] == u'/'));
    }
    if (plain) {
        if (up) return std::nullopt;
        return QStringView(file).mid(n > 0 && f[0] == u'/' ? 1 : 0);
    }
    // The result may be a view into s, so the caller's s must outlive it unchanged.
    // "\\srv\p\b.jpg" ends up as "srv/p/b.jpg".
    s = file;
    if (s.startsWith(QLatin1String("//")) || s.startsWith(QLatin1String("\\\\"))) s = s.mid(2);
    if (s.contains(QLatin1Char('\\'))) s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Needs the backslashes turned first, so that "C:\a.jpg" matches too. Just the colon goes: the
    // result "C/a.jpg" stays apart from the same name on drive D.
    const int drive = s.indexOf(QLatin1String(":/"));
    if (drive >= 0) s.remove(drive, 1);
    if (s.contains(QLatin1Char(':'))) svc.box(QStringLiteral("error #9988 ") + file);
    while (s.contains(QLatin1String("//"))) s.replace(QLatin1String("//"), QLatin1String("/"));
    qsizetype lead = 0;
    while (lead < s.size() && s.at(lead) == QLatin1Char('/')) ++lead;
    // A copy never lies outside the import folder.
    const QStringView rest = QStringView(s).mid(lead);
    const char16_t* r = rest.utf16();
    // Looked for again in the mended text, because the ".." of "a\..\b" stands between slashes
    // only now.
    for (qsizetype i = 0, m = rest.size(); i + 1 < m; ++i)
        if (r[i] == u'.' && r[i + 1] == u'.' && (i == 0 || r[i - 1] == u'/') && (i + 2 == m || r[i + 2] == u'/'))
            return std::nullopt;
    return rest;
}

}  // namespace

QString make_torikomipath(const QString& file, const QString& torikomifilesfolder, const LedgerServices& svc) {
    QString s;
    const std::optional<QStringView> rest = mirrorRest(file, s, svc);
    // filetorikomi and choose_nonblank_linkedfile test for this empty string; other results hold
    // at least the slash after the folder.
    if (!rest) return {};
    QString out;
    out.reserve(torikomifilesfolder.size() + 1 + rest->size());
    out += torikomifilesfolder;
    out += QLatin1Char('/');
    out += *rest;
    return out;
}

QString filetorikomi(const QString& file, const QString& torikomifilesfolder, const LedgerServices& svc) {
    svc.trace(QStringLiteral("filetorikomiiii#1 afilename=") + file);
    if (!fileExists(file)) svc.box(QStringLiteral("error #3212-1 afilename=") + file);
    const QString copy = make_torikomipath(file, torikomifilesfolder, svc);
    svc.trace(QStringLiteral("filetorikomiiii#2 copy=") + copy);
    if (copy.isEmpty()) plat::fail(QStringLiteral("取り込み先に使えないファイル名です。\r") + file);
    const QString folder = QFileInfo(copy).absolutePath();
    QDir().mkpath(folder);
    svc.trace(QStringLiteral("filetorikomiiii#3"));
    if (!fileExists(file)) svc.box(QStringLiteral("error #3212-2 afilename=") + file);
    if (!QFileInfo(folder).isDir()) svc.box(QStringLiteral("error #3213"));
    // Copy beside the target first, so an earlier copy survives a failed one.
    const QString temp = copy + QStringLiteral(".torikomi-tmp");
    // QFile::copy does not overwrite, so a temporary file left by an earlier run would block it.
    QFile::remove(temp);
    svc.trace(QStringLiteral("filetorikomiiii#4"));
    if (const QString why = plat::notRegularFileReason(file); !why.isEmpty())
        plat::fail(QStringLiteral("ファイルを取り込めませんでした（%1）。\r").arg(why) + file);
    if (!QFile::copy(file, temp))
        plat::fail(QStringLiteral("ファイルを取り込めませんでした。\r") + file + QStringLiteral("\r→ ") + copy);
    svc.trace(QStringLiteral("filetorikomiiii#5"));
    // QFile::rename does not overwrite either, so the old copy has to go, but not before the new
    // one is complete beside it.
    QFile::remove(copy);
    if (!QFile::rename(temp, copy)) {
        QFile::remove(temp);
        plat::fail(QStringLiteral("ファイルを取り込めませんでした。\r") + copy);
    }
    svc.trace(QStringLiteral("filetorikomiiii#6"));
    const QDateTime mtime = QFileInfo(file).lastModified();
    svc.trace(QStringLiteral("filetorikomiiii#7"));
    if (!mtime.isValid()) svc.info(QStringLiteral("error #8844"));
    svc.trace(QStringLiteral("filetorikomiiii#8"));
    // setFileTime needs an open file, and ReadWrite opens it without cutting off the copied
    // contents.
    QFile f(copy);
    if (f.open(QIODevice::ReadWrite)) {
        f.setFileTime(mtime, QFileDevice::FileModificationTime);
        f.close();
    }
    svc.trace(QStringLiteral("filetorikomiiii#9"));
    return copy;
}

LinkedFileChoice choose_linkedfile(const QString& file, const LinkContext& ctx) {
    // These names come back unchanged and unlisted, with no file looked at.
    if (file.isEmpty() || plat::indexOfText(file, 0, u"blank.jpg") >= 0)
        return {file, false};
    return choose_nonblank_linkedfile(file, ctx);
}

LinkedFileChoice choose_nonblank_linkedfile(const QString& file, const LinkContext& ctx) {
    static const LedgerServices none;
    const LedgerServices& svc = ctx.svc ? *ctx.svc : none;
    // With the flag off the copy is tried first and the file's own place second; with it on, the
    // other way round. listed is true when the second place was used and holds the file.
    if (!ctx.filekanrenflag) {
        // No copy in an empty import folder; a name with a colon still goes through mirrorRest,
        // which may complain about it.
        if (ctx.stats && !ctx.torikomifilesfolder.isEmpty() && ctx.stats->holdsNothing(ctx.torikomifilesfolder) &&
            plat::indexOfUnit(file, 0, u':') < 0)
            return {file, fileIsFile(file, ctx.stats)};
        // The copy is looked for first; its path is made only when it is there.
        QString s;
        const std::optional<QStringView> rest = mirrorRest(file, s, svc);
        if (rest) {
            const bool there = ctx.stats ? ctx.stats->isFileUnder(ctx.torikomifilesfolder, *rest)
                                         : fileIsFile(ctx.torikomifilesfolder + QLatin1Char('/') + rest->toString(), nullptr);
            if (there) {
                QString path;
                path.reserve(ctx.torikomifilesfolder.size() + 1 + rest->size());
                path += ctx.torikomifilesfolder;
                path += QLatin1Char('/');
                path += *rest;
                return {path, false};
            }
        }
        return {file, fileIsFile(file, ctx.stats)};
    }
    // Made before the file's own place is checked, so mirrorRest reports a stray colon even when
    // the copy is not needed.
    const QString copy = make_torikomipath(file, ctx.torikomifilesfolder, svc);
    if (fileIsFile(file, ctx.stats)) return {file, false};
    if (copy.isEmpty()) return {file, false};
    // The copy's path is returned even when no file is there; the branch above falls back to the
    // given name instead.
    return {copy, fileIsFile(copy, ctx.stats)};
}

QString linked_listing_head(const QString& kind, const QString& number, const QString& result) {
    if (kind == QLatin1String("PHOTO.XML")) {
        QString head;
        head.reserve(3 + number.size() + result.size());
        head += QLatin1Char('P');
        head += number;
        head += u"　　";
        head += result;
        return head;
    }
    if (kind.contains(QLatin1String("DRAW"))) return result;
    return number + QStringLiteral("　　") + result;
}

namespace {

// The heading of the kind, before its first line.
void headKind(LinkedFileList& l, const QString& kind) {
    // A kind is headed once: if another kind was headed in between, a later line of the first goes
    // to the end without a new heading.
    if (!isHeaded(l.headedKinds, kind)) {
        l.lines.append(QString());
        if (kind == QLatin1String("PHOTO.XML"))
            l.lines.append(QStringLiteral("************************ PHOTO.XMLに関連付けた写真 ************************"));
        else if (kind == QStringLiteral("PHOTO.XML参"))
            l.lines.append(QStringLiteral("************************ PHOTO.XMLに関連付けた参考図 ************************"));
        else
            l.lines.append(QStringLiteral("************************ ") + kind +
                           QStringLiteral("に関連付けたファイル ************************"));
        l.headedKinds += kind + QLatin1Char('#');
    }
}

// Heads `kind` unless it is the kind headed last, as a photo's mostly is (no search of the
// others then), and adds the numbered line.
[[gnu::always_inline]] inline void addNumbered(LinkedFileList& l, const QString& kind, QString lead, int number,
                                            QString result) {
    const char16_t* const k = reinterpret_cast<const char16_t*>(kind.constData());
    const char16_t* const h = reinterpret_cast<const char16_t*>(l.headedKinds.constData());
    // With "A#PHOTO.XML#" (12 units) and a kind of 9, at is 12 - 9 - 1 = 2. The "#" before it is
    // tested too, or "XML" would match the end of "PHOTO.XML#".
    const qsizetype at = l.headedKinds.size() - kind.size() - 1;
    const bool last = at >= 0 && h[at + kind.size()] == u'#' && std::equal(k, k + kind.size(), h + at) &&
                      (at == 0 || h[at - 1] == u'#');
    if (!last) headKind(l, kind);
    l.lines.appendNumberedDated(std::move(lead), number, std::move(result));
}

}  // namespace

void add_linked_listing(const QString& kind, QString head, QString result, const LinkContext& ctx) {
    if (!ctx.list) return;
    static const LedgerServices none;
    const LedgerServices& svc = ctx.svc ? *ctx.svc : none;
    LinkedFileList& l = *ctx.list;
    headKind(l, kind);
    // A date form of the program's own is taken now; the file's date is read when listed.
    if (svc.formatFiledateText) l.addLine(head + svc.formatFiledateText(result));
    else l.lines.appendDated(std::move(head), std::move(result));
}

void add_linked_listing(const QString& kind, int number, QString result, const LinkContext& ctx) {
    if (!ctx.list) return;
    static const LedgerServices none;
    const LedgerServices& svc = ctx.svc ? *ctx.svc : none;
    const bool photo = kind == QLatin1String("PHOTO.XML");
    // These cannot wait as lead and number: the program's own date form is applied at once, and a
    // DRAW line shows no number. Both take the overload with a finished head.
    if (svc.formatFiledateText || (!photo && kind.contains(QLatin1String("DRAW")))) {
        add_linked_listing(kind, linked_listing_head(kind, QString::number(number), result), result, ctx);
        return;
    }
    addNumbered(*ctx.list, kind, photo ? QStringLiteral("P") : QString(), number, std::move(result));
}

void add_linked_photo_listing(bool drawing, int number, QString result, const LinkContext& ctx) {
    if (!ctx.list) return;
    static const QString photoKind = QStringLiteral("PHOTO.XML"), drawingKind = QStringLiteral("PHOTO.XML参");
    const QString& kind = drawing ? drawingKind : photoKind;
    if (ctx.svc && ctx.svc->formatFiledateText) {
        add_linked_listing(kind, number, std::move(result), ctx);
        return;
    }
    static const QString photoLead = QStringLiteral("P");
    // No DRAW test is needed, as neither of the two kinds contains it.
    addNumbered(*ctx.list, kind, drawing ? QString() : photoLead, number, std::move(result));
}

void list_linkedfile(const QString& kind, const QString& number, const QString& result, const LinkContext& ctx) {
    // Tested here as well, so that no head is built when there is no list.
    if (ctx.list) add_linked_listing(kind, linked_listing_head(kind, number, result), result, ctx);
}

QString resolve_linkedfile(const QString& file, const QString& kind, const QString& number, bool list,
                           const LinkContext& ctx) {
    LinkedFileChoice c = choose_linkedfile(file, ctx);
    // Must come before the return moves the path out. The list argument affects the listing, not
    // which path is chosen.
    if (c.listed && list) list_linkedfile(kind, number, c.path, ctx);
    return std::move(c.path);
}

}  // namespace t4
