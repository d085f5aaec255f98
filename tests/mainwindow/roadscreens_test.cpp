// Screens on the user's road through the main program, on the screen its ctest entry configures
// (1024x768 or 1280x1024; ctest road_tour_*): the classification screen opened again and again
// while the template tree is changed, and the folder views as they first open. After every step,
// box and cancel the screen is checked as the user sees it; prints the table of the checks.
#include "album/syasintyouform.h"
#include "commonui/foldermodel.h"
#include "commonui/makatibutton.h"
#include "entryscreens/fileselectform.h"
#include "entry/documentlists.h"
#include "photoin/kousyuform.h"
#include "photoin/sourceform.h"
#include "platformui/screenfit.h"
#include "photoworkfixture.h"
#include "waitfor.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <cstdio>

namespace {

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A classification written out: fourteen full-width characters (a work type with its kind).
const QString kLongClassification = QStringLiteral("道路改良工事コンクリート舗装工");

class RoadScreens : public PhotoWorkFixture {
protected:
    void SetUp() override {
        PhotoWorkFixture::SetUp();
        plat::keep_windows_inside_screen(true);
    }
    void TearDown() override {
        plat::keep_windows_inside_screen(false);
        PhotoWorkFixture::TearDown();
    }

    // One row of the table; a fault fails the test at its end.
    void row(const QString& step, const QWidget* w, const QStringList& faults) {
        const QString result = faults.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAIL ") + faults.join(QStringLiteral("; "));
        lines_ << QStringLiteral("%1 %2 %3").arg(step, -34).arg(rectText(plat::framed(w)), -20).arg(result);
        for (const QString& f : faults) failures_ << step + QStringLiteral(": ") + f;
    }
    void print(const char* what) {
        const QSize size = QGuiApplication::primaryScreen()->size();
        std::printf("%s at %dx%d\n%s\n", what, size.width(), size.height(), qPrintable(lines_.join(u'\n')));
        std::fflush(stdout);
    }

    // The frame inside the work area.
    static QStringList onScreen(const QWidget* w) {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return area.contains(plat::framed(w)) ? QStringList() : QStringList{QStringLiteral("off the screen")};
    }

    // The classification screen as the user reads it: each field shows a classification written
    // out whole, and the phrase list is as wide as the fields.
    void checkClassification(TkousyuForm* k, const QString& step) {
        wait(300);
        QStringList faults = onScreen(k);
        for (int i = 1; i <= 6; ++i) {
            QLineEdit* e = k->edit[i];
            const int need = e->fontMetrics().horizontalAdvance(kLongClassification) + 8;
            if (e->isVisible() && e->width() < need)
                faults << QStringLiteral("field %1 is %2 px for text of %3").arg(i).arg(e->width()).arg(need);
        }
        if (k->gokuListBox->isVisible() && k->gokuListBox->width() < k->edit[1]->width())
            faults << QStringLiteral("phrase list %1 px").arg(k->gokuListBox->width());
        row(step, k, faults);
        shoot(step);
    }

