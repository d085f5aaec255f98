/*
 * Runs a list window that floats beside its owner and saves its rows by itself. A derived class
 * fills it through opened and addRow; after that changeEvent resets it to the select mode on
 * activation and saves on deactivation. The closing save runs once, from hideEvent, eventFilter or
 * goingDown, whichever sets closed_ first. A wrong cell goes through PaletteReturn, which shows
 * the message and then takes the user back to the cell, and handlers that test busy() hold still
 * meanwhile. quiet_ marks changes made by code, so that they are not handled as the user's.
 */
#include "elementdialogs/palettewindow.h"

#include "commonui/messages.h"
#include "pageengine/message.h"
#include "platformui/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace edlg {

void show_palette_beside(QDialog* palette, QWidget* owner) {
    // Shown before it is placed, because the frame size used below is known only once the window
    // system has framed the window.
    palette->show();
    if (owner) {
        // Right of the owner, or left of it when the screen ends first; always inside the screen.
        const QRect o = owner->frameGeometry();
        const int width = palette->frameGeometry().width();
        const QRect area = plat::work_area(owner);
        int left = o.right() + 4;
        // Goes left only if the palette fits there. With a screen 0 to 1279, an owner from 500 to
        // 999 and a width of 318, the right side would end at 1320, so left becomes 500 - 4 - 318
        // = 178.
        if (!area.isEmpty() && left + width - 1 > area.right() && o.left() - 4 - width >= area.left()) left = o.left() - 4 - width;
        // Where it fits on neither side it stands over the owner, below the owner's title bar.
        int top = o.top();
        QRect at(QPoint(left, top), palette->frameGeometry().size());
        if (!area.isEmpty()) at = plat::fitted_into(at, area);
        if (at.intersects(o)) top += plat::frame_margins(owner).top();
        palette->move(left, top);
        plat::keep_inside_screen(palette);
        // Stored after the final correction, since tellNotice waits until the window stands at
        // exactly this point.
        palette->setProperty(kPlacedAt, palette->pos());
    }
    palette->raise();
    palette->activateWindow();
}

// The widgets belong to the palette, but the returned layout has no parent yet: the caller must
// add it to the palette's own layout.
PaletteTopRow make_palette_top_row(QDialog* palette, const QString& what) {
    PaletteTopRow row;
    row.layout = new QHBoxLayout;
    auto* modes = new QGroupBox(QStringLiteral("モード"), palette);
    auto* mh = new QHBoxLayout(modes);
    row.select = new QRadioButton(what + QStringLiteral("選択"), modes);
    row.edit = new QRadioButton(what + QStringLiteral("編集"), modes);
    mh->addWidget(row.select);
    mh->addWidget(row.edit);
    row.layout->addWidget(modes);
    row.add = new QPushButton(what + QStringLiteral("追加"), palette);
    row.remove = new QPushButton(what + QStringLiteral("削除"), palette);
    row.help = new QPushButton(QStringLiteral("ヘルプ"), palette);
    row.layout->addWidget(row.add);
    row.layout->addWidget(row.remove);
    row.layout->addWidget(row.help);
    return row;
}

void PaletteGrid::keyPressEvent(QKeyEvent* e) {
    // Enter is consumed here even with no current row. Passed on, it could reach QDialog, which
    // clicks its default button on Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        if (enterPressed && currentRow() >= 0) enterPressed(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void PaletteGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The item delegate ends an edit with SubmitModelCache only on Enter, after committing the text.
    const int row = currentRow();
    // Both are read before the base class closes the editor, so enterPressed gets the edited cell
    // even if closing moves the current one.
    const int column = currentColumn();
    QTableWidget::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache && enterPressed && row >= 0) enterPressed(row, column);
}

