// The guide data file "_zguidestring.txt" and the guide table it holds: courses of guides, each
// guide 47 text fields, and the list of link words. Widget-free.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace guide {

inline constexpr int kFieldCount = 47;
inline constexpr int kPointerCount = 8;
// Courses the table holds (1..kCourseCapacity).
inline constexpr int kCourseCapacity = 300;
// Highest course and guide number a guide window accepts.
inline constexpr int kMaxShowCourse = 399;
inline constexpr int kMaxShowGuide = 400;
inline constexpr int kLinkCourse = 200;

inline const QString kLinkJoint = QStringLiteral("\"!%");
inline const QString kFileName = QStringLiteral("_zguidestring.txt");
inline const QString kPointerFolder = QStringLiteral("オペレーションガイド関係/デモ工事/guidebuttonimages");

// Field 1 to 6 meanings.
enum Field { Text = 0, Left = 1, Top = 2, Width = 3, Height = 4, Buttons = 5, LowerPanel = 6 };
// Field of pointer n (1..8), offset 0 image, 1 left, 2 line, 3 width, 4 height.
inline int pointerField(int n, int offset) { return 7 + 5 * (n - 1) + offset; }

// The fields of a new guide; course 200 gets "戻る" as its button.
QStringList newGuideFields(int course);

class GuideTable {
public:
    // courses[c - 1][g] = the 47 fields of guide g of course c (guides from 0).
    QVector<QVector<QStringList>> courses;
    QStringList linkwords;

    int courseCount() const { return int(courses.size()); }
    // Highest guide number of a course; -1 when it has none or does not exist.
    int highest(int course) const;
    bool has(int course, int guideno) const;
    // Fields of a guide; an empty list when there is none.
    QStringList fields(int course, int guideno) const;
    QString field(int course, int guideno, int k) const;
    void setField(int course, int guideno, int k, const QString& value);

    // Grows the table up to the course (each new course one empty guide 0, highest 0) and the
    // course up to the guide (new guides with the defaults).
    void ensure(int course, int guideno);
    void clear();
};

struct ReadResult {
    bool ok = true;          // false: the file was damaged or could not be opened; the table is left empty
    bool missing = false;    // no file: an empty table
    QStringList messages;    // guard notices to show ("error #8843-9")
    QString logText;         // why the table stayed empty
    int line = 0;            // a damaged file: the line that could not be read (from 1)
};

// Reads the file text (lines already decoded). A bad count line, a course count over the
// capacity or a file that ends early leaves an empty table with ok false.
ReadResult parseGuideLines(const QStringList& lines, GuideTable* table);
ReadResult readGuideFile(const QString& path, GuideTable* table);

// The lines of the file; versionLabel follows "Ver." on line 1.
QStringList guideLines(const GuideTable& table, const QString& versionLabel);
// Empty when every value can be written; else the first that would split its line or, for a
// link word, the line of link words, named.
QString guideTableProblem(const GuideTable& table);
// Writes the file atomically (CP932, CR LF); false (with *error) for a value guideTableProblem
// names or a failed write.
bool writeGuideFile(const QString& path, const GuideTable& table, const QString& versionLabel, QString* error = nullptr);

// Link words of a link-word line: the pieces before each "\"!%".
QStringList splitLinkWords(const QString& line);

}  // namespace guide
