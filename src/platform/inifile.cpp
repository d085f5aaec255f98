#include "platform/inifile.h"
#include "platform/linefield.h"

#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/keptformats.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <ctime>

namespace plat {
namespace {

struct RawLine {
    QByteArray bytes;  // without the line end
    QByteArray end;    // "\r\n", "\n", "\r" or "" for a last line without an end
    QByteArray lead;   // a UTF-8 byte-order mark before the first line, kept as it was
};

// Lines end at CR LF, LF or a lone CR, as the system's own INI reader splits them.
std::vector<RawLine> splitLines(const QByteArray& data) {
    std::vector<RawLine> out;
    qsizetype start = 0;
    QByteArray lead;
    if (data.startsWith("\xEF\xBB\xBF")) {
        lead = data.left(3);
        start = 3;
    }
    const qsizetype size = data.size();
    while (start < size) {
        qsizetype at = start;
        while (at < size && data[at] != '\n' && data[at] != '\r') ++at;
        RawLine l;
        l.bytes = data.mid(start, at - start);
        if (at < size) {
            const bool crlf = data[at] == '\r' && at + 1 < size && data[at + 1] == '\n';
            l.end = crlf ? QByteArray("\r\n") : data.mid(at, 1);
            at += l.end.size();
        }
        start = at;
        out.push_back(std::move(l));
    }
    if (!lead.isEmpty()) {
        if (out.empty()) out.push_back({});
        out.front().lead = lead;
    }
    return out;
}

// Section name of a "[name]" line, or a null string.
QString sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

// Key of a "key=value" line, or a null string.
QString keyOf(const QString& line, QString* value = nullptr) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return QString();
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';'))) return QString();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return line.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

enum class KeyMatch { no, yes, unknown };

// Whether the line's key is `key`, told from its bytes when those before the first '=' are
// ASCII: a byte '=' is never part of a CP932 pair, nor does any other byte decode to '=', so the
// decoded line has its first '=' at the same place and the same key. unknown: decode to tell.
KeyMatch asciiKeyMatch(const QByteArray& bytes, const QString& key) {
    const qsizetype eq = bytes.indexOf('=');
    if (eq < 0) return KeyMatch::no;
    const char* const p = bytes.constData();
    for (qsizetype i = 0; i < eq; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return KeyMatch::unknown;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype from = 0, to = eq;
    while (from < to && blank(p[from])) ++from;
    while (to > from && blank(p[to - 1])) --to;
    if (from < to && p[from] == ';') return KeyMatch::no;  // a comment line
    return QLatin1StringView(p + from, to - from).compare(key, Qt::CaseInsensitive) == 0 ? KeyMatch::yes : KeyMatch::no;
}

struct Batch {
    int depth = 0;
    std::map<QString, std::vector<RawLine>> files;  // changed files, as they will be written
};
Batch& batch() {
    static Batch b;
    return b;
}

QByteArray joinLines(const std::vector<RawLine>& lines) {
    QByteArray out;
    for (const RawLine& l : lines) out += l.lead + l.bytes + l.end;
    return out;
}

// What tells one version of a file from the next: a replacement by rename has another inode, an
// edit in place another size or change time.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{}, ctime{};
    bool operator==(const FileStamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

bool stampOf(const QString& path, FileStamp& stamp) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

// Settings are read many times over at start-up: the split lines of each settled file read are
// kept while its stamp stays the same, so a read costs one stat instead of an open, read and split.
struct ReadCache {
    std::mutex lock;
    std::map<QString, std::pair<FileStamp, std::shared_ptr<const std::vector<RawLine>>>> files;
};
ReadCache& readCache() {
    static ReadCache c;
    return c;
}

void forgetCached(const QString& path) {
    std::lock_guard<std::mutex> hold(readCache().lock);
    readCache().files.erase(path);
}

std::shared_ptr<const std::vector<RawLine>> loadLines(const QString& path) {
    if (batch().depth > 0) {
        const auto it = batch().files.find(path);
        if (it != batch().files.end()) return std::make_shared<const std::vector<RawLine>>(it->second);
    }
    FileStamp before;
    const bool stamped = stampOf(path, before);
    if (stamped) {
        std::lock_guard<std::mutex> hold(readCache().lock);
        const auto it = readCache().files.find(path);
        if (it != readCache().files.end() && it->second.first == before) return it->second.second;
    }
    QFile f;
    if (openForReading(f, path) != ReadOpen::opened) return nullptr;
    auto lines = std::make_shared<const std::vector<RawLine>>(splitLines(f.readAll()));
    f.close();
    // Kept only when nothing changed the file while it was read, and when it was last modified
    // long enough ago that a change within the same tick of its clock cannot follow unseen
    // (some file systems keep times to 2 s).
    FileStamp after;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto settled = [&now](const timespec& t) { return t.tv_sec + 3 < now.tv_sec; };
    if (stamped && stampOf(path, after) && after == before && settled(after.mtime)) {
        std::lock_guard<std::mutex> hold(readCache().lock);
        readCache().files[path] = {before, lines};
    } else {
        forgetCached(path);
    }
    return lines;
}

bool loadLines(const QString& path, std::vector<RawLine>& lines) {
    const auto read = loadLines(path);
    if (!read) return false;
    lines = *read;
    return true;
}

bool writeLines(const QString& path, const std::vector<RawLine>& lines, QString* error) {
    forgetCached(path);
    return writeFileAtomic(path, joinLines(lines), error);
}

// Whether a line may be a "[name]" line: its first byte past ASCII blanks is '[' or not ASCII
// (a full-width blank may stand before the bracket). Other lines are not decoded to look.
bool maybeSection(const QByteArray& bytes) {
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == ' ' || (u >= '\t' && u <= '\r')) continue;
        return u == '[' || u >= 0x80;
    }
    return false;
}

