// Help pages of the three programs: a page for every topic the code opens, pages a user can read,
// and the help window's contents and search.
#include "common/helptopics.h"
#include "commonui/helpwindow.h"
#include "testsupport.h"

#include <QDialog>
#include <QDirIterator>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace t4;

namespace {

struct Program {
    HelpProgram id;
    const char* data;  // shipped data folder under data/
};
const Program kPrograms[] = {
    {HelpProgram::Main, "tessel4"},
    {HelpProgram::Viewer, "tessel4viewer"},
    {HelpProgram::Sorter, "sortdeskprj"},
};

QString helpFolder(const Program& p) {
    return testsupport::sourceDir() + QStringLiteral("/data/") + QString::fromLatin1(p.data) + QStringLiteral("/help");
}

QString readText(const QString& path) {
    return QString::fromUtf8(testsupport::readBytes(path));
}

// The program a source file belongs to, by its folder.
HelpProgram programOf(const QString& relPath) {
    for (const char* f : {"src/viewer/", "src/views/", "src/pageengine/", "src/elementdialogs/"})
        if (relPath.startsWith(QLatin1String(f))) return HelpProgram::Viewer;
    if (relPath.startsWith(QLatin1String("src/sorter/"))) return HelpProgram::Sorter;
    return HelpProgram::Main;
}

// The argument list after the opening parenthesis at `open`, split at top-level commas.
QStringList callArguments(const QString& text, qsizetype open) {
    QStringList args;
    QString cur;
    int depth = 0;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'{' || c == u'[') ++depth;
        if (c == u')' || c == u'}' || c == u']') {
            if (depth == 0) break;
            --depth;
        }
        if (c == u',' && depth == 0) {
            args << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    args << cur.trimmed();
    return args;
}

// The topic numbers an argument can take: a literal, a named constant, or either branch of a
// conditional; nothing for a variable (a declaration or a forwarded parameter).
QList<int> topicsOf(const QString& arg, const std::map<QString, int>& constants) {
    QString a = arg;
    const qsizetype q = a.indexOf(u'?');
    QStringList options = q < 0 ? QStringList{a} : a.mid(q + 1).split(u':');
    QList<int> out;
    for (QString o : options) {
        o = o.trimmed();
        bool ok = false;
        const int n = o.toInt(&ok);
        if (ok) out << n;
        else if (auto it = constants.find(o); it != constants.end()) out << it->second;
    }
    return out;
}

struct Call {
    QString where;
    HelpProgram program;
    int topic;
};

// Every help call of the sources with a number the code states.
std::vector<Call> helpCalls() {
    const QString root = testsupport::sourceDir();
    std::map<QString, int> constants;
    QStringList files;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    static const QRegularExpression constant(QStringLiteral("constexpr int (kHelp\\w+) = (\\d+);"));
    for (const QString& f : files)
        for (auto m = constant.globalMatch(readText(f)); m.hasNext();) {
            const auto c = m.next();
            constants[c.captured(1)] = c.captured(2).toInt();
        }
    // Name of the opener and the argument that carries the topic.
    static const QRegularExpression opener(
        QStringLiteral("\\b(open_help|openHelp|open_viewer_help|show_help_window)\\s*\\("));
    static const QRegularExpression override_(QStringLiteral("helpTopic\\(\\) const override \\{ return (\\d+); \\}"));
    std::vector<Call> calls;
    for (const QString& f : files) {
        const QString text = readText(f);
        const QString rel = f.mid(root.size() + 1);
        const HelpProgram p = programOf(rel);
        for (auto m = opener.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            const QStringList args = callArguments(text, c.capturedEnd() - 1);
            const int index = c.captured(1) == QLatin1String("show_help_window") ? 2 : 0;
            if (args.size() <= index) continue;
            for (int topic : topicsOf(args[index], constants))
                calls.push_back({rel + u':' + QString::number(text.left(c.capturedStart()).count(u'\n') + 1), p, topic});
        }
        for (auto m = override_.globalMatch(text); m.hasNext();)
            calls.push_back({rel, p, m.next().captured(1).toInt()});
    }
    return calls;
}

}  // namespace

TEST(HelpTopics, TablesAreInAscendingOrderWithScreenNames) {
    for (const Program& p : kPrograms) {
        int last = 0;
        for (const HelpTopic& t : help_topics(p.id)) {
            EXPECT_GT(t.context, last) << p.data;
            last = t.context;
            EXPECT_FALSE(QString::fromUtf8(t.screen).isEmpty()) << t.context;
        }
    }
    EXPECT_EQ(help_topic_screen(HelpProgram::Main, 28), QStringLiteral("工事写真帳の印刷"));
    EXPECT_TRUE(help_topic_screen(HelpProgram::Main, 9999).isEmpty());
}

