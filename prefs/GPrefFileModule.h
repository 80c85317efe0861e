#pragma once

#include "GPrefModule.h"
#include "foundation/GPathName.h"

// A preference module backed by a file that only this process writes.
class GPrefFileModule : public GPrefModule {
public:
    // Reads the file now; a missing or unreadable file gives an empty module. Without an
    // encoding, reading detects it and writing uses UTF-16.
    GPrefFileModule(const GPathName& path, GEncodingRef encoding);

    const GPathName& GetPathName() const { return path_; }
    // Writes the whole module to another file, which it is from then on.
    virtual void SaveAs(const GPathName& path);

protected:
    void ReadDict() override;
    void WriteDict() override;

private:
    GPathName path_;
};
