// Table pages of the document files (FACILITY, PLAN, OTHRS, MEET, REPORT): every record as a
// ruled block of 4.5 mm rows made of copies of the prototype texts and lines that the first-page
// template carries on page 1.
#pragma once

#include "pageengine/engine.h"
#include "views/tablexml.h"

#include <QString>

namespace viewer {

enum class tablekind { fclt, othrs, plan, meet, report };

struct tableviewspec {
    QString firsttemplate, nexttemplate;  // file names in the template folder
    QString title;                        // "PLAN.XML関係データ"
    QString heading;                      // block heading (OTHRS gives its own)
    int a = 0, b = 0;                     // page-break estimate a × n + b rows
    int wrapwidth = 68;
};
tableviewspec table_view_spec(tablekind kind);

inline constexpr double kTableTopMm = 28.3;
inline constexpr double kTableRowMm = 4.5;
inline constexpr double kTableLimitMm = 293.7;
inline constexpr double kSecondColumnMm = 39.7;
inline constexpr int kNearWhite = 0xFFFFFE;

// The add operations over one page store. Copies go onto the current page; prototypes are
// read from page 1. A missing prototype or a full layer passes the copy over.
class tablebuilder {
public:
    tablebuilder(pe::Engine& engine, const QString& templatefolder, const tableviewspec& spec);

    double currentymm = kTableTopMm;

    // Starts the next page from the first-page template (page 1) or the next-page template.
    // False when the page store is full (told once); nothing is added then.
    bool make_newpage();
    // Whether a block of rows rows (the estimate a × n + b when larger) starting here would end
    // below the page limit.
    bool is_pagechange_necessary(int n, int rows) const;
    // Page decision before a block: a new page when flagview, when there is no page yet, or
    // when the block does not fit on a page that already holds something. separator: the
    // addtatesen number of the block's second-column separator (0 none).
    bool begin_block(bool flagview, int n, int rows, int separator = 10);

    void advance() { currentymm += kTableRowMm; }
    // Advance inside a block: a block that reaches the page limit is closed there and goes on
    // at the top of the next page.
    void nextrow();

    void addmoji70(const QString& s);
    void addmoji71(const QString& s);
    void addmoji72(const QString& s);
    void addmoji73(const QString& s);
    void addmoji74(const QString& s);
    void addmoji75(const QString& s);
    void addmoji81(const QString& s);
    void addmoji82(const QString& s);
    void addmoji83(const QString& s);
    void addmoji84(const QString& s);
    void addmoji85(const QString& s);
    void addmoji86(const QString& s);
    void addmoji87(const QString& s);
    void addyokosen1();
    void addyokosen2();
    void addyokosen3();
    void addtatesen(int k, double fromy, double toy);  // addtatesen1 .. addtatesen10

    // Rows of a block.
    void heading(const QString& s);
    void firstrow(const QString& label, const QString& value);
    void plainrow(const QString& label, const QString& value);
    // First row of a group (group label, item label, value), a further row of it.
    void groupfirst(const QString& grouplabel, const QString& item, const QString& value, bool wrapped = false);
    void grouprow(const QString& item, const QString& value, bool wrapped = false);
    // The next group row starts the second-column separator (when none is started yet).
    void mark_group_top() { marknext_ = grouptop_ < 0; }
    // Bottom rule and the verticals.
    void close_block();

    // Title, project name and page counter on every page, then the prototypes of page 1 put away.
    void finish(const QString& projectname);

    pe::PageStore& store() { return engine_.store; }

private:
    void copyMoji(int layer, int no, int target, const QString& text, bool activate);
    void copyLine(int no, double x1, double y1, double y2, bool activate, double width);
    void wrappedValue(void (tablebuilder::*op)(const QString&), const QString& value);

    pe::Engine& engine_;
    QString folder_;
    tableviewspec spec_;
    double blocktop_ = -1, grouptop_ = -1;
    int separator_ = 10;
    bool marknext_ = false;
    bool inblock_ = false;
    bool full_ = false;
};

// prepare: empties the page store and builds every page of the view (flagview false).
// set_data_for_*: the fill alone, on the pages already there; flagview gives every record
// (OTHRS: every record but the first) a page of its own, as the browse form shows them.
// A fill with no record and flagview builds no page.
bool prepare_fclt(pe::Engine& engine, const QString& templatefolder, const txmlfcltfunc& d, const QString& projectname);
void set_data_for_fclt(pe::Engine& engine, const QString& templatefolder, const txmlfcltfunc& d, const QString& projectname,
                       bool flagview = false);
bool prepare_plan(pe::Engine& engine, const QString& templatefolder, const txmlplanfunc& d, const QString& projectname);
void set_data_for_plan(pe::Engine& engine, const QString& templatefolder, const txmlplanfunc& d,
                       const QString& projectname, bool flagview);
bool prepare_othrs(pe::Engine& engine, const QString& templatefolder, const txmlothrsfunc& d, const QString& projectname);
void set_data_for_othrs(pe::Engine& engine, const QString& templatefolder, const txmlothrsfunc& d,
                        const QString& projectname, bool flagview);
bool prepare_meet(pe::Engine& engine, const QString& templatefolder, const txmlmeetfunc& d, const QString& projectname);
void set_data_for_meet(pe::Engine& engine, const QString& templatefolder, const txmlmeetfunc& d,
                       const QString& projectname, bool flagview);
bool prepare_report(pe::Engine& engine, const QString& templatefolder, const txmlreportfunc& d,
                    const QString& projectname);
void set_data_for_report(pe::Engine& engine, const QString& templatefolder, const txmlreportfunc& d,
                         const QString& projectname, bool flagview);

// Rows a record's block takes, from its start to its bottom rule.
int fclt_block_rows(int n);
int othrs_block_rows(int n);
int meet_block_rows(int n);
int report_block_rows(int n);

}  // namespace viewer
