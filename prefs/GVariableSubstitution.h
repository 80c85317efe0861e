#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/GString.h"

// Rewrites path texts on their way into and out of the preferences, so that stored paths
// can name folders by variable rather than by their place on this machine.
class GVariableSubstitution {
public:
    virtual ~GVariableSubstitution() = default;
    virtual bool HandlesPaths() const { return true; }
    virtual GString ToVariables(const GString& text) const = 0;
    virtual GString FromVariables(const GString& text) const = 0;
};

// Replaces a leading special folder by its variable, for the folders chosen by bits.
class GFolderVariableSubstitution : public GVariableSubstitution {
public:
    enum Folder : std::uint32_t {
        kGlobalPreferences = 1,  // "%MorvaleGlobalPreferences%"
        kUserPreferences = 2,    // "%MorvaleUserPreferences%"
        kTemporary = 4,          // "%SystemGlobalTemp%"
        kResources = 8,          // "%MorvaleResourceFolder%"
    };

    // The folders are looked up now, as cross-platform paths.
    explicit GFolderVariableSubstitution(std::uint32_t folders);

    GString ToVariables(const GString& text) const override;
    GString FromVariables(const GString& text) const override;

private:
    std::vector<std::pair<GString, GString>> variables_;  // variable, folder
};
