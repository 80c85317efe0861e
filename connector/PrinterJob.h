#pragma once

#include <cstdint>

#include "foundation/GBuffer.h"
#include "foundation/GPathName.h"

// One job for the companion application: a file (or package folder) for a Connector.
struct PrinterJob {
    GString UserName;
    GPathName JobPath;
    GString PrinterName;
    GString PortName;
    std::int32_t CopyCount = 0;
    GString PrinterID;

    // User, path, Connector and port are given, and at least one copy.
    bool IsValid() const;

    // The job as dictionary text, and back: keys that are missing leave their field empty.
    GString ToText() const;
    static PrinterJob FromText(const GString& text);
    // The text as UTF-8: the payload of a job message.
    GBuffer ToPayload() const { return GBuffer(ToText().ToUtf8()); }
    static PrinterJob FromPayload(const GBuffer& payload) { return FromText(GString::FromUtf8(payload.View())); }

    friend bool operator==(const PrinterJob& a, const PrinterJob& b) {
        return a.UserName == b.UserName && a.JobPath == b.JobPath && a.PrinterName == b.PrinterName &&
               a.PortName == b.PortName && a.CopyCount == b.CopyCount && a.PrinterID == b.PrinterID;
    }
};
