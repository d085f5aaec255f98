/*
 * Moves photo data between the ledger and a spreadsheet workbook, and writes the ledger's photos
 * out as an album file. run_excel_exchange() drives the first path: TexcelDlg collects the short
 * folder names and the blank-cell rules, then Texcel2Form exports the workbook, waits while it is
 * edited and reads it back into the ledger. The rules travel through the shared object behind
 * excelrules() and are also kept in the settings, so the settings dialog has to finish before the
 * export starts. photobtn11MouseDown() drives the second path: it checks the ledger, takes its
 * options from TkoujisysintyoumakeDlg, settles the output name and writes the file. Callbacks in
 * ExchangeContext stand in for the main window, and several of them may be left empty.
 */
#include "deliveryui/photoexchange.h"

#include "commonui/filedialogs.h"
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "common/paths.h"
#include "common/textutil.h"
#include "common/settings.h"
#include "commonui/messages.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace t4 {

namespace {

// Setting names. kExcel serves both as a section and, inside kKankyou, as the key of the last
// picked photo folder; the text of kJouken likewise is also used as a key inside kKankyou.
// Changing one of these texts loses the users' stored values.
const QString kExcel = QStringLiteral("excel");
const QString kKankyou = QStringLiteral("環境");
const QString kJouken = QStringLiteral("工事写真帳作成条件");
const QString kDotira = QStringLiteral("テッセル工事写真帳");

bool askYes(const QString& text) { return ask_question(text, QStringLiteral("mbyes,mbno")) == kAnswerYes; }

// A stored value that is not a number falls back to def, and a def that is not a number gives 0.
// The range is not checked here, so callers that use the result as an index clamp it themselves.
int readInt(const QString& section, const QString& key, const QString& def) {
    bool ok = false;
    const int v = read_setting(section, key, def).toInt(&ok);
    return ok ? v : def.toInt();
}

// A group of radio buttons in a box; ids from 0.
QButtonGroup* radioGroup(QWidget* parent, QVBoxLayout* into, const QString& title, const QStringList& captions,
                         QList<QRadioButton*>* buttons = nullptr, bool sideBySide = false) {
    // Ids follow the order of the captions, so checkedId() == 1 means the second caption. Nothing
    // is checked at first and checkedId() is -1 until check() or a click. The button group is a
    // child of the box, so it lives on even when a caller ignores the returned pointer.
    auto* box = new QGroupBox(title, parent);
    QBoxLayout* lay = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    auto* g = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* rb = new QRadioButton(captions[i], box);
        lay->addWidget(rb);
        g->addButton(rb, i);
        if (buttons) buttons->append(rb);
    }
    into->addWidget(box);
    return g;
}

// "12" as "１２".
QString fullWidthNumber(int n) {
    QString s = QString::number(n);
    // Shifts each ASCII digit to its full-width form: '7' is 0x37, less 0x30 plus 0xFF10 gives
    // 0xFF17. Only digits map correctly, so n must not be negative.
    for (QChar& c : s) c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

// An id without a button is ignored and the group stays as it was, so an out-of-range setting
// cannot select anything.
void check(QButtonGroup* g, int id) {
    if (QAbstractButton* b = g->button(id)) b->setChecked(true);
}

}  // namespace

// Dialogs go through the program object when there is one, and run by themselves otherwise.
int ExchangeContext::exec(QDialog* d) const { return base.program ? base.program->execDialog(*d) : d->exec(); }

excel::Rules& excelrules() {
    // Created on the first call and kept until the program ends. Every caller gets the same
    // object, so a change made in TexcelDlg is what Texcel2Form later copies for the export.
    static excel::Rules r;
    return r;
}

// --- settings dialog ------------------------------------------------------------------------

