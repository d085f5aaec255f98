/*
 * Turns a photo name stored in a ledger into a file that exists now, trying one place after
 * another and stopping at the first hit: the name itself, the album folder beside the ledger, the
 * replaced path beginnings, then the demo folder. The find functions leave the result untouched on
 * a miss; the locate functions wrap them and put the stored name there instead, and
 * check_if_gazoufileexist also notes the miss in the ledger state.
 */
#include "ledger/photofiles.h"

#include "ledger/filestatcache.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/unitscan.h"

#include <QFileInfo>

namespace t4 {

namespace {

// Connecting is tried only after a first miss, and the second look follows only a connect that
// reported success.
bool existsOrConnected(const QString& p, const LedgerServices& svc, FileStatCache* stats) {
    if (fileIsFile(p, stats)) return true;
    if (!svc.connectNetworkFolder || !svc.connect(p)) return false;
    if (stats) stats->forget(p);  // the folder may only now be reachable
    return fileIsFile(p, stats);
}

}  // namespace

bool get_gazoufilename(const QString& stored, QString& resolved, const LedgerState& st, const LedgerServices& svc,
                       FileStatCache* stats) {
    if (svc.blank(stored)) {
        resolved.clear();
        return true;
    }
    return find_nonblank_gazoufile(stored, resolved, st, svc, stats);
}

bool find_nonblank_gazoufile(const QString& stored, QString& resolved, const LedgerState& st,
                             const LedgerServices& svc, FileStatCache* stats) {
    QString s = stored;
    // The five marker characters give way to the program folder: with exefolder "C:/t4",
    // "pathh/a.jpg" becomes "C:/t4/a.jpg".
    if (plat::startsWithLatin1(s, QLatin1String("pathh"))) s = st.exefolder + s.mid(5);
    if (existsOrConnected(s, svc, stats)) {
        resolved = s;
        return true;
    }
    // The album folder moved together with the ledger.
    const int a = st.mototyoufilename.indexOf(QStringLiteral("/工事写真帳/"));
    const int b = s.indexOf(QStringLiteral("/写真画像/"));
    if (a >= 0 && b >= 0) {
        // Ledger "D:/new/工事写真帳/x" and photo "C:/old/写真画像/1.jpg" give a = 6, p = "D:/new/" and the
        // candidate "D:/new/写真画像/1.jpg".
        const QString p = st.mototyoufilename.left(a + 1);
        if (fileIsDir(p + QStringLiteral("写真画像"), stats)) {
            const QString candidate = p + s.mid(b + 1);
            if (existsOrConnected(candidate, svc, stats)) {
                resolved = candidate;
                return true;
            }
        }
    }
    for (int i = 0; i < st.yomikae_oldlist.size(); ++i) {
        const QString& old = st.yomikae_oldlist[i];
        // An empty old beginning would match every name, so it is skipped. A pair that matches but
        // leads to no file does not end the search.
        if (old.isEmpty() || !s.startsWith(old)) continue;
        const QString candidate = st.yomikae_newlist.value(i) + s.mid(old.size());
        if (existsOrConnected(candidate, svc, stats)) {
            resolved = candidate;
            return true;
        }
    }
    // Only the bare file name counts here, whatever folder was stored, and no network connect is
    // tried.
    const QString demo = st.exefolder + QStringLiteral("/デモ写真/") + QFileInfo(s).fileName();
    if (fileIsFile(demo, stats)) {
        resolved = demo;
        return true;
    }
    return false;
}

namespace {

// The name to use for a stored photo name that `find` resolves; the stored name when it does not.
template <bool (*find)(const QString&, QString&, const LedgerState&, const LedgerServices&, FileStatCache*)>
bool locateWith(const QString& stored, QString& name, const LedgerState& st, const LedgerServices& svc,
                FileStatCache* stats) {
    // The message does not stop the search; the prefix is still expanded by
    // find_nonblank_gazoufile.
    if (plat::startsWithLatin1(stored, QLatin1String("pathh"))) svc.box(QStringLiteral("error #3221 ここには来ない筈"));
    QString resolved;
    if (find(stored, resolved, st, svc, stats)) {
        name = resolved;
        return true;
    }
    name = stored;
    return false;
}

}  // namespace

bool locate_gazoufile(const QString& stored, QString& name, const LedgerState& st, const LedgerServices& svc,
                      FileStatCache* stats) {
    // The placeholder's path is given without a look whether that file exists.
    if (stored.isEmpty()) {
        name = st.exefolder + QStringLiteral("/blank.jpg");
        return true;
    }
    return locateWith<get_gazoufilename>(stored, name, st, svc, stats);
}

bool locate_nonblank_gazoufile(const QString& stored, QString& name, const LedgerState& st,
                               const LedgerServices& svc, FileStatCache* stats) {
    return locateWith<find_nonblank_gazoufile>(stored, name, st, svc, stats);
}

bool check_if_gazoufileexist(const QString& stored, QString& name, int page, LedgerState& st,
                             const LedgerServices& svc, FileStatCache* stats) {
    if (locate_gazoufile(stored, name, st, svc, stats)) return false;
    // Page 12 and "a.jpg" are listed as "12#a.jpg".
    st.missingphotolist.append(QString::number(page) + QLatin1Char('#') + stored);
    return true;
}

}  // namespace t4
