/*
 * Lock-file helpers. GLockFile holds at most one shared or exclusive platform lock at a time.
 * GLockByFile takes a lock for a scope, retrying every 150 ms when asked to wait, and releases it
 * when destroyed.
 */
#include "GLockFile.h"

#include <chrono>
#include <thread>

#include "foundation/GException.h"
#include "platform/File.h"

bool GLockFile::Lock(LockType type) {
    // A second Lock is refused, even one that would raise read to write; UnLock must come first.
    if (held_ != kNone) return false;
    if (type != kRead && type != kWrite) return false;
    handle_ = platform::TryLockFile(path_, type == kWrite ? platform::LockMode::kExclusive : platform::LockMode::kShared);
    if (handle_ != platform::kNoLockHandle) held_ = type;
    // Asked through IsLocked, so a failed try answers false.
    return IsLocked(type);
}

void GLockFile::UnLock() {
    if (held_ == kNone) return;
    platform::UnlockFile(handle_);
    handle_ = platform::kNoLockHandle;
    held_ = kNone;
}

bool GLockFile::IsLocked(LockType type) const {
    // A held write lock also counts as a read lock.
    if (type == kRead) return held_ == kRead || held_ == kWrite;
    return type == kWrite && held_ == kWrite;
}

void GLockFile::DeleteFile() {
    if (held_ != kNone) throw GSimpleException(kErrLockFileInUse, path_.ToUtf8());
    platform::RemoveFile(path_);
}

GPathName GLockFile::LockFilePathFor(const GPathName& file) {
    const std::u16string name = file.LeafName().Units();
    const std::size_t dot = name.rfind(u'.');
    // A leading or trailing dot is not an extension: ".prefs" gives ".prefs.lock" and "a." gives
    // "a..lock".
    const bool hasExtension = dot != std::u16string::npos && dot != 0 && dot + 1 != name.size();
    const GString lockName = GString(name + (hasExtension ? u"lock" : u".lock"));
    return file.Parent().Child(lockName);
}

GLockByFile::GLockByFile(const GPathName& lockFile, GLockFile::LockType type, bool wait) : lock_(lockFile) {
    if (lock_.IsLocked(type)) {
        hasLock_ = true;
        return;
    }
    hasLock_ = lock_.Lock(type);
    // With wait set this loops until the lock is free; without it, one try decides HasLock.
    while (wait && !hasLock_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        hasLock_ = lock_.Lock(type);
    }
}

void GLockByFile::ReleaseLock() {
    if (hasLock_) lock_.UnLock();
    hasLock_ = false;
}
