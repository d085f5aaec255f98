// The road tour's fixture: a wired main window along the user's road, each visible guide and the
// hint window checked against the windows under them after every step (roadtour_test.cpp,
// roadboxes_test.cpp).
#pragma once

#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "commonui/standarddialogs.h"
#include "deliveryui/creationdialogs.h"
#include "deliveryui/photoexchange.h"
#include "common/settings.h"
#include "entryscreens/documentform.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexcform.h"
#include "guide/guideform.h"
#include "guide/guidenames.h"
#include "guide/guideservice.h"
#include "inputassistui/hintform.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/youkoso2dlg.h"
#include "photoin/kousyuform.h"
#include "photoin/source3form.h"
#include "photoin/sourceform.h"
#include "platformui/screenfit.h"
#include "photoworkfixture.h"
#include "testjpeg.h"
#include "windowmanager.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QScreen>
#include <QTabWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace roadtour {

inline QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// As much of a control as its parents show, on the screen.
inline QRect shownRect(const QWidget* c) {
    QRect r = globalRect(c);
    for (const QWidget* p = c->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) r &= globalRect(p);
    return r;
}

// The buttons of a window that the user sees, with their captions.
inline std::vector<std::pair<QString, QRect>> shownButtons(const QWidget* window) {
    std::vector<std::pair<QString, QRect>> out;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !b->isVisibleTo(window)) continue;
        const QRect r = shownRect(b);
        if (r.isEmpty()) continue;
        const QString caption = guide::control_caption(b);
        out.emplace_back(caption.isEmpty() ? b->objectName() : caption, r);
    }
    return out;
}

// The title bar of a window as the window system frames it (framed rules).
inline QRect titleBar(const QWidget* w) {
    if (!w || w->windowFlags().testFlag(Qt::FramelessWindowHint)) return QRect();
    const QRect f = plat::framed(w);
    return QRect(f.left(), f.top(), f.width(), plat::frame_margins(w).top());
}

// Whether the title bar has room for the window's whole title (framed rules).
inline bool titleWhole(const QWidget* w) { return plat::title_width(w->windowTitle()) <= plat::title_room(w); }

// Whether a combo box shows less than its whole current text.
inline bool textCut(const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    return c->fontMetrics().horizontalAdvance(c->currentText()) > field.width();
}

// The rows of a tree in sight.
inline QList<QRect> treeRows(const QTreeWidget* tree) {
    QList<QRect> out;
    if (!tree || !tree->isVisible()) return out;
    const QRect view = globalRect(tree->viewport());
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        const QRect r = tree->visualItemRect(*it);
        if (r.isEmpty()) continue;
        const QRect g = QRect(tree->viewport()->mapToGlobal(r.topLeft()), r.size()) & view;
        if (!g.isEmpty()) out << g;
    }
    return out;
}

// A place of `size` on the work area clear of every rectangle of `kept`, if there is one.
inline std::optional<QPoint> roomClearOf(const QSize& size, const QList<QRect>& kept) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (int y = area.top(); y + size.height() - 1 <= area.bottom(); y += 8)
        for (int x = area.left(); x + size.width() - 1 <= area.right(); x += 8) {
            const QRect r(QPoint(x, y), size);
            if (std::none_of(kept.begin(), kept.end(), [&r](const QRect& k) { return k.intersects(r); })) return r.topLeft();
        }
    return std::nullopt;
}

class RoadTour : public PhotoWorkFixture {
protected:
    void SetUp() override {
        PhotoWorkFixture::SetUp();
        installShippedRules();
        installShippedGuides();
        plat::keep_windows_inside_screen(true);
        // Questions are real boxes while boxes_ is set, else answered いいえ and recorded.
        dialogs_.ownQuestion = [this](const QString& text, const QString& buttons) {
            if (boxes_) return show_message2form(text, 0, buttons, 0, main_message_box_host());
            return int(kAnswerNo);
        };
    }
    void TearDown() override {
        dialogs_.ownQuestion = nullptr;
        plat::keep_windows_inside_screen(false);
        guide::reset_guide_state();
        PhotoWorkFixture::TearDown();
    }

