/*
 * Keeps a process-wide table from special path IDs to paths. The table is filled either by
 * explicit registration or lazily with defaults computed from the system's folders. A derived ID's
 * default is built on its base ID's path through GetSpecialPath, so the base is computed and
 * stored first, and a registered override of the base carries into its children.
 */
#include "GFileSystemBase.h"

#include <optional>
#include <random>
#include <unordered_map>

#include "GException.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace {

// A function-local static, created on first use; nothing here locks it.
std::unordered_map<std::int32_t, GPathName>& Table() {
    static std::unordered_map<std::int32_t, GPathName> table;
    return table;
}

// A missing shell folder throws 40072 before anything is stored.
GPathName ShellFolder(platform::ShellFolder folder) {
    std::optional<GPathName> path = platform::GetShellFolder(folder);
    if (!path) throw GSimpleException(kErrShellFolder);
    return *path;
}

struct DerivedDefault {
    std::int32_t id;
    std::int32_t base;
    const char* child;
};

// Each row's default is its base's path plus the child name; for example, kCMapPath becomes the
// resource folder's "CMap".
constexpr DerivedDefault kDerived[] = {
    {kCMapPath, kResourcePath, "CMap"},
    {kFontMetricsPath, kResourcePath, "FontMetrics"},
    {kStringsPath, kResourcePath, "Lng"},
    {kICCPath, kResourcePath, "ICC"},
    {kMakerGlobalPrefsPath, kGlobalPrefsPath, "Morvale Prefs Folder"},
    {kMakerUserPrefsPath, kUserPrefsPath, "Morvale Prefs Folder"},
    {kXMLPath, kResourcePath, "xml"},
    {kMakerAppDataPath, kUserAppDataPath, "Morvale"},
    {kArtworkPath, kResourcePath, "Artwork"},
};

std::optional<GPathName> DefaultOf(std::int32_t id) {
    switch (id) {
    case kUserAppDataPath:
    case kUserPrefsPath: return ShellFolder(platform::ShellFolder::kUserAppData);
    case kGlobalPrefsPath: return ShellFolder(platform::ShellFolder::kCommonAppData);
    case kSystemPath: return ShellFolder(platform::ShellFolder::kSystem);
    case kWindowsPath: return ShellFolder(platform::ShellFolder::kWindows);
    case kLibraryFilePath: return platform::GetModuleFile();
    case kExecutableFilePath: return platform::GetExecutableFile();
    case kTempPath: return platform::GetTempFolder();
    // The resource folder is "Resources" beside the library file, so without an override it
    // depends on kLibraryFilePath resolving.
    case kResourcePath: return GFileSystemBase::GetSpecialPath(kLibraryFilePath).Parent().Child("Resources");
    default: break;
    }
    for (const DerivedDefault& d : kDerived) {
        if (d.id == id) return GFileSystemBase::GetSpecialPath(d.base).Child(d.child);
    }
    return std::nullopt;
}

}  // namespace

// A miss fills the table through SetSpecialPathToDefault and looks again. An ID with no default
// and no registration throws 40010.
GPathName GFileSystemBase::GetSpecialPath(std::int32_t id) {
    auto it = Table().find(id);
    if (it == Table().end()) {
        SetSpecialPathToDefault(id);
        it = Table().find(id);
        if (it == Table().end()) throw GSimpleException(kErrFileNotFound);
    }
    return it->second;
}

void GFileSystemBase::AddSpecialPath(std::int32_t id, const GPathName& path) { Table()[id] = path; }

void GFileSystemBase::RemoveSpecialPath(std::int32_t id) { Table().erase(id); }

void GFileSystemBase::RemoveAllSpecialPaths() { Table().clear(); }

void GFileSystemBase::SetSpecialPathToDefault(std::int32_t id) {
    // Overwrites any path already stored for the ID when a default exists.
    if (std::optional<GPathName> path = DefaultOf(id)) Table()[id] = *path;
}

GPathName GFileSystemBase::CreateUniqueFolder(const GPathName& parent) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    // sizeof counts the terminating null, so the range is 0..61, covering the 62 letters and
    // digits.
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name(5, 'X');
        for (char& c : name) c = kAlphabet[pick(random)];
        const GPathName candidate = parent.Child(name);
        // mkdir is atomic: an existing name just means another try.
        if (platform::CreatePrivateFolder(candidate)) return candidate;
    }
    // After 1000 names that could not be created, it throws 40010 with the parent's path as
    // detail.
    throw GSimpleException(kErrFileNotFound, parent.ToUtf8());
}
