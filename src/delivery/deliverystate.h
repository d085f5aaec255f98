// The writing state shared by all writers during one delivery creation, and the rule that moves
// writing on to the next Disk folder.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

// Medium chosen in the creation dialog.
enum class tmedium { cd, dvd };

// Capacity in MB of one medium: CD items 0..3 ("550MB", "650MB", "700MB", "その他" = typed MB),
// DVD items 0..1 ("4.7GB", "その他" = typed GB). The "700MB" item counts as 750.
double media_capacity(tmedium medium, int item, double typed);

// MB as the writers count them.
inline double to_mb(qint64 bytes) { return double(bytes) / 1000000.0; }

struct tdeliverystate {
    QString hozonbasyo;       // folder that holds the Disk folders
    double baitaiyouryou = 0; // capacity of one medium, MB
    double siyouryou = 0;     // MB placed in the current Disk folder
    int diskno_first = 1;
    int diskno = 1;
    QString diskfolder;       // hozonbasyo + "/Disk" + diskno
    QString dtdsourcefolder;  // where the DTD files are copied from

    // Resets the counters and creates Disk1 when missing.
    void start(const QString& hozonbasyo, double capacityMB, const QString& dtdsource);
    QString disk_path(int no) const;
    // Opens the next Disk folder and makes it current. Always true; a failure raises.
    bool next_disk_folder();
    // Places a unit of the given size: adds it, and when the sum passes 0.9 of the capacity
    // (strictly) opens the next Disk folder and starts it with this unit. True when it moved on.
    bool place_unit(double sizeMB);
    // Whether placing a unit of this size would open the next Disk folder.
    bool moves_on(double sizeMB) const { return siyouryou + sizeMB > 0.9 * baitaiyouryou; }
};

// DTD folder of a guideline family below the program folder.
QString dtd_source_folder(const QString& exefolder, int kijyunkind);

}  // namespace t4
