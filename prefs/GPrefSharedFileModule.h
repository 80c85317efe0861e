#pragma once

#include <functional>

#include "GPrefModule.h"
#include "foundation/GPathName.h"

// A preference file shared with other processes of the user. Reads happen under the lock
// file's read lock and detect the encoding (other writers may use another one); writes
// happen under its write lock and replace the file in one step.
class GPrefSharedFileModule : public GPrefModule {
public:
    // Reads the file now; a missing or unreadable file gives an empty module. The encoding
    // is the one written (UTF-16 when none is given).
    GPrefSharedFileModule(const GPathName& path, GEncodingRef encoding);

    const GPathName& GetPathName() const { return path_; }
    GPathName GetLockFilePath() const;

    // Changes the file without losing what other processes wrote meanwhile: under the write
    // lock, re-reads the file, applies `change` to this module and writes the result when
    // the change made the module dirty. The module then holds the file's new content.
    void LockedUpdate(const std::function<void(GPrefModule&)>& change) override;

protected:
    void ReadDict() override;
    void WriteDict() override;

private:
    GPathName path_;
};
