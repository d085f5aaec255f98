/*
 * Checks how colour lists and line type lists go to and from text files, which hold a count line
 * and then two lines for an entry: its name, and its colour number or six lengths. Some tests
 * write a list and read it back, others feed hand-made bytes to the readers and look at the
 * result, the list and the error text. The opening tests go one step higher, where the user's copy
 * or the shipped list is chosen, and check the returned notice, save path and aside path. Tests
 * that write files use folders of their own, so they need no order among themselves.
 */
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

// The path leads into the source tree, so the tests read the very lists kept there and must only
// read them; results are written to a TempDir.
QString shipped(const QString& name) { return testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer/") + name; }

// Read then write must give the same bytes, so the reader has to keep, and the writer restore,
// everything the files hold: encoding, line ends, and the spacing inside the length cells.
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
    // The first shipped type is the solid line. Its pattern is one dash of 100 with nothing after
    // it, and the lengths sit in slots 1 to 3 of each array; slot 0 is not looked at.
    ed::linetype_pattern(types[0], j, k);
    EXPECT_EQ(j[1], 100);
    // One sum stands for five slots. It shows each of them to be zero only as long as lengths are
    // not negative, since 5 and -5 would cancel out.
    EXPECT_EQ(j[2] + j[3] + k[1] + k[2] + k[3], 0);
    ASSERT_TRUE(ed::write_sensyudata(dir.file(QStringLiteral("s.txt")), types));
    EXPECT_EQ(testsupport::readBytes(dir.file(QStringLiteral("s.txt"))),
              testsupport::readBytes(shipped(QStringLiteral("sensyudata.txt"))));
}

// A colour number is exactly six ASCII hex digits, stored in upper case. Both directions between
// the number and the colour value are checked after the typed forms.
TEST(Palettes, ColourNumbers) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // Several refused texts are six characters long, such as " 0000F", "+0000F" and "0000F ", so a
    // length check followed by a lenient number parser would let them in. The full-width digits
    // are refused although they look like a number.
    const Case cases[] = {
        {"ff", nullptr},           {"0000ff", "0000FF"}, {"00zz00", nullptr}, {"FFFFFF", "FFFFFF"},
        {" 0000F", nullptr},       {"+0000F", nullptr},  {"0000F ", nullptr}, {"00000FF", nullptr},
        {"", nullptr},             {"０００００Ｆ", nullptr},
    };
    for (const Case& c : cases) {
        QString n = QString::fromUtf8(c.typed);
        // The call rewrites n in place, "0000ff" becoming "0000FF", and its result tells whether n
        // was accepted. The text left after a refusal is not checked.
        EXPECT_EQ(ed::normalise_colour_number(n), c.stored != nullptr) << c.typed;
        if (c.stored) EXPECT_EQ(n, QString::fromUtf8(c.stored)) << c.typed;
    }
    // The number is read as plain hexadecimal, so "0000FF" is 255, and the way back pads with
    // zeros to six digits: 0xAB gives "0000AB".
    EXPECT_EQ(ed::colour_of_number(QStringLiteral("0000FF")), 0xFF);
    EXPECT_EQ(ed::number_of_colour(0xAB), QStringLiteral("0000AB"));
}

