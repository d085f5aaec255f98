#include "common/fileutil.h"
#include "ledger/filestatcache.h"
#include "ledger/ledgerservices.h"
#include "ledger/linkedfiles.h"
#include "ledgertestsupport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace t4;

namespace {

void setMtime(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Photos, a folder, links of each kind and paths of every odd form under `r`; the first one is
// a photo dated 2019-03-05.
QStringList oddPaths(const QString& r) {
    for (int i = 0; i < 20; ++i) ledgertest::makePhoto(r + QStringLiteral("/写真/p%1.jpg").arg(i));
    const QString photo = r + QStringLiteral("/写真/p3.jpg");
    setMtime(photo, QDateTime(QDate(2019, 3, 5), QTime(23, 59, 58)));
    QDir().mkpath(r + QStringLiteral("/写真/sub"));
    QFile::link(photo, r + QStringLiteral("/写真/link.jpg"));
    QFile::link(r + QStringLiteral("/写真/sub"), r + QStringLiteral("/写真/linkdir"));
    QFile::link(r + "/nowhere.jpg", r + QStringLiteral("/写真/dangling.jpg"));
    // Names of dots only but not "." or "..", and ASCII names about as long as a short name's room.
    const QString longName = QString(127, QLatin1Char('n')), longerName = QString(128, QLatin1Char('n'));
    for (const QString& name : {QStringLiteral("..."), QStringLiteral(".p"), longName, longerName})
        ledgertest::makePhoto(r + QStringLiteral("/写真/") + name);
    return {
        photo,
        r + QStringLiteral("/写真/..."),
        r + QStringLiteral("/写真/.p"),
        r + QStringLiteral("/写真/..p"),
        r + QStringLiteral("/写真/") + longName,
        r + QStringLiteral("/写真/") + longerName,
        r + QStringLiteral("/写真/") + longerName + "n",
        r + QStringLiteral("/写真/sub"),
        r + QStringLiteral("/写真/link.jpg"),
        r + QStringLiteral("/写真/linkdir"),
        r + QStringLiteral("/写真/dangling.jpg"),
        r + QStringLiteral("/写真/none.jpg"),
        r + QStringLiteral("/写真/P3.JPG"),  // other case
        r + QStringLiteral("/無い/p1.jpg"),
        photo + "/under-a-file.jpg",
        r + QStringLiteral("/写真/"),
        r + QStringLiteral("/写真/."),
        r + QStringLiteral("/写真/sub/.."),
        r + QStringLiteral("/写真//p4.jpg"),
        r,
        "/",
        "",
    };
}

}  // namespace

// Every kind of path answers as QFileInfo does, before and after its folder is listed, and when
// the folders were listed before any question; asking for it to be fetched first changes nothing.
TEST(FileStatCache, AnswersAsQFileInfo) {
    testsupport::TempDir tmp;
    const QString r = tmp.path();
    const QStringList paths = oddPaths(r);
    const QString photo = paths[0];
    for (bool listedFirst : {false, true}) {
    SCOPED_TRACE(listedFirst ? "listed first" : "listed when asked");
    FileStatCache cache;
    if (listedFirst)
        for (const QString& dir : {r + QStringLiteral("/写真"), r + QStringLiteral("/無い"), r, QStringLiteral("/")})
            cache.listNow(dir);
    for (int round = 0; round < 3; ++round) {  // the folders are listed after a few questions
        for (const QString& p : paths) {
            const QFileInfo fi(p);
            SCOPED_TRACE(p.toStdString() + " round " + std::to_string(round));
            cache.prefetch(p);  // a hint only: the answers stay those of QFileInfo
            EXPECT_EQ(cache.isFile(QStringView(p)), fi.exists() && fi.isFile());
            EXPECT_EQ(cache.isFile(p), fi.exists() && fi.isFile());
            EXPECT_EQ(cache.isDir(p), fi.isDir());
            EXPECT_EQ(cache.lastModified(p), fi.exists() ? fi.lastModified() : QDateTime());
            EXPECT_EQ(cache.modifiedDate(p), fi.exists() ? fi.lastModified().date() : QDate());
        }
        for (int i = 0; i < 20; ++i) cache.isFile(r + QStringLiteral("/写真/p%1.jpg").arg(i));
    }
    EXPECT_EQ(cache.modifiedDate(photo), QDate(2019, 3, 5));
    }
}

// A path given as a folder and the rest answers as the whole path, split at each of its slashes,
// also once a missing folder is known from the folders asked last.
TEST(FileStatCache, PathUnderAFolderAnswersAsTheWholePath) {
    testsupport::TempDir tmp;
    const QString r = tmp.path();
    QStringList paths = oddPaths(r);
    paths.append({r + QStringLiteral("/無い/sub/p1.jpg"), r + QStringLiteral("/無い/p2.jpg"), r + QStringLiteral("/無い/..")});
    for (bool listedFirst : {false, true}) {
        FileStatCache cache;
        if (listedFirst) cache.listNow(r + QStringLiteral("/無い"));
        for (int round = 0; round < 10; ++round)
            for (const QString& p : paths)
                for (qsizetype at = p.indexOf(QLatin1Char('/')); at >= 0; at = p.indexOf(QLatin1Char('/'), at + 1)) {
                    const QFileInfo fi(p);
                    SCOPED_TRACE(p.left(at).toStdString() + " | " + p.mid(at + 1).toStdString());
                    EXPECT_EQ(cache.isFileUnder(QStringView(p).left(at), QStringView(p).mid(at + 1)),
                              fi.exists() && fi.isFile());
                }
    }
}

// Caches of several threads sharing the listings of one answer as QFileInfo, each on its own.
TEST(FileStatCache, SharedListingsAnswerAsQFileInfoOnEveryThread) {
    testsupport::TempDir tmp;
    const QString r = tmp.path();
    QStringList paths = oddPaths(r);
    for (int i = 0; i < 20; ++i) paths.append(r + QStringLiteral("/写真/p%1.jpg").arg(i));
    std::vector<std::array<bool, 3>> expected;
    for (const QString& p : paths) {
        const QFileInfo fi(p);
        expected.push_back({fi.exists() && fi.isFile(), fi.isDir(), fi.exists()});
    }
    FileStatCache shared;
    std::vector<QStringList> wrong(4);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                FileStatCache cache(shared);
                if (t == 0) cache.listNow(r + QStringLiteral("/写真"));  // while the others ask
                for (int round = 0; round < 3; ++round)
                    for (qsizetype i = 0; i < paths.size(); ++i) {
                        const qsizetype k = (i + t * 5) % paths.size();  // threads start at different paths
                        cache.prefetch(paths[(k + 1) % paths.size()]);
                        const std::array<bool, 3> got{cache.isFile(paths[k]), cache.isDir(paths[k]),
                                                      cache.lastModified(paths[k]).isValid()};
                        if (got != expected[size_t(k)]) wrong[size_t(t)].append(paths[k]);
                    }
            });
    }
    for (int t = 0; t < 4; ++t) EXPECT_TRUE(wrong[size_t(t)].isEmpty()) << wrong[size_t(t)].join(", ").toStdString();
    // The shared cache answers too once the threads are done.
    for (qsizetype i = 0; i < paths.size(); ++i) EXPECT_EQ(shared.isFile(paths[i]), expected[size_t(i)][0]);
}

