#include "ledger/albumtree.h"
#include "ledger/photorecord.h"
#include "ledgertestsupport.h"

#include <gtest/gtest.h>
#include <functional>

using namespace t4;

TEST(PhotoRecord, ClearKeepsReservedFieldsAndResetsLists) {
    PhotoArray photos;
    ASSERT_TRUE(photos.create_initialize_sdata(1));
    tsdata& d = *photos.sdata(1);
    d.kousyu = QStringLiteral("道路土工");
    d.syubetu = QStringLiteral("掘削工");
    d.saibetu = QStringLiteral("土砂");
    d.a[3] = QStringLiteral("予備");
    d.title = QStringLiteral("題");
    d.satueibi = 100;
    d.kousyuno = 4;
    d.setSankouzu(2, "a.jpg", "日本語", "題");
    d.othersmemolist = {QStringLiteral("請負者説明文：x")};
    ledgertest::Recorder rec;
    photos.initialize_sdata(1, false, nullptr, rec.services());
    EXPECT_EQ(d.kousyu, QStringLiteral("道路土工"));
    EXPECT_EQ(d.syubetu, QStringLiteral("掘削工"));
    EXPECT_EQ(d.saibetu, QStringLiteral("土砂"));
    EXPECT_EQ(d.a[3], QStringLiteral("予備"));
    EXPECT_TRUE(d.title.isEmpty());
    EXPECT_EQ(d.kousyuno, -1);
    EXPECT_EQ(d.satueibi, todayDayCount());
    EXPECT_EQ(d.sankouzufilenamelist, QStringList{QString()});
    EXPECT_EQ(d.sankouzunihongofilenamelist, QStringList{QString()});
    EXPECT_EQ(d.sankouzutitlelist, QStringList{QString()});
    EXPECT_TRUE(d.othersmemolist.isEmpty());
}

// The reserved texts read empty until set, and a copied record carries its own.
TEST(PhotoRecord, ReservedTextsAreCopiedWithTheRecord) {
    tsdata d;
    const tsdata& unset = d;
    for (std::size_t i = 0; i < ReservedTexts::size(); ++i) EXPECT_TRUE(unset.a[i].isNull()) << i;
    d.a[0] = QStringLiteral("一");
    d.a[9] = QStringLiteral("十");
    tsdata copied = d;
    tsdata assigned;
    assigned.a[5] = QStringLiteral("消える");
    assigned = d;
    d.a[0] = QStringLiteral("変更");
    for (const tsdata* c : {&copied, &assigned}) {
        EXPECT_EQ(c->a[0], QStringLiteral("一"));
        EXPECT_EQ(c->a[9], QStringLiteral("十"));
        EXPECT_TRUE(c->a[5].isEmpty());
    }
    assigned = tsdata();
    EXPECT_TRUE(std::as_const(assigned).a[9].isEmpty());
}

TEST(PhotoRecord, ClearWithNodeUpdateTakesThePhotoOutOfItsNode) {
    AlbumTree tree;
    TreeNode* n = tree.addChild(nullptr, QStringLiteral("工事"));
    n->data->alist = {"/p/a.jpg", "/p/b.jpg", "/p/a.jpg"};
    PhotoArray photos;
    photos.create_initialize_sdata(1);
    photos.sdata(1)->filename = "/p/a.jpg";
    photos.sdata(1)->kousyuno = 0;
    ledgertest::Recorder rec;
    photos.initialize_sdata(1, true, &tree, rec.services());
    EXPECT_EQ(n->data->alist, (QStringList{"/p/b.jpg", "/p/a.jpg"}));
    EXPECT_TRUE(rec.boxes.isEmpty());

    // Not in its node's list: reported, and the record is cleared all the same.
    photos.sdata(1)->filename = "/p/c.jpg";
    photos.sdata(1)->kousyuno = 0;
    photos.initialize_sdata(1, true, &tree, rec.services());
    EXPECT_EQ(rec.boxes, QStringList{"error #3351"});
    EXPECT_TRUE(photos.sdata(1)->filename.isEmpty());
}

