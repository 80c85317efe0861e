#include "GPrefFileModule.h"

#include <optional>

#include "GLockFile.h"
#include "foundation/GException.h"
#include "platform/File.h"

GPrefFileModule::GPrefFileModule(const GPathName& path, GEncodingRef encoding)
    : GPrefModule(std::move(encoding)), path_(path) {
    try {
        GPrefFileModule::ReadDict();
    } catch (const GException&) {
        // Starts with whatever was read.
    }
}

GPathName GPrefFileModule::GetLockFilePath() const { return GLockFile::LockFilePathFor(path_); }

void GPrefFileModule::SaveAs(const GPathName& path) {
    path_ = path;
    SetDirty(true);
    // The whole module, not a merge: the other file's content is replaced.
    GLockByFile lock(GetLockFilePath(), GLockFile::kWrite, true);
    WriteToFile(path_);
}

void GPrefFileModule::ReadDict() {
    // A missing file is an empty module, and no lock file is made for it.
    std::optional<GLockByFile> lock;
    if (platform::FileExists(path_)) {
        try {
            lock.emplace(GetLockFilePath(), GLockFile::kRead, true);
        } catch (const GException&) {
            // No lock file can be made beside a file in a folder we may not write to (the
            // machine-wide preferences): nobody of ours writes there, and a file is always
            // replaced in one step, so the read still sees one whole content.
        }
    }
    ReadFromFile(path_, GetEncoding().get());
}

void GPrefFileModule::WriteDict() {
    if (!IsDirty()) return;
    GLockByFile lock(GetLockFilePath(), GLockFile::kWrite, true);
    ReadFromFileKeepingChanges(path_, GetEncoding().get());
    WriteToFile(path_);
}

void GPrefFileModule::LockedUpdate(const std::function<void(GPrefModule&)>& change) {
    GLockByFile lock(GetLockFilePath(), GLockFile::kWrite, true);
    ReadFromFileKeepingChanges(path_, GetEncoding().get());
    change(*this);
    if (IsDirty()) WriteToFile(path_);
}
