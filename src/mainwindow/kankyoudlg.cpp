/*
 * Builds the settings dialog in code, fills it from currentsettings and the stored settings, and
 * on OK checks the fields and writes them back to both. The constructor makes the widgets and ends
 * by calling set_kankyoudlg_parameter, which may be called again to refill them.
 * check_and_change_data is the way back: a false return keeps the dialog open so the user can
 * correct the field. The filters, automatic-entry flags and backup numbers travel through
 * six-element or paired fields whose order is shared by the screen, currentsettings and the
 * setting keys.
 */
#include "mainwindow/kankyoudlg.h"

#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/options.h"
#include "mainwindow/sansyoudlg.h"
#include "common/paths.h"
#include "common/settings.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace t4 {

namespace {
// Settings section shared by most reads and writes below; a changed text would make values stored
// earlier unreachable.
const QString kEnv = QStringLiteral("環境");

// Row order is the index order of jidouflags and of the stored mark string, so moving a row would
// attach a saved flag to another item. Row 4, the shooting date, is treated specially when filling
// and checking.
const char* const kRowItems[6][2] = {
    {"写真ファイル日本語名", "貼り付けた写真のファイル名を自動入力する"},
    {"大分類・区分・工種・種別・細別", "前の写真のデータをコピーする"},
    {"写真タイトル", "前の写真のデータをコピーする"},
    {"撮影箇所", "前の写真のデータをコピーする"},
    {"撮影年月日", "貼り付けた写真に記憶されている撮影年月日を自動入力する"},
    {"施工管理値", "前の写真のデータをコピーする"},
};

// The layout installs itself on the box, so the box owns it and callers add their contents through
// g->layout().
QGroupBox* group(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    new QVBoxLayout(g);
    return g;
}
}  // namespace

