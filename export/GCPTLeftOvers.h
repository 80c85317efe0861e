#pragma once

#include "foundation/GPathName.h"

// The temporary files and folders an export leaves behind, listed in the plug-in's
// preferences so that a later start or stop removes them.
namespace GCPTLeftOvers {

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

}  // namespace GCPTLeftOvers
