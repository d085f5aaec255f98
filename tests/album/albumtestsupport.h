// Shared helpers of the album tests: a recording set of services and a small album.
#pragma once

#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"

#include <QStringList>

namespace albumtest {

struct Recorder {
    QStringList boxes;
    QStringList infos;
    QStringList traces;
    t4::LedgerServices services() {
        t4::LedgerServices s;
        s.plainBox = [this](const QString& t) { boxes.append(t); };
        s.messageForm = [this](const QString& t) { infos.append(t); };
        s.log = [this](const QString& t) { traces.append(t); };
        return s;
    }
};

// An album of `pages` pages whose records hold the photo names given (empty: no photo), in
// album order; missing names are empty records.
inline void fillAlbum(t4::PhotoArray& photos, int pages, const QStringList& names) {
    photos.clear();
    for (int p = 0; p < pages; ++p) photos.append_page();
    for (int i = 0; i < names.size(); ++i) photos.sdata(i + 1)->filename = names[i];
}

// File names of records 1 .. sdatasuu ("" for empty ones).
inline QStringList names(const t4::PhotoArray& photos) {
    QStringList out;
    for (int i = 1; i <= photos.sdatasuu; ++i) out << photos.sdata(i)->filename;
    return out;
}

// Files a record under node n (record index and the node's list).
inline void file(t4::PhotoArray& photos, t4::AlbumTree& tree, int rec, int node) {
    photos.sdata(rec)->kousyuno = node;
    tree.nodeAt(node)->data->alist.append(photos.sdata(rec)->filename);
}

}  // namespace albumtest
