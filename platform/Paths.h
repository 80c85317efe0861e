#pragma once

#include <optional>

#include "foundation/GPathName.h"

namespace platform {

extern const char16_t kPathSeparator;
// What follows a program's name in its file name ("" here, ".exe" on Windows).
extern const char kExecutableSuffix[];

// A path's text from the bytes the system names it with (arguments, environment, file
// names), and back. POSIX names are bytes that need not be UTF-8: the bytes that aren't
// are kept as U+DC80..U+DCFF, so that every name comes back as it was.
GString PathFromBytes(std::string_view bytes);
std::string PathToBytes(const GString& path);

// The longest name of one path component, in what NameLength counts.
constexpr std::size_t kMaxNameLength = 255;
// A name's length as the file system counts it: its bytes here, UTF-16 units on Windows.
std::size_t NameLength(const GString& name);

GString CrossPlatformFromNative(const GString& native);
// How many leading characters name the root ("/" here; "C:\\" or a share elsewhere); 0 for a relative path.
std::size_t RootLength(const GString& native);
// Whether two path components name the same thing (case matters only where the system says so).
bool SamePathComponent(const GString& a, const GString& b);
GString NativeFromCrossPlatform(const GString& crossPlatform);

// The system folders that the special paths start from.
enum class ShellFolder {
    kUserAppData,    // created when missing
    kCommonAppData,
    kSystem,
    kWindows,
};

// The folder, or nothing when the system can't give it.
std::optional<GPathName> GetShellFolder(ShellFolder folder);
// The temporary folder; empty when it can't be had.
GPathName GetTempFolder();
// The file of the library (or program) this code is linked into.
GPathName GetModuleFile();
// The process's current folder.
GPathName GetCurrentFolder();
// The running program's file.
GPathName GetExecutableFile();

}  // namespace platform
