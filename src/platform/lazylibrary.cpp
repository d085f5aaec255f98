/*
 * Loads libraries with dlopen once per object, so a failed load is not retried.
 */
#include "platform/lazylibrary.h"

#include <dlfcn.h>

namespace plat {

bool LazyLibrary::open() {
    std::call_once(once_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    return handle_ != nullptr;
}

void* LazyLibrary::symbol(const char* name) { return open() ? dlsym(handle_, name) : nullptr; }

bool libraryLoaded(const char* soname) {
    void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    // RTLD_NOLOAD still adds a reference when the library is loaded; it is dropped here.
    dlclose(h);
    return true;
}

}  // namespace plat
