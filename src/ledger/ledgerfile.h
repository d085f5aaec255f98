// The ledger file (成果元帳, .moto / .motoe; a .motok is opened too): one Shift_JIS text file
// with CR LF line ends that holds everything entered for one work.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

struct LedgerServices;
struct LedgerState;

// Marker lines of the blocks.
namespace ledgermarker {
inline const QString header = QStringLiteral("テッセル電子納品4 Ver");
inline const QString yomikae = QStringLiteral("****************写真保存場所読み替え***********");
inline const QString datafolder = QStringLiteral("****************データー保存場所************");
inline const QString album = QStringLiteral("****************工事写真帳関係************");
inline const QString photoxml = QStringLiteral("****************PHOTO_XML関係***************");
inline const QString source = QStringLiteral("*********** sourcecurrentfilename 1&2 **********");
inline const QString albumlist = QStringLiteral("************** アルバムリスト *****************");
inline const QString treetext = QStringLiteral("**************** 以下ツリー本体 ****************");
inline const QString treedata = QStringLiteral("*******************以下ツリーデーター************");
}  // namespace ledgermarker

// The ledger's lines for the current state. Raises plat::Error naming the first value that the
// format cannot hold.
QStringList ledgerLines(LedgerState& st, const LedgerServices& svc);

// mototyousavee: writes the whole ledger. The file is replaced atomically: on failure the
// previous ledger stays as it was and plat::Error ("Error #10847") says so. Without `backup`,
// the state's file name becomes the file and the after-save hook runs.
void mototyousavee(LedgerState& st, const QString& file, bool backup, const LedgerServices& svc);

// mototyouopenn: reads the ledger into the state. Refusals (missing file, other program
// generation, malformed photo lines) show their message and give false. The state is replaced
// only when reading succeeds; a failure leaves the previous state as it was. A file that cannot
// be read raises plat::Error ("Error #10850") naming the line.
bool mototyouopenn(LedgerState& st, const QString& file, const LedgerServices& svc);
// Ledgers with at least this many photos have their records read ahead on several threads.
extern int ledgerReadAheadFrom;
// Ledgers with at least this many photos have their records written on several threads.
extern int ledgerWriteInPartsFrom;

}  // namespace t4
