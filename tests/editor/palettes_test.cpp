#include "editor/palettes.h"

#include "platform/cp932.h"
#include "smalldisk.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>
#include <sys/mount.h>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

QString shipped(const QString& name) { return testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer/") + name; }

TEST(Palettes, ShippedFilesRoundTripByteForByte) {
    TempDir dir;
    std::vector<ed::NamedColour> colours;
    ASSERT_TRUE(ed::read_colordata(shipped(QStringLiteral("colordata.txt")), colours));
    EXPECT_GE(colours.size(), 10u);
    ASSERT_TRUE(ed::write_colordata(dir.file(QStringLiteral("c.txt")), colours));
    EXPECT_EQ(testsupport::readBytes(dir.file(QStringLiteral("c.txt"))),
              testsupport::readBytes(shipped(QStringLiteral("colordata.txt"))));

    std::vector<ed::LineType> types;
    ASSERT_TRUE(ed::read_sensyudata(shipped(QStringLiteral("sensyudata.txt")), types));
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0].name, QStringLiteral("実線"));
    std::array<double, 4> j{}, k{};
    ed::linetype_pattern(types[0], j, k);
    EXPECT_EQ(j[1], 100);
    EXPECT_EQ(j[2] + j[3] + k[1] + k[2] + k[3], 0);
    ASSERT_TRUE(ed::write_sensyudata(dir.file(QStringLiteral("s.txt")), types));
    EXPECT_EQ(testsupport::readBytes(dir.file(QStringLiteral("s.txt"))),
              testsupport::readBytes(shipped(QStringLiteral("sensyudata.txt"))));
}

TEST(Palettes, ColourNumbers) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    const Case cases[] = {
        {"ff", nullptr},           {"0000ff", "0000FF"}, {"00zz00", nullptr}, {"FFFFFF", "FFFFFF"},
        {" 0000F", nullptr},       {"+0000F", nullptr},  {"0000F ", nullptr}, {"00000FF", nullptr},
        {"", nullptr},             {"０００００Ｆ", nullptr},
    };
    for (const Case& c : cases) {
        QString n = QString::fromUtf8(c.typed);
        EXPECT_EQ(ed::normalise_colour_number(n), c.stored != nullptr) << c.typed;
        if (c.stored) EXPECT_EQ(n, QString::fromUtf8(c.stored)) << c.typed;
    }
    EXPECT_EQ(ed::colour_of_number(QStringLiteral("0000FF")), 0xFF);
    EXPECT_EQ(ed::number_of_colour(0xAB), QStringLiteral("0000AB"));
}

TEST(Palettes, EmptyCellsAndValuesReadBack) {
    TempDir dir;
    ed::LineType t;
    t.name = QStringLiteral("試し");
    t.cells = {QStringLiteral(" 2.0"), QStringLiteral(" 1.0"), QString(), QString(), QStringLiteral(" 0.0"), QString()};
    ed::NamedColour c{QString(), QString()};
    const QString sp = dir.file(QStringLiteral("s.txt")), cp = dir.file(QStringLiteral("c.txt"));
    ASSERT_TRUE(ed::write_sensyudata(sp, {t}));
    ASSERT_TRUE(ed::write_colordata(cp, {c, {QStringLiteral("赤"), QStringLiteral("0000FF")}}));
    std::vector<ed::LineType> types;
    ASSERT_TRUE(ed::read_sensyudata(sp, types));
    ASSERT_EQ(types.size(), 1u);
    const auto v = ed::linetype_values(types[0]);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2] + v[3] + v[4] + v[5], 0);
    std::vector<ed::NamedColour> colours;
    ASSERT_TRUE(ed::read_colordata(cp, colours));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_TRUE(colours[0].name.isEmpty());
    EXPECT_EQ(colours[1].name, QStringLiteral("赤"));
}

