// The main program wired together: the photo panel opens the album screens and photo lists as
// tool windows, screen styles place them, tree edit and 並替１ go through the album, and the
// close question follows the album's changes.
#include "album/albumdialogs.h"
#include "album/photovalidation.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "deliveryui/creationcontext.h"
#include "common/mainsettings.h"
#include "commonui/helpwindow.h"
#include "commonui/makatibutton.h"
#include "guide/guideservice.h"
#include "mainwindow/gamenstyledlg.h"
#include "mainwindow/kankyoudlg.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/mainform.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/startup.h"
#include "mainwindow/wiring.h"
#include "entry/deliveryrecords.h"
#include "inputassist/autoinput.h"
#include "inputassistui/hintform.h"
#include "inputassistui/inputmaster2dlg.h"
#include "inputassist/rulesfile.h"
#include "ledger/photorecord.h"
#include "mainwindowfixture.h"
#include "common/oneatatime.h"
#include "platform/cp932.h"
#include "photoworkfixture.h"
#include "photoin/photolist.h"
#include "photoin/kousyuform.h"
#include "photoin/sourceform.h"
#include "recordedreport.h"
#include "waitfor.h"

#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace t4;

namespace {

class PhotoModeTest : public PhotoWorkFixture {};

}  // namespace

TEST_F(PhotoModeTest, PhotoPanelButtonsOpenTheRealScreens) {
    auto w = newWork(QStringLiteral("工事P"));
    ASSERT_NE(w->syasintyouForm, nullptr);
    ASSERT_NE(w->sourceForm, nullptr);
    EXPECT_FALSE(shown(*w, 5));  // delivery panel: the photo windows stay hidden
    w->cbtn6->click();
    ASSERT_TRUE(w->work.st().photomodeflag);
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    EXPECT_TRUE(shown(*w, 1));
    EXPECT_TRUE(shown(*w, 3));
    EXPECT_TRUE(shown(*w, 5));
    EXPECT_FALSE(shown(*w, 6));
    EXPECT_EQ(w->subwindow_widget(5), w->syasintyouForm);
    EXPECT_EQ(w->subwindow_widget(3), w->treeForm);
    EXPECT_LT(w->subwindowtable[1]->x(), w->subwindowtable[3]->x());

    // 写真一覧表示: the folder chosen fills the photo list.
    jpeg(QStringLiteral("a.jpg"));
    jpeg(QStringLiteral("b.jpg"));
    w->sourceForm->chooseFolder = [this](int, const QString&, QString& folder) {
        folder = tmp_.path() + QStringLiteral("/photos");
        return true;
    };
    w->photobtn1->click();
    EXPECT_EQ(w->sourceForm->list.sourcefilelist.size(), 2);
    EXPECT_EQ(w->work.st().sourcecurrentfilename[0], tmp_.path() + QStringLiteral("/photos"));

    // 参考図関係ﾃﾞｰﾀ入力 and back.
    w->photobtn7->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 6);
    EXPECT_TRUE(shown(*w, 6));
    EXPECT_FALSE(shown(*w, 1));
    EXPECT_EQ(w->photobtn7->Color(), kPhotoCurrent);
    w->photobtn3->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    EXPECT_TRUE(shown(*w, 1));

    // 語句ﾏｽﾀｰ opens the phrase master editor.
    QString opened;
    w->execDialog = [&](QDialog* d) {
        opened = d->metaObject()->className();
        return int(QDialog::Rejected);
    };
    auto* master = w->sPanel->findChild<TMakatiButton*>(QStringLiteral("MakatiButton2"));
    ASSERT_NE(master, nullptr);
    emit master->pressed();
    EXPECT_EQ(opened, QStringLiteral("t4::Tinputmaster2Dlg"));
    // Pressed again while the editor is open: "error #5493" and no second editor.
    int opens = 0;
    w->execDialog = [&](QDialog* d) {
        d->show();
        if (++opens == 1) emit master->pressed();
        d->hide();
        return int(QDialog::Rejected);
    };
    plain_.clear();
    emit master->pressed();
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(plain_.contains(QStringLiteral("error #5493"))) << plain_.join("|").toStdString();

    // メイン画面に戻る hides the photo windows again.
    w->photobtn12->click();
    EXPECT_TRUE(w->cPanel->isVisible());
    EXPECT_FALSE(shown(*w, 5));
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoModeTest, CloseAsksAfterAlbumChangesAndAfterASaveToo) {
    auto w = newWork(QStringLiteral("工事Q"));
    w->cbtn6->click();
    w->work.st().photos.sdata(1)->filename = jpeg(QStringLiteral("q.jpg"));
    w->syasintyouForm->updatedisplay(0);
    saveAs(*w, QStringLiteral("Q"));
    ASSERT_FALSE(w->work.isModified());
    questions_.clear();
    // A change in the album: the 代表 toggle of the upper slot.
    w->syasintyouForm->change_daihyoumb(1);
    EXPECT_TRUE(w->work.isModified());
    EXPECT_TRUE(w->work.albumModified());
    answers_ = {kResultAbort};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_TRUE(w->isVisible());

    w->mototyouuwagakiBtnCClick();
    EXPECT_FALSE(w->work.isModified());
    // Nothing marked as changed: the question comes all the same, and いいえ closes.
    questions_.clear();
    answers_ = {kResultNo};
    EXPECT_TRUE(w->close());
    EXPECT_EQ(questions_, QStringList{kCloseSaveQuestion});
}

