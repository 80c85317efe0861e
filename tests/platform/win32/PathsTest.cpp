// What Windows does its own way: backslashes, drive and share roots, the long-path forms,
// shell folders, TMP, module file names and the system's error texts.
#include <windows.h>
#undef ReplaceFile  // windows.h names its own

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GPathName.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/win32/Win32Support.h"

namespace {

// Builds a path straight from native UTF-16 text, backslashes and prefixes as written.
GPathName Native(const char16_t* text) { return GPathName(GString(text)); }

// Runs the lookup and returns the error code of whatever it throws; 0 here stands for no
// exception.
int CodeOf(std::int32_t id) { return mrvtest::ErrorCodeOf([id] { GFileSystemBase::GetSpecialPath(id); }); }

// The defaults of the shell folders, not the test's registrations.
void UseShellFolders() {
    // Dropping the registrations makes each lookup fall back to its shell-folder default.
    for (std::int32_t id : {kUserAppDataPath, kUserPrefsPath, kGlobalPrefsPath}) GFileSystemBase::RemoveSpecialPath(id);
}

}  // namespace

// Both the "\\?\" and the "\\?\UNC\" prefix come off, and UNC turns into a leading "//".
TEST(WindowsPaths, CrossPlatformFormDropsTheLongPathPrefixAndTurnsBackslashes) {
    struct Case {
        const char16_t* native;
        const char16_t* cross;
    };
    const Case cases[] = {
        {u"C:\\Users\\u\\a b.pref", u"C:/Users/u/a b.pref"},
        {u"\\\\?\\C:\\very\\long", u"C:/very/long"},
        {u"\\\\?\\UNC\\server\\share\\f.pdf", u"//server/share/f.pdf"},
        {u"\\\\server\\share\\f.pdf", u"//server/share/f.pdf"},
        {u"relative\\x", u"relative/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Native(c.native).GetCrossPlatformString().Units(), c.cross) << GString(c.native).ToUtf8();
    }
    // The reverse direction turns slashes back into backslashes and keeps spaces as they are.
    EXPECT_EQ(GPathName::FromCrossPlatform(GString(u"C:/x/y z")).GetNativeString().Units(), u"C:\\x\\y z");
    // The share keeps its two leading separators, so the path still names the share.
    EXPECT_EQ(GPathName::FromCrossPlatform(Native(u"\\\\?\\UNC\\srv\\s\\f").GetCrossPlatformString()), Native(u"\\\\srv\\s\\f"));
}

// The root length counts the units up to and including the root's separator: "\\srv\share\" is
// 2+3+1+5+1 = 12, and "\\?\UNC\" (8) plus "srv\share\" (10) gives 18.
TEST(WindowsPaths, RootsOfDrivesSharesAndLongPaths) {
    struct Case {
        const char16_t* native;
        std::size_t root;
    };
    const Case cases[] = {
        {u"C:\\x", 3},          {u"c:/x", 3},       {u"\\\\srv\\share\\x", 12}, {u"\\\\?\\C:\\x", 7},
        {u"\\\\?\\UNC\\srv\\share\\x", 18}, {u"\\x", 1}, {u"x\\y", 0},
    };
    // A drive accepts either separator, a lone leading backslash is a root of 1, and a relative
    // path has none.
    for (const Case& c : cases) EXPECT_EQ(platform::RootLength(GString(c.native)), c.root) << GString(c.native).ToUtf8();
    // The parent of a top-level entry keeps the root's trailing separator.
    EXPECT_EQ(Native(u"C:\\x").Parent(), Native(u"C:\\"));
    EXPECT_EQ(Native(u"C:\\Users\\u\\").Child("a"), Native(u"C:\\Users\\u\\a"));
    EXPECT_EQ(Native(u"C:\\Users\\u\\a").LeafName().ToUtf8(), "a");
    // A share's parent stops at the share root, never at the bare server.
    EXPECT_EQ(Native(u"\\\\srv\\share\\x").Parent(), Native(u"\\\\srv\\share\\"));
}

TEST(WindowsPaths, NamesCompareWithoutCase) {
    EXPECT_TRUE(platform::SamePathComponent(GString(u"Prefs"), GString(u"pREFS")));
    // Case folding also covers accented letters outside ASCII.
    EXPECT_TRUE(platform::SamePathComponent(GString(u"\u00C9t\u00E9"), GString(u"\u00E9T\u00C9")));
    EXPECT_FALSE(platform::SamePathComponent(GString(u"a"), GString(u"ab")));
    // The paths share "C:\A" regardless of case, so the route climbs out of "x" with ".." and then
    // descends into "B" and "c".
    EXPECT_EQ(Native(u"C:\\A\\B\\c").GetRelativePathFrom(Native(u"c:\\a\\x")), (std::vector<GString>{u"..", u"B", u"c"}));
    // Paths on different drives have no relative route, and asking for one throws.
    EXPECT_THROW(Native(u"D:\\a").GetRelativePathFrom(Native(u"C:\\a")), GException);
}

TEST(WindowsPaths, ExecutablesEndInExeAndTheLibraryIsTheProgramWhenLinkedIn) {
    EXPECT_STREQ(platform::kExecutableSuffix, ".exe");
    const GPathName program = platform::GetExecutableFile();
    const std::string leaf = program.LeafName().ToUtf8();
    ASSERT_GT(leaf.size(), 4u);
    EXPECT_EQ(leaf.substr(leaf.size() - 4), ".exe");
    EXPECT_TRUE(platform::FileExists(program));
    // The static library is linked into the test program, so the module file and the executable
    // are the same file.
    EXPECT_EQ(platform::GetModuleFile(), program);  // the static library lives in the program
}

// The special paths are built on the shell folders: the user and global prefs locations map onto
// the app-data folders or onto named children of them, and the resources sit beside the module.
TEST(WindowsSpecialPaths, ShellFoldersAndWhatBuildsOnThem) {
    UseShellFolders();
    const std::optional<GPathName> appData = platform::GetShellFolder(platform::ShellFolder::kUserAppData);
    const std::optional<GPathName> common = platform::GetShellFolder(platform::ShellFolder::kCommonAppData);
    const std::optional<GPathName> windows = platform::GetShellFolder(platform::ShellFolder::kWindows);
    const std::optional<GPathName> system = platform::GetShellFolder(platform::ShellFolder::kSystem);
    ASSERT_TRUE(appData && common && windows && system);
    for (const GPathName& folder : {*appData, *common, *windows, *system}) {
        EXPECT_TRUE(platform::IsDirectory(folder)) << folder.ToUtf8();
        // A root of at least 3 units means each folder is absolute, on a drive or a share.
        EXPECT_GE(platform::RootLength(folder.GetNativeString()), 3u) << folder.ToUtf8();
    }
    // The system folder lies directly inside the Windows folder.
    EXPECT_EQ(system->Parent(), *windows);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kUserAppDataPath), *appData);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kUserPrefsPath), *appData);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kGlobalPrefsPath), *common);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kWindowsPath), *windows);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kSystemPath), *system);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath), appData->Child("Morvale Prefs Folder"));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kMakerGlobalPrefsPath), common->Child("Morvale Prefs Folder"));
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kMakerAppDataPath), appData->Child("Morvale"));
    const GPathName resources = platform::GetModuleFile().Parent().Child("Resources");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kResourcePath), resources);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kStringsPath), resources.Child("Lng"));
    // The CMap path is fully native, with no forward slash left.
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kCMapPath).GetNativeString().Units().find(u'/'), std::u16string::npos);
}

