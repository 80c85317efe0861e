// The mrvbus tool, run as a program.
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GPPIPCManager.h"
#include "connector/GSharedMemory.h"
#include "foundation/GIdleTick.h"

namespace {

// Wraps a string in single quotes for the shell command line.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command line and returns its exit code.
int Shell(const std::string& command) {
    // Returns the command's exit code, or -1 when it did not exit normally, e.g. was killed by a
    // signal.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Registers, but never ticks: messages to it are never taken.
MRV_TEST_CHILD(Deaf) {
    // A receiver that takes nothing, so subscribing registers the process.
    struct Nobody : GPPIPCReceiver {
        void Receive(std::uint32_t, std::uint32_t, const GBuffer&) override {}
    } nobody;
    StartIPCLayer();
    GPPIPCManager::GetInstance()->Subscribe(145, &nobody);
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(0)), "");
    // The process never ticks, so messages to it are never taken; it waits for a signal and is
    // killed in TearDown.
    for (;;) ::pause();
}

class Mrvbus : public bustest::BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        folder_ = mrvtest::TestFolder().ToUtf8();
    }

    // Starts "mrvbus listen ARGS > out" and waits until it is reachable.
    platform::ProcessId Listen(const std::string& args, const std::string& out) {
        // "exec" replaces the shell with the tool, so the returned pid is the tool's own registry
        // process id.
        const auto pid = platform::StartProcess(
            GPathName::FromUtf8("/bin/sh"),
            {"-c", "exec " + Quote(MRVBUS_PATH) + " listen " + args + " > " + Quote(out) + " 2>/dev/null"});
        children_.push_back(pid);
        // The tool's standard error is discarded; readiness is judged only by the process being
        // reachable in the registry.
        EXPECT_TRUE(bustest::WaitUntil(
            [&] { return GPPIPCManager::GetInstance()->GetProcessState(pid) == GPPIPCManager::kReachable; }));
        return pid;
    }
    std::string Tool() const { return Quote(MRVBUS_PATH); }

    std::string folder_;
};

TEST_F(Mrvbus, ListenPrintsEachMessageAsAJsonLine) {
    const std::string out = folder_ + "/listen.json";
    // Exits after three messages; "--id" selects messages 145 and 7.
    const auto pid = Listen("--count 3 --tick-ms 10 --id 145 --id 7", out);
    const std::string p = std::to_string(pid);
    mrvtest::WriteFile(GPathName::FromUtf8(folder_ + "/job.txt"), "#BEGINDICT\n\"JobPath\" \"/tmp/a \\\"b\\\".pdf\"\n");
    EXPECT_EQ(Shell(Tool() + " send " + p + " 145 " + Quote(folder_ + "/job.txt")), 0);
    // The three bytes are not valid UTF-8, so the tool prints them base64-encoded.
    EXPECT_EQ(Shell("printf '\\377\\000x' | " + Tool() + " send " + p + " 7"), 0);
    // Valid UTF-8 is kept as it is, and the tab is written as the JSON escape \t.
    EXPECT_EQ(Shell("printf 'caf\\303\\251\\t' | " + Tool() + " send " + p + " 145"), 0);
    EXPECT_EQ(Finish(pid), 0);
    // Each send is its own process: take the senders from the lines.
    std::ifstream in(out);
    std::vector<std::string> lines;
    // Lines are cut from the "message" field, because the sender is the pid of each separate send
    // process and changes from run to run.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(",\"message\"")));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         ",\"message\":145,\"encoding\":\"utf8\",\"payload\":\"#BEGINDICT\\n\\\"JobPath\\\" "
                         "\\\"/tmp/a \\\\\\\"b\\\\\\\".pdf\\\"\\n\"}",
                         ",\"message\":7,\"encoding\":\"base64\",\"payload\":\"/wB4\"}",
                         ",\"message\":145,\"encoding\":\"utf8\",\"payload\":\"caf\xc3\xa9\\t\"}"}));
    // It left the bus.
    EXPECT_EQ(GPPIPCManager::GetInstance()->GetProcessState(pid), GPPIPCManager::kNotRegistered);
}

TEST_F(Mrvbus, ListenPrintsEveryMessageDrainedWithTheLastCounted) {
    const std::string out = folder_ + "/drained.json";
    const auto pid = Listen("--count 1 --tick-ms 20", out);
    std::uint32_t registration = 0;
    // Keeps the last registration listed under the pid; the check below needs one to exist.
    for (const auto& e : GPPIPCManager::GetInstance()->GetRegistryEntries()) {
        if (e.process == pid) registration = e.registration;
    }
    ASSERT_NE(registration, 0u);
    {
        // Three messages in one locked step: one tick drains them all.
        bool created = false;
        GSharedMemoryBase queue(bustest::OwnNamespace(), GPPIPCQueue::GetID(pid, registration),
                                GPPIPCFormat::kQueueLength, created);
        // The records are appended while the queue is locked, so the tool cannot drain between
        // them.
        GSharedMemoryLocker locker(queue);
        // The word at offset 4 holds where the queued data ends; the records go there and the word
        // is moved past them.
        queue.SetCursor(4);
        const std::uint32_t end = queue.ReadUInt32();
        std::string records;
        for (const char* payload : {"one", "two", "three"}) records += GPPIPCFormat::MakeRecord(7, 145, GBuffer(payload));
        queue.SetCursor(end);
        ASSERT_EQ(queue.Write(records.data(), static_cast<std::uint32_t>(records.size())), records.size());
        queue.SetCursor(4);
        queue.WriteUInt32(end + static_cast<std::uint32_t>(records.size()));
    }
    // With a count of 1 the tool exits after its first tick, yet it prints all three records that
    // tick drained.
    EXPECT_EQ(Finish(pid), 0);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "{\"sender\":7,\"message\":145,\"encoding\":\"utf8\",\"payload\":\"one\"}",
                         "{\"sender\":7,\"message\":145,\"encoding\":\"utf8\",\"payload\":\"two\"}",
                         "{\"sender\":7,\"message\":145,\"encoding\":\"utf8\",\"payload\":\"three\"}"}));
}

