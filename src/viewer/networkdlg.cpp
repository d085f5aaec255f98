/*
 * Asks the user what to do with a drawing that another computer has locked, and offers that
 * question together with the information box as the lock hooks of the editor. Each button ends the
 * modal dialog with its own result code, and choice_of turns the code into a LockedChoice once
 * exec has returned. The forced edit mode has only a hidden button, so it is reached through the
 * help panel, whose mouse presses the event filter catches.
 */
#include "viewer/networkdlg.h"

#include "common/oneatatime.h"
#include "common/userdialogs.h"
#include "commonui/helpwindow.h"
#include "platformui/answerkeeper.h"
#include "views/xmlframe.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace viewer {

TnetworkDlg::TnetworkDlg(const QString& holder, QString programfolder, QWidget* parent)
    : QDialog(parent), programfolder_(std::move(programfolder)) {
    setWindowTitle(QStringLiteral("ダイアログ"));
    Label1 = new QLabel(QStringLiteral("このファイルは既に他のパソコン（") + holder + QStringLiteral("）で開かれていま"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("すので編集可能モードでは開くことができません。"), this);
    Label2 = new QLabel(QStringLiteral("次のいずれかのボタンをクリックしてください。"), this);
    BitBtn1 = new QPushButton(QStringLiteral("読み取り専用モードで開く"), this);
    BitBtn2 = new QPushButton(QStringLiteral("読み取り専用モードで開き、他のパソコンが\n使用を停止した時に通知を受ける"), this);
    BitBtn3 = new QPushButton(QStringLiteral("他のパソコンが編集可能モードで開いているという\nのは誤りなので、強制的に編集可能モードで開く"), this);
    BitBtn3->hide();
    BitBtn4 = new QPushButton(QStringLiteral("キャンセル"), this);
    Panel2 = new QPushButton(QStringLiteral("ヘルプ"), this);
    Panel2->setAutoDefault(false);
    // The press is caught in a filter because the clicked signal does not carry the modifier keys.
    Panel2->installEventFilter(this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) b->setMinimumHeight(44);

    auto* all = new QVBoxLayout(this);
    all->addWidget(Label1);
    all->addWidget(Label3);
    all->addSpacing(6);
    all->addWidget(Label2);
    all->addWidget(BitBtn1);
    all->addWidget(BitBtn2);
    all->addWidget(BitBtn3);
    auto* low = new QHBoxLayout;
    low->addWidget(Panel2);
    low->addStretch();
    low->addWidget(BitBtn4);
    all->addLayout(low);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(OK); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Retry); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(Ignore); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { done(Cancel); });
    BitBtn1->setDefault(true);
    // Closed by its X or Esc, the drawing is not opened.
    plat::keep_answer_explicit(*this, BitBtn4);
}

bool TnetworkDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == Panel2 && e->type() == QEvent::MouseButtonPress) {
        Panel2MouseDown(static_cast<QMouseEvent*>(e)->modifiers());
        // Taking the press keeps the button from going down, so no click follows it.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TnetworkDlg::Panel2MouseDown(Qt::KeyboardModifiers mods) {
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // All three keys must be held; other modifier bits, such as the keypad one, are masked out.
    if ((mods & all) == all) {
        done(Ignore);
        return;
    }
    QRect place;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // QRect::right() is left + width - 1, hence the added 1. On a 1920 x 1080 screen at the
        // origin the help gets x = 1470 and y = 215, flush with the right edge.
        const QRect g = s->geometry();
        place = QRect(g.right() + 1 - 450, g.top() + (g.height() - 650) / 2, 450, 650);
    }
    t4::show_help_window(QStringLiteral("工程表 ヘルプ"), programfolder_, 609, QStringLiteral("ネットワーク"), place);
}

ed::LockedChoice TnetworkDlg::choice_of(int result) {
    switch (result) {
    case OK: return ed::LockedChoice::readOnly;
    case Retry: return ed::LockedChoice::readOnlyNotify;
    case Ignore: return ed::LockedChoice::force;
    // Takes Cancel and any other code, such as the 0 of a plain reject.
    default: return ed::LockedChoice::cancel;
    }
}

ed::LockedChoice ask_locked_choice(const QString& holder, const QString& programfolder, QWidget* parent) {
    const t4::OneAtATime one(t4::dialog_kind<TnetworkDlg>());
    // The box only reports the second dialog, which then opens all the same.
    if (one.another()) t4::program_dialogs().information(QStringLiteral("error #2219"));
    TnetworkDlg dlg(holder, programfolder, parent);
    return TnetworkDlg::choice_of(dlg.exec());
}

ed::NetLockHooks editor_netlock_hooks(const QString& programfolder, QWidget* parent,
                                      std::function<void(const QString&)> modeChanged) {
    ed::NetLockHooks h;
    // programfolder is copied into the hook, but parent stays a bare pointer and must still exist
    // whenever the hook runs.
    h.askLocked = [programfolder, parent](const QString& holder) { return ask_locked_choice(holder, programfolder, parent); };
    h.inform = [](const QString& text) { t4::program_dialogs().information(text); };
    h.modeChanged = std::move(modeChanged);
    return h;
}

}  // namespace viewer
