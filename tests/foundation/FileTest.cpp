/*
 * Checks platform file helpers. ReplaceFile writes the whole new content without leaving a
 * temporary file behind, and leaves the old target as it was when it fails. ReadWholeFile reports
 * a missing file and a folder with different codes. LogonName ignores the user name variables in
 * the environment.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/System.h"

namespace fs = std::filesystem;

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporaryFile) {
    const GPathName file = mrvtest::TestFolder().Child("a.prefs");
    mrvtest::WriteFile(file, std::string(10000, 'x'));
    platform::ReplaceFile(file, GBuffer("short"));
    EXPECT_EQ(mrvtest::ReadFile(file), "short");
    platform::ReplaceFile(mrvtest::TestFolder().Child("new.prefs"), GBuffer("new"));
    EXPECT_EQ(mrvtest::ReadFile(mrvtest::TestFolder().Child("new.prefs")), "new");
    int entries = 0;
    // Counts entries other than "tmp" to show both written files exist before the names are
    // checked.
    for (const auto& e : fs::directory_iterator(mrvtest::NativePath(mrvtest::TestFolder()))) entries += e.path().filename() != "tmp";
    EXPECT_GE(entries, 2);
    for (const auto& e : fs::directory_iterator(mrvtest::NativePath(mrvtest::TestFolder()))) {
        // A temporary file left by either replacement would show up here with ".tmp" in its name.
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(ReplaceFile, FailureRaisesAndLeavesTheOldContent) {
    const GPathName folder = mrvtest::TestFolder().Child("target");
    platform::CreateFolder(folder);
    mrvtest::WriteFile(folder.Child("inside"), "kept");
    // A folder can't be replaced by a file.
    EXPECT_THROW(platform::ReplaceFile(folder, GBuffer("new")), GException);
    // The folder's file still holds its content after the failed replacement.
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
        // Reading a folder raises another code than a missing file does, so callers can tell the
        // two apart.
        EXPECT_EQ(e.GetCode(), 2450);
    }
}

TEST(LogonName, ComesFromTheUserDatabaseNotTheEnvironment) {
    // All three common user name variables hold a fake name, so a lookup through any of them would
    // return it.
    platform::SetEnvironment("USER", "someone-else");
    platform::SetEnvironment("LOGNAME", "someone-else");
    platform::SetEnvironment("USERNAME", "someone-else");
    const GString name = platform::LogonName();
    EXPECT_FALSE(name.IsEmpty());
    EXPECT_NE(name.ToUtf8(), "someone-else");
}
