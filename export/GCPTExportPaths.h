#pragma once

#include "foundation/GPathName.h"

// The folders an export writes to and the temporary folders it leaves behind.
namespace GCPTExportPaths {

// A name that other programs wrote (a Connector's, the logon's) as one safe path component:
// separators, characters the systems refuse in names and control characters (C0, DEL, C1)
// become "_", a name of dots only gets its dots replaced, and it is cut to 100 UTF-16 units.
GString SafeFolderName(const GString& name);

// The user's folder in the shared temporary folder: temp/<logon>. Made user-only when
// missing; false when it is a link, not a folder, or belongs to another user.
bool GetUserFolder(GPathName& folder);

// The export folder of the Connector: temp/<logon>/<Connector>, made when missing. False,
// with nothing written, when the user's folder can't be trusted.
bool MakeExportFolder(const GString& connectorName, GPathName& folder);

// A new uniquely named ("XXXXX") user-only folder in the temporary folder, recorded in the
// plug-in's left-over files list ("SmartFileList") so that RemoveLeftOvers, at the tool
// layer's next start or stop, removes it. Throws what the folder creation throws.
GPathName MakeExtractionFolder();

// Appends the path to the left-over files list of the user preference module and saves it;
// nothing when no user module is installed.
void RecordLeftOver(const GPathName& path);

// Removes every path of the left-over files list (a folder with its content, a link itself
// and never what it points to), drops its key also when the path could not be removed, and
// leaves "MaxCount" 0. Nothing without "MaxCount" or without a user module; a count below 1
// only writes "MaxCount" 0. The module is saved.
void RemoveLeftOvers();

// `folder` followed by `name` unless that exists; then a new unique folder inside `folder`
// followed by `name`. `folder` is made when missing.
GPathName UniqueChildPath(const GPathName& folder, const GString& name);

}  // namespace GCPTExportPaths
