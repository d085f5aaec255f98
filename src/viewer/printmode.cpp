/*
 * Asks for pages, copies and position, then paints the engine's pages on a printer or into a file.
 * printPanelClick leads the way: printer choice, paper checks, scale, the form, then print_pages.
 * The margins do not travel with the form's result: check_and_change_printsetteiti puts them into
 * startup(), and print_pages reads them from there, so the check has to pass before printing. The
 * position mode and the shifts do travel in the PrintModeResult. A set t4::printtyuuform marks a
 * running job and refuses a second one.
 */
#include "viewer/printmode.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "commonui/helpwindow.h"
#include "commonui/messages.h"
#include "commonui/printsupport.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "platform/delphi.h"
#include "platformui/inputgate.h"
#include "platformui/screenfit.h"
#include "viewer/edithelp.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace viewer {
namespace {

// One decimal, padded with blanks to six characters: 12.34 becomes "  12.3". The blanks reach the
// edit fields and the settings file, so whoever parses such a text has to trim it or accept them.
QString f61(double v) { return plat::delphi::format(QStringLiteral("%6.1f"), {v}); }


}  // namespace

// Builds and connects the controls but fills in no values; set_printmodeform does that and has to
// run before the dialog is shown.
TprintmodeForm::TprintmodeForm(int pagecount, bool detailpage, const QString& printformatname, QWidget* parent)
    : QDialog(parent),
      programfolder(QCoreApplication::applicationDirPath()),
      pagecount_(pagecount),
      detail_(detailpage),
      format_(printformatname) {
    setObjectName(QStringLiteral("printmodeForm"));
    setWindowTitle(QStringLiteral("印刷モード選択"));
    resize(644, 314);

    auto* pages = new QGroupBox(QStringLiteral("印刷するページ"), this);
    // Qt makes radio buttons of one parent exclude each other. The page pair and the position pair
    // each have their own group box as parent, so a choice in one leaves the other alone.
    pagesiteiRB1 = new QRadioButton(QStringLiteral("ここで指定するページ"), pages);
    pagesiteiRB1->setObjectName(QStringLiteral("pagesiteiRB1"));
    pagesiteiRB2 = new QRadioButton(QStringLiteral("現在のページ"), pages);
    pagesiteiRB2->setObjectName(QStringLiteral("pagesiteiRB2"));
    fromEdit = new QSpinBox(pages);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    toedit = new QSpinBox(pages);
    toedit->setObjectName(QStringLiteral("toedit"));
    busuuedit = new QSpinBox(this);
    busuuedit->setObjectName(QStringLiteral("busuuedit"));
    // Wide enough that a typed number stays as typed and the check names its range.
    for (QSpinBox* s : {fromEdit, toedit, busuuedit}) s->setRange(-999999999, 999999999);
    auto* pl = new QFormLayout(pages);
    pl->addRow(pagesiteiRB1);
    pl->addRow(QStringLiteral("印刷開始頁"), fromEdit);
    pl->addRow(QStringLiteral("印刷最終頁"), toedit);
    pl->addRow(pagesiteiRB2);

    auto* copies = new QGroupBox(QStringLiteral("印刷部数"), this);
    auto* cl = new QHBoxLayout(copies);
    cl->addWidget(busuuedit);

    auto* autoBox = new QGroupBox(QStringLiteral("印刷位置自動調整"), this);
    printitityouseirb2 = new QRadioButton(QStringLiteral("行う"), autoBox);
    printitityouseirb2->setObjectName(QStringLiteral("printitityouseirb2"));
    printitityouseirb1 = new QRadioButton(QStringLiteral("行わない"), autoBox);
    printitityouseirb1->setObjectName(QStringLiteral("printitityouseirb1"));
    auto* al = new QHBoxLayout(autoBox);
    al->addWidget(printitityouseirb2);
    al->addWidget(printitityouseirb1);

    spaceGroup = new QGroupBox(QStringLiteral("印刷時余白"), this);
    leftspaceEdit = new QLineEdit(spaceGroup);
    rightspaceEdit = new QLineEdit(spaceGroup);
    topspaceEdit = new QLineEdit(spaceGroup);
    bottomspaceEdit = new QLineEdit(spaceGroup);
    auto* sl = new QFormLayout(spaceGroup);
    sl->addRow(QStringLiteral("左側余白(mm)"), leftspaceEdit);
    sl->addRow(QStringLiteral("右側余白(mm)"), rightspaceEdit);
    sl->addRow(QStringLiteral("上側余白(mm)"), topspaceEdit);
    sl->addRow(QStringLiteral("下側余白(mm)"), bottomspaceEdit);

    adjustGroup = new QGroupBox(QStringLiteral("印刷位置調整値"), this);
    xEdit = new QLineEdit(adjustGroup);
    yEdit = new QLineEdit(adjustGroup);
    auto* xl = new QFormLayout(adjustGroup);
    xl->addRow(QStringLiteral("横方向(mm)"), xEdit);
    xl->addRow(new QLabel(QStringLiteral("(ここの値を増やすと右側に印刷位置が移動します。)"), adjustGroup));
    xl->addRow(QStringLiteral("縦方向(mm)"), yEdit);
    xl->addRow(new QLabel(QStringLiteral("（ここの値を増やすと印刷位置が下に移動します。）"), adjustGroup));

    printjikkoubtn = new QPushButton(QStringLiteral("印刷実行"), this);
    printjikkoubtn->setObjectName(QStringLiteral("printjikkoubtn"));
    QFont bold = printjikkoubtn->font();
    bold.setBold(true);
    printjikkoubtn->setFont(bold);
    printjikkoubtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Panel1 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Push buttons in a dialog take Enter when they have the focus. With this off, Enter on the
    // help button goes to the default button and starts the print.
    Panel1->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(pages);
    left->addWidget(copies);
    auto* right = new QVBoxLayout;
    right->addWidget(autoBox);
    right->addWidget(spaceGroup);
    right->addWidget(adjustGroup);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printjikkoubtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(Panel1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    connect(printjikkoubtn, &QPushButton::clicked, this, &TprintmodeForm::printjikkoubtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Panel1, &QPushButton::clicked, this, &TprintmodeForm::Panel1Click);
    // When clicked arrives the mark has already moved here, so a detail page has to set it back to
    // the current page. setChecked does not emit clicked, so neither this nor set_printmodeform
    // sets off the notice.
    connect(pagesiteiRB1, &QRadioButton::clicked, this, [this] {
        if (detail_) {
            t4::program_dialogs().information(QStringLiteral("今はここは選択できません。"));
            pagesiteiRB2->setChecked(true);
        }
    });
    // Connected to clicked and not to toggled, because choose_auto itself calls setChecked and
    // would otherwise be entered again.
    connect(printitityouseirb2, &QRadioButton::clicked, this, [this] { choose_auto(true); });
    connect(printitityouseirb1, &QRadioButton::clicked, this, [this] { choose_auto(false); });
}

void TprintmodeForm::Panel1Click() {
    t4::show_help_window(buildmode == 1 ? QStringLiteral("工程表 ヘルプ") : QStringLiteral("テッセル電子納品4ビューワ ヘルプ"),
                         programfolder, 34, windowTitle(), help_place_right(550, 650));
}

// Settles the position mode after a click and shows the fields that belong to it: margins when
// adjusted automatically, shifts when placed by hand. The mark is set again at the end because a
// refused click has already moved it.
void TprintmodeForm::choose_auto(bool on) {
    const bool cd = pe::is_cdlabel_format(format_);
    if (buildmode != 1 && on == cd) {
        // The viewer prints a CD label at the manual position and every other format adjusted.
        t4::program_dialogs().information(QStringLiteral("現在はこちらは選択できません。"));
        // The mode left over is the opposite of cd: a CD label asked for automatic (on and cd both
        // true) goes to manual, another format asked for manual (both false) goes to automatic.
        on = !cd;
    }
    (on ? printitityouseirb2 : printitityouseirb1)->setChecked(true);
    spaceGroup->setVisible(on);
    adjustGroup->setVisible(!on);
}

// Called once before the form is first shown and not again after a refused entry, so what the user
// typed is still there to correct. yousimei1 is the paper of the page, yousimei2 that of the
// printer.
void TprintmodeForm::set_printmodeform(double scale, const QString& yousimei1, const QString& yousimei2) {
    setWindowTitle(QStringLiteral("印刷モード選択  ") + yousimei1 + QStringLiteral("→") + yousimei2 +
                   pe::scale_caption(scale));
    busuuedit->setValue(1);
    (detail_ ? pagesiteiRB2 : pagesiteiRB1)->setChecked(true);
    fromEdit->setValue(1);
    toedit->setValue(pagecount_);
    const startupsettings& st = startup();
    // The editor starts on the position chosen last; the viewer adjusts every format but the CD label.
    const bool on = buildmode == 1 ? st.flag_autoposition : !pe::is_cdlabel_format(format_);
    spaceGroup->hide();
    adjustGroup->hide();
    (on ? printitityouseirb2 : printitityouseirb1)->setChecked(true);
    spaceGroup->setVisible(on);
    adjustGroup->setVisible(!on);
    // This kind of format has left and right margins of its own but shares the top and bottom ones
    // with the others. check_and_change_printsetteiti stores them by the same split.
    const bool fukuro = pe::is_fukuro_format(format_);
    leftspaceEdit->setText(f61(fukuro ? st.leftspacefukuromm : st.leftspacemm));
    rightspaceEdit->setText(f61(fukuro ? st.rightspacefukuromm : st.rightspacemm));
    topspaceEdit->setText(f61(st.topspacemm));
    bottomspaceEdit->setText(f61(st.bottomspacemm));
    // A missing shift reads as 0.0, and so does a text that strToFloat refuses with an exception.
    // The stored text is what the user once typed, so it is parsed here before f61 formats it.
    auto number = [](const QString& key) {
        const QString v = read_setting(QStringLiteral("印刷"), key, QStringLiteral("0.0"));
        try {
            return plat::delphi::strToFloat(v.trimmed());
        } catch (const std::exception&) {
            return 0.0;
        }
    };
    xEdit->setText(f61(number(QStringLiteral("x微調整"))));
    yEdit->setText(f61(number(QStringLiteral("y微調整"))));
}

// Margins and shifts go out as raw text, those of the hidden group too; parsing them is left to
// the engine's check.
pe::PrintModeValues TprintmodeForm::values() const {
    pe::PrintModeValues v;
    v.currentOnly = pagesiteiRB2->isChecked();
    v.from = fromEdit->value();
    v.to = toedit->value();
    v.copies = busuuedit->value();
    v.autoposition = printitityouseirb2->isChecked();
    v.left = leftspaceEdit->text();
    v.right = rightspaceEdit->text();
    v.top = topspaceEdit->text();
    v.bottom = bottomspaceEdit->text();
    v.x = xEdit->text();
    v.y = yEdit->text();
    return v;
}

// Checks the page range while the dialog is still open, so a wrong range does not close it. The
// full check follows in check_and_change_printsetteiti after the dialog has closed.
void TprintmodeForm::printjikkoubtnClick() {
    if (const auto refusal = pe::check_page_range(values(), pagecount_)) {
        t4::program_dialogs().information(*refusal);
        return;
    }
    accept();
}

// Settings are written after the whole input has passed, so a refused entry changes none of them.
// On false the user has been told why and r must not be used for printing.
bool TprintmodeForm::check_and_change_printsetteiti(int currentpage, pe::PrintModeResult& r) {
    const pe::PrintModeValues v = values();
    if (const auto refusal = pe::check_and_change_printsetteiti(v, pagecount_, currentpage, r)) {
        t4::program_dialogs().information(*refusal);
        return false;
    }
    const QString section = QStringLiteral("印刷条件");
    startupsettings& st = startup();
    // Stores the values of the chosen mode alone; those of the other mode keep their last state
    // for the next time it is chosen.
    if (r.autoposition) {
        if (pe::is_fukuro_format(format_)) {
            write_setting(section, QStringLiteral("左側スペース袋"), f61(r.left));
            write_setting(section, QStringLiteral("右側スペース袋"), f61(r.right));
            st.leftspacefukuromm = r.left;
            st.rightspacefukuromm = r.right;
        } else {
            write_setting(section, QStringLiteral("左側スペース"), f61(r.left));
            write_setting(section, QStringLiteral("右側スペース"), f61(r.right));
            st.leftspacemm = r.left;
            st.rightspacemm = r.right;
        }
        write_setting(section, QStringLiteral("上側スペース"), f61(r.top));
        write_setting(section, QStringLiteral("下側スペース"), f61(r.bottom));
        st.topspacemm = r.top;
        st.bottomspacemm = r.bottom;
        write_setting(section, QStringLiteral("印刷位置自動調整"), QStringLiteral("true"));
        xbityousei = ybityousei = 0;
    } else {
        // The shifts are stored as typed, unlike the margins, which go through f61. The job itself
        // uses the parsed r.xshift and r.yshift.
        write_setting(QStringLiteral("印刷"), QStringLiteral("x微調整"), v.x);
        write_setting(QStringLiteral("印刷"), QStringLiteral("y微調整"), v.y);
        write_setting(section, QStringLiteral("印刷位置自動調整"), QStringLiteral("false"));
        xbityousei = r.xshift;
        ybityousei = r.yshift;
    }
    // Kept in memory as well as in the file, since set_printmodeform takes the editor's starting
    // mode from here.
    st.flag_autoposition = r.autoposition;
    return true;
}

// True means the user has already been told, so callers just return. printPanelClick asks before
// its dialogs, and print_pages asks again because a job may have begun while they were open.
bool print_running() {
    if (!t4::printtyuuform) return false;
    t4::program_dialogs().information(QStringLiteral("error #11812\n印刷中です。今の印刷が終わってから印刷して下さい。"));
    return true;
}

bool print_pages(QPrinter& printer, pe::Engine& engine, const pe::PrintModeResult& choice, double scale,
                 const printcontext& ctx, QWidget* progressParent) {
    // A second job while one runs would write into the same printer or file: refused.
    if (print_running()) return false;
    // The copies are part of this list, so the loop below paints each entry once and needs no copy
    // count.
    const std::vector<int> order = pe::print_order(choice.fpage, choice.tpage, choice.copies);
    if (order.empty()) return false;
    const int total = pe::count_images(engine.store, choice.fpage, choice.tpage) * choice.copies;
    t4::TprinttyuuForm progress(progressParent);
    progress.setWindowTitle(QStringLiteral("　　　　　　　　　　　　　　　印刷中"));
    // The pages are not changed, and no command given, while they print.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    int done = 0;
    // Counts pictures, not pages: with 5 pictures in the range and 2 copies total is 10, and the
    // third call shows 30. Without pictures total is 0 and the division is skipped.
    auto step = [&] {
        ++done;
        if (total > 0) progress.setProgress(int(plat::delphi::round(double(done) / total * 100)));
    };

    pe::PrintPageOptions o;
    o.scale = scale;
    o.autoposition = choice.autoposition;
    o.xshift = choice.autoposition ? 0 : choice.xshift;
    o.yshift = choice.autoposition ? 0 : choice.yshift;
    o.dpi = printer.resolution();
    o.printfontindex = startup().printfontindex;
    // Both sets of side margins are handed over, and they come from startup(), not from choice: a
    // caller that skips the form prints with the margins stored last.
    o.spaces.left = startup().leftspacemm;
    o.spaces.right = startup().rightspacemm;
    o.spaces.top = startup().topspacemm;
    o.spaces.bottom = startup().bottomspacemm;
    o.spaces.leftfukuro = startup().leftspacefukuromm;
    o.spaces.rightfukuro = startup().rightspacefukuromm;
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    // Tenths of a millimetre. Right and bottom are positions on the sheet, not margin widths: in
    // full page mode Qt gives the whole sheet as paint rectangle, so upright A4 has width 2100,
    // left 0 and right 2100.
    o.paper.width = int(std::lround(full.width() * 10));
    o.paper.height = int(std::lround(full.height() * 10));
    o.paper.left = int(std::lround(paint.left() * 10));
    o.paper.top = int(std::lround(paint.top() * 10));
    o.paper.right = int(std::lround(paint.right() * 10));
    o.paper.bottom = int(std::lround(paint.bottom() * 10));

    QPainter p;
    // Fails when the printer or the output file cannot be opened, for example. The progress window
    // closes as the function returns.
    if (!p.begin(&printer)) {
        t4::program_dialogs().information(QStringLiteral("印刷中断2"));
        return false;
    }
    bool first = true;
    for (int pg : order) {
        // begin has already opened the first sheet, so a new one is started before each later
        // page; doing it after each page would leave a blank sheet at the end.
        if (!first) printer.newPage();
        first = false;
        pe::print_page(p, engine, pg, o, ctx.images, step);
        // Lets the progress window repaint between pages; being application modal, it keeps input
        // from the other windows meanwhile.
        QApplication::processEvents();
    }
    p.end();
    progress.setProgress(100);
    // Presses made while the pages printed were held back; handled now, while the notice still
    // blocks the windows, they are dropped instead of acting once it has gone; and those the window
    // manager passes on late are dropped until the window is active again.
    QCoreApplication::processEvents();
    plat::drop_input_until_activated(progressParent);
    // Reached after the pages were painted, so a print that could not start leaves the stored
    // label texts as they were. ctx.indexd picks the key they are stored under.
    if (pe::is_cdlabel_format(engine.settings.printformatname))
        write_setting(QStringLiteral("ラベル作成"), ctx.indexd ? QStringLiteral("業務") : QStringLiteral("工事"),
                      pe::cdlabel_texts(engine.store));
    return true;
}

// The file is taken when it was the last destination and its name is known; otherwise the printer
// name, if one was kept. With neither, the printer stays as Qt set it up.
void restore_print_destination(QPrinter& printer) {
    const QString file = read_setting(QStringLiteral("印刷"), QStringLiteral("出力ファイル名"), QString());
    const QString name = read_setting(QStringLiteral("印刷"), QStringLiteral("プリンタ名"), QString());
    if (read_setting(QStringLiteral("印刷"), QStringLiteral("出力先"), QString()) == QStringLiteral("ファイル") &&
        !file.isEmpty()) {
        printer.setOutputFileName(file);
    } else if (!name.isEmpty()) {
        printer.setPrinterName(name);
    }
}

// Writes the name of the destination in use and leaves the other one stored, so printing to a file
// does not lose the last printer's name.
void keep_print_destination(const QPrinter& printer) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    write_setting(QStringLiteral("印刷"), QStringLiteral("出力先"), toFile ? QStringLiteral("ファイル") : QStringLiteral("プリンタ"));
    if (toFile)
        write_setting(QStringLiteral("印刷"), QStringLiteral("出力ファイル名"), printer.outputFileName());
    else if (!printer.printerName().isEmpty())
        write_setting(QStringLiteral("印刷"), QStringLiteral("プリンタ名"), printer.printerName());
}

