#pragma once

// The export tool layer: counted start and stop, each of which removes the temporary files
// and folders that earlier exports left behind (the "SmartFileList" group of the user module).
namespace GCPTToolLayer {

// Counted: only the first start does the work (the clean-up).
void Start();
// Counted: only the stop matching the first start does the work (the clean-up again).
void Stop();

// Removes every path listed in group "SmartFileList" of the user module, drops its key (also
// when the path could not be removed) and leaves "MaxCount" 0. Nothing without "MaxCount" or
// without a user module; a count below 1 only writes "MaxCount" 0. The module is saved.
void CleanUpLeftOverFiles();

}  // namespace GCPTToolLayer
