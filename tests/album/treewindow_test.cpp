#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/textutil.h"
#include "ledger/work.h"
#include "fakeservices.h"
#include "album/albumdialogs.h"
#include "album/treeform.h"
#include "albumtestsupport.h"
#include "scripteddialogs.h"
#include "inputassist/rulesfile.h"
#include "ledger/ledgerstate.h"
#include "ledger/treefile.h"
#include "platform/cp932.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// The initial tree with one photo filed under 施工状況写真.
class TreeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc = rec.services();
        rec.calls.onYesNo = [this](const QString& q) {
            rec.boxes.append(q);
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        st.tree.tuika_initialtree(svc);
        st.photos.append_page();
        st.photos.sdata(1)->filename = "/p/P1.JPG";
        albumtest::file(st.photos, st.tree, 1, 2);
        TreeHost h;
        h.work = &work;
        h.svc = &svc;
        h.flageditt = [this] { ++modified; };
        h.scratchFolder = dir.file("data/作業用");
        h.templateFolder = dir.file("data/テンプレートツリー");
        h.templateTreeWidth = [this] { return templateWidth; };
        h.chooseOpenFile = [this](const QString&) { return chosen; };
        h.chooseSaveFile = [this](const QString&) { return chosen; };
        h.writeSetting = [this](const QString& s, const QString& k, const QString& v) { settings << s + "/" + k + "=" + v; };
        h.pressNormalInput = [this] { ++normalInput; };
        h.guideNumber = [this] { return guideNow; };
        h.program = &services;
        h.chooseEditLayout = [this] {
            ++layoutAsked;
            return layoutOk;
        };
        QDir().mkpath(h.templateFolder);
        form = std::make_unique<TtreeForm>(h);
        form->treeUpdatedisplay();
    }
    QString templatePath(const QString& name) { return dir.file("data/テンプレートツリー/" + name); }

    testsupport::TempDir dir;
    albumtest::Recorder rec;
    LedgerServices svc;
    Work work;
    LedgerState& st = work.st();
    QList<bool> answers;
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    QString chosen;
    QStringList settings;
    int modified = 0;
    int normalInput = 0;
    bool layoutOk = false;
    int layoutAsked = 0;
    int templateWidth = 0;
    int guideNow = 0;  // the guide number the program answers
    std::unique_ptr<TtreeForm> form;
};

TEST_F(TreeWindowTest, ToolbarFollowsTheMode) {
    form->show();
    EXPECT_TRUE(form->treehensyuubtn->isVisible());
    EXPECT_TRUE(form->yousikiButton->isVisible());
    EXPECT_FALSE(form->treeopenbtn->isVisible());
    EXPECT_FALSE(form->kousyulevelPanel->isVisible());
    form->enterEditMode();
    EXPECT_TRUE(form->treeopenbtn->isVisible());
    EXPECT_TRUE(form->treesavebtn->isVisible());
    EXPECT_TRUE(form->kousyulevelPanel->isVisible());
    EXPECT_FALSE(form->yousikiButton->isVisible());
    EXPECT_EQ(form->treeeditphotocount, 1);
}

// Entering tree edit shows the tree-edit guide once: its second part when the guide that asked
// for tree edit (32) was the last shown, else its first; the editing buttons tell their state.
TEST_F(TreeWindowTest, EnteringTreeEditShowsItsGuideOnce) {
    for (const auto& [before, shown] : {std::pair{32, 42}, std::pair{0, 40}, std::pair{44, 40}}) {
        st.gamenstyleno = 2;
        form->change_to_non_editmode();
        services.guidesOnce.clear();
        guideNow = before;
        QList<bool> told;
        const auto c = QObject::connect(form.get(), &TtreeForm::editButtonsShown, [&told](bool on) { told << on; });
        ASSERT_TRUE(form->enterEditMode());
        QObject::disconnect(c);
        EXPECT_EQ(services.guidesOnce, QList<int>{shown}) << before;
        EXPECT_EQ(told, QList<bool>{true}) << before;
    }
}

