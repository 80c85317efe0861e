/*
 * Builds the per-user and per-Connector export folders under the shared temporary folder and picks
 * file names inside them. MakeExportFolder builds on GetUserFolder. ClaimChildFile and
 * FreeChildPath fall back to a new unique subfolder when the plain name is taken. ReleaseClaim
 * undoes a claim from ClaimChildFile.
 */
#include "GCPTExportPaths.h"

#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/System.h"

namespace GCPTExportPaths {

bool GetUserFolder(GPathName& folder) {
    folder = GFileSystemBase::GetSpecialPath(kTempPath).Child(SafeFolderName(platform::LogonName()));
    return platform::MakeOwnPrivateFolder(folder);
}

bool MakeExportFolder(const GString& connectorName, GPathName& folder) {
    // On failure `folder` is left naming the user's folder, so the caller can show which folder
    // was refused.
    if (!GetUserFolder(folder)) return false;
    folder = folder.Child(SafeFolderName(connectorName));
    return platform::MakeOwnPrivateFolder(folder);
}

GPathName ClaimChildFile(const GPathName& folder, const GString& name) {
    platform::CreateFolder(folder, true);
    const GPathName direct = folder.Child(name);
    // CreateNewFile succeeding is the claim; a failure means the name is taken.
    if (platform::CreateNewFile(direct)) return direct;
    // A new unique folder is ours alone, and so is every name in it.
    const GPathName deeper = GFileSystemBase::CreateUniqueFolder(folder).Child(name);
    platform::CreateNewFile(deeper);
    return deeper;
}

GPathName FreeChildPath(const GPathName& folder, const GString& name) {
    platform::CreateFolder(folder, true);
    const GPathName direct = folder.Child(name);
    // This only checks; the caller's writer, which refuses an existing path, makes the claim.
    if (!platform::FileExists(direct)) return direct;
    return GFileSystemBase::CreateUniqueFolder(folder).Child(name);
}

void ReleaseClaim(const GPathName& folder, const GPathName& path) noexcept {
    if (path.IsEmpty()) return;
    platform::RemoveFile(path);
    // For a direct claim the parent is `folder`, which stays; after a fallback it is the unique
    // folder.
    const GPathName parent = path.Parent();
    if (parent != folder) platform::RemoveFile(parent);  // fails, as it should, unless empty
}

}  // namespace GCPTExportPaths
