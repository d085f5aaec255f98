// The data of one document as its data screen shows it: the single fields, the per-file fields
// of the shown tab, MEET's dates and OTHRS's subfolder, without a window. The screen copies its
// widgets into `screen` before each operation and back afterwards.
//
//   tdocument_model m(records, kMeetKind);
//   m.load(n, row);           // record n, shown on row `row` of the document list
//   m.screen.edit[4] = ...;   // typed
//   m.changeTab(1);           // per-file values of tab 0 kept in their sub-record
//   m.save();                 // into `edits`; plat::Error when a value cannot be stored
#pragma once

#include "entry/documentlists.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace t4 {

class tdocument_model {
public:
    tdocument_model(tdeliveryrecords& records, int kind);

    tdocumentlist& list() { return *list_; }
    const tdocumentlayout& layout() const { return list_->layout(); }
    int kind() const { return kind_; }

    tdocument_screen screen;
    int tab = 0;              // shown tab, 0-based
    QString subfolder;        // OTHRS: Edit96
    QString subfoldername;    // OTHRS: Edit97
    std::function<void()> modified;  // the ledger is marked modified after each save

    int record() const { return n_; }
    int row() const { return row_; }
    // The number the document's files are named with in the delivery: its place in the list.
    int docno() const { return row_ + 1; }

    // Loads record n shown on list row `row`. Gives a message when a stored value could not be
    // read (the field then shows a usable value), else empty.
    QString load(int n, int row);
    // After load: why the stored OTHRS subfolder has no name in the list (the document is loaded
    // whole all the same, its subfolder box kept and its name box empty), else empty.
    QString loadFailure;
    // Per-file boxes into the sub-record of the shown tab.
    void storeTab();
    // Stores the shown tab and shows tab t.
    void changeTab(int t);
    // The record's `edits` (and OTHRS's subfolder) from the screen; raises plat::Error with a
    // Japanese message when a value cannot be stored, leaving the record as it was.
    void save();

    int tabCount() const;
    // Full path of the file that tab t describes.
    QString tabFile(int t) const;
    // Its name in the XML file (OTHRS: empty, the user types it).
    QString tabXmlName(int t) const;
    // REPORT: the report file (linked file 1) and its name in the XML.
    QString reportFile() const;
    QString reportXmlName() const;

    // Sample values into the screen and, for files 2 and more, into the sub-records. worktype
    // chooses REPORT's texts.
    void putSample(int worktype);
    // Back to the record as last saved; OTHRS takes back a subfolder name the sample added.
    QString restore();
    // Field `field` from the record of the row above (`previous`, 0 when row 0): empty when
    // copied, else the message to show.
    QString copyFromPrevious(int field, int previous);

private:
    void showTab();
    tdeliveryrecords& records_;
    int kind_;
    std::unique_ptr<tdocumentlist> list_;
    int n_ = 0;
    int row_ = 0;
    int sampleSubfolder_ = 0;  // ORGk whose name the sample put into the list, 0 none
};

// The Japanese name of an OTHRS subfolder "ORGnnn" from the project's list (entry nnn - 1, which
// may be empty). Characters 4 to 6 that are no number, or a number with no entry, give no name
// and say why in `problem`.
QString othrs_subfolder_name(const QStringList& names, const QString& subfolder, QString* problem = nullptr);
// Whether the text is a subfolder name "ORG" and three digits 001..999.
bool is_othrs_subfolder(const QString& subfolder);
// The row of the choice list for ORGk: four blanks, ORG and k in three digits, two full-width
// blanks, eight blanks and the name.
QString othrs_subfolder_row(int k, const QString& name);

}  // namespace t4
