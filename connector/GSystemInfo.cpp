// The process-wide instances of the platform's process and session services.
#include "platform/ProcessInfo.h"
#include "platform/SessionInfo.h"

namespace {
// When this is non-null, GetInstance answers this object instead of the platform's;
// SetInstance(nullptr) goes back to the platform's.
GProcessInfo* gProcessInfoOverride = nullptr;
}

GProcessInfo& GProcessInfo::GetInstance() {
    // The platform's object is made on the first call even when an override is set, and it lives
    // as long as the process.
    static const std::unique_ptr<GProcessInfo> platformInfo = platform::CreateProcessInfo();
    return gProcessInfoOverride ? *gProcessInfoOverride : *platformInfo;
}

void GProcessInfo::SetInstance(GProcessInfo* info) { gProcessInfoOverride = info; }

GSessionInfo& GSessionInfo::GetInstance() {
    static const std::unique_ptr<GSessionInfo> platformInfo = platform::CreateSessionInfo();
    return *platformInfo;
}
