// Puts the viewer on the first medium so the receiver can browse the delivery without installing.
#pragma once

#include <QString>

namespace t4 {

// Folder of the viewer beside the main program.
QString viewer_source_folder(const QString& exefolder);

// Copies the viewer program and its data from source into diskfolder/VIEWER/entity, writes the
// launcher VIEWER/VIEWER.sh and, with autorun, the medium's autorun.sh. Raises on a missing
// viewer program or a failed copy.
void copy_viewer_to_media(const QString& source, const QString& diskfolder, bool autorun);

}  // namespace t4
