/*
 * Plain value type for one registry entry, compared field by field; it holds no name, which lives
 * in the entry's key or its ActorName.
 */
#pragma once

#include "foundation/GPathName.h"
#include "foundation/GString.h"

// One registered Connector, as the companion application keeps it in its registry.
struct ConnectorRecord {
    GPathName ApplicationPath;
    GPathName ContextFilePath;
    bool IsVirtualPrinter = false;
    bool IsPlugin = false;
    GString PDFSettings;
    GString ConnectorName;
    GPathName ConnectorIconPath;
    // Defaults to true, so an entry without an IsActive key reads as active.
    bool IsActive = true;

    friend bool operator==(const ConnectorRecord& a, const ConnectorRecord& b) {
        return a.ApplicationPath == b.ApplicationPath && a.ContextFilePath == b.ContextFilePath &&
               a.IsVirtualPrinter == b.IsVirtualPrinter && a.IsPlugin == b.IsPlugin && a.PDFSettings == b.PDFSettings &&
               a.ConnectorName == b.ConnectorName && a.ConnectorIconPath == b.ConnectorIconPath &&
               a.IsActive == b.IsActive;
    }
};
