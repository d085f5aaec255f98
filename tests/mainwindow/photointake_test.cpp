// Photo intake inside the main window: the import dialog from the start dialog, the missing-photo
// dialog after opening a ledger whose photos moved, a drag from the photo list dropped on a slot
// through the drop timer, 並替２ reordering a tree leaf through the thumbnail pane, and every photo
// screen following the work.
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "commonui/makatibutton.h"
#include "ledger/ledgercommands.h"
#include "mainwindow/sansyoudlg.h"
#include "ledger/photorecord.h"
#include "modalanswerer.h"
#include "photoin/missingphotodlg.h"
#include "photoin/movingform.h"
#include "photoin/photoinhost.h"
#include "photoin/sourceform.h"
#include "photoin/thumbform.h"
#include "photoin/torikomidlg.h"
#include "photoworkfixture.h"
#include "waitfor.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QElapsedTimer>

namespace {

using testsupport::waitFor;

class PhotoIntakeTest : public PhotoWorkFixture {
protected:
    // Photo mode with the photo list pointed at the folder of `photos`.
    void listPhotos(TmainForm& w, const QString& folder) {
        w.cbtn6->click();
        ASSERT_TRUE(w.work.st().photomodeflag);
        w.sourceForm->chooseFolder = [folder](int, const QString&, QString& chosen) {
            chosen = folder;
            return true;
        };
        w.photobtn1->click();
    }
};

TEST_F(PhotoIntakeTest, StartDialogImportButtonOpensTheImportDialogWithTheFolderPicker) {
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    const QString parent = place(QStringLiteral("取込先"));
    QString pickerClass;
    w->execDialog = [&](QDialog* d) {
        pickerClass = d->metaObject()->className();
        auto* picker = qobject_cast<TsansyouDlg*>(d);
        if (!picker) return int(QDialog::Rejected);
        EXPECT_NE(picker->tuikaButton, nullptr);  // the picker that can add a folder
        picker->gotoFolder(parent);
        return int(QDialog::Accepted);
    };
    QString importClass, chosenParent;
    testsupport::ModalAnswerer answer({[&](QWidget* m) {
        importClass = m->metaObject()->className();
        if (auto* d = qobject_cast<TtorikomiDlg*>(m)) {
            d->oyaButton->click();
            chosenParent = d->parentFolder();
            d->reject();
        }
    }});
    TstartDlg start(dialogs_, w->photoinHost, w.get());
    start.torikomiiButton->click();
    EXPECT_EQ(importClass, QStringLiteral("t4::TtorikomiDlg"));
    EXPECT_EQ(pickerClass, QStringLiteral("t4::TsansyouDlg"));
    EXPECT_EQ(chosenParent, parent);
    EXPECT_EQ(answer.unexpected, 0);
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoIntakeTest, MovedPhotosOfferTheMissingPhotoDialogAfterOpening) {
    const QString old = tmp_.path() + QStringLiteral("/photos");
    const QString photo = jpeg(QStringLiteral("m1.jpg"));
    QString ledgerPath;
    {
        auto w = newWork(QStringLiteral("工事M"));
        w->cbtn6->click();
        w->work.st().photos.sdata(1)->filename = photo;
        w->syasintyouForm->updatedisplay(0);
        saveAs(*w, QStringLiteral("M"));
        ledgerPath = w->work.st().mototyoufilename;
        answers_ = {kResultNo};
        ASSERT_TRUE(w->close());
    }
    const QString moved = tmp_.path() + QStringLiteral("/moved/photos");
    QDir().mkpath(tmp_.path() + QStringLiteral("/moved"));
    ASSERT_TRUE(QDir().rename(old, moved));

    struct Case {
        bool correct;  // give the folder the photo now lies in, else close the dialog
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.correct ? "corrected" : "closed");
        auto w = std::make_unique<Window>(*this);
        wire_main_program(*w);
        ASSERT_TRUE(w->FormCreate());
        infos_.clear();
        QStringList listed;
        std::vector<testsupport::ModalAnswerer::Handler> handlers{[&](QWidget* m) {
            auto* d = qobject_cast<Tsyasingazou_findnewDlg*>(m);
            if (!d) return;
            listed << d->sg->item(0, 1)->text();
            if (!c.correct) {
                d->reject();
                return;
            }
            d->chooseFolder = [&](const QString&, QString& chosen) {
                chosen = moved;
                return true;
            };
            d->sgEditButtonClick(0);
        }};
        testsupport::ModalAnswerer answer(handlers);
        ASSERT_TRUE(w->mototyouopenn(ledgerPath));
        EXPECT_EQ(listed, QStringList{QStringLiteral("m1.jpg")});
        EXPECT_EQ(answer.unexpected, 0);  // a corrected folder is found on the second reading
        EXPECT_TRUE(w->work.st().missingphotolist.isEmpty());
        if (c.correct) {
            ASSERT_EQ(w->work.st().yomikae_oldlist.size(), 1);
            // The second reading finds the photo through the substitution.
            EXPECT_EQ(w->work.st().photos.sdata(1)->filename, moved + QStringLiteral("/m1.jpg"));
            EXPECT_FALSE(infos_.contains(kMissingPhotosAdvice));
        } else {
            EXPECT_TRUE(w->work.st().yomikae_oldlist.isEmpty());
            EXPECT_TRUE(infos_.contains(kMissingPhotosAdvice));
        }
        answers_ = {kResultNo};
        w->close();
    }
}

