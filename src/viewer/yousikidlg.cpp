/*
 * Runs a modal dialog that edits paper size, orientation and the four margins of a page store.
 * run_yousikisettei_dialog sets the mode flags, then exec brings on showEvent and FormShow, which
 * fills the controls from fixed proposals or from the store. The store stays unchanged until
 * okButtonClick has read and checked the entries; it then writes the paper first and the margins
 * after it. paper_of_size and paper_mm translate between millimetres and the indices of the two
 * combo boxes, so table order and item order must agree.
 */
#include "viewer/yousikidlg.h"

#include "platformui/windowplace.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "viewer/supportdlg.h"
#include "views/xmlframe.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace viewer {

namespace {

// Portrait width and height of A4, A3, B5, B4.
constexpr int kPapers[4][2] = {{210, 297}, {297, 420}, {182, 257}, {257, 363}};
// Equal to the indices of 横 and 縦 in tateyokoComboBox, whose index is passed on unchanged as the
// orientation.
constexpr int kYoko = 0, kTate = 1;

// The limit is included: 212 still matches 210, 212.5 does not.
bool within2mm(double a, double b) { return std::fabs(a - b) <= 2.0; }

// One decimal, padded on the left to five characters. OK reads this text back, so what is shown is
// also what is stored.
QString marginText(double mm) { return plat::delphi::format(QStringLiteral("%5.1f"), {mm}); }

}  // namespace

// The loop goes on after a width match whose height fails, because papers share sides: 297 is the
// long side of A4 and the short side of A3. For 297 x 420, A4 only sets widthKnown and A3 then
// gives {1, kTate}; 297 x 210 ends at once with {0, kYoko}.
std::optional<papersize> paper_of_size(double widthmm, double heightmm) {
    bool widthKnown = false;
    for (int i = 0; i < 4; ++i) {
        const int shortSide = kPapers[i][0], longSide = kPapers[i][1];
        if (within2mm(widthmm, shortSide)) {
            widthKnown = true;
            if (within2mm(heightmm, longSide)) return papersize{i, kTate};
        }
        if (within2mm(widthmm, longSide)) {
            widthKnown = true;
            if (within2mm(heightmm, shortSide)) return papersize{i, kYoko};
        }
    }
    if (!widthKnown) return std::nullopt;
    // The width matched but no height did, as with 297 x 300. FormShow tells this from nullopt and
    // shows no message for it.
    return papersize{-1, 0};
}

// A size outside the table gives a default QSizeF, for which isEmpty() is true. Any orientation
// but kTate counts as 横, so an index of -1 is not caught here and setyousisizemain tests it
// itself.
QSizeF paper_mm(const papersize& paper) {
    if (paper.size < 0 || paper.size > 3) return {};
    const int s = kPapers[paper.size][0], l = kPapers[paper.size][1];
    return paper.orientation == kTate ? QSizeF(s, l) : QSizeF(l, s);
}

// Reports the first failure only, ranges before sums. The range test is negated so that NaN, which
// fails both comparisons, is refused too. Margins that exactly use up a side are refused as well:
// on B5 縦, 182 wide, left 100 and right 82 leave nothing.
std::optional<QString> margins_refusal(QSizeF paper, double top, double bottom, double left, double right) {
    const std::pair<double, const char16_t*> margins[] = {{top, u"上"}, {bottom, u"下"}, {left, u"左"}, {right, u"右"}};
    for (const auto& [mm, side] : margins)
        if (!(mm >= 0 && mm <= kMaxMarginMm))
            return QStringLiteral("入力ミス　余白の%1(mm)は0～%2の範囲で入力して下さい。").arg(QString::fromUtf16(side)).arg(kMaxMarginMm);
    if (left + right >= paper.width() || top + bottom >= paper.height())
        return QStringLiteral("入力ミス　余白が大き過ぎて用紙に描く所が残りません。");
    return std::nullopt;
}

