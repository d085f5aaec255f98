// The small dialogs of the editor's commands: the parallel-line distance, the number of parts of
// the equal division and the target kind of a bulk property change.
#pragma once

#include "editor/editordialogs.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

namespace viewer {

class ToffsetDlg : public QDialog {
    Q_OBJECT
public:
    explicit ToffsetDlg(QWidget* parent = nullptr);
    QLineEdit* Edit1;
};

class TtoubunsenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TtoubunsenDlg(QWidget* parent = nullptr);
    QLineEdit* Edit1;
};

class TtokuseihenkoutaisyouselectDlg : public QDialog {
    Q_OBJECT
public:
    explicit TtokuseihenkoutaisyouselectDlg(QWidget* parent = nullptr);
    // Check box of each kind (kinds 1..8 of the selection lists).
    std::array<QCheckBox*, ed::kKindCount + 1> boxes{};
};

// The three dialogs behind the editor's interface; each question opens a fresh dialog.
class ViewerCommandDialogs : public ed::CommandDialogs {
public:
    explicit ViewerCommandDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool askOffsetDistance(QString& text) override;
    bool askDivisionCount(QString& text, bool first) override;
    bool chooseBulkKind(std::array<bool, ed::kKindCount + 1>& ticks, bool first) override;

private:
    QWidget* parent_;
    QString lastDivision_;
    std::array<bool, ed::kKindCount + 1> lastTicks_{};
};

}  // namespace viewer