// The first lookup returns TestFolder's "tmp" child.
TEST(WindowsSpecialPaths, TemporaryFolderComesFromTmpOnceAndEmptyWhenTooLong) {
    const GPathName tmp = mrvtest::TestFolder().Child("tmp");
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath), tmp);
    const GPathName other = mrvtest::TestFolder().Child("other");
    platform::CreateFolder(other);
    platform::SetEnvironment("TMP", other.ToUtf8());
    // Changing TMP alone has no effect, since the value was cached on first use.
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath), tmp);  // computed once and kept
    // Resetting to the default drops the cached value, so the next lookup reads TMP again.
    GFileSystemBase::SetSpecialPathToDefault(kTempPath);
    EXPECT_EQ(GFileSystemBase::GetSpecialPath(kTempPath), other);
    // A TMP of 40003 units exceeds any path Windows allows.
    platform::SetEnvironment("TMP", "C:\\" + std::string(40000, 'x'));
    GFileSystemBase::SetSpecialPathToDefault(kTempPath);
    // An overlong TMP throws nothing and yields an empty path.
    EXPECT_EQ(CodeOf(kTempPath), 0);
    EXPECT_TRUE(GFileSystemBase::GetSpecialPath(kTempPath).IsEmpty());
}

TEST(WindowsErrors, PlatformErrorsCarryTheSystemTextOrTheNumber) {
    const GCustomException e = GPlatformError(ERROR_FILE_NOT_FOUND);
    // ERROR_FILE_NOT_FOUND (2) is carried as the code 2450, not the raw system number.
    EXPECT_EQ(e.GetCode(), 2450);
    EXPECT_FALSE(e.GetText().IsEmpty());
    EXPECT_EQ(e.GetText().ToUtf8(), platform::SystemErrorText(ERROR_FILE_NOT_FOUND));
    // The system text ends without a trailing newline.
    EXPECT_NE(e.GetText().ToUtf8().back(), '\n');
    // A number the system has no text for falls back to its decimal digits.
    EXPECT_EQ(GPlatformError(0x3FFFFF01).GetText().ToUtf8(), std::to_string(0x3FFFFF01));
}

