#include "platform/unitscan.h"

#include <QString>
#include <gtest/gtest.h>

using plat::holdsAnyOf;

// Each of the four units is found wherever it stands in texts of every length around the block
// size, and texts without them (units that differ only in the high byte included) are clean.
TEST(UnitScan, FindsEachUnitAtEveryPlace) {
    const char16_t wanted[] = {u'\r', u'\n', u'%', u'"'};
    for (int size = 0; size <= 33; ++size) {
        QString clean;
        for (int i = 0; i < size; ++i) clean += QChar(i % 2 ? u'漢' : char16_t(0x0100 + u'%'));
        EXPECT_FALSE(holdsAnyOf(clean, wanted[0], wanted[1], wanted[2], wanted[3])) << size;
        for (int at = 0; at < size; ++at)
            for (char16_t w : wanted) {
                QString text = clean;
                text[at] = QChar(w);
                ASSERT_TRUE(holdsAnyOf(text, wanted[0], wanted[1], wanted[2], wanted[3])) << size << " " << at;
                ASSERT_FALSE(holdsAnyOf(text, u'x', u'y', u'z', u'x')) << size << " " << at;
            }
    }
}
