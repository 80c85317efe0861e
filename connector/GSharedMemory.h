#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "connector/GIPMutex.h"
#include "connector/GShMemID.h"
#include "foundation/GString.h"
#include "platform/SharedMemory.h"

// A named shared memory block with a cursor for typed reads and writes, guarded by the
// named mutex "MrvShL" + identifier. Every operation holds the mutex; a caller that holds
// a GSharedMemoryLocker makes a sequence of operations atomic. One thread per object.
class GSharedMemoryBase {
public:
    // Opens the existing block "MrvShD" + id in the namespace; throws 40165 (2450 on Windows), leaving no
    // object behind, when there is none. `users` says who may use the mutex when this call
    // makes it.
    GSharedMemoryBase(const GString& nameSpace, const GShMemID& id,
                      platform::ObjectUsers users = platform::ObjectUsers::kUser);
    // Opens the block or creates it with `length` bytes of zeroes; throws 40168 when it
    // exists with another length. `onCreated` runs under the block's mutex right after a
    // creation, so no other process sees the block before it is set up. `users` says who
    // may use the block and its mutex when this call creates them.
    GSharedMemoryBase(const GString& nameSpace, const GShMemID& id, std::uint32_t length, bool& created,
                      const std::function<void(GSharedMemoryBase&)>& onCreated = {},
                      platform::ObjectUsers users = platform::ObjectUsers::kUser);
    GSharedMemoryBase(const GSharedMemoryBase&) = delete;
    GSharedMemoryBase& operator=(const GSharedMemoryBase&) = delete;
    ~GSharedMemoryBase();

    static bool Exists(const GString& nameSpace, const GShMemID& id);
    // Takes away the block's name and its mutex's, so that the next opener makes new ones.
    // Used where named objects outlive their last user (POSIX).
    static void Remove(const GString& nameSpace, const GShMemID& id);

    std::uint32_t GetLength() const { return memory_->GetLength(); }
    std::uint32_t GetCursor() const { return cursor_; }
    void SetCursor(std::uint32_t cursor) { cursor_ = cursor; }
    std::uint32_t GetLockDepth() const { return depth_; }
    GIPMutexBase& GetMutex() { return mutex_; }

    // 32-bit little-endian values at the cursor: 40161/40160 when fewer than 4 bytes are
    // left, 40163/40164 on a short transfer; a failure leaves the cursor where it was.
    std::uint32_t ReadUInt32();
    void WriteUInt32(std::uint32_t value);
    // Up to `count` bytes at the cursor; returns how many were moved (0 at the end).
    std::uint32_t Read(void* buffer, std::uint32_t count);
    std::uint32_t Write(const void* buffer, std::uint32_t count);

private:
    friend class GSharedMemoryLocker;
    static GBuffer MutexName(const GShMemID& id);
    static std::string DataName(const GShMemID& id);

    std::uint32_t cursor_ = 0;
    std::uint32_t depth_ = 0;
    GIPMutexBase mutex_;
    std::unique_ptr<platform::PSharedMemory> memory_;
};

// Re-entrant lock of a block: the outermost locker takes the mutex, the last one to end
// gives it back. The outermost throws 40168 when the block no longer has its size.
class GSharedMemoryLocker {
public:
    explicit GSharedMemoryLocker(GSharedMemoryBase& memory);
    GSharedMemoryLocker(const GSharedMemoryLocker&) = delete;
    GSharedMemoryLocker& operator=(const GSharedMemoryLocker&) = delete;
    ~GSharedMemoryLocker();

private:
    GSharedMemoryBase& memory_;
};

// Puts the cursor back at destruction unless released.
class GShMemCursorGuard {
public:
    explicit GShMemCursorGuard(GSharedMemoryBase& memory) : memory_(memory), cursor_(memory.GetCursor()) {}
    GShMemCursorGuard(const GShMemCursorGuard&) = delete;
    GShMemCursorGuard& operator=(const GShMemCursorGuard&) = delete;
    ~GShMemCursorGuard() {
        if (!released_) memory_.SetCursor(cursor_);
    }
    void Release() { released_ = true; }

private:
    GSharedMemoryBase& memory_;
    std::uint32_t cursor_;
    bool released_ = false;
};