// Back on the main panel right after 上書き保存 nothing has changed: the creation asks nothing
// about saving. Typing on the photo page is a change, which the return to the panel keeps, and
// the save the creation then offers proposes the ledger's own name.
TEST_F(PhotoModeTest, CreationAsksToSaveOnlyAfterAChange) {
    auto w = newWork(QStringLiteral("工事S"));
    w->cbtn6->click();
    saveAs(*w, QStringLiteral("S.moto"));
    const QString ledger = w->work.st().mototyoufilename;
    ASSERT_TRUE(QFileInfo(ledger).isFile());
    w->mototyouuwagakiBtnCClick();
    w->photobtn12->click();
    ASSERT_TRUE(w->cPanel->isVisible());
    const tdeliveryui_context ctx = w->creationContext(false);
    EXPECT_FALSE(ctx.flagedit()) << "nothing changed since 上書き保存";

    w->cbtn6->click();
    EXPECT_FALSE(ctx.flagedit()) << "showing the photo page changes nothing";
    w->syasintyouForm->slot[1].edit[2]->setText(QStringLiteral("床掘り状況"));
    w->photobtn12->click();
    ASSERT_TRUE(w->cPanel->isVisible());
    EXPECT_TRUE(ctx.flagedit()) << "the title typed on the page";
    EXPECT_EQ(w->work.st().photos.sdata(1)->title, QStringLiteral("床掘り状況"));
    dialogs_.offeredNames.clear();
    dialogs_.saveAs = [](const QString&) { return QString(); };  // the save dialog cancelled
    ctx.save_command();
    EXPECT_EQ(dialogs_.offeredNames, QStringList{QFileInfo(ledger).fileName()});
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoModeTest, PhotoRecordAndIndexSurviveSaveQuitAndReopen) {
    const QString photo = jpeg(QStringLiteral("p1.jpg"));
    {
        auto w = newWork(QStringLiteral("工事R"));
        w->work.records().indexc_data->edits = QStringLiteral("工事R#$令和元年度　河川改修工事#$");
        w->work.markModified(2);
        w->cbtn6->click();
        w->work.st().photos.sdata(1)->filename = photo;
        w->work.st().photos.sdata(1)->flagXML = true;
        w->syasintyouForm->updatedisplay(0);
        // Typed into the shown page only: the save writes the page back first.
        w->syasintyouForm->slot[1].edit[2]->setText(QStringLiteral("床掘り状況"));
        saveAs(*w, QStringLiteral("R"));
        EXPECT_FALSE(w->work.isModified());
        answers_ = {kResultNo};
        EXPECT_TRUE(w->close());
    }
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) {
        ASSERT_TRUE(d->radiobutton1->isChecked());
        d->nextButton->click();
    });
    s.start();
    ASSERT_TRUE(w->start_syori());
    EXPECT_EQ(QFileInfo(w->work.st().mototyoufilename).fileName(), QStringLiteral("R.moto"));
    ASSERT_NE(w->work.st().photos.sdata(1), nullptr);
    EXPECT_EQ(w->work.st().photos.sdata(1)->filename, photo);
    EXPECT_EQ(w->work.st().photos.sdata(1)->title, QStringLiteral("床掘り状況"));
    ASSERT_NE(w->work.records().indexc_data, nullptr);
    EXPECT_EQ(w->work.records().indexc_data->edits, QStringLiteral("工事R#$令和元年度　河川改修工事#$"));
    // The album screens show the reopened work.
    w->cbtn6->click();
    EXPECT_EQ(w->syasintyouForm->slot[1].edit[2]->text(), QStringLiteral("床掘り状況"));
    answers_ = {kResultNo};
    EXPECT_TRUE(w->close());
}

TEST_F(PhotoModeTest, TreeEditLayoutAndNormalInputDiscardingABadEdit) {
    auto w = newWork(QStringLiteral("工事T"));
    w->cbtn6->click();
    ASSERT_NE(w->treeForm, nullptr);
    const QString first = w->work.st().tree.nodeAt(0)->text;
    // The template tree's copy button is there in tree edit only.
    QPushButton* copy = w->mototreeForm->mototreecopybtn;
    EXPECT_FALSE(copy->isVisibleTo(w->mototreeForm));
    w->treeForm->treehensyuubtn->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 1);
    EXPECT_TRUE(copy->isVisibleTo(w->mototreeForm));
    EXPECT_TRUE(shown(*w, 2));  // template tree beside the album tree
    EXPECT_FALSE(shown(*w, 1));
    EXPECT_FALSE(w->mototreeForm->tree().preorder().empty());
    EXPECT_TRUE(w->work.st().currentmototreefile.endsWith(QStringLiteral("１９年度版新土木工事積算体系.tree")));

    infos_.clear();
    EXPECT_FALSE(w->close());  // no closing while the tree is edited
    ASSERT_EQ(infos_.size(), 1);
    EXPECT_TRUE(infos_[0].startsWith(QStringLiteral("ツリー編集中は本ソフトを終了することができません。")));

    // A level-0 name outside the 大分類 words: 通常入力 offers the choice; go on editing first.
    w->work.st().tree.nodeAt(0)->text = QStringLiteral("不明な分類");
    int choice = 0;
    w->execDialog = [&](QDialog* d) {
        if (auto* m = qobject_cast<TtreemodoruDlg*>(d)) (choice == 0 ? m->item0 : m->item1)->setChecked(true);
        return int(QDialog::Accepted);
    };
    w->photobtn3->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 1);
    choice = 1;  // discard the edit
    w->photobtn3->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    EXPECT_FALSE(copy->isVisibleTo(w->mototreeForm));
    EXPECT_EQ(w->work.st().tree.nodeAt(0)->text, first);
    EXPECT_FALSE(shown(*w, 2));
    EXPECT_TRUE(shown(*w, 1));
    answers_ = {kResultNo};
    w->close();
}

