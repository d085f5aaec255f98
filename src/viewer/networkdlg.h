// The choice shown when another computer holds the lock of a drawing document, and the lock
// hooks of the editor build that show it.
#pragma once

#include "editor/netlock.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace viewer {

class TnetworkDlg : public QDialog {
    Q_OBJECT
public:
    // Result codes of the buttons.
    enum { OK = 1, Retry = 4, Ignore = 5, Cancel = 2 };

    TnetworkDlg(const QString& holder, QString programfolder, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;  // hidden; the gesture on the help panel stands for it
    QPushButton* BitBtn4;
    QPushButton* Panel2;

    // A press on the help panel: with Ctrl, Shift and Alt held the dialog ends with Ignore,
    // else the help opens.
    void Panel2MouseDown(Qt::KeyboardModifiers mods);

    static ed::LockedChoice choice_of(int result);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString programfolder_;
};

// Shows the dialog for a holder and gives the choice.
ed::LockedChoice ask_locked_choice(const QString& holder, const QString& programfolder, QWidget* parent = nullptr);

// Lock hooks that use the dialog above and the viewer's information box; mode changes go to
// modeChanged when set.
ed::NetLockHooks editor_netlock_hooks(const QString& programfolder, QWidget* parent,
                                      std::function<void(const QString&)> modeChanged = {});

}  // namespace viewer
