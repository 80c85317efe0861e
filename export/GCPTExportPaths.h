#pragma once

#include "foundation/GPathName.h"

// The folders and files an export writes to. Folder operations throw what the platform
// layer throws (2450 with the system's text); name operations throw nothing.
namespace GCPTExportPaths {

// A name that other programs wrote (a Connector's, the logon's) as one safe path component:
// separators, characters the systems refuse in names and control characters (C0, DEL, C1)
// become "_", and a name of dots only gets its dots replaced. A name changed so, too long
// for the file system, or already ending like a suffix is cut at a whole character and ends
// in " ~" and 8 hex digits derived from the whole name, so that two names never share a
// folder. The result fits the file system's name limit as it counts (bytes or UTF-16 units).
GString SafeFolderName(const GString& name);

// `stem` followed by `ending`, the stem cut at a whole character so that the name fits the
// file system's name limit.
GString FitName(const GString& stem, const GString& ending);

// The user's folder in the shared temporary folder: temp/<logon>. Made user-only when
// missing; an existing one of the user's loses others' write access. False when it is a
// link, not a folder, or belongs to another user.
bool GetUserFolder(GPathName& folder);

// The export folder of the Connector: temp/<logon>/<Connector>, made the same way. False,
// with nothing written and `folder` naming the folder that can't be trusted, when the
// user's folder or the Connector's is a link, not a folder, or another user's.
bool MakeExportFolder(const GString& connectorName, GPathName& folder);

// `folder` followed by `name`, claimed in one step as an empty file; when the name is
// taken, a new unique folder inside `folder` followed by `name`. Parallel exports never get
// the same path. `folder` is made when missing.
GPathName ClaimChildFile(const GPathName& folder, const GString& name);

// `folder` followed by `name` unless anything is there, else a new unique folder inside
// `folder` followed by `name`: for a writer that refuses an existing path, whose refusal
// is then the claim. `folder` is made when missing.
GPathName FreeChildPath(const GPathName& folder, const GString& name);

// Gives back a file claimed in `folder` for an export that failed: the file goes, and so
// does the unique folder it was made in when nothing else is in it. Never throws.
void ReleaseClaim(const GPathName& folder, const GPathName& path) noexcept;

}  // namespace GCPTExportPaths
