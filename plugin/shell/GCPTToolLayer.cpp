#include "plugin/shell/GCPTToolLayer.h"

#include "export/GCPTExportPaths.h"

namespace {
int gStarts = 0;
}  // namespace

namespace GCPTToolLayer {

void Start() {
    if (gStarts++ == 0) GCPTExportPaths::RemoveLeftOvers();
}

void Stop() {
    if (gStarts == 0 || --gStarts > 0) return;
    GCPTExportPaths::RemoveLeftOvers();
}

}  // namespace GCPTToolLayer
