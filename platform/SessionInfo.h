#pragma once

#include <memory>
#include <vector>

#include "foundation/GString.h"

// The machine's terminal sessions and the namespaces of their named objects. Session -1
// is the global pseudo-session.
class GSessionInfo {
public:
    virtual ~GSessionInfo() = default;
    virtual int GetCurrentSession() const = 0;
    // First -1, then every session of the machine.
    virtual std::vector<int> GetSessions() const = 0;
    // The prefix of named objects of that session (empty where there are no namespaces).
    virtual GString GetNamespace(int session) const = 0;

    // The process-wide instance.
    static GSessionInfo& GetInstance();
};

namespace platform {
std::unique_ptr<GSessionInfo> CreateSessionInfo();
}
