/*
 * Checks special path lookup and unique folder creation in GFileSystemBase. The library file is a
 * real file, and the resource folder sits beside it. A registered path replaces one id's value
 * until it is removed, and ids without a default throw 40010 until one is registered. Each new
 * unique folder gets a different five-character name under an existing parent.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {

// Gives the error code thrown when looking up the id, and 0 when the lookup succeeds.
int CodeOf(std::int32_t id) { return mrvtest::ErrorCodeOf([id] { GFileSystemBase::GetSpecialPath(id); }); }

}  // namespace

TEST(SpecialPaths, LibraryIsAFileAndResourcesSitBesideIt) {
    const GPathName library = GFileSystemBase::GetSpecialPath(kLibraryFilePath);
    EXPECT_TRUE(platform::FileExists(library));
    EXPECT_FALSE(platform::IsDirectory(library));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kResourcePath), library.Parent().Child("Resources"));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kExecutableFilePath), platform::GetExecutableFile());
}

TEST(SpecialPaths, RegisteringOneIdLeavesOthersAndRemovalBringsTheDefaultBack) {
    // Both values are read first, so the checks hold whatever the defaults are.
    const GPathName original = GFileSystemBase::GetSpecialPath(35);
    const GPathName global = GFileSystemBase::GetSpecialPath(33);
    GFileSystemBase::AddSpecialPath(35, GPathName::FromUtf8("/elsewhere"));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(35).ToUtf8(), "/elsewhere");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(33), global);
    GFileSystemBase::RemoveSpecialPath(35);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(35), original);
}

TEST(SpecialPaths, IdsWithoutDefaultThrowUntilRegistered) {
    EXPECT_EQ(CodeOf(kPluginPrefsPath), 40010);
    EXPECT_EQ(CodeOf(12345), 40010);
    GFileSystemBase::AddSpecialPath(kPluginPrefsPath, GPathName::FromUtf8("/p"));
    EXPECT_EQ(CodeOf(kPluginPrefsPath), 0);
    // Removing every registration brings the throwing lookup back.
    GFileSystemBase::RemoveAllSpecialPaths();
    EXPECT_EQ(CodeOf(kPluginPrefsPath), 40010);
}

TEST(UniqueFolder, IsNewPrivateAndFiveCharactersLong) {
    const GPathName parent = mrvtest::TestFolder();
    const GPathName a = GFileSystemBase::CreateUniqueFolder(parent);
    const GPathName b = GFileSystemBase::CreateUniqueFolder(parent);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Parent(), parent);
    EXPECT_EQ(a.LeafName().Length(), 5u);
    EXPECT_TRUE(platform::IsDirectory(a));
    // A missing parent is not created; the call throws.
    EXPECT_THROW(GFileSystemBase::CreateUniqueFolder(parent.Child("missing/deeper")), GException);
}