// Index range [first, last) of the lines of a section (after its header), or first = -1.
void findSection(const std::vector<RawLine>& lines, const QString& section, int& header, int& end) {
    header = -1;
    end = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (!maybeSection(lines[i].bytes)) continue;
        const QString s = sectionOf(fromCp932(lines[i].bytes));
        if (s.isNull()) continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (same(s, section)) header = i;
    }
    if (header >= 0) end = static_cast<int>(lines.size());
}

}  // namespace

namespace {

// A settled file's lines decoded once for the many reads of it at start-up: kept while the read
// cache hands out the same lines (held here, so their address is not reused).
struct DecodedLines {
    std::shared_ptr<const std::vector<RawLine>> lines;
    std::vector<QString> sections;  // a line's section name, or null
    std::vector<QString> keys;      // a line's key, or null
    std::vector<QString> values;
    bool decoded = false;

    void decode() {
        const std::size_t n = lines->size();
        sections.resize(n);
        keys.resize(n);
        values.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const QByteArray& bytes = (*lines)[i].bytes;
            const QString text = fromCp932(bytes);
            if (maybeSection(bytes)) sections[i] = sectionOf(text);
            keys[i] = keyOf(text, &values[i]);
        }
        decoded = true;
    }

    const QString* find(const QString& section, const QString& key) const {
        const int n = static_cast<int>(sections.size());
        int header = -1;
        for (int i = 0; i < n; ++i) {
            if (sections[i].isNull()) continue;
            if (header >= 0) break;
            if (same(sections[i], section)) header = i;
        }
        if (header < 0) return nullptr;
        for (int i = header + 1; i < n && sections[i].isNull(); ++i)
            if (!keys[i].isNull() && same(keys[i], key)) return &values[i];
        return nullptr;
    }
};

// The lines of the last few files read twice or more on this thread, decoded.
DecodedLines* decodedLines(const std::shared_ptr<const std::vector<RawLine>>& lines) {
    thread_local DecodedLines kept[4];
    thread_local int next = 0;
    for (DecodedLines& d : kept) {
        if (d.lines != lines) continue;
        if (!d.decoded) d.decode();
        return &d;
    }
    kept[next] = DecodedLines{lines, {}, {}, {}, false};  // decoded on its second read
    next = (next + 1) % 4;
    return nullptr;
}

}  // namespace

QString iniRead(const QString& path, const QString& section, const QString& key, const QString& def) {
    const auto read = loadLines(path);
    if (!read) return def;
    if (const DecodedLines* decoded = decodedLines(read)) {
        const QString* value = decoded->find(section, key);
        return value ? *value : def;
    }
    const std::vector<RawLine>& lines = *read;
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0) return def;
    for (int i = header + 1; i < end; ++i) {
        if (asciiKeyMatch(lines[i].bytes, key) == KeyMatch::no) continue;
        QString value;
        const QString k = keyOf(fromCp932(lines[i].bytes), &value);
        if (!k.isNull() && same(k, key)) return value;
    }
    return def;
}