TexcelDlg::TexcelDlg(const ExchangeContext& ctx, const QString& tableFile, QWidget* parent)
    : QDialog(parent), ctx_(ctx), tableFile_(tableFile) {
    setWindowTitle(QStringLiteral("Excelによる写真データ入力"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("写真の保存場所（フォルダ）ごとに簡略場所名を決めてください。シートのA列には簡略場所名が入ります。"), this));
    sg = new QTableWidget(0, 3, this);
    sg->setHorizontalHeaderLabels({QStringLiteral("簡略場所名"), QStringLiteral("実際の写真保存場所"), QString()});
    sg->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    sg->setColumnWidth(0, 140);
    sg->setColumnWidth(2, 28);
    sg->setMinimumHeight(200);
    lay->addWidget(sg);
    connect(sg, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (QTableWidgetItem* it = sg->item(row, col)) {
            const QString tip = it->text().isEmpty() ? QString() : QStringLiteral(" ") + it->text();
            // Setting a tooltip is itself a cell change and enters this handler again. The
            // comparison lets the second entry find nothing to do.
            if (it->toolTip() != tip) it->setToolTip(tip);
        }
        ensureEmptyRows();
    });

    auto* mode = new QHBoxLayout;
    standardRB = new QRadioButton(QStringLiteral("標準"), this);
    customRB = new QRadioButton(QStringLiteral("カスタマイズ"), this);
    mode->addWidget(standardRB);
    mode->addWidget(customRB);
    mode->addStretch();
    lay->addLayout(mode);
    // Connected to clicked, which setChecked() does not emit, so customize_change_entity() can set
    // these two buttons without calling itself.
    connect(standardRB, &QRadioButton::clicked, this, [this] { customize_change_entity(0); });
    connect(customRB, &QRadioButton::clicked, this, [this] { customize_change_entity(1); });

    ruleGroup = new QGroupBox(QStringLiteral("空白セルの扱い"), this);
    auto* rules = new QVBoxLayout(ruleGroup);
    const QStringList same = {QStringLiteral("未入力と見做す"), QStringLiteral("上の行と同じデータが入力されていると見做す")};
    kanryakurg = radioGroup(ruleGroup, rules, QStringLiteral("A列 簡略場所名"), same, nullptr, true);
    titlerg = radioGroup(ruleGroup, rules, QStringLiteral("D列 写真タイトル"), same, nullptr, true);
    daibunruirg = radioGroup(ruleGroup, rules, QStringLiteral("G列 写真大分類"), same, nullptr, true);
    // This question keeps its two buttons instead of the group: the code sets and reads them
    // directly as kubunrb0 and kubunrb1. The group still makes them exclude each other.
    QList<QRadioButton*> kubun;
    radioGroup(ruleGroup, rules, QStringLiteral("H列 写真区分（本当にデータがない所には データなし と入力する。）"),
               {QStringLiteral("未入力と見做す。"), QStringLiteral("上の行と同じデータが入力されていると見做す")}, &kubun, true);
    kubunrb0 = kubun[0];
    kubunrb1 = kubun[1];
    satueibirg = radioGroup(ruleGroup, rules, QStringLiteral("F列 撮影年月日"),
                            {QStringLiteral("未入力と見做す"),
                             QStringLiteral("写真ファイルに記憶されている撮影年月日が入力されているものと見做す")},
                            nullptr, true);
    lay->addWidget(ruleGroup);
    auto* extBox = new QVBoxLayout;
    kakutyousiRG = radioGroup(this, extBox, QStringLiteral("写真ファイルの拡張子の扱い"),
                              {QStringLiteral("表示しない"), QStringLiteral("表示する")}, nullptr, true);
    lay->addLayout(extBox);

    auto* buttons = new QHBoxLayout;
    excelButton = new QPushButton(QStringLiteral("Excel起動"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    helpButton = new QPushButton(QStringLiteral("ヘルプ"), this);
    buttons->addStretch();
    buttons->addWidget(excelButton);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(helpButton);
    lay->addLayout(buttons);
    connect(excelButton, &QPushButton::clicked, this, [this] { plat::guarded(10901, [&] { excelButtonClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        ctx_.base.openHelp(512);
    });
    // Its guide goes with it, however it is closed.
    connect(this, &QDialog::finished, this, [this] { ctx_.base.closeGuide(1); });
    resize(640, 560);
    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    showTimer->setInterval(300);
    connect(showTimer, &QTimer::timeout, this, &TexcelDlg::showTimerTimer);
    // Fills the controls, so it has to come after all of them are built: it uses the grid, the
    // radio groups and ruleGroup. It runs once per dialog object, not at each show.
    FormShow();
}

void TexcelDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They are left out so that the guide is not brought up again.
    if (!e->spontaneous()) showTimer->start();
}

void TexcelDlg::showTimerTimer() {
    showTimer->stop();
    if (!isVisible()) return;  // closed before its guide came
    ctx_.base.closeGuide(1);
    ctx_.base.showGuideOnce(57);
    QWidget* guide = ctx_.base.boxes.guideWindow ? ctx_.base.boxes.guideWindow() : nullptr;
    if (!guide || !guide->isVisible()) return;
    QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    // The opener's rectangle counts only while it is really on the screen. Otherwise an empty
    // rectangle is passed and the guide is placed without regard to it.
    const bool shown = opener && opener->isVisible() && !opener->isMinimized();
    plat::centre_above_helper(this, guide, shown ? plat::framed(opener) : QRect());
}

void TexcelDlg::fillGrid(const excel::ShortNames& t) {
    // Filling cells would raise cellChanged and run ensureEmptyRows() on a half-built grid. With
    // the signals blocked the tooltips are not set by that handler either, so they are set by hand
    // below.
    const QSignalBlocker block(sg);
    // At least 50 rows, and at least 9 spare ones after the stored names: 3 names give 50 rows, 60
    // names give 69.
    sg->setRowCount(std::max<int>(50, t.kanryakulist.size() + 9));
    for (int r = 0; r < sg->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            // value() returns an empty string past the end of a list, so the spare rows need no
            // case of their own.
            const QString text = c == 0 ? t.kanryakulist.value(r) : t.dirlist.value(r);
            auto* it = new QTableWidgetItem(text);
            if (!text.isEmpty()) it->setToolTip(QStringLiteral(" ") + text);
            sg->setItem(r, c, it);
        }
        addFolderButton(r);
    }
}

void TexcelDlg::addFolderButton(int row) {
    auto* b = new QToolButton(sg);
    b->setText(QStringLiteral("…"));
    // The button looks up its own row at the time of the click by comparing cell widgets, so no
    // row number has to be stored with it or kept up to date.
    connect(b, &QToolButton::clicked, this, [this, b] {
        for (int r = 0; r < sg->rowCount(); ++r)
            if (sg->cellWidget(r, 2) == b) pickFolder(r);
    });
    sg->setCellWidget(row, 2, b);
}

// Keeps at least 9 empty rows below the last one with text in either column; cells holding only
// blanks count as empty. It runs after every cell change and only ever adds rows.
void TexcelDlg::ensureEmptyRows() {
    int last = -1;
    for (int r = 0; r < sg->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (sg->item(r, c) && !sg->item(r, c)->text().trimmed().isEmpty()) last = r;
    // rowCount - 1 - last is the number of empty rows at the end. With 50 rows and text in row 40,
    // counted from 0, it is 9 and nothing happens; with text in row 41 it is 8, and the grid grows
    // to 41 + 10 = 51 rows, which makes 9 again.
    if (sg->rowCount() - 1 - last >= 9) return;
    const int old = sg->rowCount();
    // The new cells must not raise cellChanged, which would call this method again while it is
    // still adding rows.
    const QSignalBlocker block(sg);
    sg->setRowCount(last + 10);
    for (int r = old; r < sg->rowCount(); ++r) {
        sg->setItem(r, 0, new QTableWidgetItem);
        sg->setItem(r, 1, new QTableWidgetItem);
        addFolderButton(r);
    }
}

// Cells without an item read as empty text. Blank rows are dropped only from the end, so a blank
// row between two filled ones stays and a list index still equals the grid row.
QList<QStringList> TexcelDlg::gridRows() const {
    QList<QStringList> rows;
    for (int r = 0; r < sg->rowCount(); ++r) {
        const QString a = sg->item(r, 0) ? sg->item(r, 0)->text() : QString();
        const QString b = sg->item(r, 1) ? sg->item(r, 1)->text() : QString();
        rows.append({a, b});
    }
    while (!rows.isEmpty() && trim_spaces(rows.last()[0]).isEmpty() && trim_spaces(rows.last()[1]).isEmpty())
        rows.removeLast();
    return rows;
}

void TexcelDlg::pickFolder(int row) {
    currentrow = row;
    QString start = read_setting(kKankyou, kExcel, QString());
    // The last folder may have been removed or be on a drive that is not connected; the picker
    // then starts without a folder.
    if (!QFileInfo(start).isDir()) start.clear();
    QString chosen;
    bool ok = false;
    if (ctx_.base.pick_folder) {
        ok = ctx_.base.pick_folder(this, start, &chosen);
    } else {
        chosen = existing_folder(this, QStringLiteral("写真保存場所の指定"), start);
        ok = !chosen.isEmpty();
    }
    if (!ok || chosen.isEmpty()) return;
    myfoldername = remove_lastbackslash(chosen);
    // Remembered at once, so the next pick starts here even if the dialog is cancelled afterwards.
    write_setting(kKankyou, kExcel, myfoldername);
    const QString shown = shorten_userfolderpath(myfoldername);
    // Both cells have an item because each place that adds rows also creates them. setText()
    // raises cellChanged, which updates the tooltip and the spare rows.
    sg->item(row, 1)->setText(shown);
    // The short name is suggested from the last part of the path only when the cell is blank; a
    // name already typed is kept.
    if (trim_spaces(sg->item(row, 0)->text()).isEmpty()) sg->item(row, 0)->setText(get_lastpathpart(shown));
}

void TexcelDlg::FormShow() {
    excel::Rules& g = excelrules();
    g.kakutyousi = readInt(kExcel, QStringLiteral("拡張子表示"), QStringLiteral("0"));
    check(kakutyousiRG, g.kakutyousi);
    // Has to run before the dialog is used: it loads the other five rules and checks their
    // buttons, while only the extension rule is read above.
    customize_change_entity(readInt(kExcel, QStringLiteral("カスタマイズ"), QStringLiteral("0")));
    const LedgerState& st = *ctx_.base.ledger();
    // absent_ is filled here and handed to withAbsentRows() when the table is saved, so the result
    // of this call must stay untouched in between.
    fillGrid(excel::tableForDialog(tableFile_, st, *ctx_.base.ledgerServices, &absent_));
}

// Switches between the standard and the customised rules; any mode but 1 means standard. The
// choice goes into the settings immediately, and cancelling the dialog does not take it back.
void TexcelDlg::customize_change_entity(int mode) {
    if (mode == 1) {
        customRB->setChecked(true);
        write_setting(kExcel, QStringLiteral("カスタマイズ"), QStringLiteral("1"));
        ruleGroup->show();
    } else {
        standardRB->setChecked(true);
        write_setting(kExcel, QStringLiteral("カスタマイズ"), QStringLiteral("0"));
        ruleGroup->hide();
        // Standard mode overwrites the stored rules with their defaults: 0 for these four and 1
        // for the shooting date. Returning to customised mode therefore starts from the defaults,
        // not from the earlier choices.
        for (const char* key : {"大分類", "写真区分", "タイトル", "簡略場所名"})
            write_setting(kExcel, QString::fromUtf8(key), QStringLiteral("0"));
        write_setting(kExcel, QStringLiteral("撮影日"), QStringLiteral("1"));
    }
    // The rules are read back from the settings, so the writes above must come first. If 写真区分 was
    // stored as 1 and standard is chosen, 0 is written, 0 is read here and kubunrb0 becomes
    // checked.
    excel::Rules& g = excelrules();
    g.daibunrui = readInt(kExcel, QStringLiteral("大分類"), QStringLiteral("0"));
    g.kubun = readInt(kExcel, QStringLiteral("写真区分"), QStringLiteral("0"));
    g.title = readInt(kExcel, QStringLiteral("タイトル"), QStringLiteral("0"));
    g.kanryaku = readInt(kExcel, QStringLiteral("簡略場所名"), QStringLiteral("0"));
    g.satueibi = readInt(kExcel, QStringLiteral("撮影日"), QStringLiteral("1"));
    check(daibunruirg, g.daibunrui);
    (g.kubun == 1 ? kubunrb1 : kubunrb0)->setChecked(true);
    check(titlerg, g.title);
    check(kanryakurg, g.kanryaku);
    check(satueibirg, g.satueibi);
}

// Checks the whole grid before writing anything. It returns false after telling the user why, and
// the caller then leaves the dialog open with the typed rows intact.
bool TexcelDlg::save_tansyukudata() {
    const QList<QStringList> rows = gridRows();
    const QString message = excel::checkShortNames(rows, *ctx_.base.ledger(), *ctx_.base.ledgerServices);
    if (!message.isEmpty()) {
        ctx_.base.info(message);
        return false;
    }
    excel::ShortNames t;
    for (const QStringList& row : rows) {
        const QString a = trim_spaces(row[0]);
        const QString b = remove_lastbackslash(trim_spaces(row[1]));
        // Blank rows between filled ones are allowed and skipped. The two lists are always
        // extended together, so the same index in both belongs to one row.
        if (a.isEmpty() && b.isEmpty()) continue;
        t.kanryakulist << a;
        t.dirlist << b;
    }
    QString why;
    if (!excel::writeShortNames(tableFile_, excel::withAbsentRows(t, absent_), &why)) {
        ctx_.base.info(QStringLiteral("簡略場所名の表を保存できませんでした。\n") + why);
        return false;
    }
    return true;
}

void TexcelDlg::excelButtonClick() {
    // The table comes first: if it is refused or cannot be written, neither the rules nor the
    // settings are touched and the dialog stays open.
    if (!save_tansyukudata()) return;
    excel::Rules& g = excelrules();
    g.daibunrui = daibunruirg->checkedId() == 1 ? 1 : 0;
    g.kubun = kubunrb0->isChecked() ? 0 : 1;
    g.title = titlerg->checkedId() == 1 ? 1 : 0;
    g.kanryaku = kanryakurg->checkedId() == 1 ? 1 : 0;
    // Tests for 0 where the others test for 1, so that with nothing checked (checkedId() is -1)
    // this rule becomes 1 and the others 0, the same as their defaults.
    g.satueibi = satueibirg->checkedId() == 0 ? 0 : 1;
    g.kakutyousi = kakutyousiRG->checkedId() == 1 ? 1 : 0;
    write_setting(kExcel, QStringLiteral("大分類"), QString::number(g.daibunrui));
    write_setting(kExcel, QStringLiteral("写真区分"), QString::number(g.kubun));
    write_setting(kExcel, QStringLiteral("タイトル"), QString::number(g.title));
    write_setting(kExcel, QStringLiteral("簡略場所名"), QString::number(g.kanryaku));
    write_setting(kExcel, QStringLiteral("撮影日"), QString::number(g.satueibi));
    write_setting(kExcel, QStringLiteral("拡張子表示"), QString::number(g.kakutyousi));
    ctx_.base.closeGuide(1);
    accept();
}

// --- control window -------------------------------------------------------------------------

Texcel2Form::Texcel2Form(const ExchangeContext& ctx, const QString& tableFile, const QString& sideFile,
                         const QString& workbook, QWidget* parent)
    : QDialog(parent), ctx_(ctx), tableFile_(tableFile), sideFile_(sideFile) {
    setWindowTitle(QStringLiteral("Excelコントロール"));
    // Stays above other windows so that the completion button remains in reach while the workbook
    // is being edited in another program.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    session.workbook = workbook;
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("表計算ソフトで写真データを編集し、上書き保存してから\n【Excelによる編集完了】をクリックしてください。\n\nブック： ") +
                    QDir::toNativeSeparators(workbook));
    lay->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    kanryouButton = new QPushButton(QStringLiteral("Excelによる\n編集完了"), this);
    kanryouButton->setMinimumHeight(44);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(kanryouButton);
    buttons->addWidget(CancelBtn);
    lay->addLayout(buttons);
    connect(kanryouButton, &QPushButton::clicked, this, [this] { plat::guarded(10902, [&] { kanryouButtonClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { plat::guarded(10903, [&] { CancelBtnClick(); }); });
    adjustSize();
    // Placed by its own code (showEvent), at the top right.
    const QRect r = plat::work_area(this);
    const QMargins m = plat::frame_margins(this);
    // setGeometry() takes the area inside the frame, so the frame margins are subtracted. With the
    // work area ending at 1919, a right margin of 8 and a width of 300, x is 1919 - 8 - 8 - 300 +
    // 1 = 1604; the frame then ends at 1911, 8 pixels from the edge.
    setGeometry(QRect(QPoint(r.right() - m.right() - 8 - width() + 1, r.top() + m.top() + 8), size()));
}

void Texcel2Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // At the top right, its frame inside the work area, below the title bar of the window it was
    // opened from and off that window's buttons: the first such place from the top right down,
    // else the top right.
    const QRect area = plat::work_area(this);
    const QMargins m = plat::frame_margins(this);
    const QSize frame = size().grownBy(m);
    const QWidget* opener = plat::opener_of(this);
    const QList<QRect> kept = opener ? plat::buttons_kept_clear(this, opener) : QList<QRect>();
    int top = area.top() + 8;
    if (opener) top = std::max(top, plat::framed(opener).top() + plat::frame_margins(opener).top() + 8);
    // The corner of the whole frame, not of the inner area. QRect::right() is the last pixel
    // inside, hence the + 1: an area ending at 1919 and a frame 316 wide give 1596, and the frame
    // covers 1596 to 1911.
    const QPoint corner(area.right() - 8 - frame.width() + 1, top);
    QPoint at = corner;
    auto clear = [&kept, &frame](const QPoint& p) {
        const QRect r(p, frame);
        return std::none_of(kept.begin(), kept.end(), [&r](const QRect& k) { return k.intersects(r); });
    };
    // Tries places in steps of 8 pixels, from right to left in each row and then one row down, as
    // long as the frame still fits above the bottom. If no place is clear, at keeps the corner.
    if (!clear(corner))
        for (int y = corner.y(); y + frame.height() - 1 <= area.bottom(); y += 8)
            for (int x = corner.x(); x >= area.left(); x -= 8)
                if (clear({x, y})) {
                    at = {x, y};
                    // break leaves only the inner loop; moving y past the bottom ends the outer
                    // one too.
                    y = area.bottom() + 1;
                    break;
                }
    // at is where the frame starts, so the left and top margins are added to get the inner area
    // that setGeometry() expects.
    setGeometry(QRect(at + QPoint(m.left(), m.top()), size()));
}

// Exports the ledger to the workbook and opens it. run_excel_exchange() calls it directly, before
// the window is run. False means that nothing could be written and the user has been told.
bool Texcel2Form::showTimerTimer() {
    // Works on a copy, so the extension choice taken from kakutyosirg_itemindex does not alter the
    // shared rules.
    excel::Rules rules = excelrules();
    rules.kakutyousi = kakutyosirg_itemindex;
    QString why;
    QDir().mkpath(QFileInfo(session.workbook).absolutePath());
    const QString workbook = session.workbook;
    bool written = false;
    {
        if (printtyuuform) show_plain_message(QStringLiteral("error #9333"));
        // The progress window lives only in this block, so it is gone before a message appears or
        // the spreadsheet program opens.
        TprinttyuuForm progress;
        progress.setWindowTitle(QStringLiteral("　　　　　　　　　　　　Excelへ工事写真帳データ転送中"));
        progress.show();
        written = excel::exportWorkbook(*ctx_.base.ledger(), tableFile_, sideFile_, workbook, rules,
                                        *ctx_.base.ledgerServices, session, &why,
                                        [&progress](int p) { progress.setProgress(p); });
        progress.hide();
    }
    if (!written) {
        ctx_.base.info(why);
        return false;
    }
    const bool opened = ctx_.openDocument ? ctx_.openDocument(workbook)
                                          : QDesktopServices::openUrl(QUrl::fromLocalFile(workbook));
    // Failing to open the workbook does not fail the export: the file exists, so the user is given
    // its path and the exchange goes on.
    if (!opened)
        ctx_.base.info(QStringLiteral("表計算ソフトでブックを開けませんでした。\n下記のファイルを表計算ソフトで開いて編集してください。\n   ") +
                         QDir::toNativeSeparators(workbook));
    return true;
}

void Texcel2Form::kanryouButtonClick() {
    // session.written is compared with the time stamp of the file; if they are equal, the workbook
    // has not been saved since the export. On yes the data is read back as it stands, on no the
    // window stays open.
    if (QFileInfo(session.workbook).lastModified() == session.written &&
        !askYes(QStringLiteral("ブックはまだ保存されていないようです。\n表計算ソフトで上書き保存してからクリックしてください。\n\n保存されているままのデータで取り込みますか？")))
        return;
    QString why;
    // Takes a numbered copy of the edited workbook before it is read back. A failure is only
    // traced and does not stop the import.
    if (excel::saveNumberedCopy(session, userdatafolder, QStringLiteral("seikamototyou"), &why).isEmpty())
        ctx_.base.ledgerServices->trace(why);
    if (printtyuuform) show_plain_message(QStringLiteral("error #9333"));
    TprinttyuuForm progress;
    progress.setWindowTitle(QStringLiteral("　　　　　　　　　　　工事写真帳へExcelデータ取込み中"));
    progress.show();
    excel::ReadBackHooks hooks;
    // The progress window is hidden while the question is up so that it does not cover it. The
    // hooks refer to local variables here, so they must not be used after this method returns.
    hooks.confirmDrop = [&](const QString& q) {
        progress.hide();
        const bool yes = askYes(q);
        progress.show();
        return yes;
    };
    hooks.progress = [&](int p) { progress.setProgress(p); };
    const excel::ReadBackResult r = excel::readBack(*ctx_.base.ledger(), session, *ctx_.base.ledgerServices, hooks);
    progress.hide();
    // Only Done closes the window. After Cancelled or Refused it stays open, so the workbook can
    // be corrected and the button clicked again.
    switch (r.outcome) {
    case excel::ReadBackOutcome::Done:
        flagsaved = true;
        // Kept in the form because run_excel_exchange() builds its report from them after the
        // window has closed.
        changes = r.changes;
        accept();
        return;
    case excel::ReadBackOutcome::Cancelled:
        return;
    case excel::ReadBackOutcome::Refused:
        ctx_.base.info(r.message);
        QApplication::beep();
        return;
    }
}

void Texcel2Form::CancelBtnClick() {
    QString why;
    // The copy gets a different stem from the one made on completion, so the two kinds can be told
    // apart. A failed copy is traced and the window closes all the same.
    if (excel::saveNumberedCopy(session, userdatafolder, QStringLiteral("syasintyoucancel"), &why).isEmpty())
        ctx_.base.ledgerServices->trace(why);
    reject();
}

void run_excel_exchange(const ExchangeContext& ctx, QWidget* parent) {
    plat::guarded(10900, [&] {
        const LedgerState& st = *ctx.base.ledger();
        // The name table, the side data and the workbook all go into the same folder: the ledger's
        // import folder, or the user data folder when the ledger has none.
        const QString folder = st.torikomifilesfolder.isEmpty() ? userdatafolder : st.torikomifilesfolder;
        const QString tableFile = folder + QLatin1Char('/') + excel::kShortNameFile;
        const QString sideFile = folder + QLatin1Char('/') + excel::kSideDataFile;
        const auto trace = [&ctx](const char* line) {
            if (ctx.base.ledgerServices) ctx.base.ledgerServices->trace(QString::fromLatin1(line));
        };
        const OneAtATime settingsOne(dialog_kind<TexcelDlg>());
        if (settingsOne.another()) show_plain_message(QStringLiteral("error #4322"));
        TexcelDlg dlg(ctx, tableFile, parent);
        // Cancelling here ends the exchange before the main window is hidden or a workbook is
        // written. The name table and the rules are saved only by the dialog's own OK path.
        if (ctx.exec(&dlg) != QDialog::Accepted) return;
        trace("excelll#3");
        if (ctx.hideMain) ctx.hideMain(true);
        const OneAtATime controlOne(dialog_kind<Texcel2Form>());
        if (controlOne.another()) show_plain_message(QStringLiteral("error #4322"));
        Texcel2Form form(ctx, tableFile, sideFile, folder + QStringLiteral("/写真データ入力.xlsx"), parent);
        // Has to be set before showTimerTimer(), which reads it for the export rules.
        form.kakutyosirg_itemindex = dlg.kakutyousiRG->checkedId() == 1 ? 1 : 0;
        const bool exported = form.showTimerTimer();
        trace("excelll#4");
        // After a failed export the control window is not run at all, since there is no workbook
        // to wait for.
        const bool done = exported && ctx.exec(&form) == QDialog::Accepted;
        trace("excelll#5");
        // Comes before the test of done, so the main window also returns after a cancel or a
        // failed export.
        if (ctx.hideMain) ctx.hideMain(false);
        if (!done) return;
        // The main window takes over the changed ledger first; the report of the changes comes
        // after that.
        if (ctx.afterReadBack) ctx.afterReadBack();
        trace("excelll#6");
        const QString report = excel::readBackReport(form.changes);
        if (ctx.base.program) ctx.base.program->dialogs().information(report);
        else ctx.base.info(report);
    });
}

// --- album-file options ---------------------------------------------------------------------

QString albumProgramMissingMessage(int program) {
    // Any number but 2 gives the name and version of the first program.
    const QString name = program == 2 ? QStringLiteral("「テッセル工事写真帳２」") : QStringLiteral("「テッセル工事写真帳」");
    const QString version = program == 2 ? QStringLiteral("4.67") : QStringLiteral("8.59");
    return name + QStringLiteral("は未だインストールされていません。\n弊社のホームページからダウンロードしてインストールしてください。\n\n"
                                 "なお、インストールされていても下記の場合にはこのメッセージが表示されます。\n  ■Ver") +
           version + QStringLiteral("より古いバージョンであり、本ソフト（テッセル電子納品3,4）には適合していない。\n"
                                    "  ■最新版にはバージョンアップされているが、一度も起動されたことがない。");
}

TkoujisysintyoumakeDlg::TkoujisysintyoumakeDlg(const ExchangeContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("工事写真帳作成"));
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    // Builds the page of one style and returns its item list. The fields are numbered from 1 for
    // style 1 and from 101 for style 2; edit uses these numbers as its index, and the other
    // methods rely on the same numbering.
    auto makeTab = [&](int style) {
        auto* tab = new QWidget(PageControl1);
        auto* h = new QHBoxLayout(tab);
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(style == 1 ? QStringLiteral("写真の横のコメント部（No部、タイトル部、その他７行）")
                                              : QStringLiteral("この写真帳の様式では写真の横に12行のコメント入力部があります。"),
                                   tab));
        left->setSpacing(2);  // twelve rows within a 768-line screen
        const int first = style == 1 ? 1 : 101;
        const int count = albumfile::lineCount(style);
        for (int i = 0; i < count; ++i) {
            QString caption;
            // In style 1 the first two rows have names of their own and the third is the first
            // free line, so the number is i - 1: i = 3 gives ２行目. Style 2 counts all its rows, so
            // there i = 0 gives １行目.
            if (style == 1) caption = i == 0 ? QStringLiteral("No部") : i == 1 ? QStringLiteral("タイトル部")
                                                 : i == 2 ? QStringLiteral("その他　１行目")
                                                          : fullWidthNumber(i - 1) + QStringLiteral("行目");
            else caption = fullWidthNumber(i + 1) + QStringLiteral("行目");
            auto* row = new QHBoxLayout;
            auto* label = new QLabel(caption, tab);
            label->setMinimumWidth(90);
            row->addWidget(label);
            auto* e = new QLineEdit(tab);
            // Fields are filled only by dragging from the list. Read-only stops typing, and the
            // event filter takes over the drops, which a read-only field would not accept by
            // itself.
            e->setReadOnly(true);
            e->setAcceptDrops(true);
            e->installEventFilter(this);
            e->setObjectName(QStringLiteral("Edit%1").arg(first + i));
            edit[first + i] = e;
            row->addWidget(e);
            left->addLayout(row);
        }
        left->addStretch();
        h->addLayout(left, 2);
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("＜写真帳データ入力サブ画面が有するﾃﾞｰﾀｰ項目＞"), tab));
        auto* list = new QListWidget(tab);
        list->addItems(albumfile::itemList(style));
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::DragOnly);
        right->addWidget(list);
        h->addLayout(right, 1);
        PageControl1->addTab(tab, style == 1 ? QStringLiteral("　写真帳様式１　") : QStringLiteral("　様式２　"));
        return list;
    };
    ListBox1 = makeTab(1);
    ListBox2 = makeTab(2);
    lay->addWidget(PageControl1);
    auto* radios = new QVBoxLayout;
    koumokumeitukiRG = radioGroup(this, radios, QStringLiteral("ﾃﾞｰﾀだけでなく項目名も表示しますか？"),
                                  {QStringLiteral("データは入っている場合だけ表示する"), QStringLiteral("データ有無にかかわらず常に表示する"),
                                   QStringLiteral("表示しない")});
    dotiraRadioGroup = radioGroup(this, radios, QStringLiteral("どの工事写真帳ソフトで開ける工事写真帳ファイルを作成しますか？"),
                                  {QStringLiteral("「テッセル工事写真帳」"), QStringLiteral("「テッセル工事写真帳２」")});
    openRadioGroup = radioGroup(this, radios,
                                QStringLiteral("工事写真帳ファイルを作成した後、上記の工事写真帳ソフトでそれを直ちに開きますか？"),
                                {QStringLiteral("開く"), QStringLiteral("開かない")});
    dotiraRadioGroup->setExclusive(false);  // so that "no program" can be shown
    lay->addLayout(radios);
    // Button ids start at 0 and program numbers at 1, hence id + 1.
    connect(dotiraRadioGroup, &QButtonGroup::idClicked, this, [this](int id) { dotiraRadioGroupClick(id + 1); });
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    HelpBtn = new QPushButton(QStringLiteral("ヘルプ"), this);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    lay->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { plat::guarded(10904, [&] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        ctx_.base.openHelp(27);
    });
    connect(this, &QDialog::finished, this, [this] { ctx_.base.closeGuide(1010); });
    resize(640, 620);
    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    showTimer->setInterval(300);
    connect(showTimer, &QTimer::timeout, this, &TkoujisysintyoumakeDlg::showTimerTimer);
    FormShow();
}

void TkoujisysintyoumakeDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) showTimer->start();
}

void TkoujisysintyoumakeDlg::showTimerTimer() {
    showTimer->stop();
    if (!isVisible()) return;  // closed before its guide came
    ctx_.base.showGuideOnce(58);
}

void TkoujisysintyoumakeDlg::FormShow() {
    const QStringList one = albumfile::splitItems(
        read_setting(kKankyou, QStringLiteral("工事写真帳作成条件"), albumfile::joinItems(albumfile::defaultItems(1))), 1);
    const QStringList two = albumfile::splitItems(
        read_setting(kKankyou, QStringLiteral("工事写真帳作成条件2"), albumfile::joinItems(albumfile::defaultItems(2))), 2);
    // Indexes 0 to 8 and 0 to 11 are read without a check, so splitItems() has to return at least
    // 9 and 12 entries.
    for (int i = 0; i < 9; ++i) edit[1 + i]->setText(one[i]);
    for (int i = 0; i < 12; ++i) edit[101 + i]->setText(two[i]);
    // The stored value is the tab index, one less than the style number: 0 is style 1. Without a
    // setting it is 1, the second tab. The clamp turns a stray value such as 7 into 1.
    PageControl1->setCurrentIndex(std::clamp(readInt(kJouken, QStringLiteral("様式"), QStringLiteral("1")), 0, 1));
    check(koumokumeitukiRG, std::clamp(readInt(kJouken, QStringLiteral("項目名付き"), QStringLiteral("2")), 0, 2));
    set_dotiraradiogroup();
}

