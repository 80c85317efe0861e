#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/IPMutex.h"

namespace platform {

// A named block of memory that every process of the user can open by name, mapped whole.
// Its first 4 bytes hold its size (data length + 4, unsigned 32-bit little-endian); the
// data follow them. `nameSpace` is a terminal session's namespace (empty where there are
// none) and `name` an identifier of letters, digits and "_".
class PSharedMemory {
public:
    virtual ~PSharedMemory() = default;
    // The length of the data (the stored size minus 4).
    virtual std::uint32_t GetLength() const = 0;
    // Whether the block still has the size it was mapped with. Where another process of the
    // user can cut it short (POSIX), touching the lost part would end this process.
    virtual bool IsWhole() const = 0;
    // Copy between `buffer` and the data at `offset`. The range must lie within the data.
    // Throw 40168 when the block was cut short under the copy instead of ending the process.
    virtual void Read(std::uint32_t offset, void* buffer, std::uint32_t count) const = 0;
    virtual void Write(std::uint32_t offset, const void* buffer, std::uint32_t count) = 0;
};

// Opens an existing block; throws when there is none or it can't be mapped.
std::unique_ptr<PSharedMemory> OpenSharedMemory(const std::string& nameSpace, const std::string& name);
// Opens the block or creates it with `length` bytes of zeroed data. Throws 40168 when it
// exists with another length.
std::unique_ptr<PSharedMemory> OpenOrCreateSharedMemory(const std::string& nameSpace, const std::string& name,
                                                        std::uint32_t length, bool& created,
                                                        ObjectUsers users = ObjectUsers::kUser);
bool SharedMemoryExists(const std::string& nameSpace, const std::string& name);
// Takes the name away so that the next opener makes a new block; openers that have it
// keep theirs. Does nothing where blocks end with their last handle.
void RemoveSharedMemory(const std::string& nameSpace, const std::string& name) noexcept;
// The longest name (namespace included) a block can have.
std::size_t SharedMemoryMaxIDSize();

// Removes every block and mutex of the test namespace (MRV_IPC_NAMESPACE); does nothing
// without one, so it never touches a real bus. For tests' clean-up.
void RemoveTestNamespaceObjects() noexcept;

}  // namespace platform