// A folder's listing kept by one cache serves the next while the folder is unchanged, and is
// read anew once a file was added, removed or the folder's rights changed; a folder changed
// shortly before it was read is not kept.
TEST(FileStatCache, KeptListingsServeOnlyWhileTheFolderIsUnchanged) {
    testsupport::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/写真");
    for (int i = 0; i < 10; ++i) ledgertest::makePhoto(dir + QStringLiteral("/p%1.jpg").arg(i));
    // Each change falls in a later tick of the folder's times than the listing before it.
    const auto tick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    tick();
    FolderListings kept(0);
    // Alone, and as one of several threads' caches over a shared one.
    const auto ask = [&](const QString& name, bool threads) {
        FileStatCache alone(kept);
        FileStatCache shared(kept);
        FileStatCache own(shared);
        FileStatCache& cache = threads ? own : alone;
        cache.listNow(dir);
        return std::array<bool, 2>{cache.isFile(dir + "/" + name), cache.isDir(dir + "/" + name)};
    };
    using Seen = std::array<bool, 2>;
    EXPECT_EQ(ask("p1.jpg", false), (Seen{true, false}));
    EXPECT_EQ(kept.reused(), 0);
    EXPECT_EQ(ask("p2.jpg", true), (Seen{true, false}));
    EXPECT_EQ(ask("new.jpg", false), (Seen{false, false}));
    EXPECT_EQ(kept.reused(), 2);

    const struct {
        const char* what;
        std::function<void()> change;
        QString name;
        Seen after;
    } changes[] = {
        {"file added", [&] { ledgertest::makePhoto(dir + "/new.jpg"); }, "new.jpg", {true, false}},
        {"file removed", [&] { QFile::remove(dir + "/p1.jpg"); }, "p1.jpg", {false, false}},
        {"file made a folder",
         [&] {
             QFile::remove(dir + "/p3.jpg");
             QDir().mkdir(dir + "/p3.jpg");
         },
         "p3.jpg", {false, true}},
        {"rights changed", [&] { QFile::setPermissions(dir, QFile::permissions(dir) & ~QFileDevice::ExeOther); },
         "p2.jpg", {true, false}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = kept.reused();
        c.change();
        tick();
        EXPECT_EQ(ask(c.name, c.what[0] == 'f'), c.after);
        EXPECT_EQ(kept.reused(), before);
        EXPECT_EQ(ask(c.name, false), c.after);
        EXPECT_EQ(kept.reused(), before + 1);
        tick();
    }

    FolderListings settling;  // the folder changed just now
    ledgertest::makePhoto(dir + "/late.jpg");
    EXPECT_EQ(ask("late.jpg", false), (Seen{true, false}));
    FileStatCache again(settling);
    again.listNow(dir);
    FileStatCache third(settling);
    third.listNow(dir);
    EXPECT_TRUE(third.isFile(dir + "/late.jpg"));
    EXPECT_EQ(settling.reused(), 0);
}

// A date stat'ed through a kept listing stays with the cache that asked: a later cache taking
// the same listing stats the file again and sees its date as it is then.
TEST(FileStatCache, DatesReadThroughAKeptListingStayWithTheirCache) {
    testsupport::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/写真");
    for (int i = 0; i < 10; ++i) ledgertest::makePhoto(dir + QStringLiteral("/p%1.jpg").arg(i));
    const QString photo = dir + QStringLiteral("/p1.jpg");
    const QDateTime first(QDate(2019, 3, 5), QTime(10, 0)), second(QDate(2021, 7, 9), QTime(10, 0));
    setMtime(photo, first);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    FolderListings kept(0);
    FileStatCache lister(kept);  // its listing is the one kept
    lister.listNow(dir);
    EXPECT_EQ(lister.lastModified(photo), first);
    setMtime(photo, second);  // the folder itself is unchanged
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        FileStatCache later(kept);
        later.listNow(dir);
        EXPECT_EQ(kept.reused(), k + 1);
        EXPECT_EQ(later.lastModified(photo), second);
        EXPECT_EQ(later.modifiedDate(dir + QStringLiteral("/p2.jpg")), QFileInfo(dir + "/p2.jpg").lastModified().date());
        EXPECT_TRUE(later.isFile(dir + QStringLiteral("/p3.jpg")));
        EXPECT_FALSE(later.isFile(dir + QStringLiteral("/p10.jpg")));
    }
    EXPECT_EQ(lister.lastModified(photo), first);  // answers stay those of its first question
}

