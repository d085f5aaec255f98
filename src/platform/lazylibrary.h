// A shared library opened on the first call into it instead of at start: a run that never calls
// it neither maps it nor has the loader resolve its symbols. A program that also links the
// library gets the copy already loaded.
#pragma once

#include <mutex>

namespace plat {

class LazyLibrary {
public:
    // soname: the name the loader knows the library by, e.g. "libexif.so.12", or a module's
    // file name, found through the program's RUNPATH.
    explicit LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of the C name `name`, opening the library first; null when the library or
    // the name is missing.
    void* symbol(const char* name);

    template <class Fn>
    Fn function(const char* name) {
        return reinterpret_cast<Fn>(symbol(name));
    }

    // Sets `fn` to the function `name`; false when it is missing.
    template <class Fn>
    bool take(Fn& fn, const char* name) {
        fn = function<Fn>(name);
        return fn != nullptr;
    }

    // The table a module of ours gives from its `extern "C"` entry `entry`; null when the module or
    // the entry is missing.
    template <class Table>
    const Table* moduleTable(const char* entry) {
        const auto fn = function<const Table* (*)()>(entry);
        return fn ? fn() : nullptr;
    }

    // Opens the library if it is not open yet; false when it cannot be found.
    bool open();

private:
    const char* soname_;
    std::once_flag once_;
    void* handle_ = nullptr;
};

// Whether the process has the library of `soname` mapped (loaded at start or opened since).
bool libraryLoaded(const char* soname);

}  // namespace plat
