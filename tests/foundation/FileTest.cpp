#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/System.h"

namespace fs = std::filesystem;

TEST(ReplaceFile, ReplacesWholeKeepsPermissionsAndLeavesNoTemporaryFile) {
    const GPathName file = mrvtest::TestFolder().Child("a.prefs");
    mrvtest::WriteFile(file, std::string(10000, 'x'));
    fs::permissions(file.ToUtf8(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    platform::ReplaceFile(file, GBuffer("short"));
    EXPECT_EQ(mrvtest::ReadFile(file), "short");
    EXPECT_EQ(fs::status(file.ToUtf8()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(mrvtest::TestFolder().ToUtf8())) entries += e.path().filename() != "tmp";
    EXPECT_GE(entries, 1);
    for (const auto& e : fs::directory_iterator(mrvtest::TestFolder().ToUtf8())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(ReplaceFile, FailureRaisesAndLeavesTheOldContent) {
    const GPathName folder = mrvtest::TestFolder().Child("target");
    platform::CreateFolder(folder);
    mrvtest::WriteFile(folder.Child("inside"), "kept");
    // A folder can't be replaced by a file.
    EXPECT_THROW(platform::ReplaceFile(folder, GBuffer("new")), GException);
    EXPECT_EQ(mrvtest::ReadFile(folder.Child("inside")), "kept");
}

TEST(ReadWholeFile, MissingFileIs40010AndFolderIsAPlatformError) {
    try {
        platform::ReadWholeFile(mrvtest::TestFolder().Child("missing"));
        FAIL();
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), 40010);
    }
    try {
        platform::ReadWholeFile(mrvtest::TestFolder());
        FAIL();
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), 2450);
    }
}

TEST(LogonName, ComesFromTheUserDatabaseNotTheEnvironment) {
    platform::SetEnvironment("USER", "someone-else");
    platform::SetEnvironment("LOGNAME", "someone-else");
    platform::SetEnvironment("USERNAME", "someone-else");
    const GString name = platform::LogonName();
    EXPECT_FALSE(name.IsEmpty());
    EXPECT_NE(name.ToUtf8(), "someone-else");
}
