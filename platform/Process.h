#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GPathName.h"

namespace platform {

using ProcessId = std::uint32_t;

ProcessId CurrentProcessId();

// Files that a started process reads its input from and writes its output to; an empty
// path keeps the caller's.
struct ProcessRedirects {
    GPathName input;
    GPathName output;
    GPathName errors;
};

// Starts `program` directly (no shell) with `arguments` after the program's own name and
// the caller's environment plus `environment`. Throws 2450 when it can't be started.
ProcessId StartProcess(const GPathName& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       const ProcessRedirects& redirects = {});

// Waits for a process started by StartProcess and returns its exit code (128 + signal
// when a signal ended it), or -1 when it is still running after `timeoutMs` (-1: no limit).
int WaitProcess(ProcessId pid, int timeoutMs = -1);

// Ends a process at once, as a crash would.
void KillProcess(ProcessId pid) noexcept;

}  // namespace platform

namespace platform {

// Asks a process to end (SIGTERM where signals exist), as a user's "stop" would.
void StopProcess(ProcessId pid) noexcept;

}  // namespace platform
