/*
 * Counted start and stop around the left-over clean-up, which runs at the first start and again at
 * the last stop.
 */
#include "plugin/shell/GCPTToolLayer.h"

#include "export/GCPTLeftOvers.h"

namespace {
int gStarts = 0;
}  // namespace

namespace GCPTToolLayer {

void Start() {
    if (gStarts++ == 0) GCPTLeftOvers::RemoveLeftOvers();
}

void Stop() {
    if (gStarts == 0 || --gStarts > 0) return;
    GCPTLeftOvers::RemoveLeftOvers();
}

}  // namespace GCPTToolLayer
