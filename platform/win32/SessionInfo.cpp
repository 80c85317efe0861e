/*
 * Reports the current terminal session, the known sessions and the prefix that names a session's
 * kernel-object namespace, giving -1 or empty answers when the system predates session namespaces.
 * The namespace check runs once per object, when namespaces_ is initialised.
 */
#include "platform/SessionInfo.h"

#include <algorithm>
#include <string>

#include "platform/win32/Win32Support.h"

#include <wtsapi32.h>

namespace platform {
namespace {

bool HasSessionNamespaces() {
    // When the version cannot be read, session namespaces are assumed to exist.
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    // Vista (6.0) brought the session namespaces.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return !::GetVersionExW(&version) || version.dwMajorVersion >= 6;
#pragma GCC diagnostic pop
}

class PWinSessionInfo : public GSessionInfo {
public:
    int GetCurrentSession() const override {
        DWORD session = 0;
        if (!namespaces_ || !::ProcessIdToSessionId(::GetCurrentProcessId(), &session)) return -1;
        return static_cast<int>(session);
    }

    std::vector<int> GetSessions() const override {
        // -1 stands for the global namespace and leads every list, even when namespaces are
        // absent.
        std::vector<int> sessions{-1};
        if (!namespaces_) return sessions;
        WTS_SESSION_INFOW* info = nullptr;
        DWORD count = 0;
        if (::WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count) && info) {
            for (DWORD i = 0; i < count; ++i) sessions.push_back(static_cast<int>(info[i].SessionId));
            ::WTSFreeMemory(info);
        }
        // The own session is always there, even where the terminal services list none.
        const int own = GetCurrentSession();
        if (own >= 0 && std::find(sessions.begin(), sessions.end(), own) == sessions.end()) sessions.push_back(own);
        return sessions;
    }

    GString GetNamespace(int session) const override {
        if (!namespaces_) return GString();
        // Session 2, for example, gives "Session\2\", and -1 gives "Global\".
        if (session < 0) return GString(u"Global\\");
        return GString::FromAscii("Session\\" + std::to_string(session) + "\\");
    }

private:
    bool namespaces_ = HasSessionNamespaces();
};

}  // namespace

std::unique_ptr<GSessionInfo> CreateSessionInfo() { return std::make_unique<PWinSessionInfo>(); }

}  // namespace platform
