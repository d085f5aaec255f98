/*
 * Builds the classification tree from small in-memory photo lists and a generated index file, then
 * checks what is displayed and selected. The index file supplies the folder nodes, while the photo
 * list supplies the classes below the photo node and their counts. Nodes are compared as dotted
 * text in display order, so one list covers nesting, order and counts together. The search checks
 * need no tree and run on a photo list alone.
 */
#include "platform/cp932.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/browsetree.h"
#include "views/xmlframe.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace viewer;

namespace {
// Arguments left out stay null strings, which end the photo's path early: with only 工事 and 施工状況写真
// given, the photo is counted directly at the category node.
tsdata photo(const QString& dai, const QString& kubun, const QString& kousyu, const QString& syubetu = QString(),
             const QString& saibetu = QString(), const QString& title = QString(), const QString& place = QString()) {
    tsdata p;
    p.syasindaibunrui = dai;
    p.syasinkubun = kubun;
    p.kousyu = kousyu;
    p.syubetu = syubetu;
    p.saibetu = saibetu;
    p.syasintitle = title;
    p.satueikasyo = place;
    return p;
}

// The last photo folder tag lies outside 基礎情報 and is written in both cases. With withPhoto false
// the name PHOTO is therefore still in the file, so a reader that ignored the enclosing block
// would find a photo folder where none is expected.
QString indexFile(const testsupport::TempDir& dir, bool withPhoto) {
    const QString path = dir.file(QStringLiteral("INDEX_C.XML"));
    QString text = QStringLiteral("<基礎情報>\r\n<打合せ簿フォルダ名>MEET</打合せ簿フォルダ名>\r\n");
    if (withPhoto) text += QStringLiteral("<写真フォルダ名>PHOTO</写真フォルダ名>\r\n");
    text += QStringLiteral("<その他フォルダ名>OTHRS</その他フォルダ名>\r\n</基礎情報>\r\n"
                           "<写真フォルダ名>PHOTO</写真フォルダ名>\r\n");
    EXPECT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
    return path;
}

QStringList texts(const browsetree& t) {
    QStringList out;
    // preorder() yields indices into nodes(), in display order. One dot goes in front for each
    // level, so level 2 gives "..工事 ( 8-0 )".
    for (int n : t.preorder()) out << QString(t.nodes()[n].level, QLatin1Char('.')) + t.nodes()[n].text;
    return out;
}
}  // namespace

// In "( a-b )" the first number counts the photos at the node or below it, the second those that
// end exactly there. 施工状況写真 shows 7-2: seven of the eight photos have that category and two of
// them name no further class.
TEST(BrowseTree, FilesPhotosWithCounts) {
    testsupport::TempDir dir;
    const tsdataarray photos{
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QString()),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("道路土工"), QStringLiteral("掘削工"), QStringLiteral("土砂掘削")),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("道路土工"), QStringLiteral("掘削工"), QStringLiteral("土砂掘削")),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QString()),
        photo(QStringLiteral("工事"), QString(), QStringLiteral("舗装工")),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("道路土工"), QStringLiteral("盛土工")),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("舗装工")),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("舗装工")),
    };
    browsetree t;
    t.build(indexFile(dir, true), photos);
    EXPECT_EQ(texts(t), (QStringList{
                            QStringLiteral("電子成果"),
                            QStringLiteral(".INDEX_C.XML"),
                            QStringLiteral(".MEET"),
                            QStringLiteral(".PHOTO ( 8-0 )"),
                            QStringLiteral("..工事 ( 8-0 )"),
                            QStringLiteral("...施工状況写真 ( 7-2 )"),
                            QStringLiteral("....道路土工 ( 3-0 )"),
                            QStringLiteral(".....掘削工 ( 2-0 )"),
                            QStringLiteral("......土砂掘削 ( 2-2 )"),
                            QStringLiteral(".....盛土工 ( 1-1 )"),
                            QStringLiteral("....舗装工 ( 2-2 )"),
                            QStringLiteral("...写真区分なし ( 1-0 )"),
                            QStringLiteral("....舗装工 ( 1-1 )"),
                            QStringLiteral(".OTHRS"),
                        }));
    EXPECT_EQ(t.plaintext(t.initialselection()), QStringLiteral("施工状況写真"));
    // "写真区分なし" sets no condition on the category.
    const std::vector<int> order = t.preorder();
    EXPECT_EQ(t.select(order[11], photos).size(), 8u);  // every photo of the major class
    // The node itself shows 1-1, but the two 舗装工 photos filed under 施工状況写真 match as well, so a
    // selection can be larger than the count displayed.
    EXPECT_EQ(t.select(order[12], photos).size(), 3u);  // every 舗装工 of the major class
    EXPECT_EQ(t.select(order[6], photos).size(), 3u);  // 道路土工
    EXPECT_EQ(t.select(order[1], photos).size(), 0u);  // a data kind selects no photos here
}

