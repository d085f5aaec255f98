// The guides of the user's road that speak of a control or ask for a click on it, each checked at
// its step: its frame stays off that control wherever the screen leaves a place of its size clear
// of it and of the buttons and title bar of the window in front. Run on both screen sizes, offscreen
// (ctest road_tour_*) and under openbox (road_tour_openbox_*).
#include "roadtourfixture.h"

namespace {

struct Named {
    QString what;
    QRect rect;
};

// The rows of a tree view in sight, as one rectangle.
QRect treeRowsRect(const QTreeView* tree) {
    if (!tree || !tree->isVisible()) return {};
    const QWidget* view = tree->viewport();
    QRect rows;
    for (QModelIndex i = tree->indexAt(QPoint(0, 0)); i.isValid(); i = tree->indexBelow(i)) {
        const QRect r = tree->visualRect(i);
        if (r.top() >= view->height()) break;
        rows |= QRect(0, r.top(), view->width(), r.height());
    }
    rows &= view->rect();
    return rows.isEmpty() ? QRect() : QRect(view->mapToGlobal(rows.topLeft()), rows.size());
}

// Where a label's text is written, from its top: its lines as high as the font sets them.
QRect writtenRect(const QLabel* label) {
    if (!label || !label->isVisible() || label->text().isEmpty()) return {};
    const QRect inside = label->contentsRect();
    const int lines = int(label->text().trimmed().count(u'\n')) + 1;
    const QRect r(inside.topLeft(), QSize(inside.width(), std::min(inside.height(), lines * label->fontMetrics().lineSpacing())));
    return QRect(label->mapToGlobal(r.topLeft()), r.size()) & shownRect(label);
}

}  // namespace

