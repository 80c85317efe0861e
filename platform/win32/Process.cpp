/*
 * Starts programs with a quoted command line, a changed copy of the environment and optionally
 * redirected standard streams, then waits for, kills or stops them by process identifier.
 * StartProcess records each new process handle in the map behind Started(), under gStartedMutex.
 * WaitProcess uses that handle when present, otherwise opens the process by identifier, and after
 * a completed wait closes and forgets the recorded handle. KillProcess and StopProcess open the
 * process afresh and end it with exit codes 137 and 143.
 */
#include "platform/Process.h"

#include <map>
#include <mutex>

#include "foundation/GException.h"
#include "platform/win32/Win32Support.h"

namespace platform {
namespace {

using win32::Handle;

// Exit codes of a process ended from outside, as a shell reports the signals elsewhere.
constexpr UINT kKilledCode = 128 + 9;
constexpr UINT kStoppedCode = 128 + 15;

// Handles of started processes, kept until they are waited for so that the identifier stays theirs.
std::mutex gStartedMutex;
// A function-local static, so the map is built on first use; callers lock gStartedMutex around
// each access.
std::map<ProcessId, HANDLE>& Started() {
    static std::map<ProcessId, HANDLE> started;
    return started;
}

// One argument as the C runtime's command-line parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) line += L' ';
    // A non-empty argument with no space, tab, newline, vertical tab or quote goes in bare; an
    // empty one falls through and becomes "".
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += arg[i];
    }
    line += L'"';
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The caller's environment with the given variables replaced, as a block for CreateProcessW.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::pair<std::wstring, std::wstring>> extra;
    for (const auto& [key, value] : changes) extra.emplace_back(win32::WideFromUtf8(key), win32::WideFromUtf8(value));
    std::wstring block;
    if (wchar_t* env = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = env; *entry; entry += ::wcslen(entry) + 1) {
            const std::wstring text = entry;
            // Entries like "=C:=C:\x" keep the drives' current folders: their name starts after the first "=".
            const std::size_t eq = text.find(L'=', 1);
            const std::wstring name = text.substr(0, eq);
            bool replaced = false;
            // Names match case-insensitively, so a change to "path" replaces an inherited "Path";
            // replaced entries are left out and the new pairs are appended after the loop.
            for (const auto& e : extra) replaced = replaced || SameName(e.first, name);
            if (!replaced) block.append(text).push_back(L'\0');
        }
        ::FreeEnvironmentStringsW(env);
    }
    for (const auto& [key, value] : extra) block.append(key).append(L"=").append(value).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

HANDLE Inheritable(HANDLE h) {
    // The copy is inheritable with the original's access, so the child can receive a standard
    // stream the caller holds without inheritance; a null or invalid source gives null.
    HANDLE copy = nullptr;
    if (h && h != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return copy;
    }
    return nullptr;
}

HANDLE OpenRedirect(const GPathName& file, bool input) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Input must already exist and is opened for reading; output and errors are created or
    // truncated for writing; the handle is inheritable through the security attributes.
    HANDLE h = ::CreateFileW(win32::W(file.GetNativeString()), input ? GENERIC_READ : GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                             input ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) ThrowPlatformError(static_cast<int>(::GetLastError()));
    return h;
}

}  // namespace

ProcessId CurrentProcessId() { return static_cast<ProcessId>(::GetCurrentProcessId()); }

ProcessId StartProcess(const GPathName& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       const ProcessRedirects& redirects) {
    std::wstring line;
    AppendQuoted(line, win32::Wide(program.GetNativeString()));
    for (const std::string& a : arguments) AppendQuoted(line, win32::WideFromUtf8(a));
    std::wstring env = EnvironmentBlock(environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    Handle streams[3];
    // All three streams are set only when at least one is redirected; the ones not named are
    // duplicated from the caller's standard handles so the child still gets them.
    const bool redirect = !redirects.input.IsEmpty() || !redirects.output.IsEmpty() || !redirects.errors.IsEmpty();
    if (redirect) {
        const struct {
            const GPathName& file;
            DWORD standard;
        } wanted[] = {{redirects.input, STD_INPUT_HANDLE},
                      {redirects.output, STD_OUTPUT_HANDLE},
                      {redirects.errors, STD_ERROR_HANDLE}};
        for (int i = 0; i < 3; ++i) {
            streams[i].Reset(wanted[i].file.IsEmpty() ? Inheritable(::GetStdHandle(wanted[i].standard))
                                                      : OpenRedirect(wanted[i].file, i == 0));
        }
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = streams[0].Get();
        startup.hStdOutput = streams[1].Get();
        startup.hStdError = streams[2].Get();
    }
    PROCESS_INFORMATION info{};
    // Handles are inherited only when redirecting, and the program path is passed as the
    // application name, so no search path is used.
    if (!::CreateProcessW(win32::W(program.GetNativeString()), line.data(), nullptr, nullptr, redirect ? TRUE : FALSE,
                          CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr, &startup, &info)) {
        ThrowPlatformError(static_cast<int>(::GetLastError()));
    }
    ::CloseHandle(info.hThread);
    const auto pid = static_cast<ProcessId>(info.dwProcessId);
    std::lock_guard<std::mutex> guard(gStartedMutex);
    // A recorded handle under the same identifier belongs to an earlier process that was never
    // waited for; it is closed before being replaced.
    HANDLE& slot = Started()[pid];
    if (slot) ::CloseHandle(slot);
    slot = info.hProcess;
    return pid;
}

int WaitProcess(ProcessId pid, int timeoutMs) {
    HANDLE process = nullptr;
    {
        std::lock_guard<std::mutex> guard(gStartedMutex);
        const auto it = Started().find(pid);
        if (it != Started().end()) process = it->second;
    }
    Handle opened;
    if (!process) {
        opened.Reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
        if (!opened.Valid()) ThrowPlatformError(static_cast<int>(::GetLastError()));
        process = opened.Get();
    }
    // A negative timeout waits without limit; a timeout returns -1, and any other failed wait
    // throws.
    const DWORD result = ::WaitForSingleObject(process, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    if (result == WAIT_TIMEOUT) return -1;
    if (result != WAIT_OBJECT_0) ThrowPlatformError(static_cast<int>(::GetLastError()));
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) ThrowPlatformError(static_cast<int>(::GetLastError()));
    // Only a handle taken from the map is closed and erased, and only if the map still holds that
    // same handle, since StartProcess may have replaced it meanwhile.
    if (!opened.Valid()) {
        std::lock_guard<std::mutex> guard(gStartedMutex);
        const auto it = Started().find(pid);
        if (it != Started().end() && it->second == process) {
            ::CloseHandle(process);
            Started().erase(it);
        }
    }
    return static_cast<int>(code);
}

void KillProcess(ProcessId pid) noexcept {
    Handle process(::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid)));
    if (process.Valid()) ::TerminateProcess(process.Get(), kKilledCode);
}

void StopProcess(ProcessId pid) noexcept {
    // Windows has no request to end that every program hears (SIGTERM never arrives from
    // outside): the process is ended, with the exit code a shell gives a SIGTERM death.
    Handle process(::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid)));
    if (process.Valid()) ::TerminateProcess(process.Get(), kStoppedCode);
}

}  // namespace platform