TEST_F(TreeWindowTest, PopupMenuOnlyInTreeEdit) {
    QStringList texts;
    for (QAction* a : form->treePopupMenu->actions()) texts << a->text();
    EXPECT_EQ(texts, QStringList({"追加（同レベルに）", "追加（下位レベルに）", "切り取り", "コピー", "貼り付け", "名称変更",
                                  "削除", "すべて削除"}));
    form->show();
    form->TV->expandAll();
    const QPoint p = form->TV->visualItemRect(form->TV->topLevelItem(0)->child(3)).center();
    form->rightPress(p);
    EXPECT_FALSE(form->treepopupTimer.isActive());
    EXPECT_EQ(st.tree.selected, st.tree.nodeAt(4));  // the item under the mouse is selected
    form->enterEditMode();
    form->rightPress(p);
    EXPECT_TRUE(form->treepopupTimer.isActive());
}

TEST_F(TreeWindowTest, DeleteAllAsksTwice) {
    dialogs.answers = {kAnswerYes, kAnswerNo};
    form->allDeletePopup();
    EXPECT_EQ(st.tree.count(), 9);
    dialogs.answers = {kAnswerYes, kAnswerYes};
    form->allDeletePopup();
    EXPECT_TRUE(st.tree.isEmpty());
    EXPECT_EQ(form->TV->topLevelItemCount(), 0);
    ASSERT_EQ(dialogs.questions.size(), 4);
    EXPECT_EQ(dialogs.questions[1], QStringLiteral("今＜ツリー＞サブ画面に表示されているツリーすべて削除しますが本当によろしいですか？"));
    EXPECT_EQ(dialogs.buttonSets, QStringList(4, QStringLiteral("mbyes,mbno")));
}

TEST_F(TreeWindowTest, OpeningATemplateTree) {
    AlbumTree other;
    TreeNode* r = other.addChild(nullptr, "工事");
    other.addChild(other.addChild(r, "施工状況写真"), "道路土工");
    write_tree_file(other, templatePath("道路.tree"), false, svc);

    form->enterEditMode();  // a photo is filed: refused
    chosen = templatePath("道路.tree");
    EXPECT_FALSE(form->treeopenbtnClick());
    EXPECT_TRUE(dialogs.infos.last().startsWith("ツリーの中のいずれかに写真が関連付けられていますので"));
    EXPECT_EQ(st.tree.count(), 9);

    form->treeeditphotocount = 0;
    chosen = templatePath("道路.txt");
    EXPECT_FALSE(form->treeopenbtnClick());
    EXPECT_EQ(dialogs.infos.last(), "拡張子が.tree以外のファイル名は受け付けません。");
    chosen = templatePath("ない.tree");
    EXPECT_FALSE(form->treeopenbtnClick());
    EXPECT_EQ(dialogs.infos.last(), "下記のファイルが見つかりません。 \r   " + chosen);
    // The folders the template does not hold are named first: いいえ keeps the tree.
    chosen = templatePath("道路.tree");
    dialogs.answers = {kAnswerNo};
    EXPECT_FALSE(form->treeopenbtnClick());
    ASSERT_EQ(dialogs.questions.size(), 1);
    const QString q = dialogs.questions[0];
    EXPECT_TRUE(q.contains("次の 7 個のフォルダは無くなります")) << q.toStdString();
    EXPECT_TRUE(q.contains("　　工事■着手前及び完成写真\r")) << q.toStdString();
    EXPECT_FALSE(q.contains("　　工事■施工状況写真\r")) << q.toStdString();
    EXPECT_EQ(st.tree.count(), 9);
    dialogs.answers = {kAnswerYes};
    EXPECT_TRUE(form->treeopenbtnClick());
    EXPECT_EQ(st.tree.count(), 3);
    EXPECT_EQ(form->TV->topLevelItem(0)->child(0)->child(0)->text(0), "道路土工");
    // A tree the file holds whole is replaced without a question.
    EXPECT_TRUE(form->treeopenbtnClick());
    EXPECT_EQ(dialogs.questions.size(), 2);
}

