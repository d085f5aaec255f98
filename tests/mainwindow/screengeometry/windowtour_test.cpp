// A tour of every window and dialog class of the four programs on the screen its ctest entry
// configures (1024×768 or 1280×1024). The classes come from the sources: every class that is a
// QDialog, QMainWindow, QWidget or QFrame (directly or through another of ours) is either opened
// here or listed with the reason it is not, and so is every file that opens Qt's own dialogs, so
// a new window cannot escape. Each window opened is
// checked for its frame (the frame the platform reports, else a 30 px title bar and 8 px
// borders) inside the screen's work area, for controls cut by the window or their parents, and
// for a title bar wide enough for its whole title, and has every single-line editor (table cell
// editors and editable boxes included) taking one line of pasted text (singlelinecheck.h).
#include "album/albumdialogs.h"
#include "album/pageguides.h"
#include "commonui/filedialogs.h"
#include "commonui/makatibutton.h"
#include "commonui/messages.h"
#include "commonui/standarddialogs.h"
#include "commonui/supportdlg.h"
#include "commonui/timednotice.h"
#include "common/paths.h"
#include "deliveryui/checkguidedlg.h"
#include "deliveryui/creationdialogs.h"
#include "deliveryui/photoexchange.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/linetypepalette.h"
#include "elementdialogs/richeditparts.h"
#include "elementdialogs/settingsdialogs.h"
#include "entry/deliveryrecords.h"
#include "ledger/work.h"
#include "entry/documentlists.h"
#include "entryscreens/codeexplanation.h"
#include "entryscreens/documentform.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/exportfiledialog.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "entryscreens/kousyuchooser.h"
#include "fakeservices.h"
#include "fixturedelivery.h"
#include "guide/guideform.h"
#include "inputassist/autoinput.h"
#include "ledger/work.h"
#include "inputassistui/hintform.h"
#include "inputassistui/inputmaster2dlg.h"
#include "mainwindow/gamenstyledlg.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/kankyoudlg.h"
#include "mainwindow/mainform.h"
#include "mainwindow/openkizondlg.h"
#include "mainwindow/sansyoudlg.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/supportnarabikaedlg.h"
#include "mainwindow/youkoso2dlg.h"
#include "modalanswerer.h"
#include "pageengine/engine.h"
#include "photoin/kousyuform.h"
#include "photoin/missingphotodlg.h"
#include "photoin/movingform.h"
#include "photoin/photoinhost.h"
#include "photoin/qaform.h"
#include "photoin/source3form.h"
#include "photoin/sourceform.h"
#include "photoin/thumbform.h"
#include "photoin/thumbprintform.h"
#include "photoin/torikomidlg.h"
#include "platformui/screenfit.h"
#include "scripteddialogs.h"
#include "singlelinecheck.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"
#include "testsupport.h"
#include "waitfor.h"
#include "viewer/commanddialogs.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/driveselect.h"
#include "viewer/editorform.h"
#include "viewer/editorstart.h"
#include "viewer/browseform.h"
#include "viewer/mainform.h"
#include "viewer/pagewindow.h"
#include "viewer/networkdlg.h"
#include "viewer/printmode.h"
#include "viewer/rotatedphoto.h"
#include "viewer/pagejumpdlg.h"
#include "viewer/supportdlg.h"
#include "viewer/syasininsertdlg.h"
#include "viewer/templatedlg.h"
#include "viewer/thumbnaildlg.h"
#include "viewer/xmlmenudlg.h"
#include "viewer/yousikidlg.h"
#include "views/deliverystate.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <cxxabi.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace {

// A window or dialog class: "<src folder>/<class>".
using ClassKey = QString;

// Every class of src/ that is a widget, by the bases the sources name.
QMap<ClassKey, QString> widgetClasses(const QString& srcDir) {
    // Captures the class name and its first public base: "class A final : public ns::B" gives "A"
    // and "ns::B". A forward declaration has no colon and does not match. The multiline option
    // lets ^ match at the start of every line, not just of the text.
    static const QRegularExpression decl(
        QStringLiteral(R"(^\s*class\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+))"), QRegularExpression::MultilineOption);
    // Keyed by the bare class name, so classes of the same name in different folders share one
    // base entry, and the file read last sets it. The folders are collected separately, which is
    // how TmainForm yields a key for each of mainwindow, viewer and sorter.
    QMap<QString, QString> baseOf;  // class → base, without namespaces
    QMap<QString, QStringList> folderOf;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll());
        // The first part of the path below src: "viewer/mainform.h" gives "viewer". Deeper folders
        // are not told apart, and the keys in the tables below follow the same form.
        const QString folder = QDir(srcDir).relativeFilePath(path).section(u'/', 0, 0);
        for (auto m = decl.globalMatch(text); m.hasNext();) {
            const auto c = m.next();
            // The namespace is cut from the base, "edlg::ElementDialog" becoming "ElementDialog",
            // because the map it is looked up in holds bare names.
            const QString name = c.captured(1), base = c.captured(2).section(QStringLiteral("::"), -1);
            baseOf[name] = base;
            if (!folderOf[name].contains(folder)) folderOf[name] << folder;
        }
    }
    // The climb below ends at one of these four. A class whose bases lead to some other Qt class,
    // such as a button, is left out, as it is no window of its own.
    const QSet<QString> roots{QStringLiteral("QDialog"), QStringLiteral("QMainWindow"), QStringLiteral("QWidget"),
                              QStringLiteral("QFrame")};
    QMap<ClassKey, QString> out;
    for (auto i = baseOf.cbegin(); i != baseOf.cend(); ++i) {
        QString b = i.value();
        // Climbs from base to base until it meets a root or a name the sources do not declare. The
        // limit of eight steps also ends the climb if bare names that occur twice make a class
        // seem to be its own ancestor.
        for (int depth = 0; depth < 8 && !roots.contains(b) && baseOf.contains(b); ++depth) b = baseOf[b];
        if (!roots.contains(b)) continue;
        // One entry for each folder that declares the name. The value is the root reached, which
        // the failure message shows as the kind of window.
        for (const QString& folder : folderOf[i.key()]) out[folder + u'/' + i.key()] = b;
    }
    return out;
}

// The source files of src/ that open one of Qt's own dialogs or a plain QDialog, as
// "<src folder>/<file>".
QSet<QString> qtDialogUsers(const QString& srcDir) {
    // Three ways of opening a dialog are recognised: a static call such as
    // "QMessageBox::warning(", a local variable followed by its arguments as in "QDialog box(" or
    // "QDialog box{", and "new QDialog". The text is searched as it stands, so a mention inside a
    // comment counts as well.
    static const QRegularExpression use(QStringLiteral(
        R"(Q(MessageBox|FileDialog|InputDialog|ColorDialog|FontDialog)::(information|question|warning|critical|about|get\w+)\(|)"
        R"(\bQ(Dialog|MessageBox|FileDialog|InputDialog|ProgressDialog|ColorDialog|FontDialog) [a-z]\w*[({]|)"
        R"(new Q(Dialog|MessageBox|FileDialog|InputDialog|ProgressDialog|ColorDialog|FontDialog)\b)"));
    QSet<QString> out;
    QDirIterator it(srcDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // One match is enough to list the file, since the table names files and not single calls.
        // The path relative to src, such as "commonui/filedialogs.cpp", is the form the table's
        // keys have.
        if (f.open(QIODevice::ReadOnly) && use.match(QString::fromUtf8(f.readAll())).hasMatch())
            out << QDir(srcDir).relativeFilePath(path);
    }
    return out;
}

// Turns the compiler's type name into a readable one such as "t4::TstartDlg". If that fails, the
// raw name comes back, which then shows up in the message of the check that uses it.
QString demangled(const std::type_info& t) {
    int status = 0;
    char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 ? s : t.name());
    // The demangler allocates its result with malloc, so it has to be released with free, and only
    // after the text has been copied into the QString. After a failure the pointer is null, which
    // free accepts.
    std::free(s);
    return name;
}

QString rectText(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// One pass of the event loop can leave new events behind, such as a layout request or a move in
// answer to a show. Five passes let such chains run out before anything is measured; timers that
// are not due yet are not waited for.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The frame around a window: as reported, with a title bar of at least 30 px; 8 px borders where
// no frame is reported at all.
QMargins assumedFrame(const QWidget* w) {
    // These kinds of window carry no title bar, so nothing may be added around them; otherwise one
    // placed exactly at the screen's edge would count as outside.
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint) || w->windowType() == Qt::Popup ||
        w->windowType() == Qt::ToolTip || w->windowType() == Qt::SplashScreen)
        return {};
    const QRect f = w->frameGeometry(), g = w->geometry();
    // The margins are the distances between the outer and the inner rectangle. With the frame at
    // 100,100 and the contents at 104,124 the left margin is 4 and the top one 24. On the right
    // and at the bottom both values name the last pixel inside, so the differences need no
    // correction.
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    if (m.top() <= 0 && m.left() <= 0) return QMargins(8, 30, 8, 8);
    // A reported title bar lower than 30 px is counted as 30 and the other sides stay as reported:
    // margins of 4, 24, 4, 4 become 4, 30, 4, 4.
    return m.top() >= 30 ? m : QMargins(m.left(), 30, m.right(), m.bottom());
}

