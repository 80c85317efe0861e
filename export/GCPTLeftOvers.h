#pragma once

#include "foundation/GPathName.h"

// The temporary files and folders an export leaves behind, listed in the plug-in's
// preference file (group "SmartFileList": "MaxCount" and "FilePathName_<n>") so that a later
// start or stop removes them. Every host process of the user shares that list, so each path
// is recorded with its owner ("FilePathOwner_<n>": "<process id>:<process start time>"), and
// a clean-up removes only its own paths and those whose owner is gone.
namespace GCPTLeftOvers {

// A new uniquely named ("XXXXX") user-only folder in the temporary folder, recorded in the
// left-over files list so that RemoveLeftOvers, at the tool layer's next start or stop,
// removes it. Throws what the folder creation throws.
GPathName MakeExtractionFolder();

// Appends the path, owned by this process, to the left-over files list of the user
// preference module and saves it (under the file's lock, on its current content); nothing
// when no user module is installed.
void RecordLeftOver(const GPathName& path);

// Removes the path now (a folder with its content) and its entries in the list.
void RemoveLeftOver(const GPathName& path);

// Removes the path now but leaves its entry, saving a write of the preference file: the
// entry is this process's own, so the next RemoveLeftOvers drops it. For what a dialog
// extracted, so that an export writes the list once.
void RemoveLeftOverKeepingEntry(const GPathName& path);

// Removes the paths of the left-over files list that are this process's own or whose owner
// is gone (no such process, or a process of that id that started later), a path without an
// owner too (a list written before owners were kept): a folder with its content, a link
// itself and never what it points to. Their keys go also when a path could not be removed;
// a live process's paths and keys stay. "MaxCount" becomes the highest number kept, 0 when
// none is. Nothing without "MaxCount" or without a user module; a count below 1 only writes
// "MaxCount" 0. The module is saved.
void RemoveLeftOvers();

}  // namespace GCPTLeftOvers