// Works in two steps of 100 ms. returnTimer brings the user back to the remembered cell and clears
// pending_; returnTimer2 then ends ignoring_, so late clicks and cell changes caused by the return
// are not taken as the user's.
PaletteReturn::PaletteReturn(QDialog* palette, QTableWidget* grid, std::function<void()> editMode)
    : returnTimer(new QTimer(palette)), returnTimer2(new QTimer(palette)), grid_(grid), editMode_(std::move(editMode)) {
    returnTimer->setSingleShot(true);
    returnTimer->setInterval(100);
    returnTimer2->setSingleShot(true);
    returnTimer2->setInterval(100);
    QObject::connect(returnTimer, &QTimer::timeout, palette, [this, palette] {
        // The box gave the activation back to the palette's owner: typing goes to the cell again.
        if (palette->isVisible()) {
            palette->raise();
            palette->activateWindow();
        }
        // The edit mode comes first, since a palette may hide its value columns in the select mode
        // and a hidden cell could not be edited.
        if (editMode_) editMode_();
        // The row may have been removed while the timer ran.
        if (row_ < grid_->rowCount() && column_ < grid_->columnCount()) {
            grid_->setCurrentCell(row_, column_);
            if (QTableWidgetItem* it = grid_->item(row_, column_)) grid_->editItem(it);
        }
        pending_ = false;
        ignoring_ = true;
        returnTimer2->start();
    });
    QObject::connect(returnTimer2, &QTimer::timeout, palette, [this] { ignoring_ = false; });
}

void PaletteReturn::refuse(int row, int column, const QString& message) {
    row_ = row;
    column_ = column;
    // Set before the message appears: the box takes the activation, and changeEvent would
    // otherwise reset the mode and the current row when it comes back.
    pending_ = true;
    // Stops a return still due from before; the 100 ms are counted anew once showMessage has
    // returned.
    returnTimer->stop();
    pe::showMessage(message);
    returnTimer->start();
}

// Returns to a cell as refuse does but without a message, for a wrong value found when the palette
// is activated again.
void PaletteReturn::back(int row, int column) {
    row_ = row;
    column_ = column;
    pending_ = true;
    returnTimer->start();
}

void make_folder_of(const QString& file) { QDir().mkpath(QFileInfo(file).absolutePath()); }

// ---------------------------------------------------------------- the palette

PaletteDialog::PaletteDialog(const DialogHost& host, QWidget* owner, const QString& caption, Kind kind, int columns)
    : QDialog(owner), host_(host), kind_(std::move(kind)) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty(t4::kBoxesOverProperty, true);
    auto* v = new QVBoxLayout(this);
    const PaletteTopRow row = make_palette_top_row(this, kind_.what);
    topRow_ = row.layout;
    RadioButton1 = row.select;
    RadioButton2 = row.edit;
    tuikaButton = row.add;
    deleteButton = row.remove;
    helpButton = row.help;
    v->addLayout(topRow_);
    auto* grid = new PaletteGrid(0, columns, this);
    sg = grid;
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(20);
    sg->setColumnWidth(0, 14);
    sg->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(sg);

    // Built after the grid, which it keeps a pointer to.
    return_ = std::make_unique<PaletteReturn>(this, sg, [this] { setEditMode(true); });
    grid->enterPressed = [this](int r, int c) { enterPressed(r, c); };
    // A mode switch first checks the current row in the edit mode; a wrong value refuses it.
    auto switchTo = [this](bool edit) {
        // The click has already moved the radio button, so every way out sets the mode again,
        // refuseEditing doing it itself, to bring the buttons back in line with editmode_.
        if (!checkRow(currentrow_)) {
            setEditMode(true);
            return;
        }
        if (edit && refuseEditing()) return;
        setEditMode(edit);
    };
    connect(RadioButton1, &QRadioButton::clicked, this, [switchTo] { switchTo(false); });
    connect(RadioButton2, &QRadioButton::clicked, this, [switchTo] { switchTo(true); });
    connect(tuikaButton, &QPushButton::clicked, this, &PaletteDialog::addBlankRow);
    connect(deleteButton, &QPushButton::clicked, this, &PaletteDialog::deleteCurrentRow);
    // The owner's closing takes the palette down with it.
    if (owner) owner->installEventFilter(this);
}