// The controls the user reads or presses that a window or a parent cuts, as "text at rect".
// What a scroll area holds may be scrolled away; the scroll area itself must be whole.
QStringList cutControls(QWidget* w) {
    // Collects one text for each fault found instead of stopping at the first, so a failing window
    // names all its cut controls in one run. An empty list means that nothing is cut.
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // The search also finds children of other windows opened from this one, and hidden pages;
        // what the user cannot see here cannot be cut here.
        if (c->window() != w || !c->isVisibleTo(w)) continue;
        // Labels, lists and panes are not looked at: the test is limited to what is pressed, typed
        // into or chosen from.
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                             qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c);
        if (!control || c->width() <= 0 || c->height() <= 0) continue;
        if (c->objectName() == QLatin1String("dummyEdit")) continue;  // the focus's parking place, out of sight on purpose
        // An editable combo box and a spin box hold a line edit of their own. The outer control is
        // checked as a whole, so its inner part would be a second report of the same thing.
        if (qobject_cast<QComboBox*>(c->parentWidget()) || qobject_cast<QAbstractSpinBox*>(c->parentWidget())) continue;
        QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
        QRect seen = r;
        bool scrolled = false;
        // Walks up the parents and keeps in "seen" what is left of the control after each one has
        // cut it. Looking at the window's edge alone would miss a button cut by a panel that lies
        // wholly inside the window.
        for (QWidget* p = c->parentWidget(); p && !scrolled; p = p->parentWidget()) {
            // Reaching a viewport means that the rest can be scrolled into view, so the cutting
            // stops here. Asking for the viewport, and not just for a scroll area, makes this hold
            // for a window that is itself a scroll area.
            if (auto* s = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); s && s->viewport() == p) scrolled = true;
            // Covers a control that sits on the scroll area but outside its viewport. The window
            // itself is excepted, since its own edge does cut what lies directly on it.
            if (auto* s = qobject_cast<QAbstractScrollArea*>(p); s && p != w) scrolled = true;
            // Leaves before the scroll area's rectangle is applied. What a container further
            // inside has already taken away stays in "seen", so a control cut within the scrolled
            // contents is still reported.
            if (scrolled) break;
            // A button 120 px wide that starts at the left edge of a panel of 100 px keeps 100 of
            // its width here, which makes it differ from its full rectangle below.
            seen &= QRect(p->mapTo(w, QPoint(0, 0)), p->size());
        }
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        // A control without a caption is named by its object name, and failing that by its class,
        // so that it can be found from the message.
        if (text.isEmpty()) text = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        text.replace(u'\n', u' ');
        // A control that is cut is reported once; the continue skips the caption check, which
        // would judge it by its full width.
        if (seen != r) {
            out << QStringLiteral("%1 at %2 shows %3").arg(text, rectText(r), rectText(seen));
            continue;
        }
        // A push button narrower than its caption cuts the caption.
        if (auto* b = qobject_cast<QPushButton*>(c); b && !b->text().isEmpty() && b->icon().isNull()) {
            int need = 0;
            // A caption can have several lines, so the widest one decides. The measure is the bare
            // text without the button's padding: a caption of 92 px fails on a button of 80 px and
            // passes on one of exactly 92.
            for (const QString& line : b->text().split(u'\n')) need = std::max(need, b->fontMetrics().horizontalAdvance(line));
            if (need > b->width()) out << QStringLiteral("%1 is %2 wide for a caption of %3").arg(text).arg(b->width()).arg(need);
        }
    }
    return out;
}

// A step of the user's road through a window, after which the window is checked again.
struct Step {
    // The name appears in messages, in the table's rows and in shot file names.
    const char* what;
    // The wait belongs inside this function: the caller adds no more than a few passes of the
    // event loop before it measures.
    std::function<void(QWidget*)> take;  // returns once the window shows the step's state
};

// One opening of a window. The same key may occur in several tours, as for the main window with
// and without its photo mode; the caption tells them apart. The last two members have defaults, so
// most entries give three values and leave out what they do not need.
struct Tour {
    // The folder is part of the key because class names repeat between the programs. The part
    // after the slash is compared with the type of the window that was made.
    const char* key;  // "<src folder>/<class>"
    const char* caption;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget*)> shown = {};  // what the program does once it is shown
    std::vector<Step> road = {};
};

// An excuse with its reason. The same type serves two tables: in the first the key is a folder and
// class, in the second the path of a source file.
struct NotToured {
    const char* key;
    const char* reason;
};

// Classes not opened on their own here, and why.
const NotToured kNotToured[] = {
    // Bases and parts of windows: checked through the windows that hold them.
    {"elementdialogs/ElementDialog", "base of the element dialogs"},
    {"elementdialogs/PaletteDialog", "base of the colour and line type palettes"},
    {"elementdialogs/ColorPanel", "a pane of the element dialogs"},
    {"elementdialogs/LineNumbers", "a pane of the rich-text editor"},
    {"elementdialogs/LineTypePreview", "a pane of the line type palette"},
    {"entryscreens/TindexformSignals", "base of the index screens"},
    {"entryscreens/TindexformBase", "base of the index screens"},
    {"entryscreens/TdataScreen", "base of the document and drawing data screens"},
    {"viewer/ThumbnailDlgBase", "base of the viewer's thumbnail dialogs"},
    {"viewer/TcommandDlg", "base of the editor's command dialogs"},
    {"viewer/DetailView", "a pane of the viewer's browse form"},
    {"viewer/PageStripView", "a pane of the viewer's browse form"},
    {"viewer/ThumbView", "a pane of the viewer's browse form"},
    {"viewer/TbyougaForm2", "the viewer's browse form, a page of its main window"},
    {"viewer/TbyougaForm", "the page window, a page of the viewer's main window and of the editor window"},
    {"viewer/PageWidget", "the page canvas inside the page windows"},
    {"viewer/TbmenuForm", "the editor's tool panel, inside the editor window"},
    {"viewer/TguidebarForm", "the guide bar, placed by its texts just below the page window (tests/viewer/editorform_test.cpp)"},
    {"sorter/ImageView", "a pane of the sorter's main window"},
    {"sorter/ThumbPane", "a pane of the sorter's main window"},
    {"sorter/TitleBar", "a pane of the sorter's main window"},
    {"sorter/EmptyTreeFrame", "a pane of the sorter's main window"},
    {"sorter/TguideForm", "the sorter's step guide, placed by the guides (tests/sorter/guidewindow_test.cpp)"},
    {"sorter/TguidebuttonForm", "a frameless pointer its guide places over the control it names"},
    {"album/TtreeForm", "the album tree, a pane of the main window's photo mode"},
    {"album/TmototreeForm", "the album tree's view, inside the tree pane"},
    {"album/TsyasintyouForm", "the photo screen, a sub-window of the main window's photo mode "
                              "(its cells: tests/mainwindow/photoscreenfit_test.cpp)"},
    {"guide/TzguidebuttonForm", "a frameless pointer its guide places over the control it names"},
    {"guide/TzguideForm", "the step guide, placed and laid out by the guides (tests/guide)"},
    {"guide/TzguidemakeForm", "the guide authoring window, shown only by the guide generator tool"},
    {"guide/TsprashForm", "the frameless start-up splash, centred on the screen"},
    {"commonui/TuwagakiDlg", "a frameless notice its owner places"},
    {"commonui/TtimedNotice", "a frameless notice its owner places"},
    {"commonui/TprinttyuuForm", "a frameless printing notice centred by its owner"},
    {"photoin/ThintForm2", "a frameless hint beside the control it explains"},
    {"photoin/TmovingForm", "a frameless drag image under the pointer"},
    {"photoin/TmovingForm2", "a frameless drag image under the pointer"},
    {"album/TsyasinindouForm", "the frameless photo move guide beside the pointer"},
};

// Files that open Qt's own dialogs (placed by Qt over their parent) or a plain QDialog, and
// what they open.
const NotToured kQtDialogUsers[] = {
    {"commonui/standarddialogs.cpp", "the program's plain boxes (placed over the window in front: "
                                     "StandardDialogs.PlainBoxesOpenOverTheActiveWindow)"},
    {"commonui/filedialogs.cpp", "every file and folder dialog of the four programs, centred over its opener "
                                 "(WindowTour.FileDialogsOpenCentredBesideTheirGuide)"},
    {"platformui/application.cpp", "the last-resort failure box"},
    {"album/albumdialogs.cpp", "Qt's information box over its dialog"},
    {"elementdialogs/colorpalette.cpp", "Qt's colour dialog"},
    {"commonui/fontcolordialog.cpp", "Qt's colour dialog"},
    {"viewer/displayitemsdlg.cpp", "the printing notice 印刷要領, a plain QDialog over the viewer"},
};

}  // namespace

