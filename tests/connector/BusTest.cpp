// The message bus between real processes.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GPPIPCManager.h"
#include "foundation/GException.h"
#include "foundation/GIdleTick.h"
#include "foundation/GLog.h"
#include "platform/File.h"
#include "platform/ProcessInfo.h"
#include "platform/SessionInfo.h"

namespace {

// Wraps the platform check so that plain UTF-8 paths, as built by Out, can be tested for the
// marker files the child processes write.
bool FileExists(const std::string& path) { return platform::FileExists(GPathName::FromUtf8(path)); }

// Reads a file as lines with the newline stripped; a file that does not exist yet gives an empty
// vector.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Appends "sender message payload" (or "#size" for long payloads) to a file per message.
class FileReceiver : public GPPIPCReceiver {
public:
    explicit FileReceiver(std::string path) : path_(std::move(path)) {}
    // Opens the file in append mode on every message, so the lines stay in arrival order and are
    // on disk when the child exits. A payload under 100 bytes is written as it is; a longer one
    // becomes "#" and its size, e.g. 32740 bytes gives "#32740".
    void Receive(std::uint32_t sender, std::uint32_t message, const GBuffer& payload) override {
        std::ofstream out(path_, std::ios::app);
        out << sender << ' ' << message << ' '
            << (payload.Size() < 100 ? payload.Bytes() : "#" + std::to_string(payload.Size())) << '\n';
        ++count;
    }
    int count = 0;

private:
    std::string path_;
};

// Listens for 145 and 146, ticking every 10 ms, until it has `count` messages or the file
// "<out>.stop" appears. With "wait", it registers but ticks only once "<out>.go" appears;
// with "late", it writes "<out>.started" and registers only once "<out>.go" appears.
MRV_TEST_CHILD(Listener) {
    // Arguments are the output path, the number of messages to wait for (0 means until
    // "<out>.stop" appears), and an optional "wait" or "late".
    const std::string out = args.at(0);
    const int count = std::stoi(args.at(1));
    const bool wait = args.size() > 2 && args[2] == "wait";
    const bool late = args.size() > 2 && args[2] == "late";
    // The layer is started before the "late" pause, but the process only enters the registry when
    // it subscribes, so during that pause it has no entry of its own.
    StartIPCLayer();
    if (late) {
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".started"), "");
        while (!FileExists(out + ".go")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        // The block ends the receiver's life before EndIPCLayer runs.
        FileReceiver receiver(out);
        GPPIPCManager::GetInstance()->Subscribe(145, &receiver);
        GPPIPCManager::GetInstance()->Subscribe(146, &receiver);
        // "<out>.ready" is written only after both subscriptions, so a parent that sees it can
        // already find the listener in the registry.
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".ready"), "");
        while (wait && !FileExists(out + ".go")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Messages are only dispatched by SendIdleTick, so with "wait" the queue fills up untaken
        // until "<out>.go" appears.
        while ((count == 0 || receiver.count < count) && !FileExists(out + ".stop")) {
            SendIdleTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EndIPCLayer();
    return 0;
}

// Sends "<prefix><i>" for i < count to a process; exits 1 when one was not taken.
MRV_TEST_CHILD(Sender) {
    StartIPCLayer();
    // Arguments are the target process id, a payload prefix and a message count; the count is
    // parsed again on each pass of the loop.
    const auto target = static_cast<std::uint32_t>(std::stoul(args.at(0)));
    int failures = 0;
    for (int i = 0; i < std::stoi(args.at(2)); ++i) {
        // Each send that returns false counts as a failure; it does not stop the loop, and any
        // failure makes the exit code 1.
        if (!GPPIPCManager::GetInstance()->Send(target, 145, GBuffer(args.at(1) + std::to_string(i)))) ++failures;
    }
    EndIPCLayer();
    return failures == 0 ? 0 : 1;
}

// Holds the registry's mutex until it is killed.
MRV_TEST_CHILD(RegistryHolder) {
    StartIPCLayer();
    // Opens the registry block itself and holds its lock for the rest of the process's life, so
    // the parent can kill it while the lock is held.
    GSharedMemoryBase registry(bustest::OwnNamespace(), "GIPC_PP");
    GSharedMemoryLocker locker(registry);
    // The marker file is written only once the lock is taken, which is what the parent waits for
    // before killing.
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(0)), "");
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// Never starts the IPC layer and exits after 200 ms, so it is a running process that never
// registers.
MRV_TEST_CHILD(ShortLived) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}