TEST(HelpTopics, TheSourcesOpenOnlyTopicsOfTheirProgramsTable) {
    const std::vector<Call> calls = helpCalls();
    // The scan still sees the known kinds of call: a main-window button, a conditional, a hook,
    // an entry screen's topic, the viewer's contents and the sorter's dialog.
    std::set<std::pair<int, int>> seen;
    for (const Call& c : calls) seen.insert({int(c.program), c.topic});
    for (auto [program, topic] : {std::pair{HelpProgram::Main, 28}, {HelpProgram::Main, 48}, {HelpProgram::Main, 531},
                                  {HelpProgram::Main, 57}, {HelpProgram::Main, 505}, {HelpProgram::Main, 7},
                                  {HelpProgram::Viewer, 1}, {HelpProgram::Sorter, 1}})
        EXPECT_TRUE(seen.count({int(program), topic})) << int(program) << " " << topic;
    for (const Call& c : calls)
        EXPECT_FALSE(help_topic_screen(c.program, c.topic).isEmpty())
            << c.where.toStdString() << " opens topic " << c.topic << ", which is not in its program's table";
}

TEST(HelpPages, EveryTopicHasAReadyJapanesePage) {
    static const QRegularExpression unready(QStringLiteral("まだ用意されていません|準備中|未作成のページ"));
    // Other makers' programs and systems the pages must not name, and English in the text (a
    // word with three lower-case letters in a row that is no file name extension and no key or
    // folder name). Captions in 【】 are quoted as the screens show them (the button 【Excel】).
    static const QRegularExpression quoted(QStringLiteral("【[^】]*】"));
    static const QRegularExpression foreign(
        QStringLiteral("Windows|Microsoft|WinHelp|winhlp|Word|Outlook|Excel|エクセル|ウィンドウズ|マイクロソフト"));
    static const QRegularExpression english(
        QStringLiteral("(?<![.A-Za-z0-9_/])(?!Disk|Ctrl|Shift)[A-Za-z]*[a-z]{3,}[A-Za-z]*"));
    for (const Program& p : kPrograms) {
        const QString folder = helpFolder(p);
        for (const HelpTopic& t : help_topics(p.id)) {
            const QString page = help_topic_page(folder.chopped(5), t.context);
            ASSERT_FALSE(page.isEmpty()) << p.data << " has no page for topic " << t.context;
            const QByteArray bytes = testsupport::readBytes(page);
            const QString html = QString::fromUtf8(bytes);
            EXPECT_EQ(html.toUtf8(), bytes) << "not UTF-8: " << page.toStdString();
            EXPECT_TRUE(html.contains(QLatin1String("charset=\"utf-8\""))) << page.toStdString();
            EXPECT_TRUE(html.contains(QLatin1String("href=\"help.css\""))) << page.toStdString();
            const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
            EXPECT_TRUE(text.contains(QString::fromUtf8(t.screen))) << page.toStdString();
            const QString own = QString(text).remove(quoted);
            EXPECT_FALSE(unready.match(text).hasMatch()) << page.toStdString();
            const auto f = foreign.match(own);
            EXPECT_FALSE(f.hasMatch()) << page.toStdString() << ": " << f.captured().toStdString();
            const auto e = english.match(own);
            EXPECT_FALSE(e.hasMatch()) << page.toStdString() << ": " << e.captured().toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/help.css"))) << p.data;
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QString::fromLatin1(kHelpContentsPage))) << p.data;
    }
}

TEST(HelpPages, EveryPageIsATopicAndEveryLinkLeadsToAFile) {
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    for (const Program& p : kPrograms) {
        const QString folder = helpFolder(p);
        std::set<int> topics;
        for (const HelpTopic& t : help_topics(p.id)) topics.insert(t.context);
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
            bool ok = false;
            const int n = QFileInfo(name).completeBaseName().toInt(&ok);
            if (name != QLatin1String(kHelpContentsPage)) {
                EXPECT_TRUE(ok && topics.count(n)) << p.data << "/help/" << name.toStdString() << " is no topic";
            }
            const QString html = readText(folder + u'/' + name);
            for (auto m = link.globalMatch(html); m.hasNext();) {
                const QString target = m.next().captured(1);
                EXPECT_TRUE(QFileInfo::exists(folder + u'/' + target))
                    << p.data << "/help/" << name.toStdString() << " links " << target.toStdString();
            }
        }
    }
}