// The tree window's own end-of-edit choice asked for while one is open tells "error #8543" first,
// as the main window's does, and is shown all the same.
TEST_F(PhotoModeTest, TreeEditChoiceAskedWhileOneIsOpenIsToldAndShown) {
    auto w = newWork(QStringLiteral("工事T"));
    w->cbtn6->click();
    w->treeForm->treehensyuubtn->click();
    ASSERT_EQ(w->work.st().gamenstyleno, 1);
    ASSERT_GT(w->templateTreeWidth, 200);
    w->work.st().tree.nodeAt(0)->text = QStringLiteral("不明な分類");
    int choices = 0;
    w->execDialog = [&](QDialog* d) {
        if (auto* m = qobject_cast<TtreemodoruDlg*>(d)) {
            ++choices;
            m->item0->setChecked(true);  // go on editing
        }
        return int(QDialog::Accepted);
    };
    plain_.clear();
    {
        const OneAtATime held(dialog_kind<TtreemodoruDlg>());
        w->photobtn3->click();
    }
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(plain_.count(QStringLiteral("error #8543")), 1);
    plain_.clear();
    w->photobtn3->click();
    EXPECT_EQ(choices, 2);
    EXPECT_FALSE(plain_.contains(QStringLiteral("error #8543")));
    EXPECT_EQ(w->work.st().gamenstyleno, 1);
    w->execDialog = [](QDialog* d) {
        if (auto* m = qobject_cast<TtreemodoruDlg*>(d)) m->item1->setChecked(true);  // discard the edit
        return int(QDialog::Accepted);
    };
    w->photobtn3->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    answers_ = {kResultNo};
    w->close();
}

// 通常入力 leaving tree edit while a folder has no name: the name is refused and the press ends at
// once, tree edit kept and the press's end not traced; with the name given it goes through.
TEST_F(PhotoModeTest, LeavingTreeEditOnARefusedFolderNameEndsThePressAtOnce) {
    const QString shipped = prog_;
    prog_ = tmp_.path() + QStringLiteral("/_tessel4");  // a development copy traces the tree's steps
    QDir().mkpath(prog_);
    QFile::copy(shipped + QStringLiteral("/語句マスターoriginal.txt"), prog_ + QStringLiteral("/語句マスターoriginal.txt"));
    exefolder = prog_;
    auto w = newWork(QStringLiteral("工事N"));
    w->cbtn6->click();
    w->treeForm->treehensyuubtn->click();
    ASSERT_EQ(w->work.st().gamenstyleno, 1);
    // A folder below the two checked levels, without a name.
    AlbumTree& tree = w->work.st().tree;
    TreeNode* second = nullptr;
    for (TreeNode* n : tree.preorder())
        if (n->parent() && !second) second = n;
    ASSERT_NE(second, nullptr);
    TreeNode* deep = tree.add_tree_childnode(second, QString());
    ASSERT_NE(deep, nullptr);
    const QString name = QStringLiteral("1日目");
    auto traced = [](const QString& step) { return plat::readCp932File(logfilename).count(step); };
    const qsizetype started = traced(QStringLiteral("photobtn3MouseDown start"));
    const qsizetype finished = traced(QStringLiteral("photobtn3MouseDown finished"));
    infos_.clear();
    w->photobtn3->click();
    EXPECT_EQ(infos_, QStringList{QStringLiteral("フォルダーには必ず名前をつけて下さい。")});
    EXPECT_EQ(w->work.st().gamenstyleno, 1);
    EXPECT_EQ(traced(QStringLiteral("photobtn3MouseDown start")), started);
    EXPECT_EQ(traced(QStringLiteral("photobtn3MouseDown finished")), finished);

    deep->text = name;
    w->photobtn3->click();
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    EXPECT_EQ(traced(QStringLiteral("photobtn3MouseDown finished")), finished + 1);
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoModeTest, SortOneOrdersTheAlbumByTheTree) {
    auto w = newWork(QStringLiteral("工事S"));
    w->cbtn6->click();
    PhotoArray& photos = w->work.st().photos;
    AlbumTree& tree = w->work.st().tree;
    ASSERT_GE(static_cast<int>(tree.preorder().size()), 3);
    const QString a = jpeg(QStringLiteral("a.jpg")), b = jpeg(QStringLiteral("b.jpg")), c = jpeg(QStringLiteral("c.jpg"));
    const int nodes[] = {2, 1, 2};
    const QString files[] = {a, b, c};
    for (int i = 1; i <= 3; ++i) {
        photos.sdata(i)->filename = files[i - 1];
        photos.sdata(i)->kousyuno = nodes[i - 1];
        tree.nodeAt(nodes[i - 1])->data->alist.append(files[i - 1]);
    }
    w->syasintyouForm->updatedisplay(0);

    // A right press does nothing.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w->photobtn8, &right);
    EXPECT_EQ(photos.sdata(1)->filename, a);

    w->execDialog = [](QDialog*) { return int(QDialog::Accepted); };
    answers_ = {kResultNo};
    infos_.clear();
    w->photobtn8->click();
    EXPECT_EQ(photos.sdata(1)->filename, b);
    EXPECT_EQ(photos.sdata(2)->filename, a);
    EXPECT_EQ(photos.sdata(3)->filename, c);
    EXPECT_TRUE(infos_.contains(QStringLiteral("ツリー順番通りに並べ替えました")));
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    EXPECT_TRUE(w->work.isModified());
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoModeTest, RightPressOnNormalInputEditsTheStyleFirst) {
    auto w = newWork(QStringLiteral("工事U"));
    w->cbtn6->click();
    int shownDialogs = 0;
    w->execDialog = [&](QDialog* d) {
        auto* g = qobject_cast<TgamenstyleDlg*>(d);
        if (!g) return int(QDialog::Rejected);
        ++shownDialogs;
        EXPECT_EQ(g->gamenstylenoo, 2);
        int row = -1;
        for (int r = 0; r < 6; ++r)
            if (g->sg->item(r, 0)->text() == QStringLiteral("1")) row = r;
        g->sg->item(row, 2)->setText(QStringLiteral("5"));
        g->OKBtnClick();
        EXPECT_FALSE(g->result() == QDialog::Accepted);
        g->sg->item(row, 2)->setText(QStringLiteral("0"));
        g->OKBtnClick();
        return g->result();
    };
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w->photobtn3, &right);
    EXPECT_EQ(shownDialogs, 1);
    ASSERT_FALSE(infos_.isEmpty());
    EXPECT_TRUE(infos_.last().startsWith(QStringLiteral("横幅の欄には1～9の間の数値を入れてはいけません。")));
    EXPECT_TRUE(rules_changed);
    ASSERT_TRUE(gamenstyle_table[2]);
    EXPECT_EQ(gamenstyle_table[2]->width[1], 0);
    EXPECT_FALSE(shown(*w, 1));
    EXPECT_TRUE(shown(*w, 5));
    EXPECT_EQ(w->subwindowtable[3]->x(), 0);  // the album tree moves to the left edge
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoModeTest, DataRepairFollowsTheRecordsWhileTheTreeIsShown) {
    auto w = newWork(QStringLiteral("工事R"));
    QAction* repair = nullptr;
    for (QAction* a : w->hojyoPopupMenu->actions())
        if (a->text() == QStringLiteral("データ修復")) repair = a;
    ASSERT_NE(repair, nullptr);

    // Delivery panel: the tree window is hidden, nothing changes.
    PhotoArray& photos = w->work.st().photos;
    AlbumTree& tree = w->work.st().tree;
    const QString a = jpeg(QStringLiteral("a.jpg")), b = jpeg(QStringLiteral("b.jpg"));
    w->cbtn6->click();
    const int count = static_cast<int>(tree.preorder().size());
    ASSERT_GE(count, 3);
    // The records were moved to node 2; the node lists still name the old folder (node 1),
    // and one record points past the tree.
    photos.sdata(1)->filename = a;
    photos.sdata(1)->kousyuno = 2;
    photos.sdata(2)->filename = b;
    photos.sdata(2)->kousyuno = 2;
    photos.sdata(3)->filename = b;
    photos.sdata(3)->kousyuno = count;
    tree.nodeAt(1)->data->alist = QStringList{a, b};
    tree.nodeAt(2)->data->alist.clear();

    w->photobtn12Click();
    infos_.clear();
    repair->trigger();
    EXPECT_EQ(infos_, QStringList{QStringLiteral("＜ツリー＞サブ画面が表示されていない場合はこのメニューは無効です。")});
    EXPECT_EQ(tree.nodeAt(1)->data->alist, (QStringList{a, b}));
    EXPECT_EQ(photos.sdata(3)->kousyuno, count);

    w->cbtn6->click();
    infos_.clear();
    repair->trigger();
    EXPECT_EQ(infos_, QStringList{QStringLiteral("データ修復完了")});
    EXPECT_TRUE(tree.nodeAt(1)->data->alist.isEmpty());
    EXPECT_EQ(tree.nodeAt(2)->data->alist, (QStringList{a, b}));
    EXPECT_EQ(photos.sdata(3)->kousyuno, -1);
    EXPECT_EQ(w->treeForm->selectedNode(), tree.preorder().front());
    answers_ = {kResultNo};
    w->close();
}

