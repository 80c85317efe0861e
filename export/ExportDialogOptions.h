#pragma once

#include <map>

// The options a command hands to the export tool and its dialog: flags keyed 0 to 5.
// Keys 0 to 4 start false, key 5 true.
class ExportDialogOptions {
public:
    enum Key : int {
        kShowSlugArea = 0,       // "Include Slug Area (For Bleed)"
        kShowPrintSpreads = 1,   // "Print Spreads"
        kShowBleedMark = 2,      // the "Bleed" mark box
        kShowMarkWeight = 3,     // the "Weight:" label and list
        kShowFilePackage = 4,    // "Include File Package"
        kEnablePageRange = 5,    // the page range choice
    };

    // False for a key never set.
    bool Get(int key) const {
        const auto it = flags_.find(key);
        return it != flags_.end() && it->second;
    }
    void Set(int key, bool on) { flags_[key] = on; }

private:
    std::map<int, bool> flags_{{kEnablePageRange, true}};
};
