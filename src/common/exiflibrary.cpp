/*
 * Resolves the libexif functions that the EXIF code calls and keeps them in one table for the life
 * of the program. The first call does the work, and later calls get the same table or the same
 * null without another try.
 */
#include "common/exiflibrary.h"

#include "platform/lazylibrary.h"

namespace t4 {

const ExifLibrary* exif_library() {
    static const ExifLibrary* const table = []() -> const ExifLibrary* {
        // Static like the table, so the library object outlives the lambda whose pointers come
        // from it.
        static plat::LazyLibrary lib(TESSEL_LIBEXIF_SONAME);
        static ExifLibrary t;
        bool ok = true;
        // The library is asked before ok is tested, so one missing function does not stop the rest
        // from being looked up.
        const auto take = [&](auto& fn, const char* name) { ok = lib.take(fn, name) && ok; };
        take(t.data_new_from_file, "exif_data_new_from_file");
        take(t.data_new, "exif_data_new");
        take(t.data_unref, "exif_data_unref");
        take(t.data_unset_option, "exif_data_unset_option");
        take(t.data_load_data, "exif_data_load_data");
        take(t.data_save_data, "exif_data_save_data");
        take(t.data_get_byte_order, "exif_data_get_byte_order");
        take(t.loader_new, "exif_loader_new");
        take(t.loader_write_file, "exif_loader_write_file");
        take(t.loader_get_buf, "exif_loader_get_buf");
        take(t.loader_unref, "exif_loader_unref");
        take(t.content_get_entry, "exif_content_get_entry");
        take(t.content_add_entry, "exif_content_add_entry");
        take(t.content_remove_entry, "exif_content_remove_entry");
        take(t.entry_new, "exif_entry_new");
        take(t.entry_initialize, "exif_entry_initialize");
        take(t.entry_unref, "exif_entry_unref");
        take(t.get_short, "exif_get_short");
        take(t.get_long, "exif_get_long");
        take(t.set_short, "exif_set_short");
        take(t.set_long, "exif_set_long");
        // A partly filled table never leaves here, so one null check covers every pointer.
        return ok ? &t : nullptr;
    }();
    return table;
}

}  // namespace t4