// A ledger saved in photo mode opens with its photo windows shown, not an empty photo frame.
TEST_F(PhotoModeTest, LedgerSavedInPhotoModeOpensWithItsPhotoWindows) {
    QString path;
    {
        auto w = newWork(QStringLiteral("工事K"));
        w->cbtn6->click();
        w->work.st().photos.sdata(1)->filename = jpeg(QStringLiteral("k.jpg"));
        w->syasintyouForm->updatedisplay(0);
        saveAs(*w, QStringLiteral("K"));
        path = w->work.st().mototyoufilename;
        ASSERT_TRUE(w->work.st().photomodeflag);
        answers_ = {kResultNo};
        EXPECT_TRUE(w->close());
    }
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    ASSERT_TRUE(w->mototyouopenn(path));
    EXPECT_TRUE(w->work.st().photomodeflag);
    EXPECT_TRUE(shown(*w, 5));
    EXPECT_TRUE(shown(*w, 3));
    EXPECT_EQ(w->syasintyouForm->slot[1].filenamelabel->text(), QStringLiteral("k.jpg"));
    answers_ = {kResultNo};
    w->close();
}

// The classification screen's tree keeps what the user opened: a save made while the screen is
// shown stores its expansion, and after a reopen the screen opens the same nodes.
TEST_F(PhotoModeTest, ClassificationTreeExpansionSurvivesSaveAndReopen) {
    QString flags;
    {
        auto w = newWork(QStringLiteral("工事E"));
        w->cbtn6->click();
        w->work.st().photos.sdata(1)->filename = jpeg(QStringLiteral("e.jpg"));
        w->syasintyouForm->updatedisplay(0);
        saveAs(*w, QStringLiteral("E"));
        ModalScript s;
        s.then<TkousyuForm>([&](TkousyuForm* k) {
            ASSERT_TRUE(k->treeGroup->isVisible());
            ASSERT_GT(k->kousyuTree->topLevelItemCount(), 0);
            QTreeWidgetItem* top = k->kousyuTree->topLevelItem(0);
            top->setExpanded(true);
            for (int i = top->childCount() - 1; i >= 0; --i)
                if (top->child(i)->childCount() > 0) {
                    top->child(i)->setExpanded(true);
                    break;
                }
            w->mototyouuwagakiBtnCClick();  // saved while the screen is shown
            k->cancelButton->click();
        });
        s.start();
        w->syasintyouForm->open_kousyu_dialog(1);
        EXPECT_TRUE(s.done());
        flags = w->work.st().kousyutreeexpand;
        EXPECT_EQ(flags.count(u'1'), 2) << flags.toStdString();
        EXPECT_GT(flags.count(u'0'), 0);
        answers_ = {kResultNo};
        EXPECT_TRUE(w->close());
    }
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) { d->nextButton->click(); });
    s.start();
    ASSERT_TRUE(w->start_syori());
    EXPECT_EQ(QFileInfo(w->work.st().mototyoufilename).fileName(), QStringLiteral("E.moto"));
    EXPECT_EQ(w->work.st().kousyutreeexpand, flags);
    w->cbtn6->click();
    QString reopened;
    ModalScript again;
    again.then<TkousyuForm>([&](TkousyuForm* k) {
        EXPECT_TRUE(k->treeExpansion(reopened));
        k->cancelButton->click();
    });
    again.start();
    w->syasintyouForm->open_kousyu_dialog(1);
    EXPECT_TRUE(again.done());
    EXPECT_EQ(reopened, flags);
    answers_ = {kResultNo};
    EXPECT_TRUE(w->close());
}

