/*
 * Builds the application object and keeps exceptions out of its event loop. The base class is
 * constructed under a Japanese LC_ALL, then the user's value is put back before the heap, fonts,
 * style, event filters and failure box are set up. From then on notify() wraps the delivery of
 * events and hands what they throw to reportTopLevel(). Loading Qt's Japanese texts is a separate
 * call, which puts a small table of extra texts in front of qtbase's translation.
 */
#include "platformui/application.h"
#include "platformui/appstyle.h"
#include "platformui/singleline.h"

#include "platform/errorchain.h"
#include "platform/startupheap.h"

#include "platform/fonts.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QWidget>
#include <clocale>
#include <cstdlib>
#include <QMessageBox>
#include <QTranslator>

namespace plat {

namespace {

// The user's LC_ALL while the application object is made.
struct UserLocale {
    // An LC_ALL that is unset and one set to an empty string both read as an empty value; this
    // flag tells them apart, so that the first is unset again and the second set to empty.
    bool had = false;
    QByteArray value;
};

// A static inside a function, because the value is saved before the QApplication base exists, when
// no member of Application can hold it yet.
UserLocale& userLocale() {
    static UserLocale kept;
    return kept;
}

// Qt's own dialogs date their files in the system's locale, which Qt reads once, when the
// application object is made: it is made under a Japanese one, whatever the user's.
int& japaneseWhileMade(int& argc) {
    UserLocale& u = userLocale();
    u.had = qEnvironmentVariableIsSet("LC_ALL");
    u.value = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ja_JP.UTF-8");
    // Returning argc lets this run inside the base class initialiser, ahead of QApplication's
    // constructor. It must be the caller's own variable, by reference, as QApplication goes on
    // using it for as long as it lives.
    return argc;
}

// Then the user's back, for the C library and the programs started from here.
void userLocaleBack() {
    const UserLocale& u = userLocale();
    if (u.had)
        qputenv("LC_ALL", u.value);
    else
        qunsetenv("LC_ALL");
    // Changing the environment does not change the locale the C library has already taken, so it
    // is made to read the environment again.
    std::setlocale(LC_ALL, "");
}

// Texts of Qt's dialogs that qtbase's Japanese translation leaves in English.
class QtJapaneseGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is loaded here, so the base class would call this translator empty, and
    // installTranslator() returns false for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const QHash<QByteArray, QString> table = {
            {"QAbstractFileIconProvider|Folder", QStringLiteral("フォルダー")},
            {"QAbstractFileIconProvider|Drive", QStringLiteral("ドライブ")},
            {"QAbstractFileIconProvider|File", QStringLiteral("ファイル")},
            {"QAbstractFileIconProvider|%1 File", QStringLiteral("%1 ファイル")},
            {"QAbstractFileIconProvider|Shortcut", QStringLiteral("ショートカット")},
            {"QAbstractFileIconProvider|Alias", QStringLiteral("エイリアス")},
            {"QPrintSettingsOutput|Pages", QStringLiteral("ページ指定")},
            {"QPrintSettingsOutput|Double Sided Printing", QStringLiteral("両面印刷")},
            {"QPrintSettingsOutput|Off", QStringLiteral("しない")},
            {"QPrintSettingsOutput|Long side binding", QStringLiteral("長辺とじ")},
            {"QPrintSettingsOutput|Short side binding", QStringLiteral("短辺とじ")},
            {"QPrintPropertiesWidget|Advanced", QStringLiteral("詳細設定")},
            {"QPrintPropertiesWidget|There are conflicts in some options. Please fix them.",
             QStringLiteral("設定の中に同時に選べないものがあります。直してください。")},
            {"QPrintPropertiesDialog|Page Setup Conflicts", QStringLiteral("ページ設定の矛盾")},
            {"QPrintPropertiesDialog|There are conflicts in page setup options. Do you want to fix them?",
             QStringLiteral("ページ設定の中に同時に選べないものがあります。直しますか？")},
            {"QPrintPropertiesDialog|Advanced Option Conflicts", QStringLiteral("詳細設定の矛盾")},
            {"QPrintPropertiesDialog|There are conflicts in some advanced options. Do you want to fix them?",
             QStringLiteral("詳細設定の中に同時に選べないものがあります。直しますか？")},
            {"QPrintDialog|Duplex Settings Conflicts", QStringLiteral("両面印刷の設定の矛盾")},
            {"QPrintDialog|There are conflicts in duplex settings. Do you want to fix them?",
             QStringLiteral("両面印刷の設定の中に同時に選べないものがあります。直しますか？")},
            {"QPrintDialog|Invalid Pages Definition", QStringLiteral("ページ指定の誤り")},
            {"QPrintDialog|%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to "
             "define ranges and make sure ranges do not intersect with each other.",
             QStringLiteral("%1 は正しい書き方ではありません。ページや範囲は「,」で区切り、範囲は「-」でつなぎ、"
                            "範囲が重ならないようにしてください。")},
            {"QPrintSettingsOutput|Specify pages or ranges separated by commas. Ranges are specified by two numbers "
             "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             QStringLiteral("ページまたは範囲をカンマで区切って指定します。範囲はハイフンでつないだ二つの数です。"
                            "例: 3,5-7,9 で 3, 5, 6, 7, 9 ページを印刷します。")},
        };
        // The context is part of the key, so "Off" is translated for QPrintSettingsOutput and left
        // alone elsewhere. A text not in the table gives a null string, on which Qt asks the next
        // translator.
        return table.value(QByteArray(context) + '|' + source);
    }
};

}  // namespace