TEST(Palettes, EmptyCellsAndValuesReadBack) {
    TempDir dir;
    ed::LineType t;
    t.name = QStringLiteral("試し");
    // A line type has six cells kept as typed text. Three are empty here, and they must still hold
    // their places on the written line, or the reader would not find six values.
    t.cells = {QStringLiteral(" 2.0"), QStringLiteral(" 1.0"), QString(), QString(), QStringLiteral(" 0.0"), QString()};
    // Both texts of this first colour are empty. Its two lines must still be written and read as
    // an entry; skipping blank lines would shift the colour after it.
    ed::NamedColour c{QString(), QString()};
    const QString sp = dir.file(QStringLiteral("s.txt")), cp = dir.file(QStringLiteral("c.txt"));
    ASSERT_TRUE(ed::write_sensyudata(sp, {t}));
    ASSERT_TRUE(ed::write_colordata(cp, {c, {QStringLiteral("赤"), QStringLiteral("0000FF")}}));
    std::vector<ed::LineType> types;
    ASSERT_TRUE(ed::read_sensyudata(sp, types));
    ASSERT_EQ(types.size(), 1u);
    // The values come out as numbers in cell order, 2 and 1 first; an empty cell counts as 0, the
    // same as the typed " 0.0".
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
    // The same two colours come with CR LF throughout, with bare LF and no final line end, and
    // with both kinds mixed. The reader therefore has to settle the line end line by line and not
    // once for the file.
    for (const QByteArray& text : {QByteArray("2\r\nred\r\n0000FF\r\nblue\r\nFF0000\r\n"), QByteArray("2\nred\n0000FF\nblue\nFF0000"),
                                   QByteArray("2\r\nred\n0000FF\r\nblue\r\nFF0000")}) {
        ASSERT_TRUE(testsupport::writeBytes(p, text));
        std::vector<ed::NamedColour> colours;
        ASSERT_TRUE(ed::read_colordata(p, colours)) << text.constData();
        ASSERT_EQ(colours.size(), 2u) << text.constData();
        EXPECT_EQ(colours[0].name, QStringLiteral("red"));
        EXPECT_EQ(colours[1].name, QStringLiteral("blue"));
        // The last number is the line most easily spoiled: a CR kept by mistake or a last line
        // dropped for want of an end would show here.
        EXPECT_EQ(colours[1].number, QStringLiteral("FF0000")) << text.constData();
    }
}

TEST(Palettes, UnreadableFileLeavesTheListAlone) {
    TempDir dir;
    std::vector<ed::NamedColour> colours{{QStringLiteral("黒"), QStringLiteral("000000")}};
    EXPECT_FALSE(ed::read_colordata(dir.file(QStringLiteral("missing.txt")), colours));
    // The count promises five entries, but one lone line follows, which is not even one whole
    // entry.
    testsupport::writeBytes(dir.file(QStringLiteral("bad.txt")), "5\r\nonly\r\n");
    EXPECT_FALSE(ed::read_colordata(dir.file(QStringLiteral("bad.txt")), colours));
    // Here the count is right and the fault lies in the entry: its second line has three lengths
    // where six are needed.
    testsupport::writeBytes(dir.file(QStringLiteral("bads.txt")), "1\r\nx\r\n1 2 3\r\n");
    std::vector<ed::LineType> types;
    EXPECT_FALSE(ed::read_sensyudata(dir.file(QStringLiteral("bads.txt")), types));
    // Two failed reads have passed over this list by now. A reader must fill the caller's list
    // only after the whole file has proved good.
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].name, QStringLiteral("黒"));
}

