/*
 * Checks how a stored photo name becomes the path of a file on disk, and which names count as no
 * photo at all. The first test builds a real folder tree under a temporary directory, points a
 * LedgerState at it, and runs stored names through get_gazoufilename and then
 * check_if_gazoufileexist. The second compares the blank test in LedgerServices with a plain
 * lower-case search.
 */
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "ledgertestsupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(PhotoFiles, StoredNamesResolveToExistingFiles) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    const QString r = tmp.path();
    LedgerState st;
    st.exefolder = r + "/exe";
    // The moved photo is found relative to this path: three levels above a.moto is 移動先, which
    // holds 写真画像/q.jpg.
    st.mototyoufilename = r + QStringLiteral("/移動先/工事写真帳/成果元帳/a.moto");
    // Old and new prefixes pair by index. For /old/a/s.jpg the first pair gives none/s.jpg, which
    // is never created, so the second must be tried and gives new/a/s.jpg.
    st.yomikae_oldlist = {"/old/a", "/old"};
    st.yomikae_newlist = {r + "/none", r + "/new"};
    ledgertest::makePhoto(r + "/exe/sub/p.jpg");
    ledgertest::makePhoto(r + QStringLiteral("/移動先/写真画像/q.jpg"));
    ledgertest::makePhoto(r + "/new/a/s.jpg");
    ledgertest::makePhoto(r + QStringLiteral("/exe/デモ写真/d.jpg"));
    const QString here = ledgertest::makePhoto(r + "/here.jpg");

    struct Case {
        QString stored;
        bool found;
        QString resolved;
    };
    const Case cases[] = {
        {"", true, ""},
        {"/somewhere/blank.jpg", true, ""},
        {here, true, here},
        {"pathh/sub/p.jpg", true, r + "/exe/sub/p.jpg"},
        {QStringLiteral("/古い/写真画像/q.jpg"), true, r + QStringLiteral("/移動先/写真画像/q.jpg")},
        {"/old/a/s.jpg", true, r + "/new/a/s.jpg"},  // the first pair's file is missing, the second's exists
        {"/elsewhere/d.jpg", true, r + QStringLiteral("/exe/デモ写真/d.jpg")},
        {"/elsewhere/none.jpg", false, "unchanged"},
    };
    for (const Case& c : cases) {
        // The preset text shows that a failed lookup leaves the output alone, while a blank name
        // overwrites it with an empty one.
        QString resolved = "unchanged";
        EXPECT_EQ(get_gazoufilename(c.stored, resolved, st, svc), c.found) << c.stored.toStdString();
        EXPECT_EQ(resolved, c.resolved) << c.stored.toStdString();
    }

    QString name;
    // The result is true when the photo is missing, the opposite sense to get_gazoufilename. A
    // blank name is not missing and yields the placeholder in the exe folder.
    EXPECT_FALSE(check_if_gazoufileexist("", name, 1, st, svc));
    EXPECT_EQ(name, r + "/exe/blank.jpg");
    EXPECT_TRUE(check_if_gazoufileexist("/elsewhere/none.jpg", name, 7, st, svc));
    EXPECT_EQ(name, "/elsewhere/none.jpg");
    // The entry joins the number passed in and the stored name with #; the blank call before it
    // added nothing.
    EXPECT_EQ(st.missingphotolist, QStringList{"7#/elsewhere/none.jpg"});
}

// A photo name stands for no photo when it is empty or holds "blank.jpg" in any case, wherever
// it lies in the name; the Kelvin sign lowers to 'k'.
TEST(PhotoFiles, BlankNamesAreFoundAnywhereInAnyCase) {
    const LedgerServices svc;
    const QString cores[] = {"blank.jpg", "BLANK.JPG", "Blank.Jpg", QStringLiteral("blan\u212A.jpg"),
                             "blank.jpeg", "blank.jp", "bxxxxxxxg", "blanc.jpg", QStringLiteral("ｂｌａｎｋ.jpg"),
                             "b/blank.jpgb", QStringLiteral("写真/blank.jpg"), "bblank.jpgg"};
    for (const QString& core : cores) {
        for (int before = 0; before <= 20; ++before) {
            for (int after : {0, 1, 7, 8, 9}) {
                // b and g are the first and last letters of the pattern, so the padding offers
                // false starts and ends right beside the core.
                for (const QChar fill : {QChar(u'b'), QChar(u'g'), QChar(u'写'), QChar(0x212A)}) {
                    const QString name = QString(before, fill) + core + QString(after, QChar(u'x'));
                    const bool expected = name.toLower().contains(QStringLiteral("blank.jpg"));
                    ASSERT_EQ(svc.blank(name), expected) << qPrintable(name);
                }
            }
        }
    }
    EXPECT_TRUE(svc.blank(QString()));
    EXPECT_TRUE(svc.blank(QStringLiteral("")));
    EXPECT_FALSE(svc.blank(QStringLiteral("/写真/IMG_0001.JPG")));
}
