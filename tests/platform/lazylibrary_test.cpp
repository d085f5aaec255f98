#include "platform/lazylibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Cos = double (*)(double);

}  // namespace

// A library is opened by the name the loader knows it by, and its functions are the library's;
// a missing library or name gives null, never a crash.
TEST(LazyLibrary, ResolvesFunctionsOfALibraryAndNullForWhatIsMissing) {
    struct Case {
        const char* soname;
        const char* symbol;
        bool opens;
        bool found;
    };
    const Case cases[] = {
        {"libm.so.6", "cos", true, true},
        {"libm.so.6", "tessel_no_such_function", true, false},
        {"libtessel-no-such-library.so.1", "cos", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.symbol);
        plat::LazyLibrary lib(c.soname);
        EXPECT_EQ(lib.symbol(c.symbol) != nullptr, c.found);
        EXPECT_EQ(lib.open(), c.opens);
        if (c.found) {
            EXPECT_EQ(lib.function<Cos>(c.symbol)(M_PI), -1.0);
        }
    }
}

TEST(LazyLibrary, TellsWhetherALibraryIsLoaded) {
    EXPECT_TRUE(plat::libraryLoaded("libc.so.6"));
    EXPECT_FALSE(plat::libraryLoaded("libtessel-no-such-library.so.1"));
}

// A module of ours is opened by its file name alone: the executable's RUNPATH leads to the
// modules' folder, and the module's one C entry is there.
TEST(LazyLibrary, OpensTheTreesModulesByFileName) {
    struct Case {
        const char* module;
        const char* entry;
    };
    const Case cases[] = {
        {TESSEL_DXF_READER_MODULE, "tessel_dxf_reader_module"},
        {TESSEL_PRINT_SUPPORT_MODULE, "tessel_print_support_module"},
        {TESSEL_ZIP_MODULE, "tessel_zip_module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_FALSE(plat::libraryLoaded(c.module));
        plat::LazyLibrary lib(c.module);
        ASSERT_TRUE(lib.open());
        EXPECT_NE(lib.symbol(c.entry), nullptr);
        EXPECT_TRUE(plat::libraryLoaded(c.module));
    }
}
