/*
 * Holds the guide table in memory and converts it to and from a plain list of text lines. Reading
 * goes from readGuideFile through parseGuideLines into the table, and writing from writeGuideFile
 * through guideTableProblem and guideLines back to disk. The format has no field names: a value is
 * found purely by its line position, so reader and writer must keep the same order and the same
 * number of fields. Courses count from 1 and guides from 0, and the accessors answer an unknown
 * position with an empty value.
 */
#include "guidefile/guidefile.h"

#include <QFileInfo>

#include "platform/cp932.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"

namespace guide {

// The list must have exactly kFieldCount entries, because the writer gives each guide that many
// lines. Pointer fields 7 to 46 stay empty.
QStringList newGuideFields(int course) {
    QStringList f;
    f.reserve(kFieldCount);
    for (int k = 0; k < kFieldCount; ++k) f << QString();
    f[Left] = QStringLiteral("500");
    f[Top] = QStringLiteral("100");
    f[Width] = QStringLiteral("300");
    f[Height] = QStringLiteral("500");
    f[Buttons] = course == kLinkCourse ? QStringLiteral("戻る") : QStringLiteral("次へ");
    f[LowerPanel] = QStringLiteral("1");
    return f;
}

// The answer is an index, not a count: a course with guides 0, 1 and 2 gives 2. An existing course
// without guides gives -1 like an unknown one, which lets has() test both with one comparison.
int GuideTable::highest(int course) const {
    if (course < 1 || course > courseCount()) return -1;
    return int(courses[course - 1].size()) - 1;
}

bool GuideTable::has(int course, int guideno) const { return guideno >= 0 && guideno <= highest(course); }

QStringList GuideTable::fields(int course, int guideno) const {
    return has(course, guideno) ? courses[course - 1][guideno] : QStringList();
}

// Both steps tolerate bad positions: an unknown guide yields an empty list, and value(k) yields an
// empty string for an index outside it.
QString GuideTable::field(int course, int guideno, int k) const { return fields(course, guideno).value(k); }

// An unknown guide or field number is ignored without notice, so call ensure() first when the
// guide may not exist yet.
void GuideTable::setField(int course, int guideno, int k, const QString& value) {
    if (!has(course, guideno) || k < 0 || k >= kFieldCount) return;
    courses[course - 1][guideno][k] = value;
}

// On an empty table ensure(3, 2) creates courses 1 to 3, each with a guide 0 of empty fields, then
// adds guides 1 and 2 with default fields to course 3. Existing guides are left as they are.
void GuideTable::ensure(int course, int guideno) {
    if (course < 1) return;
    while (courseCount() < course) {
        QVector<QStringList> c;
        QStringList empty;
        for (int k = 0; k < kFieldCount; ++k) empty << QString();
        c.push_back(empty);
        courses.push_back(c);
    }
    QVector<QStringList>& c = courses[course - 1];
    while (int(c.size()) - 1 < guideno) c.push_back(newGuideFields(course));
}

void GuideTable::clear() {
    courses.clear();
    linkwords.clear();
}

// Each word ends at its joint, so text after the last joint is dropped and a line without a joint
// gives no words. This is the reverse of the joining in guideLines.
QStringList splitLinkWords(const QString& line) {
    QStringList out;
    int from = 0;
    for (;;) {
        const int at = line.indexOf(kLinkJoint, from);
        if (at < 0) break;
        out << line.mid(from, at - from);
        from = at + kLinkJoint.size();
    }
    return out;
}

namespace {

// Blanks around the number are accepted, but other text beside it, or an empty line, makes the
// line fail.
bool countLine(const QString& line, int* value) {
    bool ok = false;
    *value = line.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

// Walks the lines with one cursor, pos. Each count is checked before it is used for a loop, and
// the first fault ends the reading through damaged().
ReadResult parseGuideLines(const QStringList& lines, GuideTable* table) {
    ReadResult r;
    table->clear();
    int pos = 0;
    auto damaged = [&](const QString& why) {
        table->courses.clear();
        r.ok = false;
        r.line = pos + 1;
        r.logText = QStringLiteral("zread_guidestring: %1 (line %2)").arg(why).arg(r.line);
        return r;
    };
    if (lines.isEmpty()) return damaged(QStringLiteral("empty file"));
    QString linkLine;
    // Without a version line the first line is taken as the link words and everything sits one
    // line earlier. The notice is recorded, but the read can still succeed.
    if (!lines[0].startsWith(QLatin1String("Ver"))) {
        r.messages << QStringLiteral("error #8843-9");
        linkLine = lines[0];
        pos = 1;
    } else {
        linkLine = lines.value(1);
        pos = 2;
    }
    table->linkwords = splitLinkWords(linkLine);
    int count = 0;
    if (pos >= lines.size() || !countLine(lines[pos], &count)) return damaged(QStringLiteral("no course count"));
    ++pos;
    if (count < 0 || count > kCourseCapacity)
        return damaged(QStringLiteral("course count %1 outside 0..%2").arg(count).arg(kCourseCapacity));
    table->courses.reserve(count);
    for (int c = 1; c <= count; ++c) {
        // The stored number is the highest guide number, not the number of guides: 2 stands for
        // guides 0, 1 and 2, or 3 * 48 = 144 lines. A value of -1 gives a course without guides,
        // which is also what guideLines writes for one.
        int highest = 0;
        if (pos >= lines.size() || !countLine(lines[pos], &highest))
            return damaged(QStringLiteral("no guide count for course %1").arg(c));
        ++pos;
        if (highest > kMaxShowGuide)
            return damaged(QStringLiteral("guide count %1 of course %2 too large").arg(highest).arg(c));
        QVector<QStringList> course;
        for (int g = 0; g <= highest; ++g) {
            // A guide needs its header line and 47 fields. With pos at 4 the file must have at
            // least 52 lines. Without this test mid() would return a short list, and setField
            // could index past its end.
            if (pos + 1 + kFieldCount > lines.size())
                return damaged(QStringLiteral("file ends in guide %1 of course %2").arg(g).arg(c));
            // The header's text is not compared with c and g; the position alone decides which
            // guide this is.
            ++pos;  // header line
            course.push_back(lines.mid(pos, kFieldCount));
            pos += kFieldCount;
        }
        table->courses.push_back(course);
    }
    return r;
}

ReadResult readGuideFile(const QString& path, GuideTable* table) {
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok) {
        table->clear();
        ReadResult r;
        // A file that is there but cannot be opened is no missing file: it is damaged for us.
        r.missing = !QFileInfo::exists(path);
        // A missing file counts as a successful read of an empty table, so callers must look at
        // missing to tell it from a file that was read.
        r.ok = r.missing;
        r.logText = (r.missing ? QStringLiteral("zread_guidestring: no file %1") : QStringLiteral("zread_guidestring: cannot open %1"))
                        .arg(path);
        return r;
    }
    return parseGuideLines(lines, table);
}

// Produces the layout parseGuideLines expects, without checking the values; writeGuideFile does
// that beforehand.
QStringList guideLines(const GuideTable& table, const QString& versionLabel) {
    QStringList out;
    out << QStringLiteral("Ver.") + versionLabel;
    QString link;
    for (const QString& w : table.linkwords) link += w + kLinkJoint;
    out << link;
    out << QString::number(table.courseCount());
    for (int c = 1; c <= table.courseCount(); ++c) {
        const QVector<QStringList>& course = table.courses[c - 1];
        out << QString::number(int(course.size()) - 1);
        for (int g = 0; g < int(course.size()); ++g) {
            out << QString::asprintf("zcno=%3d zguideno=%3d", c, g);
            // value(k) fills up a short field list with empty lines, so the following guides keep
            // their positions.
            for (int k = 0; k < kFieldCount; ++k) out << course[g].value(k);
        }
    }
    return out;
}

// A line break inside a field would move every later line by one and make the file unreadable by
// position. The check stops at the first problem and names its course, guide and field.
QString guideTableProblem(const GuideTable& table) {
    // The link words share one line, each closed by the joint; every field of a guide is a line.
    for (const QString& w : table.linkwords)
        if (const QString why = plat::fieldProblem(QStringLiteral("リンク語"), w, {plat::Kept::guideFile}); !why.isEmpty()) return why;
    for (int c = 1; c <= table.courseCount(); ++c) {
        const QVector<QStringList>& course = table.courses[c - 1];
        for (int g = 0; g < int(course.size()); ++g)
            for (int k = 0; k < course[g].size(); ++k) {
                const QString why =
                    plat::lineFieldProblem(QStringLiteral("コース%1 ガイド%2 の項目%3").arg(c).arg(g).arg(k), course[g][k]);
                if (!why.isEmpty()) return why;
            }
    }
    return {};
}

bool writeGuideFile(const QString& path, const GuideTable& table, const QString& versionLabel, QString* error) {
    // The check comes before the write, so a refused value leaves the existing file untouched.
    if (const QString why = guideTableProblem(table); !why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    return plat::writeCp932Lines(path, guideLines(table, versionLabel), error);
}

}  // namespace guide