class Bus : public bustest::BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        // BusTest::SetUp has already started the IPC layer, so the instance taken here is the live
        // manager; tests that restart the layer must take it again.
        manager_ = GPPIPCManager::GetInstance();
    }

    // Every output and marker path lives in the test folder, so files of one test do not meet
    // those of another.
    std::string Out(const std::string& name) const { return mrvtest::TestFolder().ToUtf8() + "/" + name; }

    // Starts a listener and waits until it is registered (with "late", until it runs).
    platform::ProcessId StartListener(const std::string& out, int count, bool wait = false, bool late = false) {
        std::vector<std::string> args{out, std::to_string(count)};
        if (wait) args.push_back("wait");
        if (late) args.push_back("late");
        // The pid is tracked in children_ at once, so TearDown kills the listener if the test
        // stops before Finish.
        const auto pid = mrvtest::SpawnChild("Listener", args);
        children_.push_back(pid);
        // With "late" the listener writes ".ready" only after ".go", so waiting for ".ready" here
        // would never end; ".started" is waited for instead.
        EXPECT_TRUE(bustest::WaitUntil([&] { return FileExists(out + (late ? ".started" : ".ready")); }));
        return pid;
    }

    // A process can hold more than one registration, so this returns every registration listed
    // under the pid, in registry order.
    std::vector<std::uint32_t> RegistrationsOf(platform::ProcessId pid) {
        std::vector<std::uint32_t> registrations;
        for (const auto& e : manager_->GetRegistryEntries()) {
            if (e.process == pid) registrations.push_back(e.registration);
        }
        return registrations;
    }


    // The registrations are passed along because on some systems the queue objects can only be
    // looked up by name, not listed.
    bool HasQueueObjects(platform::ProcessId pid) {
        std::vector<std::uint32_t> registrations;
        for (const auto& e : manager_->GetRegistryEntries()) {
            if (e.process == pid) registrations.push_back(e.registration);
        }
        return bustest::HasQueueObjects(pid, registrations);
    }

    bool Registered(platform::ProcessId pid) {
        for (const auto& e : manager_->GetRegistryEntries()) {
            if (e.process == pid) return true;
        }
        return false;
    }

    GPPIPCManager* manager_ = nullptr;
};

TEST_F(Bus, ListenerIsReachableReceivesAndLeavesCleanly) {
    // The fixture subscribes nothing, so the test process itself has no registry entry.
    EXPECT_EQ(manager_->GetProcessState(platform::CurrentProcessId()), GPPIPCManager::kNotRegistered);
    const std::string out = Out("listener");
    // A count of 2 makes the listener exit by itself after the two sends below.
    const auto pid = StartListener(out, 2);
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kReachable);
    EXPECT_TRUE(HasQueueObjects(pid));
    EXPECT_TRUE(manager_->Send(pid, 145, GBuffer("job one")));
    EXPECT_TRUE(manager_->Send(pid, 146, GBuffer()));
    EXPECT_EQ(Finish(pid), 0);
    const std::string me = std::to_string(platform::CurrentProcessId());
    // The empty payload of message 146 leaves the line ending in a space after the message number.
    EXPECT_EQ(Lines(out), (std::vector<std::string>{me + " 145 job one", me + " 146 "}));
    // It left the registry and took its queues with it.
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kNotRegistered);
    EXPECT_FALSE(HasQueueObjects(pid));
    // With no entry left for the pid, Send returns false instead of throwing.
    EXPECT_FALSE(manager_->Send(pid, 145, GBuffer("nobody")));
}

