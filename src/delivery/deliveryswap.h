// Replacing an earlier delivery by a new one without ever leaving a mix of the two.
//
// The new Disk folders are built and checked in a staging folder beside the old ones. Then the
// old Disk folders are renamed into an aside folder one by one (Disk1 first), the new ones renamed
// into place (Disk1 last), and only then the aside folder is removed; a single Disk1 replacing a
// single Disk1 is exchanged in one step. So whenever a Disk1 is in place, the Disk folders beside
// it are its own. Both folders carry a marker file; a creation that was killed midway is
// recognised by the folder's name together with its marker and is put right the next time
// (recover_interrupted_creation): before the new Disk1 was in place the old delivery is restored,
// afterwards the old one is removed.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

inline const QString kStagingFolderPrefix = QStringLiteral(".電子成果作成中-");
inline const QString kAsideFolderPrefix = QStringLiteral(".電子成果入替中-");

// Told the name of each step while a delivery is put in place (tests stop the process there):
// "staged", "aside-ready", "aside:DiskN", "placed:DiskN", "committed", "staging-removed",
// "removed:DiskN", "done".
using tswap_step = std::function<void(const QString&)>;

// The staging folder of one creation, created with its marker in the folder that holds the Disk
// folders. Removed with everything in it when destroyed, the marker last.
class tstaging_folder {
public:
    tstaging_folder(const QString& hozonbasyo, const QString& workfolder);
    ~tstaging_folder();
    tstaging_folder(const tstaging_folder&) = delete;
    tstaging_folder& operator=(const tstaging_folder&) = delete;
    QString path() const { return path_; }

private:
    QString path_;
    QString workfolder_;
    int lock_ = -1;
};

// The Disk folders ("Disk1", "Disk2", …, by number) of a delivery this program wrote: real
// folders (no links) holding an index file.
QStringList delivered_disk_folders(const QString& hozonbasyo);
// N of a folder named DiskN, N from 1 to 9999 without leading zeros (a line feed after it is
// taken as the end of the name); 0 for any other name.
int disk_number(const QString& name);

// Puts the Disk folders newDisks of the staging folder in place of the delivered Disk folders in
// hozonbasyo. A Disk folder in the way that is not ours stops it before anything is touched.
// When a rename fails, everything is moved back, the old delivery stays in place and the failure
// is raised.
void swap_delivery(const QString& hozonbasyo, const QString& staging, const QStringList& newDisks,
                   const QString& workfolder, const tswap_step& step = {});

// Puts right what an interrupted creation left in hozonbasyo: staging folders are removed; an
// aside folder is either put back (the new delivery was not yet complete in place) or removed
// (it was). Only folders with our name and our marker are touched; empty folders with our name
// are removed; the folders of a creation still running are left alone. Returns one Japanese
// message per thing found and what was done; empty when nothing.
// Raises when something found cannot be put right.
QStringList recover_interrupted_creation(const QString& hozonbasyo, const QString& workfolder);

// True while another creation is writing into hozonbasyo (its staging or aside folder is locked).
bool creation_running(const QString& hozonbasyo);

}  // namespace t4
