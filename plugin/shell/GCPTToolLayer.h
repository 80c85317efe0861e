#pragma once

// The export tool layer: counted start and stop, each of which removes the temporary files
// and folders that earlier exports left behind (GCPTLeftOvers::RemoveLeftOvers).
namespace GCPTToolLayer {

// Counted: only the first start does the work (the clean-up).
void Start();
// Counted: only the stop matching the first start does the work (the clean-up again).
void Stop();

}  // namespace GCPTToolLayer