// A listed folder finds each of its names in the listing, at every length a name is hashed in
// pieces of, and none that differs from one of them in a single byte.
TEST(FileStatCache, ListedNamesOfEveryLengthAreFoundExactly) {
    testsupport::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/names");
    QDir().mkpath(dir);
    QStringList present, absent;
    // One unit other than 'a' at each place: ASCII, one byte wide in Latin-1 only, and wider.
    for (const QChar other : {QChar(u'b'), QChar(u'\u00e9'), QChar(u'\u5199')})
        for (int n = 1; n <= 20; ++n)
            for (int at = 0; at < n; ++at) {
                QString name(n, QLatin1Char('a'));
                name[at] = other;
                if (n % 2 || at % 2) present << name;
                else absent << name;  // beside names that differ from it in one unit only
            }
    for (const QString& name : present) ledgertest::makePhoto(dir + u'/' + name);
    FileStatCache cache;
    cache.listNow(dir);
    // Answered from the listing: a name it failed to find would be stat'ed and found missing.
    for (const QString& name : present) ASSERT_TRUE(QFile::remove(dir + u'/' + name));
    for (const QString& name : present) EXPECT_TRUE(cache.isFile(dir + u'/' + name)) << name.toStdString();
    for (const QString& name : absent) EXPECT_FALSE(cache.isFile(dir + u'/' + name)) << name.toStdString();
    EXPECT_FALSE(cache.isFile(dir + u'/' + QString(21, QLatin1Char('a'))));
}

