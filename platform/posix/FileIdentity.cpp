/*
 * Reads a path's device, inode, size and modification time through stat, so two reads can be
 * compared; any failure, whether thrown or returned, yields no value.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

#include "platform/Paths.h"

namespace platform {

std::optional<FileIdentity> GetFileIdentity(const GPathName& path) noexcept {
    try {
        struct stat info {};
        if (::stat(PathToBytes(path.GetNativeString()).c_str(), &info) != 0) return std::nullopt;
        // The modification time is folded into nanoseconds: 2 s and 5 ns give 2000000005.
        return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                            static_cast<std::uint64_t>(info.st_size),
                            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace platform
