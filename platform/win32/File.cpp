/*
 * Carries out file operations on GPathName with Win32 calls: existence, folder and
 * modification-time queries, reading a whole disk file under a size cap, replacing a file through
 * a temporary one, and creating or removing folders, files and symbolic links. Paths reach the
 * system through win32::SystemPath, or win32::LongPath for temporary names. The query functions
 * are noexcept and answer false or nullopt; most others throw through ThrowPlatformError with the
 * Win32 error code. ReplaceFile writes and flushes a temporary file beside the target before
 * renaming it over the target.
 */
#include "platform/File.h"

#include <string>

#include "foundation/GException.h"
#include "platform/win32/Win32Support.h"

// The system's character-set macros of the same names would rename the functions below.
#undef ReplaceFile
#undef CreateSymbolicLink

namespace platform {

using win32::Handle;
using win32::W;

namespace {

bool WriteAll(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a DWORD count, so at most 0x40000000 bytes go per call: 3 GiB is written
        // as three 1 GiB chunks. A zero-byte write ends the loop as a failure instead of repeating
        // forever.
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

bool FileExists(const GPathName& path) noexcept {
    return !path.IsEmpty() && ::GetFileAttributesW(win32::SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const GPathName& path) noexcept {
    if (path.IsEmpty()) return false;
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<GDateTime> GetModificationTime(const GPathName& path) noexcept {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    SYSTEMTIME utc{};
    if (path.IsEmpty() || !::GetFileAttributesExW(win32::SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
        !::FileTimeToSystemTime(&data.ftLastWriteTime, &utc)) {
        return std::nullopt;
    }
    // The time is UTC, and its milliseconds are dropped here.
    return GDateTime(utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond);
}

GBuffer ReadWholeFile(const GPathName& path) {
    // Other processes may go on writing or even delete the file during the read; it is opened only
    // if it exists.
    Handle file(::CreateFileW(win32::SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            throw GSimpleException(kErrFileNotFound, path.ToUtf8());
        }
        ThrowPlatformError(static_cast<int>(error));
    }
    // A pipe or a device is never read: it may have no end, or wait for a writer.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) throw GCustomException(kErrPlatform, "Not a regular file: " + path.ToUtf8());
    std::string content;
    LARGE_INTEGER size{};
    // The size is checked again per chunk below, since the file can grow while it is read; if
    // GetFileSizeEx fails the size stays 0 and nothing is reserved.
    if (::GetFileSizeEx(file.Get(), &size) && static_cast<std::uint64_t>(size.QuadPart) > kMaxWholeFileSize) {
        throw GCustomException(kErrPlatform, "File too large: " + path.ToUtf8());
    }
    if (size.QuadPart > 0) content.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &n, nullptr)) ThrowPlatformError(static_cast<int>(::GetLastError()));
        if (n == 0) break;
        if (content.size() + n > kMaxWholeFileSize) throw GCustomException(kErrPlatform, "File too large: " + path.ToUtf8());
        content.append(chunk, n);
    }
    return GBuffer(std::move(content));
}

void ReplaceFile(const GPathName& path, const GBuffer& content) {
    const GPathName folder = path.Parent();
    // The temporary file sits in the target's folder so the final rename stays on one volume: for
    // a\b.txt and process 12 the first name is a\.b.txt.12.0.tmp.
    const GString prefix = (folder.IsEmpty() ? GString(u".") : folder.GetNativeString()) + GString(u"\\.") +
                           path.LeafName() + GString(u".");
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A folder is never replaced by a file (ReplaceFileW under Wine would do it).
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ThrowPlatformError(ERROR_ACCESS_DENIED);
    // Said plainly, and the same everywhere: not every system refuses to replace it.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
        throw GCustomException(kErrPlatform, "The file is read-only: " + path.ToUtf8());
    }
    GString temp;
    Handle file;
    // Each name already taken moves on to the next attempt number; any other error, or a clash
    // once attempt passes 100 (the 102nd name), throws.
    for (int attempt = 0; !file.Valid(); ++attempt) {
        temp = prefix + GString::FromAscii(std::to_string(::GetCurrentProcessId()) + "." + std::to_string(attempt) + ".tmp");
        // A new file is the user's alone: preference files may hold secrets. A replaced one
        // keeps its own access list (ReplaceFileW carries it over).
        file.Reset(::CreateFileW(win32::LongPath(temp).c_str(), GENERIC_WRITE, 0, exists ? nullptr : win32::UserOnlySecurity(), CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid() && (::GetLastError() != ERROR_FILE_EXISTS || attempt > 100)) {
            ThrowPlatformError(static_cast<int>(::GetLastError()));
        }
    }
    const bool written = WriteAll(file.Get(), content.Bytes().data(), content.Size()) && ::FlushFileBuffers(file.Get());
    // Read before the handle is closed, since closing could change the last error; it is used only
    // when writing failed.
    DWORD error = ::GetLastError();
    file.Reset();
    if (written) {
        // An existing target goes through ReplaceFileW first; when that fails, or there is no
        // target, MoveFileExW renames the temporary file over the path.
        const bool replaced =
            (exists && ::ReplaceFileW(win32::SystemPath(path).c_str(), win32::LongPath(temp).c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                      nullptr, nullptr)) ||
            ::MoveFileExW(win32::LongPath(temp).c_str(), win32::SystemPath(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (replaced) return;
        error = ::GetLastError();
    }
    ::DeleteFileW(win32::LongPath(temp).c_str());
    ThrowPlatformError(static_cast<int>(error));
}

// True when the folder was made, false when something was already at the path; with parents,
// missing ancestors are made first by recursion, which stops at an empty parent or one equal to
// the path.
bool CreateFolder(const GPathName& path, bool parents) {
    const std::wstring nativePath = win32::SystemPath(path);
    const wchar_t* native = nativePath.c_str();
    if (::CreateDirectoryW(native, nullptr)) return true;
    DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return false;
    if (error == ERROR_PATH_NOT_FOUND && parents) {
        const GPathName parent = path.Parent();
        if (!parent.IsEmpty() && parent != path && !IsDirectory(parent)) {
            // This throws when an ancestor can't be made; otherwise the retry below decides.
            CreateFolder(parent, true);
            if (::CreateDirectoryW(native, nullptr)) return true;
            error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS) return false;
        }
    }
    // A drive's root answers "access denied" rather than "exists".
    if (IsDirectory(path)) return false;
    ThrowPlatformError(static_cast<int>(error));
}

bool CreatePrivateFolder(const GPathName& path) {
    if (::CreateDirectoryW(win32::SystemPath(path).c_str(), win32::UserOnlySecurity())) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return false;
    ThrowPlatformError(static_cast<int>(error));
}

// True only for a folder made now, or an existing folder that is not a reparse point, so a
// junction or link in its place answers false; a failed attribute read throws.
bool MakeOwnPrivateFolder(const GPathName& path) {
    if (CreatePrivateFolder(path)) return true;
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) ThrowPlatformError(static_cast<int>(::GetLastError()));
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// True when a new, empty, user-only file was made; the handle closes when the function returns.
bool CreateNewFile(const GPathName& path) {
    // CREATE_NEW fails on anything at the path, a link included.
    Handle file(::CreateFileW(win32::SystemPath(path).c_str(), GENERIC_WRITE, 0, win32::UserOnlySecurity(), CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.Valid()) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    ThrowPlatformError(static_cast<int>(error));
}

void CreateSymbolicLink(const GPathName& target, const GPathName& link) {
    // The unprivileged flag lets the link be made without elevation where the system allows it;
    // the directory flag follows what the target is now.
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (IsDirectory(target)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (!::CreateSymbolicLinkW(win32::SystemPath(link).c_str(), W(target.GetNativeString()), flags)) {
        ThrowPlatformError(static_cast<int>(::GetLastError()));
    }
}

// False when nothing is at the path or removal fails; RemoveDirectoryW removes only empty folders.
bool RemoveFile(const GPathName& path) noexcept {
    const std::wstring nativePath = win32::SystemPath(path);
    const wchar_t* native = nativePath.c_str();
    const DWORD attributes = ::GetFileAttributesW(native);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ::RemoveDirectoryW(native) != 0;
    return ::DeleteFileW(native) != 0;
}

}  // namespace platform
