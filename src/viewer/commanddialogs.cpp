/*
 * Asks the user for one value on behalf of an editor command, in a small modal dialog, and hands
 * the raw answer back. A shared base class supplies the button row and the help action; each
 * derived dialog adds its own input above that row. ViewerCommandDialogs builds a dialog on the
 * stack for each question, fills it, runs it and returns false when it was cancelled. The last
 * accepted division count and tick marks are kept in that object, so that a repeated question can
 * start from them.
 */
#include "viewer/commanddialogs.h"

#include "viewer/edithelp.h"

#include "common/oneatatime.h"
#include "pageengine/message.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace viewer {

namespace {

// Turns the input method off, so digits are typed directly instead of through Japanese conversion.
// No validator is set: the text leaves the dialog exactly as typed, and parsing is up to the
// caller.
QLineEdit* numberEdit(QDialog* d) {
    auto* e = new QLineEdit(d);
    e->setObjectName(QStringLiteral("Edit1"));
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

}  // namespace

// The button row is created here but not placed: a derived constructor has to add it to its own
// layout, after its inputs. The OK button is kept in a member so that a derived dialog can change
// its caption.
TcommandDlg::TcommandDlg(int topic, QSize helpsize, QWidget* parent)
    : QDialog(parent), programfolder(QCoreApplication::applicationDirPath()), topic_(topic), helpsize_(helpsize) {
    buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    helpPanel = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    // Buttons in a dialog are auto-default, so with the focus here Enter would open the help
    // instead of accepting the dialog.
    helpPanel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TcommandDlg::helpPanelClick);
}

// Reads programfolder and the window title at the time of the click, so a folder assigned after
// construction still takes effect.
void TcommandDlg::helpPanelClick() {
    open_editor_help(programfolder, topic_, windowTitle(), help_place_right(helpsize_.width(), helpsize_.height()));
}

ToffsetDlg::ToffsetDlg(QWidget* parent) : TcommandDlg(1014, {450, 400}, parent) {
    setObjectName(QStringLiteral("offsetDlg"));
    setWindowTitle(QStringLiteral("平行線の間隔指定"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("今指定した直線からどれだけの間隔離れた\n所に平行線を引きたいか指定して下さい。"), this));
    auto* f = new QFormLayout;
    Edit1 = numberEdit(this);
    f->addRow(QStringLiteral("間隔(mm)"), Edit1);
    l->addLayout(f);
    l->addWidget(buttons);
    Edit1->setFocus();
}

TtoubunsenDlg::TtoubunsenDlg(QWidget* parent) : TcommandDlg(1013, {450, 570}, parent) {
    setObjectName(QStringLiteral("toubunsenDlg"));
    setWindowTitle(QStringLiteral("等分線の分割数指定"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("今指定した２つの直線の間をいくつに分割\nするか、整数を入力して指定してください。"), this));
    auto* f = new QFormLayout;
    Edit1 = numberEdit(this);
    f->addRow(QStringLiteral("分割数"), Edit1);
    l->addLayout(f);
    l->addWidget(buttons);
}

