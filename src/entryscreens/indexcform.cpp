/*
 * Builds the three-page entry form for the construction data, can fill it from a CORINS export,
 * and runs it modally. The constructor describes the pages as lists of items keyed by field number
 * and hands them to build(); the same numbers index captions() and edits. Screen and model_ are
 * separate copies, so operations on the model call pull() first and push() afterwards.
 * show_indexc_screen() owns the form's lifetime and finds out whether anything changed by
 * comparing the work's records before and after.
 */
#include "entryscreens/indexcform.h"

#include "platformui/screenfit.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "common/oneatatime.h"
#include "common/textutil.h"
#include "inputassist/corinscodes.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/exportfiledialog.h"
#include "entry/importapply.h"
#include "entryscreens/kousyuchooser.h"
#include "entryscreens/sampledata.h"
#include "inputassist/autoinput.h"
#include "inputassistui/qtengine.h"
#include "platform/errorchain.h"
#include "common/settings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace t4 {

namespace {

// Set by the constructor and cleared by the destructor. It does not own the form, which lives on
// the stack of show_indexc_screen().
Txml_indexcForm* g_current = nullptr;

// The index is the field number, so slot 0 stays empty and a caption must keep its position: 24 is
// 施設名称, for instance. The import's loss question takes its field names from here too.
std::array<QString, 38> captions() {
    std::array<QString, 38> c;
    const char* const names[38] = {"",
                                   "発注年度", "工事番号", "工事実績システムバージョン番号", "工事名称", "工事分野",
                                   "工事業種", "工種", "工法型式", "住所コード", "住所", "工事内容",
                                   "-n", "-m", "-n", "-m", "-n", "-m", "-n", "-m",
                                   "西", "東", "北", "南", "施設名称", "発注者-大分類", "発注者-中分類",
                                   "発注者-小分類", "発注者コード", "請負者名", "請負者コード", "予備", "測地系",
                                   "対象水系路線名", "現道-旧道区分", "対象河川コード", "左右岸上下線コード",
                                   "工事実績システム登録番号"};
    for (int n = 1; n <= 37; ++n) c[n] = QString::fromUtf8(names[n]);
    return c;
}

// m is the number of the "C" marker beside the item, 0 for none.
tpageitem F(int n, int m = 0) { return {tpageitem::Field, n, {}, m}; }
tpageitem H(const QString& t) { return {tpageitem::Heading, 0, t}; }
// A tab item carries its group in the slot that holds the field number for F, so the item's kind
// must be looked at before the number is used.
tpageitem T(tentrygroup g, int m = 0) { return {tpageitem::Tabs, int(g), {}, m}; }

}  // namespace

Txml_indexcForm* Txml_indexcForm::current() { return g_current; }

