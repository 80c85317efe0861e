#pragma once

#include "GPrefModule.h"
#include "foundation/GPathName.h"

// A preference module backed by a file that several processes of the user may write (every
// host that loads the plug-in writes the plug-in's file). Writes follow the shared file's
// lock protocol: under the lock file's write lock the file is read again, this module's own
// changes since its last read or write are applied over it, and the result replaces the
// file in one step; so no process drops the keys another one wrote. Reads take the read lock.
class GPrefFileModule : public GPrefModule {
public:
    // Reads the file now; a missing or unreadable file gives an empty module. Without an
    // encoding, reading detects it and writing uses UTF-16.
    GPrefFileModule(const GPathName& path, GEncodingRef encoding);

    const GPathName& GetPathName() const { return path_; }
    GPathName GetLockFilePath() const;
    // Writes the whole module to another file, which it is from then on.
    virtual void SaveAs(const GPathName& path);

    // Under the write lock: reads the file again keeping this module's own changes, applies
    // `change` and writes the result when anything changed.
    void LockedUpdate(const std::function<void(GPrefModule&)>& change) override;

protected:
    void ReadDict() override;
    void WriteDict() override;

private:
    GPathName path_;
};