TEST(HelpSearch, FindsWordsOnAllPagesOfTheProgram) {
    const QString folder = helpFolder(kPrograms[0]);
    struct Case {
        const char* words;
        int mustFind;  // a page number among the hits, 0 for none
        bool any;
    };
    for (const Case& c : {Case{"電子成果", 28, true}, Case{"電子成果", 39, true},
                          // half-width captions are found by their full-width spelling
                          Case{"サンプルデータ入力", 7, true},
                          // every word must be on the page
                          Case{"工事写真帳 印刷", 28, true}, Case{"工事写真帳 存在しない語句ｘｙｚ", 0, false}}) {
        const QList<HelpHit> hits = help_search(folder, QString::fromUtf8(c.words));
        EXPECT_EQ(!hits.isEmpty(), c.any) << c.words;
        if (c.mustFind) {
            const QString page = folder + QStringLiteral("/%1.html").arg(c.mustFind);
            EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const HelpHit& h) { return h.page == page; }))
                << c.words << " misses " << c.mustFind;
        }
        for (const HelpHit& h : hits) EXPECT_FALSE(h.title.isEmpty());
    }
    // Results come in topic order and the contents page is not a hit.
    const QList<HelpHit> hits = help_search(folder, QStringLiteral("電子成果"));
    ASSERT_GT(hits.size(), 2);
    for (const HelpHit& h : hits) EXPECT_FALSE(h.page.endsWith(QLatin1String(kHelpContentsPage)));
    EXPECT_LT(QFileInfo(hits[0].page).completeBaseName().toInt(), QFileInfo(hits[1].page).completeBaseName().toInt());
}

TEST(HelpWindow, ContentsSearchAndBackAsTheUserUsesThem) {
    const QString program = testsupport::sourceDir() + QStringLiteral("/data/tessel4");
    QTextBrowser* w = show_help_window(QStringLiteral("ヘルプ"), program, 28, QString());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->toPlainText().contains(QStringLiteral("工事写真帳の印刷")));
    auto* edit = w->findChild<QLineEdit*>(QStringLiteral("helpSearchEdit"));
    auto* find = w->findChild<QPushButton*>(QStringLiteral("helpSearchButton"));
    auto* contents = w->findChild<QPushButton*>(QStringLiteral("helpContentsButton"));
    auto* back = w->findChild<QPushButton*>(QStringLiteral("helpBackButton"));
    ASSERT_TRUE(edit && find && contents && back);
    // The bar does not cover the page: the text starts below it.
    EXPECT_GE(w->viewport()->geometry().top(), edit->geometry().bottom());

    edit->setText(QStringLiteral("電子成果"));
    find->click();
    const QString results = w->toPlainText();
    EXPECT_TRUE(results.contains(QStringLiteral("検索結果")));
    EXPECT_TRUE(results.contains(QStringLiteral("工事写真帳の印刷")));

    contents->click();
    EXPECT_TRUE(w->source().toLocalFile().endsWith(QStringLiteral("/help/index.html")));
    EXPECT_TRUE(w->toPlainText().contains(QStringLiteral("工事完成図書の電子成果作成")));
    EXPECT_TRUE(back->isEnabled());
    back->click();
    EXPECT_TRUE(w->source().toLocalFile().endsWith(QStringLiteral("/help/28.html")));
    w->close();
}

TEST(HelpWindow, OpenedFromAModalDialogItIsUsableAndStaysAfterIt) {
    const QString program = testsupport::sourceDir() + QStringLiteral("/data/tessel4");
    QDialog dialog;
    dialog.setModal(true);
    QPointer<QTextBrowser> during;
    QWindow* transientDuring = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        during = show_help_window(QStringLiteral("ヘルプ"), program, 28, QString());
        transientDuring = during && during->windowHandle() ? during->windowHandle()->transientParent() : nullptr;
        dialog.accept();
    });
    dialog.exec();
    ASSERT_TRUE(during);
    // A transient of the modal dialog while it runs: the dialog's modality does not block it.
    EXPECT_EQ(transientDuring, dialog.windowHandle());
    EXPECT_TRUE(during->isWindow());
    // The dialog ended: the help is still shown.
    EXPECT_TRUE(during->isVisible());
    EXPECT_EQ(help_window(), during.data());
    close_help_window();
}

// Beside a window that stays on top (the hint window) the help stays on top too, so that it
// comes to the front when the user raises it; otherwise it is an ordinary window.
TEST(HelpWindow, StaysOnTopOnlyBesideAWindowThatDoes) {
    const QString program = testsupport::sourceDir() + QStringLiteral("/data/tessel4");
    QTextBrowser* w = show_help_window(QStringLiteral("ヘルプ"), program, 28, QString());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    close_help_window();
    QWidget hint(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    hint.resize(200, 300);
    hint.show();
    w = show_help_window(QStringLiteral("ヘルプ"), program, 28, QString());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
    close_help_window();
}