// Outside the tree edit 保存 and 上書き保存 do not judge the tree's folder names: a name the photo
// standard refuses, as a template tree or an older ledger may bring, is saved with the rest, and
// at close はい saves and ends. The photo panel's buttons close the phrase panel first.
TEST_F(PhotoModeTest, PhotoModeSavesKeepATreeFolderNameTheEditWouldRefuse) {
    auto w = newWork(QStringLiteral("工事N"));
    w->cbtn6->click();
    saveAs(*w, QStringLiteral("N"));
    const QString file = w->work.st().mototyoufilename;
    ASSERT_FALSE(file.isEmpty());
    AlbumTree& tree = w->work.st().tree;

    // Each save adds a name of its own, so the file shows that this save wrote it.
    struct Case {
        const char* button;
        const char* name;
        bool asksName;
    } const cases[] = {{"photouwagakibtn", "①番", false}, {"photosavebtn", "②番", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QString name = QString::fromUtf8(c.name);
        tree.addChild(tree.preorder().front(), name);
        w->treeForm->treeUpdatedisplay();
        auto* b = w->sPanel->findChild<TMakatiButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        w->work.markModified(0);
        w->syasintyouForm->gokuPanel->show();
        bool asked = false;
        dialogs_.saveAs = [&](const QString& folder) {
            asked = true;
            return folder + QStringLiteral("/N.moto");
        };
        answers_ = {kResultYes};  // the same name again
        infos_.clear();
        b->click();
        EXPECT_FALSE(w->syasintyouForm->gokuPanel->isVisible());
        EXPECT_EQ(asked, c.asksName);
        for (const QString& i : infos_) EXPECT_FALSE(i.contains(name)) << i.toStdString();
        EXPECT_TRUE(plat::fromCp932(testsupport::readBytes(file)).contains(name));
    }
    w->work.markModified(0);
    dialogs_.saveAs = [](const QString& folder) { return folder + QStringLiteral("/N2.moto"); };
    answers_ = {kResultYes};
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(file).path() + QStringLiteral("/N2.moto")));
}

// 再スタート of the photo panel closes the phrase panel before the restart asks its question.
TEST_F(PhotoModeTest, PhotoRestartClosesThePhrasePanelFirst) {
    auto w = newWork(QStringLiteral("工事T"));
    w->cbtn6->click();
    w->work.markModified(0);
    w->syasintyouForm->gokuPanel->show();
    bool panelShownAtQuestion = true;
    auto* restart = w->sPanel->findChild<TMakatiButton*>(QStringLiteral("photorestartbtn"));
    ASSERT_NE(restart, nullptr);
    answers_ = {kResultAbort};
    questions_.clear();
    dialogs_.onQuestion = [&](const QString&) { panelShownAtQuestion = w->syasintyouForm->gokuPanel->isVisible(); };
    restart->click();
    dialogs_.onQuestion = nullptr;
    ASSERT_EQ(questions_, QStringList{kCloseSaveQuestion});
    EXPECT_FALSE(panelShownAtQuestion);
    EXPECT_TRUE(w->work.st().photomodeflag);  // 中止 keeps everything
    answers_ = {kResultNo};
    EXPECT_TRUE(w->close());
}

// 再スタート in photo mode puts what was typed on the shown page into the records before the
// save question; going back to the delivery panel colours the photo button by a quiet check,
// without the input-error report.
TEST_F(PhotoModeTest, PhotoRestartSavesTheShownPageFirstAndShowsNoErrorReport) {
    auto w = newWork(QStringLiteral("工事R"));
    auto recorded = std::make_unique<testsupport::RecordedReport>();
    testsupport::RecordedReport* report = recorded.get();
    // The program's window stays alive for the album screen that holds it.
    std::unique_ptr<InputErrorReport> shipped = std::exchange(w->inputErrors, std::move(recorded));
    w->cbtn6->click();
    w->work.st().photos.sdata(1)->filename = jpeg(QStringLiteral("r.jpg"));
    w->work.st().photos.sdata(1)->daibunrui = QStringLiteral("不明");  // no 写真-大分類 word
    w->syasintyouForm->updatedisplay(0);
    QLineEdit* title = w->syasintyouForm->slot[1].edit[2];
    title->setFocus();
    title->selectAll();
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("基礎工"));
    QApplication::sendEvent(title, &typed);
    ASSERT_EQ(title->text(), QStringLiteral("基礎工"));
    ASSERT_NE(w->work.st().photos.sdata(1)->title, QStringLiteral("基礎工"));
    ASSERT_TRUE(w->work.isModified());
    auto* restart = w->sPanel->findChild<TMakatiButton*>(QStringLiteral("photorestartbtn"));
    ASSERT_NE(restart, nullptr);

    QString titleAtQuestion;
    dialogs_.onQuestion = [&](const QString&) { titleAtQuestion = w->work.st().photos.sdata(1)->title; };
    answers_ = {kResultAbort};
    questions_.clear();
    restart->click();
    ASSERT_EQ(questions_, QStringList{kCloseSaveQuestion});
    EXPECT_EQ(titleAtQuestion, QStringLiteral("基礎工"));
    EXPECT_TRUE(w->work.st().photomodeflag);
    // The photo data check fails on the 大分類.
    ASSERT_FALSE(is_validdata(w->engine.guideline_family(), w->work.st().photos, w->work.st().tree, w->services, false, nullptr, false));

    // いいえ: the delivery panel, then the start dialog, with no report on the way.
    bool photosHidden = false;
    ModalScript s;
    s.then<TstartDlg>([&](TstartDlg* d) {
        photosHidden = !shown(*w, 5);
        d->cancelButton->click();
    });
    s.start();
    answers_ = {kResultNo};
    restart->click();
    dialogs_.onQuestion = nullptr;
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(photosHidden);
    EXPECT_TRUE(report->reports.isEmpty()) << report->last().join(u'\n').toStdString();
    EXPECT_FALSE(w->work.st().photomodeflag);
}

