/*
 * Lists photos that were not found, takes a corrected folder for one of them and stores it as an
 * old/new path pair in the ledger state. A row's button asks for the folder, a short timer then
 * checks that the photo is there, and success appends the pair and accepts the dialog, which the
 * caller sees as 1. While the pointer moves over the grid, a separate hint window shows the full
 * text of a name or folder cell. A second, simpler dialog lists linked files and can hand the list
 * to the host for printing.
 */
#include "photoin/missingphotodlg.h"

#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoin/photoinhost.h"
#include "photoin/sourceform.h"
#include "platform/errorchain.h"
#include "platformui/screenfit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace t4 {

// Set by the constructor and cleared by the destructor of the window it points to, so deleting
// through it twice is harmless: the second delete meets null.
ThintForm2* hintForm2 = nullptr;

namespace {

// Shared by the heading table and the photo grid, so that their columns line up.
const int kWidths[4] = {40, 122, 357, 341};

}  // namespace

ThintForm2::ThintForm2(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(p);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(0, 2);
    hintForm2 = this;
}

ThintForm2::~ThintForm2() {
    // Compares first, because a later window may have taken over the pointer and must stay
    // registered.
    if (hintForm2 == this) hintForm2 = nullptr;
}

QStringList findnew_explanation() {
    return {
        QStringLiteral("只今この成果元帳ファイルを開きましたが、成果元帳ファイルに記憶されている下記の写真が見つかりません。"),
        QStringLiteral("このような現象は下記のような場合に起こります。"),
        QStringLiteral("　■ﾃﾞｼﾞﾀﾙｶﾒﾗなど取り外し可能な記憶媒体に入っている写真を直接本ｿﾌﾄで＜写真ﾃﾞｰﾀ入力＞ｻﾌﾞ画面に貼り付けた。今はその記憶媒体はこのﾊﾟｿｺﾝに繋がっていない。"),
        QStringLiteral("　■写真を＜写真データ入力＞サブ画面に貼り付けた後、写真の保存場所を変更した。"),
        QStringLiteral("（注記：本ソフトは写真を＜写真データ入力＞サブ画面に貼り付ける時、写真をコピーして取り込んでいる訳ではなく、その保存場所とファイル名を記憶しているだけですので"),
        QStringLiteral("　　　　成果元帳ファイルを開く時に、記憶している場所に写真がなければ、この画面が表示されます。）"),
        QString(),
        QStringLiteral("このようなことが起きないようにするため、今後は写真をﾊｰﾄﾞﾃﾞｨｽｸなど安定した場所に保存してから、本ｿﾌﾄで＜写真データ入力＞サブ画面に写真を貼り付け、以降はその"),
        QStringLiteral("保存場所を変更しないようにしてください。"),
        QString(),
        QStringLiteral("今開いた成果元帳の＜写真データ入力＞サブ画面では、見つからない写真の所は写真が貼り付けてない状態で表示されています。"),
        QStringLiteral("但し、今開いている成果元帳ファイルも下記のいずれかの方法で修復することができます。"),
        QStringLiteral("《方法１》下表の \"修正したこの写真の保存場所\" の所に実際にその写真が保存されている場所を次の手順で入力する。"),
        QStringLiteral("　　　　　　　①入力箇所をｸﾘｯｸする。 ②点々が表示されるので、それをｸﾘｯｸする。 ③＜参照＞画面が表示されるので、正しい保存場所を指定した上で【OK】ﾎﾞﾀﾝをｸﾘｯｸする。"),
        QStringLiteral("《方法２》この画面を閉じた後、写真未貼付けの状態になっている所に写真を貼付けなおす。"),
        QStringLiteral("《方法３》以前の記憶媒体が今繋がっていないのが原因であれば、それを繋いでから、本ソフトを開きなおす。"),
    };
}