TyousikisetteiDlg::TyousikisetteiDlg(pe::PageStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName(QStringLiteral("yousikisetteiDlg"));
    setWindowTitle(QStringLiteral("工程表様式設定"));
    yousisizeComboBox = new QComboBox(this);
    yousisizeComboBox->setObjectName(QStringLiteral("yousisizeComboBox"));
    // The items follow the rows of kPapers, since the index goes straight to paper_mm.
    yousisizeComboBox->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("B5"), QStringLiteral("B4")});
    tateyokoComboBox = new QComboBox(this);
    tateyokoComboBox->setObjectName(QStringLiteral("tateyokoComboBox"));
    tateyokoComboBox->addItems({QStringLiteral("横"), QStringLiteral("縦")});
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(80);
        return e;
    };
    upperEdit = edit("upperEdit");
    lowerEdit = edit("lowerEdit");
    leftEdit = edit("leftEdit");
    rightEdit = edit("rightEdit");
    okButton = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Without this a focused button would take Enter away from okButton.
    CancelBtn->setAutoDefault(false);
    // Hidden until FormShow decides, since flagnewform is set only after construction.
    CancelBtn->hide();
    helpPanel = new QPushButton(QStringLiteral("ヘルプ"), this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setAutoDefault(false);
    helpPanel->setFocusPolicy(Qt::NoFocus);

    auto* paper = new QGroupBox(QStringLiteral("用紙"), this);
    auto* pl = new QHBoxLayout(paper);
    pl->addWidget(yousisizeComboBox);
    pl->addWidget(tateyokoComboBox);
    auto* margins = new QGroupBox(QStringLiteral("余白(mm)"), this);
    auto* ml = new QGridLayout(margins);
    ml->addWidget(new QLabel(QStringLiteral("上"), margins), 0, 0);
    ml->addWidget(upperEdit, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("下"), margins), 0, 2);
    ml->addWidget(lowerEdit, 0, 3);
    ml->addWidget(new QLabel(QStringLiteral("左"), margins), 1, 0);
    ml->addWidget(leftEdit, 1, 1);
    ml->addWidget(new QLabel(QStringLiteral("右"), margins), 1, 2);
    ml->addWidget(rightEdit, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(helpPanel);
    auto* l = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(paper);
    groups->addWidget(margins);
    l->addLayout(groups);
    l->addLayout(buttons);
    // A fixed dialog: no resize handle under it; centred on the screen, made first so that it is
    // centred by the frame it is shown with.
    l->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    winId();
    plat::centre_inside_screen(this);

    connect(okButton, &QPushButton::clicked, this, &TyousikisetteiDlg::okButtonClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // programfolder is read at the click, as it is assigned after the constructor has run.
    connect(helpPanel, &QPushButton::clicked, this, [this] { open_viewer_help(20, 450, 570, programfolder); });
}

void TyousikisetteiDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// flagfirst lets the load run once, so showing the dialog again keeps what was typed.
void TyousikisetteiDlg::FormShow() {
    if (!flagfirst) return;
    flagfirst = false;
    CancelBtn->setVisible(!flagnewform);
    // The proposals go into the controls only; the store keeps its values until OK.
    if (flagnewform) {
        yousisizeComboBox->setCurrentIndex(0);
        tateyokoComboBox->setCurrentIndex(kYoko);
        for (QLineEdit* e : {upperEdit, lowerEdit, leftEdit, rightEdit}) e->setText(marginText(5.0));
        return;
    }
    const std::optional<papersize> paper = paper_of_size(store_.paperwidthmm, store_.paperheightmm);
    if (!paper) {
        t4::program_dialogs().information(QStringLiteral("error #38333"));
    } else if (paper->size >= 0) {
        yousisizeComboBox->setCurrentIndex(paper->size);
        tateyokoComboBox->setCurrentIndex(paper->orientation);
    }
    upperEdit->setText(marginText(store_.topmarginmm));
    leftEdit->setText(marginText(store_.leftmarginmm));
    lowerEdit->setText(marginText(store_.bottommarginmm));
    rightEdit->setText(marginText(store_.rightmarginmm));
}

void TyousikisetteiDlg::setyousisize(int xmm, int ymm) {
    store_.paperwidthmm = xmm;
    store_.paperheightmm = ymm;
}

bool TyousikisetteiDlg::setyousisizemain() {
    const QSizeF mm = paper_mm({yousisizeComboBox->currentIndex(), tateyokoComboBox->currentIndex()});
    if (mm.isEmpty() || tateyokoComboBox->currentIndex() < 0) {
        t4::program_dialogs().information(QStringLiteral("error #21222"));
        return false;
    }
    setyousisize(int(mm.width()), int(mm.height()));
    return true;
}

void TyousikisetteiDlg::okButtonClick() {
    // Margins are read before anything changes, so a refused entry leaves the page set as it was.
    double top = 0, bottom = 0, left = 0, right = 0;
    try {
        top = plat::delphi::strToFloat(upperEdit->text());
        bottom = plat::delphi::strToFloat(lowerEdit->text());
        left = plat::delphi::strToFloat(leftEdit->text());
        right = plat::delphi::strToFloat(rightEdit->text());
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
        return;
    }
    const QSizeF paper = paper_mm({yousisizeComboBox->currentIndex(), tateyokoComboBox->currentIndex()});
    // With no paper chosen the refusal is passed over, so that setyousisizemain reports error
    // #21222 instead.
    if (const auto refusal = margins_refusal(paper, top, bottom, left, right); refusal && !paper.isEmpty()) {
        t4::program_dialogs().information(*refusal);
        return;
    }
    if (!setyousisizemain()) return;
    // No check is left that could refuse, so paper and margins change together.
    store_.topmarginmm = top;
    store_.bottommarginmm = bottom;
    store_.leftmarginmm = left;
    store_.rightmarginmm = right;
    accept();
}

void TyousikisetteiDlg::keyPressEvent(QKeyEvent* e) {
    // Escape would otherwise reject a dialog that offers no キャンセル.
    if (e->key() == Qt::Key_Escape && (flagnewform || !CancelBtn->isVisible())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// A new drawing cannot be closed without OK; after accept() the result is Accepted and a close
// goes through.
void TyousikisetteiDlg::closeEvent(QCloseEvent* e) {
    if (flagnewform && result() != QDialog::Accepted) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool run_yousikisettei_dialog(pe::PageStore& store, bool newform, QWidget* parent, const QString& programfolder) {
    // The start of a new drawing and the menu tell a dialog still open by their own numbers.
    const t4::OneAtATime one(t4::dialog_kind<TyousikisetteiDlg>());
    if (one.another()) t4::program_dialogs().information(newform ? QStringLiteral("error #3211") : QStringLiteral("error #5433-1"));
    TyousikisetteiDlg dlg(store, parent);
    dlg.programfolder = programfolder;
    // Both flags must be set before exec(), whose first showEvent reads them through FormShow.
    dlg.flagfirst = true;
    dlg.flagnewform = newform;
    if (newform) dlg.setWindowFlag(Qt::WindowCloseButtonHint, false);
    // A new drawing asks before the editor shows: without this it stands at the screen's corner.
    dlg.adjustSize();
    plat::centre_over_front(&dlg);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace viewer
