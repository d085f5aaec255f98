// The page text: one drawing page serialised as one string of tokens, each followed by "&$".
// Undo snapshots, template drawings and the page builders of the views carry pages this way.
#pragma once

#include <QString>

namespace pe {

class Engine;
class PageStore;

// Writes page pnoo of the store with the store's page setup and zoom state.
// Throws plat::Error when the page has no containers.
QString make_string_from_byougagamen(const PageStore& store, int pnoo);

// Sets the page setup and zoom state from the text and rebuilds page currentpage from it
// (with flagpagechange, currentpage first becomes the page number the text carries; pagecount
// is not changed). Does not redraw. A malformed header, page token or real field throws
// plat::Error; the elements read before a failure stay on the page. Returns true.
bool make_byougagamen_from_string(Engine& engine, bool flagpagechange, const QString& astring);

// The page text of a template line (page text, "$#&$", second part): the part before "$#&$".
QString pagetext_of_templateline(const QString& line);

// Empty when the page text (or template line) can be one line of a file; else a Japanese reason
// naming the element kind and the text whose line break would end the line there.
QString pagetext_line_problem(const QString& line);

// Values that enter page texts from outside (a delivery being viewed): the token separator
// "&$" is broken up so the text cannot shift the fields after it. The "$" becomes "＄".
QString neutralise_pagetext_value(const QString& value);
// The same for a table cell text, which also may not hold the cell and share separators.
QString neutralise_cell_text(const QString& value);

}  // namespace pe
