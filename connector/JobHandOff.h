#pragma once

#include <cstdint>

#include "PrinterJob.h"

// Hands exported files to the companion application, which passes them on to a Connector.
namespace JobHandOff {

constexpr std::uint32_t kJobMessage = 145;     // payload: one job's text in UTF-8
constexpr std::uint32_t kNoticeMessage = 146;  // empty payload

// The companion's program file name on this system.
GString CompanionExecutableName();

// The job the plug-in makes for a file: the user's logon name, port "10987", one copy.
PrinterJob MakeJob(const GString& connectorName, const GPathName& path);

// Posts the job to every running, reachable companion process but this one. True when at
// least one took it; any failure ends the round and counts as what went out before it.
bool PostJob(const PrinterJob& job);

// MakeJob, then PostJob.
bool HandOff(const GString& connectorName, const GPathName& path);

}  // namespace JobHandOff