TEST_F(Bus, TheLargestMessageFitsAnEmptyQueueAndOneByteMoreIsRefused) {
    const std::string out = Out("large");
    const auto pid = StartListener(out, 1);
    try {
        // One byte past the limit is refused by throwing kErrIPCTooLarge, not by returning false.
        manager_->Send(pid, 145, GBuffer(std::string(32741, 'y')));
        FAIL() << "a message too large for any queue was accepted";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), kErrIPCTooLarge);
        EXPECT_STREQ(e.what(), "The message you tried to send was too large");
    }
    // 32740 bytes is the largest payload that fits a queue holding nothing else.
    EXPECT_TRUE(manager_->Send(pid, 145, GBuffer(std::string(32740, 'y'))));
    EXPECT_EQ(Finish(pid), 0);
    EXPECT_EQ(Lines(out), (std::vector<std::string>{std::to_string(platform::CurrentProcessId()) + " 145 #32740"}));
}

TEST_F(Bus, AKilledRegisteredProcessIsUnreachableAndCleanedUpBySend) {
    const std::string out = Out("killed");
    // With "wait" the listener registers but never ticks, so it is killed while its entry and
    // queues are in place.
    const auto pid = StartListener(out, 1, true);
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kReachable);
    platform::KillProcess(pid);
    Finish(pid);
    // The entry outlives the killed process, and the state reports it unreachable rather than not
    // registered.
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kUnreachable);
    EXPECT_TRUE(Registered(pid));
    // Whether the queue objects outlive the process depends on the system: files of /dev/shm stay,
    // Windows objects end with their last handle.
    if (bustest::kObjectsOutliveProcesses) {
        EXPECT_TRUE(HasQueueObjects(pid));
    }
    // Sending to the dead process fails and removes its entry and its queues as a side effect.
    EXPECT_FALSE(manager_->Send(pid, 145, GBuffer("to the dead")));
    EXPECT_FALSE(Registered(pid));
    EXPECT_FALSE(HasQueueObjects(pid));
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kNotRegistered);
}

TEST_F(Bus, ARegistrationDropsEntriesLeftUnderItsProcessIdAndStateQueriesMakeNoQueues) {
    const std::string out = Out("reused");
    // With "late" the listener is running but not yet registered, so the entries added below stand
    // for an ended process whose id it now has.
    const auto pid = StartListener(out, 1, false, true);
    // Entries of an ended process whose id the listener now has.
    std::vector<GPPIPCFormat::Entry> removed;
    GPPIPCRegistry registry(bustest::OwnNamespace(), "GIPC_PP", false);
    // Two entries are written straight into the registry under the listener's pid; no queue is
    // created for either.
    const std::uint32_t stale = registry.Register(pid, {}, removed);
    registry.Register(pid, {}, removed);
    // Neither entry has queues, so the state is unreachable, and asking must not create them.
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kUnreachable) << "its queues do not exist";
    EXPECT_FALSE(HasQueueObjects(pid)) << "asking made them";

    // Lets the listener subscribe; its registration has to drop both entries left under its pid.
    mrvtest::WriteFile(GPathName::FromUtf8(out + ".go"), "");
    ASSERT_TRUE(bustest::WaitUntil([&] { return FileExists(out + ".ready"); }));
    const std::vector<std::uint32_t> registrations = RegistrationsOf(pid);
    // Exactly one registration remains, and it is not the stale one, so both stale entries were
    // dropped rather than reused.
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_NE(registrations[0], stale);
    EXPECT_EQ(manager_->GetProcessState(pid), GPPIPCManager::kReachable);
    EXPECT_TRUE(manager_->Send(pid, 145, GBuffer("once")));
    EXPECT_EQ(Finish(pid), 0);
    EXPECT_EQ(Lines(out), (std::vector<std::string>{std::to_string(platform::CurrentProcessId()) + " 145 once"}));
}