QStringList iniKeys(const QString& path, const QString& section) {
    QStringList keys;
    const auto read = loadLines(path);
    if (!read) return keys;
    const std::vector<RawLine>& lines = *read;
    int header, end;
    findSection(lines, section, header, end);
    for (int i = header + 1; header >= 0 && i < end; ++i) {
        const QString k = keyOf(fromCp932(lines[i].bytes));
        if (!k.isNull() && !k.isEmpty()) keys << k;
    }
    return keys;
}

QStringList iniSections(const QString& path) {
    QStringList out;
    const auto read = loadLines(path);
    if (!read) return out;
    const std::vector<RawLine>& lines = *read;
    for (const RawLine& l : lines) {
        const QString s = sectionOf(fromCp932(l.bytes));
        if (!s.isNull()) out << s;
    }
    return out;
}

static bool editKey(const QString& path, const QString& section, const QString& key, const QString* value,
                    QString* error) {
    std::vector<RawLine> lines;
    const bool existed = loadLines(path, lines);
    if (!existed && QFile::exists(path)) {
        if (error) *error = QStringLiteral("ファイルを読めません: ") + path;
        return false;
    }
    // A character CP932 lacks would be written as "?", one it changes would read back as
    // another: the file stays as it was.
    for (const QString& part : {section, key, value ? *value : QString()}) {
        if (const Unheld u = firstUnheld(part, {Kept::ini}); u) {
            if (error)
                *error = QStringLiteral("%1 の設定値 [%2] %3 に書く「%4」の文字%5 は Shift_JIS（CP932）で保存できません。")
                             .arg(QFileInfo(path).fileName(), section, key, valueForMessage(part), characterForMessage(u.what));
            return false;
        }
    }
    const QByteArray newLine = value ? toCp932(key + QLatin1Char('=') + *value) : QByteArray();
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0) {
        if (!value) return true;
        if (!lines.empty() && lines.back().end.isEmpty()) lines.back().end = "\r\n";
        lines.push_back({toCp932(QLatin1Char('[') + section + QLatin1Char(']')), "\r\n", {}});
        lines.push_back({newLine, "\r\n", {}});
    } else {
        int found = -1;
        for (int i = header + 1; i < end; ++i) {
            const QString k = keyOf(fromCp932(lines[i].bytes));
            if (!k.isNull() && same(k, key)) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            // The same line again: the file stays as it is.
            if (value && lines[found].bytes == newLine) return true;
            if (value)
                lines[found].bytes = newLine;
            else
                lines.erase(lines.begin() + found);
        } else if (value) {
            // After the section's last non-blank line.
            int at = end;
            while (at - 1 > header && lines[at - 1].bytes.trimmed().isEmpty()) --at;
            if (at - 1 >= 0 && lines[at - 1].end.isEmpty()) lines[at - 1].end = "\r\n";
            lines.insert(lines.begin() + at, RawLine{newLine, "\r\n", {}});
        } else {
            return true;
        }
    }
    if (batch().depth > 0) {
        batch().files[path] = std::move(lines);
        return true;
    }
    return writeLines(path, lines, error);
}

IniWriteBatch::IniWriteBatch() { ++batch().depth; }

IniWriteBatch::~IniWriteBatch() {
    commit();
    --batch().depth;
}

bool IniWriteBatch::commit(QString* error) {
    bool ok = true;
    auto files = std::move(batch().files);
    batch().files.clear();
    for (const auto& [path, lines] : files) {
        QString why;
        if (!writeLines(path, lines, &why) && ok) {
            ok = false;
            if (error) *error = why.isEmpty() ? path : path + QStringLiteral(": ") + why;
        }
    }
    return ok;
}

bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error) {
    // A line break would end the key's line early and leave the rest of the value as a line of
    // its own.
    if (holdsLineBreak(value) || holdsLineBreak(key) || holdsLineBreak(section)) {
        if (error)
            *error = QStringLiteral("設定値に改行を含めることはできません（%1/%2）。").arg(valueForMessage(section), valueForMessage(key));
        return false;
    }
    return editKey(path, section, key, &value, error);
}

bool iniDeleteKey(const QString& path, const QString& section, const QString& key, QString* error) {
    return editKey(path, section, key, nullptr, error);
}

}  // namespace plat
