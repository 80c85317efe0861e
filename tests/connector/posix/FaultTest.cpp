// Faults that a POSIX system lets a peer or the system cause: blocks cut short or replaced
// under their users, system calls that fail, a user the user database does not know.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GPPIPCManager.h"
#include "connector/JobHandOff.h"
#include "foundation/GException.h"
#include "foundation/GIdleTick.h"
#include "foundation/GLog.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace {

constexpr auto& CodeOf = mrvtest::ErrorCodeOf;

bool FileExists(const std::string& path) { return platform::FileExists(GPathName::FromUtf8(path)); }

// The file of a named object of this test's bus.
std::string ObjectFile(const std::string& name) {
    return "/dev/shm/" + platform::GetEnvironment("MRV_IPC_NAMESPACE") + "." + std::to_string(::geteuid()) + "." + name;
}

void Truncate(const std::string& name, off_t size) { ASSERT_EQ(::truncate(ObjectFile(name).c_str(), size), 0) << name; }

// Registers for 145, says so with "<out>.ready", ticks every 10 ms once "<out>.go" appears
// (at once with "go") and ends when "<out>.stop" appears. Each message goes to "<out>" as a line.
MRV_TEST_CHILD(Registered) {
    const std::string out = args.at(0);
    struct Lines : GPPIPCReceiver {
        std::string path;
        void Receive(std::uint32_t, std::uint32_t, const GBuffer& payload) override {
            std::ofstream(path, std::ios::app) << payload.Bytes() << '\n';
        }
    } lines;
    lines.path = out;
    GSetLogSink([](GLogLevel, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    StartIPCLayer();
    GPPIPCManager::GetInstance()->Subscribe(145, &lines);
    mrvtest::WriteFile(GPathName::FromUtf8(out + ".ready"), "");
    const bool go = args.size() > 1 && args[1] == "go";
    while (!go && !FileExists(out + ".go")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (!FileExists(out + ".stop")) {
        SendIdleTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    GPPIPCManager::GetInstance()->UnSubscribe(145, &lines);
    EndIPCLayer();
    return 0;
}

class Faults : public bustest::BusTest {
protected:
    std::string Out(const std::string& name) const { return mrvtest::TestFolder().ToUtf8() + "/" + name; }

    std::uint32_t RegistrationOf(platform::ProcessId pid) {
        for (const auto& e : GPPIPCManager::GetInstance()->GetRegistryEntries()) {
            if (e.process == pid) return e.registration;
        }
        return 0;
    }

    // A fresh bus: the manager's blocks and every object of the test's namespace go.
    void RestartBus() {
        EndIPCLayer();
        platform::RemoveTestNamespaceObjects();
        StartIPCLayer();
    }
};

TEST_F(Faults, ABlockCutShortUnderItsUsersIsRefusedAndCrashesNobody) {
    const struct {
        const char* what;
        bool registry;
        off_t size;
    } cases[] = {
        {"registry emptied", true, 0},
        {"queue emptied", false, 0},
        {"queue cut to its first page", false, 4096},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Out("cut" + std::to_string(++n));
        const auto pid = mrvtest::SpawnChild("Registered", {out});
        children_.push_back(pid);
        ASSERT_TRUE(bustest::WaitUntil([&] { return FileExists(out + ".ready"); }));
        const std::uint32_t registration = RegistrationOf(pid);
        ASSERT_NE(registration, 0u);
        GPPIPCQueue queue(bustest::OwnNamespace(), pid, registration);
        // A record that reaches past the queue's first page.
        ASSERT_TRUE(queue.Write(1, 999, GBuffer(std::string(10000, 'q')), false));
        GPPIPCRegistry registry(bustest::OwnNamespace(), "GIPC_PP", false);

        Truncate(c.registry ? "MrvShDGIPC_PP" : "MrvShD" + GPPIPCQueue::GetID(pid, registration).Bytes(), c.size);
        if (c.registry) {
            EXPECT_EQ(CodeOf([&] { registry.GetEntries(); }), kErrShMemSize);
            EXPECT_EQ(CodeOf([&] { GPPIPCManager::GetInstance()->GetRegistryEntries(); }), kErrShMemSize);
        } else {
            EXPECT_EQ(CodeOf([&] { queue.Contains(145, GBuffer("x")); }), kErrShMemSize);
        }
        // The listener ticks over the damage a while, then leaves as usual.
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".go"), "");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        mrvtest::WriteFile(GPathName::FromUtf8(out + ".stop"), "");
        EXPECT_EQ(Finish(pid), 0) << "128 + " << SIGBUS << " is a crash";
        RestartBus();
    }
}

TEST_F(Faults, AnAccessToABlockCutShortMeanwhileIsRefusedNotACrash) {
    bool created = false;
    const std::unique_ptr<platform::PSharedMemory> block =
        platform::OpenOrCreateSharedMemory(std::string(), "Cut", 65536, created);
    Truncate("Cut", 0);
    char bytes[16] = {};
    EXPECT_EQ(CodeOf([&] { block->Read(60000, bytes, sizeof bytes); }), kErrShMemSize);
    EXPECT_EQ(CodeOf([&] { block->Write(60000, bytes, sizeof bytes); }), kErrShMemSize);
}

TEST_F(Faults, AnOwnerWhoseQueueWasReplacedByAnotherSizeSaysSoAndMakesAFreshOne) {
    const std::string out = Out("replaced");
    const platform::ProcessRedirects io{GPathName(), GPathName::FromUtf8(out + ".out"), GPathName::FromUtf8(out + ".err")};
    const auto pid = platform::StartProcess(platform::GetExecutableFile(), {"--mrv-child", "Registered", out, "go"}, {}, io);
    children_.push_back(pid);
    ASSERT_TRUE(bustest::WaitUntil([&] { return FileExists(out + ".ready"); }));
    const std::uint32_t registration = RegistrationOf(pid);
    ASSERT_NE(registration, 0u);
    const GShMemID id = GPPIPCQueue::GetID(pid, registration);
    GSharedMemoryBase::Remove(bustest::OwnNamespace(), id);
    {
        bool created = false;
        GSharedMemoryBase other(bustest::OwnNamespace(), id, 100, created);
        ASSERT_TRUE(created);
    }
    EXPECT_TRUE(bustest::WaitUntil([&] { return GPPIPCManager::GetInstance()->Send(pid, 145, GBuffer("heard")); }, 10000));
    mrvtest::WriteFile(GPathName::FromUtf8(out + ".stop"), "");
    EXPECT_EQ(Finish(pid), 0);
    EXPECT_EQ(mrvtest::ReadFile(GPathName::FromUtf8(out)), "heard\n");
    const std::string err = mrvtest::ReadFile(GPathName::FromUtf8(out + ".err"));
    EXPECT_NE(err.find(id.Bytes()), std::string::npos) << err;
}

// Creates a block under a resource limit; exits 0 when that fails with 2450 and the
// system's text for `error`.
MRV_TEST_CHILD(CreateUnderLimit) {
    const std::string what = args.at(0);
    std::signal(SIGXFSZ, SIG_IGN);  // an oversized file is then an error, not a signal
    std::uint32_t length = 0;
    int error = 0;
    rlimit limit{};
    if (what == "file size") {
        limit.rlim_cur = limit.rlim_max = 1 << 16;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        length = 1 << 20;
        error = EFBIG;
    } else {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64 << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        length = 256u << 20;
        error = ENOMEM;
    }
    try {
        bool created = false;
        GSharedMemoryBase block(GString(), "Limited", length, created);
        std::cerr << what << ": made\n";
    } catch (const GException& e) {
        if (e.GetCode() == kErrPlatform && e.GetText().ToUtf8() == platform::SystemErrorText(error)) return 0;
        std::cerr << what << ": " << e.GetCode() << " " << e.what() << "\n";
    }
    return 1;
}

TEST_F(Faults, FailingSystemCallsRaiseThePlatformErrorWithTheSystemsText) {
    for (const char* what : {"file size", "address space"}) {
        EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("CreateUnderLimit", {what})), 0) << what;
    }
}

