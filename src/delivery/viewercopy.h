// Puts the viewer on the first medium so the receiver can browse the delivery without installing.
#pragma once

#include <QList>
#include <QString>

namespace t4 {

// Folder of the viewer beside the main program.
QString viewer_source_folder(const QString& exefolder);

// The list, in the viewer's folder, of every file the copy carries: the program, the shipped data,
// the shared libraries the viewer loads beyond the receiving machine's base system (our modules
// among them), Qt's plugins and translations and the font. Written by the build.
inline const QString kCarriedFilesName = QStringLiteral("medialibs.txt");

// One carried file: its place under the copy's program folder, and the file copied there.
struct tcarried_file {
    QString target;
    QString source;
};
// The list of carried files of the viewer folder source, sources made absolute; raises when it
// is missing or a line is not a place inside the copy and a file.
QList<tcarried_file> read_carried_files(const QString& source);

// Copies the files the list of source names, and nothing else of source (the editor
// tessel4koutei, files written there at run time), into diskfolder/VIEWER/entity with a qt.conf
// that points Qt there, writes the launcher VIEWER/VIEWER.sh and, with autorun, the medium's
// autorun.sh. The copy starts on a machine without the suite or Qt. Raises on a missing list, a
// list without the program, a missing carried file or a failed copy; where diskfolder's file
// system has no room for the whole copy,
// before anything is copied, with 「電子成果を作成できません。」, the room needed and left and
// diskfolder's parent (the folder the delivery is made in).
void copy_viewer_to_media(const QString& source, const QString& diskfolder, bool autorun);

}  // namespace t4
