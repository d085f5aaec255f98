// Names of the four programs and their folders as the user sees them.
#pragma once

#include <QString>

namespace t4 {
inline const QString kMainTitle = QStringLiteral("テッセル電子納品4");
inline const QString kViewerTitle = QStringLiteral("テッセル電子納品4ビューワ");
inline const QString kViewerFolderName = QStringLiteral("電子納品4ビューワ");
inline const QString kSorterFolderName = QStringLiteral("tesselsortdesk");
inline const QString kMakerFolderName = QStringLiteral("hollowmint");
// Version text of the main program, written at the head of its files.
inline const QString kVersionLabel = QStringLiteral("3.69      -20190326");
}  // namespace t4
