// A tour of every guide of the shipped guide file: each is shown over the screen that calls it,
// in the state where it is called, and checked there. Run on screens of 1024x768 and 1280x1024
// (ctest guide_tour_*); prints the table of guides and checks.
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "commonui/filedialogs.h"
#include "commonui/makatibutton.h"
#include "deliveryui/creationdialogs.h"
#include "deliveryui/photoexchange.h"
#include "entryscreens/documentform.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "inputassistui/inputmaster2dlg.h"
#include "guide/guideform.h"
#include "guide/guidenames.h"
#include "guide/guideservice.h"
#include "mainwindow/guidewiring.h"
#include "photoin/thumbform.h"
#include "platformui/screenfit.h"
#include "photoworkfixture.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>
#include <cstdio>
#include <map>

namespace {

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Colours a guide may name for a field or a caption, and what the screen must show for them.
struct ColourWord {
    const char* word;
    QRgb rgb;
};
const ColourWord kColours[] = {{"赤紫", 0xFF00FF}, {"マゼンタ", 0xFF00FF}, {"赤", 0xFF0000}, {"黄色", 0xFFFF00},
                               {"黄", 0xFFFF00}, {"緑", 0x00FF00}, {"青", 0x0000FF}, {"白", 0xFFFFFF}};

// Pixels of the window close to the colour.
int pixelsNear(const QImage& image, QRgb c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qRed(line[x]) - qRed(c)) + std::abs(qGreen(line[x]) - qGreen(c)) +
                    std::abs(qBlue(line[x]) - qBlue(c)) < 60)
                ++n;
    }
    return n;
}

// One guide's line of the table.
struct Row {
    QString screen;
    QString names = QStringLiteral("-"), covers = QStringLiteral("-"), colours = QStringLiteral("-"),
            inside = QStringLiteral("-"), closes = QStringLiteral("-");
    QStringList faults;
    QString skipped;
    bool visited = false;
};

using Key = std::pair<int, int>;  // course, guide

// The guide numbers the program's sources show through the guide service, with the files: the
// numbers given to the calls (a literal, or the branches of a ?: choice), the guide numbers of the
// document layouts, the check tool's failure guides and the lists a loop offers in turn.
std::map<int, QStringList> called_guides(const QString& srcDir) {
    static const QRegularExpression call(QStringLiteral(
        R"((?:zshow_guide(?:_once)?|guideOnce|showGuideOnce|showGuide|\bguide|return fail)\s*\(([^;]*?)\)\s*;|\b(?:guide|formguide)\s*=\s*([^;]*);)"));
    static const QRegularExpression loop(QStringLiteral(R"(for\s*\(int n : \{([\d, ]+)\}\)[^;]*;?[^;]*zshow_guide)"));
    static const QRegularExpression number(QStringLiteral(R"((?:^|[(?:])\s*(\d+)\b)"));
    std::map<int, QStringList> out;
    QDirIterator it(srcDir, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(srcDir).relativeFilePath(file);
        if (rel.startsWith(QLatin1String("guide/"))) continue;  // the service itself
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        auto take = [&](const QString& args, bool plainList) {
            if (plainList) {
                for (const QString& n : args.split(u',')) out[n.trimmed().toInt()] << rel;
                return;
            }
            for (auto m = number.globalMatch(args); m.hasNext();)
                if (const int n = m.next().captured(1).toInt(); n > 0) out[n] << rel;
        };
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            take(c.captured(1).isEmpty() ? c.captured(2) : c.captured(1), false);
        }
        for (auto m = loop.globalMatch(text); m.hasNext();) take(m.next().captured(1), true);
    }
    return out;
}

class GuideTour : public PhotoWorkFixture {
protected:
    void SetUp() override {
        PhotoWorkFixture::SetUp();
        installShippedRules();
        plat::keep_windows_inside_screen(true);
    }
    void TearDown() override {
        plat::keep_windows_inside_screen(false);
        guide::reset_guide_state();
        PhotoWorkFixture::TearDown();
    }

