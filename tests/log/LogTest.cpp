/*
 * Tests Morvale::ILogInterface dispatch. Loggers built with registerSelf join a set that each log
 * call reaches. One logger may also be installed as the global logger, which is called first and
 * is then deleted by the interface. RecordingLogger appends every message it hears to the shared
 * Calls list, with itself as the sender, so tests can check who was called, in what order and at
 * which severity. The fixture clears that list before each test and finalizes the global logger
 * after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/GLog.h"
#include "log/ILogInterface.h"

using Morvale::ILogInterface;

namespace {

// One recorded message; logger identifies the instance that heard it.
struct Call {
    const void* logger;
    int severity;
    QString function;
    QString message;
};

std::vector<Call>& Calls() {
    // A function-local static, so all loggers and tests share one list.
    static std::vector<Call> calls;
    return calls;
}

class RecordingLogger : public ILogInterface {
public:
    // deleted, when given, is set to true in the destructor, so tests can see whether the
    // interface deleted a logger it held.
    explicit RecordingLogger(bool registerSelf, bool* deleted = nullptr)
        : ILogInterface(registerSelf), m_deleted(deleted) {}
    ~RecordingLogger() override {
        if (m_deleted) *m_deleted = true;
    }
    void LogMessage(Severity severity, const QString& function, const QString& message) override {
        Calls().push_back({this, int(severity), function, message});
    }

private:
    bool* m_deleted;
};

class LogTest : public testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    // Finalizing deletes any installed global logger, so heap loggers handed to
    // InitializeGlobalLogger do not outlive the test.
    void TearDown() override { ILogInterface::FinalizeGlobalLogger(); }
};

TEST_F(LogTest, FreeFunctionsCarryTheirSeverities) {
    RecordingLogger logger(true);
    log_assert("F::a", "one");
    log_debug("F::d", "two");
    log_error("F::e", "three");
    ILogInterface::Log("F::l", "four");
    ILogInterface::Log(ILogInterface::Severity(7), "F::s", "five");
    ASSERT_EQ(Calls().size(), 5u);
    // log_assert maps to -2, log_debug to -1, log_error to 3, and Log without a severity to 1. An
    // explicit Severity(7) passes through unchanged.
    const int severities[] = {-2, -1, 3, 1, 7};
    const char* functions[] = {"F::a", "F::d", "F::e", "F::l", "F::s"};
    const char* messages[] = {"one", "two", "three", "four", "five"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Calls()[i].logger, &logger);
        EXPECT_EQ(Calls()[i].severity, severities[i]);
        EXPECT_EQ(Calls()[i].function, functions[i]);
        EXPECT_EQ(Calls()[i].message, messages[i]);
    }
}

TEST_F(LogTest, UnregisteredLoggerIsCalledOnlyAsGlobalLogger) {
    // Never deleted here: once installed, the global logger is deleted by the fixture's finalize.
    auto* logger = new RecordingLogger(false);
    log_error("f", "before");
    EXPECT_TRUE(Calls().empty());
    ILogInterface::InitializeGlobalLogger(logger);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), logger);
    log_error("f", "after");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].message, "after");
}

TEST_F(LogTest, RegisteredLoggerLeavesTheSetWhenDestroyed) {
    {
        RecordingLogger logger(true);
        log_debug("f", "m");
        EXPECT_EQ(Calls().size(), 1u);
    }
    log_debug("f", "m");  // would reach a destroyed logger otherwise
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(LogTest, GlobalAndRegisteredLoggerIsCalledTwice) {
    // This logger is registered and global at once; other is only registered.
    auto* logger = new RecordingLogger(true);
    RecordingLogger other(true);
    ILogInterface::InitializeGlobalLogger(logger);
    log_assert("f", "m");
    // One message reaches the global logger and then each registered logger, so logger hears it
    // twice and other once.
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].logger, logger);  // the global logger comes first
    int toLogger = 0;
    for (const Call& call : Calls()) toLogger += call.logger == logger;
    EXPECT_EQ(toLogger, 2);
}

TEST_F(LogTest, ReplacingTheGlobalLoggerDeletesTheOldOne) {
    bool firstDeleted = false, secondDeleted = false;
    auto* first = new RecordingLogger(false, &firstDeleted);
    auto* second = new RecordingLogger(false, &secondDeleted);
    ILogInterface::InitializeGlobalLogger(first);
    ILogInterface::InitializeGlobalLogger(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), second);

    // Installing the installed logger again keeps it and deletes nothing.
    ILogInterface::InitializeGlobalLogger(second);
    EXPECT_FALSE(secondDeleted);
    log_error("f", "still there");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].logger, second);

    ILogInterface::FinalizeGlobalLogger();
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    // Finalizing with nothing installed is allowed and keeps the global logger null.
    ILogInterface::FinalizeGlobalLogger();
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    // Nothing is registered, so this message reaches no logger.
    log_error("f", "nobody");
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(LogTest, GlobalLoggerDeletedByItsOwnerIsUninstalled) {
    auto* logger = new RecordingLogger(false);
    ILogInterface::InitializeGlobalLogger(logger);
    // Deleting an installed global logger uninstalls it, so the fixture's finalize has nothing
    // left to delete.
    delete logger;
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    log_error("f", "m");
    EXPECT_TRUE(Calls().empty());
}

// A logger that registers another one while it logs: the dispatch runs over a copy, so the
// new logger hears only the next message.
class SpawningLogger : public ILogInterface {
public:
    SpawningLogger() : ILogInterface(true) {}
    // Records nothing itself, so Calls holds only what the spawned logger hears.
    void LogMessage(Severity, const QString&, const QString& message) override {
        // Creates the logger once; the unique_ptr ties its life to the spawner.
        if (!spawned) spawned = std::make_unique<RecordingLogger>(true);
    }
    std::unique_ptr<RecordingLogger> spawned;
};

TEST_F(LogTest, LoggersRegisteredDuringDispatchHearTheNextMessage) {
    SpawningLogger spawner;
    log_debug("f", "first");
    ASSERT_TRUE(spawner.spawned);
    EXPECT_TRUE(Calls().empty());
    log_debug("f", "second");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].message, "second");
}

// The Qt-free layers' reports reach the loggers: "where" as the function, the level as the
// severity; a text without a place keeps all of it as the message.
TEST_F(LogTest, FoundationReportsReachTheLoggers) {
    RecordingLogger logger(true);
    // Installs the sink that forwards GLog reports. GSetLogSink({}) below removes it, so the last
    // report is dropped.
    ILogInterface::ReceiveFoundationReports();
    GLog(GLogLevel::kWarning, "GPPIPCManager::Send", "message 145 not taken: withdrawn");
    GLog(GLogLevel::kError, "JobHandOff::PostJob", "lost");
    GLog(GLogLevel::kDebug, "", "no place");
    GSetLogSink({});
    GLog(GLogLevel::kError, "f", "after the sink went");
    ASSERT_EQ(Calls().size(), 3u);
    // kWarning arrives as 2, kError as 3, and kDebug as -1, the value log_debug also uses.
    const struct {
        int severity;
        const char* function;
        const char* message;
    } expected[] = {
        {2, "GPPIPCManager::Send", "message 145 not taken: withdrawn"},
        {3, "JobHandOff::PostJob", "lost"},
        {-1, "", "no place"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Calls()[i].severity, expected[i].severity) << i;
        EXPECT_EQ(Calls()[i].function, expected[i].function) << i;
        EXPECT_EQ(Calls()[i].message, expected[i].message) << i;
    }
}

}  // namespace
