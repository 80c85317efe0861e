/*
 * Translates paths between the native Windows form, with backslashes and optional long-path
 * prefixes, and the slash-separated cross-platform form, measures the root of a native path,
 * compares single names case-insensitively and asks the system for well-known folders. RootLength
 * uses PastComponent to step over the server and share of UNC roots, and GetTempFolder uses
 * RootLength to keep a root's closing separator. The folder queries fill a wide buffer and pass
 * its count to FromBuffer, which turns a failed or overlong answer into an empty path.
 */
#include "platform/Paths.h"

#include <shlobj.h>
#include <vector>

#include "platform/win32/Win32Support.h"

namespace platform {

const char16_t kPathSeparator = u'\\';
const char kExecutableSuffix[] = ".exe";

namespace {

constexpr std::size_t kMaxPath = 32766;
const std::u16string kLongPrefix = u"\\\\?\\";      // \\?\ .
const std::u16string kLongUncPrefix = u"\\\\?\\UNC\\";  // \\?\UNC\ .

bool IsSlash(char16_t c) { return c == u'\\' || c == u'/'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool StartsWith(const std::u16string& s, const std::u16string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Through the end of the component that starts at `at`, and the separator after it.
std::size_t PastComponent(const std::u16string& s, std::size_t at) {
    while (at < s.size() && !IsSlash(s[at])) ++at;
    // Returns the index just after the separator, or the string's size when none follows: for
    // "srv\share" from 0 this is 4.
    return at < s.size() ? at + 1 : at;
}

// A count of zero means the call failed, and one at or past the buffer's size means the path did
// not fit; either gives an empty path rather than a cut one.
GPathName FromBuffer(const std::vector<wchar_t>& buffer, DWORD n) {
    return n == 0 || n >= buffer.size() ? GPathName() : GPathName(win32::FromWide(buffer.data(), n));
}

}  // namespace

// Windows names are UTF-16 already; their bytes are only ever UTF-8 text.
GString PathFromBytes(std::string_view bytes) { return GString::FromUtf8(bytes); }
std::string PathToBytes(const GString& path) { return path.ToUtf8(); }

std::size_t NameLength(const GString& name) { return name.Units().size(); }

GString CrossPlatformFromNative(const GString& native) {
    std::u16string s = native.Units();
    // The long prefixes are dropped first, so "\\?\C:\x" comes out as "C:/x" and
    // "\\?\UNC\srv\share" as "//srv/share".
    if (StartsWith(s, kLongUncPrefix)) {
        // \\?\UNC\server\share is \\server\share: the share keeps its two leading slashes.
        s = u"\\\\" + s.substr(kLongUncPrefix.size());
    } else if (StartsWith(s, kLongPrefix)) {
        s.erase(0, kLongPrefix.size());
    }
    for (char16_t& c : s) {
        if (c == u'\\') c = u'/';
    }
    return GString(std::move(s));
}

GString NativeFromCrossPlatform(const GString& crossPlatform) {
    std::u16string s = crossPlatform.Units();
    for (char16_t& c : s) {
        if (c == u'/') c = u'\\';
    }
    return GString(std::move(s));
}

std::size_t RootLength(const GString& native) {
    const std::u16string& s = native.Units();
    std::size_t at = 0;
    bool unc = false;
    // Worked roots: "C:\x" gives 3, "C:x" gives 2, "\x" gives 1, "x" gives 0, "\\?\C:\x" gives 7,
    // and "\\srv\share\dir" gives 12, the length of "\\srv\share\".
    if (StartsWith(s, kLongUncPrefix)) {
        at = kLongUncPrefix.size();
        unc = true;
    } else if (StartsWith(s, kLongPrefix)) {
        at = kLongPrefix.size();
    } else if (s.size() >= 2 && IsSlash(s[0]) && IsSlash(s[1])) {
        at = 2;
        unc = true;
    }
    // An unfinished UNC root such as "\\srv" stops at the string's end, since PastComponent never
    // goes past the size.
    if (unc) return PastComponent(s, PastComponent(s, at));  // server and share
    if (s.size() >= at + 2 && IsLetter(s[at]) && s[at + 1] == u':') {
        return s.size() > at + 2 && IsSlash(s[at + 2]) ? at + 3 : at + 2;
    }
    if (at > 0) return PastComponent(s, at);  // a volume name after the long-path prefix
    return !s.empty() && IsSlash(s[0]) ? 1 : 0;
}

bool SamePathComponent(const GString& a, const GString& b) {
    // Case-insensitive as the file system compares names: by the system's upper-case table.
    return a.Length() == b.Length() &&
           ::CompareStringOrdinal(win32::W(a), static_cast<int>(a.Length()), win32::W(b), static_cast<int>(b.Length()),
                                  TRUE) == CSTR_EQUAL;
}

std::optional<GPathName> GetShellFolder(ShellFolder folder) {
    int csidl = CSIDL_APPDATA;
    switch (folder) {
    case ShellFolder::kUserAppData: csidl = CSIDL_APPDATA; break;
    case ShellFolder::kCommonAppData: csidl = CSIDL_COMMON_APPDATA; break;
    case ShellFolder::kSystem: csidl = CSIDL_SYSTEM; break;
    case ShellFolder::kWindows: csidl = CSIDL_WINDOWS; break;
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    // CSIDL_FLAG_CREATE makes the folder if it is missing; any failure yields no value rather than
    // an empty path.
    if (FAILED(::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
        return std::nullopt;
    }
    return GPathName(win32::FromWide(buffer, ::wcslen(buffer)));
}

GPathName GetTempFolder() {
    std::vector<wchar_t> buffer(kMaxPath);
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    GPathName path = FromBuffer(buffer, n);
    // The system ends it with a separator; a folder's path here never does (but a root's).
    std::u16string s = path.GetNativeString().Units();
    // For "C:\Temp\" the separator goes, giving "C:\Temp"; for "C:\" the size equals the root
    // length of 3, so it stays.
    if (s.size() > RootLength(path.GetNativeString()) && IsSlash(s.back())) {
        s.pop_back();
        path = GPathName(GString(std::move(s)));
    }
    return path;
}

GPathName GetModuleFile() {
    HMODULE self = nullptr;
    // The address of this function names the module that holds this code, which may differ from
    // the executable; the unchanged reference count means no handle has to be freed.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&GetModuleFile), &self)) {
        return GetExecutableFile();
    }
    std::vector<wchar_t> buffer(kMaxPath);
    return FromBuffer(buffer, ::GetModuleFileNameW(self, buffer.data(), static_cast<DWORD>(buffer.size())));
}

GPathName GetCurrentFolder() {
    std::vector<wchar_t> buffer(kMaxPath);
    return FromBuffer(buffer, ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data()));
}

GPathName GetExecutableFile() {
    std::vector<wchar_t> buffer(kMaxPath);
    return FromBuffer(buffer, ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
}

}  // namespace platform