void PaletteDialog::enterPressed(int row, int column) {
    // Only clicks and cell changes are ignored just after a return; Enter is always checked.
    if (return_->pending() || quiet_) return;
    // In the select mode Enter picks the row as a click does.
    if (!editmode_) {
        if (!return_->busy()) pickRow(row + 1);
        return;
    }
    editEnter(row, column);
}

// For the destructor of a derived class, while its writeRows can still be called. Does nothing if
// hiding has already saved; messages are deferred because the window is going away.
void PaletteDialog::goingDown() {
    if (closed_) return;
    closed_ = true;
    save(true, true);
}

void PaletteDialog::opened(const ed::PaletteOpening& o) {
    file_ = o.file;
    editable_ = o.editable;
    notice_ = o.notice;
    // notice_ is emptied once told, so the reason is kept separately for each later attempt to
    // edit.
    if (!editable_) cannotEdit_ = o.notice;
}

// cells holds the name and then the values: with firstValue 3, column 5 reads index 3. Missing
// entries become empty texts. The former quiet_ is put back at the end, so a caller that had set
// it keeps it set.
void PaletteDialog::addRow(const QStringList& cells, bool fromFile) {
    const bool was = std::exchange(quiet_, true);
    const int r = sg->rowCount();
    sg->insertRow(r);
    for (int c = 0; c < sg->columnCount(); ++c) {
        auto* it = new QTableWidgetItem;
        if (c == 1) {
            it->setText(cells.value(0));
        } else if (isValueColumn(c)) {
            const QString v = cells.value(1 + c - kind_.firstValue);
            it->setText(v);
            // Marks a text known to the file. Rows typed by the user get the mark only when
            // checkCell accepts a value.
            if (fromFile) it->setData(kStoredValue, v);
        } else {
            it->setFlags(Qt::ItemIsEnabled);
        }
        sg->setItem(r, c, it);
    }
    rowAdded(r);
    quiet_ = was;
}

void PaletteDialog::setCurrentRow(int row) {
    // A row of -1 matches no line and so clears the marker everywhere.
    currentrow_ = row;
    for (int r = 0; r < sg->rowCount(); ++r)
        if (QTableWidgetItem* it = sg->item(r, 0)) it->setText(r == row ? QStringLiteral("▶") : QString());
}

void PaletteDialog::setEditMode(bool on) {
    editmode_ = on;
    // setChecked does not emit clicked, so switchTo is not entered again from here.
    RadioButton1->setChecked(!on);
    RadioButton2->setChecked(on);
    deleteButton->setEnabled(on);
    sg->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
    editModeChanged(on);
}

bool PaletteDialog::refuseEditing() {
    if (editable_) return false;
    pe::showMessage(cannotEdit_);
    setEditMode(false);
    return true;
}

bool PaletteDialog::checkCell(int row, int column) {
    // Outside the edit mode everything passes, so bad values from a file do not block a mode
    // switch or closing.
    if (!editmode_ || row < 0 || row >= sg->rowCount() || !isValueColumn(column)) return true;
    QTableWidgetItem* it = sg->item(row, column);
    QString t = it->text();
    // kind_.right may rewrite t into its accepted form, so the message is built from the text as
    // typed.
    if (!kind_.right(column, t)) {
        return_->refuse(row, column, kind_.wrong(column, it->text()));
        return false;
    }
    if (t != it->text()) it->setText(t);
    // From now on this is the value rowsToSave falls back to if the cell is later changed to
    // something wrong.
    it->setData(kStoredValue, t);
    return true;
}

bool PaletteDialog::checkRow(int row) {
    if (!editmode_ || row < 0 || row >= sg->rowCount()) return true;
    for (int c = kind_.firstValue; c < kind_.firstValue + kind_.values; ++c)
        if (!checkCell(row, c)) return false;
    return true;
}