TEST_F(TreeWindowTest, SavingATemplateTree) {
    chosen = templatePath("工事工種体系ツリー");  // a shipped name in the template folder
    EXPECT_FALSE(form->treesavebtnClick());
    EXPECT_EQ(dialogs.infos.last(), "ここには上書き保存できません。");
    EXPECT_FALSE(QFileInfo::exists(chosen + ".tree"));

    chosen = templatePath("自分用");
    EXPECT_TRUE(form->treesavebtnClick());
    const QStringList lines = plat::readCp932Lines(chosen + ".tree");
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.join('\n').contains("P1.JPG"));  // no photo lists

    const QByteArray before = testsupport::readBytes(chosen + ".tree");
    st.tree.addChild(nullptr, "測量");
    dialogs.answers = {kAnswerNo};
    EXPECT_FALSE(form->treesavebtnClick());
    EXPECT_EQ(dialogs.questions.last(), "このファイルは既に存在します。上書き保存しますか？");
    EXPECT_EQ(testsupport::readBytes(chosen + ".tree"), before);

    st.tree.clear();
    EXPECT_FALSE(form->treesavebtnClick());
    EXPECT_EQ(dialogs.infos.last(), "保存すべきデータが何もなりません。");
}

TEST_F(TreeWindowTest, StyleButtonAndWorkTypeLevel) {
    form->yousikiButtonClick();
    EXPECT_EQ(form->yousikiButton->text(), "様式Ｂ");
    EXPECT_EQ(st.tree.yousiki, "様式Ｂ");
    form->yousikiButtonClick();
    EXPECT_EQ(settings, QStringList({"ツリー/様式=様式Ｂ", "ツリー/様式=様式Ａ"}));

    form->kousyuspinedit->setValue(0);
    EXPECT_EQ(dialogs.infos.last(), "０以下にしてはいけません。");
    EXPECT_EQ(form->kousyuspinedit->value(), 1);
    EXPECT_EQ(st.tree.kousyulevel, 1);
    EXPECT_FALSE(form->kousyuspinedit->isEnabled());  // for a second
    form->kousyuspinedit->setValue(3);
    EXPECT_EQ(st.tree.kousyulevel, 1);
    form->kousyuspineditChangetimer.setInterval(0);
    form->kousyuspineditChangetimer.start();
    QTest::qWait(20);
    EXPECT_TRUE(form->kousyuspinedit->isEnabled());
}

TEST_F(TreeWindowTest, DemonstrationTreeFollowsTheRootWord) {
    form->tuika_demotree();
    ASSERT_EQ(form->TV->topLevelItemCount(), 2);
    QTreeWidgetItem* demo = form->TV->topLevelItem(1);
    EXPECT_EQ(demo->text(0), "測量");
    ASSERT_EQ(demo->childCount(), 1);
    EXPECT_EQ(demo->child(0)->text(0), "デモ区分");
    EXPECT_EQ(demo->child(0)->child(1)->child(0)->child(1)->text(0), "デモ細別212");
    form->tuika_demotree();  // two roots now
    EXPECT_EQ(rec.infos.last(), "error #3334 操作ミスです。");
}