TEST_F(PhotoIntakeTest, PhotoDraggedFromTheListOntoASlotFillsTheRecordThroughTheDropTimer) {
    auto w = newWork(QStringLiteral("工事D"));
    const QString a = jpeg(QStringLiteral("d1.jpg"));
    jpeg(QStringLiteral("d2.jpg"));
    listPhotos(*w, QFileInfo(a).path());
    ASSERT_EQ(w->sourceForm->list.sourcefilelist.size(), 2);
    saveAs(*w, QStringLiteral("D"));
    ASSERT_FALSE(w->work.isModified());
    ASSERT_TRUE(w->work.st().photos.sdata(2) == nullptr || w->services.blank(w->work.st().photos.sdata(2)->filename));

    w->sourceForm->cellMouseDown(1, Qt::LeftButton, Qt::NoModifier);
    ASSERT_NE(movingForm, nullptr);
    const QRect target = w->photoinHost.slotPictureRect(2);
    ASSERT_FALSE(target.isEmpty());
    movingForm->move(target.center() - QPoint(movingForm->width() / 2, movingForm->height() / 2));
    movingForm->VImageKit1MouseUp(0, 0);
    EXPECT_TRUE(w->movingMouseUpTimer->isActive());
    EXPECT_TRUE(waitFor([&] { return w->work.st().photos.sdata(2) && w->work.st().photos.sdata(2)->filename == a; }, 2000));
    EXPECT_EQ(movingForm, nullptr);
    EXPECT_TRUE(w->work.isModified());
    EXPECT_EQ(w->syasintyouForm->slot[2].filenamelabel->text().contains(QStringLiteral("d1.jpg")), true);
    // The list marks the pasted photo as used at once; the other stays plain.
    ASSERT_GE(w->sourceForm->sourcelabels.size(), 2u);
    EXPECT_TRUE(w->sourceForm->sourcelabels[0]->font().bold());
    EXPECT_FALSE(w->sourceForm->sourcelabels[1]->font().bold());
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoIntakeTest, SortTwoReordersALeafThroughTheThumbnailPane) {
    auto w = newWork(QStringLiteral("工事N"));
    w->cbtn6->click();
    ASSERT_NE(w->thumbForm, nullptr);
    EXPECT_EQ(w->subwindow_widget(kThumbSub), w->thumbForm);
    PhotoArray& photos = w->work.st().photos;
    AlbumTree& tree = w->work.st().tree;
    const int leaf = 2;
    ASSERT_GT(tree.count(), leaf);
    const QStringList files = {jpeg(QStringLiteral("n1.jpg")), jpeg(QStringLiteral("n2.jpg")), jpeg(QStringLiteral("n3.jpg"))};
    for (int i = 1; i <= 3; ++i) {
        photos.sdata(i)->filename = files[i - 1];
        photos.sdata(i)->title = QStringLiteral("写真%1").arg(i);
        photos.sdata(i)->kousyuno = leaf;
        tree.nodeAt(leaf)->data->alist.append(files[i - 1]);
    }
    w->syasintyouForm->updatedisplay(0);
    w->treeForm->selectNode(tree.nodeAt(leaf));
    ASSERT_EQ(tree.selected, tree.nodeAt(leaf));

    w->photobtn9->click();
    ASSERT_EQ(w->work.st().gamenstyleno, 8);
    EXPECT_TRUE(w->subwindowtable[kThumbSub]->isVisible());
    EXPECT_EQ(w->thumbForm->sdata_idoukaisino, 1);
    ASSERT_EQ(w->thumbForm->thumbzumenlist, files);  // the pane was redrawn with the leaf's photos

    // Drag the first thumbnail to the end.
    w->thumbForm->beginDrag = [](int) {};
    w->thumbForm->cellMouseDown(1, Qt::LeftButton, Qt::NoModifier);
    w->thumbForm->cellDragDrop(4);
    const QStringList expected = {files[1], files[2], files[0]};
    EXPECT_EQ(tree.nodeAt(leaf)->data->alist, expected);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(photos.sdata(i)->filename, expected[i - 1]);
        EXPECT_EQ(photos.sdata(i)->title, QStringLiteral("写真%1").arg(i % 3 + 1));  // data moves with its photo
    }
    EXPECT_TRUE(w->work.isModified());

    // 通常入力 leaves the reorder mode.
    w->photobtn3->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoIntakeTest, SortTwoRefusesALeafWhosePhotosAreSplit) {
    auto w = newWork(QStringLiteral("工事O"));
    w->cbtn6->click();
    PhotoArray& photos = w->work.st().photos;
    AlbumTree& tree = w->work.st().tree;
    const int leaf = 2, other = 1;
    const int nodes[] = {leaf, other, leaf};
    for (int i = 1; i <= 3; ++i) {
        const QString f = jpeg(QStringLiteral("o%1.jpg").arg(i));
        photos.sdata(i)->filename = f;
        photos.sdata(i)->kousyuno = nodes[i - 1];
        tree.nodeAt(nodes[i - 1])->data->alist.append(f);
    }
    w->syasintyouForm->updatedisplay(0);
    w->treeForm->selectNode(tree.nodeAt(leaf));
    plain_.clear();
    w->photobtn9->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    ASSERT_FALSE(plain_.isEmpty());
    EXPECT_TRUE(plain_.last().startsWith(QStringLiteral("現在選択されているツリー末端に関連付けられている写真が")));
    answers_ = {kResultNo};
    w->close();
}