// Finds a value the user got wrong, without a message. A bad text that still equals its stored
// value came from the file and is passed over; the same cell retyped to another bad text is
// reported. Returns -1 if there is none.
int PaletteDialog::typedWrongColumn(int row) const {
    for (int c = kind_.firstValue; c < kind_.firstValue + kind_.values; ++c) {
        const QTableWidgetItem* it = sg->item(row, c);
        if (!it) continue;
        QString t = it->text();
        if (kind_.right(c, t)) continue;
        const QVariant stored = it->data(kStoredValue);
        if (!stored.isValid() || stored.toString() != it->text()) return c;
    }
    return -1;
}

void PaletteDialog::addBlankRow() {
    if (!checkRow(currentrow_) || refuseEditing()) return;
    setEditMode(true);
    addRow(QStringList(1 + kind_.values), false);
    const int r = sg->rowCount() - 1;
    // The grid lays out the new row first, so the scroll reaches it.
    sg->scrollToBottom();
    // Keeps the cell-change handler from checking or marking anything while the code moves;
    // setCurrentRow below sets the marker instead.
    quiet_ = true;
    sg->setCurrentCell(r, 1);
    quiet_ = false;
    setCurrentRow(r);
    sg->editItem(sg->item(r, 1));
}

void PaletteDialog::deleteCurrentRow() {
    const int r = currentrow_;
    if (r < 0 || r >= sg->rowCount()) return;
    if (sg->rowCount() <= 1) {
        pe::showMessage(QStringLiteral("行数が少ないのでこれ以上削除できません"));
        return;
    }
    // Removing a row shifts the current cell, and the handler would then check indices that mean
    // other rows.
    quiet_ = true;
    sg->removeRow(r);
    // With five rows, deleting index 2 leaves 1 current if aboveAfterDelete is set, otherwise 2,
    // the row that moved up. Deleting index 4 gives 3 either way.
    const int now = kind_.aboveAfterDelete ? std::max(r - 1, 0) : std::min(r, sg->rowCount() - 1);
    sg->setCurrentCell(now, 1);
    quiet_ = false;
    setCurrentRow(now);
}

// Takes for each value the typed text if it is right, else the last stored one. With neither, the
// row is left out and reported in left by its name and first wrong value; left may be null. If 5
// was accepted and then overtyped with a wrong text, 5 is saved.
std::vector<QStringList> PaletteDialog::rowsToSave(QStringList* left) const {
    std::vector<QStringList> out;
    for (int r = 0; r < sg->rowCount(); ++r) {
        const QString name = sg->item(r, 1) ? sg->item(r, 1)->text() : QString();
        QStringList cells{name};
        QString wrong;
        for (int c = kind_.firstValue; c < kind_.firstValue + kind_.values; ++c) {
            const QTableWidgetItem* it = sg->item(r, c);
            QString t = it ? it->text() : QString();
            if (kind_.right(c, t)) {
                cells << t;
            } else if (it && it->data(kStoredValue).isValid()) {
                cells << it->data(kStoredValue).toString();
            } else {
                if (wrong.isEmpty()) wrong = QStringLiteral("%1「%2」").arg(kind_.name(c), t);
                cells << QString();
            }
        }
        if (wrong.isEmpty())
            out.push_back(cells);
        else if (left)
            *left << QStringLiteral("「%1」（%2）").arg(name, wrong);
    }
    return out;
}

