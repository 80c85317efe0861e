#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/GPathName.h"
#include "platform/Process.h"

namespace mrvtest {

// The fresh folder of the running test (HOME points here).
GPathName TestFolder();

// The path for the standard library's file calls (which read narrow text in the ANSI code page on Windows).
std::filesystem::path NativePath(const GPathName& path);

// Writes bytes to a file, replacing it.
void WriteFile(const GPathName& path, const std::string& bytes);
std::string ReadFile(const GPathName& path);

// The code of the GException that `f` throws; 0 when it throws none.
int ErrorCodeOf(const std::function<void()>& f);

// Waits (bounded) until the condition holds; the caller asserts the result.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// Waits until something is at the path (at most a minute, then fails the test).
void WaitForFile(const GPathName& path);

// Runs a program to its end with its output and errors captured.
struct ToolResult {
    int code;
    std::string out, err;
};
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::pair<std::string, std::string>>& environment = {},
                   const std::string& input = {});

// Child processes: the test program runs itself again with a registered child function.
using ChildMain = std::function<int(const std::vector<std::string>& args)>;
bool RegisterChild(const char* name, ChildMain main);
platform::ProcessId SpawnChild(const std::string& name, const std::vector<std::string>& args = {});
// Waits at most `timeoutMs` and returns the exit code; kills the child and fails the test on time-out.
int WaitChild(platform::ProcessId pid, int timeoutMs = 60000);

}  // namespace mrvtest

// Defines a child process entry: MRV_TEST_CHILD(Name) { ...; return 0; } with `args` in scope.
#define MRV_TEST_CHILD(name)                                                                   \
    static int name##_ChildMain(const std::vector<std::string>& args);                         \
    static const bool name##_ChildRegistered = ::mrvtest::RegisterChild(#name, name##_ChildMain); \
    static int name##_ChildMain(const std::vector<std::string>& args)
