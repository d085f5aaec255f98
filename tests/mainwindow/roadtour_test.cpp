// The user's road through the main program on the screen its ctest entry configures (1024x768 or
// 1280x1024; ctest road_tour_*): first start, new work, a folder holding a damaged photo taken in
// and the question about it answered, the first photo classified, page turns, the construction
// index screen with its hint window on each tab, the Excel dialog cancelled, the creation dialog,
// the save. After every step each visible guide and the hint window are checked against the
// windows under them: on the screen, over no button and nothing the guide names, gone with their
// screen, back in place when a box they made room for closes. Prints the table of the checks.
#include "roadtourfixture.h"

TEST_F(RoadTour, GuidesAndTheHintWindowAlongTheUsersRoad) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";

    // The error report that 入力完了 over empty fields brings up (the classification screen, the
    // index screen) is checked and closed.
    QTimer errors;
    QObject::connect(&errors, &QTimer::timeout, [&] { checkErrorBox(); });
    errors.start(200);

    // First start: the start dialog, a new construction work, its place.
    auto w = std::make_unique<Window>(*this);
    main_ = w.get();
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    read_main_guides();
    guide::set_noshow_flags(QString());
    const QString where = place(QStringLiteral("工事R"));
    ModalScript start;
    scriptNewWork(start, where, QStringLiteral("1 スタート"), QStringLiteral("2 保存場所"));
    start.start();
    ASSERT_TRUE(w->start_syori());
    ASSERT_TRUE(start.done());
    read_siyoujyouken(dialogs_);
    tick();
    check(QStringLiteral("3 新しい工事"));

    // Photo mode, and the photo list of a folder holding a damaged photo.
    w->cbtn6->click();
    tick();
    check(QStringLiteral("4 PHOTO.XML"));
    const QString folder = tmp_.path() + QStringLiteral("/card");
    QDir().mkpath(folder);
    QImage img(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 3 + y) % 256, (x * y) % 251, (x ^ y) % 256));
    QByteArray broken = testjpeg::encode(img, 90);
    const qsizetype scan = broken.indexOf("\xFF\xDA");
    for (qsizetype i = scan + (broken.size() - scan) / 2, n = 0; n < 2000; ++i, ++n) broken[i] = 0;
    ASSERT_TRUE(testsupport::writeBytes(folder + QStringLiteral("/P3.jpg"), broken));
    for (int i = 1; i <= 2; ++i) ASSERT_TRUE(testjpeg::writeImage(folder + QStringLiteral("/P%1.jpg").arg(i), img, 90));
    w->sourceForm->chooseFolder = [folder](int, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    w->photobtn1->click();
    tick();
    check(QStringLiteral("5 写真一覧表示"));

    // All: the question about the damaged photo is a real box; a guide in its way makes room for
    // it and is back when it has gone. First キャンセル (nothing pasted), then again いいえ (the
    // whole photos pasted), whose report of what was left out is a second box right after it.
    boxes_ = true;
    dialogs_.onInformation = [this](const QString& text) {
        if (boxes_) show_messageform(text, main_message_box_host());
    };
    struct Answer {
        const char* step;
        int button;  // of はい, いいえ, キャンセル
        const char* after;
    } const answers[] = {{"6 壊れた写真の問い", 2, "7 キャンセルの後"}, {"8 二度目の問い", 1, "10 いいえの後"}};
    for (const Answer& a : answers) {
        bool asked = false, reported = a.button != 1;
        ModalScript question;
        question.then<Tmessage2Form>([&](Tmessage2Form* box) {
            asked = true;
            tick();
            check(QString::fromUtf8(a.step));
            ASSERT_EQ(box->buttons.size(), 3u);
            box->buttons.at(size_t(a.button))->click();
        });
        if (a.button == 1)
            question.then<TmessageForm>([&](TmessageForm* box) {
                reported = true;
                tick();
                check(QStringLiteral("9 貼り付けの報告"));
                box->closeButton->click();
            });
        if (guide::TzguideForm* g = shownGuide()) placeBeforeBox_ = {g->guideno(), g->pos()};
        question.start();
        w->sourceForm->allpasteButton->click();
        EXPECT_TRUE(asked) << a.step << ": no question about the damaged photo";
        EXPECT_TRUE(reported) << a.step << ": no report of the photo left out";
        EXPECT_TRUE(question.done()) << a.step;
        tick();
        check(QString::fromUtf8(a.after));
        placeBeforeBox_ = {0, {}};
    }
    boxes_ = false;
    dialogs_.onInformation = nullptr;

    // The first photo classified: 大分類 工事, 写真区分 着手前及び完成写真, 入力完了.
    ModalScript classify;
    classify.then<TkousyuForm>([&](TkousyuForm* k) {
        tick();
        check(QStringLiteral("11 分類画面"));
        k->edit[1]->setText(QStringLiteral("工事"));
        k->edit[2]->setText(QStringLiteral("着手前及び完成写真"));
        k->kousyuOKButton->click();
    });
    classify.start();
    w->syasintyouForm->open_kousyu_dialog(1);
    EXPECT_TRUE(classify.done());
    tick();
    check(QStringLiteral("12 入力完了"));
    tick();
    check(QStringLiteral("13 入力完了の後"));

    // Page turns.
    w->syasintyouForm->nextpagebtn->click();
    tick();
    check(QStringLiteral("14 次ページ"));
    w->syasintyouForm->priorpagebtn->click();
    tick();
    check(QStringLiteral("15 前ページ"));

    // The Excel dialog, cancelled.
    ModalScript excel;
    excel.then<TexcelDlg>([&](TexcelDlg* d) {
        tick();
        check(QStringLiteral("16 Excel"));
        d->CancelBtn->click();
    });
    excel.start();
    w->syasintyouForm->excelButton->click();
    EXPECT_TRUE(excel.done());
    tick();
    check(QStringLiteral("17 Excel取消"));

    // Back to the main screen, and the construction index screen with its hint window on each tab.
    w->photobtn12->click();
    tick();
    check(QStringLiteral("18 メイン画面に戻る"));

    // The photo screen again, its title field typed in with the hint window beside it, and back.
    w->cbtn6->click();
    tick();
    check(QStringLiteral("19 写真画面に再び"));
    // The close question, answered with its third button: the program stays, the guide up is back.
    {
        boxes_ = true;
        bool askedToClose = false;
        ModalScript closing;
        closing.then<Tmessage2Form>([&](Tmessage2Form* box) {
            askedToClose = true;
            tick();
            check(QStringLiteral("19a 終了の問い"));
            ASSERT_EQ(box->buttons.size(), 3u);
            box->buttons.at(2)->click();
        });
        if (guide::TzguideForm* g = shownGuide()) placeBeforeBox_ = {g->guideno(), g->pos()};
        closing.start();
        w->close();
        boxes_ = false;
        EXPECT_TRUE(askedToClose);
        EXPECT_TRUE(w->isVisible());
        tick();
        check(QStringLiteral("19b 終了を取りやめた"));
        placeBeforeBox_ = {0, {}};
    }
    QLineEdit* title = w->syasintyouForm->fieldEdit(2);
    ASSERT_NE(title, nullptr);
    w->activateWindow();
    title->setFocus(Qt::MouseFocusReason);
    tick();
    check(QStringLiteral("20 写真タイトル"));
    w->photobtn12->click();
    tick();
    check(QStringLiteral("21 メイン画面に戻る"));
    ModalScript index;
    index.then<Txml_indexcForm>([&](Txml_indexcForm* f) {
        tick();
        check(QStringLiteral("22 INDEX_C"));
        auto* pages = f->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(pages, nullptr);
        for (int t = 0; t < pages->count(); ++t) {
            pages->setCurrentIndex(t);
            tick();
            const QString tab = pages->tabText(t);
            // Each field of the tab in turn, as the user moves through it.
            int fields = 0;
            for (QLineEdit* e : pages->widget(t)->findChildren<QLineEdit*>()) {
                if (!e->isVisible() || !e->isEnabled() || e->isReadOnly()) continue;
                f->activateWindow();
                e->setFocus(Qt::MouseFocusReason);
                tick();
                check(QStringLiteral("23 INDEX_C %1 %2").arg(tab).arg(++fields));
                if (fields == 3) break;
            }
        }
        f->okPanel->click();
        tick();
        if (f->isVisible()) f->close();
    });
    index.start();
    w->cbtn1->click();
    EXPECT_TRUE(index.done());
    tick();
    check(QStringLiteral("24 INDEX_C閉"));

    // The save dialog (the program's own file dialog), then the creation dialog over the saved
    // work, then the save.
    bool saveShown = false;
    dialogs_.saveAs = [&](const QString& folder) {
        ModalScript save;
        save.then<QFileDialog>([&](QFileDialog* d) {
            saveShown = true;
            tick();
            check(QStringLiteral("25 保存ダイアログ"));
            // Centred over the main window (with the guide beside it, centred as a pair), clear of
            // the main window's title bar.
            const QRect frame = plat::framed(d), over = plat::framed(w.get());
            QRect pair = frame;
            if (guide::TzguideForm* g = shownGuide(); g && plat::framed(g).left() == frame.right() + 1) pair |= plat::framed(g);
            EXPECT_LE(std::abs(pair.center().x() - over.center().x()), 4)
                << "save dialog at " << rectText(frame).toStdString() << " over " << rectText(over).toStdString();
            EXPECT_LE(std::abs(frame.center().y() - over.center().y()), 4)
                << "save dialog at " << rectText(frame).toStdString() << " over " << rectText(over).toStdString();
            EXPECT_FALSE(frame.intersects(titleBar(w.get()))) << "save dialog at " << rectText(frame).toStdString();
            if (guide::TzguideForm* g = shownGuide()) {
                EXPECT_FALSE(plat::framed(g).intersects(frame)) << "guide over the save dialog";
                // Beside it, frame to frame, as the window system frames them both.
                EXPECT_EQ(plat::framed(g).topLeft(), QPoint(frame.right() + 1, frame.top()))
                    << "guide " << g->guideno() << " at " << rectText(plat::framed(g)).toStdString() << ", save dialog at "
                    << rectText(frame).toStdString();
            }
            // The name typed into its field, then its save button's accept.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            d->setDirectory(folder);
            name->setText(QStringLiteral("ROAD"));
            static_cast<QDialog*>(d)->accept();  // virtual: the file dialog's own
        });
        save.start();
        t4::StandardDialogs real(main_message_box_host(), kMainTitle);
        return real.saveFile(w.get(), QStringLiteral("成果元帳ファイルの保存"), folder, QString(), QString());
    };
    w->mototyousavebtnCClick();
    dialogs_.saveAs = nullptr;
    EXPECT_TRUE(saveShown);
    tick();
    check(QStringLiteral("26 保存"));
    {
        tdeliveryui_context ctx = w->creationContext(false);
        TxmlsakuseicDlg dlg(ctx, w.get());
        dlg.setWindowModality(Qt::ApplicationModal);
        dlg.show();
        tick();
        check(QStringLiteral("27 電子成果作成"));
        dlg.reject();
    }
    tick();
    check(QStringLiteral("28 作成画面閉"));
    w->mototyouuwagakiBtnCClick();
    tick();
    check(QStringLiteral("29 上書き保存"));

    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf("road tour at %dx%d\n%-26s %-14s %-20s %s\n", size.width(), size.height(), "step", "guide/hint", "rect",
                "result");
    report();
    errors.stop();
    main_ = nullptr;
    answers_ = {kResultNo};
    dialogs_.ownQuestion = nullptr;
    w->close();
}