// メイン画面に戻る closes the phrase panel before it stores the page: the title typed last is
// kept as a recent phrase, whether the photo check lets the window leave photo mode or not; the
// return button is greyed out only when it leaves.
TEST_F(PhotoModeTest, ReturnToMainClosesThePhrasePanelFirst) {
    const struct {
        QString daibunrui;
        bool leaves;
    } cases[] = {{QStringLiteral("不明"), false}, {QStringLiteral("工事"), true}};
    for (const auto& c : cases) {
        auto w = newWork(QStringLiteral("工事M"));
        auto recorded = std::make_unique<testsupport::RecordedReport>();
        testsupport::RecordedReport* report = recorded.get();
        std::unique_ptr<InputErrorReport> shipped = std::exchange(w->inputErrors, std::move(recorded));
        w->cbtn6->click();
        TsyasintyouForm* f = w->syasintyouForm;
        tsdata* r = w->work.st().photos.sdata(1);
        r->filename = jpeg(QStringLiteral("m.jpg"));
        r->daibunrui = c.daibunrui;
        f->updatedisplay(0);
        currentsettings.inputedgokulist[1].clear();
        f->show_gokulist(2);
        ASSERT_TRUE(f->gokuPanel->isVisible());
        f->previousgoku = QStringLiteral("床掘り状況");
        f->modoruButton->setEnabled(true);

        w->photobtn12->click();
        EXPECT_FALSE(f->gokuPanel->isVisible()) << c.daibunrui.toStdString();
        EXPECT_EQ(currentsettings.inputedgokulist[1].value(0), QStringLiteral("床掘り状況"));
        EXPECT_EQ(w->work.st().photomodeflag, !c.leaves);
        EXPECT_EQ(report->reports.isEmpty(), c.leaves);
        EXPECT_EQ(f->modoruButton->isEnabled(), !c.leaves);
        answers_ = {kResultNo};
        w->close();
    }
}

// Applying a screen style, or going back to the delivery panel, lets the hint window go: nothing
// of the field it spoke of stays on the screen.
TEST_F(PhotoModeTest, StyleChangeAndDeliveryPanelLetTheHintWindowGo) {
    auto w = newWork(QStringLiteral("工事H"));
    w->cbtn6->click();
    const struct {
        const char* what;
        TMakatiButton* button;
    } presses[] = {{"参考図関係ﾃﾞｰﾀ入力", w->photobtn7}, {"通常入力", w->photobtn3}, {"メイン画面に戻る", w->photobtn12}};
    for (const auto& p : presses) {
        ThintForm& hint = w->hintWindow->window();
        hint.show();
        QPointer<ThintForm> made(&hint);
        p.button->click();
        EXPECT_EQ(w->hintWindow->made(), nullptr) << p.what;
        EXPECT_TRUE(!made || !made->isVisible()) << p.what;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(made.isNull()) << p.what;
    }
    EXPECT_FALSE(w->work.st().photomodeflag);
    answers_ = {kResultNo};
    w->close();
}