    // Shows guide (course, n) over `screen` (the dialog in front when one is modal) and checks
    // it. `closeScreen` hides the screen (a guide shown over it must go with it) and `reopen`
    // brings it back; without them the closing is checked once at the end of the tour. `show`,
    // when given, is the screen's own step that shows the guide.
    void visit(Key k, const QString& screenName, QWidget* screen, const std::function<void()>& closeScreen = {},
               const std::function<void()>& reopen = {}, const std::function<void()>& show = {}) {
        Row& row = rows_[k];
        if (row.visited) return;
        row.visited = true;
        row.screen = screenName;
        guide::run_deferred(guide::Deferred::Close);
        guide::GuideState& s = guide::guide_state();
        guide::set_noshow_flags(QString());  // every guide on, as on the first start
        s.zguide_shown_flags.fill(true);  // the screens' own one-time guides keep out of the way
        if (show) {
            show();
        } else if (k.first == 1) {
            guide::zshow_guide(k.second);
        } else {
            s.zcno = k.first;
            if (k.first == 200) s.zguide_linkstack = QStringLiteral("1#");
            guide::zshow_course_guide(0, k.second);
        }
        wait(60);
        guide::TzguideForm* g = guide::current_guideform();
        if (!g || !g->isVisible()) {
            row.faults << QStringLiteral("not shown");
            return;
        }
        if (g->guideno() != k.second || s.zcno != k.first)
            row.faults << QStringLiteral("guide %1-%2 shown instead").arg(s.zcno).arg(g->guideno());
        QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->window() : screen;
        const QRect frame = plat::framed(g);
        const QString text = g->RichEdit1->toPlainText();

        // What it names is on the screen and left in sight.
        QStringList missing, covered;
        bool listCovered = false;
        int named = 0;
        for (const QString& name : guide::bracket_names(text)) {
            if (guide::plain_caption(name).isEmpty()) continue;  // 【　】 explains the marks
            ++named;
            QList<QRect> places = guide::named_places(front, name);
            if (front != screen) places << guide::named_places(screen, name);
            // The guide's own buttons (【閉じる】) are named too.
            if (places.isEmpty() && guide::named_places(g, name).isEmpty()) missing << name;
            for (const QRect& r : places)
                if (r.intersects(frame)) {
                    covered << name;
                    break;
                }
        }
        row.names = named == 0 ? QStringLiteral("none") : missing.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAIL");
        for (const QString& m : missing) row.faults << QStringLiteral("【%1】 is not on %2").arg(m, screenName);
        if (!missing.isEmpty() && qEnvironmentVariableIsSet("TESSEL_TOUR_CAPTIONS")) {
            QStringList captions;
            for (const QWidget* c : front->findChildren<QWidget*>())
                if (c->isVisibleTo(front) && !guide::control_caption(c).isEmpty()) captions << guide::control_caption(c);
            row.faults << QStringLiteral("(shown: %1)").arg(captions.join(u'|'));
        }
        for (const QString& c : covered) row.faults << QStringLiteral("covers 【%1】").arg(c);
        // No control of the dialog in front is covered.
        if (front != screen || (front && front->isModal())) {
            // The inside of a list stays usable when at most half of it is covered, where the
            // screen leaves no room beside it.
            QList<QRect> lists;
            for (const QAbstractScrollArea* a : front->findChildren<QAbstractScrollArea*>())
                if (a->isVisibleTo(front)) lists << QRect(a->mapToGlobal(QPoint(0, 0)), a->size());
            for (const QRect& r : plat::control_rects(front))
                if (r.intersects(frame)) {
                    const QRect i = r.intersected(frame);
                    const bool inList = std::any_of(lists.begin(), lists.end(), [&](const QRect& l) { return l.contains(r); });
                    if (inList && qint64(i.width()) * i.height() * 2 <= qint64(r.width()) * r.height()) {
                        listCovered = true;
                        continue;
                    }
                    covered << QStringLiteral("a control of the dialog in front");
                    row.faults << QStringLiteral("covers a control at %1 of %2 (%3), its frame at %4")
                                      .arg(rectText(r), front->windowTitle(), rectText(plat::framed(front)), rectText(frame));
                    break;
                }
        }
        // Over a screen that is not a dialog (the main window filling the screen), its buttons
        // stay in sight.
        if (front == screen && !front->isModal()) {
            for (const QAbstractButton* b : front->findChildren<QAbstractButton*>()) {
                if (b->window() != front || !b->isVisibleTo(front)) continue;
                QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
                for (const QWidget* p = b->parentWidget(); p && p != front; p = p->parentWidget())
                    r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
                if (r.isEmpty() || !r.intersects(frame)) continue;
                const QString caption = guide::control_caption(b);
                covered << caption;
                row.faults << QStringLiteral("covers the button %1 at %2, its frame at %3")
                                  .arg(caption.isEmpty() ? b->objectName() : caption, rectText(r), rectText(frame));
            }
        }
        row.covers = !covered.isEmpty() ? QStringLiteral("FAIL") : listCovered ? QStringLiteral("list") : QStringLiteral("ok");

        // Colour words for fields and captions match what the screen shows.
        static const QRegularExpression colourWord(
            QStringLiteral("(赤紫|マゼンタ|赤|黄色|黄|緑|青|白)(色)?(い|の)?(（[^）]*）)?(の)?(欄|項目名|文字)"));
        QStringList wrong;
        QImage shot, frontShot;
        for (auto it = colourWord.globalMatch(text); it.hasNext();) {
            const QString word = it.next().captured(1);
            if (shot.isNull()) {
                shot = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
                frontShot = front == screen ? shot : front->grab().toImage().convertToFormat(QImage::Format_RGB32);
            }
            for (const ColourWord& c : kColours)
                if (word == QString::fromUtf8(c.word) && pixelsNear(shot, c.rgb) < 20 && pixelsNear(frontShot, c.rgb) < 20)
                    wrong << word;
        }
        if (!shot.isNull()) row.colours = wrong.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAIL");
        for (const QString& w : wrong) row.faults << QStringLiteral("says %1 but %2 shows none").arg(w, screenName);

        // Title bar and all on the screen's available area.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const bool in = area.contains(frame);
        row.inside = in ? QStringLiteral("ok") : QStringLiteral("FAIL");
        if (!in) row.faults << QStringLiteral("frame %1 outside %2").arg(rectText(frame), rectText(area));

        // It goes with its screen.
        if (closeScreen) {
            wait(350);
            closeScreen();
            for (int i = 0; i < 50 && guide::zis_guideform_visible(); ++i) wait(20);
            const bool gone = !guide::zis_guideform_visible();
            row.closes = gone ? QStringLiteral("ok") : QStringLiteral("FAIL");
            if (!gone)
                row.faults << QStringLiteral("stays after its screen closes (guide %1 up)").arg(guide::guide_state().zguideno);
            if (reopen) reopen();
        } else {
            row.closes = QStringLiteral("end");
        }
        guide::run_deferred(guide::Deferred::Close);
    }

