#pragma once

#include <cstdint>
#include <optional>

#include "foundation/GPathName.h"

namespace platform {

// What tells one version of a file from another without reading it: a file written anew
// under its name (renamed into place) or rewritten in place gets another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's finest unit
    bool operator==(const FileIdentity& o) const {
        return device == o.device && file == o.file && size == o.size && modified == o.modified;
    }
};

// Nothing when there is no file at the path or it can't be asked.
std::optional<FileIdentity> GetFileIdentity(const GPathName& path) noexcept;

}  // namespace platform
