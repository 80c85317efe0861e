#include "platform/SessionInfo.h"

namespace platform {
namespace {

// Linux has no terminal-session namespaces: everything is the global pseudo-session.
class PPosixSessionInfo : public GSessionInfo {
public:
    int GetCurrentSession() const override { return -1; }
    std::vector<int> GetSessions() const override { return {-1}; }
    GString GetNamespace(int) const override { return GString(); }
};

}  // namespace

std::unique_ptr<GSessionInfo> CreateSessionInfo() { return std::make_unique<PPosixSessionInfo>(); }

}  // namespace platform