// Counts whose double wraps an int, negative ones, ones past the entries present, and files that
// are no text: the reason says how many entries were found and never echoes undecodable bytes.
TEST(Palettes, CountsAreCheckedAgainstTheLinesPresent) {
    TempDir dir;
    // An entry takes two lines, so a reader that doubles the count in an int would go wrong:
    // 1073741824 doubled is 2147483648, one more than a 32-bit int holds. A name without its
    // second line is no entry, hence count 2 with three lines reports one found. The count is
    // checked before the entries, as "000000" would not pass as six lengths either.
    const struct {
        QByteArray text;
        QString why;  // %1: 色 or 線種
    } cases[] = {
        {"1073741824\r\na\r\n000000\r\n", QStringLiteral("1行目の件数は 1073741824 ですが、%1は 1 件分しかありません")},
        {"2147483647\r\na\r\n000000\r\n", QStringLiteral("1行目の件数は 2147483647 ですが、%1は 1 件分しかありません")},
        {"2\r\na\r\n000000\r\nb\r\n", QStringLiteral("1行目の件数は 2 ですが、%1は 1 件分しかありません")},
        {"5\r\n", QStringLiteral("1行目の件数は 5 ですが、%1は 0 件分しかありません")},
        {"-1\r\na\r\n000000\r\n", QStringLiteral("1行目の件数「-1」が0以上の整数ではありません")},
        {"x\r\n", QStringLiteral("1行目の件数「x」が0以上の整数ではありません")},
        {"", QStringLiteral("空のファイルです")},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x80\xff", 20), QStringLiteral("テキストファイルではないようです")},
        {QByteArray("\x81\x81\x81\x81\xff\xfe\r\n", 8), QStringLiteral("テキストファイルではないようです")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        testsupport::writeBytes(dir.file(QStringLiteral("p.txt")), c.text);
        std::vector<ed::NamedColour> colours{{QStringLiteral("黒"), QStringLiteral("000000")}};
        std::vector<ed::LineType> types;
        QString error;
        EXPECT_FALSE(ed::read_colordata(dir.file(QStringLiteral("p.txt")), colours, &error));
        // The placeholder is filled only where there is one, because QString::arg prints a warning
        // when the text has no place for its argument.
        const auto why = [&c](const QString& what) { return c.why.contains(QLatin1String("%1")) ? c.why.arg(what) : c.why; };
        EXPECT_TRUE(error.contains(why(QStringLiteral("色")))) << error.toStdString();
        EXPECT_EQ(colours.size(), 1u);
        // Both readers get the same file, since the count line and the two lines for an entry are
        // common to them; only the word for the entries differs in the message.
        EXPECT_FALSE(ed::read_sensyudata(dir.file(QStringLiteral("p.txt")), types, &error));
        EXPECT_TRUE(error.contains(why(QStringLiteral("線種")))) << error.toStdString();
        // Nothing but text: no replacement characters, no control characters beside the break
        // before the file's name.
        for (const QChar ch : error) {
            EXPECT_NE(ch, QChar::ReplacementCharacter) << error.toStdString();
            if (ch != QLatin1Char('\r')) {
                EXPECT_GE(ch.unicode(), 0x20) << error.toStdString();
            }
        }
        EXPECT_TRUE(error.endsWith(dir.file(QStringLiteral("p.txt")))) << error.toStdString();
    }
}

// Every typed length has its range: the first dash from 0.1, the others from 0, all up to 1000;
// the refusal names the length and its range.
TEST(Palettes, LineTypeLengthsHaveTheirRange) {
    // Columns count from 0 and alternate dash and gap, so the number in the message is column / 2
    // + 1: column 4 is the third dash, column 5 the third gap. An empty cell means 0, which is why
    // it is taken in column 5 but refused in column 0.
    const struct {
        const char* typed;
        int column;
        const char* field;  // nullptr: taken
    } cases[] = {
        {"3", 0, nullptr},        {" 0.1", 0, nullptr},     {"1000", 0, nullptr},     {"1000.0", 1, nullptr},
        {"0", 1, nullptr},        {"", 1, nullptr},         {"", 5, nullptr},         {"0.0", 4, nullptr},
        {"", 0, "1番目の実線長"}, {"0", 0, "1番目の実線長"}, {"0.09", 0, "1番目の実線長"},
        {"-0.999", 1, "1番目の空白長"}, {"-1", 2, "2番目の実線長"}, {"1000.1", 3, "2番目の空白長"},
        {"1e300", 4, "3番目の実線長"}, {"x", 5, "3番目の空白長"},  {"1,5", 5, "3番目の空白長"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " column " + std::to_string(c.column));
        const QString why = ed::linetype_cell_error(QString::fromUtf8(c.typed), c.column);
        // The yes-or-no check and the error text must agree: a cell is accepted exactly when its
        // reason is empty.
        EXPECT_EQ(ed::check_linetype_cell(QString::fromUtf8(c.typed), c.column), c.field == nullptr);
        if (!c.field) {
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
            continue;
        }
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.field))) << why.toStdString();
        EXPECT_TRUE(why.contains(c.column == 0 ? QStringLiteral("0.1～1000") : QStringLiteral("0～1000"))) << why.toStdString();
    }
}