TEST_F(RoadTour, GuidesStandOffWhatTheyNameAndWhatIsClicked) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    QStringList faults;
    // Guide `n` is up after `step` and stands off each of `named`, wherever the screen has room.
    auto expectClear = [&](const QString& step, int n, const QList<Named>& named) {
        check(step);
        guide::TzguideForm* g = shownGuide();
        if (!g || g->guideno() != n) {
            faults << QStringLiteral("%1: guide %2 is not up (%3)").arg(step).arg(n).arg(g ? g->guideno() : 0);
            return;
        }
        const QRect frame = plat::framed(g);
        QList<QRect> kept;
        if (QWidget* in = front()) {
            for (const auto& [caption, r] : shownButtons(in)) kept << r;
            kept << titleBar(in);
        }
        QStringList covered;
        for (const Named& k : named) {
            if (k.rect.isEmpty()) {
                faults << QStringLiteral("%1: %2 is not in sight").arg(step, k.what);
                continue;
            }
            kept << k.rect;
            if (k.rect.intersects(frame)) covered << QStringLiteral("%1 at %2").arg(k.what, rectText(k.rect));
        }
        QStringList places;
        for (const Named& k : named) places << k.what + u' ' + rectText(k.rect);
        std::printf("%-24s guide %-4d %-20s %s (%s)\n", qPrintable(step), n, qPrintable(rectText(frame)),
                    covered.isEmpty() ? "clear" : qPrintable(QStringLiteral("covers ") + covered.join(QStringLiteral(", "))),
                    qPrintable(places.join(QStringLiteral(", "))));
        if (named.isEmpty()) faults << QStringLiteral("%1: nothing named in sight").arg(step);
        if (covered.isEmpty()) return;
        if (const auto room = roomClearOf(frame.size(), kept))
            faults << QStringLiteral("%1: guide %2 at %3 covers %4 though %5,%6 was clear")
                          .arg(step)
                          .arg(n)
                          .arg(rectText(frame), covered.join(QStringLiteral(", ")))
                          .arg(room->x())
                          .arg(room->y());
    };
    auto closeGuide = [&] {
        if (guide::TzguideForm* g = shownGuide()) g->guideButton->click();
        guide::run_deferred(guide::Deferred::Close);
        tick();
    };
    QTimer errors;
    QObject::connect(&errors, &QTimer::timeout, [&] { checkErrorBox(); });
    errors.start(200);
    auto w = newWork(QStringLiteral("工事N"));
    main_ = w.get();
    read_main_guides();
    guide::set_noshow_flags(QString());
    guide::guide_state().zguide_shown_flags = {};
    tick();
    closeGuide();

    // The construction index screen: the import marks of its first page, then its third page's
    // orderer and contractor fields.
    ModalScript index;
    index.then<Txml_indexcForm>([&](Txml_indexcForm* f) {
        tick();
        closeGuide();  // the screen's first guide; the next tick brings the one about finishing
        tick();
        QList<Named> marks;
        for (QLabel* l : f->importmarks)
            if (l->isVisible() && l->text().size() <= 2) marks << Named{QStringLiteral("C mark ") + l->objectName(), shownRect(l)};
        expectClear(QStringLiteral("INDEX_C C marks"), 118, marks);
        closeGuide();
        auto* pages = f->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(2);
        tick();
        QList<Named> parties;
        for (int n : {25, 26, 27, 28, 29, 30, 31})
            if (f->edits[size_t(n)] && f->edits[size_t(n)]->isVisible())
                parties << Named{f->labels[size_t(n)]->text(), shownRect(f->labels[size_t(n)]) | shownRect(f->edits[size_t(n)])};
        expectClear(QStringLiteral("INDEX_C その他"), 117, parties);
        closeGuide();
        f->close();
    });
    index.start();
    w->cbtn1->click();
    EXPECT_TRUE(index.done());
    tick();
    closeGuide();

    // The drawings' file screen: the folder tree its guide tells the user to choose in.
    ModalScript files;
    files.then<TfileselectForm>([&](TfileselectForm* f) {
        tick();
        expectClear(QStringLiteral("ファイル選択"), 151, {Named{QStringLiteral("folder tree"), shownRect(f->ShellTreeView1)}});
        closeGuide();
        f->done(QDialog::Rejected);
    });
    files.start();
    w->cbtn2->click();
    EXPECT_TRUE(files.done());
    tick();
    closeGuide();

    // The photo screen of the empty album, its tree edited: the edit buttons and the template tree.
    w->cbtn6->click();
    tick();
    closeGuide();
    w->treeForm->treehensyuubtnMouseDown(Qt::LeftButton);
    tick();
    {
        QList<Named> edit;
        for (QPushButton* b : w->treeForm->findChildren<QPushButton*>())
            if (b->isVisible() && b->window() == w.get()) edit << Named{guide::control_caption(b), shownRect(b)};
        ASSERT_TRUE(w->mototreeForm && w->mototreeForm->isVisible()) << "no template tree beside the tree edited";
        edit << Named{QStringLiteral("template tree"), treeRowsRect(w->mototreeForm->motoTV)};
        expectClear(QStringLiteral("ツリー編集"), 40, edit);
    }
    closeGuide();
    ASSERT_TRUE(w->treeForm->leaveEditMode());
    tick();
    closeGuide();

    // The first photos pasted and the first one classified: the phrase list of the field entered,
    // which the user clicks to fill it, and the rules the guide tells the user to read.
    const QString folder = tmp_.path() + QStringLiteral("/card");
    QDir().mkpath(folder);
    for (int i = 1; i <= 2; ++i) ASSERT_TRUE(testjpeg::writeImage(folder + QStringLiteral("/P%1.jpg").arg(i), QImage(64, 48, QImage::Format_RGB32), 90));
    w->sourceForm->chooseFolder = [folder](int, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    w->photobtn1->click();
    tick();
    w->sourceForm->allpasteButton->click();
    tick();
    closeGuide();
    guide::guide_state().zguide_shown_flags = {};
    ModalScript classify;
    classify.then<TkousyuForm>([&](TkousyuForm* k) {
        tick();
        // 24 over a first submission photo, 170 over any other photo.
        const int n = shownGuide() ? shownGuide()->guideno() : 24;
        expectClear(QStringLiteral("分類画面"), n == 170 ? 170 : 24,
                    {Named{QStringLiteral("phrase list"), k->gokuListBox->isVisible() ? shownRect(k->gokuListBox) : QRect()},
                     Named{QStringLiteral("rules"), writtenRect(k->kiteiLabel)}});
        closeGuide();
        k->reject();
    });
    classify.start();
    w->syasintyouForm->open_kousyu_dialog(1);
    EXPECT_TRUE(classify.done());
    tick();

    report(faults);
    errors.stop();
    main_ = nullptr;
    answers_ = {kResultNo};
    dialogs_.ownQuestion = nullptr;
    w->close();
}
