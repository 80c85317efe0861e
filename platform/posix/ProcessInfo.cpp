/*
 * Answers process queries by reading /proc. Its numeric entries list the processes, the exe link
 * gives each executable's path, and the stat line gives state, parent and start time. Helpers
 * return empty or false when a process can't be read or has gone, so such processes drop out of
 * the lists. Executables are matched by leaf name only.
 */
#include "platform/ProcessInfo.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/UniqueFd.h"

namespace platform {
namespace {

std::vector<ProcessId> AllProcesses() {
    std::vector<ProcessId> pids;
    const posix::UniqueDir dir(::opendir("/proc"));
    if (!dir) return pids;
    while (const dirent* entry = ::readdir(dir.get())) {
        char* end = nullptr;
        // Only wholly numeric names pass the end check: "1234" gives 1234, while "self" and
        // "cpuinfo" fail.
        const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && pid > 0) pids.push_back(static_cast<ProcessId>(pid));
    }
    return pids;
}

std::string ProcFile(ProcessId pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

// The executable's path, or empty when the process can't be read (another user's, a
// kernel thread, or gone).
std::string ExecutablePath(ProcessId pid) {
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink(ProcFile(pid, "exe").c_str(), buffer.data(), buffer.size());
    // A result of 0, an error, or one that fills all 4096 bytes (possibly cut short) counts as
    // unreadable.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(n));
    // A replaced or deleted executable reads as "<path> (deleted)"; its leaf is still the name.
    static const std::string kDeleted = " (deleted)";
    // "/usr/bin/app (deleted)" becomes "/usr/bin/app".
    if (buffer.size() > kDeleted.size() && buffer.compare(buffer.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
        buffer.resize(buffer.size() - kDeleted.size());
    }
    return buffer;
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool OwnedByUser(ProcessId pid) {
    struct stat info {};
    // "/proc/PID/" is the process's directory, and its owner is compared with the effective uid.
    return ::stat(ProcFile(pid, "").c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

// The fields of /proc/PID/stat after the command name (which may hold blanks and parentheses).
std::vector<std::string> StatFields(ProcessId pid) {
    std::ifstream in(ProcFile(pid, "stat"));
    std::string line;
    std::getline(in, line);
    // The last ')' is used because the command name may itself hold ')': in "12 (a) b) S 1 …" the
    // fields are "S", "1", and so on.
    const std::size_t close = line.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(line.substr(close + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

class PPosixProcessInfo : public GProcessInfo {
public:
    std::vector<ProcessId> GetProcessesByName(const GString& exeName, bool currentUserOnly) const override {
        const std::string wanted = exeName.ToUtf8();
        std::vector<ProcessId> found;
        for (ProcessId pid : AllProcesses()) {
            if (currentUserOnly && !OwnedByUser(pid)) continue;
            const std::string path = ExecutablePath(pid);
            // ProcessExists leaves zombies out even though their exe link may still read.
            if (!path.empty() && Leaf(path) == wanted && ProcessExists(pid)) found.push_back(pid);
        }
        return found;
    }

    std::vector<GString> GetAllExecutableNames(bool currentUserOnly) const override {
        std::vector<GString> names;
        for (ProcessId pid : AllProcesses()) {
            if (currentUserOnly && !OwnedByUser(pid)) continue;
            const std::string path = ExecutablePath(pid);
            if (!path.empty()) names.push_back(GString::FromUtf8(Leaf(path)));
        }
        return names;
    }

    ProcessId GetCurrentProcessId() const override { return CurrentProcessId(); }

    bool ProcessExists(ProcessId pid) const override {
        // Larger values would turn negative as pid_t, and kill would then target a process group.
        if (pid == 0 || pid > 0x7FFFFFFFu) return false;
        // Signal 0 only probes: EPERM means the process exists but belongs to another user.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
        // A zombie has ended; only its exit status waits to be collected.
        const std::vector<std::string> fields = StatFields(pid);
        // An unreadable stat line still counts as existing.
        return fields.empty() || fields[0] != "Z";
    }

    std::vector<ProcessId> GetChildProcesses(ProcessId parent) const override {
        std::vector<ProcessId> children;
        for (ProcessId pid : AllProcesses()) {
            const std::vector<std::string> fields = StatFields(pid);
            // fields[1] is stat field 4, the parent's pid, compared as text.
            if (fields.size() > 1 && fields[1] == std::to_string(parent)) children.push_back(pid);
        }
        return children;
    }

    GPathName GetExecutablePath() const override { return GPathName::FromUtf8(ExecutablePath(CurrentProcessId())); }

    std::optional<std::uint64_t> GetProcessStartTime(ProcessId pid) const override {
        // Field 22 of the stat line; the fields kept start at field 3 (the state).
        constexpr std::size_t kStartTime = 22 - 3;
        if (pid == 0 || pid > 0x7FFFFFFFu) return std::nullopt;
        const std::vector<std::string> fields = StatFields(pid);
        // kStartTime is 19, so at least 20 fields are needed.
        if (fields.size() <= kStartTime) return std::nullopt;
        char* end = nullptr;
        errno = 0;
        const unsigned long long ticks = std::strtoull(fields[kStartTime].c_str(), &end, 10);
        // Overflow, an empty field or trailing text gives no value.
        if (errno != 0 || end == fields[kStartTime].c_str() || *end != '\0') return std::nullopt;
        return static_cast<std::uint64_t>(ticks);
    }
};

}  // namespace

std::unique_ptr<GProcessInfo> CreateProcessInfo() { return std::make_unique<PPosixProcessInfo>(); }

// The real uid, written as decimal text.
GString CurrentUserIdText() { return GString::FromAscii(std::to_string(::getuid())); }

void StopProcess(ProcessId pid) noexcept { ::kill(static_cast<pid_t>(pid), SIGTERM); }

}  // namespace platform
