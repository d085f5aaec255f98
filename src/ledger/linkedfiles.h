// Imported copies of linked files (photos, drawings, documents) under the work folder's
// 取り込みファイルズ, and the choice between a file at its own place and its copy.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

class FileStatCache;
struct LedgerServices;

// Files taken from the other place, grouped under a heading per kind.
struct LinkedFileList {
    QStringList lines;
    QString headedKinds;  // each kind followed by "#"
    void clear() {
        lines.clear();
        headedKinds.clear();
    }
    void addLine(const QString& line);  // wraps lines longer than 85 characters
};

struct LinkContext {
    QString torikomifilesfolder;
    bool filekanrenflag = false;  // ファイル関連付け: linked files are used at their own place first
    LinkedFileList* list = nullptr;
    const LedgerServices* svc = nullptr;
    FileStatCache* stats = nullptr;  // file checks of one ledger read; none: asked each time
};

// The mirror path of a file under the import folder. A path that would lead out of that folder
// ("..") gives an empty result.
QString make_torikomipath(const QString& file, const QString& torikomifilesfolder, const LedgerServices& svc);
// Copies the file to its mirror path (keeping its modification time) and returns that path.
// A copy that fails raises plat::Error.
QString filetorikomi(const QString& file, const QString& torikomifilesfolder, const LedgerServices& svc);
// The path to use for a linked file; with `list`, a file taken from the other place is listed.
QString resolve_linkedfile(const QString& file, const QString& kind, const QString& number, bool list,
                           const LinkContext& ctx);

}  // namespace t4
