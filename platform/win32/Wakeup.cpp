/*
 * Gives processes named, auto-reset kernel events for waking one another. CreateWakeup makes a new
 * event or joins an existing one, OpenWakeup joins only an existing one, and Signal sets the
 * event. WaitForWakeups blocks on up to 64 events at once. EventName builds each event's name from
 * the namespace, the IPC prefix and a checked name.
 */
#include "platform/Wakeup.h"

#include "foundation/GException.h"
#include "platform/SharedMemory.h"
#include "platform/win32/Win32Support.h"

namespace platform {
namespace {

// A named auto-reset event in the namespace of the queue it belongs to.
class PWin32Wakeup : public PWakeup {
public:
    explicit PWin32Wakeup(HANDLE event) : event_(event) {}
    void Signal() override { ::SetEvent(event_.Get()); }
    HANDLE Get() const { return event_.Get(); }

private:
    win32::Handle event_;
};

// Sizes are counted in UTF-8 bytes before widening. A backslash in the name would reach into
// another kernel namespace, so both separators are refused, as are empty names and embedded NULs.
std::wstring EventName(const std::string& nameSpace, const std::string& name) {
    if (name.empty() || nameSpace.size() + name.size() > SharedMemoryMaxIDSize() ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        throw GSimpleException(kErrShMemBadID);
    }
    return win32::WideFromUtf8(nameSpace) + win32::IPCObjectPrefix() + win32::WideFromUtf8(name);
}

}  // namespace

std::unique_ptr<PWakeup> CreateWakeup(const std::string& nameSpace, const std::string& name) {
    // Another kind of object under the name fails here with ERROR_INVALID_HANDLE.
    HANDLE event = ::CreateEventW(win32::UserOnlySecurity(), FALSE, FALSE, EventName(nameSpace, name).c_str());
    if (!event) ThrowPlatformError(static_cast<int>(::GetLastError()));
    return std::make_unique<PWin32Wakeup>(event);
}

std::unique_ptr<PWakeup> OpenWakeup(const std::string& nameSpace, const std::string& name) {
    // EVENT_MODIFY_STATE is the right SetEvent needs, so the returned wakeup can signal.
    HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName(nameSpace, name).c_str());
    if (!event) {
        const DWORD error = ::GetLastError();
        // When no event has this name, the caller gets null instead of an exception, so absence is
        // a result rather than an error.
        if (error == ERROR_FILE_NOT_FOUND) return nullptr;
        ThrowPlatformError(static_cast<int>(error));
    }
    return std::make_unique<PWin32Wakeup>(event);
}

bool WaitForWakeups(const std::vector<PWakeup*>& wakeups, int timeoutMs) {
    HANDLE handles[MAXIMUM_WAIT_OBJECTS];
    DWORD count = 0;
    for (PWakeup* w : wakeups) {
        // Null entries are skipped, and entries past the 64th are left out of the wait. Each
        // non-null entry must be a PWin32Wakeup.
        if (w && count < MAXIMUM_WAIT_OBJECTS) handles[count++] = static_cast<PWin32Wakeup*>(w)->Get();
    }
    // A negative timeout becomes 0, which is a poll, not an infinite wait.
    const DWORD timeout = timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs);
    if (count == 0) {
        ::Sleep(timeout);
        return false;
    }
    const DWORD result = ::WaitForMultipleObjects(count, handles, FALSE, timeout);
    // Only WAIT_OBJECT_0 through WAIT_OBJECT_0+count-1 give true; each means one event was set,
    // and being auto-reset it is now cleared. WAIT_TIMEOUT and WAIT_FAILED give false.
    return result < WAIT_OBJECT_0 + count;
}

// Events end with their last handle.
void RemoveWakeup(const std::string&, const std::string&) noexcept {}

}  // namespace platform