// A guide in a question's way moves out of it and goes back when the question closes, whichever
// way; one clear of it stays where it is.
TEST_F(RoadTour, AGuideMovedForAQuestionGoesBackOnEveryAnswer) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    auto w = newWork(QStringLiteral("工事Q"));
    read_main_guides();
    guide::set_noshow_flags(QString());
    w->cbtn6->click();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* how;
        std::function<void(Tmessage2Form*)> close;
        bool inTheWay;  // the guide stands where the box comes (the middle of the screen), else clear of it
    } const cases[] = {
        {"はい", [](Tmessage2Form* b) { b->buttons.at(0)->click(); }, true},
        {"いいえ", [](Tmessage2Form* b) { b->buttons.at(1)->click(); }, true},
        {"Esc", [](Tmessage2Form* b) { b->reject(); }, true},
        {"X", [](Tmessage2Form* b) { b->close(); }, true},
        {"はい, clear of the box", [](Tmessage2Form* b) { b->buttons.at(0)->click(); }, false},
    };
    QRect lastBox;
    for (const Case& c : cases) {
        guide::run_deferred(guide::Deferred::Close);
        guide::zshow_guide(14);
        guide::TzguideForm* g = shownGuide();
        ASSERT_NE(g, nullptr);
        settle();
        const QRect frame = plat::framed(g);
        if (c.inTheWay) {
            g->move(g->pos() + (QPoint(screen.center().x() - frame.width() / 2, screen.center().y()) - frame.topLeft()));
        } else {
            // Clear of the box: a corner of the screen, clear of the screen's buttons as well where
            // one is (at 1024×768 none is).
            ASSERT_TRUE(lastBox.isValid());
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            for (const QPoint corner : {area.bottomRight() - QPoint(frame.width() - 1, frame.height() - 1),
                                        area.bottomLeft() - QPoint(0, frame.height() - 1),
                                        area.topRight() - QPoint(frame.width() - 1, 0), area.topLeft()}) {
                g->move(g->pos() + (corner - plat::framed(g).topLeft()));
                settle();
                if (!plat::buttons_clash(g, w.get())) break;
            }
            ASSERT_FALSE(plat::framed(g).intersects(lastBox));
        }
        settle();
        const QPoint before = g->pos();
        // Moved, and where it stood over a button of the screen, it comes back off the button instead;
        // never moved, it stays exactly where it is. Clear of the box it moves only off the buttons
        // of the screen behind the box, which stay in sight while the box is up.
        const bool overAButton = plat::buttons_clash(g, w.get());
        QPoint during;
        QRect box;
        ModalScript s;
        s.then<Tmessage2Form>([&](Tmessage2Form* b) {
            during = g->pos();
            box = plat::framed(b);
            c.close(b);
            if (b->isVisible()) b->buttons.at(1)->click();  // a box that keeps its X answers いいえ
        });
        s.start();
        show_message2form(QStringLiteral("壊れた写真があります。\r貼り付けますか？"), 0, QStringLiteral("mbyes,mbno"), 0,
                          main_message_box_host());
        settle();
        ASSERT_TRUE(s.done()) << c.how;
        lastBox = box;
        EXPECT_EQ(during != before, c.inTheWay || overAButton) << c.how;
        EXPECT_FALSE(plat::framed(g).translated(during - g->pos()).intersects(box)) << c.how << ": in the box's way";
        if (overAButton) {
            EXPECT_FALSE(plat::buttons_clash(g, w.get())) << c.how;
        } else {
            EXPECT_EQ(g->pos(), before) << c.how << ": the guide did not go back";
        }
    }
    answers_ = {kResultNo};
    dialogs_.ownQuestion = nullptr;
    w->close();
}

