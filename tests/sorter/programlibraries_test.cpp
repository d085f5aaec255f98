#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The shared libraries an ELF program names (DT_NEEDED), in order; empty when it cannot be read.
std::vector<std::string> neededLibraries(const QString& path) {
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
    quint64 strtab = 0;
    for (const Elf64_Phdr& s : ph) {
        if (s.p_type != PT_DYNAMIC) continue;
        for (quint64 off = s.p_offset; off + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz; off += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            if (!(p = at(off, sizeof d))) return {};
            std::memcpy(&d, p, sizeof d);
            if (d.d_tag == DT_NULL) break;
            if (d.d_tag == DT_NEEDED) needed.push_back(d.d_un.d_val);
            if (d.d_tag == DT_STRTAB) strtab = offsetOf(d.d_un.d_ptr);
        }
    }
    std::vector<std::string> names;
    for (quint64 n : needed)
        if (const char* s = at(strtab + n, 1)) names.emplace_back(s);
    return names;
}

}  // namespace

// The sorter's start loads only what its first window uses: EXIF, DXF drawings and printing are
// opened on their first use, so the program does not name their libraries.
TEST(ProgramLibraries, SorterNamesNoLibraryItOpensOnFirstUse) {
    const QString program = qEnvironmentVariable("TESSEL_BIN_DIR") + QStringLiteral("/tesselsortdesk/sortdeskprj");
    if (!QFile::exists(program)) GTEST_SKIP() << program.toStdString() << " is not built";
    const std::vector<std::string> needed = neededLibraries(program);
    ASSERT_FALSE(needed.empty()) << "cannot read " << program.toStdString();
    EXPECT_EQ(needed.front().rfind("libQt6Widgets.so", 0), 0u) << needed.front();
    for (const std::string& lib : needed) {
        SCOPED_TRACE(lib);
        for (const char* lazy : {"libexif.so", "libdxflib.so", "libQt6PrintSupport.so"})
            EXPECT_NE(lib.rfind(lazy, 0), 0u) << "the program loads " << lib << " at start";
    }
}
