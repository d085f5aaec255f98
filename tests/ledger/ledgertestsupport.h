// Shared helpers of the ledger tests: a recording set of services and a delivery block that
// keeps its lines as they were read.
#pragma once

#include "ledger/deliverysections.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

namespace ledgertest {

struct Recorder {
    QStringList boxes;
    QStringList infos;
    QStringList questions;
    bool answer = false;
    testsupport::BoxCalls calls;
    t4::LedgerServices services() {
        t4::LedgerServices s;
        calls.onPlain = [this](const QString& t) { boxes.append(t); };
        calls.onInformation = [this](const QString& t) { infos.append(t); };
        calls.onYesNo = [this](const QString& t) {
            questions.append(t);
            return answer;
        };
        s.dialogs = &calls;
        return s;
    }
};

// Block 5 kept as lines: everything up to and including the album-settings marker.
class RawDelivery : public t4::DeliveryData {
public:
    QStringList block;
    std::unique_ptr<t4::DeliveryData> createEmpty() const override { return std::make_unique<RawDelivery>(); }
    void writeSections(int, QStringList& out, const t4::LedgerServices&) const override {
        out += block;
    }
    void readSections(int, t4::LedgerLines& in, const t4::LinkResolver&, const t4::LedgerServices&) override {
        block.clear();
        while (!in.peek().startsWith(t4::ledgermarker::album)) block.append(in.next());
        in.next();
    }
    bool hasData(int) const override { return block.size() > 3; }
};

// The program folder `exe` and the folders of the work folder `work`, as a ledger read sets them.
inline void setFolders(t4::LedgerState& st, const QString& exe, const QString& work) {
    st.exefolder = exe;
    st.workfolder = work;
    st.torikomifilesfolder = work + QStringLiteral("/取り込みファイルズ");
    st.mototyoufolder = work + QStringLiteral("/成果元帳");
    st.seikafolder = work + QStringLiteral("/電子成果");
    st.koujisyasintyoufolder = work + QStringLiteral("/工事写真帳");
}

// A large work under `root`: its folders, a short delivery block, one substitution of folders
// (root/old read as root/new) and a small tree. Sets `ledger` to the ledger's path and returns the
// node the photos are filed under.
inline t4::TreeNode* setUpLargeWork(t4::LedgerState& st, const QString& root, QString& ledger) {
    const QString work = root + QStringLiteral("/現場/テッセル電子納品4データ");
    ledger = work + QStringLiteral("/成果元帳/大きな工事.moto");
    QDir().mkpath(work + QStringLiteral("/成果元帳"));
    setFolders(st, root + "/exe", work);
    auto raw = std::make_unique<RawDelivery>();
    raw->block = {QStringLiteral("************INDEX_C.XML関係データー**********"), "0", QStringLiteral("工事名#$"),
                  QStringLiteral("************DRAWINGS.XML関係データー**********#$"), "0", "", "", ""};
    st.delivery = std::move(raw);
    st.yomikae_oldlist = {root + "/old"};
    st.yomikae_newlist = {root + "/new"};
    st.worktype = 1;
    t4::TreeNode* top = st.tree.addChild(nullptr, QStringLiteral("工事"));
    return st.tree.addChild(st.tree.addChild(top, QStringLiteral("施工状況写真")), QStringLiteral("道路土工"));
}

// Writes a small photo file and returns its path.
inline QString makePhoto(const QString& path, const QByteArray& bytes = "jpeg") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A linked-file listing with each wrapped line joined to the line it continues: where a line
// holding a path is wrapped depends on the length of the temporary folder.
inline QStringList unwrapped(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) {
        if (l.startsWith(QStringLiteral("    ")) && !out.isEmpty()) out.last() += l.mid(4);
        else out << l;
    }
    return out;
}

}  // namespace ledgertest