// The photo sheet shows one helper at a time: a click on a phrase field brings the phrase panel
// and puts the hint window away; the Tab key into a field brings the hint window and puts the
// phrase panel away.
TEST_F(PhotoModeTest, OneHelperStandsBesideThePhotoSheetAtATime) {
    installShippedRules();
    auto w = newWork(QStringLiteral("工事1"));
    read_siyoujyouken(dialogs_);
    w->cbtn6->click();
    TsyasintyouForm* f = w->syasintyouForm;
    w->work.st().photos.sdata(1)->filename = jpeg(QStringLiteral("h.jpg"));
    f->updatedisplay(0);
    w->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return !w->engine.engine_suspended; }));
    // The hint window as the engine drives it (a shown window of the offscreen platform takes the
    // focus from the field).
    struct Hint : HintHost {
        bool shown = false;
        void show_hint_window(int) override { shown = true; }
        void close_hint_window() override { shown = false; }
    } hint;
    HintHost* const shipped = std::exchange(w->engine.hint, &hint);
    auto hintShown = [&hint] { return hint.shown ? 1 : 0; };
    const struct {
        const char* step;
        int field;
        bool click;  // else the Tab key from the field before
        bool panel;  // the phrase panel, else the hint window
    } steps[] = {{"click 写真タイトル", 2, true, true},
                 {"Tab 写真タイトル → 撮影箇所", 3, false, false},
                 {"click 撮影箇所", 3, true, true},
                 {"Shift+Tab 撮影箇所 → 写真タイトル", 2, false, false},
                 {"click 写真区分の日本語名", 1, true, true}};
    for (const auto& s : steps) {
        QLineEdit* e = f->fieldEdit(s.field);
        if (s.click) {
            const QPointF at = e->rect().center();
            e->setFocus(Qt::MouseFocusReason);
            QMouseEvent press(QEvent::MouseButtonPress, at, e->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(e, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, e->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
            QApplication::sendEvent(e, &release);
        } else {
            e->setFocus(Qt::TabFocusReason);
        }
        ASSERT_EQ(QApplication::focusWidget(), e) << s.step;
        EXPECT_TRUE(testsupport::waitFor([&] { return s.panel ? f->gokuPanel->isVisible() : hintShown() == 1; }, 3000)) << s.step;
        testsupport::waitFor([] { return false; }, 500);  // what the engine's timers still bring
        EXPECT_EQ(f->gokuPanel->isVisible(), s.panel) << s.step;
        EXPECT_EQ(hintShown(), s.panel ? 0 : 1) << s.step;
    }
    w->engine.hint = shipped;
    answers_ = {kResultNo};
    w->close();
}

// Entering photo mode greys out the photo screen's return button; the photo panel's 補助, 印刷,
// ｵﾍﾟﾚｰｼｮﾝｶﾞｲﾄﾞ, ヘルプ, 語句ﾏｽﾀｰ and 環境設定 close the phrase panel before their menu, help or
// dialog comes up.
TEST_F(PhotoModeTest, PhotoPanelHelpersCloseThePhrasePanelFirst) {
    auto w = newWork(QStringLiteral("工事G"));
    TsyasintyouForm* f = w->syasintyouForm;
    ASSERT_NE(f, nullptr);
    f->modoruButton->setEnabled(true);
    w->cbtn6->click();
    EXPECT_FALSE(f->modoruButton->isEnabled());
    w->execDialog = [](QDialog*) { return int(QDialog::Rejected); };  // the phrase master
    for (const char* name : {"photohojyobtn", "photoguidebtn", "helpPanels", "photobtn10", "MakatiButton2", "skankyoubtn"}) {
        auto* b = w->sPanel->findChild<TMakatiButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        f->show_gokulist(2);
        ASSERT_TRUE(f->gokuPanel->isVisible()) << name;
        ModalScript options;
        options.then<Tkankyousetteidlg>([](Tkankyousetteidlg* d) { d->reject(); });
        if (QLatin1String(name) == QLatin1String("skankyoubtn")) options.start();
        b->click();
        EXPECT_FALSE(f->gokuPanel->isVisible()) << name;
        w->hojyoPopupMenu->hide();
        w->guidePopupMenu->hide();
        close_help_window();
    }
    answers_ = {kResultNo};
    w->close();
}

// The title field blinks white and light grey while guide 20 stands; at another step it is white
// again and the blink ends.
TEST_F(PhotoModeTest, TitleFieldBlinksOnlyWhileGuideTwentyStands) {
    auto w = newWork(QStringLiteral("工事T"));
    w->cbtn6->click();
    QLineEdit* title = w->syasintyouForm->slot[1].edit[2];
    guide::guide_state().zguideno = 20;
    w->titleedittenmetuTimer->start();
    QStringList seen;
    for (int tick = 0; tick < 3; ++tick) {
        w->titleedittenmetuTimerTimer();
        seen << title->styleSheet();
    }
    EXPECT_TRUE(seen[0].contains(QStringLiteral("rgb(238,238,238)"))) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].isEmpty());
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_TRUE(w->titleedittenmetuTimer->isActive());
    guide::guide_state().zguideno = 21;
    w->titleedittenmetuTimerTimer();
    EXPECT_TRUE(title->styleSheet().isEmpty());
    EXPECT_FALSE(w->titleedittenmetuTimer->isActive());
    answers_ = {kResultNo};
    w->close();
}

// メイン画面に戻る checks every page with the report's ignore choice: 無視せず今から修正する keeps
// photo mode, 無視する leaves it with the errors as they are.
TEST_F(PhotoModeTest, ReturnToMainAsksWhetherToIgnoreThePhotoErrors) {
    auto w = newWork(QStringLiteral("工事V"));
    auto recorded = std::make_unique<testsupport::RecordedReport>();
    testsupport::RecordedReport* report = recorded.get();
    std::unique_ptr<InputErrorReport> shipped = std::exchange(w->inputErrors, std::move(recorded));
    w->cbtn6->click();
    tsdata* r = w->work.st().photos.sdata(1);
    r->flagXML = true;
    r->filename = jpeg(QStringLiteral("v.jpg"));
    r->daibunrui = QStringLiteral("規定外");
    w->syasintyouForm->updatedisplay(0);

    report->ignore = false;
    w->photobtn12->click();
    ASSERT_EQ(report->questions, QList<bool>{true});
    EXPECT_TRUE(report->last().join(u'\n').contains(QStringLiteral("写真-大分類")));
    EXPECT_TRUE(w->work.st().photomodeflag);

    report->ignore = true;
    w->photobtn12->click();
    EXPECT_EQ(report->questions.size(), 2);
    EXPECT_FALSE(w->work.st().photomodeflag);
    EXPECT_TRUE(w->cPanel->isVisible());
    EXPECT_EQ(w->work.st().photos.sdata(1)->daibunrui, QStringLiteral("規定外"));
    answers_ = {kResultNo};
    w->close();
}