Txml_indexcForm::Txml_indexcForm(const EntryHost& host, QWidget* parent, Work& work)
    : TindexformBase(host, work, parent) {
    setObjectName(QStringLiteral("xml_indexcForm"));
    setWindowTitle(QStringLiteral("工事管理ﾃﾞｰﾀ入力"));
    g_current = this;
    // "C" markers beside what the CORINS import fills: cLabel1-9 on the first page, cLabel14 on
    // the second, cLabel15 and cLabel17-20 on the third, cLabel21-22 beside the work-type and
    // address tabs that the import adds; cLabel16 explains them.
    const std::array<QList<tpageitem>, 3> pages = {
        QList<tpageitem>{F(1), F(2), F(37), F(3), F(4, 1), F(5, 2), F(6, 3), T(tentrygroup::kousyu, 21), F(7, 4),
                         F(8, 5), T(tentrygroup::jyuusyo, 22), F(9, 6), F(10, 7), F(11),
                         {tpageitem::Dates, 0, {}, 8, 9}},
        QList<tpageitem>{F(32), H(QStringLiteral("水系・路線情報")), T(tentrygroup::route), F(33, 14), F(34), F(35),
                         F(36), T(tentrygroup::point), H(QStringLiteral("起点側測点")), F(12), F(13),
                         H(QStringLiteral("終点側測点")), F(14), F(15), T(tentrygroup::marker),
                         H(QStringLiteral("起点側距離標")), F(16), F(17), H(QStringLiteral("終点側距離標")), F(18),
                         F(19), H(QStringLiteral("境界座標情報　境界座標系経度")), F(20), F(21),
                         H(QStringLiteral("境界座標系緯度")), F(22), F(23)},
        QList<tpageitem>{H(QStringLiteral("施設情報")), F(24), H(QStringLiteral("発注者情報")), F(25, 15),
                         F(26, 17), F(27), F(28, 18), H(QStringLiteral("請負者情報")), F(29, 19), F(30, 20),
                         F(31)},
    };
    build({QStringLiteral("工事件名等"), QStringLiteral("　　　場所情報　　　"), QStringLiteral("　　　その他　　　")},
          pages, captions(), {QStringLiteral("CORINSで入力した"), QStringLiteral("データを読み込む")},
          QStringLiteral(" ： CORINSで入力したデータを読み込む操作をした時に自動的に入力される項目です。"), 16);

    // 工種 and 工法型式 are chosen from the CORINS table, not typed.
    for (int n : {7, 8}) {
        // The engine must stop seeing these two edits before the form's own filter takes over,
        // otherwise a click would also start the engine's input for them.
        edits[n]->removeEventFilter(engine_);
        edits[n]->installEventFilter(this);
        edits[n]->setReadOnly(true);
    }
    // Without mouse tracking Qt sends move events only while a button is held, and the hint could
    // not appear on hovering. The engine's filter is not removed here, unlike for fields 7 and 8.
    edits[29]->setMouseTracking(true);
    edits[29]->installEventFilter(this);

    Timer1.setInterval(1000);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] {
        // Qt does not support exceptions leaving a slot, so they are reported here.
        try {
            Timer1Timer();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
    });
    Timer1.start();

    const QRect screen = plat::work_area();
    // Sizes the form from the largest 4:3 width that fits the work area. With 1920 x 1040, w is
    // min(1920, 1387) = 1387, which gives a form of 1084 x 799; small screens stop at 800 x 620.
    const int w = std::min(screen.width(), int(std::lround(screen.height() / 0.75)));
    resize(std::max(800, int(std::lround(w * 800.0 / 1024))), std::max(620, int(std::lround(w * 590.0 / 1024))));
}

Txml_indexcForm::~Txml_indexcForm() {
    // The test keeps the pointer intact if another form has registered itself since.
    if (g_current == this) g_current = nullptr;
}

bool Txml_indexcForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edits[7] || watched == edits[8]) && event->type() == QEvent::MouseButtonPress) {
        try {
            // The engine's hint window is closed first so that it does not stay open beside the
            // chooser.
            if (engine_ && engine_->engine().hint) engine_->engine().hint->close_hint_window();
            show_kousyukouhoukatasikiForm();
        } catch (const std::exception& e) {
            plat::reportTopLevel(e);
        }
        // The press is consumed even when the chooser failed, so the line edit never handles it.
        return true;
    }
    // Moves are only observed: the event still goes on to the base class.
    if (watched == edits[29] && event->type() == QEvent::MouseMove) contractorHint();
    return TindexformBase::eventFilter(watched, event);
}

void Txml_indexcForm::Timer1Timer() {
    plat::guarded(11585, [&] {
        engine_->setBackground(1, engine_colours::normal);
        engine_->setBackground(2, engine_colours::normal);
    });
}