namespace {

// The window in front and the windows it holds open beside it (a data screen beside its file
// screen), then the main window.
QList<QWidget*> screensOf(QWidget* front, QWidget* main) {
    QList<QWidget*> out;
    if (front) {
        out << front;
        for (QWidget* c : front->findChildren<QWidget*>())
            if (c->isWindow() && c->windowType() == Qt::Window && c->isVisible() && !c->property(plat::kHelperWindow).toBool())
                out << c;
    }
    if (main && main->isVisible() && !out.contains(main)) out << main;
    return out;
}

// Every window that reports progress (plat::kStatusWindow), checked as it shows: a transient of
// the window in front (the active window or the modal window in front; the main window when
// neither is), so the window manager keeps it over that window.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    int seen = 0;
    QStringList faults;
    QWidget* main = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Sent once the window's own show handling has run.
        if (e->type() != QEvent::ShowToParent || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !w->property(plat::kStatusWindow).toBool()) return false;
        ++seen;
        QList<QWindow*> fronts;
        if (QWidget* a = QApplication::activeWindow(); a && a != w) fronts << a->window()->windowHandle();
        if (QWidget* m = QApplication::activeModalWidget(); m && m != w) fronts << m->window()->windowHandle();
        if (fronts.isEmpty() && main) fronts << main->windowHandle();
        const QWindow* over = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
        if (!over || !fronts.contains(over))
            faults << QStringLiteral("%1 stands over %2, not the window in front")
                          .arg(w->windowTitle().trimmed(), over ? over->title() : QStringLiteral("no window"));
        // The window manager learns the transience of dialogs and tool windows only.
        if (w->windowType() != Qt::Dialog && w->windowType() != Qt::Tool)
            faults << QStringLiteral("%1 is of a kind whose transience the window manager never learns").arg(w->windowTitle().trimmed());
        return false;
    }
};

}  // namespace

