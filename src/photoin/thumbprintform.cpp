/*
 * Prints listed photos as sheets of thumbnails and supplies the dialog that asks how.
 * executethumbprint drives it all: guide, printer choice, paper check, options dialog, page plan,
 * then painting sheet by sheet. The dialog is filled from the saved settings by setOptions and
 * read back by readOptions, and what was read is saved before the plan is made. The printer object
 * is shared by all runs, so anything set on it carries over to the next one.
 */
#include "photoin/thumbprintform.h"

#include "commonui/messages.h"
#include "commonui/printsupport.h"
#include "common/oneatatime.h"
#include "common/settings.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace t4 {

namespace {

QPrinter& thumbPrinter() {
    // Created on first use and kept until the program ends, so a later run starts from the printer
    // state the previous one left.
    static const printsupport::PrinterPtr printer = printsupport::newPrinter();
    return *printer;
}

QComboBox* combo(QWidget* parent, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

// Puts the normal cursor back on every way out of the printing part, including the early returns.
struct CursorGuard {
    CursorGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorGuard() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TprintthumbmodeForm::TprintthumbmodeForm(const PhotoinHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("TprintthumbmodeForm"));
    setWindowTitle(QStringLiteral("サムネール印刷モード選択"));
    QStringList layouts;
    // The combo index is stored as the layout number, so the entries must stay in thumb_layout
    // order.
    for (int i = 0; i < kThumbLayoutCount; ++i) layouts << QString::fromUtf16(thumb_layout(i).text);
    maisuucb = combo(this, layouts);
    auto* fontBox = new QGroupBox(QStringLiteral("使用フォント名"), this);
    // Sharing fontBox as parent is what makes the two radio buttons exclude each other.
    RadioButton1 = new QRadioButton(QStringLiteral("ＭＳ ゴシック"), fontBox);
    RadioButton2 = new QRadioButton(QStringLiteral("ＭＳ 明朝"), fontBox);
    auto* fl = new QHBoxLayout(fontBox);
    fl->addWidget(RadioButton1);
    fl->addWidget(RadioButton2);
    auto* posBox = new QGroupBox(QStringLiteral("印刷位置微調整"), this);
    Editx = new QLineEdit(posBox);
    Edity = new QLineEdit(posBox);
    auto* pl = new QFormLayout(posBox);
    pl->addRow(QStringLiteral("横方向（mm 右方向が＋）"), Editx);
    pl->addRow(QStringLiteral("縦方向（mm 下方向が＋）"), Edity);
    titleEdit = new QLineEdit(this);
    // The indexes of this combo and the next two go into the options as plain numbers, so
    // reordering the entries would change what saved settings mean.
    titlecb = combo(this, {QStringLiteral("１頁目のみ印刷"), QStringLiteral("全ページ印刷")});
    filenamecb = combo(this, {QStringLiteral("拡張子を含めて印刷"), QStringLiteral("拡張子を除いて印刷"),
                              QStringLiteral("印刷しない")});
    siyougazoucb = combo(this, {QStringLiteral("画素数低減画像"), QStringLiteral("元画像")});
    // Page range and copies start from these values each time the dialog is built; setOptions does
    // not touch them.
    fromEdit = new QLineEdit(QStringLiteral("1"), this);
    toedit = new QLineEdit(QStringLiteral("999"), this);
    busuuedit = new QLineEdit(QStringLiteral("1"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("A4１枚当たりの写真印刷枚数"), maisuucb);
    form->addRow(fontBox);
    form->addRow(posBox);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleEdit, 1);
    titleRow->addWidget(titlecb);
    form->addRow(QStringLiteral("タイトル"), titleRow);
    form->addRow(QStringLiteral("ファイル名の扱い"), filenamecb);
    form->addRow(QStringLiteral("使用画像"), siyougazoucb);
    form->addRow(QStringLiteral("印刷開始ページ"), fromEdit);
    form->addRow(QStringLiteral("印刷最終ページ"), toedit);
    form->addRow(QStringLiteral("印刷部数"), busuuedit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpPanel);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPanel, &QPushButton::clicked, this, [this] { host_.help(14); });
    // textEdited fires for typing only, so the setText in toeditChange does not call it again.
    connect(toedit, &QLineEdit::textEdited, this, [this] { toeditChange(); });
    // activated fires only on a choice by the user, so setOptions can reset the combo without
    // raising the notice about slow printing.
    connect(siyougazoucb, &QComboBox::activated, this, [this] { siyougazoucbChange(); });
}

void TprintthumbmodeForm::setOptions(const ThumbPrintOptions& o) {
    maisuucb->setCurrentIndex(o.layout);
    RadioButton1->setChecked(o.gothic);
    RadioButton2->setChecked(!o.gothic);
    Editx->setText(thumb_offset_text(o.offsetX));
    Edity->setText(thumb_offset_text(o.offsetY));
    titleEdit->setText(o.title);
    titlecb->setCurrentIndex(o.titlePages);
    filenamecb->setCurrentIndex(o.fileNames);
    // The choice of original pictures is deliberately not restored from o: each dialog starts with
    // the reduced ones.
    siyougazoucb->setCurrentIndex(0);
}

// Returns false with a message in error when a number cannot be read. The offsets are checked
// before o is touched, but a bad page or copy number is found after the other fields were stored,
// so o is usable only when true is returned.
bool TprintthumbmodeForm::readOptions(ThumbPrintOptions& o, QString& error) const {
    bool okx = false, oky = false;
    const double x = Editx->text().trimmed().toDouble(&okx);
    const double y = Edity->text().trimmed().toDouble(&oky);
    if (!okx || !oky) {
        error = QStringLiteral("印刷位置微調整データ入力ミス　半角の実数を入力して下さい");
        return false;
    }
    auto number = [&](QLineEdit* e, int& out, const QString& what) {
        bool ok = false;
        // toInt leaves 0 in out on failure; an empty field fails too.
        out = e->text().trimmed().toInt(&ok);
        if (!ok) error = what + QStringLiteral("には半角の整数を入力して下さい");
        return ok;
    };
    o.offsetX = x;
    o.offsetY = y;
    o.layout = maisuucb->currentIndex();
    o.gothic = RadioButton1->isChecked();
    o.title = titleEdit->text();
    o.titlePages = titlecb->currentIndex();
    o.fileNames = filenamecb->currentIndex();
    o.pictures = siyougazoucb->currentIndex();
    // The && chain stops at the first bad field, so error names that one, in the order start page,
    // last page, copies.
    return number(fromEdit, o.fromPage, QStringLiteral("印刷開始ページ")) &&
           number(toedit, o.toPage, QStringLiteral("印刷最終ページ")) &&
           number(busuuedit, o.copies, QStringLiteral("印刷部数"));
}

void TprintthumbmodeForm::toeditChange() {
    bool ok = false;
    const int last = toedit->text().trimmed().toInt(&ok);
    // Text that is no number yet, such as a field just emptied, is left alone while the user
    // types.
    if (!ok) return;
    // An unreadable start page counts as 0 here, since toInt returns 0 on failure.
    const int adjusted = thumb_adjust_last_page(last, fromEdit->text().trimmed().toInt());
    if (adjusted != last) toedit->setText(QString::number(adjusted));
}

void TprintthumbmodeForm::siyougazoucbChange() {
    if (siyougazoucb->currentIndex() == 1)
        host_.info(QStringLiteral("元画像を使用して印刷すると画質が向上しますが、印刷所要時間\r"
                                  "が著しく長くなります。\rA4用紙に２～３枚の写真を印刷する時以外は画素数低減ファイル\r"
                                  "を選択することを薦めます。"));
}

// Runs one print from start to finish, returning early when the user cancels or a check fails. A
// callback set in ask replaces the matching dialog: ask.printer the printer choice, ask.mode the
// options dialog.
void executethumbprint(const PhotoinHost& host, const QStringList& listed, QWidget* parent, const ThumbPrintAsk& ask) {
    // The run keeps the files it started with, whatever the list shows meanwhile.
    const QStringList files = listed;
    if (files.isEmpty()) {
        host.box(QStringLiteral("サムネール印刷すべき写真が未だなにもありません"));
        return;
    }
    const QString guideKey = QStringLiteral("プリンター設定サムネール用");
    // The guide appears while the setting is missing or 要; ticking the box in it stores 否, which
    // keeps it away from then on.
    if (read_setting(QStringLiteral("ガイド"), guideKey, QStringLiteral("要")) == QStringLiteral("要")) {
        const OneAtATime one(dialog_kind<TprinterthumboperationguideDlg>());
        if (one.another()) host.box(QStringLiteral("error #7011"));
        TmymessageDlg guide(parent);
        guide.setWindowTitle(QStringLiteral("サムネール印刷用プリンター設定オペレーションガイド"));
        guide.setText(QStringLiteral("次のプリンターの設定画面でＡ４縦に設定して下さい。"));
        guide.move(100, 100);
        guide.exec();
        if (guide.CheckBox1->isChecked()) write_setting(QStringLiteral("ガイド"), guideKey, QStringLiteral("否"));
    }
    QPrinter& printer = thumbPrinter();
    // Clears a count left on the shared printer by an earlier run; the options dialog has its own
    // field for copies.
    printsupport::setCopyCount(printer, 1);
    const bool chosen = ask.printer ? ask.printer(printer, parent) : printsupport::choosePrinter(printer, parent);
    if (!chosen) return;
    // Measured on the whole sheet, margins included, and only after the choice, because the
    // printer dialog can change the paper.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (!thumb_paper_ok(paper.width(), paper.height())) {
        host.box(kThumbPaperMessage);
        return;
    }