TEST_F(TreeWindowTest, PressDuringPerLeafReorderReturnsToNormalInput) {
    form->show();
    st.gamenstyleno = 8;
    QTest::mousePress(form->TV->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(normalInput, 1);
    EXPECT_TRUE(dialogs.infos.last().startsWith("並替２を実行中はこの操作は無効です。"));
}

TEST_F(TreeWindowTest, TemplateWindowOpensAndRemembersItsTree) {
    AlbumTree other;
    other.addChild(other.addChild(nullptr, "工事"), "施工状況写真");
    write_tree_file(other, templatePath("元.tree"), false, svc);
    TmototreeForm moto(st.tree, svc);
    moto.templateFolder = dir.file("data/テンプレートツリー");
    moto.chooseOpenFile = [this](const QString&) { return templatePath("元.tree"); };
    moto.writeSetting = [this](const QString& s, const QString& k, const QString& v) { settings << s + "/" + k + "=" + v; };
    EXPECT_TRUE(moto.open_mototree());
    EXPECT_EQ(moto.motoTV->topLevelItem(0)->text(0), "工事");
    EXPECT_EQ(settings, QStringList({"環境/mototreefilename=元.tree"}));
    int style = 1;
    moto.gamenstyle = [&] { return style; };
    moto.rightPress(QPoint(5, 5));
    EXPECT_FALSE(moto.treepopupTimer2.isActive());
    style = 2;
    moto.rightPress(QPoint(5, 5));
    EXPECT_TRUE(moto.treepopupTimer2.isActive());
}

// Opened through its dialog, a 建築 template tree asks before its levels below 5 are cut; a tree
// loaded without the dialog (the one the ledger names) is cut without asking.
TEST_F(TreeWindowTest, TemplateWindowAsksBeforeCuttingABuildingTree) {
    const QString file = templatePath("建築.tree");
    plat::writeCp932Lines(file + "2", {"0", "\t1", "\t\t2", "\t\t\t3", "\t\t\t\t4", "\t\t\t\t\t5"});
    plat::writeCp932Lines(file, {"6#2", "0", "0", "0", "0", "0", "0", "111111"});
    const QString question = "このテンプレートツリーを開く際、サブディレクトリ５以下は非表示\rにしますか？";
    TmototreeForm moto(st.tree, svc);
    moto.templateFolder = dir.file("data/テンプレートツリー");
    moto.chooseOpenFile = [&](const QString&) { return file; };
    rec.boxes.clear();
    answers = {false};
    ASSERT_TRUE(moto.open_mototree());
    EXPECT_EQ(rec.boxes, QStringList{question});
    EXPECT_EQ(moto.tree().count(), 6);
    EXPECT_EQ(moto.tree().lasttreefile, file);

    rec.boxes.clear();
    ASSERT_TRUE(moto.open(file));
    EXPECT_TRUE(rec.boxes.isEmpty());
    EXPECT_EQ(moto.tree().count(), 5);
}

// The picture an item shows in a mode, and a shipped picture, in one pixel format.
QImage shownPicture(const QTreeWidgetItem* item, QIcon::Mode mode = QIcon::Normal) {
    return item->icon(0).pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}
QImage shippedPicture(int n) {
    return QImage(testsupport::sourceDir() + QString("/data/tessel4/treeicons/%1.png").arg(n, 2, 10, QChar('0')))
        .convertToFormat(QImage::Format_ARGB32);
}

// The program folder holds the shipped tree pictures while a test runs.
struct ShippedPictures {
    QString saved = exefolder;
    ShippedPictures() { exefolder = testsupport::sourceDir() + "/data/tessel4"; }
    ~ShippedPictures() { exefolder = saved; }
};

// Each node shows its level's picture: in style Ａ with the template tree hidden the five
// levels' own pictures, else the closed or open folder of its level, and the selected node
// the selected picture.
TEST_F(TreeWindowTest, NodesShowTheirLevelsPictures) {
    ShippedPictures pictures;
    ASSERT_TRUE(st.tree.flagsinhousiki);
    TreeNode* kubun = st.tree.nodeAt(2);
    TreeNode* koushu = st.tree.addChild(kubun, "舗装工");
    TreeNode* syubetu = st.tree.addChild(koushu, "表層工");
    TreeNode* saibetu = st.tree.addChild(syubetu, "細別");
    st.tree.addChild(saibetu, "さらに下");
    st.tree.selected = st.tree.nodeAt(0);
    form->treeUpdatedisplay();
    const struct {
        int node;
        int picture;
    } styleA[] = {{0, 12}, {2, 13}, {3, 14}, {4, 15}, {5, 16}};
    for (const auto& c : styleA)
        EXPECT_EQ(shownPicture(form->itemOfNode(st.tree.nodeAt(c.node))), shippedPicture(c.picture)) << c.node;
    EXPECT_NE(shippedPicture(12), shippedPicture(13));

    // Style Ｂ: closed and open folders by level, the open selected root with picture 1.
    form->yousikiButtonClick();
    st.tree.nodeAt(0)->expanded = true;
    form->treeUpdatedisplay();
    QTreeWidgetItem* root = form->itemOfNode(st.tree.nodeAt(0));
    EXPECT_EQ(shownPicture(root), shippedPicture(3));
    EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(1));
    EXPECT_EQ(shownPicture(form->itemOfNode(st.tree.nodeAt(1))), shippedPicture(4));  // level 1, no children
    EXPECT_EQ(shownPicture(form->itemOfNode(st.tree.nodeAt(1)), QIcon::Selected), shippedPicture(0));
    EXPECT_EQ(shownPicture(form->itemOfNode(st.tree.nodeAt(6))), shippedPicture(2));  // level 5 as level 0
}