TEST(WindowsPaths, CurrentFolderFollowsTheProcess) {
    const GPathName folder = mrvtest::TestFolder();
    ASSERT_TRUE(::SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(folder.GetNativeString().Units().c_str())));
    // The comparison ignores case, since the folder the process reports may differ in letter case
    // from the one set.
    EXPECT_TRUE(platform::SamePathComponent(platform::GetCurrentFolder().GetNativeString(), folder.GetNativeString()));
    EXPECT_GE(platform::RootLength(platform::GetCurrentFolder().GetNativeString()), 3u);
    ::SetCurrentDirectoryW(L"C:\\");
}

// Paths over 259 units get the long-path prefix, with what the prefix no longer resolves
// resolved first; shorter and relative ones stay as they are.
TEST(WindowsLongPaths, AbsolutePathsOver259UnitsGetThePrefix) {
    // Three 120-unit names pass 259 units together while each stays a legal component.
    const std::u16string name(120, u'n');
    struct Case {
        const char* what;
        std::u16string path;
        std::u16string expected;
    };
    // 259 units stays as written and 260 gains the prefix. Before prefixing, "//" and "." collapse
    // and ".." removes the name before it, because the prefix turns that resolution off. A path
    // already prefixed keeps even its ".", and a relative one is never prefixed.
    const Case cases[] = {
        {"short", u"C:\\a\\b", u"C:\\a\\b"},
        {"259 units", u"C:\\" + std::u16string(256, u'x'), u"C:\\" + std::u16string(256, u'x')},
        {"260 units", u"C:\\" + std::u16string(257, u'x'), u"\\\\?\\C:\\" + std::u16string(257, u'x')},
        {"slashes, dots and doubled separators", u"C:/" + name + u"//./" + name + u"/../" + name + u"\\x",
         u"\\\\?\\C:\\" + name + u"\\" + name + u"\\x"},
        {"UNC", u"\\\\server\\share\\" + name + u"\\" + name + u"\\" + name,
         u"\\\\?\\UNC\\server\\share\\" + name + u"\\" + name + u"\\" + name},
        {"already prefixed", u"\\\\?\\C:\\" + name + u"\\.\\" + name + u"\\" + name,
         u"\\\\?\\C:\\" + name + u"\\.\\" + name + u"\\" + name},
        {"relative", name + u"\\" + name + u"\\" + name, name + u"\\" + name + u"\\" + name},
    };
    for (const Case& c : cases) {
        const std::wstring out = platform::win32::LongPath(GString(c.path));
        EXPECT_EQ(std::u16string(out.begin(), out.end()), c.expected) << c.what;
    }
}

TEST(WindowsLongPaths, AFileAt300UnitsIsWrittenReadAndRemoved) {
    GPathName folder = mrvtest::TestFolder();
    while (folder.GetNativeString().Length() < 240) folder = folder.Child(GString(std::u16string(40, u'd')));
    // The name fills the remaining length: with a 250-unit folder it gets 49 units, plus 1 for the
    // separator, making 300.
    const GPathName file = folder.Child(GString(std::u16string(300 - folder.GetNativeString().Length() - 1, u'f')));
    ASSERT_EQ(file.GetNativeString().Length(), 300u);
    // `true` lets the whole nested chain be created in one call, past the 260 limit.
    ASSERT_TRUE(platform::CreateFolder(folder, true));
    platform::ReplaceFile(file, GBuffer("long"));
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_EQ(platform::ReadWholeFile(file).Bytes(), "long");
    EXPECT_TRUE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::FileExists(file));
}