// Both references are kept as members, not copied, so the objects behind them must outlive the
// dialog. Widgets are created first, then grouped and connected, and filled last.
Tkankyousetteidlg::Tkankyousetteidlg(UserDialogs& dialogs, const FolderPickerStart& pickerStart, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), pickerStart_(pickerStart) {
    setObjectName(QStringLiteral("kankyousetteidlg"));
    setWindowTitle(QStringLiteral("環境設定"));
    resize(760, 640);
    auto* top = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    top->addWidget(tabs);

    auto* general = new QWidget;
    auto* gl = new QVBoxLayout(general);
    auto* g1 = group(QStringLiteral("本ソフトの標準的なデータ保存場所"), general);
    auto* row = new QHBoxLayout;
    hyoujunhozonbasyoEdit = new QLineEdit;
    hyoujunhozonbasyoEdit->setObjectName(QStringLiteral("hyoujunhozonbasyoEdit"));
    auto* sansyou = new QPushButton(QStringLiteral("参照"));
    row->addWidget(hyoujunhozonbasyoEdit);
    row->addWidget(sansyou);
    g1->layout()->addItem(row);
    gl->addWidget(g1);

    auto* g2 = group(QStringLiteral("＜ファイル選択＞サブ画面の\"保存されているﾌｧｲﾙﾘｽﾄ\"に表示するファイル限定"), general);
    // The order must match filegentei: label i stands beside extEdit[i], which loads and saves
    // element i.
    const QStringList labels = {QStringLiteral("DRAWING.XML、DRAWINGS.XML、DRAWINGF.XML関係データ入力時"),
                                QStringLiteral("REPORT.XML関係データ入力時"), QStringLiteral("MEET.XML関係データ入力時"),
                                QStringLiteral("PLAN.XML関係データ入力時"), QStringLiteral("OTHRS.XML関係データ入力時"),
                                QStringLiteral("FACILITY.XML関係データ入力時")};
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(true);
    memo->setMaximumHeight(60);
    memo->setPlainText(QStringLiteral("《 入力例 》  *.PDF,*.DOC,*.XLS\n初期値は「ファイル限定の条件未設定」です。"
                                      "拡張子を並べると＜ファイル選択＞サブ画面の\"保存されているﾌｧｲﾙﾘｽﾄ\"にはその拡張子のファイルだけが表示されます。"));
    g2->layout()->addWidget(memo);
    for (int i = 0; i < 6; ++i) {
        auto* r = new QHBoxLayout;
        auto* l = new QLabel(labels[i]);
        l->setMinimumWidth(330);
        extEdit[i] = new QLineEdit;
        // Object names count from 1 while the array counts from 0: extEdit[0] is named extEdit1,
        // extEdit[5] is extEdit6.
        extEdit[i]->setObjectName(QStringLiteral("extEdit%1").arg(i + 1));
        r->addWidget(l);
        r->addWidget(extEdit[i]);
        g2->layout()->addItem(r);
    }
    gl->addWidget(g2);

    auto* g3 = group(QStringLiteral("成果元帳ﾊﾞｯｸｱｯﾌﾟ条件"), general);
    auto* r3 = new QHBoxLayout;
    backupcycleEdit = new QLineEdit;
    backupcycleEdit->setObjectName(QStringLiteral("backupcycleEdit"));
    backupfilesuumaxEdit = new QLineEdit;
    backupfilesuumaxEdit->setObjectName(QStringLiteral("backupfilesuumaxEdit"));
    r3->addWidget(new QLabel(QStringLiteral("バックアップ頻度")));
    r3->addWidget(backupcycleEdit);
    r3->addWidget(new QLabel(QStringLiteral("分置き")));
    r3->addWidget(new QLabel(QStringLiteral("最大保存ﾊﾞｯｸｱｯﾌﾟ数")));
    r3->addWidget(backupfilesuumaxEdit);
    g3->layout()->addItem(r3);
    gl->addWidget(g3);

    auto* g4 = group(QStringLiteral("電子成果作成時に関連付けたファイルとしてどれを使うか？"), general);
    kanrenzukerb0 = new QRadioButton(QStringLiteral(
        "元の場所にあるファイルを使う。但しこれが見つからない場合には、関連付けをした時にコピーして取り込んだファイルを使う。"));
    kanrenzukerb1 = new QRadioButton(QStringLiteral("関連付けをした時にコピーして取り込んだファイルを使う。"));
    g4->layout()->addWidget(kanrenzukerb0);
    g4->layout()->addWidget(kanrenzukerb1);
    gl->addWidget(g4);

    auto* g5 = group(QStringLiteral("デジタルカメラなどが繋がっているか判断する時に無視するドライブ"), general);
    kinsidriveEdit = new QLineEdit;
    kinsidriveEdit->setObjectName(QStringLiteral("kinsidriveEdit"));
    g5->layout()->addWidget(kinsidriveEdit);
    gl->addWidget(g5);
    tabs->addTab(general, QStringLiteral("　全　般　"));

    auto* photo = new QWidget;
    auto* pl = new QVBoxLayout(photo);
    auto* g6 = group(QStringLiteral("写真の撮影日の扱い方"), photo);
    satueibirb0 = new QRadioButton(QStringLiteral(
        "写真に記憶されている撮影日を採用。但しそれを読み取れない場合は写真ファイルのタイムスタンプを撮影日とみなす"));
    satueibirb1 = new QRadioButton(QStringLiteral("写真ファイルのタイムスタンプを撮影日とみなす"));
    g6->layout()->addWidget(satueibirb0);
    g6->layout()->addWidget(satueibirb1);
    pl->addWidget(g6);
    auto* g7 = group(QStringLiteral("写真貼付け時自動入力項目指定"), photo);
    // Six rows to match kRowItems and jidouflags; the first column holds the editable flag, the
    // other two hold fixed text.
    sg = new QTableWidget(6, 3);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setHorizontalHeaderLabels({QStringLiteral("自動"), QStringLiteral("項目"), QStringLiteral("内容")});
    sg->horizontalHeader()->setStretchLastSection(true);
    sg->setColumnWidth(1, 220);
    g7->layout()->addWidget(sg);
    pl->addWidget(g7);
    auto* g8 = group(QStringLiteral("\"写真区分\"の選択肢"), photo);
    syasinkubunrg0 = new QRadioButton(QStringLiteral(
        "着手前及び完成写真・施工状況写真・安全管理写真・使用材料写真・品質管理写真・出来高形管理写真・災害写真・その他"));
    syasinkubunrg1 = new QRadioButton(QStringLiteral(
        "着手前及び完成写真・施工状況写真・施工体制写真・安全管理写真・使用材料写真・品質管理写真・出来高形管理写真・災害写真・その他"));
    g8->layout()->addWidget(syasinkubunrg0);
    g8->layout()->addWidget(syasinkubunrg1);
    pl->addWidget(g8);
    tabs->addTab(photo, QStringLiteral("　写真関係　"));

    // A QButtonGroup is exclusive by default, so checking one button of a pair clears the other.
    // Saving depends on this, because it reads a single button from each pair.
    for (auto pair : {std::pair{kanrenzukerb0, kanrenzukerb1}, std::pair{satueibirb0, satueibirb1},
                      std::pair{syasinkubunrg0, syasinkubunrg1}}) {
        auto* bg = new QButtonGroup(this);
        bg->addButton(pair.first);
        bg->addButton(pair.second);
    }

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("ヘルプ"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    // Closing hangs on the check: when it returns false, accept() is not called and the typed text
    // stays in the fields.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (check_and_change_data()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The help page follows the open tab: 95 for the general tab, 531 for the photo tab.
    connect(help, &QPushButton::clicked, this, [this] { open_help(tabs->currentIndex() == 0 ? 95 : 531); });
    connect(sansyou, &QPushButton::clicked, this, [this] { sansyouClick(); });
    // Must stay after the widget creation above, since it writes to the tabs, fields, table and
    // radio buttons without testing for null.
    set_kankyoudlg_parameter();
}

void Tkankyousetteidlg::sansyouClick() {
    // As a local object it lives until the function returns, so it spans the whole run of the
    // picker. The notice does not end the call; the picker still opens after it.
    const OneAtATime one(dialog_kind<TsansyouDlg>());
    if (one.another()) dialogs_.plain(QStringLiteral("4197"));
    TsansyouDlg dlg(dialogs_, this, pickerStart_.folder());
    // Cancelling leaves the field as it was. An accepted folder only reaches the field here; it is
    // checked and stored when OK is pressed.
    if (dlg.exec() == QDialog::Accepted) hyoujunhozonbasyoEdit->setText(real_display_path(dlg.Edit2->text()));
}

// Loads the fields from currentsettings, except the standard folder and the drives, which are read
// from the stored settings directly. Nothing is written here, so Cancel afterwards leaves the
// settings alone.
void Tkankyousetteidlg::set_kankyoudlg_parameter() {
    const mainsettings& s = currentsettings;
    tabs->setCurrentIndex(0);
    (s.filekanrenflag ? kanrenzukerb0 : kanrenzukerb1)->setChecked(true);
    (s.satueibiexifflag ? satueibirb0 : satueibirb1)->setChecked(true);
    QString folder = read_setting(kEnv, QStringLiteral("標準保存場所"), QString());
    // A stored folder that has since disappeared counts like an unset one: the field then shows
    // the documents folder, and the stored value stays until OK writes a new one.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = documentsfolder;
    hyoujunhozonbasyoEdit->setText(real_display_path(folder));
    // An empty filter is shown as the kFilterUnset text. Saving takes the field text as it stands,
    // so an untouched field hands that same text to the filter check.
    for (int i = 0; i < 6; ++i) extEdit[i]->setText(s.filegentei[i].isEmpty() ? kFilterUnset : s.filegentei[i]);
    backupcycleEdit->setText(QString::asprintf("%4d", s.backupcycle));
    backupfilesuumaxEdit->setText(QString::asprintf("%4d", s.backupmax));
    // Works on a copy, so forcing row 4 on for display does not alter currentsettings.
    std::array<bool, 6> flags = s.jidouflags;
    flags[4] = true;
    for (int r = 0; r < 6; ++r) {
        // setItem hands the item to the table, which deletes the one it replaces, so refilling
        // does not leak. This cell stays editable: the user switches a row by typing 1 or 0.
        sg->setItem(r, 0, new QTableWidgetItem(flags[r] ? QStringLiteral("1") : QStringLiteral("0")));
        for (int c = 1; c <= 2; ++c) {
            auto* item = new QTableWidgetItem(QString::fromUtf8(kRowItems[r][c - 1]));
            // Removes just the edit flag, so the item and its description can still be selected
            // but not overtyped.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            sg->setItem(r, c, item);
        }
    }
    // A missing setting is replaced by 25 zero characters before kinsidrive_letters makes the text
    // for the field; parse_kinsidrive does the reverse when saving.
    kinsidriveEdit->setText(
        kinsidrive_letters(read_setting(QStringLiteral("デジカメ"), QStringLiteral("禁止ドライブ"), QString(25, u'0'))));
    (s.syasinkubunlistno == 1 ? syasinkubunrg1 : syasinkubunrg0)->setChecked(true);
}

// Validates in a fixed order and stops at the first refusal with one message. The filters and
// backup numbers are all checked before the first of them is stored, so a bad filter in field 6
// does not leave fields 1 to 5 changed.
bool Tkankyousetteidlg::check_and_change_data() {
    mainsettings& s = currentsettings;
    QString drives;
    if (!parse_kinsidrive(kinsidriveEdit->text(), drives)) {
        dialogs_.information(kDriveFieldMessage);
        return false;
    }
    write_setting(QStringLiteral("デジカメ"), QStringLiteral("禁止ドライブ"), drives);

    // The shooting date row must stay on. Any text other than exactly "1" is refused and set back
    // to "1", so pressing OK again gets past this step.
    if (sg->item(4, 0)->text() != QLatin1String("1")) {
        dialogs_.information(kSatueibiRowMessage);
        sg->item(4, 0)->setText(QStringLiteral("1"));
        return false;
    }

    // The text is trimmed, expanded and freed of a trailing separator before the test, and this
    // cleaned form is what gets stored, not the text as typed.
    const QString folder = remove_lastbackslash(expand_userfolderpath(hyoujunhozonbasyoEdit->text().trimmed()));
    if (!QFileInfo(folder).isDir()) {
        dialogs_.information(kFolderMissingMessage);
        return false;
    }
    write_setting(kEnv, QStringLiteral("標準保存場所"), folder);

    for (int i = 0; i < 6; ++i) {
        if (!is_valid_file_filter(extEdit[i]->text())) {
            dialogs_.plain(filter_error_message(extEdit[i]->text()));
            return false;
        }
    }
    int cycle = 0, most = 0;
    // The second field is parsed only if the first succeeded; cycle and most are used only past
    // this point, when both hold parsed values.
    if (!parse_backup_number(backupcycleEdit->text(), cycle) || !parse_backup_number(backupfilesuumaxEdit->text(), most)) {
        dialogs_.plain(kBackupNumberMessage);
        return false;
    }
    // Any whole number is taken as typed: the backup clock counts a cycle below one minute as one
    // minute, and a most of 0 or less keeps every backup.

    for (int i = 0; i < 6; ++i) {
        s.filegentei[i] = extEdit[i]->text();
        // Keys are numbered from 1, so filegentei[0] is stored under ファイル限定1 and filegentei[5]
        // under ファイル限定6.
        write_setting(kEnv, QStringLiteral("ファイル限定%1").arg(i + 1), s.filegentei[i]);
    }
    // Collects one character per row from the top. Rows 0, 1 and 4 switched on give "110010"; any
    // cell text other than "1" counts as off. The fifth character is always 1 because of the check
    // above.
    QString marks;
    for (int r = 0; r < 6; ++r) {
        const bool on = sg->item(r, 0)->text() == QLatin1String("1");
        s.jidouflags[r] = on;
        marks += on ? u'1' : u'0';
    }
    s.syasindatajidou = marks;
    write_setting(kEnv, QStringLiteral("写真データ自動入力"), marks);
    s.backupcycle = cycle;
    s.backupmax = most;
    write_setting(kEnv, QStringLiteral("元帳ﾊﾞｯｸｱｯﾌﾟｻｲｸﾙ"), QString::number(cycle));
    write_setting(kEnv, QStringLiteral("元帳ﾊﾞｯｸｱｯﾌﾟ保存最大数"), QString::number(most));
    // Testing the first button is enough, as its partner in the exclusive group has the opposite
    // state.
    s.satueibiexifflag = satueibirb0->isChecked();
    s.filekanrenflag = kanrenzukerb0->isChecked();
    write_setting(kEnv, QStringLiteral("撮影日"), s.satueibiexifflag ? QStringLiteral("true") : QStringLiteral("false"));
    write_setting(kEnv, QStringLiteral("ファイル関連付け"), s.filekanrenflag ? QStringLiteral("true") : QStringLiteral("false"));
    // Stored as 1 or 0. Loading picks the second list for 1 and the first list for any other
    // number.
    s.syasinkubunlistno = syasinkubunrg1->isChecked() ? 1 : 0;
    write_setting(kEnv, QStringLiteral("syasinkubunrg_itemindex"), QString::number(s.syasinkubunlistno));
    return true;
}

}  // namespace t4