// Chooses the stored program if it passes the check, else the first that does, else none. If 2 is
// stored but only program 1 passes, 1 is chosen. Without the albumProgramOk callback no program
// passes.
void TkoujisysintyoumakeDlg::set_dotiraradiogroup() {
    const int stored = readInt(kDotira, QStringLiteral("どちら"), QStringLiteral("1"));
    auto ok = [this](int p) { return ctx_.albumProgramOk && ctx_.albumProgramOk(p); };
    int program = 0;
    if ((stored == 1 || stored == 2) && ok(stored)) program = stored;
    else if (ok(1)) program = 1;
    else if (ok(2)) program = 2;
    for (int id = 0; id < 2; ++id) dotiraRadioGroup->button(id)->setChecked(id + 1 == program);
    // With no program to open the file, 開かない is preset; otherwise 開く.
    check(openRadioGroup, program == 0 ? 1 : 0);
}

void TkoujisysintyoumakeDlg::dotiraRadioGroupClick(int program) {
    // The group is not exclusive, so a click toggles just the one button. Setting both here
    // unchecks the other, and keeps a button checked when it is clicked a second time.
    for (int id = 0; id < 2; ++id) dotiraRadioGroup->button(id)->setChecked(id + 1 == program);
    if (ctx_.albumProgramOk && ctx_.albumProgramOk(program)) return;
    // A program that is not installed cannot be chosen: the choice is made again as on opening.
    ctx_.base.info(albumProgramMissingMessage(program));
    // This also presets the open question again, so an answer given there before may change.
    set_dotiraradiogroup();
}

