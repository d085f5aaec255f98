#include "guide/splash.h"
#include "platformui/application.h"
#include "platformui/screenfit.h"
#include "viewer/mainform.h"
#include "viewer/programwiring.h"
#include "viewer/viewersettings.h"

#ifdef TESSEL_EDITOR_BUILD
#include "viewer/editorform.h"
#include "viewer/pagewindow.h"
#include "viewer/shellrules.h"

#endif

#include <QStringList>
#include <QTimer>

int main(int argc, char** argv) {
#ifdef TESSEL_EDITOR_BUILD
    plat::Application app(argc, argv, viewer::kEditorTitle);
#else
    plat::Application app(argc, argv, t4::kViewerTitle);
#endif
    plat::keep_windows_inside_screen(true);
    QApplication::setApplicationName(QStringLiteral("tessel4viewer"));
    plat::loadQtJapanese(app);
#ifdef TESSEL_EDITOR_BUILD
    // The program's boxes; the editor window binds the element dialogs to itself.
    viewer::EditorWiring wiring;
    viewer::TeditorForm form(QApplication::applicationDirPath());
    form.show_splash = [&form] {
        guide::show_splash(&form, {QApplication::applicationDirPath(), viewer::folders().settingsfilename,
                                   [](const QString& s) { viewer::append_log(s); }, {}},
                           t4::program_dialogs());
    };
    // 4:3 on the screen as the viewer's window, leaving the screen's bottom strip to the guide
    // bar; inside the work area with its frame, however many windows run.
    const QRect area = plat::work_area();
    plat::place_inside_screen(&form, viewer::mainwindow_size(area.width(), area.height()).shrunkBy(plat::frame_margins(&form)));
    form.show();
    form.byougaForm->showPage();
    // The splash and the start dialog once the window stands; leaving the start dialog with 終了
    // closes the window.
    QTimer::singleShot(300, &form, [&form] { form.start(); });
#else
    // The program's boxes; right clicks on the pages open the element dialogs.
    viewer::ProgramWiring wiring;
    const QStringList args = QApplication::arguments();
    viewer::shellhooks hooks;
    QWidget* shell = nullptr;
    hooks.show_splash = [&shell] {
        guide::show_splash(shell, {QApplication::applicationDirPath(), viewer::folders().settingsfilename,
                                   [](const QString& s) { viewer::append_log(s); }, {}},
                           t4::program_dialogs());
    };
    // A check of a viewer copied onto a delivery medium: TESSEL_VIEWER_CHECK_DRAWING=photo/drawing
    // (numbers from 1); once the delivery is read that reference drawing's detail page is shown,
    // written as a PNG to TESSEL_VIEWER_CHECK_PNG and logged, and the program ends.
    viewer::TmainForm* checked = nullptr;
    if (const QStringList drawing = qEnvironmentVariable("TESSEL_VIEWER_CHECK_DRAWING").split(u'/'); drawing.size() == 2) {
        hooks.delivery_read = [&checked, drawing] {
            const bool shown = checked->show_drawing_page(drawing[0].toInt(), drawing[1].toInt(),
                                                          qEnvironmentVariable("TESSEL_VIEWER_CHECK_PNG"));
            QTimer::singleShot(0, qApp, [shown] { QApplication::exit(shown ? 0 : 1); });
        };
    }
    viewer::TmainForm form(QApplication::applicationDirPath(), args.size() > 1 ? args.at(1) : QString(), hooks);
    shell = &form;
    checked = &form;
    form.show();
#endif
    return app.exec();
}