// Every screen shown on the work follows it: a change made to the work itself, not on a screen,
// reaches the album page, the tree, the thumbnail pane and the photo list, and so does a work
// that begins.
TEST_F(PhotoIntakeTest, EveryPhotoScreenFollowsTheWork) {
    auto w = newWork(QStringLiteral("工事F"));
    const QString a = jpeg(QStringLiteral("f1.jpg"));
    const QString b = jpeg(QStringLiteral("f2.jpg"));
    listPhotos(*w, QFileInfo(a).path());
    ASSERT_GE(w->sourceForm->sourcelabels.size(), 2u);
    w->change_gamenstyle(8, Qt::LeftButton, true);  // the thumbnail pane in sight
    ASSERT_GT(w->thumbForm->width(), 10);
    const int leaf = 2;
    ASSERT_GT(w->work.st().tree.count(), leaf);
    ASSERT_TRUE(w->thumbForm->thumbzumenlist.isEmpty());

    // Puts `file` into record 4 (page 2, slot 1) of `st`, filed and selected under the leaf
    // renamed `name`, page 2 shown.
    const auto place = [&](LedgerState& st, const QString& file, const QString& name) {
        while (st.photos.sdatasuu < 6) st.photos.append_page();
        tsdata* r = st.photos.sdata(4);
        r->filename = file;
        r->kousyuno = leaf;
        TreeNode* node = st.tree.nodeAt(leaf);
        node->data->alist = QStringList{file};
        node->text = name;
        st.tree.selected = node;
        st.photos.currentsyasinpage = 2;
    };
    const auto treeShows = [&](const QString& name) {
        const QList<QTreeWidgetItem*> found = w->treeForm->TV->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
        return !found.isEmpty();
    };

    place(w->work.st(), a, QStringLiteral("追従フォルダ"));
    w->work.markModified(0);
    w->work.showPhotos();
    EXPECT_TRUE(w->work.isModified());
    EXPECT_EQ(w->syasintyouForm->pageEdit->text().trimmed(), QStringLiteral("2"));
    EXPECT_TRUE(w->syasintyouForm->slot[1].filenamelabel->text().contains(QStringLiteral("f1.jpg")));
    EXPECT_TRUE(treeShows(QStringLiteral("追従フォルダ")));
    EXPECT_EQ(w->thumbForm->thumbzumenlist, QStringList{a});
    EXPECT_TRUE(w->sourceForm->sourcelabels[0]->font().bold());  // f1 is used
    EXPECT_FALSE(w->sourceForm->sourcelabels[1]->font().bold());

    // A folder chosen in the tree window: the thumbnail pane shows its photos; the photo page
    // keeps what was typed on it and not stored yet.
    TreeNode* other = w->work.st().tree.nodeAt(leaf + 1);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->data);
    other->data->alist = QStringList{b};
    w->syasintyouForm->slot[1].edit[2]->setText(QStringLiteral("打ちかけの題名"));
    QTreeWidgetItem* otherItem = w->treeForm->itemOfNode(other);
    ASSERT_NE(otherItem, nullptr);
    w->treeForm->TV->setCurrentItem(otherItem);
    EXPECT_EQ(w->work.st().tree.selected, other);
    EXPECT_EQ(w->thumbForm->thumbzumenlist, QStringList{b});
    EXPECT_EQ(w->syasintyouForm->slot[1].edit[2]->text(), QStringLiteral("打ちかけの題名"));
    // Set on the work by another screen: the tree window shows it selected.
    w->work.st().tree.selected = w->work.st().tree.nodeAt(leaf);
    w->work.showSelection();
    EXPECT_EQ(w->thumbForm->thumbzumenlist, QStringList{a});
    EXPECT_EQ(w->treeForm->nodeOfItem(w->treeForm->TV->currentItem()), w->work.st().tree.nodeAt(leaf));

    // Another work begins on the same screens.
    LedgerState next;
    next.carryOver(w->work.st());
    next.tree.tuika_initialtree(w->services);
    next.gamenstyleno = 8;
    place(next, b, QStringLiteral("次の工事"));
    w->work.begin(std::move(next));
    EXPECT_TRUE(w->syasintyouForm->slot[1].filenamelabel->text().contains(QStringLiteral("f2.jpg")));
    EXPECT_TRUE(treeShows(QStringLiteral("次の工事")));
    EXPECT_FALSE(treeShows(QStringLiteral("追従フォルダ")));
    EXPECT_EQ(w->thumbForm->thumbzumenlist, QStringList{b});
    EXPECT_FALSE(w->sourceForm->sourcelabels[0]->font().bold());
    EXPECT_TRUE(w->sourceForm->sourcelabels[1]->font().bold());  // f2 is used now
    EXPECT_EQ(missing_main_wiring(*w), QStringList());
    answers_ = {kResultNo};
    w->close();
}

}  // namespace
