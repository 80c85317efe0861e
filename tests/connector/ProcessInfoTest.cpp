/*
 * Tests the process lookup singleton against a real idle child spawned from this same test
 * executable, so the child and the test share one executable name. The child is found by exact
 * name, as a child of this process and in the list of all names. It is then killed and later
 * reaped, and the test checks how lookups answer in between. A fake subclass shows that the
 * singleton can be replaced and then restored.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/ProcessInfo.h"

namespace {

// The child does nothing until it is killed, so it lives for as long as the test needs it.
MRV_TEST_CHILD(Idle) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

bool Contains(const std::vector<platform::ProcessId>& pids, platform::ProcessId pid) {
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

TEST(ProcessInfo, FindsProcessesByTheExactNameOfTheirExecutable) {
    GProcessInfo& info = GProcessInfo::GetInstance();
    const GString leaf = platform::GetExecutableFile().LeafName();
    const auto child = mrvtest::SpawnChild("Idle");
    // A freshly spawned child may not be listed at once, so the test polls until it appears before
    // asserting anything.
    ASSERT_TRUE(bustest::WaitUntil([&] { return Contains(info.GetProcessesByName(leaf), child); }));
    const auto found = info.GetProcessesByName(leaf);
    EXPECT_TRUE(Contains(found, info.GetCurrentProcessId()));
    EXPECT_TRUE(Contains(info.GetProcessesByName(leaf, true), child));
    // Only the whole name matches.
    GString shorter = leaf;
    // Dropping the last code unit leaves a prefix of the real name, which must not match.
    shorter.Units().pop_back();
    EXPECT_FALSE(Contains(info.GetProcessesByName(shorter), child));
    EXPECT_FALSE(Contains(info.GetProcessesByName(leaf + GString(u".exe")), child));
    const auto names = info.GetAllExecutableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), leaf), names.end());

    EXPECT_TRUE(Contains(info.GetChildProcesses(info.GetCurrentProcessId()), child));
    EXPECT_TRUE(info.ProcessExists(child));
    platform::KillProcess(child);
    // Not yet collected by its parent, the child is a zombie: it no longer exists.
    EXPECT_TRUE(bustest::WaitUntil([&] { return !info.ProcessExists(child); }));
    EXPECT_FALSE(Contains(info.GetProcessesByName(leaf), child));
    // Once reaped, the child still does not exist, just as while it was unreaped.
    mrvtest::WaitChild(child);
    EXPECT_FALSE(info.ProcessExists(child));
    // Process id 0 is not reported as existing.
    EXPECT_FALSE(info.ProcessExists(0));
}

TEST(ProcessInfo, KnowsItsOwnProcessAndExecutable) {
    GProcessInfo& info = GProcessInfo::GetInstance();
    EXPECT_EQ(info.GetCurrentProcessId(), platform::CurrentProcessId());
    EXPECT_TRUE(info.ProcessExists(info.GetCurrentProcessId()));
    EXPECT_EQ(info.GetExecutablePath(), platform::GetExecutableFile());
}

// Every query is overridden with a fixed answer; only GetCurrentProcessId's 7 is checked below.
class FakeInfo : public GProcessInfo {
public:
    std::vector<platform::ProcessId> GetProcessesByName(const GString&, bool) const override { return {42}; }
    std::vector<GString> GetAllExecutableNames(bool) const override { return {}; }
    platform::ProcessId GetCurrentProcessId() const override { return 7; }
    bool ProcessExists(platform::ProcessId) const override { return true; }
    std::vector<platform::ProcessId> GetChildProcesses(platform::ProcessId) const override { return {}; }
    GPathName GetExecutablePath() const override { return {}; }
};

TEST(ProcessInfo, InstanceCanBeReplacedAndRestored) {
    FakeInfo fake;
    GProcessInfo::SetInstance(&fake);
    EXPECT_EQ(GProcessInfo::GetInstance().GetCurrentProcessId(), 7u);
    // Passing null puts the real instance back rather than leaving no instance.
    GProcessInfo::SetInstance(nullptr);
    EXPECT_EQ(GProcessInfo::GetInstance().GetCurrentProcessId(), platform::CurrentProcessId());
}

}  // namespace