// Builds the widgets only; the rows and the second heading line are filled by FormShow at the
// first show. host and st are kept as references and must outlive the dialog.
Tsyasingazou_findnewDlg::Tsyasingazou_findnewDlg(const PhotoinHost& host, LedgerState& st, QWidget* parent)
    : QDialog(parent), host_(host), st_(st) {
    setWindowTitle(QStringLiteral("写真が見つかりません"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(findnew_explanation().join(QLatin1Char('\n')));
    Memo1->setFixedHeight(209);
    // A two-row table without selection serves as the heading, since the grid's own header is
    // hidden.
    sg0 = new QTableWidget(2, 4, this);
    sg = new QTableWidget(100, 4, this);
    for (QTableWidget* t : {sg0, sg}) {
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        for (int c = 0; c < 4; ++c) t->setColumnWidth(c, kWidths[c]);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    sg0->setFixedHeight(2 * sg0->rowHeight(0) + 4);
    sg0->setSelectionMode(QAbstractItemView::NoSelection);
    const QStringList head0 = {QStringLiteral(" ﾍﾟｰｼﾞ"), QStringLiteral("見つからない写真の"),
                               QStringLiteral("成果元帳に記憶されっている"), QStringLiteral("修正した")};
    for (int c = 0; c < 4; ++c) sg0->setItem(0, c, new QTableWidgetItem(head0[c]));
    sg->setMinimumHeight(329);
    // Without tracking, Qt reports moves only while a button is held, and the hint would not
    // follow a free pointer.
    sg->viewport()->setMouseTracking(true);
    sg->viewport()->installEventFilter(this);
    CancelBtn = new QPushButton(QStringLiteral("閉じる"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setFlat(true);
    Timer1 = new QTimer(this);
    // Runs once, 300 ms after the last start; choosing again within that time restarts the wait.
    Timer1->setInterval(300);
    Timer1->setSingleShot(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CancelBtn);
    bottom->addWidget(helpPanel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1);
    v->addWidget(sg0);
    v->setSpacing(0);
    v->addWidget(sg, 1);
    v->addSpacing(8);
    v->addLayout(bottom);
    resize(927, 636);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPanel, &QPushButton::clicked, this, [this] { host_.help(535); });
    connect(Timer1, &QTimer::timeout, this, [this] {
        // Qt does not support exceptions passing through its event loop, so they are caught inside
        // the slot and reported.
        try {
            Timer1Timer();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    });
}

// The hint window has no parent that would delete it, so the dialog does. After closeEvent the
// pointer is already null and this does nothing.
Tsyasingazou_findnewDlg::~Tsyasingazou_findnewDlg() { delete hintForm2; }

void Tsyasingazou_findnewDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events also arrive when a minimized window is restored; the flag keeps FormShow from
    // building the rows and the hint window again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tsyasingazou_findnewDlg::closeEvent(QCloseEvent* e) {
    delete hintForm2;
    QDialog::closeEvent(e);
}

void Tsyasingazou_findnewDlg::FormShow() {
    const QStringList head1 = {QStringLiteral("No"), QStringLiteral("ファイル名"), QStringLiteral("この写真の保存場所"),
                               QStringLiteral("この写真の保存場所")};
    for (int c = 0; c < 4; ++c) sg0->setItem(1, c, new QTableWidgetItem(head1[c]));
    // A hint window left from elsewhere is reported and removed before the new one registers
    // itself in the same pointer.
    if (hintForm2) {
        host_.info(QStringLiteral("error #4322-24"));
        delete hintForm2;
    }
    new ThintForm2;
    rows = missing_rows(st_.missingphotolist);
    // The grid only grows: 40 photos leave it at 100 rows, 250 photos raise it to 250. Rows past
    // the photos hold no items.
    if (int(rows.size()) > sg->rowCount()) sg->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        sg->setItem(r, 0, new QTableWidgetItem(rows[r].page));
        sg->setItem(r, 1, new QTableWidgetItem(rows[r].name));
        sg->setItem(r, 2, new QTableWidgetItem(rows[r].folder));
        // Needed although a widget covers the cell: Timer1Timer writes through this item without
        // testing it for null.
        sg->setItem(r, 3, new QTableWidgetItem);
        // Column 3 takes a folder through its ellipsis button.
        auto* cell = new QWidget(sg);
        auto* text = new QLabel(cell);
        text->setObjectName(QStringLiteral("folder"));
        auto* button = new QToolButton(cell);
        button->setText(QStringLiteral("…"));
        button->setObjectName(QStringLiteral("ellipsis"));
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(2, 0, 0, 0);
        h->addWidget(text, 1);
        h->addWidget(button);
        sg->setCellWidget(r, 3, cell);
        // The captured number is both the grid row and the index into rows, so sorting or removing
        // grid rows would send a folder to the wrong photo.
        connect(button, &QToolButton::clicked, this, [this, r] {
            try {
                sgEditButtonClick(r);
            } catch (const std::exception& e) {
                plat::reportTopLevel(e);
            }
        });
    }
}

// Asks for the folder and leaves the check to Timer1Timer, which reads myfoldername and
// currentrow. Both must therefore be set before the timer starts.
void Tsyasingazou_findnewDlg::sgEditButtonClick(int row) {
    plat::guarded(10661, [&] {
        if (row < 0 || row >= int(rows.size())) return;
        const QString key = QStringLiteral("参照画面２");
        // One setting serves all rows, so the folder chosen last is offered as the start for the
        // next photo, also in a later run.
        const QString start = read_setting(QStringLiteral("環境"), key, QString());
        QString chosen;
        bool ok = false;
        const OneAtATime one(dialog_kind<Tsansyou2Dlg>());
        // Another open folder dialog is only reported; the choice still goes on.
        if (one.another()) host_.info(QStringLiteral("error #6633"));
        if (chooseFolder) {
            ok = chooseFolder(start, chosen);
        } else {
            Tsansyou2Dlg dlg(host_, this);
            dlg.myfnoo = 0;
            // A remembered folder that no longer exists, or an empty setting, leaves the dialog at
            // its own start.
            if (QFileInfo(start).isDir()) dlg.setStartFolder(start);
            ok = dlg.exec() == QDialog::Accepted;
            chosen = dlg.foldernamee;
        }
        // Cancelling leaves the setting, the current row and the timer as they were.
        if (!ok) return;
        myfoldername = chosen;
        write_setting(QStringLiteral("環境"), key, chosen);
        currentrow = row;
        Timer1->start();
    });
}

// Second half of the folder choice: shows the folder in the row, looks for the photo in it and,
// when found, records the substitution and ends the dialog.
void Tsyasingazou_findnewDlg::Timer1Timer() {
    plat::guarded(10662, [&] {
        Timer1->stop();
        if (currentrow < 0 || currentrow >= int(rows.size())) return;
        const QString shown = real_display_path(myfoldername);
        sg->item(currentrow, 3)->setText(shown);
        // The label is what the user sees, since the cell widget lies over the item that was just
        // set.
        if (QWidget* cell = sg->cellWidget(currentrow, 3))
            if (auto* l = cell->findChild<QLabel*>(QStringLiteral("folder"))) l->setText(shown);
        const QString folder = expand_userfolderpath(shown);
        // Only the photo of this row is looked for, by its file name. If it is missing, the dialog
        // stays open with the folder shown and no pair is stored.
        if (!QFileInfo::exists(folder + QLatin1Char('/') + rows[currentrow].name)) {
            host_.info(QStringLiteral("修正した保存場所にこの写真は存在しません。"));
            return;
        }
        // Both folders go through the same expansion, so that their tails are compared in one
        // notation.
        const auto pair = derive_substitution(expand_userfolderpath(rows[currentrow].folder), folder);
        // The two lists belong together by index: entry i of the old list is replaced by entry i
        // of the new one, so they must be appended to in step.
        st_.yomikae_oldlist.append(pair.first);
        st_.yomikae_newlist.append(pair.second);
        host_.info(QStringLiteral(
            "今入力したデータに基づき、写真の保存場所を読み替えながら、この成果元帳が開き直され\r"
            "ますので、この後、下記の修復操作を優先的に行ってください。\r"
            "①再度この画面が表示されたら、今行ったのと同じ要領で読み替えるデータを追加します。\r"
            "②もうこの画面が表示されなく、すぐに成果元帳が開いたなら上書き保存します。\r"
            "③本ソフトを一旦終了した後、再度起動し、この成果元帳を開き直します。"));
        // One accepted folder ends the dialog, so each run adds at most one pair; further ones are
        // entered when the dialog appears again after rereading.
        accept();
    });
}

void Tsyasingazou_findnewDlg::sgMouseMove(const QPoint& pos) {
    if (!hintForm2) return;
    const QModelIndex i = sg->indexAt(pos);
    const int col = i.column(), row = i.row();
    // Only file name and stored folder get a hint. The row limit also protects the item access
    // below, because unfilled rows have no item and would give null.
    if (!i.isValid() || (col != 1 && col != 2) || row >= int(rows.size()) || row >= st_.missingphotolist.size()) {
        hintForm2->hide();
        return;
    }
    const QString text = sg->item(row, col)->text();
    hintForm2->Label1->setText(QLatin1Char(' ') + text);
    hintForm2->Label1->adjustSize();
    // Text width plus the leading space put in front of it, plus 10 pixels of room.
    const int w = hintForm2->Label1->fontMetrics().horizontalAdvance(text) + 10 +
                  hintForm2->Label1->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const QPoint g = sg->viewport()->mapToGlobal(pos) + QPoint(30, 50);
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. With an edge at
    // 1920, a 300 wide hint wanted at 1700 moves left to 1620.
    const int right = plat::screen_geometry(this).right() + 1;
    int left = g.x();
    if (left + w > right) left = right - w;
    hintForm2->setGeometry(left, g.y(), w, hintForm2->Label1->height() + 4);
    hintForm2->show();
}

// Watches the grid's viewport for the hint but passes each event on, so the grid still handles
// clicks and moves itself.
bool Tsyasingazou_findnewDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == sg->viewport() && e->type() == QEvent::MouseMove)
        sgMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
    else if (o == sg->viewport() && e->type() == QEvent::Leave && hintForm2)
        hintForm2->hide();
    return QDialog::eventFilter(o, e);
}

// Keeps its own copy of the lines, which the print button needs after construction. The 次へ button
// ends in reject, but the caller does not look at the result.
TfuzaiDlg::TfuzaiDlg(const PhotoinHost& host, const QStringList& lines, QWidget* parent)
    : QDialog(parent), host_(host), lines_(lines) {
    setWindowTitle(QStringLiteral("以前関連付けたファイルが見つかりません"));
    auto* l1 = new QLabel(QStringLiteral("この成果元帳に以前関連付けた下記のファイルが見つかりませんので、このファイルを関連付けた時に本ｿﾌﾄがコピー"), this);
    auto* l2 = new QLabel(QStringLiteral("して取り込んだファイルをこのファイルの代わりとします。詳しいことは本画面右下の　　　　　　　　をご覧下さい。"), this);
    auto* making = new QLabel(QStringLiteral("プログラム作成中"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    closeButton = new QPushButton(QStringLiteral("次へ"), this);
    printButton = new QPushButton(QStringLiteral("印刷"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setFlat(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(making);
    bottom->addStretch();
    bottom->addWidget(printButton);
    bottom->addWidget(closeButton);
    bottom->addWidget(helpPanel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(l1);
    v->addWidget(l2);
    v->addWidget(Memo1, 1);
    v->addLayout(bottom);
    resize(642, 546);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, [this] {
        // A host without a print function leaves the button without effect.
        if (host_.printstringlist) host_.printstringlist(lines_, 5);
    });
    connect(helpPanel, &QPushButton::clicked, this, [this] { host_.help(537); });
}

// An already open dialog of this kind is reported, yet the new one is shown all the same. Closing
// by button or window frame gives 2.
int show_syasingazou_findnewdlg(const PhotoinHost& host, QWidget* parent, LedgerState& st) {
    const OneAtATime one(dialog_kind<Tsyasingazou_findnewDlg>());
    if (one.another()) host.box(QStringLiteral("error #4322-15"));
    Tsyasingazou_findnewDlg dlg(host, st, parent);
    return dlg.exec() == QDialog::Accepted ? 1 : 2;
}

void show_fuzaidlg(const PhotoinHost& host, QWidget* parent, const LedgerState& st) {
    const OneAtATime one(dialog_kind<TfuzaiDlg>());
    if (one.another()) host.box(QStringLiteral("error #5655"));
    TfuzaiDlg dlg(host, st.linkedfilelist.lines, parent);
    dlg.exec();
}

}  // namespace t4
