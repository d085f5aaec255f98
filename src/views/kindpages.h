// One entry per document kind of a loaded delivery: reading its file, and building its pages
// for the view menu or the browse form.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QDate>
#include <QString>
#include <optional>

namespace viewer {

enum class viewkind {
    drawingA4, drawingsA4, drawingfA4, drawingA3, drawingsA3, drawingfA3,
    facility, othrs, plan, meet, report, label, filelinklist
};

struct viewrequest {
    QDate today = QDate::currentDate();
    QString labeltexts;             // stored label texts of the delivery's kind ("ラベル作成")
    bool pagewindowvisible = true;  // false: drawing lists take the browse form's first page
};

// Reads a document file into the delivery's reader of its kind: true read, false refused,
// nullopt for a kind this reader does not handle (PHOTO.XML).
std::optional<bool> read_document_file(deliverystate& d, docfile f, const QString& path);

// The view-menu item of a kind ("  MEET.XML", "  DRAWINGS.XML(A3横 10図面／頁)", ...).
QString view_menu_item(viewkind kind);
std::optional<viewkind> view_kind_of_menu_item(const QString& item);

// The work name shown on the pages of a kind.
QString view_project_name(const deliverystate& d, viewkind kind);

// Builds every page of the kind into the engine's page store (the view menu). False when
// nothing was built (the file-link list without its file; a message has said why).
bool build_view_pages(deliverystate& d, pe::Engine& engine, viewkind kind, const viewrequest& request = {});

// The browse form's pages of a tree kind ("REPORT", "MEET", "PLAN", "OTHRS", "DRAWING",
// "DRAWINGS", "DRAWINGF"): every record on a page of its own. False for another kind or a file
// the delivery does not hold. A kind without records builds no page.
bool build_browse_pages(deliverystate& d, pe::Engine& engine, const QString& kind);

// What the browse form says when the delivery holds no file of a tree kind ("MEET" ...).
QString absent_kind_message(const QString& kind);

}  // namespace viewer
