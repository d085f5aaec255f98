// Everything one open work holds in memory: what the ledger file stores and the program-wide
// values its reader and writer use.
#pragma once

#include "common/programinfo.h"
#include "ledger/albumtree.h"
#include "ledger/deliverysections.h"
#include "ledger/linkedfiles.h"
#include "ledger/photorecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace t4 {

struct LedgerState {
    // Program.
    QString exefolder;
    QString datafolder;
    QString versionLabel = kVersionLabel;
    QString syasinjidouflags = QStringLiteral("00000000");
    bool filekanrenflag = false;

    // Header.
    QString deliveryfolder;
    int mototreekind = 0;
    QString currentmototreefile;

    // Photo-location substitutions (old prefix → new prefix).
    QStringList yomikae_oldlist;
    QStringList yomikae_newlist;

    // Work folder.
    QString workfolder;
    QString torikomifilesfolder;
    QString mototyoufolder;
    QString seikafolder;
    QString koujisyasintyoufolder;
    QString gasosuteigenfolder;
    bool photomodeflag = false;
    int worktype = 1;
    int kijyunkind = 0;

    std::unique_ptr<DeliveryData> delivery;

    int gamenstyleno = 2;

    // Classification screen.
    QString kousyutreefilename;
    int tatemonosaigekai = -1000;
    int tatemonosaijyoukai = -1000;
    QString kousyutreeexpand;

    PhotoArray photos;
    std::array<QString, 2> sourcecurrentfilename;
    QStringList albumlist;
    AlbumTree tree;

    QString mototyoufilename;
    QStringList missingphotolist;
    LinkedFileList linkedfilelist;

    // Values a fresh read starts from (settings the ledger does not replace).
    void carryOver(const LedgerState& from);
    LinkContext linkContext(const LedgerServices& svc);
};

// ".motoe" for the telecom work types 2 and 3, ".moto" otherwise.
QString ledgerExtension(int worktype);

}  // namespace t4