TEST_F(Bus, AProcessKilledWhileHoldingTheRegistryMutexBlocksNobody) {
    const std::string out = Out("survivor");
    const auto listener = StartListener(out, 1);
    const std::string held = Out("held");
    // The holder keeps the registry lock until it is killed; the calls below must still get the
    // lock after that.
    const auto holder = mrvtest::SpawnChild("RegistryHolder", {held});
    children_.push_back(holder);
    ASSERT_TRUE(bustest::WaitUntil([&] { return FileExists(held); }));
    platform::KillProcess(holder);
    Finish(holder);
    // Both calls take the registry lock; they succeed only if the lock of the killed holder can
    // still be taken.
    EXPECT_EQ(manager_->GetProcessState(listener), GPPIPCManager::kReachable);
    EXPECT_TRUE(manager_->Send(listener, 145, GBuffer("after the crash")));
    EXPECT_EQ(Finish(listener), 0);
    EXPECT_EQ(Lines(out).size(), 1u);
}

TEST_F(Bus, TwoSendersAtOnceDeliverEveryMessageExactlyOnce) {
    const std::string out = Out("two");
    const int each = 5;
    // The listener exits after all ten messages from the two senders.
    const auto listener = StartListener(out, 2 * each);
    const auto a = mrvtest::SpawnChild("Sender", {std::to_string(listener), "A", std::to_string(each)});
    const auto b = mrvtest::SpawnChild("Sender", {std::to_string(listener), "B", std::to_string(each)});
    EXPECT_EQ(mrvtest::WaitChild(a), 0);
    EXPECT_EQ(mrvtest::WaitChild(b), 0);
    EXPECT_EQ(Finish(listener), 0);
    std::multiset<std::string> payloads;
    std::vector<std::string> orderA, orderB;
    for (const std::string& line : Lines(out)) {
        // The payload is the text after the last space; the first field is the sender's pid,
        // checked below against the child whose prefix the payload carries.
        const std::string payload = line.substr(line.rfind(' ') + 1);
        payloads.insert(payload);
        (payload[0] == 'A' ? orderA : orderB).push_back(payload);
        EXPECT_EQ(line.substr(0, line.find(' ')), std::to_string(payload[0] == 'A' ? a : b));
    }
    std::multiset<std::string> expected;
    for (int i = 0; i < each; ++i) expected.insert({"A" + std::to_string(i), "B" + std::to_string(i)});
    // Comparing multisets checks that each payload arrived exactly once, whatever the interleaving
    // of the two senders.
    EXPECT_EQ(payloads, expected);
    // Sorting the text works as an order check only while the indexes have one digit: with each at
    // 10 or more, "A10" would sort before "A2".
    EXPECT_TRUE(std::is_sorted(orderA.begin(), orderA.end()));
    EXPECT_TRUE(std::is_sorted(orderB.begin(), orderB.end()));
}

class Silent : public GPPIPCReceiver {
public:
    // Records each delivery as "message:payload" and ignores the sender.
    void Receive(std::uint32_t, std::uint32_t message, const GBuffer& payload) override {
        received.push_back(std::to_string(message) + ":" + payload.Bytes());
    }
    std::vector<std::string> received;
};

