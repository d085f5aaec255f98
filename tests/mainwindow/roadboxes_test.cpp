// The road where boxes and dialogs come up over the screens the guides speak of, on the screen its
// ctest entry configures (1024x768 or 1280x1024; ctest road_tour_*): the question after 参照 and
// the support window of the start dialog, the report after pasting every photo, the classification
// of the second photo, an input error after a page turn, the print dialog of a guide and its
// refusal, the tree edit, the save offered at close, the file screen's common data and the Excel
// control. Each guide up is checked as the road tour checks it (off every box it was not shown
// over, off the buttons and title bar of the screen under a box, off what it speaks of where there
// is room, its whole text in sight), and each dialog for its frame and its opener's title bar.
#include "album/albumdialogs.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "commonui/printsupport.h"
#include "commonui/supportdlg.h"
#include "deliveryui/photoexchange.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/fileselectform.h"
#include "roadtourfixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

// The text of a PDF as poppler reads it.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

}  // namespace

TEST_F(RoadTour, GuidesStandOffBoxesAndDialogsOffTheirOpenersTitleBar) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList faults;
    // The error report a page turn brings up is checked and answered as Esc would.
    QTimer errors;
    QObject::connect(&errors, &QTimer::timeout, [&] { checkErrorBox(); });
    errors.start(200);
    boxes_ = true;
    dialogs_.onInformation = [this](const QString& text) {
        if (boxes_) show_messageform(text, main_message_box_host());
    };

    // First start. The start dialog comes back where it stood after ユーザーサポート, however often.
    auto w = std::make_unique<Window>(*this);
    main_ = w.get();
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    read_main_guides();
    guide::set_noshow_flags(QString());
    const QString where = place(QStringLiteral("工事B"));
    ModalScript start;
    start.then<TstartDlg>([&](TstartDlg* d) {
             tick();
             check(QStringLiteral("1 スタート"));
             for (int i = 1; i <= 2; ++i) {
                 const QRect before = plat::framed(d), beforeClient = d->geometry();
                 ModalScript support;
                 support.then<TsupportDlg>([&](TsupportDlg* s) {
                     tick();
                     checkDialog(QStringLiteral("1 ユーザーサポート"), s);
                     s->reject();
                 });
                 support.start();
                 d->NTRsuppoertButton->click();
                 tick();
                 EXPECT_TRUE(support.done());
                 if (plat::framed(d) != before)
                     faults << QStringLiteral("the start dialog came back at %1 (client %2) after ユーザーサポート %3, not at %4 (client %5)")
                                   .arg(rectText(plat::framed(d)), rectText(d->geometry()))
                                   .arg(i)
                                   .arg(rectText(before), rectText(beforeClient));
             }
             d->RadioButton3MouseDown();
             d->selectGuideline(1);
             d->nextButton->click();
         })
        // A folder chosen by 参照 whose name is not the work's: the question stands centred over its
        // opener, which has gone up out of its way.
        .then<ThozonbasyoDlg>([&](ThozonbasyoDlg* d) {
            tick();
            check(QStringLiteral("2 保存場所"));
            d->koujimeiEdit->setText(QStringLiteral("別の工事"));
            ModalScript question;
            question.then<Tmessage2Form>([&](Tmessage2Form* box) {
                tick();
                check(QStringLiteral("2 工事名の問い"));
                checkDialog(QStringLiteral("2 工事名の問い"), box);
                const QRect b = plat::framed(box), o = plat::framed(d);
                if (std::abs(b.center().x() - o.center().x()) > 4)
                    faults << QStringLiteral("the question at %1 does not stand over its opener at %2").arg(rectText(b), rectText(o));
                box->buttons.at(1)->click();  // いいえ: the name stays
            });
            question.start();
            d->takeChosenFolder(where);
            EXPECT_TRUE(question.done());
            d->hozonbasyoEdit->setText(where);
            d->OKBtn->click();
        });
    start.start();
    ASSERT_TRUE(w->start_syori());
    ASSERT_TRUE(start.done());
    read_siyoujyouken(dialogs_);
    tick();
    check(QStringLiteral("3 新しい工事"));

    // Photo mode, the photo list of eight photos, all pasted: the report stands over the screen
    // whose guide speaks of the photo list.
    w->cbtn6->click();
    tick();
    const QString folder = tmp_.path() + QStringLiteral("/card8");
    QDir().mkpath(folder);
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(qRgb(90, 140, 60));
    for (int i = 1; i <= 8; ++i) ASSERT_TRUE(testjpeg::writeImage(folder + QStringLiteral("/P%1.jpg").arg(i), img, 90));
    w->sourceForm->chooseFolder = [folder](int, const QString&, QString& chosen) {
        chosen = folder;
        return true;
    };
    w->photobtn1->click();
    tick();
    check(QStringLiteral("4 写真一覧表示"));
    {
        bool reported = false;
        ModalScript report;
        report.then<TmessageForm>([&](TmessageForm* box) {
            reported = true;
            tick();
            check(QStringLiteral("5 貼り付けの報告"));
            box->closeButton->click();
        });
        report.start();
        w->sourceForm->allpasteButton->click();
        EXPECT_TRUE(reported) << "no report after pasting every photo";
    }
    tick();
    check(QStringLiteral("6 貼り付けの後"));

    // The second photo classified, as pasted (no submission photo) and then made a submission
    // photo: the guide up before goes as the screen opens; a photo that is no submission photo gets
    // its guide once, and the screen stands at the top left beside it (below the main window's title
    // bar); a submission photo gets none, and the screen stands centred.
    bool sawGuide = false, sawNone = false;
    for (int round = 1; round <= 2; ++round) {
        if (round == 2) w->syasintyouForm->change_teisyutumb(2);
        bool shown = false;
        ModalScript classify;
        classify.then<TkousyuForm>([&](TkousyuForm* k) {
            shown = true;
            const tsdata* r = w->work.st().photos.sdata(k->sdatano);
            const bool submission = r && r->flagteisyutu;
            const QString step = QStringLiteral("%1 分類画面 %2").arg(6 + round).arg(submission ? QStringLiteral("提出写真") : QStringLiteral("非提出写真"));
            tick();
            check(step);
            checkDialog(step, k);
            guide::TzguideForm* g = shownGuide();
            const QRect frame = plat::framed(k);
            if (submission) {
                sawNone = true;
                if (g) faults << QStringLiteral("%1: guide %2 up over the classification screen").arg(step).arg(g->guideno());
                if (std::abs(frame.center().x() - area.center().x()) > 4)
                    faults << QStringLiteral("%1: the screen at %2 is not centred").arg(step, rectText(frame));
            } else {
                sawGuide = true;
                if (!g || g->guideno() != 170) faults << QStringLiteral("%1: no guide 170").arg(step);
                if (frame.left() != area.left() || frame.top() > titleBar(main_).bottom() + 1)
                    faults << QStringLiteral("%1: the screen at %2 is not at the top left").arg(step, rectText(frame));
            }
            k->reject();
        });
        classify.start();
        w->syasintyouForm->open_kousyu_dialog(2);
        EXPECT_TRUE(shown) << "classification round " << round;
        tick();
    }
    EXPECT_TRUE(sawGuide && sawNone) << "the classification screen was not seen for both kinds of photo";

    // Guide 46 of the page turns, and an input error after a page turn: the box stands in front of
    // the photo screen the guide was shown over.
    guide::run_deferred(guide::Deferred::Close);
    guide::zshow_guide(46);
    tick();
    check(QStringLiteral("9 ページの移動"));
    lastStep_ = QStringLiteral("10 次ページ");
    w->syasintyouForm->nextpagebtn->click();
    tick();
    check(QStringLiteral("10 次ページ"));

    // Guide 127 up after サンプルデータ入力: page 0 typed into the page dialog is refused by a box in
    // front of it; the guide stays off the box and the page dialog, and above them.
    guide::run_deferred(guide::Deferred::Close);
    {
        // The page's photos classified, as the classification screen leaves them.
        PhotoArray& ph = w->work.st().photos;
        const int first = 3 * ph.currentsyasinpage - 2;
        for (int i = first; i < first + 3; ++i) {
            tsdata& d = *ph.sdata(i);
            if (w->services.blank(d.filename)) continue;
            d.daibunrui = QStringLiteral("工事");
            d.kubun = QStringLiteral("施工状況写真");
            int added = 0;
            d.kousyuno = w->work.st().tree.find_or_add_kousyupath({d.daibunrui, d.kubun}, added, w->services);
            if (TreeNode* node = w->work.st().tree.nodeAt(d.kousyuno); node && node->data) node->data->alist << d.filename;
        }
        w->work.st().tree.treeUpdatedisplay(w->services);
        w->syasintyouForm->updatedisplay(0);
    }
    w->syasintyouForm->sampledatainputbtn->click();
    tick();
    EXPECT_TRUE(shownGuide() && shownGuide()->guideno() == 127) << "no guide 127 after サンプルデータ入力";
    check(QStringLiteral("10 サンプルデータのガイド"));
    {
        bool refused = false;
        dialogs_.ownPlain = [&](const QString& text) {
            ModalScript box;
            box.then<QMessageBox>([&](QMessageBox* b) {
                refused = text == QStringLiteral("0 以下のページは受け付けません");
                tick();
                check(QStringLiteral("10 0 以下のページ"));
                checkDialog(QStringLiteral("10 0 以下のページ"), b);
                b->accept();
            });
            box.start();
            t4::StandardDialogs real(main_message_box_host(), kMainTitle);
            real.plain(text);
            EXPECT_TRUE(box.done());
        };
        ModalScript jump;
        jump.then<TpagejumpDlg>([&](TpagejumpDlg* d) {
                tick();
                check(QStringLiteral("10 ページ指定"));
                d->Edit1->setText(QStringLiteral("0"));
                d->accept();
            })
            .then<TpagejumpDlg>([&](TpagejumpDlg* d) { d->reject(); });
        jump.start();
        w->syasintyouForm->pageEditClick();
        EXPECT_TRUE(jump.done());
        EXPECT_TRUE(refused) << "page 0 was not refused with its box";
        dialogs_.ownPlain = nullptr;
    }
    tick();
    check(QStringLiteral("10 ページ指定の後"));

    // Guide 48 up: a print dialog over the main window and the refusal of too many copies over
    // it, then the guide's own print dialog.
    guide::run_deferred(guide::Deferred::Close);
    guide::zshow_guide(48);
    tick();
    check(QStringLiteral("11 並び替えのガイド"));
    const QString guidePdf = tmp_.path() + QStringLiteral("/guide48.pdf");
    const QString guideLine =
        shownGuide() ? shownGuide()->RichEdit1->toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))).left(8) : QString();
    ASSERT_FALSE(guideLine.isEmpty());
    for (const bool own : {false, true}) {
        const QString step = own ? QStringLiteral("ガイドの印刷") : QStringLiteral("印刷");
        guide::TzguideForm* g = shownGuide();
        if (!g) {
            faults << QStringLiteral("guide 48 not up for %1").arg(step);
            break;
        }
        bool printing = false, refused = false;
        ModalScript print;
        print.then<QDialog>([&](QDialog* d) {
            printing = d->inherits("QPrintDialog");
            tick();
            check(QStringLiteral("12 %1ダイアログ").arg(step));
            checkDialog(QStringLiteral("12 %1ダイアログ").arg(step), d);
            if (auto* copies = d->findChild<QSpinBox*>(QStringLiteral("copies"))) {
                copies->setValue(100000);
                ModalScript refusal;
                refusal.then<TmessageForm>([&](TmessageForm* box) {
                    refused = true;
                    tick();
                    check(QStringLiteral("13 %1 部数の断り").arg(step));
                    box->closeButton->click();
                });
                refusal.start();
                d->accept();
                tick();
                check(QStringLiteral("14 %1 断りの後").arg(step));
                copies->setValue(1);
            }
            // Its options shown, it grows: the guide keeps off it.
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().contains(QStringLiteral(">>"))) {
                    b->click();
                    tick();
                    check(QStringLiteral("14 %1 オプション").arg(step));
                    checkDialog(QStringLiteral("14 %1 オプション").arg(step), d);
                    break;
                }
            if (!own) return d->reject();
            // The guide prints its text on the PDF printer the dialog offers.
            auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!printers || !file) return d->reject();
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(guidePdf);
            d->accept();
        });
        print.start();
        if (own) {
            g->printButton->click();
        } else {
            const t4::printsupport::PrinterPtr printer = t4::printsupport::newPrinter();
            t4::printsupport::choosePrinter(*printer, w.get());
        }
        EXPECT_TRUE(printing) << "no print dialog: " << step.toStdString();
        EXPECT_TRUE(refused) << "no refusal of 100000 copies: " << step.toStdString();
        tick();
        check(QStringLiteral("15 %1の後").arg(step));
    }
    EXPECT_TRUE(pdfText(guidePdf).contains(guideLine)) << "the guide's print: " << pdfText(guidePdf).toStdString();
    EXPECT_FALSE(plain_.contains(QStringLiteral("印刷中断2")));

    // The tree edit and its guide.
    guide::run_deferred(guide::Deferred::Close);
    guide::guide_state().zguide_shown_flags[40] = false;
    w->treeForm->treehensyuubtnMouseDown(Qt::LeftButton);
    tick();
    check(QStringLiteral("15 ツリー編集"));
    if (!shownGuide() || shownGuide()->guideno() != 40) faults << QStringLiteral("no guide 40 over the tree edit");
    w->treeForm->treemodorubtn->click();
    tick();

    // The Excel control over the photo screen.
    {
        ExchangeContext ctx;
        ctx.base.work = &w->work;
        ctx.base.boxes = main_message_box_host();
        Texcel2Form control(ctx, tmp_.path() + QStringLiteral("/t.txt"), tmp_.path() + QStringLiteral("/s.txt"),
                            tmp_.path() + QStringLiteral("/写真データ入力.xlsx"), w->syasintyouForm);
        control.show();
        tick();
        checkDialog(QStringLiteral("16 Excelコントロール"), &control);
        for (const auto& [caption, r] : shownButtons(w.get()))
            if (r.intersects(plat::framed(&control)))
                faults << QStringLiteral("the Excel control at %1 covers %2").arg(rectText(plat::framed(&control)), caption);
        control.reject();
    }

    // The drawings' file screen and its common data.
    w->photobtn12->click();
    tick();
    ModalScript files;
    files.then<TfileselectForm>([&](TfileselectForm* f) {
        tick();
        check(QStringLiteral("17 ファイル選択"));
        ModalScript common;
        common.then<Txml_drawingform2>([&](Txml_drawingform2* d) {
            tick();
            check(QStringLiteral("18 図面共通情報入力"));
            checkDialog(QStringLiteral("18 図面共通情報入力"), d);
            d->reject();
        });
        common.start();
        f->MakatiButton4Click();
        EXPECT_TRUE(common.done()) << "no common data screen";
        f->done(QDialog::Rejected);
    });
    files.start();
    w->cbtn2->click();
    EXPECT_TRUE(files.done());
    tick();

    // The save offered at close: its guide stands beside the save dialog, above it; the save
    // cancelled, the program stays.
    bool saveShown = false;
    dialogs_.saveAs = [&](const QString& where) {
        ModalScript save;
        save.then<QFileDialog>([&](QFileDialog* d) {
            saveShown = true;
            tick();
            check(QStringLiteral("19 終了時の保存"));
            checkDialog(QStringLiteral("19 終了時の保存"), d);
            guide::TzguideForm* g = shownGuide();
            if (!g) {
                faults << QStringLiteral("no guide beside the save offered at close");
            } else {
                const QRect frame = plat::framed(d), gf = plat::framed(g);
                if (gf.intersects(frame)) faults << QStringLiteral("guide %1 at %2 over the save dialog at %3").arg(g->guideno()).arg(rectText(gf), rectText(frame));
                const QWindow* over = g->windowHandle() ? g->windowHandle()->transientParent() : nullptr;
                if (over != d->windowHandle()) faults << QStringLiteral("guide %1 is not kept above the save dialog").arg(g->guideno());
            }
            d->reject();
        });
        save.start();
        t4::StandardDialogs real(main_message_box_host(), kMainTitle);
        return real.saveFile(w.get(), QStringLiteral("成果元帳ファイルの保存"), where, QString(), QString());
    };
    guide::run_deferred(guide::Deferred::Close);
    w->cbtn6->click();
    tick();
    guide::zshow_guide(46);
    tick();
    {
        ModalScript closing;
        closing.then<Tmessage2Form>([&](Tmessage2Form* box) {
            tick();
            check(QStringLiteral("19 終了の問い"));
            box->buttons.at(0)->click();  // はい
        });
        closing.start();
        w->close();
        EXPECT_TRUE(closing.done());
        EXPECT_TRUE(saveShown) << "no save dialog after はい";
        EXPECT_TRUE(w->isVisible());
    }
    dialogs_.saveAs = nullptr;
    tick();
    check(QStringLiteral("20 保存を取りやめた"));

    const QSize size = QGuiApplication::primaryScreen()->size();
    std::printf("road of boxes and dialogs at %dx%d\n", size.width(), size.height());
    report(faults);
    errors.stop();
    boxes_ = false;
    dialogs_.onInformation = nullptr;
    main_ = nullptr;
    answers_ = {kResultNo};
    dialogs_.ownQuestion = nullptr;
    w->close();
}