albumfile::Options TkoujisysintyoumakeDlg::options() const {
    albumfile::Options o;
    o.style = PageControl1->currentIndex() == 1 ? 2 : 1;
    const int first = o.style == 1 ? 1 : 101;
    for (int i = 0; i < albumfile::lineCount(o.style); ++i) o.items << edit[first + i]->text();
    // checkedId() is -1 when nothing is checked; max() turns that into 0, the first choice.
    o.labelMode = std::max(0, koumokumeitukiRG->checkedId());
    o.program = 0;
    // The buttons are asked one by one because the group is not exclusive. With none checked the
    // program stays 0, which OKBtnClick() refuses.
    for (int id = 0; id < 2; ++id)
        if (dotiraRadioGroup->button(id)->isChecked()) o.program = id + 1;
    o.open = openRadioGroup->checkedId() == 0;
    return o;
}

void TkoujisysintyoumakeDlg::OKBtnClick() {
    const albumfile::Options o = options();
    if (o.program == 0) {
        ctx_.base.info(QStringLiteral("どの工事写真帳で開ける工事写真帳ファイルを作成するか指定されていませんので、この操作は無効です。"));
        return;
    }
    // Stored as style - 1, matching the tab index that FormShow() reads. Only the items of the
    // chosen style are stored below; edits on the other tab are dropped. The program is not stored
    // here but after the file has been written.
    write_setting(kJouken, QStringLiteral("様式"), QString::number(o.style - 1));
    write_setting(kJouken, QStringLiteral("項目名付き"), QString::number(o.labelMode));
    write_setting(kKankyou, o.style == 1 ? QStringLiteral("工事写真帳作成条件") : QStringLiteral("工事写真帳作成条件2"),
                  albumfile::joinItems(o.items));
    accept();
}

