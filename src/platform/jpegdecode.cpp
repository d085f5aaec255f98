#include "platform/jpegdecode.h"

#include "platform/lazylibrary.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace plat {

namespace {

struct JpegLibrary {
    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) create_decompress = nullptr;
    decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;
    decltype(&jpeg_mem_src) mem_src = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_start_decompress) start_decompress = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_finish_decompress) finish_decompress = nullptr;
};

const JpegLibrary* jpeg_library() {
    static const JpegLibrary* const table = []() -> const JpegLibrary* {
        static LazyLibrary lib(TESSEL_LIBJPEG_SONAME);
        static JpegLibrary t;
        bool ok = true;
        const auto take = [&](auto& fn, const char* name) { ok = lib.take(fn, name) && ok; };
        take(t.std_error, "jpeg_std_error");
        take(t.create_decompress, "jpeg_CreateDecompress");
        take(t.destroy_decompress, "jpeg_destroy_decompress");
        take(t.mem_src, "jpeg_mem_src");
        take(t.read_header, "jpeg_read_header");
        take(t.start_decompress, "jpeg_start_decompress");
        take(t.read_scanlines, "jpeg_read_scanlines");
        take(t.finish_decompress, "jpeg_finish_decompress");
        return ok ? &t : nullptr;
    }();
    return table;
}

// The error manager of one decoding; libjpeg is handed its first member.
struct Run {
    jpeg_error_mgr err;
    std::jmp_buf jump;
    int dataWarnings;
    bool unusedData;
    char message[JMSG_LENGTH_MAX];
};

// Bytes before a marker that libjpeg does not use are skipped: the picture decodes as it would
// without them. After a scan's data, a few are padding some cameras and editors leave; many are
// also what a scan leaves when its data went wrong in the middle and the decoder, out of step,
// ran out of blocks early, which nothing here can tell from padding.
constexpr int kStrayBytesAtMost = 16;

// Warnings that say nothing of the pixels.
bool harmless(const jpeg_error_mgr& err) {
    const int code = err.msg_code;
    if (code == JWRN_EXTRANEOUS_DATA) return err.msg_parm.i[0] <= kStrayBytesAtMost;
    return code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC || code == JWRN_JFIF_MAJOR;
}

extern "C" void on_error(j_common_ptr c) {
    Run* r = reinterpret_cast<Run*>(c->err);
    c->err->format_message(c, r->message);
    std::longjmp(r->jump, 1);
}

extern "C" void on_message(j_common_ptr c, int level) {
    if (level >= 0) return;  // trace output
    Run* r = reinterpret_cast<Run*>(c->err);
    ++c->err->num_warnings;
    if (harmless(*c->err)) return;
    if (r->dataWarnings++ == 0) {
        c->err->format_message(c, r->message);
        r->unusedData = c->err->msg_code == JWRN_EXTRANEOUS_DATA;
    }
}

extern "C" void on_output(j_common_ptr) {}

// The decoding itself: no C++ object lives in this frame or is made below it while libjpeg may
// jump back here. The row buffer is the caller's, grown by it between the two calls.
// Returns 0 when decoded, 1 when libjpeg stopped, 2 when the row buffer must be `*need` bytes.
int decode(const JpegLibrary& lib, const unsigned char* data, unsigned long size, Run& run,
           unsigned char* row, size_t rowSize, size_t* need, int* width, int* height) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = lib.std_error(&run.err);
    run.err.error_exit = on_error;
    run.err.emit_message = on_message;
    run.err.output_message = on_output;
    if (setjmp(run.jump)) {
        lib.destroy_decompress(&cinfo);
        return 1;
    }
    lib.create_decompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    cinfo.mem->max_memory_to_use = 512L << 20;  // a made-up size stops here, not in the machine's memory
    lib.mem_src(&cinfo, data, size);
    lib.read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
    lib.start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * size_t(cinfo.output_components);
    if (stride > rowSize) {
        *need = stride;
        lib.destroy_decompress(&cinfo);
        return 2;
    }
    JSAMPROW rows[1] = {row};
    *width = int(cinfo.output_width);
    *height = int(cinfo.output_height);
    // The first warning of damage settles it: the rest is not decoded.
    while (cinfo.output_scanline < cinfo.output_height && run.dataWarnings == 0)
        if (lib.read_scanlines(&cinfo, rows, 1) == 0) break;
    if (run.dataWarnings == 0) lib.finish_decompress(&cinfo);
    lib.destroy_decompress(&cinfo);
    return 0;
}

}  // namespace

JpegDecoding decodeJpegScaled(QByteArrayView bytes) {
    JpegDecoding d;
    const JpegLibrary* lib = jpeg_library();
    if (!lib) {
        d.loaded = false;
        d.message = QStringLiteral("libjpeg (" TESSEL_LIBJPEG_SONAME ") を読み込めません");
        return d;
    }
    thread_local std::vector<unsigned char> row(4096);
    for (;;) {
        Run run;
        run.dataWarnings = 0;
        run.unusedData = false;
        run.message[0] = 0;
        size_t need = 0;
        const int r = decode(*lib, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size(), run,
                             row.data(), row.size(), &need, &d.width, &d.height);
        if (r == 2) {
            row.resize(need);
            continue;
        }
        d.decoded = r == 0;
        d.dataWarnings = run.dataWarnings;
        d.unusedData = run.unusedData;
        d.message = QString::fromLocal8Bit(run.message);
        return d;
    }
}

}  // namespace plat
