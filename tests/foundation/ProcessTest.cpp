/*
 * Spawns this test binary as a child that runs a named MRV_TEST_CHILD entry. The tests check that
 * arguments reach the child byte for byte, and that children ended from outside exit with the
 * shell's signal codes. Each child writes a file named by its first argument, and the parent reads
 * that file back or waits for it to appear.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Process.h"

namespace {

MRV_TEST_CHILD(EchoArguments) {
    std::string all;
    // Brackets around each argument make an empty argument visible as "[]" and keep neighbouring
    // arguments from merging.
    for (std::size_t i = 1; i < args.size(); ++i) all += "[" + args[i] + "]";
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(0)), all);
    // The exit code is the argument count, so the parent can confirm that all seven arrived, the
    // empty one included.
    return static_cast<int>(args.size());
}

MRV_TEST_CHILD(Sleep) {
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(0)), "up");
    // The loop never returns, so only KillProcess or StopProcess ends this child.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

TEST(Process, ArgumentsArriveUnchanged) {
    const std::string out = mrvtest::TestFolder().Child("args").ToUtf8();
    // Each argument is a case that command-line passing must keep: a space, an empty string,
    // quotes, trailing backslashes, a tab, and multi-byte UTF-8.
    const std::vector<std::string> args{out, "a b", "", "\"quoted\"", "back\\slash\\", "tab\there", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"};
    EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("EchoArguments", args)), 7);
    EXPECT_EQ(mrvtest::ReadFile(GPathName::FromUtf8(out)),
              "[a b][][\"quoted\"][back\\slash\\][tab\there][\xC3\xA9t\xC3\xA9 \xE2\x82\xAC]");
}

// Ended from outside, a process reports what a shell reports for SIGKILL and SIGTERM.
TEST(Process, KilledAndStoppedProcessesEndWithTheSignalCodes) {
    for (const bool kill : {true, false}) {
        const GPathName up = mrvtest::TestFolder().Child(kill ? "killed" : "stopped");
        const auto pid = mrvtest::SpawnChild("Sleep", {up.ToUtf8()});
        // Waiting for the file ensures the child is already looping before it is signalled.
        // WaitProcess with 0 must then return -1, meaning the child has not exited.
        mrvtest::WaitForFile(up);
        EXPECT_EQ(platform::WaitProcess(pid, 0), -1) << "still running";
        if (kill) platform::KillProcess(pid);
        else platform::StopProcess(pid);
        // 128 + 9 = 137 after KillProcess, and 128 + 15 = 143 after StopProcess.
        EXPECT_EQ(mrvtest::WaitChild(pid), kill ? 128 + 9 : 128 + 15);
    }
}
