// Validation of the entered delivery data of one screen, and the error report.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace t4 {

class FieldEngine;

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

// The input-error report as the checks show it. The main program's is the report window of
// inputassistui, owned by the main window and handed to the screens through their hosts.
class InputErrorReport {
public:
    virtual ~InputErrorReport() = default;
    // Shows the memo lines; with the question, true when the user chose "無視する".
    virtual bool show(const QStringList& memo_lines, bool question) = 0;
    // The same for a check with its own box for a report window still open ("error #8342-1"
    // of the photo check); a report without a window of its own shows the lines alone.
    virtual bool showTellingOpen(const QString& openBox, const QStringList& memo_lines, bool question) {
        (void)openBox;
        return show(memo_lines, question);
    }
};
// A report where no window is at hand: the lines, trimmed, in one box; the question is never
// answered "無視する".
class BoxReport : public InputErrorReport {
public:
    explicit BoxReport(std::function<void(const QString& text)> box) : box_(std::move(box)) {}
    bool show(const QStringList& memo_lines, bool question) override;

private:
    std::function<void(const QString& text)> box_;
};
// True only when the question was asked and answered "無視する".
bool show_input_error_report(InputErrorReport& report, const QStringList& memo_lines, bool question);

extern const QString kListMark;  // the list separator of an edits string

QString input_error_title(int family, int screen, int drawkind);
// The memo lines of a report: banner, title, column header and the list.
QStringList input_error_report_lines(int family, int screen, int drawkind, const QStringList& list);
// The same under a title of the caller's own.
QStringList titled_report_lines(const QString& title, const QStringList& list);

// The checks: true when the data passes. A failing check shows its report when given one (null:
// quiet) and then answers whether the user chose to ignore it. `family` is the guideline family
// of the open work; the engine gives it for the checks that read the rules.
bool is_anything_entered(int family, const DeliveryDataSource& src, int screen, int drawkind, InputErrorReport* report, bool question);
bool check_form_input(const FieldEngine& engine, const DeliveryDataSource& src, int screen, int drawkind, const QString& name_filter,
                      InputErrorReport* report, bool question);
bool build_input_error_report(InputErrorReport& report, int family, int screen, int drawkind, bool question, const QStringList& list);
// The engine's fields first..last of the shown screen; with report, the problems go to an
// information box of the engine's dialogs and the range fails.
bool check_edit_range(const FieldEngine& e, int screen, int first, int last, bool report);
void check_edit_field(const FieldEngine& e, int screen, int field, QStringList& list);

QStringList split_edits_into_fields(int screen, const QString& edits);
void check_stored_fields(const FieldEngine& e, int screen, const QStringList& fields, QStringList& list);

}  // namespace t4
