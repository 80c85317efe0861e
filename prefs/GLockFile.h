#pragma once

#include "foundation/GPathName.h"
#include "platform/LockFile.h"

// A lock file beside a shared file: any number of readers, or one writer. The lock is
// held through an open handle, so it ends with the process that holds it.
class GLockFile {
public:
    enum LockType { kNone = 0, kRead = 1, kWrite = 2 };

    // Nothing is opened yet.
    explicit GLockFile(const GPathName& lockFile) : path_(lockFile) {}
    ~GLockFile() { UnLock(); }
    GLockFile(const GLockFile&) = delete;
    GLockFile& operator=(const GLockFile&) = delete;

    // Takes the lock without waiting; false when another holder conflicts ("not now") or
    // when this object holds a lock already. Throws 40092 when the lock file can't be used.
    bool Lock(LockType type);
    void UnLock();
    // Read: a read or write lock is held; write: a write lock is held.
    bool IsLocked(LockType type) const;
    // Removes the lock file; throws 40093 while this object holds a lock.
    void DeleteFile();
    const GPathName& GetLockFileSpec() const { return path_; }

    // The lock file of a shared file: its extension followed by "lock" ("a.prefs" ->
    // "a.prefslock"), or ".lock" appended when the name has no extension.
    static GPathName LockFilePathFor(const GPathName& file);

private:
    GPathName path_;
    LockType held_ = kNone;
    platform::LockHandle handle_ = platform::kNoLockHandle;
};

// Takes a lock for a scope, optionally waiting (in steps of 150 ms) until it is free.
class GLockByFile {
public:
    GLockByFile(const GPathName& lockFile, GLockFile::LockType type, bool wait);
    ~GLockByFile() { ReleaseLock(); }
    GLockByFile(const GLockByFile&) = delete;
    GLockByFile& operator=(const GLockByFile&) = delete;

    bool HasLock() const { return hasLock_; }
    void ReleaseLock();

private:
    GLockFile lock_;
    bool hasLock_ = false;
};
