// Imported copies of linked files (photos, drawings, documents) under the work folder's
// 取り込みファイルズ, and the choice between a file at its own place and its copy.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {

class FileStatCache;
struct LedgerServices;

// Lines of the linked-file listing. A line that ends in a file's date is kept as its head and
// path and gets the date when the lines are first read, so reading a ledger costs no look at
// each file's time. Reads as a QStringList.
class LinkedFileLines {
public:
    LinkedFileLines() = default;
    LinkedFileLines& operator=(const QStringList& lines);
    operator const QStringList&() const { return get(); }
    const QStringList& get() const;

    bool isEmpty() const { return lines_.isEmpty() && pending_.empty(); }
    qsizetype size() const { return get().size(); }
    const QString& operator[](qsizetype i) const { return get()[i]; }
    const QString& at(qsizetype i) const { return get().at(i); }
    QStringList::const_iterator begin() const { return get().begin(); }
    QStringList::const_iterator end() const { return get().end(); }
    QString join(QChar sep) const { return get().join(sep); }
    QString join(const QString& sep) const { return get().join(sep); }

    void append(const QString& line);
    // A line wrapped to 86 characters, the lines that follow indented by four blanks.
    void appendWrapped(const QString& line);
    // head + the file's date, " (2020年 1月 1日)", wrapped as appendWrapped.
    void appendDated(QString head, QString path);
    // As appendDated with the head lead + number + "　　" + path, made only when the lines are read.
    void appendNumberedDated(QString lead, int number, QString path);
    // Room for `more` lines added after the lines were last read.
    void reserve(qsizetype more) { pending_.reserve(pending_.size() + size_t(more)); }
    void clear();

    friend bool operator==(const LinkedFileLines& a, const LinkedFileLines& b) { return a.get() == b.get(); }
    friend bool operator==(const LinkedFileLines& a, const QStringList& b) { return a.get() == b; }
    friend bool operator==(const QStringList& a, const LinkedFileLines& b) { return a == b.get(); }

private:
    struct Pending {
        QString text;
        QString datePath;  // set: the date of this file follows the text
        bool wrap = false;
        bool dated = false;
        int number = -1;  // set: text is the lead of a numbered head
    };
    void flush() const;
    mutable QStringList lines_;
    mutable std::vector<Pending> pending_;  // after lines_, in order
};

// Files taken from the other place, grouped under a heading per kind.
struct LinkedFileList {
    LinkedFileLines lines;
    QString headedKinds;  // each kind followed by "#"
    void clear() {
        lines.clear();
        headedKinds.clear();
    }
    void addLine(const QString& line) { lines.appendWrapped(line); }  // wraps lines longer than 85 characters
};

struct LinkContext {
    QString torikomifilesfolder;
    bool filekanrenflag = false;  // ファイル関連付け: linked files are used at their own place first
    LinkedFileList* list = nullptr;
    const LedgerServices* svc = nullptr;
    FileStatCache* stats = nullptr;  // file checks of one ledger read; none: asked each time
};

// The mirror path of a file under the import folder. A path that would lead out of that folder
// ("..") gives an empty result.
QString make_torikomipath(const QString& file, const QString& torikomifilesfolder, const LedgerServices& svc);
// Copies the file to its mirror path (keeping its modification time) and returns that path.
// A copy that fails raises plat::Error.
QString filetorikomi(const QString& file, const QString& torikomifilesfolder, const LedgerServices& svc);
// The path to use for a linked file, and whether it is taken from the other place (then listed,
// and `path` was just found to be a file with the context's file checks).
struct LinkedFileChoice {
    QString path;
    bool listed = false;
};
LinkedFileChoice choose_linkedfile(const QString& file, const LinkContext& ctx);
// choose_linkedfile for a name that is not empty and holds no "blank.jpg".
LinkedFileChoice choose_nonblank_linkedfile(const QString& file, const LinkContext& ctx);
// Adds a file taken from the other place to the listing of `ctx` (none: nothing).
void list_linkedfile(const QString& kind, const QString& number, const QString& result, const LinkContext& ctx);
// The two steps of list_linkedfile: the start of the file's line, and adding that line.
QString linked_listing_head(const QString& kind, const QString& number, const QString& result);
void add_linked_listing(const QString& kind, QString head, QString result, const LinkContext& ctx);
// add_linked_listing with the head linked_listing_head would make of the number, made only when
// the listing is read.
void add_linked_listing(const QString& kind, int number, QString result, const LinkContext& ctx);
// add_linked_listing of a record's photo ("PHOTO.XML") or, with `drawing`, of one of its
// drawings ("PHOTO.XML参").
void add_linked_photo_listing(bool drawing, int number, QString result, const LinkContext& ctx);
// The path to use for a linked file; with `list`, a file taken from the other place is listed.
QString resolve_linkedfile(const QString& file, const QString& kind, const QString& number, bool list,
                           const LinkContext& ctx);

}  // namespace t4