// A message that was not taken when its send gave up never arrives later: not when the
// listener catches up, not when the sender's bus ends. What is sent next arrives alone.
TEST_F(Bus, AMessageNotTakenWhenTheSendGivesUpNeverArrives) {
    const struct {
        const char* what;
        bool fillQueue;
    } cases[] = {
        {"the wait runs out", false},
        {"the queue is full", true},
    };
    // Sets the poll schedule that Send uses while waiting for a message to be taken.
    manager_->SetPollSchedule({1, 8, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Out(std::string("late") + (c.fillQueue ? "-full" : ""));
        // A count of 0 with "wait" makes the listener register but take nothing until ".go", and
        // run until ".stop".
        const auto pid = StartListener(out, 0, true);
        const std::vector<std::uint32_t> registrations = RegistrationsOf(pid);
        ASSERT_EQ(registrations.size(), 1u);
        // Opens the listener's queue directly, to fill it and later to watch it being drained.
        GPPIPCQueue queue(bustest::OwnNamespace(), pid, registrations[0]);
        const GBuffer filler(std::string(32700, 'f'));  // a message it does not subscribe to: 40 bytes stay free
        if (c.fillQueue) {
            ASSERT_TRUE(queue.Write(1, 999, filler, false));
        }

        // The payload is sized so that it cannot fit beside the filler; in the other case the send
        // gives up when its wait runs out.
        EXPECT_FALSE(manager_->Send(pid, 145, GBuffer(std::string(21, 'k'))));
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".go"), "");
        // Once the filler is gone the listener has drained its queue, so the refused message had
        // its chance to be taken.
        ASSERT_TRUE(bustest::WaitUntil([&] { return !queue.Contains(999, filler); }));
        // The sender's bus ends as it does when its program quits.
        EndIPCLayer();
        // The new manager instance does not keep the old poll schedule, so it is set again.
        StartIPCLayer();
        manager_ = GPPIPCManager::GetInstance();
        manager_->SetPollSchedule({1, 8, 200});
        EXPECT_TRUE(manager_->Send(pid, 145, GBuffer("next")));
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".stop"), "");
        EXPECT_EQ(Finish(pid), 0);
        // Only "next" arrives: the refused message was not taken late and was not sent again when
        // the bus ended.
        EXPECT_EQ(Lines(out), (std::vector<std::string>{std::to_string(platform::CurrentProcessId()) + " 145 next"}));
    }
}

class Throwing : public GPPIPCReceiver {
public:
    // Throws on every message, so dispatching to it exercises the manager's recovery path.
    void Receive(std::uint32_t, std::uint32_t, const GBuffer&) override { throw GSimpleException(kErrIPCNoData); }
};