TEST_F(Mrvbus, StatusMakesNoQueuesForEntriesWithoutThem) {
    // An entry left under this process's id, whose queue never was.
    std::vector<GPPIPCFormat::Entry> removed;
    // An entry under this process's own id whose queue was never created.
    const std::uint32_t stale = GPPIPCRegistry(bustest::OwnNamespace(), "GIPC_PP", false)
                                    .Register(platform::CurrentProcessId(), {}, removed);
    const std::string status = folder_ + "/status.txt";
    EXPECT_EQ(Shell(Tool() + " status > " + Quote(status)), 0);
    // The state column for that entry reads "1 unreachable", with busy 0.
    EXPECT_EQ(mrvtest::ReadFile(GPathName::FromUtf8(status)),
              "process\tregistration\tbusy\tstate\n" + std::to_string(platform::CurrentProcessId()) + "\t" +
                  std::to_string(stale) + "\t0\t1 unreachable\n");
    // Status must not create queue objects for the entries it reports.
    EXPECT_FALSE(bustest::HasQueueObjects(platform::CurrentProcessId(), {stale}));
}

TEST_F(Mrvbus, StatusListsEntriesAndListenLeavesOnSigterm) {
    // Without "--count" the listener runs until it is stopped.
    const auto pid = Listen("", folder_ + "/quiet.json");
    const std::string status = folder_ + "/status.txt";
    EXPECT_EQ(Shell(Tool() + " status > " + Quote(status)), 0);
    const std::string text = mrvtest::ReadFile(GPathName::FromUtf8(status));
    EXPECT_EQ(text.substr(0, text.find('\n')), "process\tregistration\tbusy\tstate");
    EXPECT_NE(text.find("\n" + std::to_string(pid) + "\t"), std::string::npos) << text;
    // A live listener is listed with busy 0 and state "2 reachable".
    EXPECT_NE(text.find("\t0\t2 reachable\n"), std::string::npos) << text;

    // The stopped listener must leave the bus and exit with 0.
    platform::StopProcess(pid);
    EXPECT_EQ(Finish(pid), 0);
    EXPECT_EQ(GPPIPCManager::GetInstance()->GetProcessState(pid), GPPIPCManager::kNotRegistered);
    EXPECT_EQ(Shell(Tool() + " status > " + Quote(status)), 0);
    // After it leaves, status prints only the header.
    EXPECT_EQ(mrvtest::ReadFile(GPathName::FromUtf8(status)), "process\tregistration\tbusy\tstate\n");
}

TEST_F(Mrvbus, SendReportsErrorsAndMessagesNotTaken) {
    const std::string err = folder_ + "/err.txt";
    // Nobody registered under this process.
    EXPECT_EQ(Shell(Tool() + " send " + std::to_string(::getpid()) + " 145 < /dev/null 2> " + Quote(err)), 2);
    EXPECT_NE(mrvtest::ReadFile(GPathName::FromUtf8(err)).find("Target application was not listening"),
              std::string::npos);
    // A process id that is not a number and an unknown command also exit with 2.
    EXPECT_EQ(Shell(Tool() + " send x 145 < /dev/null 2>/dev/null"), 2);
    EXPECT_EQ(Shell(Tool() + " frobnicate 2>/dev/null"), 2);

    const std::string ready = folder_ + "/deaf";
    const auto deaf = mrvtest::SpawnChild("Deaf", {ready});
    children_.push_back(deaf);
    ASSERT_TRUE(bustest::WaitUntil([&] { return ::access(ready.c_str(), F_OK) == 0; }));
    const std::string p = std::to_string(deaf);
    // One byte more than the largest payload, so the send is refused with exit code 2.
    mrvtest::WriteFile(GPathName::FromUtf8(folder_ + "/big"), std::string(32741, 'b'));
    EXPECT_EQ(Shell(Tool() + " send " + p + " 145 " + Quote(folder_ + "/big") + " 2> " + Quote(err)), 2);
    EXPECT_NE(mrvtest::ReadFile(GPathName::FromUtf8(err)).find("The message you tried to send was too large"),
              std::string::npos);
    // Written, but never taken: the wait runs out.
    EXPECT_EQ(Shell("echo hi | " + Tool() + " send " + p + " 145"), 3);
}

}  // namespace