TEST(BrowseTree, WithoutPhotoFolderTheIndexNodeIsSelected) {
    testsupport::TempDir dir;
    browsetree t;
    t.build(indexFile(dir, false), {photo(QStringLiteral("工事"), QStringLiteral("着手前"), QString())});
    EXPECT_EQ(t.photonode(), -1);
    EXPECT_EQ(t.initialselection(), t.indexnode());
    EXPECT_EQ(texts(t), (QStringList{QStringLiteral("電子成果"), QStringLiteral(".INDEX_C.XML"), QStringLiteral(".MEET"),
                                     QStringLiteral(".OTHRS")}));
}

// Recognition ignores case, and the node shows the name in upper case. An unknown name gives no
// index node and exactly one message.
TEST(BrowseTree, EveryIndexFileOurWritersWriteGivesTheIndexNode) {
    struct Case {
        const char* name;
        bool indexNode;
    } cases[] = {{"INDEX_C.XML", true}, {"INDEX_D.XML", true}, {"INDEX_EC.XML", true}, {"index_ed.xml", true},
                 {"INDEX_X.XML", false}};
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const QString path = dir.file(QString::fromLatin1(c.name));
        // For INDEX_C.XML source and target are the same path and the rename fails, which the
        // second condition accepts. indexFile() stands on the left so that the file is written in
        // every round.
        ASSERT_TRUE(QFile::rename(indexFile(dir, true), path) || path.endsWith(QStringLiteral("INDEX_C.XML")));
        testsupport::ProgramScriptedDialogs boxes;
        QStringList& shown = boxes.infos;
        browsetree t;
        t.build(path, {photo(QStringLiteral("工事"), QStringLiteral("着手前"), QString())});
        EXPECT_EQ(t.indexnode() >= 0, c.indexNode) << c.name;
        // Read before the branch, so even an unrecognised index name has to leave at least two
        // nodes.
        const QString second = t.nodes()[size_t(t.preorder()[1])].text;
        if (c.indexNode) {
            EXPECT_EQ(second, QString::fromLatin1(c.name).toUpper());
            EXPECT_TRUE(shown.isEmpty()) << c.name;
            // The node after the index node carries its counts.
            EXPECT_TRUE(texts(t).contains(QStringLiteral(".PHOTO ( 1-0 )"))) << c.name;
        } else {
            EXPECT_EQ(shown, QStringList{QStringLiteral("error#8888")});
        }
    }
}

TEST(BrowseSearch, WordsPlacesAndCase) {
    tsdataarray photos{
        photo(QStringLiteral("工事"), QStringLiteral("品質管理写真"), QStringLiteral("Asphalt舗装"), QString(), QString(),
              QStringLiteral("温度測定 No.1"), QStringLiteral("No.1")),
        photo(QStringLiteral("工事"), QStringLiteral("品質管理写真"), QStringLiteral("ＡＢ舗装"), QString(), QString(),
              QStringLiteral("温度測定"), QStringLiteral("No.2")),
        photo(QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("掘削"), QString(), QString(),
              QStringLiteral("掘削状況"), QStringLiteral("No.1")),
    };
    // 平面図 occurs nowhere else in the list, so a hit shows that the attached information is
    // searched too.
    photos[2].fukajyouhou.push_back({QString(), QStringLiteral("平面図"), QStringLiteral("参考図タイトル"), QString(), QString()});
    EXPECT_EQ(search_photos(QStringLiteral("温度測定　No.1"), true, photos).size(), 1u);
    EXPECT_EQ(search_photos(QStringLiteral(" 温度測定 "), true, photos).size(), 2u);
    EXPECT_EQ(search_photos(QStringLiteral("ASPHALT"), true, photos).size(), 0u);
    EXPECT_EQ(search_photos(QStringLiteral("ASPHALT"), false, photos).size(), 1u);
    EXPECT_EQ(search_photos(QStringLiteral("ab"), false, photos).size(), 0u);  // full-width letters are not folded
    EXPECT_EQ(search_photos(QStringLiteral("平面図"), true, photos).size(), 1u);
    // A query made only of spaces holds no word and finds nothing, rather than every photo.
    EXPECT_EQ(search_photos(QStringLiteral("　 "), true, photos).size(), 0u);
    EXPECT_EQ(shooting_places(photos), (QStringList{QStringLiteral("No.1"), QStringLiteral("No.2")}));
    EXPECT_EQ(photos_at_place(QStringLiteral("No.1"), photos).size(), 2u);
}
