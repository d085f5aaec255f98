// Line-oriented reading of delivery XML files: acceptance by DTD name, normalisation to one tag
// per line, leaf values cut out of their lines.
#pragma once

#include "platform/xmlencoding.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace viewer {

// The text of a delivery XML file in the encoding its declaration names (plat::decodeXmlBytes).
QString decode_xml_bytes(const QByteArray& bytes);
// The lines of such a file (CR LF or LF); *ok false when it cannot be read.
QStringList read_xml_lines(const QString& path, bool* ok = nullptr);

// Tells the user that a file that is not empty gave no record to show, naming the file.
void tell_no_records(const QString& path);

// One output line per tag; "<tag>value</tag>" stays on one line; text outside tags is dropped;
// "<シリアル番号 ...>...</シリアル番号>" is kept whole. A "<" without ">" shows "error #8843 s=".
void split_xml_lines(const QStringList& raw, QStringList& out);

// Characters after a tag in which its value must end: far beyond any value the main program
// writes (a field holds at most 32,767 characters), and a bound on what one value of a file
// from elsewhere may make the viewer copy.
inline constexpr qsizetype kTagValueLimit = 1000000;

// Text between the whole opening tag and the next "<", with XML entities decoded.
// A missing tag shows "error #2211 ..." and no "<" within kTagValueLimit characters after it
// "error #2212 ...": both give false.
bool get_tag_value(const QString& line, const QString& tag, QString& value);
bool get_tag_value(QStringView line, QStringView tag, QString& value);
// The same cut giving the text as it stands in the line (entities not decoded), and the box's
// text in `fault` instead of showing it.
bool cut_tag_text(QStringView line, QStringView tag, QStringView& text, QString& fault);

