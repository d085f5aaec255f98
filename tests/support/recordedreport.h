// InputErrorReport for tests: keeps every report shown and answers the question from `ignore`.
#pragma once

#include "inputassist/validation.h"

#include <QList>
#include <QStringList>

namespace testsupport {

class RecordedReport : public t4::InputErrorReport {
public:
    QList<QStringList> reports;
    QList<bool> questions;
    bool ignore = false;  // the answer "無視する" to a question

    bool show(const QStringList& memo_lines, bool question) override {
        reports << memo_lines;
        questions << question;
        return ignore;
    }
    // The box each report sent through showTellingOpen names for a window still open.
    QStringList openBoxes;
    bool showTellingOpen(const QString& openBox, const QStringList& memo_lines, bool question) override {
        openBoxes << openBox;
        return show(memo_lines, question);
    }
    QStringList last() const { return reports.isEmpty() ? QStringList() : reports.back(); }
};

}  // namespace testsupport
