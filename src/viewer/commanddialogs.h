// The small dialogs of the editor's commands: the parallel-line distance, the number of parts of
// the equal division and the target kind of a bulk property change.
#pragma once

#include "editor/editordialogs.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace viewer {

// A small dialog with OK, キャンセル and a "ヘルプ" panel that shows one help topic in a window of
// the given size at the right edge of the screen.
class TcommandDlg : public QDialog {
    Q_OBJECT
public:
    TcommandDlg(int topic, QSize helpsize, QWidget* parent);
    QString programfolder;  // its help folder holds the topic pages; the program's folder by default
    QDialogButtonBox* buttons;
    QPushButton* okButton;
    QPushButton* helpPanel;
    void helpPanelClick();

private:
    int topic_;
    QSize helpsize_;
};

class ToffsetDlg : public TcommandDlg {
    Q_OBJECT
public:
    explicit ToffsetDlg(QWidget* parent = nullptr);
    QLineEdit* Edit1;
};

class TtoubunsenDlg : public TcommandDlg {
    Q_OBJECT
public:
    explicit TtoubunsenDlg(QWidget* parent = nullptr);
    QLineEdit* Edit1;
};

class TtokuseihenkoutaisyouselectDlg : public TcommandDlg {
    Q_OBJECT
public:
    explicit TtokuseihenkoutaisyouselectDlg(QWidget* parent = nullptr);
    // Check box of each kind (kinds 1..8 of the selection lists).
    std::array<QCheckBox*, ed::kKindCount + 1> boxes{};
};

// The three dialogs behind the editor's interface; each question opens a fresh dialog.
class ViewerCommandDialogs : public ed::CommandDialogs {
public:
    explicit ViewerCommandDialogs(QWidget* parent = nullptr);
    QString programfolder;  // for the dialogs' help
    bool askOffsetDistance(QString& text) override;
    bool askDivisionCount(QString& text, bool first) override;
    bool chooseBulkKind(std::array<bool, ed::kKindCount + 1>& ticks, bool first) override;

private:
    QWidget* parent_;
    QString lastDivision_;
    std::array<bool, ed::kKindCount + 1> lastTicks_{};
};

}  // namespace viewer