// The photo screen's first-page prompt with only the first photo pasted: guide 14 while it holds
// none, else guide 18 while its title field shows the placeholder, else guide 22 while its
// work-type field does; then the general guides.
TEST_F(PhotoModeTest, FirstPagePromptFollowsWhatTheFirstSlotShows) {
    auto w = newWork(QStringLiteral("工事G"));
    w->cbtn6->click();
    ASSERT_LE(w->templateTreeWidth, 20);
    w->sourceForm->list.sourcefilelist = QStringList{jpeg(QStringLiteral("list.jpg"))};
    AlbumTree& tree = w->work.st().tree;
    const int node = tree.absoluteIndex(tree.preorder().front());
    const struct Case {
        const char* what;
        bool photo1, photo2;
        const char* title;
        int kousyuno;
        int guide;  // the first-page guide asked for; 0: none of 14, 18, 22
    } cases[] = {
        {"no photo", false, false, "", -1, 14},
        {"title not typed", true, false, "", -1, 18},
        {"work type not chosen", true, false, "橋台", -1, 22},
        {"all given", true, false, "橋台", node, 0},
        {"second photo pasted", true, true, "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 1; n <= 3; ++n) {
            tsdata* r = w->work.st().photos.sdata(n);
            const bool photo = n == 1 ? c.photo1 : n == 2 && c.photo2;
            r->filename = photo ? jpeg(QStringLiteral("p%1.jpg").arg(n)) : QString();
            r->title = n == 1 ? QString::fromUtf8(c.title) : QString();
            r->kousyuno = n == 1 ? c.kousyuno : -1;
        }
        w->syasintyouForm->updatedisplay(0);
        guide::guide_state().zguide_shown_flags = {};
        w->photoModePrompts();
        const auto& asked = guide::guide_state().zguide_shown_flags;
        for (int g : {14, 18, 22}) EXPECT_EQ(asked[g], g == c.guide) << g;
        EXPECT_TRUE(asked[46]);
    }
    answers_ = {kResultNo};
    w->close();
}

// The trace of the photo screen's set-up: its fields bound once, and the screen made the current
// input form each time it takes them.
TEST_F(PhotoModeTest, PhotoScreenSetUpIsTraced) {
    auto w = newWork(QStringLiteral("工事L"));
    w->cbtn6->click();
    const QString log = logText();
    EXPECT_EQ(log.count(QStringLiteral("shyasintyou_preparation_onshowwwwww#2")), 1);
    const qsizetype setUp = log.indexOf(QStringLiteral("shyasintyou_preparation_onshowwwwww#2"));
    EXPECT_GT(log.indexOf(QStringLiteral("currentform:=syasintyouformmmmm#1"), setUp), setUp);
    answers_ = {kResultNo};
    w->close();
}

// Tree edit from the screen styles: a folder without its record cannot be numbered for the edit,
// so the style stays as it was and the work is not marked changed.
TEST_F(PhotoModeTest, TreeEditStyleRefusedForAFolderWithoutRecord) {
    auto w = newWork(QStringLiteral("工事R"));
    w->cbtn6->click();
    ASSERT_EQ(w->work.st().gamenstyleno, 2);
    w->work.st().tree.nodeAt(1)->data.reset();
    plain_.clear();
    w->change_gamenstyle(1, Qt::LeftButton, false);
    EXPECT_EQ(plain_, QStringList{"error #3933"});
    EXPECT_EQ(w->work.st().gamenstyleno, 2);
    EXPECT_FALSE(w->treeForm->editMode());
    w->work.st().tree.nodeAt(1)->data = std::make_unique<tnodeinfo>();
    answers_ = {kResultNo};
    w->close();
}

// Each slot's drawing picture stands 4 pixels below its drawing-title field (field 8) shortly
// after the photo screen is entered, after 参考図関係ﾃﾞｰﾀ入力, after a drawing is dropped (one
// filling the drawing box and a wide one, which the page's centring puts lower), after a drop
// refused on a slot without photo, and after a page turn; it never reaches into the field.
TEST_F(PhotoModeTest, DrawingPictureStandsUnderItsTitleField) {
    auto w = newWork(QStringLiteral("工事Z"));
    TsyasintyouForm& f = *w->syasintyouForm;
    auto underTitle = [&f] {
        for (int s = 1; s <= 3; ++s)
            if (f.slot[s].sankouzuvimagekit->y() != f.slot[s].edit[8]->geometry().bottom() + 1 + 4) return false;
        return true;
    };
    auto place = [&f](int s) {
        const QRect r = f.slot[s].sankouzuvimagekit->geometry();
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    w->cbtn6->click();
    EXPECT_TRUE(testsupport::waitFor(underTitle, 1500)) << "photo screen: " << place(1);
    EXPECT_EQ(f.slot[1].sankouzuvimagekit->y(), 87);
    w->photobtn7->click();
    EXPECT_TRUE(testsupport::waitFor(underTitle, 1500)) << "参考図関係ﾃﾞｰﾀ入力: " << place(1);
    w->photobtn3->click();

    tsdata* r = w->work.st().photos.sdata(1);
    r->filename = jpeg(QStringLiteral("p1.jpg"));
    f.updatedisplay(0);
    const QString wide = tmp_.path() + QStringLiteral("/photos/wide.jpg");
    ASSERT_TRUE(testjpeg::write(wide, 400, 60));
    const struct Case {
        const char* what;
        int slot;
        QString file;
    } cases[] = {
        {"drawing filling the box", 1, jpeg(QStringLiteral("zu.jpg"))},
        {"wide drawing", 1, wide},
        {"refused on a slot without photo", 2, jpeg(QStringLiteral("zu2.jpg"))},
    };
    for (const Case& c : cases) {
        QWidget* target = f.slot[c.slot].sankouzuvimagekit;
        const QPoint at = target->mapToGlobal(target->rect().center());
        DragState& ds = drag_state();
        ds = DragState{};
        ds.movingkind = 2;
        ds.movingfilename = c.file;
        ds.dropx = at.x();
        ds.dropy = at.y();
        w->movingMouseUpTimer->start();
        // The drop redraws the page with the picture centred in its box first.
        EXPECT_TRUE(testsupport::waitFor([&] { return !underTitle(); }, 1000)) << c.what;
        EXPECT_TRUE(testsupport::waitFor(underTitle, 1500)) << c.what << ": " << place(c.slot);
        ds = DragState{};
    }
    EXPECT_EQ(r->sankouzufilenamelist.value(0).isEmpty(), false);
    EXPECT_LT(f.slot[1].sankouzuvimagekit->height(), 60) << "the wide drawing is shown";

    f.nextpagebtn->click();
    f.priorpagebtn->click();
    EXPECT_TRUE(testsupport::waitFor(underTitle, 1500)) << "page turn: " << place(1);
    answers_ = {kResultNo};
    w->close();
}
