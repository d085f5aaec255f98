// The DXF reader's module: libdxflib is linked by a small module of ours (dxfraster/readermodule),
// opened on the first drawing read, so a program start neither maps it nor resolves its symbols.
// The module exports one C entry returning this table.
#pragma once

#include "dxfraster/dxfraster.h"

#include <cstddef>
#include <string>

namespace dxf {

// A text's bytes as the drawing stores them, in UTF-8 when utf8 is set, else in CP932.
using DxfTextDecoder = QString (*)(const std::string& raw, bool utf8);

struct DxfReaderModule {
    // Reads the entities of `size` bytes of DXF into *out (outside blocks: lines, polylines with
    // their bulges, circles, arcs, texts decoded by `decode`); false when libdxflib refuses them.
    bool (*read)(const char* data, std::size_t size, DxfDrawing* out, DxfTextDecoder decode);
};

inline constexpr char kDxfReaderModuleEntry[] = "tessel_dxf_reader_module";

}  // namespace dxf

extern "C" const dxf::DxfReaderModule* tessel_dxf_reader_module();
