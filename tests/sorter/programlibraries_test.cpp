#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct DynamicNames {
    std::vector<std::string> needed;  // DT_NEEDED, in order
    std::string runpath;              // DT_RUNPATH, else DT_RPATH (a program copied onto a medium)
};

// The shared libraries an ELF program names and its RUNPATH; empty when it cannot be read.
DynamicNames dynamicNames(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    auto at = [&](quint64 off, quint64 size) { return off + size <= quint64(b.size()) ? b.constData() + off : nullptr; };
    Elf64_Ehdr eh;
    const char* p = at(0, sizeof eh);
    if (!p) return {};
    std::memcpy(&eh, p, sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return {};
    std::vector<Elf64_Phdr> ph(eh.e_phnum);
    for (int i = 0; i < eh.e_phnum; ++i) {
        p = at(eh.e_phoff + quint64(i) * eh.e_phentsize, sizeof(Elf64_Phdr));
        if (!p) return {};
        std::memcpy(&ph[i], p, sizeof(Elf64_Phdr));
    }
    // File offset of a run-time address, through the loaded segments.
    auto offsetOf = [&](quint64 addr) -> quint64 {
        for (const Elf64_Phdr& s : ph)
            if (s.p_type == PT_LOAD && addr >= s.p_vaddr && addr < s.p_vaddr + s.p_filesz) return addr - s.p_vaddr + s.p_offset;
        return ~quint64(0);
    };
    std::vector<quint64> needed;
    quint64 runpath = ~quint64(0), rpath = ~quint64(0);
    quint64 strtab = 0;
    for (const Elf64_Phdr& s : ph) {
        if (s.p_type != PT_DYNAMIC) continue;
        for (quint64 off = s.p_offset; off + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz; off += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            if (!(p = at(off, sizeof d))) return {};
            std::memcpy(&d, p, sizeof d);
            if (d.d_tag == DT_NULL) break;
            if (d.d_tag == DT_NEEDED) needed.push_back(d.d_un.d_val);
            if (d.d_tag == DT_RUNPATH) runpath = d.d_un.d_val;
            if (d.d_tag == DT_RPATH) rpath = d.d_un.d_val;
            if (d.d_tag == DT_STRTAB) strtab = offsetOf(d.d_un.d_ptr);
        }
    }
    DynamicNames names;
    for (quint64 n : needed)
        if (const char* s = at(strtab + n, 1)) names.needed.emplace_back(s);
    if (runpath == ~quint64(0)) runpath = rpath;
    if (runpath != ~quint64(0))
        if (const char* s = at(strtab + runpath, 1)) names.runpath = s;
    return names;
}

}  // namespace

// A program's start loads only what its first window uses: the libraries of EXIF, DXF drawings,
// printing, XML checks, JPEG decoding and workbooks are opened on their first use, so the program
// does not name them.
TEST(ProgramLibraries, ProgramsNameNoLibraryTheyOpenOnFirstUse) {
    struct Case {
        const char* program;
        std::vector<const char*> lazy;
    };
    const Case cases[] = {
        {"tesselsortdesk/sortdeskprj",
         {"libexif.so", "libdxflib.so", "libQt6PrintSupport.so", "libxml2.so", "libquazip", "libjpeg.so"}},
        {"tessel4", {"libexif.so", "libdxflib.so", "libQt6PrintSupport.so", "libxml2.so", "libquazip", "libQt6Core5Compat.so",
                     "libjpeg.so"}},
    };
    for (const Case& c : cases) {
        const QString program = qEnvironmentVariable("TESSEL_BIN_DIR") + QLatin1Char('/') + QString::fromUtf8(c.program);
        SCOPED_TRACE(program.toStdString());
        if (!QFile::exists(program)) continue;
        const std::vector<std::string> needed = dynamicNames(program).needed;
        ASSERT_FALSE(needed.empty()) << "cannot read " << program.toStdString();
        EXPECT_EQ(needed.front().rfind("libQt6Widgets.so", 0), 0u) << needed.front();
        for (const std::string& lib : needed)
            for (const char* lazy : c.lazy) EXPECT_NE(lib.rfind(lazy, 0), 0u) << "the program loads " << lib << " at start";
    }
}

// Every program finds the tree's modules through its RUNPATH (the viewer: its RPATH), relative to
// its own folder, so the modules load wherever the bin folder is.
TEST(ProgramLibraries, ProgramsFindTheModulesThroughTheirRunpath) {
    const QString bin = qEnvironmentVariable("TESSEL_BIN_DIR");
    const QStringList programs = {QStringLiteral("tessel4"), QStringLiteral("電子納品4ビューワ/tessel4viewer"),
                                  QStringLiteral("電子納品4ビューワ/tessel4koutei"),
                                  QStringLiteral("tesselsortdesk/sortdeskprj")};
    int seen = 0;
    for (const QString& name : programs) {
        const QString program = bin + QLatin1Char('/') + name;
        SCOPED_TRACE(program.toStdString());
        if (!QFile::exists(program)) continue;
        ++seen;
        const std::string runpath = dynamicNames(program).runpath;
        ASSERT_EQ(runpath.rfind("$ORIGIN/", 0), 0u) << runpath;
        for (const char* module : {TESSEL_DXF_READER_MODULE, TESSEL_PRINT_SUPPORT_MODULE, TESSEL_ZIP_MODULE}) {
            bool found = false;
            for (const QString& dir : QString::fromStdString(runpath).split(QLatin1Char(':'))) {
                QString expanded = dir;
                expanded.replace(QStringLiteral("$ORIGIN"), QFileInfo(program).absolutePath());
                found = found || QFile::exists(QDir(expanded).filePath(QString::fromLatin1(module)));
            }
            EXPECT_TRUE(found) << module << " is not found through " << runpath;
        }
    }
    if (seen == 0) GTEST_SKIP() << "no program is built";
}
