// A large block of zeroed memory whose pages are made only where it is touched: a picture layer
// of which a few parts are drawn on costs those parts, not its whole size. Huge pages are asked
// for, so a touched stretch faults a few times rather than once every 4 KB.
#pragma once

#include <cstddef>

namespace plat {

class ZeroPages {
public:
    explicit ZeroPages(std::size_t bytes);
    ~ZeroPages();
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;
    // Null when the memory could not be had.
    unsigned char* data() const { return data_; }

private:
    void* map_ = nullptr;
    std::size_t mapped_ = 0;
    unsigned char* data_ = nullptr;
};

}  // namespace plat