// What the bus recovers from on its own goes to the log sink, with where it happened.
TEST_F(Bus, FailuresTheBusRecoversFromAreReported) {
    std::vector<std::pair<GLogLevel, std::string>> reports;
    const GLogSink previous =
        GSetLogSink([&](GLogLevel level, const std::string& text) { reports.emplace_back(level, text); });
    manager_->SetPollSchedule({1, 8, 50});
    const auto me = static_cast<std::uint32_t>(platform::CurrentProcessId());
    const std::string out = Out("deaf");
    // The "deaf" listener registers but never ticks during the test, so sends to it are never
    // taken.
    const auto deaf = StartListener(out, 0, true);
    const std::vector<std::uint32_t> registrations = RegistrationsOf(deaf);
    ASSERT_EQ(registrations.size(), 1u);
    const struct {
        const char* what;
        std::function<void()> cause;
        GLogLevel level;
        const char* text;
    } cases[] = {
        {"a receiver that throws",
         [&] {
             Throwing throwing;
             manager_->Subscribe(145, &throwing);
             // A send to ourselves is not taken before our own tick; the tick then dispatches it
             // to the throwing receiver.
             manager_->Send(me, 145, GBuffer("boom"));
             SendIdleTick();
         },
         GLogLevel::kError, "GPPIPCManager::Dispatch: a receiver failed on message 145"},
        {"a wait that runs out", [&] { manager_->Send(deaf, 145, GBuffer("late")); }, GLogLevel::kWarning,
         "GPPIPCManager::Send: message 145 not taken"},
        {"a full queue",
         [&] {
             GPPIPCQueue queue(bustest::OwnNamespace(), deaf, registrations[0]);
             // 32740 bytes is the largest payload, so after it the queue has no room left for "no
             // room".
             ASSERT_TRUE(queue.Write(1, 999, GBuffer(std::string(32740, 'f')), false));
             manager_->Send(deaf, 145, GBuffer("no room"));
             // Drain empties the queue again, so the filler does not stay in the listener's queue.
             queue.Drain();
         },
         GLogLevel::kWarning, "is full; message 145 not sent"},
        {"a damaged queue drained",
         [&] {
             // A queue of an arbitrary pid and registration in our namespace, whose first word is
             // then overwritten so that Drain finds it damaged.
             GPPIPCQueue queue(bustest::OwnNamespace(), 1, 2);
             GSharedMemoryBase raw(bustest::OwnNamespace(), GPPIPCQueue::GetID(1, 2));
             raw.WriteUInt32(5);  // another version
             queue.Drain();
         },
         GLogLevel::kWarning, "GPPIPCQueue::Drain: emptied a damaged queue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        c.cause();
        // A case passes when any report has the expected level and contains the expected text;
        // other reports may come along.
        const bool found = std::any_of(reports.begin(), reports.end(), [&](const auto& r) {
            return r.first == c.level && r.second.find(c.text) != std::string::npos;
        });
        // On failure the last report is shown, to tell a wrong text from a missing one.
        EXPECT_TRUE(found) << (reports.empty() ? "nothing reported" : reports.back().second);
    }
    GSetLogSink(previous);
}

TEST_F(Bus, BroadcastReachesEveryListener) {
    const std::string out1 = Out("b1"), out2 = Out("b2");
    // Each listener has a count of 1, so each one exits after taking the broadcast.
    const auto one = StartListener(out1, 1);
    const auto two = StartListener(out2, 1);
    manager_->Broadcast(146, GBuffer());
    EXPECT_EQ(Finish(one), 0);
    EXPECT_EQ(Finish(two), 0);
    const std::string line = std::to_string(platform::CurrentProcessId()) + " 146 ";
    EXPECT_EQ(Lines(out1), std::vector<std::string>{line});
    EXPECT_EQ(Lines(out2), std::vector<std::string>{line});
}

TEST_F(Bus, WaitForProcessReturnsOnRegistrationAndThrowsWhenItEnds) {
    const std::string out = Out("wait");
    const auto pid = StartListener(out, 0);
    // Returns at once because the listener has already registered.
    manager_->WaitForProcess(pid);
    mrvtest::WriteFile(GPathName::FromUtf8(out + ".stop"), "");
    EXPECT_EQ(Finish(pid), 0);

    const auto gone = mrvtest::SpawnChild("ShortLived");
    children_.push_back(gone);
    // The reaper waits for the child while WaitForProcess blocks, so the child's end can be seen
    // and WaitForProcess throws kErrIPCNotRunning.
    std::thread reaper([&] { mrvtest::WaitChild(gone); });
    try {
        manager_->WaitForProcess(gone);
        ADD_FAILURE() << "waited for a process that never registered";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), kErrIPCNotRunning);
    }
    reaper.join();
    // The reaper has already waited for "gone" and the listener is finished, so TearDown must not
    // kill or wait for either again.
    children_.clear();
}