// A folder whose names take several reads of the listing has every one of them found.
TEST(FileStatCache, LargeFoldersAreListedWhole) {
    testsupport::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/many");
    QDir().mkpath(dir);
    QStringList names;
    for (int i = 0; i < 2000; ++i) names << QStringLiteral("工事写真_%1_撮影日2024年5月1日.jpg").arg(i, 5, 10, QLatin1Char('0'));
    for (const QString& name : names) {
        QFile f(dir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FileStatCache cache;
    cache.listNow(dir);
    // Answered from the listing: a name it lacked would be stat'ed and found missing.
    for (const QString& name : names) ASSERT_TRUE(QFile::remove(dir + u'/' + name));
    QStringList lost;
    for (const QString& name : names)
        if (!cache.isFile(dir + u'/' + name)) lost << name;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " lost, first " << lost.value(0).toStdString();
}

// The path asked last answers only for itself: paths of its length asked straight after it,
// differing in one unit at any place (the folder's name or the file's), get their own answers.
TEST(FileStatCache, PathsOfOneLengthAskedInTurnKeepTheirAnswers) {
    testsupport::TempDir tmp;
    const QString r = tmp.path();
    QDir().mkpath(r + "/fa");
    QDir().mkpath(r + "/fb");
    constexpr int n = 24;
    QStringList names;
    for (int at = 0; at < n; ++at) {
        QString name(n, QLatin1Char('a'));
        name[at] = QLatin1Char('b');
        names << name;
        ledgertest::makePhoto(r + "/fa/" + name);
    }
    const QString none = r + "/fa/" + QString(n, QLatin1Char('a'));
    for (bool listedFirst : {false, true}) {
        FileStatCache cache;
        if (listedFirst) cache.listNow(r + "/fa");
        for (int round = 0; round < 3; ++round)
            for (const QString& name : names) {
                const QString there = r + "/fa/" + name, other = r + "/fb/" + name;
                SCOPED_TRACE(name.toStdString());
                const std::array<std::pair<QString, bool>, 5> asked{
                    {{there, true}, {other, false}, {there, true}, {none, false}, {there, true}}};
                for (const auto& [path, is] : asked) {
                    EXPECT_EQ(cache.isFile(QStringView(path)), is) << path.toStdString();
                    EXPECT_EQ(cache.isFile(path), is) << path.toStdString();
                }
            }
    }
}

TEST(FileStatCache, FilesMadeAfterTheFirstLookAreFoundAfterForget) {
    testsupport::TempDir tmp;
    const QString r = tmp.path();
    for (int i = 0; i < 20; ++i) ledgertest::makePhoto(r + QStringLiteral("/a/p%1.jpg").arg(i));
    FileStatCache cache;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(cache.isFile(r + QStringLiteral("/a/p%1.jpg").arg(i)));
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(cache.isFile(r + QStringLiteral("/b/p%1.jpg").arg(i)));

    // A name the listing of a folder lacks is still asked of the system.
    const QString late = ledgertest::makePhoto(r + "/a/late.jpg");
    EXPECT_TRUE(cache.isFile(late));
    // A folder seen missing (a network folder not yet connected) is looked at again once forgotten.
    const QString connected = ledgertest::makePhoto(r + "/b/p1.jpg");
    EXPECT_FALSE(cache.isFile(connected));
    cache.forget(connected);
    EXPECT_TRUE(cache.isFile(connected));
}

// The listing of linked files is the same with the per-read cache as with a look at each file.
TEST(FileStatCache, HoldsNothingOnlyForAMissingOrEmptyFolder) {
    testsupport::TempDir tmp;
    const QString r = tmp.path();
    QDir().mkpath(r + "/empty");
    QDir().mkpath(r + "/sub/inner");
    ledgertest::makePhoto(r + "/file/a.jpg");
    ledgertest::makePhoto(r + "/plain.jpg");
    QDir().mkpath(r + "/hidden");
    ledgertest::makePhoto(r + "/hidden/.x");
    struct Case {
        QString dir;
        bool nothing;
    };
    const Case cases[] = {
        {r + "/empty", true},   {r + "/missing", true}, {r + "/plain.jpg", true},
        {r + "/sub", false},    {r + "/file", false},   {r + "/hidden", false},
    };
    for (const bool shared : {false, true}) {
        FileStatCache whole;
        FileStatCache own(whole);
        FileStatCache& c = shared ? own : whole;
        for (const Case& k : cases) {
            EXPECT_EQ(c.holdsNothing(k.dir), k.nothing) << k.dir.toStdString();
            EXPECT_EQ(c.holdsNothing(k.dir), k.nothing) << k.dir.toStdString() << " (again)";
        }
    }
    // A missing folder made since is seen after forget.
    FileStatCache c;
    ASSERT_TRUE(c.holdsNothing(r + "/later"));
    ledgertest::makePhoto(r + "/later/b.jpg");
    c.forget(r + "/later/b.jpg");
    EXPECT_FALSE(c.holdsNothing(r + "/later"));
}

TEST(FileStatCache, LinkedFileListingMatchesTheUncachedOne) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    QStringList photos;
    for (int i = 0; i < 12; ++i) {
        photos.append(ledgertest::makePhoto(tmp.path() + QStringLiteral("/写真/%1.jpg").arg(i)));
        setMtime(photos.last(), QDateTime(QDate(2020, 1 + i, 1 + i * 2), QTime(12, 0)));
    }
    photos.append(tmp.path() + QStringLiteral("/写真/無い.jpg"));
    photos.append(tmp.path() + QStringLiteral("/写真/blank.jpg"));
    LinkedFileList plain, cached;
    FileStatCache cache;
    LinkContext a, b;
    a.torikomifilesfolder = b.torikomifilesfolder = tmp.path() + QStringLiteral("/取り込みファイルズ");
    a.svc = b.svc = &svc;
    a.list = &plain;
    b.list = &cached;
    b.stats = &cache;
    for (int i = 0; i < photos.size(); ++i) {
        const QString n = QString::number(i / 3 + 1);
        EXPECT_EQ(resolve_linkedfile(photos[i], "PHOTO.XML", n, true, b), resolve_linkedfile(photos[i], "PHOTO.XML", n, true, a));
    }
    EXPECT_EQ(cached.lines, plain.lines);
    const QStringList lines = ledgertest::unwrapped(plain.lines);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" (2020年 1月 1日)"))) << lines[2].toStdString();
    EXPECT_TRUE(rec.boxes.isEmpty());
}

TEST(LedgerServices, BlankPictureNamesAsTheSharedCheck) {
    const LedgerServices svc;
    const QString names[] = {
        "", "blank.jpg", "/x/BLANK.JPG", QStringLiteral("/写真/Blank.Jpg"), "/x/blank.jpgx", "/x/bblank.jpg",
        "/x/blan.jpg", "/x/blank_jpg", QStringLiteral("/x/blan\u212A.jpg"), QStringLiteral("/x/ＢＬＡＮＫ.jpg"),
        "/x/b", "/x/IMG_0001.JPG", "/a/long/folder/of/the/photos/BLANK.jpg",
        QStringLiteral("/a/long/folder/of/the/photos/blan\u212A.jpg"), "/a/long/folder/of/the/photos/IMG_0001.JPG",
    };
    for (const QString& n : names) EXPECT_EQ(svc.blank(n), is_blank_picture(n)) << n.toStdString();
    EXPECT_TRUE(svc.blank(QStringLiteral("/写真/Blank.Jpg")));
    EXPECT_FALSE(svc.blank("/x/blan.jpg"));
}
