#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A named auto-reset signal that a process waits on and others set: the waiter sleeps until
// it is set (or a timeout), and a wait that returns clears it. Set while nobody waits, the
// next wait returns at once. `nameSpace` and `name` as for shared memory blocks; only the
// user's own processes reach it.
class PWakeup {
public:
    virtual ~PWakeup() = default;
    // Sets it; never blocks. Setting one nobody waits on does nothing.
    virtual void Signal() = 0;
};

// Opens the wake-up to wait on, creating it when missing. Throws when it can't be made or
// the name holds something else.
std::unique_ptr<PWakeup> CreateWakeup(const std::string& nameSpace, const std::string& name);
// Opens a wake-up to set it; null when there is none (or, on POSIX, nobody waits on it).
std::unique_ptr<PWakeup> OpenWakeup(const std::string& nameSpace, const std::string& name);
// Waits until one of the wake-ups (made by CreateWakeup) is set, the timeout passes or a
// signal handler runs; clears those it found set. True when one was set.
bool WaitForWakeups(const std::vector<PWakeup*>& wakeups, int timeoutMs);
// Takes the name away (where named objects outlive their users); openers keep theirs.
void RemoveWakeup(const std::string& nameSpace, const std::string& name) noexcept;

}  // namespace platform