TEST_F(Bus, OwnProcessGetsItsMessagesOnItsTickAndLeavesWithItsLastReceiver) {
    auto receiver = std::make_unique<Silent>();
    Silent second;
    // Subscribing registers the test process itself, with two receivers on one message.
    manager_->Subscribe(145, receiver.get());
    manager_->Subscribe(145, &second);
    const auto me = static_cast<std::uint32_t>(platform::CurrentProcessId());
    EXPECT_TRUE(manager_->IsRegistered());
    EXPECT_EQ(manager_->GetProcessState(me), GPPIPCManager::kReachable);
    // Not taken before our own tick, and sending to ourselves does not wait for it.
    EXPECT_FALSE(manager_->Send(me, 145, GBuffer("self")));
    // One tick hands the message to both receivers of 145.
    SendIdleTick();
    EXPECT_EQ(receiver->received, std::vector<std::string>{"145:self"});
    EXPECT_EQ(second.received, std::vector<std::string>{"145:self"});

    receiver.reset();  // unsubscribes itself
    // A receiver is still subscribed, so the process stays registered.
    EXPECT_TRUE(manager_->IsRegistered());
    manager_->UnSubscribe(145, &second);
    // With the last receiver gone the process leaves the registry and its queues are removed.
    EXPECT_FALSE(manager_->IsRegistered());
    EXPECT_FALSE(Registered(me));
    EXPECT_FALSE(HasQueueObjects(me));
}

// A listener registered in the session's and the global registry (under Windows with
// sessions) gets a broadcast once: it is posted to each process once.
TEST_F(Bus, ABroadcastReachesAListenerInBothRegistriesOnce) {
    const std::string out = Out("both");
    const auto pid = StartListener(out, 0);
    // Waits until the listener is reachable in every registry before broadcasting.
    ASSERT_TRUE(bustest::WaitUntil([&] { return manager_->GetProcessState(pid) == GPPIPCManager::kReachable; }));
    manager_->Broadcast(146, GBuffer("once"));
    // Long enough for a second post to be taken too.
    manager_->Send(pid, 145, GBuffer("after"));
    mrvtest::WriteFile(GPathName::FromUtf8(out + ".stop"), "");
    EXPECT_EQ(Finish(pid), 0);
    const std::string me = std::to_string(platform::CurrentProcessId());
    // Exactly two lines: the broadcast came once even though the listener is registered twice.
    EXPECT_EQ(Lines(out), (std::vector<std::string>{me + " 146 once", me + " 145 after"}));
}

// A peer that posts one message to both of a process's queues (or twice to one) before the
// process ticks: the process takes it once.
TEST_F(Bus, ARecordRepeatedInOneTickIsTakenOnce) {
    Silent receiver;
    manager_->Subscribe(145, &receiver);
    // The first tick sets up this process's registration before the queues are listed.
    SendIdleTick();
    const auto me = static_cast<std::uint32_t>(platform::CurrentProcessId());
    std::vector<std::pair<GString, std::uint32_t>> queues;
    for (std::uint32_t r : RegistrationsOf(me)) queues.emplace_back(bustest::OwnNamespace(), r);
    const GString global = GSessionInfo::GetInstance().GetNamespace(-1);
    // A global registry is only searched when it differs from our own namespace and exists, which
    // under Windows with sessions gives a second queue.
    if (global != bustest::OwnNamespace() && GPPIPCRegistry::Exists(global, "GIPC_PP")) {
        for (std::uint32_t r : GPPIPCRegistry(global, "GIPC_PP", false).GetRegistrations(me)) queues.emplace_back(global, r);
    }
    ASSERT_FALSE(queues.empty());
    // With a single queue, the same record is posted twice to it instead.
    if (queues.size() == 1) queues.push_back(queues.front());
    for (const auto& q : queues) {
        // The same sender 4242, message and payload on each queue stand for one repeated record.
        ASSERT_TRUE(GPPIPCQueue(q.first, me, q.second).Write(4242, 145, GBuffer("twice"), false));
    }
    // Sender 4243 posts an equal message, which counts as a separate message.
    ASSERT_TRUE(GPPIPCQueue(queues.front().first, me, queues.front().second).Write(4243, 145, GBuffer("twice"), false));
    SendIdleTick();
    // Another sender's equal message is another message.
    EXPECT_EQ(receiver.received, (std::vector<std::string>{"145:twice", "145:twice"}));
    manager_->UnSubscribe(145, &receiver);
}

}  // namespace
