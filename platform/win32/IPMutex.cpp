#include "platform/IPMutex.h"

#include "foundation/GException.h"
#include "platform/win32/Win32Support.h"

namespace platform {
namespace {

constexpr wchar_t kGlobal[] = L"Global\\";
constexpr std::size_t kMaxName = 260;
// What a user of the mutex needs, asked for alone: another user's mutex grants no more.
constexpr DWORD kUseRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// A named Win32 mutex in the global namespace, so that processes of every session meet.
// The system releases a mutex whose holder dies and hands it to the next waiter as
// "abandoned", which counts as locked. Win32 mutexes go with their last handle, so there
// is no name to take away.
class PWin32IPMutexImp : public PIPMutex {
public:
    PWin32IPMutexImp(const std::wstring& name, ObjectUsers users) {
        const std::wstring full = kGlobal + name;
        SECURITY_ATTRIBUTES* security =
            users == ObjectUsers::kEveryUser ? win32::EveryUserSecurity(kUseRights) : win32::UserOnlySecurity();
        handle_.Reset(::OpenMutexW(kUseRights, FALSE, full.c_str()));
        // Opens one made meanwhile, asking for the same rights.
        if (!handle_.Valid()) handle_.Reset(::CreateMutexExW(security, full.c_str(), 0, kUseRights));
        if (!handle_.Valid()) ThrowPlatformError(static_cast<int>(::GetLastError()));
    }

    void Lock() override {
        const DWORD result = ::WaitForSingleObject(handle_.Get(), INFINITE);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) return;
        if (result == WAIT_FAILED) ThrowPlatformError(static_cast<int>(::GetLastError()));
        throw GSimpleException(kErrMutexLock);
    }

    bool TryToLock(int seconds) override {
        const DWORD ms = seconds <= 0 ? 0 : static_cast<DWORD>(seconds) * 1000u;
        const DWORD result = ::WaitForSingleObject(handle_.Get(), ms);
        return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }

    void Unlock() override {
        if (!::ReleaseMutex(handle_.Get())) ThrowPlatformError(static_cast<int>(::GetLastError()));
    }

    void RemoveName() noexcept override {}
    void Bind() noexcept override {}

private:
    win32::Handle handle_;
};

}  // namespace

std::unique_ptr<PIPMutex> CreateIPMutex(const std::string& name, ObjectUsers users) {
    // A backslash would reach into another namespace; names are identifiers, slashes too are refused.
    if (name.empty() || name.size() > IPMutexMaxIDSize() || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos) {
        throw GSimpleException(kErrMutexBadID);
    }
    return std::make_unique<PWin32IPMutexImp>(win32::IPCObjectPrefix() + win32::WideFromUtf8(name), users);
}

std::size_t IPMutexMaxIDSize() { return kMaxName - (sizeof kGlobal / sizeof kGlobal[0] - 1) - win32::IPCObjectPrefix().size(); }

}  // namespace platform
