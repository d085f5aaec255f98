#include "platform/inifile.h"

#include "platform/atomicfile.h"
#include "platform/cp932.h"

#include <QFile>
#include <map>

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

struct Batch {
    int depth = 0;
    std::map<QString, std::vector<RawLine>> files;  // changed files, as they will be written
};
Batch& batch() {
    static Batch b;
    return b;
}

bool loadLines(const QString& path, std::vector<RawLine>& lines) {
    if (batch().depth > 0) {
        const auto it = batch().files.find(path);
        if (it != batch().files.end()) {
            lines = it->second;
            return true;
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    lines = splitLines(f.readAll());
    return true;
}

QByteArray joinLines(const std::vector<RawLine>& lines) {
    QByteArray out;
    for (const RawLine& l : lines) out += l.lead + l.bytes + l.end;
    return out;
}

// Index range [first, last) of the lines of a section (after its header), or first = -1.
void findSection(const std::vector<RawLine>& lines, const QString& section, int& header, int& end) {
    header = -1;
    end = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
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

QString iniRead(const QString& path, const QString& section, const QString& key, const QString& def) {
    std::vector<RawLine> lines;
    if (!loadLines(path, lines)) return def;
    int header, end;
    findSection(lines, section, header, end);
    if (header < 0) return def;
    for (int i = header + 1; i < end; ++i) {
        QString value;
        const QString k = keyOf(fromCp932(lines[i].bytes), &value);
        if (!k.isNull() && same(k, key)) return value;
    }
    return def;
}

QStringList iniKeys(const QString& path, const QString& section) {
    QStringList keys;
    std::vector<RawLine> lines;
    if (!loadLines(path, lines)) return keys;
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
    std::vector<RawLine> lines;
    if (!loadLines(path, lines)) return out;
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
    return writeFileAtomic(path, joinLines(lines), error);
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
        if (!writeFileAtomic(path, joinLines(lines), &why) && ok) {
            ok = false;
            if (error) *error = why.isEmpty() ? path : path + QStringLiteral(": ") + why;
        }
    }
    return ok;
}

bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error) {
    return editKey(path, section, key, &value, error);
}

bool iniDeleteKey(const QString& path, const QString& section, const QString& key, QString* error) {
    return editKey(path, section, key, nullptr, error);
}

}  // namespace plat
