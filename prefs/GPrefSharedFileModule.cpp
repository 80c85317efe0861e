/*
 * Backs a preference module with a file that other processes also lock through a lock file. Reads
 * take the read lock only when the file exists. Flushes take the write lock, and only when the
 * module is dirty. LockedUpdate holds the write lock across the re-read, the change and the write,
 * so no other writer using the lock can interleave.
 */
#include "GPrefSharedFileModule.h"

#include <optional>

#include "GLockFile.h"
#include "foundation/GException.h"
#include "platform/File.h"

GPrefSharedFileModule::GPrefSharedFileModule(const GPathName& path, GEncodingRef encoding)
    : GPrefModule(std::move(encoding)), path_(path) {
    try {
        GPrefSharedFileModule::ReadDict();
    } catch (const GException&) {
        // Starts with whatever was read.
    }
}

GPathName GPrefSharedFileModule::GetLockFilePath() const { return GLockFile::LockFilePathFor(path_); }

void GPrefSharedFileModule::ReadDict() {
    // A missing file is an empty module, and no lock file is made for it.
    std::optional<GLockByFile> lock;
    // The lock object lives until the end of the function, so the read below happens while the
    // lock is held.
    if (platform::FileExists(path_)) lock.emplace(GetLockFilePath(), GLockFile::kRead, true);
    ReadFromFile(path_, nullptr);
}

void GPrefSharedFileModule::WriteDict() {
    if (!IsDirty()) return;
    GLockByFile lock(GetLockFilePath(), GLockFile::kWrite, true);
    WriteToFile(path_);
}

void GPrefSharedFileModule::LockedUpdate(const std::function<void(GPrefModule&)>& change) {
    GLockByFile lock(GetLockFilePath(), GLockFile::kWrite, true);
    // ReadFromFile clears the record and the content, so any change to this module not yet flushed
    // before the call is dropped here.
    ReadFromFile(path_, nullptr);
    change(*this);
    if (IsDirty()) WriteToFile(path_);
}