void printPanelClick(QWidget* parent, pe::Engine& engine, const printcontext& ctx) {
    // The editor prints only what every layer shows.
    if (engine.settings.buildmode == 1 && !engine.store.flag_alllayers) {
        t4::program_dialogs().information(QStringLiteral("全レイヤ表示の時以外はこの操作は無効です。１"));
        return;
    }
    if (print_running()) return;
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the corner of the sheet instead of the printable area, so positions count
    // from the paper's edge.
    printer.setFullPage(true);
    // Set before the printer dialog so that it starts from the page's orientation; a square page
    // counts as portrait.
    printer.setPageOrientation(engine.store.paperwidthmm > engine.store.paperheightmm ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Print Out"));
    // The dialog opens on the printer or file chosen last time.
    restore_print_destination(printer);
    if (!t4::printsupport::choosePrinter(printer, parent)) return;
    // Kept before the paper is checked, so the choice is remembered even when its paper is refused
    // below.
    keep_print_destination(printer);
    QString pagename, printername;
    if (!pe::get_papername(engine.store.paperwidthmm, engine.store.paperheightmm, pagename)) return;
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // Rounding to tenths of a millimetre evens out small differences from the printer's units:
    // 209.97 mm becomes 2100 and is looked up as 210.0.
    const int w01 = int(std::lround(paper.width() * 10)), h01 = int(std::lround(paper.height() * 10));
    if (!pe::paper_ratio_ok(w01, h01)) {
        t4::program_dialogs().information(pe::paper_ratio_message());
        return;
    }
    if (!pe::get_papername(w01 / 10.0, h01 / 10.0, printername)) return;
    const double scale = pe::print_scale(engine.store.paperwidthmm, pagename, w01 / 10.0, printername);
    const t4::OneAtATime one(t4::dialog_kind<TprintmodeForm>());
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #3992"));
    TprintmodeForm form(engine.store.pagecount, ctx.detailpage, engine.settings.printformatname, parent);
    // Has to come before set_printmodeform, which decides by it whether the stored mode or the
    // format sets the starting position.
    form.buildmode = engine.settings.buildmode;
    form.set_printmodeform(scale, pagename, printername);
    pe::PrintModeResult choice;
    // The same form is shown again after a refusal, with its entries intact. Cancel leaves before
    // the form's values are stored, and choice is filled once the loop ends by break.
    for (;;) {
        if (form.exec() != QDialog::Accepted) return;
        if (form.check_and_change_printsetteiti(engine.store.currentpage, choice)) break;
    }
    print_pages(printer, engine, choice, scale, ctx, parent);
    // Runs whether or not the pages were printed; print_pages has told the user of a failure
    // itself.
    engine.redraw();
}

}  // namespace viewer