// Along the road where guides stand beside screens full of fields, lists and photos: each guide
// keeps off what its text speaks of (the code fields of the index screen, the photos of the list
// and the slot they go to, the folder tree and the lists of the file screen, the fields the data
// screen's guide names) and off the field typed in, wherever the screen leaves room for it; after
// the hint window it made room for closes it is back; it steps off the buttons a scroll brings
// under it. Every progress window shown stands over the window in front.
TEST_F(RoadTour, GuidesKeepOffWhatTheySpeakOfAndProgressStandsInFront) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    ProgressWatch progress;
    // The error report that 入力完了 over empty fields brings up is checked and closed.
    QTimer errors;
    QObject::connect(&errors, &QTimer::timeout, [&] { checkErrorBox(); });
    errors.start(200);
    auto w = newWork(QStringLiteral("工事W"));
    main_ = w.get();
    progress.main = main_;
    read_main_guides();
    guide::set_noshow_flags(QString());
    guide::guide_state().zguide_shown_flags = {};
    QStringList faults;

    // What the guide in sight covers of what its text speaks of, where the screen left it room.
    auto checkSpoken = [&](const QString& step) {
        check(step);
        guide::TzguideForm* g = shownGuide();
        if (!g) return;
        const QRect frame = plat::framed(g);
        const QString text = g->RichEdit1->toPlainText();
        QWidget* in = front();
        QList<QRect> spoken, kept;
        for (QWidget* s : screensOf(in, main_)) {
            spoken << guide::spoken_places(s, text);
            for (const QString& name : guide::bracket_names(text)) kept << guide::named_places(s, name);
            if (s == main_ && s != in) continue;  // behind the window in front
            for (const auto& [caption, r] : shownButtons(s)) kept << r;
            kept << titleBar(s);
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != g && top->isVisible() && top->testAttribute(Qt::WA_ShowWithoutActivating) && !top->windowFlags().testFlag(Qt::FramelessWindowHint))
                kept << plat::framed(top);  // the hint window beside the screen
        QWidget* typed = QApplication::focusWidget();
        if (typed && qobject_cast<QLineEdit*>(typed) && screensOf(in, nullptr).contains(typed->window()))
            kept << globalRect(typed);
        kept << spoken;
        QStringList covered;
        for (const QRect& r : spoken)
            if (r.intersects(frame)) covered << rectText(r);
        // The buttons of a window held open beside the one in front (the data screen's 追加, 挿入,
        // 削除) are worked with too.
        for (QWidget* s : screensOf(in, nullptr))
            if (s != in)
                for (const auto& [caption, r] : shownButtons(s))
                    if (r.intersects(frame)) covered << caption;
        if (typed && qobject_cast<QLineEdit*>(typed) && screensOf(in, nullptr).contains(typed->window()) &&
            globalRect(typed).intersects(frame))
            covered << QStringLiteral("the field typed in");
        if (covered.isEmpty()) return;
        if (const auto room = roomClearOf(frame.size(), kept))
            faults << QStringLiteral("%1: guide %2 at %3 covers %4 though %5,%6 was clear")
                          .arg(step)
                          .arg(g->guideno())
                          .arg(rectText(frame), covered.join(u' '))
                          .arg(room->x())
                          .arg(room->y());
    };

    // The index screen: its guide, then the hint window beside it while a field is typed in,
    // then the hint window closed.
    ModalScript index;
    index.then<Txml_indexcForm>([&](Txml_indexcForm* f) {
        tick();
        checkSpoken(QStringLiteral("INDEX_C"));
        guide::TzguideForm* g = shownGuide();
        EXPECT_NE(g, nullptr) << "no guide over the index screen";
        const QPoint before = g ? g->pos() : QPoint();
        QLineEdit* field = nullptr;
        for (QLineEdit* e : f->findChildren<QLineEdit*>())
            if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->window() == f) {
                field = e;
                break;
            }
        ASSERT_NE(field, nullptr);
        f->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        tick();
        checkSpoken(QStringLiteral("INDEX_C 入力補助"));
        t4::ThintForm* hint = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<t4::ThintForm*>(top); h && h->isVisible()) hint = h;
        if (hint && g && g->pos() != before) {
            hint->hide();
            tick();
            checkSpoken(QStringLiteral("INDEX_C 入力補助閉"));
            EXPECT_EQ(g->pos(), before) << "the guide did not go back after the hint window closed";
        }
        f->okPanel->click();
        tick();
        if (f->isVisible()) f->close();
    });
    index.start();
    w->cbtn1->click();
    EXPECT_TRUE(index.done());
    tick();

    // The photo screen and a folder of photos without thumbnails of their own: their reduced
    // copies are made with a progress window.
    w->cbtn6->click();
    tick();
    const QString folder = tmp_.path() + QStringLiteral("/card8");
    QDir().mkpath(folder);
    QImage img(1600, 1200, QImage::Format_RGB32);
    img.fill(qRgb(90, 140, 60));
    for (int i = 1; i <= 8; ++i) ASSERT_TRUE(testjpeg::writeImage(folder + QStringLiteral("/P%1.jpg").arg(i), img, 90));
    w->sourceForm->chooseFolder = [folder](int, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    w->photobtn1->click();
    tick();
    checkSpoken(QStringLiteral("写真一覧"));
    w->photobtn12->click();
    tick();

    // The drawings' file screen: a folder chosen and its files added, then the data screen with its
    // guide, scrolled to its end, and the files attached to the drawing.
    const QString drawings = tmp_.path() + QStringLiteral("/zumen");
    QDir().mkpath(drawings);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(testjpeg::writeImage(drawings + QStringLiteral("/zu%1.jpg").arg(i), img, 90));
    write_setting(QStringLiteral("環境"), QStringLiteral("図面ラスタファイルフォルダ"), drawings);
    ModalScript files;
    files.then<TfileselectForm>([&](TfileselectForm* f) {
        tick();
        f->selectFolder(drawings);
        tick();
        checkSpoken(QStringLiteral("ファイル選択"));
        f->allpasteBtnClick();
        tick();
        if (f->ListBox2->count() > 0) f->ListBox2->setCurrentRow(0);
        f->MakatiButton2Click();
        tick();
        TdataScreen* data = f->dataScreen();
        EXPECT_NE(data, nullptr) << "no data screen: " << infos_.join(u'/').toStdString();
        if (data) {
            checkSpoken(QStringLiteral("図面データ入力"));
            if (auto* scroll = data->findChild<QScrollArea*>(QStringLiteral("fieldsScroll"))) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                tick();
                checkSpoken(QStringLiteral("図面データ入力 末尾"));
            }
            // The attachments of the drawing: the remembered folder's files come up with their
            // reduced copies made under a progress window.
            if (auto* edit = data->findChild<QPushButton*>(QStringLiteral("Button1"))) {
                ModalScript attach;
                attach.then<Tsource3Form>([&](Tsource3Form* s) {
                    tick();
                    checkSpoken(QStringLiteral("SAFファイル・ラスタファイル指定"));
                    s->reject();
                });
                attach.start();
                edit->click();
                EXPECT_TRUE(attach.done()) << "the attachments window did not open";
                tick();
            }
        }
        // 入力完了 refuses while the drawings' common data are empty: the screen is left as Esc would.
        f->okButton->click();
        tick();
        if (f->isVisible()) f->done(QDialog::Rejected);
    });
    files.start();
    w->cbtn2->click();
    EXPECT_TRUE(files.done());
    tick();

    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf("road tour of what guides speak of at %dx%d: %d progress windows\n", size.width(), size.height(), progress.seen);
    EXPECT_GT(progress.seen, 0) << "no progress window came up";
    EXPECT_TRUE(progress.faults.isEmpty()) << progress.faults.join(u'\n').toStdString();
    report(faults);
    errors.stop();
    main_ = nullptr;
    answers_ = {kResultNo};
    dialogs_.ownQuestion = nullptr;
    w->close();
}

