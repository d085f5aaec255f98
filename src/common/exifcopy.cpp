#include "common/exif.h"
#include "common/exiflibrary.h"
#include "platform/userfile.h"

#include <QFile>
#include <cstdlib>

namespace t4 {

namespace {

// The file's EXIF data as stored, unknown tags and maker notes kept; null without EXIF.
ExifData* load_exif_as_stored(const ExifLibrary& x, const QString& path) {
    if (plat::notAFile(path)) return nullptr;
    ExifLoader* loader = x.loader_new();
    if (!loader) return nullptr;
    x.loader_write_file(loader, QFile::encodeName(path).constData());
    const unsigned char* buf = nullptr;
    unsigned int size = 0;
    x.loader_get_buf(loader, &buf, &size);
    ExifData* ed = nullptr;
    if (buf && size > 0) {
        ed = x.data_new();
        if (ed) {
            x.data_unset_option(ed, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
            x.data_unset_option(ed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
            x.data_load_data(ed, buf, size);
        }
    }
    x.loader_unref(loader);
    return ed;
}

void set_dimension(const ExifLibrary& x, ExifData* ed, ExifTag tag, int value) {
    ExifContent* ifd = ed->ifd[EXIF_IFD_EXIF];
    if (!ifd) return;
    ExifEntry* e = x.content_get_entry(ifd, tag);
    const bool writable = e && e->data &&
                          ((e->format == EXIF_FORMAT_SHORT && e->size >= 2 && value <= 0xFFFF) ||
                           (e->format == EXIF_FORMAT_LONG && e->size >= 4));
    if (e && !writable) {
        // An entry of another form cannot hold the size: it is replaced. The content held the
        // only reference, so the entry is not touched after its removal.
        x.content_remove_entry(ifd, e);
        e = nullptr;
    }
    ExifEntry* made = nullptr;  // our reference, dropped once the entry is written
    if (!e) {
        made = x.entry_new();
        if (!made) return;
        // The content refuses an entry whose tag it holds already: the tag is set first.
        made->tag = tag;
        x.content_add_entry(ifd, made);
        if (made->parent != ifd || x.content_get_entry(ifd, tag) != made) {
            x.entry_unref(made);
            return;
        }
        x.entry_initialize(made, tag);
        e = made;
    }
    const ExifByteOrder order = x.data_get_byte_order(ed);
    if (e->format == EXIF_FORMAT_SHORT && e->data && e->size >= 2 && value <= 0xFFFF)
        x.set_short(e->data, order, ExifShort(value));
    else if (e->format == EXIF_FORMAT_LONG && e->data && e->size >= 4)
        x.set_long(e->data, order, ExifLong(value));
    if (made) x.entry_unref(made);
}

int dimension(const ExifLibrary& x, ExifData* ed, ExifTag tag) {
    ExifEntry* e = ed->ifd[EXIF_IFD_EXIF] ? x.content_get_entry(ed->ifd[EXIF_IFD_EXIF], tag) : nullptr;
    if (!e || !e->data) return -1;
    const ExifByteOrder order = x.data_get_byte_order(ed);
    if (e->format == EXIF_FORMAT_SHORT && e->size >= 2) return x.get_short(e->data, order);
    if (e->format == EXIF_FORMAT_LONG && e->size >= 4) return int(x.get_long(e->data, order));
    return -1;
}

}  // namespace

QByteArray exif_app1_resized(const QString& path, QSize size) {
    const ExifLibrary* lib = exif_library();
    if (!lib) return {};
    const ExifLibrary& x = *lib;
    ExifData* ed = load_exif_as_stored(x, path);
    if (!ed) return {};
    set_dimension(x, ed, EXIF_TAG_PIXEL_X_DIMENSION, size.width());
    set_dimension(x, ed, EXIF_TAG_PIXEL_Y_DIMENSION, size.height());
    // The new pixels stand upright; a kept rotation tag would turn them a second time.
    for (int i = 0; i < EXIF_IFD_COUNT; ++i) {
        ExifEntry* o = ed->ifd[i] ? x.content_get_entry(ed->ifd[i], EXIF_TAG_ORIENTATION) : nullptr;
        if (o && o->data && o->format == EXIF_FORMAT_SHORT && o->size >= 2)
            x.set_short(o->data, x.data_get_byte_order(ed), 1);
    }
    unsigned char* data = nullptr;
    unsigned int len = 0;
    x.data_save_data(ed, &data, &len);
    x.data_unref(ed);
    QByteArray out;
    if (data && len > 0 && len + 2 <= 0xFFFF) {
        out.append("\xff\xe1", 2);
        out.append(char((len + 2) >> 8 & 0xff));
        out.append(char((len + 2) & 0xff));
        out.append(reinterpret_cast<const char*>(data), int(len));
    }
    std::free(data);
    return out;
}

QByteArray jpeg_with_app1(const QByteArray& jpeg, const QByteArray& app1) {
    if (app1.isEmpty() || jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8) return jpeg;
    QByteArray rest = jpeg.mid(2);
    // Drop an EXIF segment the encoder may have written.
    if (rest.size() >= 10 && uchar(rest[0]) == 0xFF && uchar(rest[1]) == 0xE1 && rest.mid(4, 6) == QByteArray("Exif\0\0", 6)) {
        const int len = (uchar(rest[2]) << 8) | uchar(rest[3]);
        rest.remove(0, 2 + len);
    }
    return jpeg.left(2) + app1 + rest;
}

QSize exif_pixel_dimensions(const QString& path) {
    const ExifLibrary* lib = exif_library();
    if (!lib) return {};
    const ExifLibrary& x = *lib;
    ExifData* ed = load_exif_as_stored(x, path);
    if (!ed) return {};
    const QSize s(dimension(x, ed, EXIF_TAG_PIXEL_X_DIMENSION), dimension(x, ed, EXIF_TAG_PIXEL_Y_DIMENSION));
    x.data_unref(ed);
    return s;
}

}  // namespace t4
