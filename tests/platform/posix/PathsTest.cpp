// What the POSIX systems do their own way: paths with "/", the XDG folders, TMPDIR,
// errno texts and file modes.
#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GPathName.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {

// The error code GetSpecialPath raises for the id; a call that returns normally gives 0, as the
// last check of the unavailable-folder test expects.
int CodeOf(std::int32_t id) { return mrvtest::ErrorCodeOf([id] { GFileSystemBase::GetSpecialPath(id); }); }

// Environment variables are read as byte strings, the same form ToUtf8 returns, so expected paths
// can be built from them.
std::string Env(const char* name) { return platform::GetEnvironment(name); }

}  // namespace

// Child adds exactly one "/" even after a trailing one, LeafName ignores a trailing "/", a lone
// name has an empty parent, and a child of an empty path is just the name.
TEST(GPathName, ChildParentAndLeaf) {
    const GPathName folder = GPathName::FromUtf8("/home/u/prefs");
    const GPathName file = folder.Child("a b.pref");
    EXPECT_EQ(file.ToUtf8(), "/home/u/prefs/a b.pref");
    EXPECT_EQ(file.Parent(), folder);
    EXPECT_EQ(file.LeafName().ToUtf8(), "a b.pref");
    EXPECT_EQ(GPathName::FromUtf8("/home/u/").Child("x").ToUtf8(), "/home/u/x");
    EXPECT_EQ(GPathName::FromUtf8("/home/u/").LeafName().ToUtf8(), "u");
    // The parent of a top-level entry is the root "/", not an empty path.
    EXPECT_EQ(GPathName::FromUtf8("/x").Parent().ToUtf8(), "/");
    EXPECT_TRUE(GPathName::FromUtf8("name").Parent().IsEmpty());
    EXPECT_EQ(GPathName().Child("x").ToUtf8(), "x");
}

// A path with non-ASCII characters must come back equal from its cross-platform form.
TEST(GPathName, CrossPlatformFormRoundTrips) {
    const GPathName path = GPathName::FromUtf8("/home/u/\xC3\xA9t\xC3\xA9/f.txt");
    EXPECT_EQ(GPathName::FromCrossPlatform(path.GetCrossPlatformString()), path);
}

// Expected values are read from the environment and the module's location when the test runs, so
// each default is checked against its base rather than a fixed string.
TEST(SpecialPaths, DefaultsFollowTheirBases) {
    const std::string config = Env("XDG_CONFIG_HOME");
    struct Case {
        std::int32_t id;
        std::string path;
    };
    const std::string library = platform::GetModuleFile().ToUtf8();
    const std::string resources = platform::GetModuleFile().Parent().Child("Resources").ToUtf8();
    const Case cases[] = {
        {-8, config},
        {-4, config},
        {-2, Env("TMPDIR")},
        {-6, library},
        {11, resources},
        {7, resources + "/CMap"},
        {21, resources + "/FontMetrics"},
        {22, resources + "/Lng"},
        {23, resources + "/ICC"},
        {52, resources + "/xml"},
        {54, resources + "/Artwork"},
        {35, config + "/Morvale Prefs Folder"},
        {53, config + "/Morvale"},
        {33, "/etc/xdg/Morvale Prefs Folder"},
    };
    // With XDG_CONFIG_DIRS empty, the system-wide case must fall back to /etc/xdg.
    platform::SetEnvironment("XDG_CONFIG_DIRS", "");
    for (const Case& c : cases) EXPECT_EQ(GFileSystemBase::GetSpecialPath(c.id).ToUtf8(), c.path) << c.id;
}

// Two levels of missing folders under the test folder; asking for the maker's preference path must
// create them but leave the folder the path itself names unmade.
TEST(SpecialPaths, MissingUserFolderIsCreatedButNotTheMakerFolder) {
    const GPathName config = mrvtest::TestFolder().Child("new/config");
    platform::SetEnvironment("XDG_CONFIG_HOME", config.ToUtf8());
    ASSERT_FALSE(platform::FileExists(config));
    const GPathName makerPrefs = GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath);
    EXPECT_EQ(makerPrefs, config.Child("Morvale Prefs Folder"));
    EXPECT_TRUE(platform::IsDirectory(config));
    EXPECT_FALSE(platform::FileExists(makerPrefs));
}

// The first lookup stores its result: a later TMPDIR change is ignored until
// SetSpecialPathToDefault computes the default again.
TEST(SpecialPaths, DefaultIsComputedOnceAndKept) {
    const GPathName first = GFileSystemBase::GetSpecialPath(kTempPath);
    platform::SetEnvironment("TMPDIR", "/somewhere/else");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath), first);
    GFileSystemBase::SetSpecialPathToDefault(kTempPath);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath).ToUtf8(), "/somewhere/else");
}

// The user folder would lie below a regular file, so it can't be made and both ids raise 40072;
// pointing XDG_CONFIG_HOME somewhere usable then gives 0, which shows the failed lookup stored
// nothing.
TEST(SpecialPaths, UnavailableUserFolderThrows40072AndStoresNothing) {
    const GPathName blocker = mrvtest::TestFolder().Child("file");
    mrvtest::WriteFile(blocker, "x");
    platform::SetEnvironment("XDG_CONFIG_HOME", blocker.Child("config").ToUtf8());
    EXPECT_EQ(CodeOf(kUserPrefsPath), 40072);
    EXPECT_EQ(CodeOf(kMakerUserPrefsPath), 40072);
    platform::SetEnvironment("XDG_CONFIG_HOME", mrvtest::TestFolder().Child("ok").ToUtf8());
    EXPECT_EQ(CodeOf(kUserPrefsPath), 0);  // the failure left nothing behind
}

// A TMPDIR of 40001 characters can't be used; unlike the user folders, the temporary folder is
// then stored as an empty path instead of raising.
TEST(SpecialPaths, UnavailableTempFolderIsStoredEmpty) {
    platform::SetEnvironment("TMPDIR", "/" + std::string(40000, 'x'));
    EXPECT_TRUE(GFileSystemBase::GetSpecialPath(kTempPath).IsEmpty());
}

// ENOENT becomes code 2450 with the system's text for that errno.
TEST(GException, PlatformErrorCarriesTheSystemText) {
    const GCustomException e = GPlatformError(ENOENT);
    EXPECT_EQ(e.GetCode(), 2450);
    EXPECT_EQ(e.GetText().ToUtf8(), "No such file or directory");
}

// An existing file with mode 0640 keeps it when its 10000 bytes are replaced by five; a file that
// did not exist is made with mode 0600.
TEST(ReplaceFile, KeepsPermissionsAndMakesNewFilesPrivate) {
    namespace fs = std::filesystem;
    const GPathName file = mrvtest::TestFolder().Child("a.prefs");
    mrvtest::WriteFile(file, std::string(10000, 'x'));
    fs::permissions(file.ToUtf8(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    platform::ReplaceFile(file, GBuffer("short"));
    EXPECT_EQ(mrvtest::ReadFile(file), "short");
    // Masking with perms::all compares only the nine permission bits.
    EXPECT_EQ(fs::status(file.ToUtf8()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const GPathName fresh = mrvtest::TestFolder().Child("new.prefs");
    platform::ReplaceFile(fresh, GBuffer("new"));
    EXPECT_EQ(fs::status(fresh.ToUtf8()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
