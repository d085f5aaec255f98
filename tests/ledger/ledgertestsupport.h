// Shared helpers of the ledger tests: a recording set of services and a delivery block that
// keeps its lines as they were read.
#pragma once

#include "ledger/deliverysections.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"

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
    t4::LedgerServices services() {
        t4::LedgerServices s;
        s.plainBox = [this](const QString& t) { boxes.append(t); };
        s.messageForm = [this](const QString& t) { infos.append(t); };
        s.askYesNo = [this](const QString& t) {
            questions.append(t);
            return answer;
        };
        return s;
    }
};

// Block 5 kept as lines: everything up to and including the album-settings marker.
class RawDelivery : public t4::DeliveryData {
public:
    QStringList block;
    std::unique_ptr<t4::DeliveryData> createEmpty() const override { return std::make_unique<RawDelivery>(); }
    void writeSections(int worktype, QStringList& out, const t4::LedgerServices&) const override {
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

// Writes a small photo file and returns its path.
inline QString makePhoto(const QString& path, const QByteArray& bytes = "jpeg") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace ledgertest
