/*
 * Lists running processes and answers questions about them: by executable name, by parent, whether
 * they still run and when they started, with an optional filter to the current user's processes.
 * Each listing takes a fresh toolhelp snapshot of identifiers and parents, and reads a name by
 * opening the process and asking for its main module. The user filter, UserProcesses, is built
 * once per listing from the terminal services' process list and falls back to reading each
 * process's token when that list is empty or unavailable.
 */
#include "platform/ProcessInfo.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/win32/Win32Support.h"

#include <psapi.h>
#include <sddl.h>
#include <tlhelp32.h>
#include <wtsapi32.h>

namespace platform {
namespace {

using win32::Handle;

struct ProcessEntry {
    ProcessId pid;
    ProcessId parent;
};

std::vector<ProcessEntry> Snapshot() {
    std::vector<ProcessEntry> entries;
    Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid()) return entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // Process32FirstW and Process32NextW fill the same entry, whose dwSize must be set before the
    // first call.
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        entries.push_back({static_cast<ProcessId>(entry.th32ProcessID), static_cast<ProcessId>(entry.th32ParentProcessID)});
    }
    return entries;
}

// The leaf of the process's main module, or empty when the process can't be opened or read.
GString ExecutableName(ProcessId pid) {
    Handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, static_cast<DWORD>(pid)));
    if (!process.Valid()) return GString();
    std::vector<wchar_t> buffer(32768);
    const DWORD n = ::K32GetModuleFileNameExW(process.Get(), nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A count at or past the buffer's size means the path was cut, which gives an empty name, as a
    // failed call does.
    if (n == 0 || n >= buffer.size()) return GString();
    std::wstring path(buffer.data(), n);
    const std::size_t slash = path.find_last_of(L"\\/");
    return win32::FromWide(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

bool OwnedByUserThroughToken(ProcessId pid) {
    const PSID user = win32::CurrentUserSid();
    if (!user) return false;
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    HANDLE token = nullptr;
    if (!process.Valid() || !::OpenProcessToken(process.Get(), TOKEN_QUERY, &token)) return false;
    Handle closer(token);
    // The first call, with no buffer, only reports the needed size; a size of zero makes the
    // process count as not the user's.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size ? size : 1);
    return size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
           ::EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, user);
}

// The processes of the current user, found through the terminal services and the user's
// SID; where the terminal services list no process, each process's token is asked.
class UserProcesses {
public:
    UserProcesses() {
        const PSID user = win32::CurrentUserSid();
        WTS_PROCESS_INFOW* info = nullptr;
        DWORD count = 0;
        if (user && ::WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count) && info) {
            for (DWORD i = 0; i < count; ++i) {
                if (info[i].pUserSid && ::IsValidSid(info[i].pUserSid) && ::EqualSid(info[i].pUserSid, user)) {
                    pids_.insert(static_cast<ProcessId>(info[i].ProcessId));
                }
            }
            // A list that came back empty leaves listed_ false, so Contains falls back to the
            // token check instead of rejecting every process.
            listed_ = count > 0;
            ::WTSFreeMemory(info);
        }
    }
    bool Contains(ProcessId pid) const { return listed_ ? pids_.count(pid) > 0 : OwnedByUserThroughToken(pid); }

private:
    std::set<ProcessId> pids_;
    bool listed_ = false;
};

class PWin32ProcessInfo : public GProcessInfo {
public:
    std::vector<ProcessId> GetProcessesByName(const GString& exeName, bool currentUserOnly) const override {
        std::vector<ProcessId> found;
        std::optional<UserProcesses> mine;
        if (currentUserOnly) mine.emplace();
        for (const ProcessEntry& entry : Snapshot()) {
            if (mine && !mine->Contains(entry.pid)) continue;
            // Only the leaf of the main module is compared, so an exeName that holds a folder path
            // never matches.
            if (ExecutableName(entry.pid) == exeName) found.push_back(entry.pid);
        }
        return found;
    }

    std::vector<GString> GetAllExecutableNames(bool currentUserOnly) const override {
        std::vector<GString> names;
        std::optional<UserProcesses> mine;
        if (currentUserOnly) mine.emplace();
        for (const ProcessEntry& entry : Snapshot()) {
            if (mine && !mine->Contains(entry.pid)) continue;
            GString name = ExecutableName(entry.pid);
            // Unreadable processes are skipped, and two instances of one program add its name
            // twice.
            if (!name.IsEmpty()) names.push_back(std::move(name));
        }
        return names;
    }

    ProcessId GetCurrentProcessId() const override { return CurrentProcessId(); }

    bool ProcessExists(ProcessId pid) const override {
        // Identifier 0 is answered false without asking the system.
        if (pid == 0) return false;
        Handle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
        // Another user's process may refuse to be opened; it still exists.
        if (!process.Valid()) return ::GetLastError() == ERROR_ACCESS_DENIED;
        // An ended process whose handles are still held is signalled.
        return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
    }

    std::vector<ProcessId> GetChildProcesses(ProcessId parent) const override {
        std::vector<ProcessId> children;
        for (const ProcessEntry& entry : Snapshot()) {
            // The pid check skips an entry that lists itself as its own parent, and ProcessExists
            // drops entries that ended after the snapshot.
            if (entry.parent == parent && entry.pid != parent && ProcessExists(entry.pid)) children.push_back(entry.pid);
        }
        return children;
    }

    std::optional<std::uint64_t> GetProcessStartTime(ProcessId pid) const override {
        if (pid == 0) return std::nullopt;
        Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
        if (!process.Valid()) return std::nullopt;
        FILETIME creation{}, ended{}, kernel{}, user{};
        if (!::GetProcessTimes(process.Get(), &creation, &ended, &kernel, &user)) return std::nullopt;
        // The creation time as a FILETIME count of 100-nanosecond intervals; a high part of 1 and
        // a low part of 2 give 4294967298.
        return (static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
    }

    GPathName GetExecutablePath() const override {
        std::vector<wchar_t> buffer(32768);
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        return n == 0 || n >= buffer.size() ? GPathName() : GPathName(win32::FromWide(buffer.data(), n));
    }
};

}  // namespace

std::unique_ptr<GProcessInfo> CreateProcessInfo() { return std::make_unique<PWin32ProcessInfo>(); }

GString CurrentUserIdText() {
    const PSID user = win32::CurrentUserSid();
    wchar_t* text = nullptr;
    // The SID's text is allocated by the system and freed with LocalFree once it has been copied.
    if (!user || !::ConvertSidToStringSidW(user, &text)) return GString();
    const GString id = win32::FromWide(std::wstring(text));
    ::LocalFree(text);
    return id;
}

}  // namespace platform
