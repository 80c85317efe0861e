#pragma once

#include "foundation/GPathName.h"

// The folders an export writes to.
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

// `folder` followed by `name` unless that exists; then a new unique folder inside `folder`
// followed by `name`. `folder` is made when missing.
GPathName UniqueChildPath(const GPathName& folder, const GString& name);

}  // namespace GCPTExportPaths