TEST(Palettes, LinesEndInLfOrCrLfAndTheLastMayHaveNoEnd) {
    TempDir dir;
    const QString p = dir.file(QStringLiteral("c.txt"));
    for (const QByteArray& text : {QByteArray("2\r\nred\r\n0000FF\r\nblue\r\nFF0000\r\n"), QByteArray("2\nred\n0000FF\nblue\nFF0000"),
                                   QByteArray("2\r\nred\n0000FF\r\nblue\r\nFF0000")}) {
        ASSERT_TRUE(testsupport::writeBytes(p, text));
        std::vector<ed::NamedColour> colours;
        ASSERT_TRUE(ed::read_colordata(p, colours)) << text.constData();
        ASSERT_EQ(colours.size(), 2u) << text.constData();
        EXPECT_EQ(colours[0].name, QStringLiteral("red"));
        EXPECT_EQ(colours[1].name, QStringLiteral("blue"));
        EXPECT_EQ(colours[1].number, QStringLiteral("FF0000")) << text.constData();
    }
}

TEST(Palettes, UnreadableFileLeavesTheListAlone) {
    TempDir dir;
    std::vector<ed::NamedColour> colours{{QStringLiteral("黒"), QStringLiteral("000000")}};
    EXPECT_FALSE(ed::read_colordata(dir.file(QStringLiteral("missing.txt")), colours));
    testsupport::writeBytes(dir.file(QStringLiteral("bad.txt")), "5\r\nonly\r\n");
    EXPECT_FALSE(ed::read_colordata(dir.file(QStringLiteral("bad.txt")), colours));
    testsupport::writeBytes(dir.file(QStringLiteral("bads.txt")), "1\r\nx\r\n1 2 3\r\n");
    std::vector<ed::LineType> types;
    EXPECT_FALSE(ed::read_sensyudata(dir.file(QStringLiteral("bads.txt")), types));
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].name, QStringLiteral("黒"));
}

// Counts whose double wraps an int, negative ones and ones past the lines present.
TEST(Palettes, CountsAreCheckedAgainstTheLinesPresent) {
    TempDir dir;
    const struct {
        QByteArray text;
        QString why;
    } cases[] = {
        {"1073741824\r\na\r\n000000\r\n", QStringLiteral("件数 1073741824 に対して 3 行しかありません")},
        {"2147483647\r\na\r\n000000\r\n", QStringLiteral("件数 2147483647 に対して 3 行しかありません")},
        {"2\r\na\r\n000000\r\nb\r\n", QStringLiteral("件数 2 に対して 4 行しかありません")},
        {"-1\r\na\r\n000000\r\n", QStringLiteral("1行目の件数 -1）")},
        {"x\r\n", QStringLiteral("1行目の件数 x）")},
    };
    for (const auto& c : cases) {
        testsupport::writeBytes(dir.file(QStringLiteral("p.txt")), c.text);
        std::vector<ed::NamedColour> colours{{QStringLiteral("黒"), QStringLiteral("000000")}};
        std::vector<ed::LineType> types;
        QString error;
        EXPECT_FALSE(ed::read_colordata(dir.file(QStringLiteral("p.txt")), colours, &error)) << c.text.toStdString();
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
        EXPECT_EQ(colours.size(), 1u);
        EXPECT_FALSE(ed::read_sensyudata(dir.file(QStringLiteral("p.txt")), types, &error)) << c.text.toStdString();
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
    }
}

// Where the list comes from: the user's copy when it reads, the shipped list on first use (the
// program folder is never written), and a damaged copy put aside, named to the user, never lost.
TEST(Palettes, OpeningTakesTheUsersCopyOrStartsFromTheShippedList) {
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8));
    const QByteArray shippedBytes("1\r\n黒\r\n000000\r\n");
    const struct {
        const char* what;
        std::optional<QByteArray> user;  // nullopt: no user's copy
        int rows;                         // rows of the list opened
        bool notice;                      // the user is told
        bool aside;                       // the copy is put aside
    } cases[] = {
        {"first use", std::nullopt, 1, false, false},
        {"user's copy", QByteArray("2\r\na\r\n000000\r\nb\r\nFFFFFF\r\n"), 2, false, false},
        {"count past the lines", QByteArray("5\r\na\r\n000000\r\n"), 1, true, true},
        {"count not a number", QByteArray("x\r\n"), 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir prog, data;
        ASSERT_TRUE(testsupport::writeBytes(prog.file(QStringLiteral("colordata.txt")), plat::toCp932(QString::fromUtf8(shippedBytes))));
        const QString user = data.file(QStringLiteral("colordata.txt"));
        if (c.user) ASSERT_TRUE(testsupport::writeBytes(user, *c.user));
        std::vector<ed::NamedColour> list;
        const ed::PaletteOpening o = ed::open_colordata(data.path(), prog.path(), list, now);
        EXPECT_EQ(o.file, user);
        EXPECT_TRUE(o.editable);
        EXPECT_EQ(int(list.size()), c.rows);
        EXPECT_EQ(!o.notice.isEmpty(), c.notice) << o.notice.toStdString();
        EXPECT_EQ(testsupport::readBytes(prog.file(QStringLiteral("colordata.txt"))), plat::toCp932(QString::fromUtf8(shippedBytes)));
        if (c.aside) {
            const QString aside = data.file(QStringLiteral("colordata_読込不可_202405060708.txt"));
            EXPECT_EQ(o.asideFile, aside);
            EXPECT_EQ(testsupport::readBytes(aside), *c.user);
            EXPECT_FALSE(QFileInfo::exists(user));
            // Which file, why, and where it was kept.
            EXPECT_TRUE(o.notice.contains(user)) << o.notice.toStdString();
            EXPECT_TRUE(o.notice.contains(QStringLiteral("形式が正しくありません"))) << o.notice.toStdString();
            EXPECT_TRUE(o.notice.contains(aside)) << o.notice.toStdString();
        } else if (c.user) {
            EXPECT_EQ(testsupport::readBytes(user), *c.user);
        }
    }
}

