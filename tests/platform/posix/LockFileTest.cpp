#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "prefs/GLockFile.h"

// A planted link must not let the lock create or lock a file elsewhere.
TEST(PosixLockFile, SymbolicLinkAtTheLockFileRaises40092) {
    const GPathName folder = mrvtest::TestFolder();
    const GPathName target = folder.Child("elsewhere");
    mrvtest::WriteFile(target, "");
    const GPathName link = folder.Child("link.prefslock");
    std::filesystem::create_symlink(target.ToUtf8(), link.ToUtf8());
    EXPECT_EQ(mrvtest::ErrorCodeOf([&] { GLockFile(link).Lock(GLockFile::kRead); }), 40092) << "a link must be refused";
}
