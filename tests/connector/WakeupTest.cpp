// Receivers woken by their senders, between real processes.
#include <fstream>
#include <thread>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GPPIPCManager.h"
#include "foundation/GIdleTick.h"
#include "platform/File.h"

namespace {

bool FileExists(const std::string& path) { return platform::FileExists(GPathName::FromUtf8(path)); }

// Appends each payload as a line.
class LineReceiver : public GPPIPCReceiver {
public:
    explicit LineReceiver(std::string path) : path_(std::move(path)) {}
    void Receive(std::uint32_t, std::uint32_t, const GBuffer& payload) override {
        std::ofstream(path_, std::ios::app) << payload.Bytes() << '\n';
    }

private:
    std::string path_;
};

// Listens for 145 as the companion does: a tick, then a wait on its wake-up of at most
// TICK ms, until "<out>.stop" appears. A TICK of 0 registers and never takes anything.
MRV_TEST_CHILD(WakingListener) {
    const std::string out = args.at(0);
    const int tickMs = std::stoi(args.at(1));
    StartIPCLayer();
    {
        LineReceiver receiver(out);
        GPPIPCManager& manager = *GPPIPCManager::GetInstance();
        manager.Subscribe(145, &receiver);
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".ready"), "");
        while (tickMs == 0) std::this_thread::sleep_for(std::chrono::hours(1));
        while (!FileExists(out + ".stop")) {
            SendIdleTick();
            manager.WaitForMessages(tickMs);
        }
        manager.Leave();
    }
    EndIPCLayer();
    return 0;
}

class Wakeup : public bustest::BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        manager_ = GPPIPCManager::GetInstance();
    }
    std::string Out(const std::string& name) const { return mrvtest::TestFolder().ToUtf8() + "/" + name; }

    platform::ProcessId StartListener(const std::string& out, int tickMs) {
        const auto pid = mrvtest::SpawnChild("WakingListener", {out, std::to_string(tickMs)});
        children_.push_back(pid);
        EXPECT_TRUE(bustest::WaitUntil([&] { return FileExists(out + ".ready"); }));
        return pid;
    }
    std::uint32_t RegistrationOf(platform::ProcessId pid) {
        for (const auto& e : manager_->GetRegistryEntries()) {
            if (e.process == pid) return e.registration;
        }
        return 0;
    }
    std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    GPPIPCManager* manager_ = nullptr;
};

TEST_F(Wakeup, AWaitingReceiverIsWokenBySendersAndTicksForThoseThatSetNoWakeup) {
    const struct {
        const char* what;
        int tickMs;
        bool olderSender;  // writes the record itself, setting no wake-up
    } cases[] = {
        // A minute is far beyond the sender's 3.3 s: only the wake-up brings it in time.
        {"a sender that sets the wake-up reaches a receiver whose tick is a minute", 60000, false},
        {"a record from a sender that knows no wake-up is taken on the tick", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Out(c.olderSender ? "older" : "woken");
        const auto pid = StartListener(out, c.tickMs);
        if (c.olderSender) {
            GPPIPCQueue queue(bustest::OwnNamespace(), pid, RegistrationOf(pid));
            GPPIPCQueue::Placement placed;
            ASSERT_TRUE(queue.Write(platform::CurrentProcessId(), 145, GBuffer("job"), false, &placed));
            EXPECT_TRUE(bustest::WaitUntil([&] { return !queue.Holds(placed); }));
        } else {
            EXPECT_TRUE(manager_->Send(pid, 145, GBuffer("job")));
        }
        EXPECT_TRUE(bustest::WaitUntil([&] { return Lines(out) == std::vector<std::string>{"job"}; }));
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".stop"), "");
        // The stop is seen on the next tick at the latest; a send wakes it sooner.
        manager_->Send(pid, 145, GBuffer("stop"));
        EXPECT_EQ(Finish(pid), 0);
    }
}

TEST_F(Wakeup, ASendWhoseReceiverDiesWhileItWaitsFailsAndTheWakeupGoesWithTheQueue) {
    const std::string out = Out("dies");
    const auto pid = StartListener(out, 0);
    const std::uint32_t registration = RegistrationOf(pid);
    const std::string wakeup = GPPIPCQueue::GetWakeupName(pid, registration);
    EXPECT_TRUE(bustest::ObjectExists(wakeup, bustest::OwnNamespace()));
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        platform::KillProcess(pid);
    });
    EXPECT_FALSE(manager_->Send(pid, 145, GBuffer("never taken")));
    killer.join();
    Finish(pid);
    // A send to the dead process removes its entries, its queue and its wake-up.
    EXPECT_FALSE(manager_->Send(pid, 145, GBuffer("to the dead")));
    EXPECT_FALSE(bustest::ObjectExists(wakeup, bustest::OwnNamespace()));
    EXPECT_FALSE(bustest::HasQueueObjects(pid, {registration}));
}

}  // namespace
