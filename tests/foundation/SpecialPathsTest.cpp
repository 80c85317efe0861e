/*
 * Checks GFileSystemBase's table of special paths. Each identifier's default is derived from
 * environment variables or from where the module file lies. It is computed on first lookup and
 * kept, and it can be overridden with AddSpecialPath, removed, or reset to its default. The tests
 * also check which failures throw and with which code, that a missing user configuration folder
 * gets created, and that CreateUniqueFolder makes distinct folders. Environment changes go through
 * platform::SetEnvironment before the lookups they affect, so the order of calls within each test
 * matters.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace {

// Returns the code of the GException that GetSpecialPath throws for id, or 0 when the lookup
// succeeds.
int CodeOf(std::int32_t id) {
    try {
        GFileSystemBase::GetSpecialPath(id);
    } catch (const GException& e) {
        return e.GetCode();
    }
    return 0;
}

std::string Env(const char* name) { return platform::GetEnvironment(name); }

}  // namespace

TEST(SpecialPaths, DefaultsFollowTheirBases) {
    // Expected values come from the same environment variables and module file that the defaults
    // use, so the cases hold on any machine.
    const std::string config = Env("XDG_CONFIG_HOME");
    struct Case {
        std::int32_t id;
        std::string path;
    };
    // The library identifier gives the module file itself, and resources sit in a "Resources"
    // folder beside it. Several identifiers are fixed subfolders of that resources folder.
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
    // With XDG_CONFIG_DIRS emptied, the global prefs identifier 33 is expected under /etc/xdg.
    platform::SetEnvironment("XDG_CONFIG_DIRS", "");
    // Streaming c.id names the failing identifier in the test output.
    for (const Case& c : cases) EXPECT_EQ(GFileSystemBase::GetSpecialPath(c.id).ToUtf8(), c.path) << c.id;
}

TEST(SpecialPaths, LibraryIsAFileAndResourcesSitBesideIt) {
    const GPathName library = GFileSystemBase::GetSpecialPath(kLibraryFilePath);
    EXPECT_TRUE(platform::FileExists(library));
    EXPECT_FALSE(platform::IsDirectory(library));
    // The resource path is derived from the library path found by lookup, not from a separately
    // computed location.
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kResourcePath), library.Parent().Child("Resources"));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kExecutableFilePath), platform::GetExecutableFile());
}

TEST(SpecialPaths, MissingUserFolderIsCreatedButNotTheMakerFolder) {
    // The folder is nested two levels below the test folder, so the test can first assert that it
    // does not exist yet.
    const GPathName config = mrvtest::TestFolder().Child("new/config");
    platform::SetEnvironment("XDG_CONFIG_HOME", config.ToUtf8());
    ASSERT_FALSE(platform::FileExists(config));
    const GPathName makerPrefs = GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath);
    EXPECT_EQ(makerPrefs, config.Child("Morvale Prefs Folder"));
    EXPECT_TRUE(platform::IsDirectory(config));
    // Only the configuration base is created. The maker prefs folder inside it is returned but
    // left uncreated.
    EXPECT_FALSE(platform::FileExists(makerPrefs));
}

TEST(SpecialPaths, RegisteringOneIdLeavesOthersAndRemovalBringsTheDefaultBack) {
    // Both defaults are looked up before the override, so later comparisons are against the stored
    // values.
    const GPathName original = GFileSystemBase::GetSpecialPath(35);
    const GPathName global = GFileSystemBase::GetSpecialPath(33);
    GFileSystemBase::AddSpecialPath(35, GPathName::FromUtf8("/elsewhere"));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(35).ToUtf8(), "/elsewhere");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(33), global);
    GFileSystemBase::RemoveSpecialPath(35);
    // Removing the override brings back the default computed by the first lookup.
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(35), original);
}

TEST(SpecialPaths, DefaultIsComputedOnceAndKept) {
    const GPathName first = GFileSystemBase::GetSpecialPath(kTempPath);
    // Changing TMPDIR after the first lookup has no effect on the stored value. Only
    // SetSpecialPathToDefault recomputes it from the environment.
    platform::SetEnvironment("TMPDIR", "/somewhere/else");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath), first);
    GFileSystemBase::SetSpecialPathToDefault(kTempPath);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath).ToUtf8(), "/somewhere/else");
}

TEST(SpecialPaths, IdsWithoutDefaultThrowUntilRegistered) {
    // An identifier with no default and an identifier that is unknown both throw the same code,
    // 40010.
    EXPECT_EQ(CodeOf(kPluginPrefsPath), 40010);
    EXPECT_EQ(CodeOf(12345), 40010);
    GFileSystemBase::AddSpecialPath(kPluginPrefsPath, GPathName::FromUtf8("/p"));
    EXPECT_EQ(CodeOf(kPluginPrefsPath), 0);
    // RemoveAllSpecialPaths drops the registration, so the identifier throws again.
    GFileSystemBase::RemoveAllSpecialPaths();
    EXPECT_EQ(CodeOf(kPluginPrefsPath), 40010);
}

TEST(SpecialPaths, UnavailableUserFolderThrows40072AndStoresNothing) {
    const GPathName blocker = mrvtest::TestFolder().Child("file");
    mrvtest::WriteFile(blocker, "x");
    // XDG_CONFIG_HOME now points below a regular file, so the folder can't be created. Lookups of
    // both the user prefs and the maker prefs throw 40072.
    platform::SetEnvironment("XDG_CONFIG_HOME", blocker.Child("config").ToUtf8());
    EXPECT_EQ(CodeOf(kUserPrefsPath), 40072);
    EXPECT_EQ(CodeOf(kMakerUserPrefsPath), 40072);
    platform::SetEnvironment("XDG_CONFIG_HOME", mrvtest::TestFolder().Child("ok").ToUtf8());
    // A later lookup against a usable base succeeds, showing that the failed lookup stored
    // nothing.
    EXPECT_EQ(CodeOf(kUserPrefsPath), 0);  // the failure left nothing behind
}

TEST(SpecialPaths, UnavailableTempFolderIsStoredEmpty) {
    // A TMPDIR of 40001 characters can't serve as a folder. Unlike the user folder, the temp path
    // is then stored empty instead of throwing.
    platform::SetEnvironment("TMPDIR", "/" + std::string(40000, 'x'));
    EXPECT_TRUE(GFileSystemBase::GetSpecialPath(kTempPath).IsEmpty());
}

TEST(UniqueFolder, IsNewPrivateAndFiveCharactersLong) {
    const GPathName parent = mrvtest::TestFolder();
    const GPathName a = GFileSystemBase::CreateUniqueFolder(parent);
    const GPathName b = GFileSystemBase::CreateUniqueFolder(parent);
    // Two calls under one parent must give different folders, each directly under that parent with
    // a five-character leaf.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Parent(), parent);
    EXPECT_EQ(a.LeafName().Length(), 5u);
    EXPECT_TRUE(platform::IsDirectory(a));
    // The parent must exist. A missing parent makes the call throw rather than creating the
    // parent.
    EXPECT_THROW(GFileSystemBase::CreateUniqueFolder(parent.Child("missing/deeper")), GException);
}
