// libFuzzer entry of one reader (FUZZ_READER_NAME). A refusal without a message, a ledger that
// opens but cannot be saved, or anything the sanitizers see stops the run.
#include "readers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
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
    // Text is painted on the global pool's threads (a DXF's TEXT), and each thread keeps its own
    // font cache, freed when the thread ends while Qt's per-thread storage still stands. That
    // storage is made here, with a text painted, so that it is taken down after the pool, whose
    // threads are ended at exit first.
    {
        QImage probe(8, 8, QImage::Format_RGB32);
        QPainter p(&probe);
        p.drawText(0, 8, QStringLiteral("A"));
    }
    std::atexit([] { QThreadPool::globalInstance()->waitForDone(); });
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