    // Shows a dialog as the modal window in front, without a nested event loop.
    static void openModal(QDialog* d) {
        d->setWindowModality(Qt::ApplicationModal);
        d->show();
        wait(40);
    }

    std::map<Key, Row> rows_;
};

}  // namespace

TEST_F(GuideTour, EveryGuideIsShownOverItsScreenAndChecked) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    installShippedGuides();
    guide::GuideTable table;
    ASSERT_TRUE(guide::readGuideFile(prog_ + "/_zguidestring.txt", &table).ok);

    // The classification screen opened beside a photo guide shows its tree and rules at the
    // screen's top left: at 1024 x 768 it leaves no free place for the guide.
    const QString kBesideClassification =
        QStringLiteral("stands over the classification screen, which with its tree and rules fills 897 x 687 of 1024 x 768");
    // Guides the tour cannot bring up offscreen, with the reason.
    const QString noCaller = QStringLiteral("no screen shows it: nothing calls it");
    std::map<Key, QString> skipped = {
        {{1, 15}, noCaller}, {{1, 17}, noCaller}, {{1, 29}, noCaller},
        {{1, 30}, QStringLiteral("follows guide 29 only, which nothing calls")},
        {{1, 100}, noCaller}, {{1, 113}, noCaller},
        {{1, 32}, QStringLiteral("no screen shows it: it only leads to guide 42 when tree edit begins")},
        {{1, 24}, kBesideClassification},
        {{1, 170}, kBesideClassification},
    };

    // A start: the start dialog, the place of the new work, its main screen.
    auto startWork = [&](const QString& name, int guideline, QList<int> startGuides, int placeGuide) {
        auto w = std::make_unique<Window>(*this);
        wire_main_program(*w);
        EXPECT_TRUE(w->FormCreate());
        w->show();
        read_main_guides();
        const QString where = place(name);
        ModalScript s;
        // Each dialog first shows its own guide, after a moment.
        s.then<TstartDlg>([&](TstartDlg* d) {
             wait(400);
             for (int n : startGuides) visit({1, n}, QStringLiteral("スタート"), d);
             d->RadioButton3MouseDown();
             d->selectGuideline(guideline);
             d->nextButton->click();
         })
            .then<ThozonbasyoDlg>([&](ThozonbasyoDlg* d) {
                wait(400);
                visit({1, placeGuide}, d->windowTitle(), d);
                d->hozonbasyoEdit->setText(where);
                d->OKBtn->click();
            });
        s.start();
        EXPECT_TRUE(w->start_syori());
        EXPECT_TRUE(s.done());
        read_siyoujyouken(dialogs_);  // as the main window's first show does
        wait(100);
        return w;
    };
    // The ledger's save dialog with the save guide of each kind of work, as the save command shows
    // them: the guide, then the dialog placed beside it; the guide closed after the dialog.
    auto saveDialog = [&](TmainForm& w, int n) {
        QFileDialog dlg(&w, QStringLiteral("成果元帳ファイルの保存"), w.work.st().mototyoufolder);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        auto open = [&] {
            guide::zshow_guide(n);
            t4::place_file_dialog(dlg);
            openModal(&dlg);
        };
        auto close = [&] {
            dlg.hide();
            guide::zclose_guide_on_enter(1004);
        };
        visit({1, n}, dlg.windowTitle(), &dlg, close, open, open);
        close();
    };
    // A guide over the main window goes when the window closes.
    auto closeMain = [&](auto& w) {
        guide::run_deferred(guide::Deferred::Close);
        guide::zshow_guide(44);
        wait(350);
        answers_ = {kResultNo};
        w->close();
        for (int i = 0; i < 50 && guide::zis_guideform_visible(); ++i) wait(20);
        const bool closes = !guide::zis_guideform_visible();
        w.reset();
        guide::reset_guide_state();
        return closes;
    };

    // The first start of a construction work.
    auto w = startWork(QStringLiteral("工事T"), 1, {1, 2}, 3);
    ASSERT_TRUE(w);

    // The construction work's main screen.
    const QString mainName = QStringLiteral("電子納品画面");
    for (int n : {8, 9, 36, 37, 39, 54, 60, 61, 62, 63, 121, 122, 126}) visit({1, n}, mainName, w.get());
    for (int c = 2; c <= 6; ++c)
        for (int n = 1; n <= table.highest(c); ++n)
            if (table.has(c, n)) visit({c, n}, mainName, w.get());
    for (int n = 1; n <= table.highest(200); ++n)
        if (table.has(200, n)) visit({200, n}, mainName, w.get());

    for (int n : {51, 54}) saveDialog(*w, n);

    // The phrase master.
    {
        Inputmaster2Host host;
        host.program = w->programServices.get();
        Tinputmaster2Dlg dlg(w.get(), host);
        openModal(&dlg);
        visit({1, 50}, dlg.windowTitle(), &dlg, [&] { dlg.hide(); }, [&] { openModal(&dlg); });
        dlg.hide();
    }

    // The construction index screen.
    {
        Txml_indexcForm form(w->entryHost, w.get(), w->work);
        openModal(&form);
        auto* pages = form.findChild<QTabWidget*>("PageControl1");
        const QString name = form.windowTitle();
        auto close = [&] { form.hide(); };
        auto reopen = [&] { openModal(&form); };
        visit({1, 110}, name, &form, close, reopen);
        visit({1, 118}, name, &form, close, reopen);
        pages->setCurrentIndex(1);
        visit({1, 115}, name + QStringLiteral("（場所情報）"), &form, close, reopen);
        pages->setCurrentIndex(2);
        visit({1, 117}, name + QStringLiteral("（その他）"), &form, close, reopen);
        form.hide();
    }

    // The creation dialog.
    {
        tdeliveryui_context ctx = w->creationContext(false);
        TxmlsakuseicDlg dlg(ctx, w.get());
        openModal(&dlg);
        visit({1, 120}, dlg.windowTitle(), &dlg, [&] { dlg.hide(); }, [&] { openModal(&dlg); });
        dlg.hide();
    }

    // The file selection screens.
    struct FileScreen {
        int kind, guide;
    } const files[] = {{kDrawingKind, 150}, {kDrawingsKind, 151}, {kDrawingfKind, 152}, {kReportKind, 153},
                       {kMeetKind, 154},    {kPlanKind, 155},     {kOthrsKind, 156},    {kFacilityKind, 157}};
    for (const FileScreen& f : files) {
        TfileselectForm form(w->entryHost, w->work, f.kind, w.get(), w->fileSelectHost);
        form.fileselectform_show();
        form.move(QGuiApplication::primaryScreen()->availableGeometry().center() - form.rect().center());
        openModal(&form);
        wait(400);
        visit({1, f.guide}, QStringLiteral("ファイル選択 %1").arg(f.kind), &form, [&] { form.hide(); }, [&] { openModal(&form); });
        form.hide();
    }

    // The data screens of the documents, opened from the file screen in data input mode, with one
    // document holding one file.
    struct DataScreen {
        int kind, guide;
        const char* file;
    } const dataScreens[] = {{kMeetKind, 165, "meet.doc"}, {kPlanKind, 166, "plan.doc"}, {kOthrsKind, 167, "othrs.doc"},
                             {kReportKind, 168, "report.pdf"}, {kFacilityKind, 169, "facility.doc"}};
    for (const DataScreen& d : dataScreens) {
        const QString file = tmp_.path() + QStringLiteral("/docs/") + QLatin1String(d.file);
        testsupport::writeBytes(file, "x");
        auto list = tdocumentlist::of(w->work.records(), d.kind);
        list->append(QStringLiteral("書類1"));
        list->resync(list->count(), {file});
        list->setOrder(list->count(), 1);
        TfileselectForm form(w->entryHost, w->work, d.kind, w.get(), w->fileSelectHost);
        form.fileselectform_show();
        form.move(QGuiApplication::primaryScreen()->availableGeometry().center() - form.rect().center());
        openModal(&form);
        wait(400);
        form.MakatiButton2->click();
        wait(400);
        TdataScreen* screen = form.dataScreen();
        if (!screen) {
            rows_[{1, d.guide}].visited = true;
            rows_[{1, d.guide}].screen = QStringLiteral("データ入力");
            rows_[{1, d.guide}].faults << QStringLiteral("the data screen did not open: ") + infos_.join(u'/');
        } else {
            visit({1, d.guide}, screen->windowTitle(), screen, [&] { screen->hide(); });
        }
        form.hide();
    }

    // The drawing's data screen and its common information, with one drawing in the list.
    {
        const QString file = tmp_.path() + QStringLiteral("/docs/plan01.dxf");
        testsupport::writeBytes(file, "0\nEOF\n");
        tdeliveryrecords& records = w->work.records();
        records.drawing_list_mode = drawing_mode_of(kDrawingKind);
        records.set_drawingdatasuu(1);
        records.set_drawingdata(1, file, QString());
        TfileselectForm form(w->entryHost, w->work, kDrawingKind, w.get(), w->fileSelectHost);
        form.fileselectform_show();
        form.move(QGuiApplication::primaryScreen()->availableGeometry().center() - form.rect().center());
        openModal(&form);
        wait(400);
        form.MakatiButton2->click();
        wait(400);
        if (TdataScreen* screen = form.dataScreen()) {
            visit({1, 160}, screen->windowTitle(), screen, [&] { screen->hide(); });
            Txml_drawingform2 common(w->entryHost, records, drawing_mode_of(kDrawingKind) + 1, &form);
            openModal(&common);
            visit({1, 162}, common.windowTitle(), &common, [&] { common.hide(); }, [&] { openModal(&common); });
            common.hide();
        }
        form.hide();
    }

    // The photo screen.
    w->cbtn6->click();
    wait(200);
    const QString photoName = QStringLiteral("写真の画面");
    for (int n : {10, 12, 14, 16, 18, 19, 20, 21, 22, 28, 40, 42, 44, 46, 47, 48, 88, 95, 127})
        visit({1, n}, photoName, w.get());

    // The Excel dialog of the photo screen.
    {
        ExchangeContext ctx;
        ctx.base = w->creationContext(false);
        TexcelDlg dlg(ctx, tmp_.path() + QStringLiteral("/excel.txt"), w.get());
        openModal(&dlg);
        visit({1, 57}, dlg.windowTitle(), &dlg, [&] { dlg.hide(); }, [&] { openModal(&dlg); });
        dlg.hide();
    }

    // The album file export of the photo screen.
    {
        ExchangeContext ctx;
        ctx.base = w->creationContext(false);
        TkoujisysintyoumakeDlg dlg(ctx, w.get());
        openModal(&dlg);
        visit({1, 58}, dlg.windowTitle(), &dlg, [&] { dlg.hide(); }, [&] { openModal(&dlg); });
        dlg.hide();
    }
    // 並替２ over a tree leaf whose photos stand together: the reorder guide over the wide
    // thumbnail pane.
    {
        PhotoArray& photos = w->work.st().photos;
        AlbumTree& tree = w->work.st().tree;
        const int leaf = 2;
        ASSERT_GT(tree.count(), leaf);
        // A leaf of a few rows of photos, as a leaf reordered by hand holds.
        const int count = 24;
        while (photos.sdatasuu < count) ASSERT_TRUE(photos.append_page());
        for (int i = 1; i <= count; ++i) {
            const QString f = jpeg(QStringLiteral("sort%1.jpg").arg(i));
            photos.sdata(i)->filename = f;
            photos.sdata(i)->kousyuno = leaf;
            tree.nodeAt(leaf)->data->alist.append(f);
        }
        w->syasintyouForm->updatedisplay(0);
        w->treeForm->selectNode(tree.nodeAt(leaf));
        // The guide is moved off the thumbnails because at its own place, the screen's right
        // edge centred top to bottom, it would cover photos it tells the user to drag (nine at
        // 1024x768, six at 1280x1024; moved, three and none).
        bool placeChecked = false;
        const auto checkPlace = [&] {
            guide::TzguideForm* g = guide::current_guideform();
            if (!g || !g->isVisible()) return;  // the tour says so
            placeChecked = true;
            const QRect area = g->screen()->availableGeometry();
            const QRect frame = plat::framed(g);
            const QRect edge(area.x() + area.width() - frame.width(), area.y() + (area.height() - frame.height()) / 2,
                             frame.width(), frame.height());
            int underEdge = 0, underGuide = 0;
            for (int k = 1; k <= count && k <= int(w->thumbForm->thumbimages.size()); ++k) {
                const QLabel* cell = w->thumbForm->thumbimages[size_t(k - 1)];
                if (!cell->isVisible()) continue;
                const QRect r(cell->mapToGlobal(QPoint(0, 0)), cell->size());
                underEdge += r.intersects(edge);
                underGuide += r.intersects(frame);
            }
            EXPECT_GT(underEdge, 0) << "at the screen's edge the reorder guide covers none of its photos: " << rectText(edge).toStdString();
            // At 1024x768 no place leaves every photo in sight; the one taken covers fewer.
            EXPECT_LT(underGuide, underEdge) << "moved, the reorder guide covers as many photos: " << rectText(frame).toStdString();
        };
        visit({1, 56}, QStringLiteral("写真の並び替え（並替２）"), w.get(), {}, {}, [&] {
            w->photobtn9->click();
            QApplication::processEvents();
            checkPlace();
        });
        EXPECT_TRUE(placeChecked) << "the reorder guide was not shown at once";
        EXPECT_EQ(w->work.st().gamenstyleno, 8) << "the reorder mode did not start";
        w->photobtn3->click();
    }
    bool mainCloses = closeMain(w);

    // A design work: its place, main screen, save, index screen and creation dialog.
    w = startWork(QStringLiteral("業務T"), 0, {}, 4);
    ASSERT_TRUE(w);
    for (int n : {70, 71, 72, 73}) visit({1, n}, mainName + QStringLiteral("（業務）"), w.get());
    for (int n : {52, 53}) saveDialog(*w, n);
    auto indexd = [&](TmainForm& m, QList<int> first, int place, int other) {
        Txml_indexdForm form(m.entryHost, &m, m.work);
        openModal(&form);
        auto* pages = form.findChild<QTabWidget*>("PageControl1");
        const QString name = form.windowTitle();
        auto close = [&] { form.hide(); };
        auto reopen = [&] { openModal(&form); };
        for (int n : first) visit({1, n}, name, &form, close, reopen);
        pages->setCurrentIndex(1);
        visit({1, place}, name + QStringLiteral("（場所情報）"), &form, close, reopen);
        pages->setCurrentIndex(2);
        visit({1, other}, name + QStringLiteral("（その他）"), &form, close, reopen);
        form.hide();
    };
    indexd(*w, {130, 138}, 135, 137);
    {
        tdeliveryui_context ctx = w->creationContext(true);
        TxmlsakuseidDlg dlg(ctx, w.get());
        openModal(&dlg);
        visit({1, 125}, dlg.windowTitle(), &dlg, [&] { dlg.hide(); }, [&] { openModal(&dlg); });
        dlg.hide();
    }
    // The agricultural design work's index screen (the start dialog makes no such work).
    w->work.st().worktype = 8;
    indexd(*w, {140}, 145, 147);
    w->work.st().worktype = 0;
    mainCloses = closeMain(w) && mainCloses;
    EXPECT_TRUE(mainCloses) << "a guide over the main window stays after it closes";

    // The table: every guide of the file, checked or skipped with its reason.
    std::printf("%-8s %-34s %-6s %-6s %-7s %-6s %-6s %s\n", "guide", "screen", "names", "covers", "colours", "inside",
                "closes", "faults");
    QStringList unvisited;
    for (int c = 1; c <= table.courseCount(); ++c)
        for (int n = 1; n <= table.highest(c); ++n) {
            if (!table.has(c, n) || table.field(c, n, guide::Text).isEmpty()) continue;
            const Key k{c, n};
            Row& row = rows_[k];
            const QString id = QStringLiteral("%1-%2").arg(c).arg(n);
            if (!row.visited) {
                const auto why = skipped.find(k);
                if (why == skipped.end()) unvisited << id;
                std::printf("%-8s skipped: %s\n", qPrintable(id),
                            why == skipped.end() ? "NOT VISITED, no reason given" : qPrintable(why->second));
                continue;
            }
            if (row.closes == QStringLiteral("end")) row.closes = mainCloses ? QStringLiteral("ok*") : QStringLiteral("FAIL*");
            std::printf("%-8s %-34s %-6s %-6s %-7s %-6s %-6s %s\n", qPrintable(id), qPrintable(row.screen),
                        qPrintable(row.names), qPrintable(row.covers), qPrintable(row.colours), qPrintable(row.inside),
                        qPrintable(row.closes), qPrintable(row.faults.join(QStringLiteral("; "))));
            EXPECT_TRUE(row.faults.isEmpty()) << id.toStdString() << " on " << row.screen.toStdString() << ": "
                                              << row.faults.join(QStringLiteral("; ")).toStdString();
        }
    std::printf("(ok*: over the main window, checked once as the main window closes; "
                "list: covers at most half of a list of a screen that leaves no room beside it)\n");

    // Every guide the sources call is in the file and was visited.
    const std::map<int, QStringList> called = called_guides(testsupport::sourceDir() + QStringLiteral("/src"));
    EXPECT_GT(called.size(), 50u);
    QStringList calledList;
    for (const auto& c : called) calledList << QString::number(c.first);
    std::printf("guides the sources call: %s\n", qPrintable(calledList.join(u' ')));
    std::fflush(stdout);
    for (const auto& [n, files] : called) {
        EXPECT_TRUE(table.has(1, n) && !table.field(1, n, guide::Text).isEmpty())
            << "guide " << n << " is called (" << files.join(u' ').toStdString() << ") but not in the guide file";
        const Key k{1, n};
        if (const auto why = skipped.find(k); why != skipped.end()) {
            EXPECT_NE(why->second, noCaller) << "guide " << n << " is called (" << files.join(u' ').toStdString() << ")";
        }
        EXPECT_TRUE(rows_[k].visited || skipped.count(k) > 0)
            << "guide " << n << " is called (" << files.join(u' ').toStdString() << ") but the tour does not visit it";
    }
    std::fflush(stdout);
    EXPECT_TRUE(unvisited.isEmpty()) << "guides neither visited nor skipped with a reason: "
                                     << unvisited.join(QStringLiteral(", ")).toStdString();
}
