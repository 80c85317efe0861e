#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/GPathName.h"
#include "platform/Process.h"

// The processes of the machine.
class GProcessInfo {
public:
    virtual ~GProcessInfo() = default;
    // The processes whose executable's file name is exactly `exeName`; processes that can't
    // be read are skipped. `currentUserOnly` limits the search to the user's own processes.
    virtual std::vector<platform::ProcessId> GetProcessesByName(const GString& exeName,
                                                                bool currentUserOnly = false) const = 0;
    // The executable file names of all processes that can be read.
    virtual std::vector<GString> GetAllExecutableNames(bool currentUserOnly = false) const = 0;
    virtual platform::ProcessId GetCurrentProcessId() const = 0;
    // False for a process that has ended, even when its parent has not yet collected it.
    virtual bool ProcessExists(platform::ProcessId pid) const = 0;
    virtual std::vector<platform::ProcessId> GetChildProcesses(platform::ProcessId pid) const = 0;
    // When the process started, in the platform's own unit (clock ticks after boot on Linux,
    // the creation FILETIME on Windows): the same for the whole life of a process, so a later
    // process that got the same id answers another number. Nothing when it can't be read
    // (no such process, or one that may not be asked).
    virtual std::optional<std::uint64_t> GetProcessStartTime(platform::ProcessId pid) const {
        (void)pid;
        return std::nullopt;
    }
    virtual GPathName GetExecutablePath() const = 0;

    // The process-wide instance: the platform's unless one was set.
    static GProcessInfo& GetInstance();
    // Replaces the instance (nullptr returns to the platform's); the caller keeps ownership.
    static void SetInstance(GProcessInfo* info);
};

namespace platform {
std::unique_ptr<GProcessInfo> CreateProcessInfo();
// The numeric identity of the user who runs this process, as text: the user id on POSIX
// systems, the security identifier ("S-1-5-...") on Windows; empty when there is none.
GString CurrentUserIdText();
}