// closing marks the last save, which tells everything still untold; later puts the message off
// until the event loop runs again.
void PaletteDialog::save(bool closing, bool later) {
    QStringList texts;
    // A notice never told, the palette never having been active.
    if (closing && !notice_.isEmpty()) texts << std::exchange(notice_, QString());
    if (!file_.isEmpty() && editable_) {
        QStringList left;
        const std::vector<QStringList> rows = rowsToSave(&left);
        QString error;
        if (writeRows(rows, &error)) {
            // Forgetting the failure after a success lets the same error be told again if it comes
            // back. While it persists, repeated saves on deactivation stay silent and only closing
            // repeats it.
            lastFailure_.clear();
        } else if (closing || error != lastFailure_) {
            lastFailure_ = error;
            texts << kind_.what + QStringLiteral("の一覧を保存できませんでした。追加・変更した") + kind_.what +
                         QStringLiteral("は保存されていません。\r") + error;
        }
        // Told only on closing, because until then the user can still complete such a row.
        if (closing && !left.isEmpty()) texts << kind_.leftOut + QStringLiteral("\r") + left.join(QStringLiteral("\r"));
    }
    if (texts.isEmpty()) return;
    const QString text = texts.join(QStringLiteral("\r\r"));
    // Going down with its owner: told once the owner has closed, not in the middle of it.
    if (later)
        QTimer::singleShot(0, QCoreApplication::instance(), [text] { pe::showMessage(text); });
    else
        pe::showMessage(text);
}

void PaletteDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        // Decided while leaving, when the newly active window is known, and used once at the next
        // activation.
        keepState_ = keepsStateFor(QApplication::activeWindow());
        save(false);
        return;
    }
    // Each activation starts again in the select mode with no current row, unless the user is
    // coming back from a window of the palette's own, is being taken back into a refused cell,
    // or left a wrong value in the current row.
    if (std::exchange(keepState_, false) || return_->busy()) return;
    if (editmode_ && currentrow_ >= 0 && currentrow_ < sg->rowCount()) {
        // Has to run before the reset below, which would leave the edit mode with the wrong value
        // still in its cell.
        const int column = typedWrongColumn(currentrow_);
        if (column >= 0) {
            return_->back(currentrow_, column);
            return;
        }
    }
    quiet_ = false;
    setCurrentRow(-1);
    setEditMode(false);
    if (!notice_.isEmpty()) tellNotice();
}

void PaletteDialog::tellNotice() {
    // A window manager shows the palette at a place of its own and moves it where it was put a
    // moment later: the notice waits (a second at most) for the palette to stand there, so that
    // it stands over the palette.
    const QVariant at = property(kPlacedAt);
    // Twenty waits of 50 ms make up the second; after that the notice is told wherever the palette
    // stands.
    if (at.isValid() && pos() != at.toPoint() && isVisible() && noticeWaits_ < 20) {
        ++noticeWaits_;
        QTimer::singleShot(50, this, [this] { tellNotice(); });
        return;
    }
    // The notice is emptied before the box opens, so activation changes caused by the box do not
    // tell it twice.
    if (!notice_.isEmpty()) pe::showMessage(std::exchange(notice_, QString()));
}

void PaletteDialog::hideEvent(QHideEvent* e) {
    if (!closed_) {
        // Set before saving, because a message shown by save can let other events in, and these
        // must not start a second closing save.
        closed_ = true;
        save(true);
    }
    QDialog::hideEvent(e);
    // hide() alone, as used by pickRow, does not trigger WA_DeleteOnClose, so the deletion is
    // scheduled here as well.
    deleteLater();
}

bool PaletteDialog::eventFilter(QObject* watched, QEvent* e) {
    // A spontaneous hide comes from the window system, for example when the owner is minimised,
    // and leaves the palette open.
    if (watched == parent() && e->type() == QEvent::Hide && !e->spontaneous() && !closed_) {
        closed_ = true;
        save(true, true);
        // hideEvent finds closed_ set, so it skips the save and only schedules the deletion.
        hide();
    }
    return QDialog::eventFilter(watched, e);
}

// QDialog sends both Escape and the close button here, so a wrong value in the current row keeps
// the palette open. Otherwise the base class hides it, and hideEvent saves.
void PaletteDialog::reject() {
    if (!checkRow(currentrow_)) return;
    QDialog::reject();
}

}  // namespace edlg