// Cleared records share their drawing lists of one empty entry; a change to one record's list,
// however it is made, leaves the others and the next cleared record as they were.
TEST(PhotoRecord, SharedEmptyDrawingListsChangeApart) {
    const std::function<void(tsdata&)> changes[] = {
        [](tsdata& d) { d.setSankouzu(0, "z.jpg", "図", "題"); },
        [](tsdata& d) { d.sankouzufilenamelist[0] = "z.jpg"; },
        [](tsdata& d) { d.sankouzufilenamelist.append("z.jpg"); },
        [](tsdata& d) { d.sankouzufilenamelist.first().append(u'z'); },
        [](tsdata& d) { d.sankouzufilenamelist.clear(); },
        [](tsdata& d) { d.sankouzufilenamelist.reserve(4); d.sankouzufilenamelist.removeFirst(); },
    };
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        tsdata a, b;
        clear_sdata(a);
        clear_sdata(b);
        QStringList copy = a.sankouzufilenamelist;
        changes[k](a);
        EXPECT_NE(a.sankouzufilenamelist, QStringList{QString()}) << k;
        for (const QStringList* l : {&std::as_const(b.sankouzufilenamelist), &std::as_const(copy), &oneEmptyEntry()}) {
            ASSERT_EQ(l->size(), 1) << k;
            EXPECT_TRUE(l->first().isNull()) << k;
        }
        clear_sdata(a);
        EXPECT_EQ(a.sankouzufilenamelist, QStringList{QString()}) << k;
        EXPECT_EQ(a.sankouzutitlelist, QStringList{QString()}) << k;
    }
}

TEST(PhotoRecord, CopyReplacesTheTargetsDrawingLists) {
    tsdata from, to;
    clear_sdata(from);
    clear_sdata(to);
    from.setSankouzu(1, "z2.jpg", "図2", "題2");
    from.setSankouzu(0, "z1.jpg", "図1", "題1");
    for (int i = 0; i < 5; ++i) to.setSankouzu(i, "old", "old", "old");
    from.flagdaihyou = true;
    from.kousyuno = 7;
    from.othersmemolist = {"a", "b"};
    to.kousyu = QStringLiteral("残る");
    ledgertest::Recorder rec;
    copy_sdata(from, to, rec.services());
    EXPECT_EQ(to.sankouzufilenamelist, (QStringList{"z1.jpg", "z2.jpg"}));
    EXPECT_EQ(to.sankouzutitlelist, (QStringList{"題1", "題2"}));
    EXPECT_TRUE(to.flagdaihyou);
    EXPECT_EQ(to.kousyuno, 7);
    EXPECT_EQ(to.othersmemolist, (QStringList{"a", "b"}));
    EXPECT_EQ(to.kousyu, QStringLiteral("残る"));
    EXPECT_TRUE(rec.boxes.isEmpty());

    from.sankouzutitlelist.removeLast();
    copy_sdata(from, to, rec.services());
    EXPECT_EQ(rec.boxes, QStringList{"errror #874"});
    EXPECT_EQ(to.sankouzufilenamelist.size(), 2);
}

