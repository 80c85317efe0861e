/*
 * Describes a file by its volume serial number, 64-bit file index, size and last-write time, all
 * read from one handle. These are enough to tell whether two paths reach the same file and whether
 * it changed. Any failure or exception gives nullopt.
 */
#include "platform/FileIdentity.h"

#include "platform/win32/Win32Support.h"

namespace platform {

std::optional<FileIdentity> GetFileIdentity(const GPathName& path) noexcept {
    try {
        // FILE_FLAG_BACKUP_SEMANTICS lets folders open too; only attributes are asked for, and
        // every share mode is allowed.
        win32::Handle file(::CreateFileW(win32::W(path.GetNativeString()), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file.Valid() || !::GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                            (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                            static_cast<std::int64_t>((std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                                      info.ftLastWriteTime.dwLowDateTime)};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace platform
