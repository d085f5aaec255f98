/*
 * Checks how guide text and control captions are brought to a common form and matched to places on
 * screen. The first two tests work on strings alone. The other two build real windows, show them
 * and let events run, then compare the rectangles returned with the global rectangles of the
 * widgets, so they need a running QApplication.
 */
#include "guide/guidenames.h"

#include "commonui/makatibutton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace guide;

TEST(GuideNames, BracketNamesInOrderEachOnce) {
    // 次へ stands twice in the text but comes back once, at the place of its first appearance.
    EXPECT_EQ(bracket_names(QStringLiteral("【次へ】を押し、【入力完了】で閉じます。【次へ】")),
              (QStringList{QStringLiteral("次へ"), QStringLiteral("入力完了")}));
    // An empty pair gives no name, and a closing bracket ahead of an opening one does not form a
    // pair.
    EXPECT_TRUE(bracket_names(QStringLiteral("【】も 】【 も名前ではない")).isEmpty());
}

TEST(GuideNames, CaptionsReadAsTheUserReadsThem) {
    // A single & is dropped as a shortcut mark while && leaves one &; full-width spaces go even
    // between characters, and a line break joins its two lines.
    struct Case {
        QString caption, plain;
    } const cases[] = {
        {QStringLiteral("保存(&S)"), QStringLiteral("保存(S)")},
        {QStringLiteral("A&&B"), QStringLiteral("A&B")},
        {QStringLiteral("　　　場所情報　　　"), QStringLiteral("場所情報")},
        {QStringLiteral("保　存"), QStringLiteral("保存")},
        {QStringLiteral("CORINSで入力した\nデータを読み込む"), QStringLiteral("CORINSで入力したデータを読み込む")},
    };
    for (const Case& c : cases) EXPECT_EQ(plain_caption(c.caption), c.plain) << c.caption.toStdString();
}

// Buttons, multi-line buttons, tabs and menu items are found where they show; hidden ones and
// ones of another window are not.
TEST(GuideNames, NamedControlsAreFoundWhereTheyShow) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* bar = new QMenuBar(&w);
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(QStringLiteral("上書き保存(&S)"));
    layout->setMenuBar(bar);
    auto* tabs = new QTabWidget(&w);
    tabs->addTab(new QWidget, QStringLiteral("工事件名等"));
    tabs->addTab(new QWidget, QStringLiteral("　　　場所情報　　　"));
    layout->addWidget(tabs);
    auto* done = new QPushButton(QStringLiteral("入力完了"), &w);
    layout->addWidget(done);
    auto* service = new t4::TMakatiButton(&w);
    service->setCaptionLines({QStringLiteral("境界座標入力支援サービス"), QStringLiteral("を利用して座標を求める")});
    layout->addWidget(service);
    auto* hidden = new QPushButton(QStringLiteral("隠れた"), &w);
    layout->addWidget(hidden);
    // Hidden explicitly before the window is shown, so w.show() does not bring it back with the
    // other children.
    hidden->hide();
    QWidget other;
    new QPushButton(QStringLiteral("よそ"), &other);
    w.resize(500, 400);
    w.show();
    other.show();
    // The layout must have placed the controls before their rectangles are read below.
    QApplication::processEvents();

    auto at = [](const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); };
    EXPECT_EQ(named_places(&w, QStringLiteral("入力完了")), QList<QRect>{at(done)});
    EXPECT_EQ(named_places(&w, QStringLiteral("境界座標入力支援サービスを利用して座標を求める")), QList<QRect>{at(service)});
    EXPECT_EQ(named_places(&w, QStringLiteral("境界座標入力支援サービス")), QList<QRect>{at(service)});  // its first line
    // A later line alone is no name: only the whole caption or its first line matches.
    EXPECT_TRUE(named_places(&w, QStringLiteral("を利用して座標を求める")).isEmpty());
    const QTabBar* tabBar = tabs->findChild<QTabBar*>();
    // tabRect is in tab bar coordinates, so it is mapped to the screen; the place expected is the
    // tab itself, not its page.
    const QRect tab(tabBar->mapToGlobal(tabBar->tabRect(1).topLeft()), tabBar->tabRect(1).size());
    EXPECT_EQ(named_places(&w, QStringLiteral("場所情報")), QList<QRect>{tab});
    const QRect title(bar->mapToGlobal(bar->actionGeometry(file->menuAction()).topLeft()),
                      bar->actionGeometry(file->menuAction()).size());
    // The menu is closed, so its item is expected at the menu's title on the bar.
    EXPECT_EQ(named_places(&w, QStringLiteral("上書き保存(S)")), QList<QRect>{title});
    EXPECT_TRUE(named_places(&w, QStringLiteral("隠れた")).isEmpty());
    // This button is on screen too; it is left out because it does not belong to w.
    EXPECT_TRUE(named_places(&w, QStringLiteral("よそ")).isEmpty());
    EXPECT_TRUE(named_places(&w, QStringLiteral("並び替え")).isEmpty());
}

// A text that gives required items by their colour speaks of the labels shown in it, with their
// fields; labels in another colour are not spoken of.
TEST(GuideNames, ItemsNamedByTheirColourAreSpokenOf) {
    QWidget w;
    auto* required = new QLabel(QStringLiteral("工事名称"), &w);
    required->setGeometry(10, 10, 80, 20);
    required->setStyleSheet(QStringLiteral("QLabel { color: #ff00ff; }"));
    auto* requiredField = new QLineEdit(&w);
    // Label and field share a centre line: 10 + 20 / 2 = 20 and 8 + 24 / 2 = 20. The second pair
    // does so at 60.
    requiredField->setGeometry(100, 8, 200, 24);
    auto* other = new QLabel(QStringLiteral("工事番号"), &w);
    other->setGeometry(10, 50, 80, 20);
    other->setStyleSheet(QStringLiteral("QLabel { color: #0000ff; }"));
    auto* otherField = new QLineEdit(&w);
    otherField->setGeometry(100, 48, 200, 24);
    w.resize(320, 90);
    w.show();
    QApplication::processEvents();
    auto at = [](const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); };
    const QList<QRect> spoken = spoken_places(&w, QStringLiteral("項目名が赤紫の文字の欄は必ず入力する項目です。"));
    EXPECT_TRUE(spoken.contains(at(required)));
    EXPECT_TRUE(spoken.contains(at(requiredField)));
    EXPECT_FALSE(spoken.contains(at(other)));
    EXPECT_FALSE(spoken.contains(at(otherField)));
    // The magenta label is still showing, but this text mentions no colour, so nothing is
    // returned.
    EXPECT_TRUE(spoken_places(&w, QStringLiteral("工期を入力します。")).isEmpty());
}
