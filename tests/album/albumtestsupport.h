// Shared helpers of the album tests: a recording set of services and a small album.
#pragma once

#include "common/userdialogs.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"
#include "scripteddialogs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <cstdlib>
#include <cstring>

#include <libexif/exif-data.h>

namespace albumtest {

struct Recorder {
    QStringList boxes;
    QStringList infos;
    QStringList traces;
    testsupport::BoxCalls calls;
    t4::LedgerServices services() {
        t4::LedgerServices s;
        calls.onPlain = [this](const QString& t) { boxes.append(t); };
        calls.onInformation = [this](const QString& t) { infos.append(t); };
        s.dialogs = &calls;
        s.log = [this](const QString& t) { traces.append(t); };
        return s;
    }
};

// Boxes of the screens into a Recorder: plain boxes and questions into boxes, information into
// infos; questions answered by yes().
struct RecorderDialogs : t4::UserDialogs {
    Recorder& rec;
    std::function<bool()> yes;
    explicit RecorderDialogs(Recorder& r, std::function<bool()> y = {}) : rec(r), yes(std::move(y)) {}
    void information(const QString& t) override { rec.infos.append(t); }
    void plain(const QString& t) override { rec.boxes.append(t); }
    int question(const QString& t, const QString&) override {
        rec.boxes.append(t);
        return yes && yes() ? t4::kAnswerYes : t4::kAnswerNo;
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }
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

// Writes photo as a JPEG whose EXIF block (APP1, right after SOI) carries thumb as its
// thumbnail, the way cameras store it.
inline bool writeJpegWithExifThumbnail(const QString& path, const QImage& photo, const QImage& thumb) {
    QByteArray main, small;
    QBuffer mb(&main), sb(&small);
    mb.open(QIODevice::WriteOnly);
    sb.open(QIODevice::WriteOnly);
    if (!photo.save(&mb, "JPEG", 90) || !thumb.save(&sb, "JPEG", 90)) return false;
    ExifData* ed = exif_data_new();
    if (!ed) return false;
    exif_data_set_byte_order(ed, EXIF_BYTE_ORDER_INTEL);
    ed->data = static_cast<unsigned char*>(std::malloc(size_t(small.size())));
    std::memcpy(ed->data, small.constData(), size_t(small.size()));
    ed->size = static_cast<unsigned int>(small.size());
    unsigned char* block = nullptr;
    unsigned int blockSize = 0;
    exif_data_save_data(ed, &block, &blockSize);
    exif_data_unref(ed);
    if (!block || blockSize == 0 || blockSize + 2 > 0xFFFF) return false;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((blockSize + 2) >> 8)).append(char((blockSize + 2) & 0xFF));
    app1.append(reinterpret_cast<const char*>(block), int(blockSize));
    std::free(block);
    main.insert(2, app1);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(main) == main.size();
}

}  // namespace albumtest