// The template tree's nodes show their level's closed or open folder.
TEST_F(TreeWindowTest, TemplateNodesShowTheirPictures) {
    ShippedPictures pictures;
    AlbumTree other;
    other.addChild(other.addChild(nullptr, "工事"), "施工状況写真");
    write_tree_file(other, templatePath("元.tree"), false, svc);
    plat::writeCp932Lines(templatePath("元.tree"), {"2#2", "0", "0", "10"});
    TmototreeForm moto(st.tree, svc);
    ASSERT_TRUE(moto.open(templatePath("元.tree")));
    QTreeWidgetItem* root = moto.motoTV->topLevelItem(0);
    ASSERT_TRUE(root->isExpanded());
    EXPECT_EQ(shownPicture(root), shippedPicture(3));
    EXPECT_EQ(shownPicture(root->child(0)), shippedPicture(4));
    EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(1));  // the first node, selected
    moto.motoTV->collapseItem(root);
    moto.refresh();
    EXPECT_EQ(shownPicture(root), shippedPicture(2));
    EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(0));
}

// A folder opened or closed in the view, or another one chosen, shows its picture at once, with
// no redraw between: the open folder of its level while open (style Ｂ), the selected open picture
// while chosen and open; in style Ａ the levels 0 .. 4 keep their own pictures, open or not.
TEST_F(TreeWindowTest, FoldersOpenedInTheViewShowTheirPictureAtOnce) {
    ShippedPictures pictures;
    // A node more redraws the whole view, now with the shipped pictures.
    st.tree.addChild(st.tree.nodeAt(0), "追加");
    form->treeUpdatedisplay();
    form->show();
    const struct {
        const char* style;
        int closed, open;  // of the root, level 0
    } styles[] = {{"様式Ａ", 12, 12}, {"様式Ｂ", 2, 3}};
    for (const auto& s : styles) {
        if (st.tree.yousiki != QString::fromUtf8(s.style)) form->yousikiButtonClick();
        ASSERT_EQ(st.tree.yousiki, QString::fromUtf8(s.style));
        QTreeWidgetItem* root = form->itemOfNode(st.tree.nodeAt(0));
        QTreeWidgetItem* other = form->itemOfNode(st.tree.nodeAt(1));
        form->TV->collapseItem(root);
        form->TV->setCurrentItem(root);
        EXPECT_EQ(shownPicture(root), shippedPicture(s.closed)) << s.style;
        EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(0)) << s.style;
        form->TV->expandItem(root);
        EXPECT_TRUE(st.tree.nodeAt(0)->expanded) << s.style;
        EXPECT_EQ(shownPicture(root), shippedPicture(s.open)) << s.style;
        EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(1)) << s.style;
        form->TV->setCurrentItem(other);
        EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(0)) << s.style << ": no longer chosen";
        form->TV->collapseItem(root);
        EXPECT_EQ(shownPicture(root), shippedPicture(s.closed)) << s.style;
    }

    // The template tree the same way.
    AlbumTree tmpl;
    tmpl.addChild(tmpl.addChild(nullptr, "工事"), "施工状況写真");
    write_tree_file(tmpl, templatePath("元.tree"), false, svc);
    TmototreeForm moto(st.tree, svc);
    ASSERT_TRUE(moto.open(templatePath("元.tree")));
    moto.show();
    QTreeWidgetItem* root = moto.motoTV->topLevelItem(0);
    moto.motoTV->collapseItem(root);
    moto.motoTV->setCurrentItem(root);
    EXPECT_EQ(shownPicture(root), shippedPicture(2));
    moto.motoTV->expandItem(root);
    EXPECT_EQ(shownPicture(root), shippedPicture(3));
    EXPECT_EQ(shownPicture(root, QIcon::Selected), shippedPicture(1));
}

