#pragma once

#include <cstdint>

#include "foundation/GPathName.h"

namespace platform {

using LockHandle = std::intptr_t;
constexpr LockHandle kNoLockHandle = -1;

enum class LockMode { kShared, kExclusive };

// Opens the lock file, creating it when missing, and takes the lock without waiting; a
// shared lock needs only read access to the lock file. Returns the handle that holds it, or kNoLockHandle when another process holds a
// conflicting lock ("not now"). Any other failure throws 40092.
LockHandle TryLockFile(const GPathName& lockFile, LockMode mode);

// Releases the lock and closes the handle.
void UnlockFile(LockHandle handle) noexcept;

}  // namespace platform
