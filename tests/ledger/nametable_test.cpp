#include "ledger/nametable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace t4;

namespace {

// Every name in one place with one tag: names are told apart by what they hold alone.
struct AllAlike {
    std::uint64_t operator()(std::string_view) const noexcept { return ~std::uint64_t(0); }
};
// Two places and one tag.
struct TwoPlaces {
    std::uint64_t operator()(std::string_view s) const noexcept {
        return (std::uint64_t(0x5EED) << 32) | (s.empty() ? 0 : static_cast<unsigned char>(s.back()) & 1);
    }
};

// Names at the sizes where a name moves out of its entry, and beside each one absent that
// differs from it in one byte at either end, is one byte longer, or is wider than ASCII.
std::vector<std::pair<std::string, bool>> names() {
    std::vector<std::pair<std::string, bool>> r;
    for (size_t n : {1, 2, 3, 4, 5, 7, 8, 9, 14, 15, 16, 17, 24, 40, 254}) {
        r.emplace_back(std::string(n, 'a'), true);
        r.emplace_back(std::string(n - 1, 'a') + 'b', n % 2 == 0);
        r.emplace_back('b' + std::string(n, 'a'), n % 2 == 1);
        r.emplace_back(std::string(n, 'a') + 'c', false);
        r.emplace_back(std::string(n, 'a') + '\0', false);
    }
    r.emplace_back("IMG_00001.JPG", true);
    r.emplace_back("IMG_00002.JPG", false);
    r.emplace_back("写真.jpg", true);  // 10 bytes
    r.emplace_back("写眞.jpg", false);
    r.emplace_back("工事写真01.jpg", true);  // 18 bytes
    r.emplace_back("工事写真02.jpg", false);
    return r;
}

template <class Hash>
void foundExactly() {
    const auto all = names();
    NameTable<int, Hash> table;
    size_t added = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].second) table.add(all[i].first, int(i)), ++added;
    EXPECT_EQ(table.size(), added);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].first.size());
        SCOPED_TRACE(all[i].first);
        const int* v = table.find(all[i].first);
        if (!all[i].second) {
            EXPECT_EQ(v, nullptr);
        } else {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(*v, int(i));
        }
    }
    EXPECT_EQ(table.find(""), nullptr);
}

}  // namespace

// Names are found with their own values, and no name that is absent is found, whether the
// hash spreads them or puts them all in one place with one tag (the search wrapping round the
// table's end) or in two.
TEST(NameTable, FindsExactlyTheNamesAdded) {
    {
        SCOPED_TRACE("spread");
        foundExactly<NameHash>();
    }
    {
        SCOPED_TRACE("all alike");
        foundExactly<AllAlike>();
    }
    {
        SCOPED_TRACE("two places");
        foundExactly<TwoPlaces>();
    }
}

// A table grown step by step, or made with room first, keeps every name with its value, and a
// value written through find is the one found next.
TEST(NameTable, GrowsAndKeepsValuesWrittenThroughFind) {
    for (size_t room : {size_t(0), size_t(10), size_t(3000)}) {
        SCOPED_TRACE(room);
        NameTable<std::uint64_t> table;
        table.reserve(room);
        constexpr int count = 3000;
        const auto name = [](int i) {
            return i % 3 ? "IMG_" + std::to_string(i) + ".JPG" : "2024-05-01 工事写真 " + std::to_string(i) + ".jpeg";
        };
        for (int i = 0; i < count; ++i) {
            table.add(name(i), std::uint64_t(i));
            if (i % 97 == 0) *table.find(name(i / 2)) += 1u << 20;
        }
        ASSERT_EQ(table.size(), size_t(count));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t* v = table.find(name(i));
            ASSERT_NE(v, nullptr) << i;
            std::uint64_t expected = std::uint64_t(i);
            for (int j = i * 2; j <= i * 2 + 1 && j < count; ++j)
                if (j % 97 == 0) expected += 1u << 20;
            EXPECT_EQ(*v, expected) << i;
        }
        EXPECT_EQ(table.find("IMG_3000.JPG"), nullptr);
    }
}

// Names added through a filler as a listing reads them are all in the table once it is gone,
// with their values: fewer than wait at once, exactly as many, many more while the table grows,
// and names too long to wait, added at once.
TEST(NameTable, NamesAddedAsReadAreAllThereAfterTheFiller) {
    const auto name = [](int i) {
        return i % 5 == 4 ? std::string(256 + i % 3, 'x') + std::to_string(i) : "P" + std::to_string(i) + ".JPG";
    };
    for (int count : {0, 1, 7, 8, 9, 3000}) {
        for (bool room : {false, true}) {
            SCOPED_TRACE(count);
            SCOPED_TRACE(room);
            NameTable<int> table;
            if (room) table.reserve(size_t(count));
            {
                NameTable<int>::Filler filler(table);
                for (int i = 0; i < count; ++i) filler.add(name(i), i);
                filler.add("", -1);
            }
            EXPECT_EQ(table.size(), size_t(count));
            for (int i = 0; i < count; ++i) {
                const int* v = table.find(name(i));
                ASSERT_NE(v, nullptr) << i;
                EXPECT_EQ(*v, i);
            }
            EXPECT_EQ(table.find(name(count)), nullptr);
        }
    }
}
