/*
 * Gives the POSIX side of path handling. Native and cross-platform paths are the same text, and
 * paths turn into bytes and back through an escaped UTF-16 form. Well-known folders come from the
 * XDG, HOME and TMPDIR variables, with fixed fallbacks. The module and executable paths come from
 * dladdr, realpath and /proc/self/exe.
 */
#include "platform/Paths.h"

#include <climits>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "foundation/GLog.h"
#include "platform/File.h"
#include "platform/System.h"

namespace platform {

const char16_t kPathSeparator = u'/';
const char kExecutableSuffix[] = "";

GString PathFromBytes(std::string_view bytes) { return GString(BytesToUtf16Escaped(bytes)); }
std::string PathToBytes(const GString& path) { return Utf16EscapedToBytes(path.Units()); }

// The length is counted in the bytes handed to the system, not in UTF-16 units.
std::size_t NameLength(const GString& name) { return PathToBytes(name).size(); }

GString CrossPlatformFromNative(const GString& native) { return native; }
GString NativeFromCrossPlatform(const GString& crossPlatform) { return crossPlatform; }

// Only a leading slash is a root: "/usr" gives 1, "usr" gives 0.
std::size_t RootLength(const GString& native) { return !native.IsEmpty() && native[0] == u'/' ? 1 : 0; }

// Components compare exactly, so case matters.
bool SamePathComponent(const GString& a, const GString& b) { return a == b; }

namespace {

std::string HomeFolder() {
    std::string home = GetEnvironment("HOME");
    if (!home.empty()) return home;
    // Without HOME, the password entry of the real uid is used; the result is empty when there is
    // none.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : std::string();
}

// The first folder of a colon-separated list, or the fallback.
std::string FirstOf(const std::string& list, const char* fallback) {
    // "/a:/b" gives "/a"; an empty list or ":/b" gives the fallback.
    const std::string first = list.substr(0, list.find(':'));
    return first.empty() ? fallback : first;
}

}  // namespace

std::optional<GPathName> GetShellFolder(ShellFolder folder) {
    switch (folder) {
    case ShellFolder::kUserAppData: {
        std::string config = GetEnvironment("XDG_CONFIG_HOME");
        // A relative XDG_CONFIG_HOME is ignored in favour of HOME's .config.
        if (config.empty() || config[0] != '/') {
            const std::string home = HomeFolder();
            if (home.empty()) return std::nullopt;
            config = home + "/.config";
        }
        const GPathName path = GPathName::FromUtf8(config);
        try {
            CreateFolder(path, true);
        } catch (const std::exception& e) {
            GLog(GLogLevel::kWarning, "platform::GetShellFolder", config + " can't be made: " + GDescribe(e));
            return std::nullopt;
        }
        // Creation can pass while the path is still not a folder, so it is checked again.
        if (!IsDirectory(path)) return std::nullopt;
        return path;
    }
    case ShellFolder::kCommonAppData:
        return GPathName::FromUtf8(FirstOf(GetEnvironment("XDG_CONFIG_DIRS"), "/etc/xdg"));
    case ShellFolder::kSystem:
        return GPathName::FromUtf8("/usr/lib");
    case ShellFolder::kWindows:
        return GPathName::FromUtf8("/usr");
    }
    return std::nullopt;
}

GPathName GetTempFolder() {
    constexpr std::size_t kMaxLength = 32766;
    std::string tmp = GetEnvironment("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    // "/tmp/" becomes "/tmp", while a lone "/" is kept.
    if (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
    // A path of 32766 bytes or more gives an empty path.
    return tmp.size() < kMaxLength ? GPathName::FromUtf8(tmp) : GPathName();
}

GPathName GetModuleFile() {
    Dl_info info{};
    // A relative name is the main program's as it was started; /proc knows its real path.
    if (dladdr(reinterpret_cast<void*>(&GetModuleFile), &info) && info.dli_fname && info.dli_fname[0] == '/') {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved)) return GPathName::FromUtf8(resolved);
    }
    return GetExecutableFile();
}

GPathName GetCurrentFolder() {
    std::vector<char> buffer(PATH_MAX);
    return ::getcwd(buffer.data(), buffer.size()) ? GPathName::FromUtf8(buffer.data()) : GPathName();
}

GPathName GetExecutableFile() {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator, so the string is bounded by the returned length n.
    return n > 0 ? GPathName::FromUtf8(std::string(buffer.data(), static_cast<std::size_t>(n))) : GPathName();
}

}  // namespace platform