// Whether the text begins with the tag: startsWith without a library call, for the short tags
// the walks test every line for.
inline bool begins_with(QStringView text, QStringView tag) {
    if (text.size() < tag.size()) return false;
    const char16_t* a = text.utf16();
    const char16_t* b = tag.utf16();
    for (qsizetype k = 0; k < tag.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Whether the two texts are the same, without a library call.
inline bool same_text(QStringView a, QStringView b) { return a.size() == b.size() && begins_with(a, b); }

// Where the character next stands from `from` on, or -1: a plain loop, quicker than a library
// call over the few characters between the tags of a line.
inline qsizetype find_char(QStringView text, char16_t c, qsizetype from = 0) {
    const char16_t* p = text.utf16();
    for (qsizetype k = from; k < text.size(); ++k)
        if (p[k] == c) return k;
    return -1;
}

// Whether the line holds the tag, a "<name>" or "</name>", as QString::contains says: the tag
// can only begin at one of the line's "<".
bool holds_tag(QStringView line, QStringView tag);

// The predefined entities and numeric character references decoded.
QString decode_xml_text(const QString& text);
QString decode_xml_text(QStringView text);

// What identifies one kind of delivery file.
struct xmlreaderspec {
    QStringList accepted_dtds;  // any one accepts the file (case-sensitive substring)
    QString older_dtd;          // only changes the refusal message (INDEX files)
    QStringList telecom_dtds;   // sets the telecom flag (INDEX files)
    QString start_tag;          // lines before the first line holding it are dropped
    std::function<QString(bool older_seen)> refusal;
};

struct xmlframeresult {
    bool accepted = false;
    bool telecom = false;
    QStringList lines;  // normalised, from the start tag on
};

// Empty when the elements of the text nest and the root element is closed; otherwise the line and
// the tag that break it (a file cut short, a closing tag missing or misplaced).
QString xml_structure_problem(const QString& text);

// The same check fed the text a piece at a time (a comment, section or tag cut between two
// pieces is checked whole); only the names of the open elements are kept.
class xmlstructurecheck {
public:
    // `last` with the final piece, which may be empty.
    void feed(QStringView piece, bool last);
    // What xml_structure_problem says of the pieces joined, once the last is fed.
    const QString& problem() const { return problem_; }

private:
    struct Open {
        qsizetype at;  // of its name in names_
        qsizetype size;
        int line;
    };
    QString carry_;  // an unfinished construct, checked with the next piece
    qsizetype resume_ = 0;    // where the scan of a carried tag for its "<" or ">" goes on
    qsizetype searched_ = 0;  // how much of the carry was searched for the construct's end
    QString names_;
    std::vector<Open> open_;
    int line_ = 1;
    bool rootSeen_ = false;
    bool done_ = false;
    QString problem_;
};

// Reads and normalises a file as its reader spec says, one block of the file at a time: the
// acceptance and the nesting are checked while the lines are handed out, so a reader takes its
// records as it goes and keeps them only once conclude() says the file is sound. A file that
// cannot be opened raises plat::Error.
class xmlframereader {
public:
    xmlframereader(const QString& path, xmlreaderspec spec, qsizetype blockBytes = plat::XmlTextReader::kBlockBytes);
    // The next normalised line from the start tag on; false at the end of the file. The view
    // stays valid through the next call.
    bool next(QStringView& line);
    // Reads what is left, then shows the refusal text of a file not accepted, else the box naming
    // the line of a file whose elements do not nest, else the "error #8843" boxes of the lines
    // with an unclosed "<". True when the file is accepted and its elements nest.
    bool conclude();
    bool telecom() const { return telecom_; }
    const QString& path() const { return path_; }

private:
    void take(QStringView block);

    QString path_;
    xmlreaderspec spec_;
    plat::XmlTextReader text_;
    QString blocks_[2];
    int holding_ = 1;  // the block of the last line handed out, never refilled before the next
    int filled_ = 0;
    std::vector<QStringView> lines_;
    size_t nextLine_ = 0;
    bool ended_ = false;
    bool accepted_ = false;
    bool telecom_ = false;
    bool olderSeen_ = false;
    QString dtd_;  // named by the DOCTYPE declaration
    bool keeping_ = false;
    xmlstructurecheck structure_;
    QStringList faults_;
};

// The whole frame as string lines, through xmlframereader: a file refused or whose elements do
// not nest is told as conclude() tells it and gives accepted = false and no lines. A file that
// cannot be opened raises plat::Error.
xmlframeresult read_xml_frame(const QString& path, const xmlreaderspec& spec);

// The DTD a DOCTYPE declaration in the text names (its file name), or empty.
QString doctype_dtd(QStringView text);
// What a reader and the look before reading say of a file refused for its DTD: the reader's
// refusal, then the file and the DTD it names when one is named.
QString dtd_refusal(const xmlreaderspec& spec, bool older_seen, const QString& path, const QString& dtd);

// Refusal texts of the readers.
QString refusal_index(bool older_seen);
QString refusal_document(const QString& upper_file_name);
QString refusal_photo();

// Specs of the readers (INDEX_C, INDEX_D, DRAWING, MEET, PLAN, OTHRS, FACILITY, REPORT, PHOTO).
xmlreaderspec spec_index_c();
xmlreaderspec spec_index_d();
xmlreaderspec spec_drawing(const QString& upper_file_name);
xmlreaderspec spec_meet();
xmlreaderspec spec_plan();
xmlreaderspec spec_othrs();
xmlreaderspec spec_facility();
xmlreaderspec spec_report();
xmlreaderspec spec_photo();

// A walk over normalised lines with one shared index that never reads past the last line:
// advancing past it raises plat::Error, as a line list's index error would.
class xmlwalk {
public:
    explicit xmlwalk(const QStringList& lines) : lines_(lines) {}
    bool at_end() const { return index_ + 1 >= lines_.size(); }
    // Advances and returns the new current line.
    const QString& next();
    const QString& current() const;
    int index() const { return static_cast<int>(index_); }

private:
    const QStringList& lines_;
    qsizetype index_ = -1;
};

// One leaf of a block section: the tag tested, where its value goes, or (nested) a routine that
// reads a group opened by a line holding exactly the tag.
struct leafrule {
    QString tag;
    std::function<void(const QString& value)> store;
    std::function<void(xmlwalk& walk)> nested;
};

// Block section: until the current line holds closeTag, advance and handle the first rule whose
// tag the line holds. A failed cut ends the block at that line (false).
bool read_block(xmlwalk& walk, const QString& closeTag, const std::vector<leafrule>& rules);

// Leaf section ("<予備>"): the value when the current line holds the whole element, appended to
// field joined by "、"; a split element is skipped to its closing line.
void read_leaf_section(xmlwalk& walk, const QString& tag, QString& field);

}  // namespace viewer