    // The whole screen as the user sees it, window frames included, when TESSEL_SHOTS_DIR names a
    // folder (a run under a window manager).
    static void shoot(const QString& step) {
        const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        const QSize size = QGuiApplication::primaryScreen()->size();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            shots + QStringLiteral("/road-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(QString(step).replace(u' ', u'_')));
    }

    QStringList lines_;
    QStringList failures_;
};

// A folder with many folders beside it and in the folders above it, so that it lies far down a
// tree whose parents are open.
QString deepFolder(const QString& base) {
    for (int i = 0; i < 40; ++i) QDir().mkpath(base + QStringLiteral("/現場%1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 30; ++i) QDir().mkpath(base + QStringLiteral("/現場33/日付%1").arg(i, 2, 10, QLatin1Char('0')));
    const QString folder = base + QStringLiteral("/現場33/写真");
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

// Whether the tree has the folder chosen, its row in sight.
QStringList folderInView(QTreeView* tree, const QString& folder) {
    auto* model = qobject_cast<t4::FolderTreeModel*>(tree->model());
    if (!model) return {QStringLiteral("no folder model")};
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid() || QDir::cleanPath(model->filePath(current)) != folder)
        return {QStringLiteral("chosen: %1").arg(current.isValid() ? model->filePath(current) : QStringLiteral("none"))};
    const QRect row = tree->visualRect(current);
    if (!tree->viewport()->rect().contains(row))
        return {QStringLiteral("its row %1 out of the view %2").arg(rectText(row), rectText(tree->viewport()->rect()))};
    return {};
}

}  // namespace

// The classification screen keeps its fields readable whichever template tree is chosen, however
// often it is opened again: the building tree (with its floors), then 19年度版, then the building
// tree again.
TEST_F(RoadScreens, ClassificationFieldsStayReadableWhicheverTreeIsChosen) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    auto w = newWork(QStringLiteral("工事K"));
    w->cbtn6->click();
    w->work.st().photos.sdata(1)->filename = jpeg(QStringLiteral("k.jpg"));
    w->syasintyouForm->updatedisplay(0);
    const QString building = QStringLiteral("「工事写真の撮り方」フォルダ構成例.tree");
    const QString doboku = QStringLiteral("１９年度版新土木工事積算体系.tree");
    auto choose = [](TkousyuForm* k, const QString& tree) {
        const int i = k->treeselectCB->findText(tree);
        ASSERT_GE(i, 0) << tree.toStdString();
        k->treeselectCB->setCurrentIndex(i);
        k->treeselectCBChange();
    };
    struct Opening {
        const char* step;
        QString tree;   // chosen once open; empty: none
        bool floors;    // the floor dialog comes first
    } const openings[] = {
        {"1 分類画面", building, true},
        {"2 再び開く", doboku, false},
        {"3 三度目", building, false},
        {"4 四度目", QString(), false},
    };
    for (const Opening& o : openings) {
        bool shown = false;
        ModalScript s;
        s.then<TkousyuForm>([&](TkousyuForm* k) {
            shown = true;
            checkClassification(k, QString::fromUtf8(o.step));
            if (!o.tree.isEmpty()) {
                ModalScript floors;
                bool asked = false;
                floors.then<Tkousyu_tatemonokouzouDlg>([&](Tkousyu_tatemonokouzouDlg* d) {
                    asked = true;
                    wait(300);
                    row(QString::fromUtf8(o.step) + QStringLiteral(" 建物階層構造"), d, onScreen(d));
                    d->OKBtn->click();
                });
                floors.start();
                choose(k, o.tree);
                EXPECT_EQ(asked, o.floors) << o.step;
                checkClassification(k, QString::fromUtf8(o.step) + QStringLiteral(" ") + o.tree);
            }
            // Typed in, the text shows whole; the screen is left with キャンセル.
            k->edit[3]->setFocus();
            k->edit[3]->setText(kLongClassification);
            checkClassification(k, QString::fromUtf8(o.step) + QStringLiteral(" 入力"));
            k->cancelButton->click();
        });
        s.start();
        w->syasintyouForm->open_kousyu_dialog(1);
        EXPECT_TRUE(shown) << o.step;
        EXPECT_TRUE(s.done()) << o.step;
    }
    print("classification screen");
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(u'\n').toStdString();
    answers_ = {kResultNo};
    w->close();
}

// Folder views open where the user is: the photo folder dialog with the folder last read chosen
// and in sight at its first opening, and the file selection's tree open at the user's documents,
// listed, when no file is linked yet. Each is left with its cancel or its only way out.
TEST_F(RoadScreens, FolderViewsOpenWhereTheUserIs) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    auto w = newWork(QStringLiteral("工事F"));
    w->cbtn6->click();
    const QString photos = deepFolder(tmp_.path() + QStringLiteral("/カード"));
    write_setting(QStringLiteral("環境"), QStringLiteral("写真直接読み取りフォルダ"), photos);
    {
        bool shown = false;
        ModalScript s;
        s.then<Tsansyou2Dlg>([&](Tsansyou2Dlg* d) {
            shown = true;
            testsupport::waitFor([&] { return folderInView(d->ShellTreeView1, photos).isEmpty(); }, 3000);
            wait(600);  // and it stays so while the folders around it are read
            row(QStringLiteral("5 写真の場所"), d, onScreen(d) + folderInView(d->ShellTreeView1, photos));
            EXPECT_EQ(d->Edit1->text(), photos);
            d->CancelBtn->click();
        });
        s.start();
        w->photobtn1->click();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(s.done());
        wait(300);
        row(QStringLiteral("6 写真の場所を取消"), w.get(), onScreen(w.get()));
    }

    const QString savedDocuments = documentsfolder;
    documentsfolder = deepFolder(tmp_.path() + QStringLiteral("/書類"));
    testsupport::writeBytes(documentsfolder + QStringLiteral("/完成図.pdf"), "%PDF-1.4\n");
    w->photobtn12->click();
    {
        bool shown = false;
        ModalScript s;
        s.then<TfileselectForm>([&](TfileselectForm* f) {
            shown = true;
            testsupport::waitFor([&] { return folderInView(f->ShellTreeView1, documentsfolder).isEmpty(); }, 3000);
            wait(600);
            QStringList faults = onScreen(f) + folderInView(f->ShellTreeView1, documentsfolder);
            bool listed = false;
            for (int i = 0; i < f->ListBox1->count(); ++i) listed = listed || f->ListBox1->item(i)->text().endsWith(QStringLiteral("完成図.pdf"));
            if (!listed) faults << QStringLiteral("the folder's files are not listed");
            row(QStringLiteral("7 ファイル選択"), f, faults);
            // 入力完了, its input check's report (if any) closed as it comes.
            QTimer others;
            QObject::connect(&others, &QTimer::timeout, [f] {
                auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (m && m != f && m->isVisible()) m->reject();
            });
            others.start(100);
            f->okButton->click();
            if (f->isVisible()) f->QDialog::done(QDialog::Rejected);
        });
        s.start();
        open_file_selection(*w, kDrawingfKind);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(s.done());
    }
    documentsfolder = savedDocuments;
    print("folder views");
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(u'\n').toStdString();
    answers_ = {kResultNo};
    w->close();
}