// Becomes a user that the user database does not know, sets the environment from
// "NAME=VALUE" arguments and makes a job; exits 0 when it is valid and names the user as
// `expected` ("#id": the numeric user id), 77 when it can't become that user.
MRV_TEST_CHILD(NamelessUserJob) {
    uid_t uid = 40000;
    while (::getpwuid(uid)) ++uid;
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) return 77;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t equals = args[i].find('=');
        platform::SetEnvironment(args[i].substr(0, equals).c_str(), args[i].substr(equals + 1));
    }
    const PrinterJob job = JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8("/exports/Doc.pdf"));
    const std::string expected = args.at(0) == "#id" ? std::to_string(uid) : args.at(0);
    if (job.IsValid() && job.UserName.ToUtf8() == expected) return 0;
    std::cerr << "user name \"" << job.UserName.ToUtf8() << "\", expected \"" << expected << "\"\n";
    return 1;
}

TEST(NamelessUser, JobsNameTheUserByTheEnvironmentOrTheUserId) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can become a user without a name";
    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"LOGNAME first", {"lena", "LOGNAME=lena", "USER=ulf"}},
        {"then USER", {"ulf", "LOGNAME=", "USER=ulf"}},
        {"then the user id", {"#id", "LOGNAME=", "USER="}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("NamelessUserJob", c.args)), 0) << c.what;
    }
}

}  // namespace