TEST(Palettes, ASecondDamagedCopyInTheSameMinuteIsKeptBesideTheFirst) {
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8));
    TempDir prog, data;
    testsupport::writeBytes(prog.file(QStringLiteral("sensyudata.txt")), "0\r\n");
    const QString user = data.file(QStringLiteral("sensyudata.txt"));
    std::vector<ed::LineType> list;
    testsupport::writeBytes(user, "1\r\nA\r\n1 2\r\n");
    ed::open_sensyudata(data.path(), prog.path(), list, now);
    testsupport::writeBytes(user, "1\r\nB\r\n1 2\r\n");
    const ed::PaletteOpening o = ed::open_sensyudata(data.path(), prog.path(), list, now);
    EXPECT_EQ(o.asideFile, data.file(QStringLiteral("sensyudata_読込不可_202405060708_2.txt")));
    EXPECT_EQ(testsupport::readBytes(data.file(QStringLiteral("sensyudata_読込不可_202405060708.txt"))), QByteArray("1\r\nA\r\n1 2\r\n"));
    EXPECT_EQ(testsupport::readBytes(o.asideFile), QByteArray("1\r\nB\r\n1 2\r\n"));
    EXPECT_TRUE(o.notice.contains(QStringLiteral("６個ではありません"))) << o.notice.toStdString();
}

// A shipped list that is missing as well: an empty list, told, and still saved to the user's copy.
TEST(Palettes, MissingShippedListStartsEmptyAndSaysSo) {
    TempDir prog, data;
    std::vector<ed::NamedColour> list{{QStringLiteral("x"), QStringLiteral("000000")}};
    const ed::PaletteOpening o = ed::open_colordata(data.path(), prog.path(), list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(o.editable);
    EXPECT_EQ(o.file, data.file(QStringLiteral("colordata.txt")));
    EXPECT_TRUE(o.notice.contains(prog.file(QStringLiteral("colordata.txt")))) << o.notice.toStdString();
}

// A damaged copy in a folder that cannot be written: it cannot be put aside, so nothing may be
// written over it; the list is for picking only.
TEST(Palettes, DamagedCopyThatCannotBeMovedMakesTheListReadOnly) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no mount";
    TempDir prog;
    testsupport::writeBytes(prog.file(QStringLiteral("colordata.txt")), "1\r\na\r\n000000\r\n");
    const QString user = disk.path() + QStringLiteral("/colordata.txt");
    ASSERT_TRUE(testsupport::writeBytes(user, "9\r\n"));
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    std::vector<ed::NamedColour> list;
    const ed::PaletteOpening o = ed::open_colordata(disk.path(), prog.path(), list);
    EXPECT_FALSE(o.editable);
    EXPECT_TRUE(o.file.isEmpty());
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(o.notice.contains(user)) << o.notice.toStdString();
    EXPECT_TRUE(o.notice.contains(QStringLiteral("追加・変更はできません"))) << o.notice.toStdString();
    EXPECT_EQ(testsupport::readBytes(user), QByteArray("9\r\n"));
}

}  // namespace
