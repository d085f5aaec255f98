#include "common/exif.h"

#include <QFile>
#include <cstdlib>
#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

namespace t4 {

namespace {

// The file's EXIF data as stored, unknown tags and maker notes kept; null without EXIF.
ExifData* load_exif_as_stored(const QString& path) {
    ExifLoader* loader = exif_loader_new();
    if (!loader) return nullptr;
    exif_loader_write_file(loader, QFile::encodeName(path).constData());
    const unsigned char* buf = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader, &buf, &size);
    ExifData* ed = nullptr;
    if (buf && size > 0) {
        ed = exif_data_new();
        if (ed) {
            exif_data_unset_option(ed, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
            exif_data_unset_option(ed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
            exif_data_load_data(ed, buf, size);
        }
    }
    exif_loader_unref(loader);
    return ed;
}

void set_dimension(ExifData* ed, ExifTag tag, int value) {
    ExifContent* ifd = ed->ifd[EXIF_IFD_EXIF];
    if (!ifd) return;
    ExifEntry* e = exif_content_get_entry(ifd, tag);
    if (!e) {
        e = exif_entry_new();
        if (!e) return;
        exif_content_add_entry(ifd, e);
        exif_entry_initialize(e, tag);
        exif_entry_unref(e);
    }
    const ExifByteOrder order = exif_data_get_byte_order(ed);
    if (e->format == EXIF_FORMAT_SHORT && e->data && e->size >= 2 && value <= 0xFFFF)
        exif_set_short(e->data, order, ExifShort(value));
    else if (e->format == EXIF_FORMAT_LONG && e->data && e->size >= 4)
        exif_set_long(e->data, order, ExifLong(value));
}

int dimension(ExifData* ed, ExifTag tag) {
    ExifEntry* e = ed->ifd[EXIF_IFD_EXIF] ? exif_content_get_entry(ed->ifd[EXIF_IFD_EXIF], tag) : nullptr;
    if (!e || !e->data) return -1;
    const ExifByteOrder order = exif_data_get_byte_order(ed);
    if (e->format == EXIF_FORMAT_SHORT && e->size >= 2) return exif_get_short(e->data, order);
    if (e->format == EXIF_FORMAT_LONG && e->size >= 4) return int(exif_get_long(e->data, order));
    return -1;
}

}  // namespace

QByteArray exif_app1_resized(const QString& path, QSize size) {
    ExifData* ed = load_exif_as_stored(path);
    if (!ed) return {};
    set_dimension(ed, EXIF_TAG_PIXEL_X_DIMENSION, size.width());
    set_dimension(ed, EXIF_TAG_PIXEL_Y_DIMENSION, size.height());
    // The new pixels stand upright; a kept rotation tag would turn them a second time.
    for (int i = 0; i < EXIF_IFD_COUNT; ++i) {
        ExifEntry* o = ed->ifd[i] ? exif_content_get_entry(ed->ifd[i], EXIF_TAG_ORIENTATION) : nullptr;
        if (o && o->data && o->format == EXIF_FORMAT_SHORT && o->size >= 2)
            exif_set_short(o->data, exif_data_get_byte_order(ed), 1);
    }
    unsigned char* data = nullptr;
    unsigned int len = 0;
    exif_data_save_data(ed, &data, &len);
    exif_data_unref(ed);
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
    ExifData* ed = load_exif_as_stored(path);
    if (!ed) return {};
    const QSize s(dimension(ed, EXIF_TAG_PIXEL_X_DIMENSION), dimension(ed, EXIF_TAG_PIXEL_Y_DIMENSION));
    exif_data_unref(ed);
    return s;
}

}  // namespace t4
