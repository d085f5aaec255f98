/*
 * Sets up the design-work index screen and brings TECRIS export data into it. The constructor
 * describes pages and captions, while the shared base builds the widgets and calls back through
 * virtual methods for the timer, page changes, sample data and the import button. An import goes
 * from choosing a file through reading it and asking about values that would be lost to changing
 * the model, and the screen is rewritten last. show_indexd_screen compares the records before and
 * after the dialog to decide whether the work changed.
 */
#include "entryscreens/indexdform.h"

#include "commonui/makatibutton.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/settings.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/exportfiledialog.h"
#include "entry/importapply.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/sampledata.h"
#include "platform/errorchain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace t4 {

namespace {

// Set by the constructor and cleared by the destructor. It does not own the form.
Txml_indexdForm* g_current = nullptr;

// Slot n holds the caption of field n, so slot 0 stays empty and the loop starts at 1. A new field
// needs its name at the matching position, a larger array and a higher loop bound.
std::array<QString, 34> captions() {
    std::array<QString, 34> c;
    const char* const names[34] = {"",
                                   "業務実績システムバージョン番号", "業務実績システム登録番号", "設計書コード",
                                   "業務名称", "住所コード", "住所", "測地系", "対象水系路線ｺｰﾄﾞ", "対象水系路線名",
                                   "現道-旧道区分", "対象河川コード", "左右岸上下線コード",
                                   "-n", "-m", "-n", "-m", "-n", "-m", "-n", "-m",
                                   "西", "東", "北", "南", "施設名称", "発注者機関コード", "発注者機関事務所名",
                                   "受注者名", "受注者コード", "主な業務の内容", "業務分野コード", "業務キーワード",
                                   "予備"};
    for (int n = 1; n <= 33; ++n) c[n] = QString::fromUtf8(names[n]);
    return c;
}

// m is the number of the "T" marker beside the item, 0 for none.
tpageitem F(int n, int m = 0) { return {tpageitem::Field, n, {}, m}; }
tpageitem H(const QString& t) { return {tpageitem::Heading, 0, t}; }
tpageitem T(tentrygroup g, int m = 0) { return {tpageitem::Tabs, int(g), {}, m}; }

}  // namespace

Txml_indexdForm* Txml_indexdForm::current() { return g_current; }

// Field numbers in the page lists are the numbers of the model and the engine, so moving an F()
// entry changes only where a field appears, while changing its number binds it to other data. The
// second argument is the mark number: F(26, 13) puts field 26 beside TLabel13.
Txml_indexdForm::Txml_indexdForm(const EntryHost& host, QWidget* parent, Work& work)
    : TindexformBase(host, work, parent) {
    setObjectName(QStringLiteral("xml_indexdForm"));
    setWindowTitle(QStringLiteral("業務管理ﾃﾞｰﾀ入力"));
    g_current = this;
    // "T" markers beside what the TECRIS import fills: TLabel1-9 and TLabel12-20 beside the
    // fields, dates and summary, TLabel21 beside the route tabs (the import may add a route);
    // TLabel10 explains them and TLabel11 asks to complete the address.
    const std::array<QList<tpageitem>, 3> pages = {
        QList<tpageitem>{F(1, 1), F(2, 2), F(3, 3), F(4, 4), T(tentrygroup::jyuusyo), F(5, 5), F(6, 6),
                         {tpageitem::Dates, 0, {}, 7, 8},
                         {tpageitem::Note, 0, QStringLiteral("但し住所の所は一部しか自動入力されませんので、書き加えてください。"), 11}},
        QList<tpageitem>{F(7), H(QStringLiteral("水系・路線情報")), T(tentrygroup::route, 21), F(8, 9), F(9, 12),
                         F(10), F(11), F(12), T(tentrygroup::point), H(QStringLiteral("起点側測点")), F(13), F(14),
                         H(QStringLiteral("終点側測点")), F(15), F(16), T(tentrygroup::marker),
                         H(QStringLiteral("起点側距離標")), F(17), F(18), H(QStringLiteral("終点側距離標")), F(19),
                         F(20), H(QStringLiteral("境界座標情報　境界座標系経度")), F(21), F(22),
                         H(QStringLiteral("境界座標系緯度")), F(23), F(24)},
        QList<tpageitem>{H(QStringLiteral("施設情報")), F(25), H(QStringLiteral("発注者情報")), F(26, 13),
                         F(27, 14), H(QStringLiteral("受注者情報")), F(28, 15), F(29, 16),
                         H(QStringLiteral("業務情報")), F(30, 17), F(31, 18), F(32, 19), {tpageitem::Memo, 0, {}, 20},
                         H(QStringLiteral("予備")), F(33)},
    };
    build({QStringLiteral("　業務件名等　"), QStringLiteral("　　　場所情報　　　"), QStringLiteral("　　　その他　　　")},
          pages, captions(), {QStringLiteral("TECRISで入力した"), QStringLiteral("データを読み込む")},
          QStringLiteral(" ： TECRISで入力したデータを読み込む操作をした時に自動的に入力される項目です。"), 10);
    resize(820, 640);
}

Txml_indexdForm::~Txml_indexdForm() {
    // A second form may have taken over g_current in the meantime; the test keeps the end of the
    // older form from clearing the pointer to the newer one.
    if (g_current == this) g_current = nullptr;
}

void Txml_indexdForm::formShowSteps() { append_log(QStringLiteral("currentform:=xml_indexdformmmmm")); }

