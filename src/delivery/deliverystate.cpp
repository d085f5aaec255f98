/*
 * Keeps count of the MB placed in the current Disk folder and opens the next numbered one when a
 * unit would pass the limit; start must run first, since the paths and the limit come from what it
 * stores.
 */
#include "delivery/deliverystate.h"

#include "delivery/deliveryfiles.h"
#include "platform/errorchain.h"

namespace t4 {

double media_capacity(tmedium medium, int item, double typed) {
    if (medium == tmedium::cd) {
        switch (item) {
        case 0: return 550;
        case 1: return 650;
        case 2: return 750;
        default: return typed;
        }
    }
    // Typed GB become decimal MB, matching to_mb: 8.5 gives 8500.
    return item == 0 ? 4700 : typed * 1000;
}

void tdeliverystate::start(const QString& folder, double capacityMB, const QString& dtdsource) {
    hozonbasyo = folder;
    baitaiyouryou = capacityMB;
    siyouryou = 0;
    diskno_first = diskno = 1;
    dtdsourcefolder = dtdsource;
    // disk_path reads hozonbasyo, so that is set above.
    diskfolder = disk_path(1);
    make_folder(diskfolder);
}

QString tdeliverystate::disk_path(int no) const {
    return hozonbasyo + QStringLiteral("/Disk") + QString::number(no);
}

bool tdeliverystate::next_disk_folder() {
    return plat::guarded(11421, [&] {
        ++diskno;
        diskfolder = disk_path(diskno);
        make_folder(diskfolder);
        return true;
    });
}

bool tdeliverystate::place_unit(double sizeMB) {
    // Decided before the size is added, as moves_on adds it itself. With capacity 650 the limit is
    // 585: 580 used plus 10 moves on, and the new folder starts at 10.
    const bool next = moves_on(sizeMB);
    siyouryou += sizeMB;
    if (next) {
        next_disk_folder();
        siyouryou = sizeMB;
        return true;
    }
    return false;
}

QString dtd_source_folder(const QString& exefolder, int kijyunkind) {
    if (kijyunkind == 1) return exefolder + QStringLiteral("/電子成果関係(電通)");
    if (kijyunkind == 3 || kijyunkind == 4) return exefolder + QStringLiteral("/電子成果関係(農地)");
    // Any other kind, 2 included, lands here.
    return exefolder + QStringLiteral("/電子成果関係");
}

}  // namespace t4