// A press on the album tree redraws it and the thumbnail pane: counts changed meanwhile show at
// once, and the items under the mouse and the scroll stay.
TEST_F(TreeWindowTest, PressRedrawsTheTreeInPlace) {
    form->show();
    form->TV->expandAll();
    QTreeWidgetItem* item = form->itemOfNode(st.tree.nodeAt(3));
    ASSERT_NE(item, nullptr);
    st.tree.nodeAt(3)->data->alist << "/p/P2.JPG";
    int thumbRedraws = 0;
    QObject::connect(&work, &Work::selectionChanged, [&] { ++thumbRedraws; });
    QTest::mousePress(form->TV->viewport(), Qt::LeftButton, {}, form->TV->visualItemRect(item).center());
    EXPECT_EQ(form->itemOfNode(st.tree.nodeAt(3)), item);
    EXPECT_TRUE(item->text(0).endsWith("(1-1)")) << item->text(0).toStdString();
    EXPECT_GE(thumbRedraws, 1);
    EXPECT_EQ(st.tree.selected, st.tree.nodeAt(3));
    QTest::mouseRelease(form->TV->viewport(), Qt::LeftButton, {}, form->TV->visualItemRect(item).center());
}

// Every press on the template tree redraws it first; what the user expanded stays expanded.
TEST_F(TreeWindowTest, TemplatePressRedrawsTheTree) {
    AlbumTree other;
    TreeNode* r = other.addChild(nullptr, "工事");
    other.addChild(other.addChild(r, "施工状況写真"), "道路土工");
    write_tree_file(other, templatePath("元.tree"), false, svc);
    TmototreeForm moto(st.tree, svc);
    ASSERT_TRUE(moto.open(templatePath("元.tree")));
    moto.show();
    moto.motoTV->expandAll();
    QTreeWidgetItem* leaf = moto.motoTV->topLevelItem(0)->child(0)->child(0);
    moto.tree().nodeAt(2)->data->alist << "/p/x.jpg";
    QTest::mousePress(moto.motoTV->viewport(), Qt::LeftButton, {}, moto.motoTV->visualItemRect(leaf).center());
    EXPECT_EQ(moto.motoTV->topLevelItem(0)->child(0)->child(0), leaf);
    EXPECT_EQ(leaf->text(0), "道路土工 ( 1 )");
    EXPECT_TRUE(moto.motoTV->topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(moto.motoTV->currentItem(), leaf);
    QTest::mouseRelease(moto.motoTV->viewport(), Qt::LeftButton, {}, moto.motoTV->visualItemRect(leaf).center());
}

// ツリー編集開始 takes the right button too: the layout dialog comes first, and closed without OK
// it leaves tree edit off. The left button asks nothing.
TEST_F(TreeWindowTest, RightPressOnTreeEditAsksForTheLayoutFirst) {
    form->show();
    int& asked = layoutAsked;
    int entered = 0;
    QObject::connect(form.get(), &TtreeForm::editModeEntered, [&] { ++entered; });
    QTest::mousePress(form->treehensyuubtn, Qt::RightButton);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(form->editMode());
    EXPECT_EQ(entered, 0);
    layoutOk = true;
    QTest::mousePress(form->treehensyuubtn, Qt::RightButton);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(form->editMode());
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(form->treeopenbtn->isVisible());

    st.gamenstyleno = 2;
    form->change_to_non_editmode();
    QTest::mouseClick(form->treehensyuubtn, Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(form->editMode());
    EXPECT_EQ(entered, 2);
}

// A folder name or rename dialog asked for while one of its kind is open tells its box first and
// is shown all the same; cancelled, the tree stays as it was.
TEST_F(TreeWindowTest, SecondNameDialogIsToldAndShown) {
    form->show();
    ASSERT_TRUE(form->enterEditMode());
    st.tree.selected = st.tree.nodeAt(1);
    const int nodes = st.tree.count();
    QStringList shown;
    services.answerDialog = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    struct Case {
        const char* name;
        DialogKind& kind;
        std::function<void()> open;
        QString box;
        QString dialog;
    };
    const Case cases[] = {
        {"same level", dialog_kind<TnodenameinputDlg>(), [&] { form->addSameLevel(); }, "error #322-2",
         "t4::TnodenameinputDlg"},
        {"lower level", dialog_kind<TnodenameinputDlg>(), [&] { form->addLowerLevel(); }, "error #322-3",
         "t4::TnodenameinputDlg"},
        {"rename", dialog_kind<Tnoderenamedlg>(), [&] { form->renameSelected(); }, "error #21215",
         "t4::Tnoderenamedlg"},
    };
    for (const Case& c : cases) {
        rec.boxes.clear();
        shown.clear();
        {
            const OneAtATime held(c.kind);
            c.open();
        }
        EXPECT_EQ(rec.boxes, QStringList{c.box}) << c.name;
        EXPECT_EQ(shown, QStringList{c.dialog}) << c.name;
        rec.boxes.clear();
        c.open();
        EXPECT_TRUE(rec.boxes.isEmpty()) << c.name;
    }
    EXPECT_EQ(st.tree.count(), nodes);
}

// A new folder's name refused (the mark 「■」 joins 工種, 種別 and 細別) comes back in the name
// dialog as typed, to be mended there; the mended name is added.
TEST_F(TreeWindowTest, RefusedNewFolderNameComesBackAsTyped) {
    ASSERT_TRUE(form->enterEditMode());
    st.tree.selected = st.tree.nodeAt(1);
    const int nodes = st.tree.count();
    QStringList offered;
    services.answerDialog = [&](QDialog& d) {
        auto* dlg = qobject_cast<TnodenameinputDlg*>(&d);
        if (!dlg || offered.size() == 3) return int(QDialog::Rejected);
        offered << dlg->edit1->text();
        dlg->edit1->setText(offered.size() == 1 ? QStringLiteral(" 道路■土工 ") : dlg->edit1->text().replace("■", "・"));
        return int(QDialog::Accepted);
    };
    form->addLowerLevel();
    EXPECT_EQ(offered, (QStringList{"", QStringLiteral(" 道路■土工 ")}));
    ASSERT_EQ(dialogs.infos.size(), 1);
    EXPECT_TRUE(dialogs.infos[0].contains(QStringLiteral("「■」"))) << dialogs.infos[0].toStdString();
    ASSERT_EQ(st.tree.count(), nodes + 1);
    bool added = false;
    for (const TreeNode* n : st.tree.preorder()) added |= n->text == QStringLiteral("道路・土工");
    EXPECT_TRUE(added);
}

// Tree edit numbers every folder's record as it begins; a folder without its record cannot be
// numbered, so tree edit does not begin and the tree stays in normal input.
TEST_F(TreeWindowTest, FolderWithoutRecordKeepsTreeEditOff) {
    st.tree.nodeAt(3)->data.reset();
    int entered = 0;
    QObject::connect(form.get(), &TtreeForm::editModeEntered, [&] { ++entered; });
    form->treehensyuubtnMouseDown(Qt::LeftButton);
    EXPECT_EQ(rec.boxes, QStringList{"error #3933"});
    EXPECT_FALSE(form->editMode());
    EXPECT_NE(st.gamenstyleno, 1);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(st.tree.nodeAt(1)->data->idno, -1);  // nothing numbered
}

}  // namespace

// Every shipped screen style that shows the album tree, at 1024 wide: the window's narrowest
// width fits the style's width, and laid out at that width no visible button runs past the edge.
TEST_F(TreeWindowTest, FitsTheWidthOfEachShippedStyle) {
    testsupport::ScriptedDialogs rulesBoxes;
    ASSERT_TRUE(parse_siyoujyouken(testsupport::sourceDir() + "/data/tessel4/使用条件original.txt", rulesBoxes));
    ASSERT_TRUE(st.tree.flagsinhousiki);
    int checked = 0;
    for (int no = 1; no <= 9; ++no) {
        const int width = gamenstyle_table[no]->width[3];
        if (width < 10) continue;
        SCOPED_TRACE(QString("style %1, width %2").arg(no).arg(width).toStdString());
        st.gamenstyleno = no;
        if (no == 1) form->change_to_editmode();
        else form->change_to_non_editmode();
        EXPECT_LE(form->minimumSizeHint().width(), width);
        form->resize(width, 639);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->width(), width);
        for (QPushButton* b : form->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            const QRect r(b->mapTo(form.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(form->rect().contains(r)) << b->text().toStdString();
        }
        const QRect tv(form->TV->mapTo(form.get(), QPoint(0, 0)), form->TV->size());
        EXPECT_TRUE(form->rect().contains(tv));
        EXPECT_GT(tv.height(), 300);
        form->hide();
        ++checked;
    }
    EXPECT_GT(checked, 1);  // the normal input style and tree edit at least
}

// A drop pastes a copy when Ctrl was held at the press that began the drag and moves the folder
// otherwise, whatever keys are held at the drop; with the template tree hidden it does nothing.
TEST_F(TreeWindowTest, DropFollowsThePressAndNeedsTheTemplateTreeBesideIt) {
    form->show();
    form->enterEditMode();
    form->TV->expandAll();
    const auto node = [this](const QString& text) -> TreeNode* {
        for (TreeNode* n : st.tree.preorder())
            if (n->text.startsWith(text)) return n;
        return nullptr;
    };
    TreeNode* source = node(QStringLiteral("着手前及び完成写真"));
    TreeNode* target = node(QStringLiteral("施工状況写真"));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    const auto pressOn = [this](TreeNode* n, Qt::KeyboardModifiers keys) {
        const QPoint at = form->TV->visualItemRect(form->itemOfNode(n)).center();
        QTest::mousePress(form->TV->viewport(), Qt::LeftButton, keys, at);
        QTest::mouseRelease(form->TV->viewport(), Qt::LeftButton, keys, at);
    };
    const size_t before = st.tree.preorder().size();

    pressOn(source, Qt::ControlModifier);
    form->dropOnTree(form->itemOfNode(target), false);
    EXPECT_EQ(st.tree.preorder().size(), before) << "dropped with the template tree hidden";

    templateWidth = 200;
    pressOn(source, Qt::ControlModifier);
    form->dropOnTree(form->itemOfNode(target), false);
    const size_t copied = st.tree.preorder().size();
    EXPECT_GT(copied, before);
    EXPECT_NE(node(QStringLiteral("着手前及び完成写真")), nullptr);

    // Pressed without Ctrl: the folder moves to the end of its level.
    source = node(QStringLiteral("着手前及び完成写真"));
    pressOn(source, Qt::NoModifier);
    form->dropOnTree(form->itemOfNode(node(QStringLiteral("施工状況写真"))), false);
    EXPECT_EQ(st.tree.preorder().size(), copied);
    const TreeNode* root = st.tree.nodeAt(0);
    ASSERT_FALSE(root->children().empty());
    EXPECT_TRUE(root->children().back()->text.startsWith(QStringLiteral("着手前及び完成写真")))
        << root->children().back()->text.toStdString();
}

// 戻る tells the guide that its entry 34 was met, then leaves through 通常入力 of the main window.
TEST_F(TreeWindowTest, BackButtonTellsTheGuideAndLeavesThroughNormalInput) {
    form->show();
    form->enterEditMode();
    ASSERT_TRUE(form->treemodorubtn->isVisible());
    services.closedGuides.clear();
    form->treemodorubtn->click();
    EXPECT_EQ(services.closedGuides, QList<int>{34});
    EXPECT_EQ(normalInput, 1);
}
