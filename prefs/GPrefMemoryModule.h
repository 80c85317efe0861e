#pragma once

#include "GPrefModule.h"

// A preference module in memory: "flushing" keeps a saved copy, "refreshing" goes back to it.
class GPrefMemoryModule : public GPrefModule {
public:
    GPrefMemoryModule() = default;
    // Parses preference text; the result is both the content and the saved copy.
    explicit GPrefMemoryModule(const GString& text);

    // The content as preference text.
    void GetPrefsData(GString& text) const;

protected:
    void ReadDict() override;
    void WriteDict() override;

private:
    GPrefDictionary saved_;
};
