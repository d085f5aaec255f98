// Finding and reading a whole delivery: the index file of each medium, the document files of
// every medium, the temporary store for multi-medium deliveries on removable media, and the
// reference-drawing lists.
#pragma once

#include "views/deliverystate.h"

#include <QString>
#include <functional>
#include <optional>

namespace viewer {

// Copies the files directly inside source into dest (overwriting), at most 10000 entries
// ("error #51612" beyond), with the progress window "　…写真や図面を読み込み中" when asked.
void copy_folder_files(bool showprogress, const QString& source, const QString& dest);

struct loaderhooks {
    // The medium selection dialog: medium n (first = the first-medium look); false when cancelled.
    std::function<bool(bool first, int n, QString& path)> ask_for_medium;
    // Whether a folder lies on a removable medium (CD, DVD, USB stick, card).
    std::function<bool(const QString& folder)> is_removable;
    // Copies the files directly inside source into dest, showing progress.
    std::function<void(const QString& source, const QString& dest)> copy_folder_files;
    // Root under which the temporary store is made.
    QString tempstoreroot;
    // Bytes free under a folder, -1 when they cannot be read; the store needs some.
    std::function<qint64(const QString& folder)> freebytes;
    // Reads one document file: true read, false refused (the load ends), nullopt when the kind
    // has no reader (the file is passed over and not offered).
    std::function<std::optional<bool>(deliverystate&, docfile, const QString& path)> read_document;
};

// Default hooks: removable media from the mount table, plain copies, the store in tempstoreroot.
loaderhooks default_loaderhooks(const QString& tempstoreroot);

// Loads the delivery. startfile: the index file from the command line (already decoded), or
// empty to look beside the program and then ask. False when the delivery is not to be shown;
// `refused` then tells whether a delivery was chosen but could not be read (a message has said
// why), as against the user's cancel.
bool read_all_xmldata(deliverystate& d, const QString& startfile, const loaderhooks& hooks, bool* refused = nullptr);

// Makes afilename the index file of the current medium.
void change_currentindexfilename(deliverystate& d, const QString& afilename);

// Photo number of a delivery file name: P0000012.JPG gives 12; 0 when there is none.
int photo_number_of(const QString& filename);

}  // namespace viewer
