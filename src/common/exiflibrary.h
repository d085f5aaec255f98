// The libexif functions the program calls, taken from the library on the first call into it
// (plat::LazyLibrary): a program start neither maps libexif nor resolves its symbols.
#pragma once

#include <libexif/exif-content.h>
#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-loader.h>
#include <libexif/exif-utils.h>

namespace t4 {

struct ExifLibrary {
    decltype(&exif_data_new_from_file) data_new_from_file = nullptr;
    decltype(&exif_data_new) data_new = nullptr;
    decltype(&exif_data_unref) data_unref = nullptr;
    decltype(&exif_data_unset_option) data_unset_option = nullptr;
    decltype(&exif_data_load_data) data_load_data = nullptr;
    decltype(&exif_data_save_data) data_save_data = nullptr;
    decltype(&exif_data_get_byte_order) data_get_byte_order = nullptr;
    decltype(&exif_loader_new) loader_new = nullptr;
    decltype(&exif_loader_write_file) loader_write_file = nullptr;
    decltype(&exif_loader_get_buf) loader_get_buf = nullptr;
    decltype(&exif_loader_unref) loader_unref = nullptr;
    decltype(&exif_content_get_entry) content_get_entry = nullptr;
    decltype(&exif_content_add_entry) content_add_entry = nullptr;
    decltype(&exif_content_remove_entry) content_remove_entry = nullptr;
    decltype(&exif_entry_new) entry_new = nullptr;
    decltype(&exif_entry_initialize) entry_initialize = nullptr;
    decltype(&exif_entry_unref) entry_unref = nullptr;
    decltype(&exif_get_short) get_short = nullptr;
    decltype(&exif_get_long) get_long = nullptr;
    decltype(&exif_set_short) set_short = nullptr;
    decltype(&exif_set_long) set_long = nullptr;
};

// The table, opening libexif on the first call; null when the library or one of its functions
// is missing.
const ExifLibrary* exif_library();

}  // namespace t4