    ThumbPrintOptions o;
    const OneAtATime one(dialog_kind<TprintthumbmodeForm>());
    if (one.another()) host.box(QStringLiteral("#2192"));
    TprintthumbmodeForm dlg(host, parent);
    dlg.setOptions(read_thumbprint_settings());
    // Wrong input shows the message and opens the same dialog object again, so what the user typed
    // is still there. Cancelling leaves the saved settings as they were.
    for (;;) {
        const bool ok = ask.mode ? ask.mode(dlg) : dlg.exec() == QDialog::Accepted;
        if (!ok) return;
        host.photosChanged(nullptr, QStringLiteral("thumbprint"));
        QString error;
        if (dlg.readOptions(o, error)) break;
        host.box(error);
    }
    // Saved before the plan is checked, so the choices are kept even when the plan reports a
    // problem and nothing is printed.
    write_thumbprint_settings(o);
    std::vector<int> sheets;
    const QString problem = thumb_print_plan(static_cast<int>(files.size()), o, sheets);
    if (!problem.isEmpty()) {
        host.box(problem);
        return;
    }

    CursorGuard cursor;
    printsupport::setFullPage(printer, true);  // origin at the paper's corner
    printsupport::setDocName(printer, QStringLiteral("Print Out"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        host.info(QStringLiteral("印刷中断2"));
        return;
    }
    // Converts dots per inch to dots per millimetre: 600 dpi gives about 23.6.
    const double dotsPerMm = printsupport::resolution(printer) / 25.4;
    // A DXF drawing has no picture of its own: it is drawn through the album cell's rasteriser
    // whichever pictures were chosen. An original picture is found as the ledger finds its photos;
    // one found nowhere comes back empty ("error #223").
    auto picture = [&o, &host](const QString& file) {
        const bool drawing = QFileInfo(file).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0;
        if (o.pictures == 0 || drawing) return host.cellImage(file);
        const LedgerState* st = host.ledger();
        // Without a ledger or its services no search is possible, so the listed path is used as it
        // stands.
        if (!st || !host.svc) return file;
        QString resolved;
        return get_gazoufilename(file, resolved, *st, *host.svc) ? resolved : QString();
    };
    try {
        for (size_t i = 0; i < sheets.size(); ++i) {
            // A new page is started before each sheet except the first, because painter.begin
            // already opened one; this avoids a blank page at either end.
            if (i > 0) printsupport::newPage(printer);
            paint_thumb_sheet(painter, dotsPerMm, sheets[i], files, o, picture);
        }
    } catch (const std::exception& e) {
        // The painter is ended before the message box, so the print job does not stay open while
        // the box waits for the user.
        painter.end();
        host.box(plat::failureText(e));
        return;
    }
    painter.end();
}

}  // namespace t4
