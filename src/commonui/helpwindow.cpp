/*
 * Shows help topics and search results in one shared browser window. show_help_window makes that
 * window or reuses the open one, gives it the help folder, loads the topic page or a substitute
 * text, then places and raises it. A search typed into the bar runs through help_search_html to
 * help_search, which reads the pages from disk again each time and returns hits that become links
 * in the same window. The window deletes itself on close, and the file-level guarded pointer then
 * turns null, so the next request builds a new one.
 */
#include "commonui/helpwindow.h"

#include "platformui/screenfit.h"

#include "common/helptopics.h"
#include "platform/delphi.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include "platformui/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>

#include <algorithm>

namespace t4 {
namespace {

// The browser is the window itself; the bar of buttons and the search box sits in a top margin
// of its own, so callers keep one QTextBrowser to place, read and close.
class HelpBrowser : public QTextBrowser {
public:
    // The bar is a child of the browser itself and not of its viewport, so it stays in place while
    // the page scrolls. Tab-only focus on the buttons means a click on one does not take the
    // keyboard away from the page or the search box.
    HelpBrowser() {
        setObjectName(QStringLiteral("helpWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        setOpenExternalLinks(false);
        bar_ = new QWidget(this);
        bar_->setObjectName(QStringLiteral("helpBar"));
        bar_->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(bar_);
        row->setContentsMargins(4, 3, 4, 3);
        row->setSpacing(3);
        auto button = [&](const char* name, const QString& text) {
            auto* b = new QPushButton(text, bar_);
            b->setObjectName(QString::fromLatin1(name));
            b->setAutoDefault(false);
            b->setFocusPolicy(Qt::TabFocus);
            row->addWidget(b);
            return b;
        };
        auto* contents = button("helpContentsButton", QStringLiteral("目次"));
        auto* back = button("helpBackButton", QStringLiteral("戻る"));
        auto* forward = button("helpForwardButton", QStringLiteral("進む"));
        search_ = new QLineEdit(bar_);
        search_->setObjectName(QStringLiteral("helpSearchEdit"));
        search_->setPlaceholderText(QStringLiteral("検索する語句"));
        search_->setClearButtonEnabled(true);
        row->addWidget(search_, 1);
        auto* find = button("helpSearchButton", QStringLiteral("検索"));
        // Both start disabled because a new window has no history; from then on the two
        // availability signals switch them.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(this, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(this, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        connect(back, &QPushButton::clicked, this, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, this, &QTextBrowser::forward);
        connect(contents, &QPushButton::clicked, this, [this] { showContents(); });
        connect(find, &QPushButton::clicked, this, [this] { runSearch(); });
        connect(search_, &QLineEdit::returnPressed, this, [this] { runSearch(); });
        // Reserves the strip the bar covers. resizeEvent gives the bar the same size-hint height,
        // so the two must change together or the bar hides the top of the page.
        setViewportMargins(0, bar_->sizeHint().height(), 0, 0);
    }

    // Must be called before the contents button or a search can find pages; show_help_window does
    // so on every call.
    void setFolder(const QString& helpFolder) { folder_ = helpFolder; }

    // Leaves the page on display as it is when the folder holds no contents page.
    void showContents() {
        const QString page = folder_ + u'/' + QString::fromLatin1(kHelpContentsPage);
        if (QFileInfo(page).isFile()) setSource(QUrl::fromLocalFile(page));
    }

    void runSearch() {
        const QString words = search_->text().simplified();
        if (words.isEmpty()) return;
        setHtml(help_search_html(folder_, words));
    }

protected:
    // contentsRect() lies inside the browser's frame, so the bar spans the full inner width
    // without covering the border.
    void resizeEvent(QResizeEvent* e) override {
        QTextBrowser::resizeEvent(e);
        const QRect r = contentsRect();
        bar_->setGeometry(r.left(), r.top(), r.width(), bar_->sizeHint().height());
    }

private:
    QWidget* bar_;
    QLineEdit* search_;
    QString folder_;
};

// Guarded pointer: it becomes null when the closed window is deleted, which is how
// show_help_window knows to make another.
QPointer<HelpBrowser> window;

// Folded for searching: full- and half-width forms alike, case ignored.
QString fold(const QString& s) {
    // For example "ＡＢＣ" and "abc" both become "abc", and half-width "ｶﾞ" becomes "ガ". Searched
    // words and page text must both pass through here to match.
    return s.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// "120.html" gives 120; a name that is not a whole number gives -1 and so sorts ahead of the
// numbered pages.
int page_number(const QString& fileName) {
    bool ok = false;
    const int n = QFileInfo(fileName).completeBaseName().toInt(&ok);
    return ok ? n : -1;
}

}  // namespace

// A page counts only if it holds all the words, in any order or place. Blank input gives no hits
// rather than every page. simplified() treats the full-width space as a blank too, so it also
// separates words.
QList<HelpHit> help_search(const QString& helpFolder, const QString& words) {
    QStringList wanted;
    for (const QString& w : words.simplified().split(u' ', Qt::SkipEmptyParts)) wanted << fold(w);
    QList<HelpHit> hits;
    if (wanted.isEmpty()) return hits;
    QStringList files = QDir(helpFolder).entryList({QStringLiteral("*.html")}, QDir::Files);
    // Compares by number, so 9.html comes before 10.html; equal numbers fall back to the file
    // name, which keeps the order definite.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int na = page_number(a), nb = page_number(b);
        return na != nb ? na < nb : a < b;
    });
    static const QRegularExpression titleTag(QStringLiteral("<title>(.*?)</title>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    for (const QString& name : files) {
        if (name == QLatin1String(kHelpContentsPage)) continue;
        QFile f(helpFolder + u'/' + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(f.readAll());
        // Body text only: the title repeats as the page heading.
        const qsizetype body = html.indexOf(QLatin1String("<body"));
        // Folding comes before the search, and simplified() turns line breaks into single blanks.
        // The snippet is cut from this text, so it appears in folded form, for instance in lower
        // case. A file without a body tag is converted whole.
        const QString text =
            fold(QTextDocumentFragment::fromHtml(body < 0 ? html : html.mid(body)).toPlainText()).simplified();
        qsizetype first = -1;
        bool all = true;
        for (const QString& w : wanted) {
            const qsizetype at = text.indexOf(w);
            if (at < 0) {
                all = false;
                break;
            }
            // Keeps the place of the first word as typed, even if a later word stands earlier in
            // the page.
            if (first < 0) first = at;
        }
        if (!all) continue;
        HelpHit hit;
        hit.page = f.fileName();
        const auto m = titleTag.match(html);
        hit.title = m.hasMatch() ? QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText() : name;
        // Starts 30 characters before the word and takes 90. With the word at 100 the snippet
        // covers 70 to 159, with an ellipsis on each side that has more text; at 12 it starts at 0
        // without a leading one.
        const qsizetype from = std::max<qsizetype>(0, first - 30);
        hit.snippet = (from > 0 ? QStringLiteral("…") : QString()) + text.mid(from, 90) +
                      (from + 90 < text.size() ? QStringLiteral("…") : QString());
        hits << hit;
    }
    return hits;
}

QString help_search_html(const QString& helpFolder, const QString& words) {
    const QList<HelpHit> hits = help_search(helpFolder, words);
    QString html = QStringLiteral("<h2>検索結果</h2><p>「%1」を含むページ：%2件</p>")
                       .arg(words.simplified().toHtmlEscaped())
                       .arg(hits.size());
    if (hits.isEmpty())
        html += QStringLiteral("<p>見つかりませんでした。別の語句で検索するか、【目次】から探してください。</p>");
    QStringList folded;
    // The snippets hold folded text, so the words are folded the same way to be found in them.
    for (const QString& w : words.simplified().split(u' ', Qt::SkipEmptyParts)) folded << fold(w);
    for (const HelpHit& h : hits) {
        QString snippet = h.snippet.toHtmlEscaped();
        for (const QString& w : folded) {
            const QString e = w.toHtmlEscaped();
            if (!e.isEmpty()) snippet.replace(e, QStringLiteral("<b>") + e + QStringLiteral("</b>"));
        }
        // One arg() call fills all three places at once. Chained calls would take percent codes in
        // the encoded address, such as %20, for further placeholders.
        html += QStringLiteral("<p><a href=\"%1\">%2</a><br><small>%3</small></p>")
                    .arg(QUrl::fromLocalFile(h.page).toString(QUrl::FullyEncoded), h.title.toHtmlEscaped(), snippet);
    }
    return html;
}

QString help_topic_page(const QString& programFolder, int context) {
    const QString page = programFolder + QStringLiteral("/help/%1.html").arg(context);
    return QFileInfo(page).isFile() ? page : QString();
}

QString help_missing_topic_html(int context, const QString& screenName) {
    QString html = QStringLiteral("<h3>ヘルプ</h3><p>トピック番号 %1</p>").arg(context);
    if (!screenName.isEmpty()) html += QStringLiteral("<p>画面：%1</p>").arg(screenName.toHtmlEscaped());
    return html + QStringLiteral("<p>このトピックの説明はまだ用意されていません。【目次】から関係するページを探してください。</p>");
}

// Each value is scaled and rounded on its own, and both screen sizes must be above zero. On a 1920
// × 1080 screen, 1400,240 with size 520 × 600 becomes 747,228 with size 277 × 569.
QRect help_window_units(const QRect& px, int screenWidth, int screenHeight) {
    const double sx = screenWidth / 1024.0;
    const double sy = screenHeight / 1024.0;
    auto r = [](double v) { return int(plat::delphi::round(v)); };
    return QRect(r(px.x() / sx), r(px.y() / sy), r(px.width() / sx), r(px.height() / sy));
}

// Relative to the screen's own corner, so the caller adds the screen's origin. A 1920 × 1080
// screen gives 1400,240.
QRect help_window_rect(int screenWidth, int screenHeight) {
    return QRect(screenWidth - 520, (screenHeight - 600) / 2, 520, 600);
}

QTextBrowser* show_help_window(const QString& title, const QString& programFolder, int context,
                               const QString& screenName, const QRect& place, bool stayOnTop) {
    if (!window) {
        window = new HelpBrowser;
        window->setProperty(plat::kHelperWindow, true);
    }
    window->setFolder(programFolder + QStringLiteral("/help"));
    // Beside a window that stays on top (the hint window of an input screen, a guide) the help
    // stays on top too, so that it comes to the front whenever the user raises it.
    bool onTop = stayOnTop;
    // The help window skips itself, or its flag from an earlier call would keep it on top for
    // good. Frameless notices and modal boxes do not count either.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
            !w->windowFlags().testFlag(Qt::FramelessWindowHint) && !w->isModal())
            onTop = true;
    // Changing a window flag hides a visible window in Qt, so the show() further down is needed
    // for a reused window as well.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setWindowTitle(title);
    const QString page = help_topic_page(programFolder, context);
    if (!page.isEmpty())
        window->setSource(QUrl::fromLocalFile(page));
    else
        window->setHtml(help_missing_topic_html(context, screenName));
    QRect r = place;
    // Runs on every call without a place, so a window the user has moved returns to the default
    // spot. With no screen the rectangle stays null and the geometry is left alone.
    if (r.isNull())
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->geometry();
            r = help_window_rect(g.width(), g.height()).translated(g.topLeft());
        }
    if (!r.isNull()) window->setGeometry(r);
    plat::usable_over_front_window(window);
    window->show();
    window->raise();
    // A place given in client pixels must not push the frame past the screen's edge.
    plat::keep_inside_screen(window);
    return window;
}

// Ask again for each use instead of keeping the result, since the window is deleted after it
// closes.
QTextBrowser* help_window() {
    return window;
}

void close_help_window() {
    if (window) window->close();  // deletes itself on close
}

}  // namespace t4
