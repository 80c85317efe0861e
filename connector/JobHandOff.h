#pragma once

#include <cstdint>

#include "PrinterJob.h"

// Hands exported files to the companion application, which passes them on to a Connector.
namespace JobHandOff {

constexpr std::uint32_t kJobMessage = 145;     // payload: one job's text in UTF-8
constexpr std::uint32_t kNoticeMessage = 146;  // empty payload

// The companion's program file name on this system.
GString CompanionExecutableName();

// The name of the user who exports: the logon name from the user database; where that has
// no entry for the user (as in many containers), LOGNAME, then USER, then the numeric user id.
GString UserName();

// The job the plug-in makes for a file: the user's name, port "10987", one copy.
PrinterJob MakeJob(const GString& connectorName, const GPathName& path);

// Posts the job to every running, reachable companion process but this one. True when at
// least one took it from its queue; a job that is not valid is never posted. Any failure
// ends the round and counts as what was taken before it.
bool PostJob(const PrinterJob& job);

// MakeJob, then PostJob.
bool HandOff(const GString& connectorName, const GPathName& path);

}  // namespace JobHandOff