TtokuseihenkoutaisyouselectDlg::TtokuseihenkoutaisyouselectDlg(QWidget* parent) : TcommandDlg(1023, {490, 570}, parent) {
    setObjectName(QStringLiteral("tokuseihenkoutaisyouselectDlg"));
    setWindowTitle(QStringLiteral("一括特性変更対象選択"));
    auto* l = new QVBoxLayout(this);
    auto* memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral(
        "一括特性変更の対象として指定された描画要素は\n下記の通りです。\n一括特性変更では同じ種類の描画要素しか、その\n"
        "特性を変更できません。\nチェックマークがうってある描画要素をただ１つだけに\n減らしてください。\n"
        "（例えば画像と直線とにチェックマークが入っている\n場合にはどちらかを外してください）"));
    // Every line of the explanation whole, without wrapping.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int widest = 0;
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, memo->fontMetrics().horizontalAdvance(line));
    // Frame and document margin count on both sides, plus 4 pixels of slack. A frame of 1 and a
    // margin of 4 give 2 * (1 + 4) + 4 = 14.
    const int frame = 2 * (memo->frameWidth() + int(memo->document()->documentMargin())) + 4;
    // The 8 is the number of lines in the text above and has to follow a change of that text,
    // because with both scroll bars off a line that does not fit has no bar to reach it.
    memo->setMinimumSize(widest + frame, memo->fontMetrics().lineSpacing() * 8 + frame);
    l->addWidget(memo);
    auto* group = new QGroupBox(QStringLiteral("一括特性変更の対象指定"), this);
    auto* g = new QVBoxLayout(group);
    // CheckBox1..8 in the order of the form: 画像, 一行文字, 斜方向文字, 多行文字, 直線, 矩形２, 楕円, 表.
    const int order[] = {ed::kGazou, ed::kMoji, ed::kSyamoji, ed::kTagyoumoji, ed::kLine, ed::kRectangle, ed::kEllipse, ed::kHyou};
    int i = 1;
    for (int k : order) {
        auto* c = new QCheckBox(ed::kind_caption(k), group);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(i++));
        // Boxes are stored by kind, while the object name counts the position on the form. Slot 0
        // stays null because kinds start at 1; chooseBulkKind dereferences the slots 1 to
        // kKindCount, so a new kind needs an entry in order.
        boxes[static_cast<size_t>(k)] = c;
        g->addWidget(c);
    }
    l->addWidget(group);
    okButton->setText(QStringLiteral("O K"));
    l->addWidget(buttons);
}

ViewerCommandDialogs::ViewerCommandDialogs(QWidget* parent)
    : programfolder(QCoreApplication::applicationDirPath()), parent_(parent) {}

namespace {
// A dialog of the kind still open is told with the command's own text; the new one opens.
template <class Dlg>
struct OneCommandDialog {
    explicit OneCommandDialog(const QString& leftOver) {
        if (one.another()) pe::showMessage(leftOver);
    }
    // Initialised before the constructor body runs, so another() can be asked there. As a member
    // it lasts as long as the guard, which is declared before the dialog and therefore outlives
    // it.
    const t4::OneAtATime one{t4::dialog_kind<Dlg>()};
};
}  // namespace

bool ViewerCommandDialogs::askOffsetDistance(QString& text) {
    const OneCommandDialog<ToffsetDlg> guard(QStringLiteral("11321"));
    ToffsetDlg d(parent_);
    d.programfolder = programfolder;
    d.Edit1->clear();
    // On cancel the caller's text is left untouched.
    if (d.exec() != QDialog::Accepted) return false;
    text = d.Edit1->text();
    return true;
}

bool ViewerCommandDialogs::askDivisionCount(QString& text, bool first) {
    const OneCommandDialog<TtoubunsenDlg> guard(QStringLiteral("e11321"));
    TtoubunsenDlg d(parent_);
    d.programfolder = programfolder;
    // The first question proposes 2; a later one repeats the last accepted text, which is empty as
    // long as none was accepted.
    d.Edit1->setText(first ? QStringLiteral("  2") : lastDivision_);
    if (d.exec() != QDialog::Accepted) return false;
    text = lastDivision_ = d.Edit1->text();
    return true;
}

// ticks works both ways: it brings in the kinds to tick and takes back the user's choice.
bool ViewerCommandDialogs::chooseBulkKind(std::array<bool, ed::kKindCount + 1>& ticks, bool first) {
    const OneCommandDialog<TtokuseihenkoutaisyouselectDlg> guard(QStringLiteral("error #532"));
    TtokuseihenkoutaisyouselectDlg d(parent_);
    d.programfolder = programfolder;
    // On a repeat the last accepted ticks replace the caller's, and they stay in ticks even if the
    // dialog is then cancelled.
    if (!first) ticks = lastTicks_;
    for (int k = 1; k <= ed::kKindCount; ++k) d.boxes[static_cast<size_t>(k)]->setChecked(ticks[static_cast<size_t>(k)]);
    if (d.exec() != QDialog::Accepted) return false;
    // The boxes are copied back as they stand; how many are ticked is not checked here.
    for (int k = 1; k <= ed::kKindCount; ++k) ticks[static_cast<size_t>(k)] = d.boxes[static_cast<size_t>(k)]->isChecked();
    lastTicks_ = ticks;
    return true;
}

}  // namespace viewer
