/*
 * Forwards each service to the code that does it: help to open_help, guide calls to the guide
 * functions, message boxes to the main window held by reference. Modal runs prefer the window's
 * own execDialog hook and fall back to exec.
 */
#include "mainwindow/mainservices.h"

#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainform.h"
#include "mainwindow/sansyoudlg.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

namespace t4 {

UserDialogs& MainServices::dialogs() { return w_.dialogs; }

void MainServices::openHelp(int topic) { open_help(topic); }

void MainServices::showGuide(int n) { guide::zshow_guide(n); }

void MainServices::showGuideOnce(int n) { guide::zshow_guide_once(n); }

void MainServices::closeGuide(int entry) { guide::zclose_guide_on_enter(entry); }

bool MainServices::guideShowing() { return guide::zis_guideform_visible(); }

int MainServices::execDialog(QDialog& dialog) { return w_.execDialog ? w_.execDialog(&dialog) : dialog.exec(); }

bool MainServices::openUrl(const QString& url) {
    const QUrl u(url);
    // QUrl lowers the scheme's case, so HTTP: passes too; a bare path has no scheme and is
    // refused.
    if (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) return false;
    return QDesktopServices::openUrl(u);
}

bool MainServices::pickFolder(QWidget* parent, const QString& start, QString& chosen) {
    TsansyouDlg dlg(w_.dialogs, parent ? parent : &w_, w_.pickerStart.folder(start));
    // Accepting with an empty field counts as a cancel, and chosen stays untouched.
    if (execDialog(dlg) != QDialog::Accepted || dlg.Edit2->text().isEmpty()) return false;
    chosen = dlg.Edit2->text();
    return true;
}

}  // namespace t4