void Txml_indexcForm::contractorHint() {
    // Only while both contractor fields show the colour of selection input.
    if (engine_->background(29) != engine_colours::selection || engine_->background(30) != engine_colours::selection ||
        edits[29]->text().isEmpty())
        return;
    // This runs on every mouse move over the field, so the setting is read only after the cheaper
    // tests above have passed.
    if (read_setting(QStringLiteral("ガイド"), QStringLiteral("自動選択説明"), QStringLiteral("要")) !=
        QStringLiteral("要"))
        return;
    show_guide_notice(QStringLiteral("自動選択説明"),
                      QStringList{QStringLiteral("請負者名と請負者コードは次のようにすれば変更できます。"),
                                  QStringLiteral("　①Ctrlキーを押した状態で請負者名の所をクリックします。"),
                                  QStringLiteral("　②＜入力モード設定＞画面が表示されますので、【編集】ボタンをクリックします。"),
                                  QStringLiteral("　③表示された画面で御社の名前と請負者コードをカンマ区切で例えば"),
                                  QStringLiteral("　　　　▽▽株式会社,10012345000"),
                                  QStringLiteral("    のように入力の上、【編集完了】ボタンをクリックします。"),
                                  QStringLiteral("　④＜入力モード設定＞画面に戻りますので、【OK】ボタンをクリックします。")}
                          .join(u'\r'),
                      500);
}

void Txml_indexcForm::showTimerTimer() {
    move(int(std::lround((plat::work_area(this).width() - width()) * 0.1)), y());
    // Work type 9 has no CORINS import, so its button and markers go, and the default values below
    // are not filled in either.
    if (workType() == 9) {
        importButton->hide();
        for (QLabel* l : importmarks) {
            // The number follows the six letters of the label's name: "cLabel14" gives 14. A name
            // without a number gives 0, which is in neither range, so that label stays visible.
            const int n = l->objectName().mid(6).toInt();
            if ((n >= 1 && n <= 9) || (n >= 14 && n <= 22)) l->hide();
        }
    } else {
        // Defaults go only into empty fields, so values already present are kept.
        if (edits[1]->text().isEmpty()) edits[1]->setText(get_nowstamp().left(4));
        if (edits[32]->text().isEmpty()) edits[32]->setText(QStringLiteral("01"));
    }
    host_.guideOnce(110);
    flagzg110done = true;
}

// Returning to the first page (0) only closes the open guide.
void Txml_indexcForm::pageChanged(int page) {
    host_.closeGuideOn(1);
    // The second page holds the place of the work, the third the orderer and the contractor.
    if (page == 1) host_.guideOnce(115);
    else if (page == 2) host_.guideOnce(117);
}

QStringList Txml_indexcForm::sampleRow() const { return indexc_sample_row(workType()); }
QDate Txml_indexcForm::sampleFrom() const { return indexc_sample_fromdate(); }
QDate Txml_indexcForm::sampleTo() const { return indexc_sample_todate(); }

// A failed check with an empty message returns false silently, so a caller cannot count on the
// user having been told something.
bool Txml_indexcForm::corinsCheck() {
    QString message;
    if (check_corins_data(message)) return true;
    if (!message.isEmpty()) host_.info(message);
    return false;
}

void Txml_indexcForm::show_kousyukouhoukatasikiForm() {
    // Holds the chooser's place until this function returns; a second request meanwhile ends at
    // the message below.
    const OneAtATime one(dialog_kind<TkousyukouhoukatasikiForm>());
    if (one.another()) {
        host_.plain(QStringLiteral("error#5543"));
        return;
    }
    TkousyukouhoukatasikiForm chooser(host_, edits[7], edits[8], this);
    const QRect g = plat::work_area(this);
    // Five pixels from the right edge and centred vertically. In a work area starting at 0 and
    // 1920 wide, right() is 1919, so a chooser 400 wide starts at x = 1514.
    chooser.move(g.right() - 5 - chooser.width(), g.top() + (g.height() - chooser.height()) / 2);
    host_.exec(&chooser);
}

void Txml_indexcForm::jyuusyoaddButtonClick_entity() {
    pull();
    // The range check is taken out while the address is added and put back before push(). The
    // explicit nullptr is needed because a moved-from std::function has no defined content.
    auto check = std::move(model_.check_range);
    model_.check_range = nullptr;
    model_.add(tentrygroup::jyuusyo);
    model_.check_range = std::move(check);
    push();
}

