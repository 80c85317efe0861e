/*
 * Provides the helpers that tests share: the running test's folder from MRV_TEST_DIR, byte-exact
 * file reading and writing, polling waits, and running an external program with its input and
 * output redirected to files. Child processes come from a name-to-function registry, which
 * MRV_TEST_CHILD fills during static initialisation. SpawnChild starts the test executable again
 * with "--mrv-child" and the name, and the test program's main looks the name up in that same
 * registry.
 */
#include "TestSupport.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace mrvtest {

// A function-local static is built on first use, so registrations made from other files' static
// initialisers find the map ready, whatever the order of initialisation.
std::map<std::string, ChildMain>& Children() {
    static std::map<std::string, ChildMain> children;
    return children;
}

// u8path reads the UTF-8 text as UTF-8, so paths outside the ANSI code page survive on Windows.
std::filesystem::path NativePath(const GPathName& path) { return std::filesystem::u8path(path.ToUtf8()); }

GPathName TestFolder() { return GPathName::FromUtf8(platform::GetEnvironment("MRV_TEST_DIR")); }

// A failed write is reported as a fatal assertion, but it returns only from this function, so the
// calling test goes on.
void WriteFile(const GPathName& path, const std::string& bytes) {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path.ToUtf8();
}

std::string ReadFile(const GPathName& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Only GException is caught; any other exception passes through to the caller.
int ErrorCodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const GException& e) {
        return e.GetCode();
    }
    return 0;
}

// The condition is checked before the deadline, so a condition that already holds returns true
// even with a zero time-out; otherwise it is polled every 5 ms.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Reports a non-fatal failure after one minute and returns, so the caller goes on as if the file
// were there.
void WaitForFile(const GPathName& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!platform::FileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "nothing appeared at " << path.ToUtf8();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The static counter gives each call its own files (tool1.in, tool1.out, ...) in the test folder;
// the input file is always written, even when empty, before the program starts.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment, const std::string& input) {
    static int run = 0;
    const std::string n = std::to_string(++run);
    const platform::ProcessRedirects io{TestFolder().Child("tool" + n + ".in"), TestFolder().Child("tool" + n + ".out"),
                                        TestFolder().Child("tool" + n + ".err")};
    WriteFile(io.input, input);
    const int code = WaitChild(platform::StartProcess(GPathName::FromUtf8(program), args, environment, io));
    return {code, ReadFile(io.output), ReadFile(io.errors)};
}

// Returns a bool only so that MRV_TEST_CHILD can use the call to initialise a static constant.
bool RegisterChild(const char* name, ChildMain main) {
    Children()[name] = std::move(main);
    return true;
}

// The first two arguments match what the test program's main checks ("--mrv-child", then the
// name); the rest reach the child function as `args`.
platform::ProcessId SpawnChild(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> all{"--mrv-child", name};
    all.insert(all.end(), args.begin(), args.end());
    return platform::StartProcess(platform::GetExecutableFile(), all);
}

// A result of -1 means the child still runs; it is then killed and waited for, so no process is
// left behind, and -1 is returned.
int WaitChild(platform::ProcessId pid, int timeoutMs) {
    const int code = platform::WaitProcess(pid, timeoutMs);
    if (code == -1) {
        platform::KillProcess(pid);
        platform::WaitProcess(pid);
        ADD_FAILURE() << "child process " << pid << " did not end within " << timeoutMs << " ms";
    }
    return code;
}

}  // namespace mrvtest
