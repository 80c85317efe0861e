// Connector names that Windows refuses as folder names become names it takes, on every
// system: a folder made here may be copied there.
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstring>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/GCPTExportPaths.h"
#include "platform/File.h"

namespace {

// True when the name ends in a blank, a tilde and eight lower-case hexadecimal digits; that suffix
// is ten characters long, which the length check below relies on.
bool HasSuffix(const std::string& name) { return std::regex_search(name, std::regex(" ~[0-9a-f]{8}$")); }

// Each case gives the expected beginning of the result and whether the name must come back
// untouched; every changed name must be that beginning followed by exactly the suffix.
TEST(SafeFolderName, DeviceNamesAndLastBlanksOrDotsAreMadeSafe) {
    struct Case {
        const char* what;
        const char* name;
        const char* stem;  // before the suffix; a name kept as it is has none
        // True when the result must equal the input, with no suffix added.
        bool kept;
    };
    // For example "CON" must become "_CON" plus a suffix, "COM10" stays "COM10", and "Proof "
    // keeps its text but gains a suffix, so its blank is no longer last.
    const Case cases[] = {
        {"device", "CON", "_CON", false},
        {"device in lower case", "nul", "_nul", false},
        {"device", "AUX", "_AUX", false},
        {"device with an extension", "PRN.pdf", "_PRN.pdf", false},
        {"device with two extensions", "com1.tar.gz", "_com1.tar.gz", false},
        {"device with blanks before the dot", "LPT9 .txt", "_LPT9 .txt", false},
        {"first and last port numbers", "COM9", "_COM9", false},
        {"a port without a number is a name", "COM", "COM", true},
        {"port 0 is a name", "LPT0", "LPT0", true},
        {"port 10 is a name", "COM10", "COM10", true},
        {"a device name inside a name", "CONSOLE", "CONSOLE", true},
        {"a device name after a dot", "x.CON", "x.CON", true},
        {"last blank", "Proof ", "Proof ", false},
        {"last dot", "Proof.", "Proof.", false},
        {"dots and blanks", "Proof. .", "Proof. .", false},
        {"an underscored device is a name", "_CON", "_CON", true},
    };
    // Every result goes into this set, so two inputs that end up with one name fail; "_CON" kept
    // as it is and "CON" made into "_CON" plus a suffix differ only by that suffix.
    std::set<GString> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GString safe = GCPTExportPaths::SafeFolderName(GString::FromUtf8(c.name));
        const std::string text = safe.ToUtf8();
        EXPECT_EQ(text.substr(0, std::strlen(c.stem)), c.stem) << c.name << " gave " << text;
        EXPECT_EQ(c.kept, text == c.stem) << c.name << " gave " << text;
        // A changed name is the stem plus the ten-character suffix: "PRN.pdf" gives the
        // 8-character stem "_PRN.pdf" and 18 characters in all.
        EXPECT_EQ(!c.kept, HasSuffix(text) && text.size() == std::strlen(c.stem) + 10) << c.name << " gave " << text;
        EXPECT_TRUE(seen.insert(safe).second) << c.name << " shares " << text;
        // The folder is made under exactly that name.
        const GPathName folder = mrvtest::TestFolder().Child(safe);
        // Making the folder on the system the test runs on shows the name is accepted there, not
        // only that it looks right.
        ASSERT_TRUE(platform::CreateFolder(folder)) << text;
        EXPECT_TRUE(platform::IsDirectory(folder)) << text;
#ifdef _WIN32
        // On Windows the leaf name the directory lists must equal the one asked for; a name the
        // system changed while creating the folder would differ here.
        WIN32_FIND_DATAW found{};
        const GString native = folder.GetNativeString();
        HANDLE find = ::FindFirstFileW(reinterpret_cast<const wchar_t*>(native.Units().c_str()), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE) << text;
        ::FindClose(find);
        EXPECT_EQ(GString(std::u16string(reinterpret_cast<const char16_t*>(found.cFileName))), safe);
#endif
    }
}

}  // namespace
