// Stored dates that cannot be read: reported in the unpack result instead of thrown.
#include "entry/editscodec.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Works on its own copy of the packed string and swaps only the first match of the text. The
// position check makes a test fail if the packed form no longer holds that text, since the string
// would otherwise go on undamaged.
QString replaced(QString edits, const QString& from, const QString& to) {
    const int at = edits.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return edits.replace(at, from.size(), to);
}

}  // namespace

TEST(EditsReadDate, DateOrMessage) {
    struct Case {
        const char* text;
        // Also selects the branch below: a valid date requires an empty problem, an invalid one
        // requires a message quoting the text and a throw from edits_text_date.
        QDate date;  // invalid: not a date
    };
    const Case cases[] = {
        {"2008/03/06", QDate(2008, 3, 6)}, {"2008/3/6", QDate(2008, 3, 6)}, {" 2008/04/01 ", QDate(2008, 4, 1)},
        {"", QDate()}, {"2008/13/01", QDate()}, {"H20/4/1", QDate()}, {"2008-04-01", QDate()},
    };
    for (const Case& c : cases) {
        const tedits_date d = edits_read_date(QString::fromUtf8(c.text));
        EXPECT_EQ(d.date, c.date) << c.text;
        EXPECT_EQ(d.ok(), c.date.isValid()) << c.text;
        if (c.date.isValid()) {
            EXPECT_TRUE(d.problem.isEmpty()) << c.text;
        } else {
            EXPECT_TRUE(d.problem.contains(QString::fromUtf8(c.text))) << d.problem.toStdString();
            EXPECT_THROW(edits_text_date(QString::fromUtf8(c.text)), std::exception) << c.text;
        }
    }
}

TEST(EditsReadDate, ConstructionIndexKeepsEverythingElseOfAStringWithABadDate) {
    tindexc_screen s;
    // Every slot gets a different value, so a field read one place off would show up in the
    // comparisons.
    for (int n = 1; n <= 37; ++n) s.edit[n] = QStringLiteral("v%1").arg(n);
    s.kousyu.resize(1);
    s.kousyu[0].kousyu = QStringLiteral("舗装工");
    s.jyuusyo.resize(1);
    s.fromdate = QDate(2008, 4, 1);
    s.todate = QDate(2009, 3, 31);
    std::vector<std::unique_ptr<tsuikeirosendata_c>> routes;
    // The damage is done after packing because a QDate cannot hold text such as H20/4/1.
    const QString stored = replaced(pack_indexc_edits(s, routes), QStringLiteral("2008/04/01"), QStringLiteral("H20/4/1"));

    tindexc_screen back;
    tedits_unpack_result r;
    ASSERT_NO_THROW(r = unpack_indexc_edits(stored, back, routes));
    EXPECT_TRUE(r.warning.isEmpty());
    // 37 edits and two dates make 39, so the unreadable date still counts as a field; it is number
    // 38, right after the edits.
    EXPECT_EQ(r.fields, 39);
    ASSERT_EQ(r.dateproblems.size(), 1u);
    EXPECT_EQ(r.dateproblems[0].first, 38);
    EXPECT_TRUE(r.dateproblems[0].second.contains(QStringLiteral("H20/4/1")));
    EXPECT_FALSE(back.fromdate.isValid());
    // Field 39, just behind the bad one, must still be read from its own place.
    EXPECT_EQ(back.todate, QDate(2009, 3, 31));
    EXPECT_EQ(back.edit[37], QStringLiteral("v37"));
    EXPECT_EQ(back.kousyu.at(0).kousyu, QStringLiteral("舗装工"));
}

TEST(EditsReadDate, DesignWorkIndexReportsBothDates) {
    tindexd_screen s;
    for (int n = 1; n <= 33; ++n) s.edit[n] = QStringLiteral("w%1").arg(n);
    s.jyuusyo.resize(1);
    s.fromdate = QDate(2007, 11, 6);
    s.todate = QDate(2008, 3, 26);
    s.memo = QStringList{QStringLiteral("概要")};
    std::vector<std::unique_ptr<tsuikeirosendata_d>> routes;
    QString stored = pack_indexd_edits(s, routes);
    // Empties the start date but leaves its place in the string, so the end date is still reported
    // as 35.
    stored = replaced(stored, QStringLiteral("2007/11/06"), QString());
    // Well formed, but February has no 30th day.
    stored = replaced(stored, QStringLiteral("2008/03/26"), QStringLiteral("2008/02/30"));

    tindexd_screen back;
    const tedits_unpack_result r = unpack_indexd_edits(stored, back, routes);
    ASSERT_EQ(r.dateproblems.size(), 2u);
    EXPECT_EQ(r.dateproblems[0].first, 34);
    EXPECT_EQ(r.dateproblems[1].first, 35);
    EXPECT_FALSE(back.fromdate.isValid());
    EXPECT_FALSE(back.todate.isValid());
    EXPECT_EQ(back.memo, QStringList{QStringLiteral("概要")});
    EXPECT_EQ(back.edit[33], QStringLiteral("w33"));

    // A readable string reports nothing and packs back to the same bytes.
    const QString good = pack_indexd_edits(s, routes);
    // A fresh screen, so no value left from the damaged string can reach the repacked text.
    tindexd_screen again;
    EXPECT_TRUE(unpack_indexd_edits(good, again, routes).dateproblems.empty());
    EXPECT_EQ(pack_indexd_edits(again, routes), good);
}