    // The start dialog's answers for a new construction work at `where`, each dialog checked first
    // under its own step name.
    void scriptNewWork(ModalScript& script, const QString& where, const QString& startStep, const QString& placeStep) {
        script.then<TstartDlg>([this, startStep](TstartDlg* d) {
                  tick();
                  check(startStep);
                  d->RadioButton3MouseDown();
                  d->selectGuideline(1);
                  d->nextButton->click();
              })
            .then<ThozonbasyoDlg>([this, where, placeStep](ThozonbasyoDlg* d) {
                tick();
                check(placeStep);
                d->hozonbasyoEdit->setText(where);
                d->OKBtn->click();
            });
    }

    // Until the window manager has answered all the program asked of its windows.
    void settle() {
        if (!testsupport::wm::settle()) failures_ << lastStep_ + QStringLiteral(": the window manager did not settle");
    }
    // Until the main window's clock has ticked twice (it offers its guides on a tick; the screens'
    // own show timers are due before that), then settled.
    void tick() {
        QTimer* clock = main_ ? main_->autobackupTimer : nullptr;
        if (!clock) return settle();
        if (!testsupport::wm::ticks(clock, 2)) failures_ << lastStep_ + QStringLiteral(": no clock tick or the window manager did not settle");
    }

    // The window the user works in now: the dialog in front, else the main window.
    QWidget* front() const {
        if (QWidget* m = QApplication::activeModalWidget()) return m->window();
        return main_;
    }

    // An input error report up: checked once the windows have settled around it, then closed as
    // Esc would.
    void checkErrorBox() {
        QPointer<QDialog> m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (checkingErrors_ || !m || !m->isVisible() || QLatin1String(m->metaObject()->className()) != QLatin1String("t4::TinputerrorForm"))
            return;
        checkingErrors_ = true;
        tick();
        check(lastStep_ + QStringLiteral(" 入力エラー"));
        if (m) m->reject();
        checkingErrors_ = false;
    }

    // The lines of the tour, then its faults and the window system's.
    void report(const QStringList& faults = {}) {
        for (const Line& l : lines_)
            std::printf("%-26s %-16s %-20s %s\n", qPrintable(l.step), qPrintable(l.what), qPrintable(l.rect), qPrintable(l.result));
        std::fflush(stdout);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(failures_.isEmpty()) << failures_.join(u'\n').toStdString();
    }

