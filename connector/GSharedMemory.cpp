/*
 * Opens or creates a named shared memory block together with a named inter-process mutex, and
 * moves bytes and 32-bit values through it at a per-object cursor. Every access runs inside a
 * GSharedMemoryLocker, which counts nesting in depth_ so that only the outermost locker takes and
 * gives back the mutex and checks that the block still has its size. The constructors hold the
 * lock while opening, so a creator's setup callback finishes before any other process can lock the
 * block. Remove takes the same named mutex before deleting the names. ReadUInt32 and WriteUInt32
 * build on Read and Write, and use GShMemCursorGuard to put the cursor back on failure.
 */
#include "connector/GSharedMemory.h"

#include <algorithm>

#include "foundation/GException.h"
#include "foundation/GLog.h"

// The mutex name is the lock prefix followed by the identifier's bytes; DataName puts the data
// prefix before the same bytes, so one identifier gives both names.
GBuffer GSharedMemoryBase::MutexName(const GShMemID& id) {
    return GBuffer(GIPPrefix::GetPrefix(GIPPrefix::kSharedLock)).Append(id.Bytes());
}

std::string GSharedMemoryBase::DataName(const GShMemID& id) {
    return std::string(GIPPrefix::GetPrefix(GIPPrefix::kSharedData)) + id.Bytes();
}

GSharedMemoryBase::GSharedMemoryBase(const GString& nameSpace, const GShMemID& id, platform::ObjectUsers users)
    : mutex_(MutexName(id), users) {
    // The mutex lives in the global namespace, so sessions that open the same identifier
    // in their own namespaces still exclude each other.
    GSharedMemoryLocker locker(*this);
    // The locker taken above saw memory_ still null and so skipped the size check; if opening
    // throws, its destructor gives the mutex back as the exception leaves the constructor.
    try {
        memory_ = platform::OpenSharedMemory(nameSpace.ToUtf8(), DataName(id));
    } catch (const GException& e) {
        // Opening makes nothing: the mutex of a block that is not there goes again (where
        // names outlive their users), as GSharedMemoryBase::Remove would take it.
        if (e.GetCode() == kErrShMemOpen) mutex_.RemoveName();
        // Every failure is rethrown after the cleanup, so no object exists after it.
        throw;
    }
    mutex_.Bind();
}

GSharedMemoryBase::GSharedMemoryBase(const GString& nameSpace, const GShMemID& id, std::uint32_t length,
                                     bool& created, const std::function<void(GSharedMemoryBase&)>& onCreated,
                                     platform::ObjectUsers users)
    : mutex_(MutexName(id), users) {
    GSharedMemoryLocker locker(*this);
    // The platform call sets created; when the block already existed, the callback below is not
    // called.
    memory_ = platform::OpenOrCreateSharedMemory(nameSpace.ToUtf8(), DataName(id), length, created, users);
    mutex_.Bind();
    // The callback runs with the lock still held at depth 1, so its own reads and writes nest
    // without locking again.
    if (created && onCreated) onCreated(*this);
}

GSharedMemoryBase::~GSharedMemoryBase() = default;

bool GSharedMemoryBase::Exists(const GString& nameSpace, const GShMemID& id) {
    return platform::SharedMemoryExists(nameSpace.ToUtf8(), DataName(id));
}

void GSharedMemoryBase::Remove(const GString& nameSpace, const GShMemID& id) {
    // Under the block's mutex, so that nobody is half-way through opening it; the mutex's
    // own name goes last, while it is still held.
    GIPMutexBase mutex(MutexName(id));
    // This local mutex object shares its name with the mutex_ of every block object for this
    // identifier, so holding it keeps their constructors out until the names are gone.
    GIPMutexLocker locker(mutex);
    platform::RemoveSharedMemory(nameSpace.ToUtf8(), DataName(id));
    mutex.RemoveName();
}

std::uint32_t GSharedMemoryBase::ReadUInt32() {
    GSharedMemoryLocker locker(*this);
    GShMemCursorGuard guard(*this);
    const std::uint32_t length = GetLength();
    // Checking cursor_ >= length first keeps length - cursor_ from wrapping when the cursor was
    // set past the end; for example, length 10 and cursor 8 leave 2 bytes, so it throws and the
    // guard restores cursor 8.
    if (cursor_ >= length || length - cursor_ < 4) throw GSimpleException(kErrShMemNoData);
    unsigned char bytes[4] = {};
    if (Read(bytes, 4) != 4) throw GSimpleException(kErrShMemRead);
    // The new cursor is kept only after a full transfer; every throw above lets the guard put it
    // back.
    guard.Release();
    // Least significant byte first: bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void GSharedMemoryBase::WriteUInt32(std::uint32_t value) {
    GSharedMemoryLocker locker(*this);
    GShMemCursorGuard guard(*this);
    const std::uint32_t length = GetLength();
    // The same bounds rule as ReadUInt32 applies, so this write never goes past the end of the
    // block.
    if (cursor_ >= length || length - cursor_ < 4) throw GSimpleException(kErrShMemNoSpace);
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    if (Write(bytes, 4) != 4) throw GSimpleException(kErrShMemWrite);
    guard.Release();
}

std::uint32_t GSharedMemoryBase::Read(void* buffer, std::uint32_t count) {
    GSharedMemoryLocker locker(*this);
    const std::uint32_t length = GetLength();
    // A cursor at or past the end, or a zero count, moves nothing and leaves the cursor as it is.
    if (cursor_ >= length || count == 0) return 0;
    // The count is clamped to what is left: length 10, cursor 7 and count 5 move 3 bytes and leave
    // the cursor at 10.
    const std::uint32_t n = std::min(length - cursor_, count);
    memory_->Read(cursor_, buffer, n);
    cursor_ += n;
    return n;
}

std::uint32_t GSharedMemoryBase::Write(const void* buffer, std::uint32_t count) {
    GSharedMemoryLocker locker(*this);
    const std::uint32_t length = GetLength();
    if (cursor_ >= length || count == 0) return 0;
    // As in Read, a write near the end is cut short rather than refused; only WriteUInt32 insists
    // on the full count.
    const std::uint32_t n = std::min(length - cursor_, count);
    memory_->Write(cursor_, buffer, n);
    cursor_ += n;
    return n;
}

GSharedMemoryLocker::GSharedMemoryLocker(GSharedMemoryBase& memory) : memory_(memory) {
    // Only the outermost locker touches the mutex; inner lockers just count.
    if (memory_.depth_ == 0) {
        memory_.mutex_.Lock();
        // Before any access: a peer of the same user may have cut the block short.
        if (memory_.memory_ && !memory_.memory_->IsWhole()) {
            try {
                memory_.mutex_.Unlock();
            } catch (const GException& e) {
                GLog(GLogLevel::kWarning, "GSharedMemoryLocker", "not unlocked: " + GDescribe(e));
            }
            // The throw comes before depth_ is raised, and a constructor that throws gets no
            // destructor call, so the count stays at 0.
            throw GSimpleException(kErrShMemSize);
        }
    }
    ++memory_.depth_;
}

GSharedMemoryLocker::~GSharedMemoryLocker() {
    // Unlock failures are logged, not thrown, because this runs in a destructor, often while an
    // exception is already leaving.
    if (--memory_.depth_ == 0) {
        try {
            memory_.mutex_.Unlock();
        } catch (const GException& e) {
            GLog(GLogLevel::kWarning, "GSharedMemoryLocker", "not unlocked: " + GDescribe(e));
        }
    }
}