// Where the list comes from: the user's copy when it reads, the shipped list on first use (the
// program folder is never written), and a damaged copy put aside, named to the user, never lost.
TEST(Palettes, OpeningTakesTheUsersCopyOrStartsFromTheShippedList) {
    // The time is passed in so that the name of the aside file is known beforehand: 2024-05-06
    // 07:08 becomes 202405060708.
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8));
    // The literal is UTF-8 and is turned into CP932 wherever it is written or compared, because
    // the list files are in CP932.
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
        // The returned file is where later saves go. It is the user's path in each case here, even
        // when the rows came from the shipped list.
        EXPECT_EQ(o.file, user);
        EXPECT_TRUE(o.editable);
        EXPECT_EQ(int(list.size()), c.rows);
        EXPECT_EQ(!o.notice.isEmpty(), c.notice) << o.notice.toStdString();
        EXPECT_EQ(testsupport::readBytes(prog.file(QStringLiteral("colordata.txt"))), plat::toCp932(QString::fromUtf8(shippedBytes)));
        if (c.aside) {
            const QString aside = data.file(QStringLiteral("colordata_読込不可_202405060708.txt"));
            EXPECT_EQ(o.asideFile, aside);
            EXPECT_EQ(testsupport::readBytes(aside), *c.user);
            // The damaged copy is moved and not copied, which leaves its old name free for the
            // next save.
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
    // A count of 0 is a valid list without entries, so the shipped file is readable and only the
    // user's copy is at fault.
    testsupport::writeBytes(prog.file(QStringLiteral("sensyudata.txt")), "0\r\n");
    const QString user = data.file(QStringLiteral("sensyudata.txt"));
    std::vector<ed::LineType> list;
    testsupport::writeBytes(user, "1\r\nA\r\n1 2\r\n");
    ed::open_sensyudata(data.path(), prog.path(), list, now);
    // The first opening has moved the old copy away. A second damaged one is put in its place, and
    // the same time is passed again so that both want the same aside name.
    testsupport::writeBytes(user, "1\r\nB\r\n1 2\r\n");
    const ed::PaletteOpening o = ed::open_sensyudata(data.path(), prog.path(), list, now);
    EXPECT_EQ(o.asideFile, data.file(QStringLiteral("sensyudata_読込不可_202405060708_2.txt")));
    // The first aside file must keep its bytes; a plain rename to the stamped name could have
    // replaced it with the second copy.
    EXPECT_EQ(testsupport::readBytes(data.file(QStringLiteral("sensyudata_読込不可_202405060708.txt"))), QByteArray("1\r\nA\r\n1 2\r\n"));
    EXPECT_EQ(testsupport::readBytes(o.asideFile), QByteArray("1\r\nB\r\n1 2\r\n"));
    EXPECT_TRUE(o.notice.contains(QStringLiteral("６個ではありません"))) << o.notice.toStdString();
}

// A shipped list that is missing as well: an empty list, told, and still saved to the user's copy.
TEST(Palettes, MissingShippedListStartsEmptyAndSaysSo) {
    TempDir prog, data;
    // The list starts with an entry on purpose. A failed read leaves the caller's list alone, but
    // opening has to empty it, or old rows would pass for the contents of the file.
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
    // A mount of its own is needed because permission bits do not stop a test run by root, while a
    // read-only mount does. Where it cannot be made, the test is skipped.
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no mount";
    TempDir prog;
    testsupport::writeBytes(prog.file(QStringLiteral("colordata.txt")), "1\r\na\r\n000000\r\n");
    const QString user = disk.path() + QStringLiteral("/colordata.txt");
    ASSERT_TRUE(testsupport::writeBytes(user, "9\r\n"));
    // The damaged file has to be written before this point; after the remount neither a write nor
    // a rename works in the folder.
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    std::vector<ed::NamedColour> list;
    const ed::PaletteOpening o = ed::open_colordata(disk.path(), prog.path(), list);
    EXPECT_FALSE(o.editable);
    // With no path to save to, a caller cannot overwrite the damaged copy by accident. The one row
    // in the list comes from the shipped file.
    EXPECT_TRUE(o.file.isEmpty());
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(o.notice.contains(user)) << o.notice.toStdString();
    EXPECT_TRUE(o.notice.contains(QStringLiteral("追加・変更はできません"))) << o.notice.toStdString();
    EXPECT_EQ(testsupport::readBytes(user), QByteArray("9\r\n"));
}

}  // namespace