void TkoujisysintyoumakeDlg::dropItem(QLineEdit* target) {
    // Looks for the field in edit[1] to edit[9], the fields of style 1. Reaching the end of that
    // range means it belongs to style 2.
    const bool styleOne = std::find(edit.begin() + 1, edit.begin() + 10, target) != edit.begin() + 10;
    QListWidget* list = styleOne ? ListBox1 : ListBox2;
    // The text comes from the current item of the list on the same page, not from the data carried
    // by the drag. Without a current item the field is unchanged.
    if (QListWidgetItem* it = list->currentItem()) target->setText(it->text());
}

bool TkoujisysintyoumakeDlg::eventFilter(QObject* o, QEvent* e) {
    auto* target = qobject_cast<QLineEdit*>(o);
    if (!target) return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The enter and move events both derive from QDropEvent, so one cast serves both.
        // Returning true keeps the line edit's own drag code out of it.
        auto* d = static_cast<QDropEvent*>(e);
        if (qobject_cast<QListWidget*>(d->source())) d->acceptProposedAction();
        else d->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        if (qobject_cast<QListWidget*>(d->source())) {
            dropItem(target);
            d->acceptProposedAction();
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        // A click into a field is consumed: the user is told to drag instead, and the focus goes
        // to the list of the visible page.
        ctx_.base.info(QStringLiteral("ここには直接入力しないでください。\n＜写真帳データ入力サブ画面が有するﾃﾞｰﾀｰ項目＞の中の希望の項目\nをドラッグしてきてここでドロップする方法で入力して下さい。"));
        (PageControl1->currentIndex() == 0 ? ListBox1 : ListBox2)->setFocus();
        return true;
    default:
        return QDialog::eventFilter(o, e);
    }
}

