/*
 * Builds, for each special folder chosen by bits, a pair of a variable and that folder's
 * cross-platform path, then rewrites a text's leading folder into its variable or back. Both
 * directions take the first pair whose prefix matches at a whole path component, so the order of
 * kFolders settles any overlap. A folder the system cannot resolve gets no pair, and texts under
 * it pass through unchanged.
 */
#include "GVariableSubstitution.h"

#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"

namespace {

// Matches only at a component boundary: with folder "/a/b", both "/a/b" and "/a/b/c" match, but
// "/a/bc" does not. An empty folder never matches.
bool StartsWithFolder(const std::u16string& text, const std::u16string& folder) {
    return !folder.empty() && text.compare(0, folder.size(), folder) == 0 &&
           (text.size() == folder.size() || text[folder.size()] == u'/');
}

}  // namespace

GFolderVariableSubstitution::GFolderVariableSubstitution(std::uint32_t folders) {
    const struct {
        Folder bit;
        const char* variable;
        std::int32_t id;
    } kFolders[] = {
        {kGlobalPreferences, "%MorvaleGlobalPreferences%", kMakerGlobalPrefsPath},
        {kUserPreferences, "%MorvaleUserPreferences%", kMakerUserPrefsPath},
        {kTemporary, "%SystemGlobalTemp%", kTempPath},
        {kResources, "%MorvaleResourceFolder%", kResourcePath},
    };
    for (const auto& f : kFolders) {
        // Bits outside the four listed folders are ignored.
        if (!(folders & f.bit)) continue;
        try {
            variables_.emplace_back(GString::FromAscii(f.variable),
                                    GFileSystemBase::GetSpecialPath(f.id).GetCrossPlatformString());
        } catch (const GException&) {
            // A folder the system can't name is simply not substituted.
        }
    }
}

GString GFolderVariableSubstitution::ToVariables(const GString& text) const {
    for (const auto& [variable, folder] : variables_) {
        if (StartsWithFolder(text.Units(), folder.Units())) {
            // The rest of the text, including its leading '/', is kept after the variable, so
            // "/a/b/c" under "/a/b" becomes the variable followed by "/c".
            return variable + GString(text.Units().substr(folder.Length()));
        }
    }
    return text;
}

GString GFolderVariableSubstitution::FromVariables(const GString& text) const {
    for (const auto& [variable, folder] : variables_) {
        if (StartsWithFolder(text.Units(), variable.Units())) {
            return folder + GString(text.Units().substr(variable.Length()));
        }
    }
    return text;
}