Application::Application(int& argc, char** argv, const QString& title)
    : QApplication(japaneseWhileMade(argc), argv) {
    userLocaleBack();
    // The programs speak Japanese whatever the locale: numbers and dates of Qt's controls too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    growHeapForStartup();
    installFontSubstitutions();
    installApplicationStyle();
    installSingleLineGuard(*this);
    exitAfterFirstPaintIfAsked(*this);
    setTopLevelBox([title](const QString& text) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // An empty title is resolved when a failure is shown, not here, so an application name set
        // after construction is still picked up.
        const QString caption = title.isEmpty() ? QCoreApplication::applicationName() : title;
        QMessageBox::critical(QApplication::activeWindow(), caption, shown);
    });
}

namespace {
class FirstPaintExit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        // A filter on the application object sees the events of every object in the main thread,
        // not just widgets, so the type is checked before the cast.
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isVisible() && !done_) {
            done_ = true;
            // Queued, so the exit runs from the event loop after this paint has been delivered;
            // exiting right here would end the process before the widget had drawn anything. done_
            // keeps further paints from queuing it again.
            QMetaObject::invokeMethod(qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool done_ = false;
};
}  // namespace

void exitAfterFirstPaintIfAsked(QApplication& app) {
    // Only the variable's presence counts: an empty value turns this on too. The application owns
    // the filter.
    if (qEnvironmentVariableIsSet("TESSEL_EXIT_AFTER_FIRST_PAINT")) app.installEventFilter(new FirstPaintExit(&app));
}

// When the qtbase file cannot be loaded, neither translator is installed. Otherwise the order of
// the two installs matters, as Qt asks the translator installed last first. Both belong to the
// application object.
bool loadQtJapanese(QCoreApplication& app) {
    auto* t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    if (!QCoreApplication::installTranslator(t)) return false;
    // Asked first: what qtbase's translation lacks.
    return QCoreApplication::installTranslator(new QtJapaneseGaps(&app));
}

// The try block spans a single delivery, so a handler that throws loses the rest of its own event
// and no more. What is thrown without being a std::exception carries no readable text and is
// reported as a plain Error. The false returned then tells the sender that the event was not
// handled.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportTopLevel(e);
    } catch (...) {
        reportTopLevel(Error(QStringLiteral("unknown failure")));
    }
    return false;
}

}  // namespace plat
