// Start-up builds many small objects on fresh heap memory, and on a virtual machine each first
// touch of a 4 KB page is a costly fault. growHeapForStartup() grows the heap once by `bytes`
// and asks the kernel to back that stretch with huge pages, so the start faults a few times
// instead of thousands. Large blocks stay on the heap (and are reused) up to the same size.
// Does nothing where the C library or the kernel cannot do it.
#pragma once

#include <cstddef>

namespace plat {

void growHeapForStartup(std::size_t bytes = std::size_t(16) << 20);

}  // namespace plat
