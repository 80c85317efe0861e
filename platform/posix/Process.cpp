/*
 * Starts, waits for and kills child processes through posix_spawn and waitpid. StartProcess builds
 * the child's environment from the current one, with the given pairs replacing entries of the same
 * name. It passes the program path as argv[0] and opens any non-empty redirect paths in the child.
 * WaitProcess polls until the child exits or a deadline passes.
 */
#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "foundation/GException.h"

extern char** environ;

namespace platform {

ProcessId CurrentProcessId() { return static_cast<ProcessId>(::getpid()); }

ProcessId StartProcess(const GPathName& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       const ProcessRedirects& redirects) {
    const std::string path = program.ToUtf8();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // An inherited entry is dropped when any given pair has its name; giving PATH replaces the
        // inherited PATH.
        for (const auto& [key, value] : environment) replaced = replaced || key == name;
        if (!replaced) env.push_back(entry);
    }
    // The pairs are appended after the inherited entries; a key given twice appears twice.
    for (const auto& [key, value] : environment) env.push_back(key + "=" + value);

    // These pointers into path, arguments and env stay valid until posix_spawn returns. const_cast
    // is needed because the call takes char* arrays.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const struct {
        const GPathName& file;
        int fd;
        int flags;
    } streams[] = {
        {redirects.input, STDIN_FILENO, O_RDONLY},
        {redirects.output, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC},
        {redirects.errors, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC},
    };
    // The reserve of 3 means push_back never reallocates, so the c_str pointers already passed to
    // addopen stay valid.
    std::vector<std::string> files;
    files.reserve(3);
    for (const auto& s : streams) {
        if (s.file.IsEmpty()) continue;
        files.push_back(s.file.ToUtf8());
        ::posix_spawn_file_actions_addopen(&actions, s.fd, files.back().c_str(), s.flags, 0600);
    }
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno.
    if (error != 0) ThrowPlatformError(error);
    return static_cast<ProcessId>(pid);
}

int WaitProcess(ProcessId pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // A negative timeout blocks; otherwise WNOHANG polls every 5 ms.
        const pid_t done = ::waitpid(static_cast<pid_t>(pid), &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) ThrowPlatformError(errno);
        // The result is the exit code, or 128 plus the signal number: a child killed by SIGKILL
        // (9) gives 137.
        if (done > 0) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // -1 means the child is still running at the deadline; a timeout of 0 checks once.
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void KillProcess(ProcessId pid) noexcept { ::kill(static_cast<pid_t>(pid), SIGKILL); }

}  // namespace platform
