// Validation of the entered delivery data of one screen, and the error report.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace t4 {

struct DocumentEntry {
    QString name;
    QString edits;
    int order = 0;
};

struct DrawingEntry {
    QString filename;
    QString edits;
};

// Where the validation reads the stored data (the delivery records live with the data entry);
// the caller builds it for each check. An unset reader counts as nothing entered.
struct DeliveryDataSource {
    // The edits string of INDEX_D (screen 1) or INDEX_C (screen 7); the record is created empty
    // when missing.
    std::function<QString(int screen)> index_edits;
    // Document records of screens 2, 8, 9, 10 and 12.
    std::function<QList<DocumentEntry>(int screen)> documents;
    // Drawing list of kind 1 DRAWING, 2 DRAWINGS, 3 DRAWINGF; nullopt for another kind.
    std::function<std::optional<QList<DrawingEntry>>(int kind)> drawings;
    // At least one photo marked for PHOTO.XML with a real picture.
    std::function<bool()> any_photo_for_xml;
};

// Shows the report window; true only with the question and "無視する". Each program installs
// its window at start-up; unset, the report goes to the plain message box so it is never lost.
using ReportViewer = std::function<bool(const QStringList& memo_lines, bool question)>;
ReportViewer& input_error_report_viewer();
// Shows a report through the installed window (or the plain box); true only when the question
// was asked and answered "無視する".
bool show_input_error_report(const QStringList& memo_lines, bool question);
// Information box with several problem lines (check_edit_range).
extern std::function<void(const QString& text)> edit_range_report_box;

extern const QString kListMark;  // the list separator of an edits string

QString input_error_title(int screen, int drawkind);
// The memo lines of a report: banner, title, column header and the list.
QStringList input_error_report_lines(int screen, int drawkind, const QStringList& list);
// The same under a title of the caller's own.
QStringList titled_report_lines(const QString& title, const QStringList& list);

bool is_anything_entered(const DeliveryDataSource& src, int screen, int drawkind, bool report, bool question);
bool check_form_input(const DeliveryDataSource& src, int screen, int drawkind, const QString& name_filter, bool report, bool question);
bool build_input_error_report(int screen, int drawkind, bool question, const QStringList& list);
bool check_edit_range(int screen, int first, int last, bool report);
void check_edit_field(int screen, int field, QStringList& list);

QStringList split_edits_into_fields(int screen, const QString& edits);
void check_stored_fields(int screen, const QStringList& fields, QStringList& list);

}  // namespace t4