    // Checks every visible guide and the hint window after step `step`.
    void check(const QString& step) {
        if (!step.endsWith(QStringLiteral("入力エラー"))) lastStep_ = step;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget* in = front();
        bool any = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* g = qobject_cast<guide::TzguideForm*>(top);
            if (!g || !g->isVisible()) continue;
            any = true;
            const QRect frame = plat::framed(g);
            QStringList faults;
            if (!area.contains(frame)) faults << QStringLiteral("off the screen");
            if (in) {
                for (const auto& [caption, r] : shownButtons(in))
                    if (r.intersects(frame)) faults << QStringLiteral("covers %1").arg(caption);
                if (titleBar(in).intersects(frame)) faults << QStringLiteral("covers the title bar of %1").arg(in->windowTitle());
            }
            if (!titleWhole(g)) faults << QStringLiteral("title cut: %1").arg(g->windowTitle());
            faults << windowSystemFaults(g, g->shownOver() && g->shownOver()->isVisible() ? g->shownOver() : in);
            // Beside the hint window, neither covers a button of the other.
            for (QWidget* top2 : QApplication::topLevelWidgets()) {
                auto* h = qobject_cast<t4::ThintForm*>(top2);
                if (!h || !h->isVisible()) continue;
                for (const auto& [caption, r] : shownButtons(h))
                    if (r.intersects(frame)) faults << QStringLiteral("covers %1 of the hint window").arg(caption);
                for (const auto& [caption, r] : shownButtons(g))
                    if (r.intersects(plat::framed(h))) faults << QStringLiteral("its %1 under the hint window").arg(caption);
            }
            const QString text = g->RichEdit1->toPlainText();
            QList<QWidget*> under = {in};
            if (main_ && main_ != in && main_->isVisible()) under << main_;
            for (const QString& name : guide::bracket_names(text)) {
                if (guide::plain_caption(name).isEmpty()) continue;
                for (QWidget* u : under) {
                    if (!u) continue;
                    bool hit = false;
                    for (const QRect& r : guide::named_places(u, name)) hit = hit || r.intersects(frame);
                    if (hit && !faults.contains(QStringLiteral("covers %1").arg(guide::plain_caption(name))))
                        faults << QStringLiteral("covers 【%1】").arg(name);
                }
            }
            // A guide speaking of the tree leaves its rows in sight.
            if (in == main_ && text.contains(QStringLiteral("ツリー")) && main_->treeForm) {
                int covered = 0;
                const QList<QRect> rows = treeRows(main_->treeForm->TV);
                for (const QRect& r : rows) covered += r.intersects(frame) ? 1 : 0;
                if (covered > 0) faults << QStringLiteral("covers %1 of the tree's %2 rows").arg(covered).arg(rows.size());
            }
            // It goes with the window it was shown over.
            const int n = g->guideno();
            if (const auto seen = seenOver_.find(n); seen != seenOver_.end() && seen->second.window &&
                                                     seen->second.window != main_ && !seen->second.window->isVisible())
                faults << QStringLiteral("stays after %1 closed").arg(seen->second.title);
            // Moved aside for a box, it is back when the box has gone, unless its old place now
            // covers controls of the screen in front (then it steps off them, as any helper does).
            const QRect oldPlace(placeBeforeBox_.second + (frame.topLeft() - g->pos()), frame.size());
            bool oldPlaceTaken = false;
            if (in)
                for (const QRect& r : plat::control_rects(in)) oldPlaceTaken = oldPlaceTaken || r.intersects(oldPlace);
            if (placeBeforeBox_.first == n && !QApplication::activeModalWidget() && g->pos() != placeBeforeBox_.second &&
                !oldPlaceTaken)
                faults << QStringLiteral("not back from %1 to %2,%3 after the box")
                              .arg(rectText(frame))
                              .arg(placeBeforeBox_.second.x())
                              .arg(placeBeforeBox_.second.y());
            faults << boxFaults(g, in);
            // The screen it was shown over, else the window in front.
            QWidget* over = g->shownOver() ? g->shownOver() : in;
            if (!seenOver_.count(n) || (over && over->isVisible())) seenOver_[n] = {over, over ? over->windowTitle() : QString()};
            row(step, QStringLiteral("guide %1").arg(n), frame, faults);
        }
        // One 入力補助 at a time: the hint window, or the photo sheet's phrase panel.
        int helpers = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<t4::ThintForm*>(top) && top->isVisible()) ++helpers;
        if (main_ && main_->syasintyouForm && main_->syasintyouForm->gokuPanel->isVisible()) ++helpers;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* h = qobject_cast<t4::ThintForm*>(top);
            if (!h || !h->isVisible()) continue;
            any = true;
            const QRect frame = plat::framed(h);
            QStringList faults;
            if (helpers > 1) faults << QStringLiteral("%1 入力補助 stand at once").arg(helpers);
            if (!area.contains(frame)) faults << QStringLiteral("off the screen");
            // Its input screen: the modal screen up, else the photo screen while it is shown.
            QWidget* screen = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->window()
                              : main_ && main_->work.st().photomodeflag ? main_
                                                                       : nullptr;
            if (!screen || !screen->isVisible()) {
                faults << QStringLiteral("stays without its input screen");
            } else {
                for (const auto& [caption, r] : shownButtons(screen))
                    if (r.intersects(frame)) faults << QStringLiteral("covers %1").arg(caption);
                if (QWidget* f = QApplication::focusWidget(); f && f->window() == screen && globalRect(f).intersects(frame))
                    faults << QStringLiteral("covers the field typed in");
                if (titleBar(screen).intersects(frame)) faults << QStringLiteral("covers the title bar of %1").arg(screen->windowTitle());
            }
            if (!titleWhole(h)) faults << QStringLiteral("title cut: %1").arg(h->windowTitle());
            faults << windowSystemFaults(h, h->inputForm());
            // The mode it shows whole.
            if (textCut(h->ComboBox1)) faults << QStringLiteral("入力モード %1 cut").arg(h->ComboBox1->currentText());
            if (!faults.isEmpty() && screen) faults << QStringLiteral("(screen at %1)").arg(rectText(plat::framed(screen)));
            row(step, QStringLiteral("hint 入力補助"), frame, faults);
        }
        if (!any) row(step, QStringLiteral("-"), QRect(), {});
        shoot(step);
    }

    // Under a window manager: the helper stands where the program has it, above the screen it
    // explains and above every other window its frame overlaps but a box up in front (which the
    // user answers first).
    static QStringList windowSystemFaults(const QWidget* helper, const QWidget* over) {
        QStringList faults;
        if (!testsupport::wm::present()) return faults;
        if (const QRect real = testsupport::wm::serverGeometry(helper); real != helper->geometry())
            faults << QStringLiteral("stands at %1 where the program has it at %2").arg(rectText(real), rectText(helper->geometry()));
        const QRect frame = plat::framed(helper);
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w == helper || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint) || helper->isAncestorOf(w))
                continue;
            const bool box = w != over && w->isModal();
            if ((w == over || (!box && plat::framed(w).intersects(frame))) && !testsupport::wm::above(helper, w))
                faults << QStringLiteral("below %1 in the stacking order").arg(w->windowTitle().trimmed().left(24));
        }
        return faults;
    }

    // The whole screen as the user sees it, window frames included, when TESSEL_SHOTS_DIR names a
    // folder (a run under a window manager).
    static void shoot(const QString& step) {
        const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        const QSize size = QGuiApplication::primaryScreen()->size();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            shots + QStringLiteral("/tour-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(QString(step).replace(u' ', u'_')));
    }

    // What a guide must leave in sight beyond the window in front: every box up in front of the
    // screen it was shown over, whole; with a box in front of the screen it was shown over, that screen's buttons
    // and title bar; what its text speaks of on both, where the screen leaves room clear of all
    // that; and its whole text, where it gave up height.
    QStringList boxFaults(guide::TzguideForm* g, QWidget* in) {
        QStringList faults;
        const QRect frame = plat::framed(g);
        QWidget* over = g->shownOver();
        // The screen it was shown over and the windows that screen stands over are no boxes.
        QList<const QWidget*> under = {main_};
        for (const QWidget* w = over; w && !under.contains(w); w = plat::opener_of(w)) under << w;
        QList<QRect> kept, underBox;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == g || under.contains(w) || !w->isVisible() || !w->isModal() || w->property(plat::kHelperWindow).toBool() ||
                w->testAttribute(Qt::WA_ShowWithoutActivating))
                continue;
            kept << plat::framed(w);
            if (plat::framed(w).intersects(frame)) faults << QStringLiteral("stands on the box %1").arg(w->windowTitle().trimmed());
        }
        const QString text = g->RichEdit1->toPlainText();
        QList<QWidget*> screens;
        if (in) screens << in;
        if (over && over != in && over->isVisible()) {
            screens << over;
            if (in && in->isModal()) {
                for (const auto& [caption, r] : shownButtons(over)) underBox << r;
                underBox << titleBar(over);
            }
        }
        QList<QRect> spoken, names, fields;
        for (QWidget* s : screens) {
            spoken << guide::spoken_places(s, text);
            names << guide::spoken_places(s, text, &fields);
            for (const QString& name : guide::bracket_names(text)) kept << guide::named_places(s, name);
            for (const auto& [caption, r] : shownButtons(s)) kept << r;
            kept << titleBar(s);
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != g && top->isVisible() && top->testAttribute(Qt::WA_ShowWithoutActivating) &&
                !top->windowFlags().testFlag(Qt::FramelessWindowHint))
                kept << plat::framed(top);  // the hint window
        // What it speaks of, and with a box in front of the screen it was shown over that screen's
        // buttons and title bar, where the screen leaves room clear of all that; of what it speaks
        // of, the names (the labels and controls, not the fields beside them) where it leaves room
        // clear of them.
        struct Kept {
            QList<QRect> of;
            QString what;
            QList<QRect> clearOf;
        };
        for (const Kept& k : {Kept{spoken, QStringLiteral("what it speaks of"), spoken + underBox},
                              Kept{underBox, QStringLiteral("buttons of the screen under the box"), spoken + underBox},
                              Kept{names, QStringLiteral("the names it speaks of"), names + underBox}}) {
            QStringList covered;
            for (const QRect& r : k.of)
                if (r.intersects(frame)) covered << rectText(r);
            if (covered.isEmpty()) continue;
            const QString what = k.what;
            if (const auto room = roomClearOf(frame.size(), kept + k.clearOf))
                faults << QStringLiteral("covers %1 at %2 though %3,%4 was clear").arg(what, covered.join(u' ')).arg(room->x()).arg(room->y());
        }
        // Where no place of its size leaves what it speaks of clear, it leaves the names clear (the
        // labels, not the fields beside them, which it may cover) and the field typed in, wherever
        // a place of the least height that shows its whole text does.
        QList<QRect> labels, nameKept = kept + underBox;
        for (QWidget* s : screens) {
            const QList<QRect> coverable = guide::spoken_fields(s, text);
            for (const QRect& r : guide::spoken_places(s, text))
                if (!coverable.contains(r)) labels << r;
            if (QWidget* f = s->focusWidget(); f && qobject_cast<QLineEdit*>(f)) nameKept << globalRect(f);
        }
        QStringList labelsCovered;
        for (const QRect& r : labels)
            if (r.intersects(frame)) labelsCovered << rectText(r);
        const QSize leastFrame(frame.width(), g->leastHeight() + frame.height() - g->height());
        if (!labelsCovered.isEmpty())
            if (const auto room = roomClearOf(leastFrame, nameKept + labels))
                faults << QStringLiteral("covers the names it speaks of at %1 though %2,%3 was clear at %4 high")
                              .arg(labelsCovered.join(u' '))
                              .arg(room->x())
                              .arg(room->y())
                              .arg(leastFrame.height());
        // Made lower than authored, it still shows its whole text, down to its last line.
        const int authored = guide::guide_state().table().field(1, g->guideno(), guide::Height).toInt();
        const QTextDocument* doc = g->RichEdit1->document();
        QTextBlock last = doc->lastBlock();
        while (last.isValid() && last.text().trimmed().isEmpty() && last != doc->firstBlock()) last = last.previous();
        const qreal bottom = last.isValid() ? doc->documentLayout()->blockBoundingRect(last).bottom() : 0;
        if (g->height() < authored && bottom > g->RichEdit1->viewport()->height())
            faults << QStringLiteral("squeezed to %1x%2: its text scrolls").arg(g->width()).arg(g->height());
        return faults;
    }

    // A dialog on the road: its frame, title bar included, inside the work area and off the title
    // bar of the window it stands over; its title whole.
    void checkDialog(const QString& step, QWidget* d) {
        QStringList faults;
        const QRect frame = plat::framed(d);
        if (!QGuiApplication::primaryScreen()->availableGeometry().contains(frame)) faults << QStringLiteral("off the screen");
        if (QWidget* opener = plat::opener_of(d); opener && titleBar(opener).intersects(frame))
            faults << QStringLiteral("covers the title bar of %1 at %2").arg(opener->windowTitle(), rectText(titleBar(opener)));
        if (!titleWhole(d)) faults << QStringLiteral("title cut: %1").arg(d->windowTitle());
        row(step, d->windowTitle().trimmed().left(16), frame, faults);
        shoot(step + QStringLiteral(" dialog"));
    }

    void row(const QString& step, const QString& what, const QRect& r, const QStringList& faults) {
        const QString result = faults.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAIL ") + faults.join(QStringLiteral("; "));
        lines_.push_back({step, what, r.isNull() ? QStringLiteral("-") : rectText(r), result});
        if (!faults.isEmpty()) failures_ << step + QStringLiteral(": ") + what + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
    }

    // The guide in sight, if any.
    static guide::TzguideForm* shownGuide() {
        guide::TzguideForm* g = guide::current_guideform();
        return g && g->isVisible() ? g : nullptr;
    }

    struct Seen {
        QPointer<QWidget> window;
        QString title;
    };
    struct Line {
        QString step, what, rect, result;
    };
    bool boxes_ = false;
    bool checkingErrors_ = false;
    QString lastStep_;
    TmainForm* main_ = nullptr;
    std::map<int, Seen> seenOver_;
    std::pair<int, QPoint> placeBeforeBox_{0, {}};
    std::vector<Line> lines_;
    QStringList failures_;
};

}  // namespace roadtour

using namespace roadtour;