TEST(PhotoRecord, SettersRefuseWhatTheLedgerCannotHold) {
    tsdata d;
    clear_sdata(d);
    struct Case {
        QString value;
        bool ok;
    };
    const Case cases[] = {{QStringLiteral("普通の題"), true},
                          {QStringLiteral("100%#の題"), false},
                          {QStringLiteral("改行\r\nあり"), false},
                          {QStringLiteral("改行\nあり"), false},
                          {QStringLiteral("絵文字😀"), false},
                          {QStringLiteral("～①㈱"), true},
                          {QStringLiteral("\"!%は題では可"), true},
                          // CP932 keeps these as ～ and －: refused, not changed on the way.
                          {QStringLiteral("1〜2"), false},
                          {QStringLiteral("−5"), false},
                          {QStringLiteral("題𠮷"), false}};
    for (const Case& c : cases) {
        QString why;
        d.title = QStringLiteral("前");
        EXPECT_EQ(d.setField(PhotoField::title, c.value, &why), c.ok) << c.value.toStdString();
        EXPECT_EQ(why.isEmpty(), c.ok);
        EXPECT_EQ(d.title, c.ok ? c.value : QStringLiteral("前"));
    }
    QString why;
    // The refusal names the field and the character whole, outside the BMP too.
    EXPECT_FALSE(d.setField(PhotoField::title, QStringLiteral("題𠮷"), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("写真タイトルに「𠮷」(U+20BB7) は使えません。"))) << why.toStdString();
    EXPECT_FALSE(d.setField(PhotoField::satueikasyo, QStringLiteral("1〜2"), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("撮影箇所に「〜」(U+301C) は使えません。"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("「～」を使ってください"))) << why.toStdString();
    EXPECT_FALSE(d.setOthersmemo({"一行目", "二\n行"}, &why));
    EXPECT_TRUE(d.othersmemolist.isEmpty());
    EXPECT_FALSE(d.setFilename("/a\nb.jpg", &why));
    EXPECT_TRUE(d.setFilename("/a/b%#.jpg", &why));  // the file line has no field separator
}

// The save's check of a whole record: every field and list value, the field separator only on
// the field lines.
TEST(PhotoRecord, StorageProblemFindsWhatAnyValueCannotHold) {
    struct Case {
        const char* what;
        std::function<void(tsdata&)> set;
        bool ok;
    };
    const Case cases[] = {
        {"clean", [](tsdata&) {}, true},
        {"percent alone", [](tsdata& d) { d.title = QStringLiteral("100%の題"); }, true},
        {"separator in the file name", [](tsdata& d) { d.filename = QStringLiteral("/a/b%#.jpg"); }, true},
        {"separator in a memo", [](tsdata& d) { d.othersmemolist = {QStringLiteral("a%#b")}; }, true},
        {"separator in the title", [](tsdata& d) { d.title = QStringLiteral("a%#b"); }, false},
        {"separator in the class", [](tsdata& d) { d.kubun = QStringLiteral("%#"); }, false},
        {"separator in the place", [](tsdata& d) { d.satueikasyo = QStringLiteral("x%#"); }, false},
        {"CR in the file name", [](tsdata& d) { d.filename = QStringLiteral("/a\rb.jpg"); }, false},
        {"LF in the value", [](tsdata& d) { d.kanriti = QStringLiteral("a\nb"); }, false},
        {"LF in a drawing title", [](tsdata& d) { d.sankouzutitlelist = {QStringLiteral("x"), QStringLiteral("a\nb")}; }, false},
        {"CR in a memo", [](tsdata& d) { d.othersmemolist = {QStringLiteral("a"), QStringLiteral("b\r")}; }, false},
    };
    for (const Case& c : cases) {
        tsdata d;
        clear_sdata(d);
        d.filename = QStringLiteral("/a/b.jpg");
        d.title = QStringLiteral("題");
        c.set(d);
        EXPECT_EQ(d.storageProblem(false).isEmpty(), c.ok) << c.what;
        EXPECT_EQ(d.storageProblem(true).isEmpty(), c.ok) << c.what;
    }
}

TEST(PhotoArray, CapacityIsEnforced) {
    PhotoArray photos;
    QString why;
    EXPECT_FALSE(photos.create_initialize_sdata(PhotoArray::kCapacity + 1, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(photos.sdata(PhotoArray::kCapacity + 1), nullptr);

    photos.sdatasuu = 9999;  // 3333 full pages
    EXPECT_FALSE(photos.append_page(&why));
    EXPECT_EQ(photos.sdatasuu, 9999);

    PhotoArray small;
    ASSERT_TRUE(small.append_page());
    EXPECT_EQ(small.sdatasuu, 3);
    EXPECT_NE(small.sdata(3), nullptr);
    EXPECT_EQ(PhotoArray::pageOf(4), 2);
    EXPECT_EQ(PhotoArray::slotOf(6), 3);
}

// Records made together in one block live on their own: the maker lets go of the block first,
// records then go in any order (freed in the array, replaced, cleared with it), and each keeps
// its values until it goes and lets go of them when it does.
TEST(PhotoArray, RecordsOfOneBlockLiveAndGoOnTheirOwn) {
    const QString title = QStringLiteral("配筋状況 %1").arg(7);  // shared by the records' copies
    PhotoArray photos;
    RecordPtr dropped;
    {
        RecordBlock* block = RecordBlock::create(4);
        for (int i = 0; i < 4; ++i) {
            RecordPtr d = block->make(i);
            d->title = title;
            d->a[9] = QString::number(i);
            if (i == 2) dropped = std::move(d);
            else photos.adopt_sdata(i + 1, std::move(d));
        }
        block->release();
    }
    EXPECT_FALSE(title.isDetached());
    dropped.reset();
    photos.sdata_free(1);
    ASSERT_NE(photos.sdata(4), nullptr);
    EXPECT_EQ(photos.sdata(4)->title, title);
    EXPECT_EQ(photos.sdata(4)->a[9], QStringLiteral("3"));
    photos.adopt_sdata(2, PhotoArray::new_sdata());  // a record of its own in a block's place
    EXPECT_FALSE(title.isDetached());
    photos.clear();
    EXPECT_TRUE(title.isDetached());
}

// Records freed together (the array cleared, or replaced by another) give back what their
// strings and lists share with others; a list also held elsewhere keeps its strings.
TEST(PhotoArray, FreedRecordsGiveBackWhatTheyShare) {
    const QString title = QStringLiteral("配筋状況 %1").arg(9);
    const QString memo = QStringLiteral("請負者説明文：%1").arg(9);
    QStringList memoCopy;
    for (int replace = 0; replace < 2; ++replace) {
        PhotoArray photos;
        for (int block = 0; block < 2; ++block) {
            RecordBlock* b = RecordBlock::create(3);
            if (block == 1) b->hold(3);  // the second block's records made under one hold
            for (int i = 0; i < 3; ++i) {
                RecordPtr d = block == 1 ? b->makeHeld(i) : b->make(i);
                d->title = d->nihongofilename = d->filename = title;
                d->othersmemolist = {memo, memo};
                d->sankouzufilenamelist = oneEmptyEntry();
                d->sankouzutitlelist = {title};
                photos.adopt_sdata(block * 3 + i + 1, std::move(d));
            }
            b->release();
        }
        photos.create_initialize_sdata(7);
        photos.sdata(7)->title = title;
        photos.sdatasuu = 7;
        memoCopy = photos.sdata(5)->othersmemolist;
        if (replace) {
            PhotoArray other;
            other.append_page();
            other.sdatasuu = 3;
            photos = std::move(other);
            EXPECT_EQ(photos.sdatasuu, 3);
            EXPECT_NE(photos.sdata(3), nullptr);
            EXPECT_EQ(photos.sdata(4), nullptr);
        } else {
            photos.clear();
        }
        EXPECT_EQ(memoCopy, (QStringList{memo, memo})) << replace;
        EXPECT_FALSE(memo.isDetached()) << replace;
        memoCopy.clear();
        EXPECT_TRUE(memo.isDetached()) << replace;
        EXPECT_TRUE(title.isDetached()) << replace;
        EXPECT_EQ(title, QStringLiteral("配筋状況 9"));
    }
}

// Records let go of at the end of a process are not freed: the array is empty and what they hold
// stays held, also once the array itself is gone. (Freed here by hand afterwards.)
TEST(PhotoArray, RecordsAbandonedAtExitAreNotFreed) {
    const QString title = QStringLiteral("配筋状況 %1").arg(8);
    RecordBlock* block = RecordBlock::create(1);
    tsdata* first = nullptr;
    tsdata* own = nullptr;
    tsdata* inBlock = nullptr;
    {
        PhotoArray photos;
        photos.append_page();
        photos.sdata(2)->title = title;
        RecordPtr d = block->make(0);
        d->title = title;
        photos.adopt_sdata(3, std::move(d));
        first = photos.sdata(1);
        own = photos.sdata(2);
        inBlock = photos.sdata(3);
        photos.abandonAtExit();
        EXPECT_EQ(photos.sdatasuu, 0);
        EXPECT_EQ(photos.sdata(2), nullptr);
        EXPECT_EQ(photos.sdata(3), nullptr);
    }
    EXPECT_FALSE(title.isDetached());
    EXPECT_EQ(own->title, title);
    RecordPtr(first).reset();
    RecordPtr(own).reset();
    RecordPtr(inBlock, RecordDelete{block}).reset();
    block->release();
    EXPECT_TRUE(title.isDetached());
}