// --- album-export command -------------------------------------------------------------------

void photobtn11MouseDown(const ExchangeContext& ctx, QWidget* parent) {
    plat::guarded(10881, [&] {
        LedgerState& st = *ctx.base.ledger();
        const LedgerServices& svc = *ctx.base.ledgerServices;
        if (ctx.treeEditing && ctx.treeEditing()) {
            ctx.base.info(QStringLiteral("ツリー編集中はこの操作は無効です。\n先ず【通常入力】ボタンか、＜ツリー＞サブ画面内の【戻る】ボタンをクリックして通常の表示状態にしてください。"));
            return;
        }
        if (!check_all_folder_names(st, svc)) return;
        // Its destructor returns the main window to normal input on every way out from here on,
        // including the early returns. The two returns above happen before it exists and leave the
        // display as it is.
        struct Back {
            const ExchangeContext& c;
            ~Back() { if (c.backToNormalInput) c.backToNormalInput(); }
        } back{ctx};
        // The page being edited is saved first, so the search for photos below works on the
        // current data.
        if (svc.saveCurrentPage) svc.saveCurrentPage(0);
        bool any = false;
        // Entries count from 1 and may be null. The loop stops at the first one with a file name,
        // because a single photo is enough to go on.
        for (int n = 1; n <= st.photos.sdatasuu && !any; ++n)
            any = st.photos.sdata(n) && !svc.blank(st.photos.sdata(n)->filename);
        if (!any) {
            ctx.base.info(QStringLiteral("＜写真データ入力＞サブ画面には一枚も写真が貼り付けてありません。"));
            return;
        }
        if (st.mototyoufilename.isEmpty()) {
            ctx.base.info(QStringLiteral("【成果元帳保存】メニューをクリックしてデータを保存してから再度このボタンをクリックして下さい。"));
            return;
        }
        const OneAtATime optionsOne(dialog_kind<TkoujisysintyoumakeDlg>());
        if (optionsOne.another()) show_plain_message(QStringLiteral("error #3921"));
        TkoujisysintyoumakeDlg dlg(ctx, parent);
        if (ctx.exec(&dlg) != QDialog::Accepted) return;
        const albumfile::Options o = dlg.options();
        const QString folder = st.koujisyasintyoufolder;
        // A folder that is not found gets one attempt through svc.connect() and is then looked up
        // again. If it is still missing a message is shown, and the file dialog opens all the
        // same.
        if (!QFileInfo(folder).isDir()) {
            svc.connect(folder);
            if (!QFileInfo(folder).isDir()) show_plain_message(QStringLiteral("error#2922"));
        }
        const QString ext = albumfile::extensionOf(o.program);
        const QString filter = QStringLiteral("工事写真帳(*") + ext + QStringLiteral(")");
        QString file;
        // Repeats until a name passes every check or the user cancels. Each continue opens the
        // file dialog again.
        for (;;) {
            // The file dialog does not ask about overwriting because the name may still change
            // when the extension is settled. The question is asked below, for the final name.
            const QString picked = ctx.saveFileName
                                       ? ctx.saveFileName(parent, folder, filter)
                                       : save_file_name(parent, QStringLiteral("工事写真帳の保存"), folder, filter,
                                                                QFileDialog::DontConfirmOverwrite);
            if (picked.isEmpty()) return;
            QString message;
            file = albumfile::fileWithExtension(picked, o.program, &message);
            if (file.isEmpty()) {
                ctx.base.info(message);
                continue;
            }
            message = albumfile::checkTargetFolder(file, folder);
            if (!message.isEmpty()) {
                ctx.base.info(message);
                continue;
            }
            if (QFileInfo::exists(file) && !askYes(QStringLiteral("既にこのファイルは存在します。上書きしてよろしいですか？"))) continue;
            break;
        }
        albumfile::WriteInput in;
        in.st = &st;
        in.svc = &svc;
        in.exefolder = exefolder;
        in.output = file;
        in.items = o.items;
        in.labelMode = o.labelMode;
        albumfile::writeAlbumFile(o.program, o.style, in);
        // Remembered only after the file has been written; set_dotiraradiogroup() uses it as the
        // first choice next time.
        write_setting(kDotira, QStringLiteral("どちら"), QString::number(o.program));
        if (!o.open) {
            ctx.base.info(QStringLiteral("下記の工事写真帳ファイルを作成しました。\n   ") + QDir::toNativeSeparators(file));
            return;
        }
        // The program is checked again before it is started. If it cannot be used, the message
        // below also gives the path, since the file has already been made.
        if (ctx.albumProgramOk && ctx.albumProgramOk(o.program) && ctx.openInAlbumProgram) {
            ctx.openInAlbumProgram(o.program, file);
            return;
        }
        ctx.base.info(albumProgramMissingMessage(o.program) + QStringLiteral("\n\n工事写真帳ファイルは下記に作成してあります。\n   ") +
                         QDir::toNativeSeparators(file));
    });
}

}  // namespace t4
