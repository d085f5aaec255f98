// libFuzzer entry of one reader (FUZZ_READER_NAME). A refusal without a message, a ledger that
// opens but cannot be saved, or anything the sanitizers see stops the run.
#include "readers.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
QString scratch;
fuzzreaders::Reader reader;
}  // namespace

// Font lookups fill fontconfig's caches on first use of a face; they live as long as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir dir;
    scratch = dir.path();
    qputenv("XDG_DATA_HOME", (scratch + QStringLiteral("/xdg")).toLocal8Bit());
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    if (!fuzzreaders::readerNamed(QStringLiteral(FUZZ_READER_NAME), &reader)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const fuzzreaders::Outcome out =
        fuzzreaders::run(reader, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), scratch);
    if (!out.fault.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(out.fault));
        std::abort();
    }
    if (!out.read && out.messages.isEmpty()) {
        std::fprintf(stderr, "refused without a message\n");
        std::abort();
    }
    return 0;
}
