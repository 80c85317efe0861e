// Named objects are kernel objects: a block's data a file mapping in its namespace, a
// mutex in Global\ ; both end with their last handle.
#include <windows.h>

#include "BusTestSupport.h"

namespace bustest {

namespace {

// Copies the string's units one by one into a wide string, for the wide-character API calls below.
std::wstring Wide(const std::string& text) {
    const GString s = GString::FromUtf8(text);
    return std::wstring(s.Units().begin(), s.Units().end());
}

// Unlike the POSIX prefix, no user id is part of the name.
std::wstring Prefix() { return Wide(platform::GetEnvironment("MRV_IPC_NAMESPACE") + "."); }

}  // namespace

// Kernel objects end with their last handle, so none outlive the processes holding them.
const bool kObjectsOutliveProcesses = false;

bool ObjectExists(const std::string& name, const GString& nameSpace) {
    HANDLE h = nullptr;
    if (name.rfind("MrvShD", 0) == 0) {
        h = ::OpenFileMappingW(FILE_MAP_READ, FALSE, (Wide(nameSpace.ToUtf8()) + Prefix() + Wide(name)).c_str());
    } else if (name.rfind("MrvWk", 0) == 0) {
        h = ::OpenEventW(SYNCHRONIZE, FALSE, (Wide(nameSpace.ToUtf8()) + Prefix() + Wide(name)).c_str());
    } else {
        h = ::OpenMutexW(SYNCHRONIZE, FALSE, (L"Global\\" + Prefix() + Wide(name)).c_str());
    }
    // Each open asks only for the least access right. The handle is closed at once, so the probe
    // does not keep the object alive.
    if (!h) return false;
    ::CloseHandle(h);
    return true;
}

// Each registration gives a name like "MrvShDP42MQ7" for pid 42 and registration 7. It is looked
// for in the test's own namespace and in the session namespace for -1. The first hit ends the
// search.
bool HasQueueObjects(platform::ProcessId pid, const std::vector<std::uint32_t>& registrations) {
    for (std::uint32_t registration : registrations) {
        const std::string name = "MrvShDP" + std::to_string(pid) + "MQ" + std::to_string(registration);
        if (ObjectExists(name, OwnNamespace()) || ObjectExists(name, GSessionInfo::GetInstance().GetNamespace(-1))) {
            return true;
        }
    }
    return false;
}

}  // namespace bustest
