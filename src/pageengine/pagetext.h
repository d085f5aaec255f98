// The page text: one drawing page serialised as one string of tokens, each followed by "&$".
// Undo snapshots, template drawings and the page builders of the views carry pages this way.
#pragma once

#include <QString>

namespace pe {

class Engine;
class PageStore;

// Writes page pnoo of the store with the store's page setup and zoom state.
// Throws plat::Error when the page has no containers, or naming the element and the field when a
// text breaks the rule of pagetext_value_problem (the page could not be read back); a table cell
// is named by its row and column. A picture's path is carried whole whatever it holds: one that
// could not stand as it is (a separator, a line break, a character CP932 lacks) is written
// percent-encoded and marked in the image's first free spare token, and read back as it was.
QString make_string_from_byougagamen(const PageStore& store, int pnoo);

// Sets the page setup and zoom state from the text and rebuilds page currentpage from it
// (with flagpagechange, currentpage first becomes the page number the text carries; pagecount
// is not changed). Does not redraw. A malformed header, page token or real field throws
// plat::Error; the elements read before a failure stay on the page. A table whose row or column
// count is out of range is left out with a message naming source (the file the text came from,
// may be empty) and the table; the rest of the page is read. Returns true.
bool make_byougagamen_from_string(Engine& engine, bool flagpagechange, const QString& astring,
                                  const QString& source = {});

struct thyou;
// The refusal of a stored table whose counts are out of range (source: a file, may be empty).
QString table_count_refusal(const QString& source, const thyou& t, int layer, int number);

// The page text of a template line (page text, "$#&$", second part): the part before "$#&$".
QString pagetext_of_templateline(const QString& line);

// Empty when the page text (or template line) can be one line of a file; else a Japanese reason
// naming the element kind and the text whose line break would end the line there.
QString pagetext_line_problem(const QString& line);

// The one rule for a text a page text carries (element texts, font names, picture paths, table
// cells): inside it, or with what is written before and after it, it may not form a separator of
// the page text or of what it is kept in ("&$", "$#&$", "$%#", "$#&"): "単価$#" would end the
// page of a template line early, "#" alone would too. Empty when the value can stand; else a
// Japanese reason naming the field and the value. A cell is checked between cell separators too.
QString pagetext_value_problem(const QString& field, const QString& value);
QString pagetext_cell_problem(const QString& field, const QString& cell);

// Values that enter page texts from outside (a delivery being viewed): each "$" of a separator
// they would form (as pagetext_value_problem) becomes "＄", so the text cannot shift the fields
// after it.
QString neutralise_pagetext_value(const QString& value);
// The same for a table cell text.
QString neutralise_cell_text(const QString& value);

}  // namespace pe
