// Rules of the viewer's main window that need no window: its size on a screen, the version
// texts and the refusal of an installation in a drive root. The program starts from any drive:
// a fixed disk, a CD or DVD, a removable disk or a share, as the copy on a delivery medium must.
#pragma once

#include <QSize>
#include <QString>

#include <functional>

namespace t4 {
struct SupportEndpoints;
}

namespace viewer {

// Version label: the version in characters 1..10, the revision date (yyyymmdd) in 12..19.
inline const QString kVersionLabel = QStringLiteral("3.28      -20111220");

// Main window size on a screen of sw x sh pixels: 4:3 on the screen height when that fits the
// width, else on the width; the height scaled by 748/768.
QSize mainwindow_size(int sw, int sh);

// Text of the version box.
QString version_box_text(const QString& label = kVersionLabel);

// Message shown when the program lies in the root of a file system ("/" or a mount point);
// empty when it does not.
QString root_install_message(const QString& programfolder);

// Help topic of the whole help file.
inline constexpr int kHelpContents = 1;
// Help topic of the file chooser of the delivery's index file.
inline constexpr int kHelpFileChooser = 3;

// The maker's support contact shown by the user-support dialog: company, address, e-mail address,
// web page, telephone and fax, and the invitation to get in touch.
QString support_contact_text(const t4::SupportEndpoints& maker);

// The folder "tempp" at the root of the file system that holds the program folder, where an
// installation leaves its setup files.
QString installer_leftover_folder(const QString& programfolder);
// Removes that folder (through delete_folder_contents, inside root) when it holds the ten setup
// files of an installation and nothing else; anything more leaves it alone. True when removed.
bool delete_installfiles_in_tempp(const QString& folder, const QString& root);

// The kind of the start-up splash: one is shown at a time.
struct SplashWindow {};
// Shows the splash through show (when set); one still shown is told as "error #8540" first.
void show_splash_once(const std::function<void()>& show);

// Caption of the main window for the current document.
QString mainform_caption(const QString& currentfilename);

}  // namespace viewer