// 再スタート before the work's guides have all been offered: the welcome window comes first, and no
// guide stands over its texts (the panel's guide waits for the new work, and comes back then).
TEST_F(RoadTour, AfterRestartNoGuideStandsOverTheWelcomeWindowsText) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    auto w = newWork(QStringLiteral("工事S"));
    main_ = w.get();
    read_main_guides();
    guide::set_noshow_flags(QString());
    guide::guide_state().zguide_shown_flags = {};
    tick();
    check(QStringLiteral("新しい工事"));
    ASSERT_NE(shownGuide(), nullptr) << "no guide over the work";
    const int before = shownGuide()->guideno();
    write_setting(QStringLiteral("ガイド"), QStringLiteral("理解"), QStringLiteral("要"));
    // As for a user who restarts before the work's guides have all been offered.
    guide::guide_state().zguide_shown_flags = {};
    QStringList faults;
    bool welcomed = false;
    w->runWelcome = [&](QDialog* d) {
        ModalScript s;
        s.then<Tyoukoso2Dlg>([&](Tyoukoso2Dlg* y) {
            welcomed = true;
            tick();
            check(QStringLiteral("再スタート ようこそ"));
            guide::TzguideForm* g = shownGuide();
            if (!g) {
                y->reject();
                return;
            }
            const QRect frame = plat::framed(g);
            QList<QRect> texts;
            for (QLabel* l : y->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().trimmed().isEmpty()) texts << shownRect(l);
            for (const QRect& r : texts)
                if (r.intersects(frame))
                    faults << QStringLiteral("guide %1 at %2 covers the welcome text at %3").arg(g->guideno()).arg(rectText(frame), rectText(r));
            y->reject();
        });
        s.start();
        const int r = d->exec();
        EXPECT_TRUE(s.done());
        return r;
    };
    const QString where = place(QStringLiteral("工事S2"));
    ModalScript start;
    scriptNewWork(start, where, QStringLiteral("再スタート スタート"), QStringLiteral("再スタート 保存場所"));
    start.start();
    w->restartbtnCClick();
    EXPECT_TRUE(start.done());
    EXPECT_TRUE(welcomed) << "no welcome window after 再スタート (guide " << before << ")";
    tick();
    check(QStringLiteral("再スタート 新しい工事"));
    EXPECT_EQ(shownGuide() ? shownGuide()->guideno() : 0, before) << "the panel's guide did not come back";
    report(faults);
    main_ = nullptr;
    w->close();
}