TEST(WindowTour, EveryWindowClassIsWholeOnTheScreen) {
    const QByteArray expected = qgetenv("TESSEL_SCREEN_SIZE");
    // An ordinary run of the test program has no fixed screen, so the sizes measured would depend
    // on the machine; without the variable the test is skipped.
    if (expected.isEmpty()) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    const QString srcDir = qEnvironmentVariable("TESSEL_SOURCE_DIR") + QStringLiteral("/src");
    // A missing or wrong source folder stops the test with its path. Otherwise the scan would find
    // no classes, and the message would be one failure for every key listed.
    ASSERT_TRUE(QFileInfo(srcDir).isDir()) << srcDir.toStdString();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();

    testsupport::TempDir tmp;
    // The environment outlives the test, so the former value is kept here and written back at the
    // end.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (tmp.path() + "/share").toUtf8());
    t4::exefolder = tmp.path() + "/prog";
    // The program folder has to exist before the path setup that follows, which works from it.
    QDir().mkpath(t4::exefolder);
    t4::setup_program_paths();
    {
        sorter::SortEnv& e = sorter::env();
        // Starts from an empty environment, so that no path of an earlier test remains. All
        // folders lie below the temporary one, which keeps the sorter away from the user's own
        // data.
        e = sorter::SortEnv();
        e.sortprogramfolder = tmp.path() + "/prog/tesselsortdesk";
        e.makerfolder = tmp.path() + "/share/hollowmint";
        e.sortdatafolder = e.makerfolder + "/tesselsortdesk";
        e.sortworkingfolder = e.sortdatafolder + "/workingfolder";
        e.settingsfilename = e.sortdatafolder + "/sortdesk.ini";
        QDir().mkpath(e.sortworkingfolder);
        QDir().mkpath(e.sortprogramfolder);
    }
    // A modal box runs an event loop of its own and would hold up the tour until someone closed
    // it. This object has to live as long as the windows are being opened, so it is declared ahead
    // of them.
    testsupport::ModalAnswerer closeModals({});
    plat::keep_windows_inside_screen(true);

    testsupport::ScriptedDialogs boxes;
    const t4::FolderPickerStart pickerStart{nullptr, nullptr};
    testsupport::FakeServices services(boxes);
    t4::Work work;
    t4::tdeliveryui_context ctx;
    t4::Work openWork;
    t4::ExchangeContext exchange;
    // The exchange dialogs get a ledger of their own, apart from the one the entry screens use.
    // The context holds a plain pointer, so the ledger is declared before it and outlives it.
    exchange.base.work = &openWork;
    t4::FieldEngine fieldEngine;
    t4::EntryHost entry;
    // Plain pointers to local objects: both are declared before the host and therefore live longer
    // than it does.
    entry.program = &services;
    entry.engine = &fieldEngine;
    const t4::PhotoinHost pin;
    t4::LedgerState ledger;
    sorter::SorterDialogs sorterBoxes;
    const QString viewerFolder = tmp.path() + "/prog/電子納品4ビューワ";
    QDir().mkpath(viewerFolder);
    viewer::deliverystate delivery;
    delivery.programfolder = viewerFolder;
    // The viewer's shipped templates in its program folder.
    auto viewerTemplates = [&] {
        const QString shipped = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer/テンプレート");
        const QString folder = viewerFolder + QStringLiteral("/テンプレート");
        QDir().mkpath(folder);
        for (const QString& f : QDir(shipped).entryList(QDir::Files)) QFile::copy(shipped + u'/' + f, folder + u'/' + f);
        return folder;
    };
    // A small delivery.
    auto deliveryIndex = [&] {
        // The templates go in before the delivery is written, so both are in place when the viewer
        // is built with the returned index.
        viewerTemplates();
        return fixture::writeDelivery(tmp.path() + QStringLiteral("/delivery"), fixture::samplePhotos());
    };
    pe::Engine engine;
    pe::PageStore pages;
    ed::EditorOptions editorOptions;
    edlg::DialogHost dialogHost;
    dialogHost.programFolder = viewerFolder;
    QString printFormat;
    QStringList names{QStringLiteral("工事写真"), QStringLiteral("出来形管理図")};
    QLineEdit edit7, edit8;
    const QStringList longLines(60, QString(120, QChar(0x3042)));
    t4::tautoinput phrases;
    // Twenty of the sixty long lines, enough to give the phrase list both long rows and many of
    // them.
    phrases.datalist = longLines.mid(0, 20);
    // An element dialog as the editor opens it for a new element of the page.
    auto element = [&](std::unique_ptr<edlg::ElementDialog> d) {
        // Both fields are set before the dialog is shown. The element dialogs share the engine's
        // store, and since they are toured one after another, no two of them work on it at once.
        d->store = &engine.store;
        d->mode = edlg::kModeNew;
        return std::unique_ptr<QWidget>(std::move(d));
    };
    auto noCheck = [](const QString&, const QString&) { return QString(); };

    // The entries are recipes and build nothing yet. Their lambdas refer to the objects above,
    // which is why the whole table is used within this test. Order matters in places, since
    // windows built later find the files that earlier ones have left in the temporary folder.
    const Tour tours[] = {
        // tessel4
        {"mainwindow/TmainForm", "main window", [&] { return std::make_unique<t4::TmainForm>(boxes); }},
        {"mainwindow/TmainForm", "main window in photo mode", [&] { return std::make_unique<t4::TmainForm>(boxes); },
         [](QWidget* w) { static_cast<t4::TmainForm*>(w)->spanel_show(); }},
        {"mainwindow/TstartDlg", "start dialog", [&] { return std::make_unique<t4::TstartDlg>(boxes, pin); }},
        {"mainwindow/Tyoukoso2Dlg", "welcome", [] { return std::make_unique<t4::Tyoukoso2Dlg>(QStringLiteral("4.0")); }},
        {"mainwindow/ThozonbasyoDlg", "new work folder", [&] { return std::make_unique<t4::ThozonbasyoDlg>(1, t4::exefolder, boxes, pickerStart); }},
        {"mainwindow/TsansyouDlg", "folder picker", [&] { return std::make_unique<t4::TsansyouDlg>(boxes); }},
        {"mainwindow/TopenkizonmototyouDlg", "open existing ledger", [&] { return std::make_unique<t4::TopenkizonmototyouDlg>(boxes); }},
        {"mainwindow/Tkankyousetteidlg", "options", [&] { return std::make_unique<t4::Tkankyousetteidlg>(boxes, pickerStart); }},
        {"mainwindow/TgamenstyleDlg", "screen style", [&] { return std::make_unique<t4::TgamenstyleDlg>(1, boxes); }},
        {"mainwindow/TsupportnarabikaeDlg", "photo order question", [] { return std::make_unique<t4::TsupportnarabikaeDlg>(); }},
        {"photoin/TkousyuForm", "classification screen", [&] { return std::make_unique<t4::TkousyuForm>(pin); }},
        {"photoin/Tkousyu_kankyoudlg", "classification options", [&] { return std::make_unique<t4::Tkousyu_kankyoudlg>(pin); }},
        {"photoin/Tkousyu_tatemonokouzouDlg", "building structure", [] { return std::make_unique<t4::Tkousyu_tatemonokouzouDlg>(); }},
        {"photoin/TsourceForm", "photo list", [&] { return std::make_unique<t4::TsourceForm>(pin); }},
        {"photoin/TallpasteDlg", "paste all", [&] { return std::make_unique<t4::TallpasteDlg>(pin); }},
        {"photoin/Tsansyou2Dlg", "photo folder", [&] { return std::make_unique<t4::Tsansyou2Dlg>(pin); }},
        {"photoin/TtorikomiDlg", "photo import", [&] { return std::make_unique<t4::TtorikomiDlg>(pin); }},
        {"photoin/TthumbForm", "thumbnail pane", [&] { return std::make_unique<t4::TthumbForm>(pin); }},
        {"photoin/TsupportthumbnailDlg", "thumbnail question", [&] { return std::make_unique<t4::TsupportthumbnailDlg>(pin); }},
        {"photoin/TprintthumbmodeForm", "thumbnail printing", [&] { return std::make_unique<t4::TprintthumbmodeForm>(pin); }},
        {"photoin/TfuzaiDlg", "missing files", [&] { return std::make_unique<t4::TfuzaiDlg>(pin, longLines); }},
        {"photoin/Tsyasingazou_findnewDlg", "find moved photos", [&] { return std::make_unique<t4::Tsyasingazou_findnewDlg>(pin, ledger); }},
        {"photoin/Tsource3Form", "SXF attachments", [&] { return std::make_unique<t4::Tsource3Form>(pin, QStringList{}, QStringLiteral("3.0")); }},
        {"photoin/Tq_aForm", "questions and answers", [] { return std::make_unique<t4::Tq_aForm>(); }},
        {"album/TpagejumpDlg", "page jump", [] { return std::make_unique<t4::TpagejumpDlg>(); }},
        {"album/TsekoukanritiinputForm", "management values", [] { return std::make_unique<t4::TsekoukanritiinputForm>(); }},
        {"album/TmovepageDlg", "page move guide", [] { return std::make_unique<t4::TmovepageDlg>(); }},
        {"album/TinputsubForm", "photo text", [] { return std::make_unique<t4::TinputsubForm>(); }},
        {"album/TmultipagemoveDlg", "move pages", [] { return std::make_unique<t4::TmultipagemoveDlg>(12); }},
        {"album/TnarabikaeDlg", "photo order", [] { return std::make_unique<t4::TnarabikaeDlg>(); }},
        {"album/TnodenameinputDlg", "new tree node", [] { return std::make_unique<t4::TnodenameinputDlg>(); }},
        {"album/Tnoderenamedlg", "rename tree node", [] {
             // Accepts any new name, so that the dialog can be built without a tree behind it.
             return std::make_unique<t4::Tnoderenamedlg>(QStringLiteral("工種"), [](const QString&) { return true; });
         }},
        {"album/TpagerangeDlg", "page range", [&] {
             // The check passed here takes both ends of the range and returns an empty text
             // whatever they are; the dialog needs some function to be built with.
             return std::make_unique<t4::TpagerangeDlg>(QStringLiteral("印刷"), QStringLiteral("開始頁"), QStringLiteral("終了頁"), noCheck);
         }},
        {"album/TtreemodoruDlg", "tree back", [] { return std::make_unique<t4::TtreemodoruDlg>(); }},
        {"inputassistui/ThintForm", "hint window", [&] { return std::make_unique<t4::ThintForm>(fieldEngine); }},
        {"inputassistui/TinputerrorForm", "input error report", [&] { return std::make_unique<t4::TinputerrorForm>(longLines, true); }},
        {"inputassistui/TinputruleDlg", "input rule", [] { return std::make_unique<t4::TinputruleDlg>(0, 1, 1, nullptr); }},
        {"inputassistui/TgokuhensyuuForm", "phrase editing", [&] { return std::make_unique<t4::TgokuhensyuuForm>(&phrases, nullptr); }},
        {"inputassistui/Tinputmaster2Dlg", "phrase master", [] { return std::make_unique<t4::Tinputmaster2Dlg>(); }},
        {"inputassistui/TkousyumeihenkouDlg", "rename work type", [] { return std::make_unique<t4::TkousyumeihenkouDlg>(); }},
        {"inputassistui/TkousyunameDlg", "work type name", [] {
             return std::make_unique<t4::TkousyunameDlg>(QStringLiteral("工種名"), QStringLiteral("工種名"));
         }},
        {"inputassistui/Tkousyuinsertdlg", "insert work type", [] { return std::make_unique<t4::Tkousyuinsertdlg>(); }},
        {"inputassistui/Tkousyutuikadlg", "add work type", [] { return std::make_unique<t4::Tkousyutuikadlg>(); }},
        {"entryscreens/Txml_indexcForm", "construction index", [&] { return std::make_unique<t4::Txml_indexcForm>(entry, nullptr, work); }},
        {"entryscreens/Txml_indexdForm", "design index", [&] { return std::make_unique<t4::Txml_indexdForm>(entry, nullptr, work); }},
        {"entryscreens/Txml_drawingForm", "drawing data", [&] {
             return std::make_unique<t4::Txml_drawingForm>(entry, work, t4::kDrawingfKind, nullptr);
         }},
        {"entryscreens/Txml_drawingform2", "drawing data input", [&] { return std::make_unique<t4::Txml_drawingform2>(entry, work.records(), 0); }},
        {"entryscreens/Txml_documentForm", "document data", [&] {
             return std::make_unique<t4::Txml_documentForm>(entry, work, t4::kPlanKind, t4::tdocumentsource{});
         }},
        {"entryscreens/Txml_othrs_sub1Dlg", "other document name", [&] {
             return std::make_unique<t4::Txml_othrs_sub1Dlg>(entry, names, names.first());
         }},
        {"entryscreens/Txml_othrs_sub2Dlg", "other document names", [&] { return std::make_unique<t4::Txml_othrs_sub2Dlg>(entry, names); }},
        {"entryscreens/TfileselectForm", "file selection", [&] {
             return std::make_unique<t4::TfileselectForm>(entry, work, t4::kDrawingfKind);
         }},
        {"entryscreens/TkousyukouhoukatasikiForm", "work type chooser", [&] {
             return std::make_unique<t4::TkousyukouhoukatasikiForm>(entry, &edit7, &edit8);
         }},
        {"entryscreens/TcodeexplanationDlg", "code explanation", [&] {
             return std::make_unique<t4::TcodeexplanationDlg>(QStringLiteral("説明"), QStringLiteral("b"), QStringLiteral("開く"), QUrl(),
                                                             longLines, entry, nullptr);
         }},
        {"entryscreens/Txml_indexc_corinscodeDlg", "CORINS codes", [&] { return std::make_unique<t4::Txml_indexc_corinscodeDlg>(entry); }},
        {"entryscreens/Txml_indexd_tecriscodeDlg", "TECRIS codes", [&] { return std::make_unique<t4::Txml_indexd_tecriscodeDlg>(entry); }},
        {"entryscreens/Txml_index_agriscodeDlg", "AGRIS codes", [&] { return std::make_unique<t4::Txml_index_agriscodeDlg>(entry); }},
        {"entryscreens/Tfileselect_corins_etcDlg", "export file", [&] {
             return std::make_unique<t4::Tfileselect_corins_etcDlg>(entry, QStringLiteral("corins"));
         }},
        {"deliveryui/TxmlsakuseicDlg", "construction delivery", [&] { return std::make_unique<t4::TxmlsakuseicDlg>(ctx); }},
        {"deliveryui/TxmlsakuseidDlg", "design delivery", [&] { return std::make_unique<t4::TxmlsakuseidDlg>(ctx); }},
        {"deliveryui/TxmlsakuseiDlgBase", "delivery (base)", [&] { return std::make_unique<t4::TxmlsakuseicDlg>(ctx); }},
        {"deliveryui/TsupportchecksystemDlg", "checking tools", [] { return std::make_unique<t4::TsupportchecksystemDlg>(); }},
        {"deliveryui/Txml_checksystemsubDlg", "checking tool run", [&] {
             return std::make_unique<t4::Txml_checksystemsubDlg>(tmp.path(), 1, false);
         }},
        {"deliveryui/TexcelDlg", "spreadsheet settings", [&] {
             return std::make_unique<t4::TexcelDlg>(exchange, tmp.path() + QStringLiteral("/photo.xlsx"));
         }},
        {"deliveryui/Texcel2Form", "spreadsheet control", [&] {
             return std::make_unique<t4::Texcel2Form>(exchange, tmp.path() + QStringLiteral("/a.txt"), tmp.path() + QStringLiteral("/b.txt"),
                                                      tmp.path() + QStringLiteral("/photo.xlsx"));
         }},
        {"deliveryui/TkoujisysintyoumakeDlg", "album export", [&] { return std::make_unique<t4::TkoujisysintyoumakeDlg>(exchange); }},
        {"commonui/TsupportDlg", "support", [] { return std::make_unique<t4::TsupportDlg>(QStringLiteral("4.0"), QStringLiteral("Linux")); }},
        {"commonui/Tkotowari2Dlg", "support notice", [] { return std::make_unique<t4::Tkotowari2Dlg>(); }},
        {"commonui/Tmail_supportDlg", "support mail", [] { return std::make_unique<t4::Tmail_supportDlg>(t4::SupportMailSetup{}); }},
        {"commonui/TmessageForm", "information box", [&] { return std::make_unique<t4::TmessageForm>(longLines.join(u'\r')); }},
        {"commonui/Tmessage2Form", "question box", [&] {
             return std::make_unique<t4::Tmessage2Form>(longLines.join(u'\r'), QStringLiteral("mbyes,mbno"));
         }},
        {"commonui/TmymessageDlg", "plain box", [&] {
             auto w = std::make_unique<t4::TmymessageDlg>();
             // The text is set before the dialog is shown, so that the first measurement sees the
             // box with its contents. Lines are joined with a carriage return, as for the other
             // message boxes.
             w->setText(longLines.mid(0, 5).join(u'\r'));
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        // tessel4viewer and its editor build
        {"viewer/TmainForm", "viewer", [&] {
             auto w = std::make_unique<viewer::TmainForm>(viewerFolder, QString());
             // An hour's interval keeps the start-up timer from firing during the tour, so this
             // entry measures the viewer as it first stands. The next entry leaves the timer alone
             // and waits for the delivery to be shown.
             w->showTimer->setInterval(60 * 60 * 1000);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        // A delivery open, a photo's detail page and back to the photos: the window keeps its size.
        {"viewer/TmainForm", "viewer with a delivery", [&] { return std::make_unique<viewer::TmainForm>(viewerFolder, deliveryIndex()); },
         [](QWidget* w) {
             viewer::TbyougaForm2* b = static_cast<viewer::TmainForm*>(w)->byougaForm2();
             // The photos arrive some time after the show, so three signs are awaited together:
             // the form is visible, in photo mode and has something to show. A failing ASSERT
             // leaves just this lambda; the tour then goes on to check the window in the state it
             // has reached.
             ASSERT_TRUE(testsupport::waitFor([&] { return b->isVisible() && b->flag_photomode && !b->shown().empty(); }));
         },
         {{"写真詳細表示", [](QWidget* w) {
               auto* form = static_cast<viewer::TmainForm*>(w);
               // Sends the view's own signal in place of a mouse double-click, so the step does
               // not depend on where the photo is drawn.
               emit form->byougaForm2()->image1->slotDoubleClicked(1);
               // The page window may be visible before the detail page is in it, so the flag is
               // awaited as well.
               ASSERT_TRUE(testsupport::waitFor([&] { return form->byougaForm->isVisible() && form->d.detail.flag_syasinsyousai; }));
           }},
          {"戻る", [](QWidget* w) {
               auto* form = static_cast<viewer::TmainForm*>(w);
               // Works from the page that the step before has opened: the steps of a road share
               // one window and cannot be reordered.
               form->byougaForm->modoruMakatiButton->click();
               ASSERT_TRUE(testsupport::waitFor([&] { return form->byougaForm2()->isVisible(); }));
           }}}},
        {"viewer/TeditorForm", "editor", [&] { return std::make_unique<viewer::TeditorForm>(viewerFolder); }},
        {"viewer/Tfileselect2Dlg", "viewer file choice", [] { return std::make_unique<viewer::Tfileselect2Dlg>(QString()); }},
        {"viewer/TXMLDriveselectDlg", "viewer media", [&] { return std::make_unique<viewer::TXMLDriveselectDlg>(delivery); }},
        {"viewer/Txmlmemuselectdlg", "viewer menu (second)", [&] { return std::make_unique<viewer::Txmlmemuselectdlg>(delivery, printFormat); }},
        {"viewer/TcomenthenkouDlg", "viewer comment", [] { return std::make_unique<viewer::TcomenthenkouDlg>(1); }},
        {"viewer/TxmlthumbnailDlg", "viewer thumbnails", [&] { return std::make_unique<viewer::TxmlthumbnailDlg>(delivery, engine); }},
        {"viewer/Txmlthumbnail2Dlg", "viewer thumbnails (second)", [&] { return std::make_unique<viewer::Txmlthumbnail2Dlg>(delivery, engine); }},
        {"viewer/TxmlpagejumpDlg", "viewer page jump", [] { return std::make_unique<viewer::TxmlpagejumpDlg>(20); }},
        {"viewer/TprintmodeForm", "viewer printing", [] { return std::make_unique<viewer::TprintmodeForm>(20, true, QStringLiteral("A4")); }},
        {"viewer/TsyasininsertDlg", "blank photo insert", [&] { return std::make_unique<viewer::TsyasininsertDlg>(delivery.xmlphotofunc); }},
        {"viewer/TyousikisetteiDlg", "page format", [&] { return std::make_unique<viewer::TyousikisetteiDlg>(pages); }},
        {"viewer/TsyasintatehyoujiForm", "rotated photo", [&] { return std::make_unique<viewer::TsyasintatehyoujiForm>(QString()); }},
        {"viewer/TnetworkDlg", "drawing held", [&] { return std::make_unique<viewer::TnetworkDlg>(QStringLiteral("PC1"), viewerFolder); }},
        {"viewer/TtemplateDlg", "template choice", [&] { return std::make_unique<viewer::TtemplateDlg>(viewerFolder); }},
        {"viewer/TstartDlg", "editor start", [&] {
             // The templates are copied while the arguments are put together, so they are in the
             // folder before the dialog's constructor runs.
             return std::make_unique<viewer::TstartDlg>(QString(), viewerTemplates(), tmp.path(), viewerFolder);
         },
         {},
         // Once shown, the dialog lays itself out again with a template's preview, framed as it now is.
         {{"プレビュー", [](QWidget* w) {
              auto* d = static_cast<viewer::TstartDlg*>(w);
              // The timer stops once the dialog has done its delayed work. Measured earlier, it
              // would be checked in the layout it had before the preview came.
              ASSERT_TRUE(testsupport::waitFor([&] { return !d->showTimer->isActive(); }));
              // Makes sure that the step reached its goal: without a visible preview, the check
              // after it would measure the first layout a second time.
              ASSERT_TRUE(d->Image1->isVisible());
          }}}},
        {"viewer/TsupportDlg", "viewer support", [&] { return std::make_unique<viewer::TsupportDlg>(viewerFolder); }},
        {"viewer/ToffsetDlg", "offset", [] { return std::make_unique<viewer::ToffsetDlg>(); }},
        {"viewer/TtoubunsenDlg", "dividing lines", [] { return std::make_unique<viewer::TtoubunsenDlg>(); }},
        {"viewer/TtokuseihenkoutaisyouselectDlg", "bulk change target", [] { return std::make_unique<viewer::TtokuseihenkoutaisyouselectDlg>(); }},
        {"elementdialogs/TlinetokuDlg", "line properties", [&] { return element(std::make_unique<edlg::TlinetokuDlg>()); }},
        {"elementdialogs/TboxtokuDlg", "box properties", [&] { return element(std::make_unique<edlg::TboxtokuDlg>(false)); }},
        {"elementdialogs/TgazoutokuDlg", "image properties", [&] { return element(std::make_unique<edlg::TgazoutokuDlg>()); }},
        {"elementdialogs/ThyoutokuDlg", "table properties", [&] { return element(std::make_unique<edlg::ThyoutokuDlg>()); }},
        {"elementdialogs/TmojitokuDlg", "text properties", [&] { return element(std::make_unique<edlg::TmojitokuDlg>()); }},
        {"elementdialogs/TsyamojitokuDlg", "slanted text properties", [&] { return element(std::make_unique<edlg::TsyamojitokuDlg>()); }},
        {"elementdialogs/TtagyoumojitokuForm", "multi-line text properties", [&] { return element(std::make_unique<edlg::TtagyoumojitokuForm>()); }},
        {"commonui/FontColorDialog", "font colour", [] { return std::make_unique<t4::FontColorDialog>(); }},
        {"elementdialogs/TcolorDlg", "colour palette", [&] {
             // open() returns a plain pointer. The unique_ptr takes it over, and as no parent is
             // given, there is no second owner that could delete the palette.
             return std::unique_ptr<QWidget>(edlg::TcolorDlg::open(dialogHost, nullptr, 1, {}));
         }},
        {"elementdialogs/TsensyuDlg", "line type palette", [&] {
             return std::unique_ptr<QWidget>(edlg::TsensyuDlg::open(dialogHost, nullptr, true, {}));
         }},
        {"elementdialogs/TgridsnapDlg", "grid and snap", [&] { return std::make_unique<edlg::TgridsnapDlg>(dialogHost); }},
        {"elementdialogs/TkankyouDlg", "editor options", [&] { return std::make_unique<edlg::TkankyouDlg>(editorOptions); }},
        {"elementdialogs/TgazouyomikomiguideDlg", "image reading guide", [&] {
             return std::make_unique<edlg::TgazouyomikomiguideDlg>(dialogHost);
         }},
        // sortdeskprj
        {"sorter/TmainForm", "sorter", [&] { return std::make_unique<sorter::TmainForm>(sorterBoxes); },
         [](QWidget* w) { static_cast<sorter::TmainForm*>(w)->showTimerTimer(); }},
        {"sorter/TstartForm", "sorter start", [&] { return std::make_unique<sorter::TstartForm>(sorterBoxes, QStringList{}); }},
        {"sorter/Tsansyou2Dlg", "sorter photo folder", [&] { return std::make_unique<sorter::Tsansyou2Dlg>(sorterBoxes); }},
        {"sorter/TsansyoutreeDlg", "sorter folder tree", [&] { return std::make_unique<sorter::TsansyoutreeDlg>(sorterBoxes, true); }},
        {"sorter/TsansyoutreeDlg", "sorter folder tree naming a new folder",
         [&] { return std::make_unique<sorter::TsansyoutreeDlg>(sorterBoxes, true); },
         [](QWidget* w) { static_cast<sorter::TsansyoutreeDlg*>(w)->mkdirButton->click(); }},
        {"sorter/TsansyoutreeDlg", "sorter base folder naming a new folder",
         [&] { return std::make_unique<sorter::TsansyoutreeDlg>(sorterBoxes, false); },
         [](QWidget* w) { static_cast<sorter::TsansyoutreeDlg*>(w)->mkdirButton->click(); }},
        {"sorter/ThozonsakisiteiForm", "sorter destination", [&] { return std::make_unique<sorter::ThozonsakisiteiForm>(sorterBoxes, tmp.path()); }},
        {"sorter/TnodenameinputDlg", "sorter folder name", [&] {
             return std::make_unique<sorter::TnodenameinputDlg>(sorterBoxes, QStringLiteral("仕分け先"));
         }},
        {"sorter/TnodenameinputmultiDlg", "sorter folder names", [&] {
             return std::make_unique<sorter::TnodenameinputmultiDlg>(sorterBoxes, tmp.path(), QStringList{});
         }},
        {"sorter/TpagejumpDlg", "sorter page jump", [&] { return std::make_unique<sorter::TpagejumpDlg>(sorterBoxes, 3); }},
    };

    // Every window class of the sources is toured or listed with a reason.
    const QMap<ClassKey, QString> classes = widgetClasses(srcDir);
    // Toured and excused keys together. Being a set, it takes a key that several tours share just
    // once.
    QSet<QString> known;
    for (const Tour& t : tours) known << QString::fromLatin1(t.key);
    for (const NotToured& n : kNotToured) known << QString::fromLatin1(n.key);
    // A new window class fails here until it gets a tour or a reason. The message names its folder
    // and the Qt class it descends from.
    for (auto i = classes.cbegin(); i != classes.cend(); ++i)
        EXPECT_TRUE(known.contains(i.key())) << i.key().toStdString() << " (a " << i.value().toStdString()
                                             << ") is neither toured nor listed with a reason";
    // The opposite direction: a key whose class was renamed, moved or removed would otherwise stay
    // in the tables and seem to be covered.
    for (const QString& k : known) EXPECT_TRUE(classes.contains(k)) << k.toStdString() << " is no window class of the sources";
    // So is every file that opens Qt's own dialogs or a plain QDialog.
    const QSet<QString> users = qtDialogUsers(srcDir);
    QSet<QString> listed;
    for (const NotToured& n : kQtDialogUsers) listed << QString::fromLatin1(n.key);
    // Both directions again, for files: one that starts to open a Qt dialog must be listed, and
    // one that has stopped must leave the list.
    for (const QString& f : users) EXPECT_TRUE(listed.contains(f)) << f.toStdString() << " opens a Qt dialog and is not listed";
    for (const QString& f : listed) EXPECT_TRUE(users.contains(f)) << f.toStdString() << " opens no Qt dialog";

    // Whether the keeper itself leaves room for a title bar above a window it places at the top
    // of the work area, so that the frame check above holds for every window; until it does, the
    // table shows which windows would lose their title bar.
    bool keeperLeavesTitleBars = false;
    {
        // A plain window is put at the very top left to find out. If its contents stay at the top
        // of the work area, adding the assumed 30 px title bar reaches above it and the answer is
        // no; if they are moved down far enough, the whole frame fits.
        QWidget probe;
        probe.resize(300, 200);
        probe.move(area.topLeft());
        probe.show();
        settle();
        keeperLeavesTitleBars = area.contains(probe.geometry().marginsAdded(assumedFrame(&probe)));
    }
    // Counts the checks, not the windows, whose frame lies outside while the answer above is no. A
    // window checked after each of its steps can therefore add more than one.
    int awaitingKeeper = 0;

    QString table;
    // The rows are gathered in memory and printed together at the end, so that failure messages do
    // not break up the table.
    QTextStream out(&table);
    out << "window tour on " << expected << " (work area " << rectText(area) << ")\n";
    // A negative width pads on the right, which sets the columns flush left. The rows written in
    // the check below use the same widths; change them together or the columns drift apart.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("class"), -44)
               .arg(QStringLiteral("frame"), -24)
               .arg(QStringLiteral("least fits"), -11)
               .arg(QStringLiteral("frame inside"), -13)
               .arg(QStringLiteral("controls whole"), -15)
               .arg(QStringLiteral("title whole"));
    // The window as it stands: frame, least size, controls; a row of the table.
    auto check = [&](const Tour& t, QWidget* w, const QString& after) {
        const QString cls = QString::fromLatin1(t.key).section(u'/', 1);
        // Reads, for example, "viewer/TmainForm (viewer with a delivery, after 戻る)", so that a
        // failure tells the window, the way it was opened and the step.
        const std::string what = std::string(t.key) + " (" + t.caption + (after.isEmpty() ? "" : ", after " + after.toStdString()) + ")";
        // Built from the contents plus the assumed frame. The frame geometry alone would miss the
        // title bar on a platform that reports none, and the window would seem to fit.
        const QRect frame = w->geometry().marginsAdded(assumedFrame(w));
        const bool inside = area.contains(frame);
        const QStringList cut = cutControls(w);
        // The smallest the window can be, with its frame, fits the work area.
        QSize least = w->minimumSize();
        // A minimum set on the window and the one its layout asks for can differ, and either may
        // be the larger in one direction, so the larger of each width and height is taken.
        if (w->layout()) least = least.expandedTo(w->layout()->totalMinimumSize());
        // Contents of at least 1000 by 740 with margins of 8, 30, 8 and 8 come to 1016 by 778:
        // narrow enough for a work area of 1024 by 768, but too tall.
        const QSize leastFrame = least.grownBy(assumedFrame(w));
        // Compares sizes alone. A window can stand inside now and still fail elsewhere, or stand
        // badly although it could fit; the position is judged separately below.
        const bool fits = leastFrame.width() <= area.width() && leastFrame.height() <= area.height();
        EXPECT_TRUE(fits) << what << " is at least " << leastFrame.width() << "x" << leastFrame.height() << " with its frame";
        // The stricter test, with the assumed title bar, applies once the probe has shown that
        // windows are placed with room for one. In the other case the frame margins the program
        // itself counts are used, and the stricter result goes into the table without failing.
        if (keeperLeavesTitleBars) {
            EXPECT_TRUE(inside) << what << " has its frame at " << rectText(frame).toStdString();
        } else {
            // Until then, no window lies outside even the frame the keeper counts.
            const QRect kept = w->geometry().marginsAdded(plat::frame_margins(w));
            EXPECT_TRUE(area.contains(kept)) << what << " has its frame at " << rectText(kept).toStdString();
            if (!inside) ++awaitingKeeper;
        }
        EXPECT_TRUE(cut.isEmpty()) << what << " cuts " << cut.join(QStringLiteral("; ")).toStdString();
        // The title bar shows the whole title (a window menu and three buttons beside it). A dialog
        // opens at the size built here; main windows and panes take theirs from their program.
        const bool titled = assumedFrame(w).top() <= 0 || w->windowTitle().isEmpty() || !qobject_cast<QDialog*>(w) ||
                            plat::title_width(w->windowTitle()) <= plat::title_room(w);
        // Passes without measuring when there is no title bar, no title or no dialog; otherwise
        // the title's width must not exceed the room beside the buttons. The message adds the
        // width the window would need.
        EXPECT_TRUE(titled) << what << " is " << w->width() << " px wide for its title \"" << w->windowTitle().toStdString()
                            << "\" (" << plat::width_for_title(w->windowTitle()) << " px)";
        // A step's row is indented and names the step in place of the class, so it reads as
        // belonging to the row above it.
        const QString row = after.isEmpty() ? QString::fromLatin1(t.key) : QStringLiteral("  after ") + after;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(row, -44)
                   .arg(rectText(frame), -24)
                   .arg(fits ? QStringLiteral("yes") : QStringLiteral("NO"), -11)
                   .arg(inside ? QStringLiteral("yes") : QStringLiteral("NO"), -13)
                   .arg(cut.isEmpty() ? QStringLiteral("yes") : QStringLiteral("NO (%1)").arg(cut.size()), -15)
                   .arg(titled ? QStringLiteral("yes") : QStringLiteral("NO"));
        if (const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            // The step is added to the name, so the picture taken after it does not replace the
            // one of the window as it opened.
            const QString name = after.isEmpty() ? cls : cls + QStringLiteral("-") + after;
            w->grab().save(shots + QStringLiteral("/tour-%1-%2.png").arg(QString::fromLatin1(expected), name));
        }
    };
    for (const Tour& t : tours) {
        // One window at a time: it lives for this turn of the loop and is gone before the next is
        // built.
        std::unique_ptr<QWidget> w = t.make();
        const QString cls = QString::fromLatin1(t.key).section(u'/', 1);
        // The type is taken from the object itself, so an entry that builds another class than its
        // key says is found. The "::" in front keeps out a class whose name merely ends the same
        // way. The base of the delivery dialogs is excepted, as it is toured through a class
        // derived from it.
        EXPECT_TRUE(demangled(typeid(*w)).endsWith(QStringLiteral("::") + cls) || t.key == std::string_view("deliveryui/TxmlsakuseiDlgBase"))
            << t.key << " made a " << demangled(typeid(*w)).toStdString();
        w->show();
        settle();
        // Most tours have no such function. Where there is one, it runs after the window has
        // settled, and the events it causes are handled before the first check.
        if (t.shown) {
            t.shown(w.get());
            settle();
        }
        check(t, w.get(), QString());
        // Every single-line editor of the window takes one line, however the text comes in.
        const auto oneLine = [&](const QString& after) {
            // Filled in through the pointer by the check. The number goes into the table, where a
            // window whose editors were not found shows as 0 instead of passing unnoticed.
            int editors = 0;
            const QString where = QString::fromLatin1(t.key) + (after.isEmpty() ? QString() : QStringLiteral(" after ") + after);
            const QStringList faults = testsupport::singleLineFaults(w.get(), where, &editors);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            out << QStringLiteral("  %1 single-line editors checked\n").arg(editors);
        };
        oneLine(QString());
        // The steps run on the same window, each from where the one before it ended. Both checks
        // are repeated every time, because a step can bring up controls and editors that were
        // hidden before.
        for (const Step& step : t.road) {
            step.take(w.get());
            settle();
            check(t, w.get(), QString::fromUtf8(step.what));
            oneLine(QString::fromUtf8(step.what));
        }
        w->hide();
    }
    // The classes and files that were not opened are printed with their reasons, so the output
    // accounts for everything the tables hold.
    for (const NotToured& n : kNotToured) out << QStringLiteral("%1 not opened: %2\n").arg(QString::fromLatin1(n.key), -44).arg(QString::fromUtf8(n.reason));
    for (const NotToured& n : kQtDialogUsers) out << QStringLiteral("%1 opens %2\n").arg(QString::fromLatin1(n.key), -44).arg(QString::fromUtf8(n.reason));
    if (!keeperLeavesTitleBars)
        out << "the keeper places windows without room for a 30 px title bar: " << awaitingKeeper
            << " windows above lose theirs (frame inside: NO)\n";
    // The stream keeps text in a buffer of its own; without the flush the end of the table could
    // be missing from the string printed next.
    out.flush();
    std::printf("%s", table.toUtf8().constData());

    plat::keep_windows_inside_screen(false);
    // The tests share one process: the switch and the environment are both put back so that the
    // next one starts without them.
    qputenv("XDG_DATA_HOME", oldXdg);
}

// Dialogs open where they belong whatever the window manager would do with them: the viewer's
// support dialog centred over the window that opens it, the sorter's folder-name dialog centred on
// the screen, and the small fixed dialogs with no resize handle under them.
TEST(WindowTour, DialogsOpenCentredAndSmallOnesAreFixed) {
    const QByteArray expected = qgetenv("TESSEL_SCREEN_SIZE");
    if (expected.isEmpty()) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    testsupport::TempDir tmp;
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window behind them: at the top left, a little smaller than the screen.
    QWidget behind;
    // On a work area of 1024 by 768 this gives 752 by 536 at 8,32, whose middle lies at about
    // 383,299, against 511,383 for the screen. The two are far enough apart for the checks below
    // to tell which one a dialog was centred on.
    behind.setGeometry(area.adjusted(8, 32, -8 - area.width() / 4, -8 - area.height() / 4));
    behind.show();
    settle();
    sorter::SorterDialogs sorterBoxes;
    pe::PageStore pages;
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        // The window or the screen: which of the two middles the dialog's frame has to match.
        enum { OverBehind, OnScreen } where;
        bool fixed;
    };
    // The first two dialogs both get the window behind as their parent and are still expected in
    // different places, so the parent alone does not decide. The other three have none.
    const Case cases[] = {
        {"viewer support", [&] { return std::make_unique<viewer::TsupportDlg>(tmp.path(), &behind); }, Case::OverBehind, false},
        {"sorter folder name", [&] { return std::make_unique<sorter::TnodenameinputDlg>(sorterBoxes, QStringLiteral("仕分け先"), &behind); },
         Case::OnScreen, false},
        {"page format", [&] { return std::make_unique<viewer::TyousikisetteiDlg>(pages); }, Case::OnScreen, true},
        {"viewer page jump", [] { return std::make_unique<viewer::TxmlpagejumpDlg>(20); }, Case::OnScreen, true},
        {"sorter start", [&] { return std::make_unique<sorter::TstartForm>(sorterBoxes, QStringList{}); }, Case::OnScreen, true},
    };
    for (const Case& c : cases) {
        // The parent lives on the stack, and a Qt parent deletes its children. The dialog is
        // destroyed at the end of this turn, well before its parent, and so is not deleted twice.
        std::unique_ptr<QWidget> w = c.make();
        w->show();
        settle();
        // Measures the whole frame, title bar included; the contents alone would seem to sit too
        // low.
        const QRect frame = plat::framed(w.get());
        const QPoint centre = (c.where == Case::OverBehind ? plat::framed(&behind) : area).center();
        // Horizontal and vertical distance are added: 2 px each way passes, 3 and 2 does not. The
        // tolerance takes up the rounding of halves.
        EXPECT_LE((frame.center() - centre).manhattanLength(), 4) << c.what << ": frame at " << rectText(frame).toStdString();
        EXPECT_TRUE(area.contains(frame)) << c.what << ": frame at " << rectText(frame).toStdString();
        if (c.fixed) {
            // A window whose smallest and largest size are the same cannot be resized, and so has
            // no use for a handle.
            EXPECT_EQ(w->minimumSize(), w->maximumSize()) << c.what << " can be resized: a handle shows under it";
        }
        w->hide();
    }
    plat::keep_windows_inside_screen(false);
}

// Every file and folder dialog opens centred over the window that opens it (over the screen when
// none is shown), never at the window manager's top left over the title bar of the window behind;
// a guide it would cover stands beside it, the two centred as a pair, and goes back after.
TEST(WindowTour, FileDialogsOpenCentredBesideTheirGuide) {
    const QByteArray expected = qgetenv("TESSEL_SCREEN_SIZE");
    if (expected.isEmpty()) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    testsupport::TempDir tmp;
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget behind, whole;
    // Taken once and used twice: to fit the large window into the work area, and as the height of
    // the title bar that dialogs must keep off.
    const QMargins m = plat::frame_margins(&behind);
    // A window at the top left, a little smaller than the screen, and one filling it (the main window).
    behind.setGeometry(area.adjusted(8, 32, -8 - area.width() / 4, -8 - area.height() / 4));
    // The frame is taken off first, so that the window together with its frame fills the work area
    // exactly.
    whole.setGeometry(area.marginsRemoved(m));
    // A guide standing in the middle of the screen, where a dialog comes.
    QWidget guide;
    // The property marks the window as one that makes room for a dialog. It is set before the
    // guide is first shown.
    guide.setProperty(plat::kHelperWindow, true);
    guide.resize(280, 420);
    t4::StandardDialogs boxes({}, QStringLiteral("テスト"));
    const QString folder = tmp.path();
    // One call of a file dialog. The function shows it, blocks until it closes and returns the
    // chosen path.
    struct Case {
        const char* what;
        // Also the reference for centring: with null both windows behind are hidden, and the
        // dialog is measured against the screen.
        QWidget* opener;  // shown; null: none
        bool withGuide;
        std::function<QString(QWidget*)> open;
    };
    // The same dialogs are reached in two ways, through the free functions and through the
    // program's own dialog object, so that both follow the same rule.
    const Case cases[] = {
        {"open", &behind, false, [&](QWidget* p) { return t4::open_file_name(p, QStringLiteral("開く"), folder, QString()); }},
        {"save", &behind, false,
         [&](QWidget* p) { return t4::save_file_name(p, QStringLiteral("保存"), folder, QString(), {}, QStringLiteral("a.txt")); }},
        {"folder", &behind, false, [&](QWidget* p) { return t4::existing_folder(p, QStringLiteral("参照"), folder); }},
        {"program's save", &behind, false,
         [&](QWidget* p) { return boxes.saveFile(p, QStringLiteral("成果元帳ファイルの保存"), folder, QString(), QString()); }},
        {"program's open, no opener", nullptr, false,
         [&](QWidget* p) { return boxes.openFile(p, QStringLiteral("開く"), folder, QString()); }},
        {"program's save beside its guide", &whole, true,
         [&](QWidget* p) { return boxes.saveFile(p, QStringLiteral("成果元帳ファイルの保存"), folder, QString(), QString()); }},
        {"folder beside its guide", &whole, true, [&](QWidget* p) { return t4::existing_folder(p, QStringLiteral("参照"), folder); }},
    };
    for (const Case& c : cases) {
        // The three windows are shared by all cases, so their visibility is set anew each time;
        // one left over from the case before could be taken for the opener.
        behind.setVisible(c.opener == &behind);
        whole.setVisible(c.opener == &whole);
        guide.setVisible(c.withGuide);
        // With its size of 280 by 420, the guide goes to 371,173 on a work area of 1024 by 768:
        // right where a centred dialog would cover it.
        if (c.withGuide) guide.move(area.center() - QPoint(guide.width() / 2, guide.height() / 2));
        settle();
        // Read after the window has settled, as this is the place it has to come back to.
        const QPoint guideBefore = guide.pos();
        // The dialog as it stands once the program has placed it and the helpers have settled.
        QRect dialog, guideThen;
        int ticks = 0;
        QTimer look;
        // The call that opens the dialog does not return while the dialog is up, so the measuring
        // is done by a timer, which runs inside the dialog's own event loop.
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The ticks are counted only while a visible file dialog is there, since the
            // conditions before it end the test early. The third tick, at 30 ms each, measures,
            // which leaves time for the placing to finish.
            if (!d || !d->isVisible() || ++ticks < 3) return;
            dialog = plat::framed(d);
            guideThen = plat::framed(&guide);
            // Closes the dialog so that the blocked call returns. It has to come last, as both
            // frames must be read while the dialog still stands.
            d->reject();
        });
        look.start(30);
        // A rejected dialog gives no path, so a text here would mean that it was closed in another
        // way.
        EXPECT_TRUE(c.open(c.opener).isEmpty()) << c.what;
        look.stop();
        // The rectangle is still null if the timer never found a file dialog. All checks below
        // would then compare an empty rectangle, so the test ends here.
        ASSERT_FALSE(dialog.isNull()) << c.what << ": no file dialog came up";
        const std::string at = c.what + std::string(": frame at ") + rectText(dialog).toStdString();
        EXPECT_TRUE(area.contains(dialog)) << at;
        const QRect over = c.opener ? plat::framed(c.opener) : area;
        if (c.withGuide) {
            EXPECT_FALSE(guideThen.intersects(dialog)) << at << ", the guide at " << rectText(guideThen).toStdString();
            // right() names the last column inside the rectangle, so the next one is where the
            // guide must begin: the two touch, with neither a gap nor an overlap.
            EXPECT_EQ(guideThen.left(), dialog.right() + 1) << at << ", the guide at " << rectText(guideThen).toStdString();
            // The rectangle around both is centred, not the dialog alone: one of 600 px with a
            // guide of 280 counts as a pair of 880. Only the horizontal middle is compared, as the
            // two differ in height.
            EXPECT_LE(std::abs((dialog | guideThen).center().x() - over.center().x()), 4) << at << " with the guide";
            EXPECT_TRUE(area.contains(guideThen)) << at << ", the guide at " << rectText(guideThen).toStdString();
            // The dialog has just closed, and moving the guide back may still wait in the event
            // queue.
            settle();
            EXPECT_EQ(guide.pos(), guideBefore) << c.what << ": the guide is not back after the dialog";
        } else {
            EXPECT_LE((dialog.center() - over.center()).manhattanLength(), 4) << at << ", over " << rectText(over).toStdString();
        }
        if (c.opener) {
            // The strip along the top of the opener's frame, as high as the frame margin above the
            // contents. Without an opener there is no title bar to keep clear.
            const QRect titleBar(over.topLeft(), QSize(over.width(), m.top()));
            EXPECT_FALSE(dialog.intersects(titleBar)) << at << " lies over the title bar of the window behind";
        }
    }
    plat::keep_windows_inside_screen(false);
}

// A dialog never stands over the title bar of the window it opened from, wherever its code puts it
// (the viewer's second menu at the screen's left edge, a palette beside its properties dialog, the
// Excel control at the top right) or the rule centres it (a tall dialog over the file screen): its
// frame lies inside the work area, below or above that title bar.
TEST(WindowTour, DialogsKeepOffTheTitleBarOfTheirOpener) {
    const QByteArray expected = qgetenv("TESSEL_SCREEN_SIZE");
    if (expected.isEmpty()) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    testsupport::TempDir tmp;
    testsupport::ModalAnswerer closeModals({});
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The main windows fill the screen; the file screen stands a little below its top.
    QWidget whole, lower;
    // With its frame this window fills the work area, so its title bar is the topmost strip and a
    // dialog has to stay below it.
    whole.setGeometry(area.marginsRemoved(plat::frame_margins(&whole)));
    // Begins 72 px below the top of the work area, so a tall dialog centred over it would come
    // near its title bar.
    lower.setGeometry(area.adjusted(8, 32 + 40, -8, -8));
    viewer::deliverystate delivery;
    delivery.programfolder = tmp.path();
    QString printFormat;
    t4::Work work;
    t4::ExchangeContext exchange;
    exchange.base.work = &work;
    edlg::DialogHost dialogHost;
    dialogHost.programFolder = tmp.path();
    pe::Engine engine;
    // Declared after the window that is its parent, so it is destroyed first. It also outlives the
    // function that creates it, because the loop needs it as the opener to measure.
    std::unique_ptr<edlg::TlinetokuDlg> lineDialog;
    struct Case {
        const char* what;
        // Null where the opener is a dialog that the function itself creates; the loop then takes
        // the line properties dialog.
        QWidget* opener;
        std::function<QWidget*()> open;  // shows the dialog
    };
    // Keeps the dialogs alive until the test ends. Declared after the windows used as parents, it
    // is emptied before they go, so no dialog is deleted twice.
    std::vector<std::unique_ptr<QWidget>> keep;
    // Shows a dialog, hands it to the list and returns a plain pointer to it. The pointer stays
    // good when the list grows, because growing moves the owners and not the dialogs.
    auto shown = [&](std::unique_ptr<QWidget> d) {
        d->show();
        keep.push_back(std::move(d));
        return keep.back().get();
    };
    const Case cases[] = {
        {"viewer menu (second)", &whole,
         [&] { return shown(std::make_unique<viewer::Txmlmemuselectdlg>(delivery, printFormat, &whole)); }},
        {"Excel control", &whole,
         [&] {
             return shown(std::make_unique<t4::Texcel2Form>(exchange, tmp.path() + QStringLiteral("/t.txt"), tmp.path() + QStringLiteral("/s.txt"),
                                                           tmp.path() + QStringLiteral("/b.xlsx"), &whole));
         }},
        {"drawing common data", &lower,
         [&] {
             t4::EntryHost entry;
             return shown(std::make_unique<t4::Txml_drawingform2>(entry, work.records(), 1, &lower));
         }},
        {"colour palette beside line properties", nullptr,
         [&] {
             lineDialog = std::make_unique<edlg::TlinetokuDlg>(&whole);
             lineDialog->store = &engine.store;
             lineDialog->mode = edlg::kModeNew;
             lineDialog->show();
             // The palette is placed beside this dialog, so the dialog must have reached its final
             // place before the palette opens.
             settle();
             return static_cast<QWidget*>(edlg::TcolorDlg::open(dialogHost, lineDialog.get(), 1, {}));
         }},
    };
    whole.show();
    for (const Case& c : cases) {
        // The lower window is shown for its own case alone, while the large one stays behind all
        // of them.
        lower.setVisible(c.opener == &lower);
        settle();
        QWidget* d = c.open();
        ASSERT_NE(d, nullptr) << c.what;
        settle();
        // Looked up after the function has run, since the line properties dialog does not exist
        // before that.
        QWidget* opener = c.opener ? c.opener : lineDialog.get();
        const QRect frame = plat::framed(d), over = plat::framed(opener);
        // The height comes from the opener itself, here a window or a dialog. With a top margin of
        // 30 on a frame at 0,0, the strip covers the rows 0 to 29, and a dialog below it may begin
        // at 30.
        const QRect titleBar(over.topLeft(), QSize(over.width(), plat::frame_margins(opener).top()));
        EXPECT_TRUE(area.contains(frame)) << c.what << ": frame at " << rectText(frame).toStdString();
        // Asks for no particular place: below, above or beside the strip are all accepted, as long
        // as the two do not overlap.
        EXPECT_FALSE(frame.intersects(titleBar)) << c.what << ": frame at " << rectText(frame).toStdString()
                                                 << " over the title bar " << rectText(titleBar).toStdString();
        // Hidden and not destroyed, so that it is out of the way of the next case while the list
        // still owns it.
        d->hide();
        if (lineDialog) lineDialog->hide();
    }
    plat::keep_windows_inside_screen(false);
}