// Runs once, shortly after the first show. Work type 8 loses the import button together with its
// marks and their explanation, since importmarks also holds the notes, and gets its own guide.
void Txml_indexdForm::showTimerTimer() {
    if (workType() == 8) {
        importButton->hide();
        for (QLabel* l : importmarks) l->hide();
        host_.guide(140);
    } else {
        host_.guide(130);
        flagzg130done = true;
    }
}

// Pages count from 0, so going back to the first page only closes the guide. The third page, for
// example, is page 2 and shows guide 147 for work type 8 and 137 otherwise.
void Txml_indexdForm::pageChanged(int page) {
    host_.closeGuideOn(1);
    const bool agri = workType() == 8;
    // The second page holds the place of the work, the third the orderer and the contractor.
    if (page == 1) host_.guideOnce(agri ? 145 : 135);
    else if (page == 2) host_.guideOnce(agri ? 147 : 137);
}

QStringList Txml_indexdForm::sampleRow() const { return indexd_sample_row(workType()); }
QDate Txml_indexdForm::sampleFrom() const { return indexd_sample_fromdate(); }
QDate Txml_indexdForm::sampleTo() const { return indexd_sample_todate(); }
QStringList Txml_indexdForm::sampleMemo() const { return {indexd_sample_memo(workType())}; }

// The t4:: qualifier is needed: inside the class the bare name finds this member, not the free
// function. An empty code gives an empty text without loading the keyword table.
void Txml_indexdForm::getkeyword_kanji(const QString& akeyword, QString& result) {
    result = akeyword.isEmpty() ? QString() : t4::getkeyword_kanji(load_tecris_keywords(exefolder), akeyword);
}

// Both files are read before pull() touches the model, so an error while reading leaves the model
// and the fields as they were.
bool Txml_indexdForm::readtecrisdata_from_selectedfile(const QString& afilename) {
    const ttecris_import data =
        interpret_tecris_lines(read_tecris_export_lines(afilename), [] { return load_tecris_keywords(exefolder); });
    std::optional<std::pair<QString, QString>> contractor;
    const QString fd = find_tecris_fd(afilename);
    if (!fd.isEmpty()) contractor = read_tecris_fd(fd);
    // The loss check compares the import with the model, which must therefore first take over what
    // has been typed on the screen.
    pull();
    const std::array<QString, 34> names = captions();
    // Falls back to the bare number for a field outside 1 to 33, so 34 is shown as "34" rather
    // than indexing past the array.
    const auto caption = [&names](int n) { return n > 0 && size_t(n) < names.size() ? names[size_t(n)] : QString::number(n); };
    const QStringList lost = tecris_import_losses(model_, data, contractor, caption);
    // Refusing ends here with false, before anything of the import is applied.
    if (!lost.isEmpty() && !host_.askYesNo(import_loss_question(QStringLiteral("TECRIS"), lost))) return false;
    apply_tecris_import(model_, data, contractor, [this](const QString& t) { host_.plain(t); });
    push();
    return true;
}

bool Txml_indexdForm::tecrisdata_torikomi() {
    if (!host_.askOkCancel(QStringLiteral("TECRIS入力システムの【業務登録ＦＤ作成】メニューで作成したＦＤを挿入の上、\r"
                                         "【OK】ボタンをクリックしてください。")))
        return false;
    QString path;
    {
        // The block ends the dialog and then its one-at-a-time guard before the import starts;
        // only the chosen path is carried out of it.
        const OneAtATime one(dialog_kind<Tfileselect_corins_etcDlg>());
        if (one.another()) host_.plain(QStringLiteral("error #7543-4"));
        Tfileselect_corins_etcDlg dlg(host_, QStringLiteral("tecris"), this);
        const int result = host_.exec(&dlg);
        if (result != QDialog::Accepted || dlg.selectedfilename.isEmpty()) return false;
        path = dlg.selectedfilename;
    }
    try {
        // Only plat::Error becomes a message here. Other exceptions go on to the handler of the
        // import button, which reports them.
        if (!readtecrisdata_from_selectedfile(path)) return false;
    } catch (const plat::Error& e) {
        host_.info(QStringLiteral("TECRISのデータを読み込めませんでした。画面の入力値は変わっていません。\r") + e.message());
        return false;
    }
    host_.info(QStringLiteral("TECRIS入力システムの出力データ取り込み完了"));
    return true;
}

bool show_indexd_screen(const EntryHost& host, QWidget* parent, Work& work,
                        const std::function<void(Txml_indexdForm&)>& prepare) {
    return plat::guarded(10865, [&] {
        host.closeGuideOn(10);
        if (Txml_indexdForm::current()) host.plain(QStringLiteral("error #1924"));
        tdeliveryrecords& records = work.records();
        // The snapshot has to be taken before the form exists, because the form works on the same
        // records object.
        const QString before = indexd_spec::edits(records);
        const int routesBefore = records.indexd_suikeirosensuu();
        bool changed = false;
        {
            Txml_indexdForm form(host, parent, work);
            if (prepare) prepare(form);
            form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            place_index_screen(form, parent, indexd_spec::screen);
            host.exec(&form);
            // Closed with no change, the work stays as it was.
            changed = indexd_spec::edits(records) != before || records.indexd_suikeirosensuu() != routesBefore;
            if (changed) emit form.modified();
        }
        return changed;
    });
}

// An empty prepare stays empty when converted to the narrower function type, so the test inside
// the called function still holds.
void show_index_screen(const EntryHost& host, QWidget* parent, Work& work, bool design,
                       const std::function<void(TindexformSignals&)>& prepare) {
    if (design) show_indexd_screen(host, parent, work, prepare);
    else show_indexc_screen(host, parent, work, prepare);
}

}  // namespace t4