// Removal leaves the range check in place, unlike adding.
void Txml_indexcForm::jyuusyodeleteButtonClick_entity() {
    pull();
    model_.remove(tentrygroup::jyuusyo);
    push();
}

bool Txml_indexcForm::read_corins_export(const QString& path) {
    // Reading and interpreting come before anything is touched, so a file that fails here leaves
    // screen and model as they were. The failure message in corinsdata_torikomi() relies on this
    // order.
    const tcorins_import data = interpret_corins_lines(read_corins_export_lines(path));
    // The losses must be worked out against what is on the screen now, including values typed
    // since the last pull.
    pull();
    const std::array<QString, 38> names = captions();
    // Numbers outside 1 to 37 have no caption and are shown as digits: 40 becomes "40".
    const auto caption = [&names](int n) { return n > 0 && size_t(n) < names.size() ? names[size_t(n)] : QString::number(n); };
    const QStringList lost = corins_import_losses(model_, data, caption);
    // Declining returns before the import is applied or pushed, so the fields keep their contents.
    // With no losses there is no question.
    if (!lost.isEmpty() && !host_.askYesNo(import_loss_question(QStringLiteral("CORINS"), lost))) return false;
    apply_corins_import(model_, data);
    push();
    return true;
}

bool Txml_indexcForm::corinsdata_torikomi() {
    host_.closeGuideOn(1011);
    host_.pause(true);
    // The destructor ends the pause on every way out, including cancelled dialogs and exceptions.
    struct Resume {
        const EntryHost& host;
        ~Resume() { host.pause(false); }
    } resume{host_};
    QString path;
    {
        const OneAtATime one(dialog_kind<Tfileselect_corins_etcDlg>());
        if (one.another()) host_.plain(QStringLiteral("error #7543-9"));
        Tfileselect_corins_etcDlg dlg(host_, QStringLiteral("corins"), this);
        const int result = host_.exec(&dlg);
        // Accepting without a file name counts as cancelling.
        if (result != QDialog::Accepted || dlg.selectedfilename.isEmpty()) return false;
        path = dlg.selectedfilename;
    }
    try {
        // False here means the user declined the losses, so neither message follows. Exceptions
        // other than plat::Error pass on to the caller.
        if (!read_corins_export(path)) return false;
    } catch (const plat::Error& e) {
        host_.info(QStringLiteral("CORINSのデータを読み込めませんでした。画面の入力値は変わっていません。\r") + e.message());
        return false;
    }
    host_.info(QStringLiteral("CORINS入力システムの出力データ取り込み完了"));
    return true;
}

bool show_indexc_screen(const EntryHost& host, QWidget* parent, Work& work,
                        const std::function<void(Txml_indexcForm&)>& prepare) {
    return plat::guarded(10845, [&] {
        host.closeGuideOn(2);
        if (Txml_indexcForm::current()) host.plain(QStringLiteral("error #1224"));
        tdeliveryrecords& records = work.records();
        // Both values must be taken before the form exists, since it edits these same records. The
        // route count is compared as well as the text of the edits.
        const QString before = indexc_spec::edits(records);
        const int routesBefore = records.indexc_suikeirosensuu();
        bool changed = false;
        {
            Txml_indexcForm form(host, parent, work);
            // Connections have to be made before exec(), or signals sent while the screen is open
            // would be missed.
            if (prepare) prepare(form);
            form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            place_index_screen(form, parent, indexc_spec::screen);
            host.exec(&form);
            // Closed with no change, the work stays as it was.
            changed = indexc_spec::edits(records) != before || records.indexc_suikeirosensuu() != routesBefore;
            // Emitted inside the block because the form, and with it the connections made in
            // prepare, ends at the closing brace.
            if (changed) emit form.modified();
        }
        return changed;
    });
}

}  // namespace t4
