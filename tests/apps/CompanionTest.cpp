/*
 * Runs the companion tool as a child process, both through its command line and as a server on the
 * IPC bus, and checks the Connector records, the encrypted settings archive, the job journal and
 * the files the sample Connector delivers. Tests on the Serving fixture start the bus in this
 * process and launch companions that serve it, and TearDown stops whichever are still listed.
 * Freezing a companion with SIGSTOP lets a test hold jobs in its queue, fill that queue, or stop a
 * server while jobs are pending. Delivery runs apart from the sender, so results are polled with
 * WaitUntil from the journal file and from each Connector's output folder.
 */
#include <gtest/gtest.h>

#include <QRegExp>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/wait.h>
#include <thread>

#include "TestSupport.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/GPPIPCManager.h"
#include "connector/JobHandOff.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GIdleTick.h"
#include "platform/File.h"
#include "platform/ProcessInfo.h"
#include "platform/SessionInfo.h"
#include "prefs/GPrefTextFormat.h"
#include "zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// Callers read the result's code, out and err fields.
mrvtest::ToolResult Companion(const std::vector<std::string>& args) { return mrvtest::RunTool(COMPANION_PATH, args); }

// Writes the file only when it is missing, so every add in a test reuses one file; the first test
// compares it byte for byte with the archive's copy.
GPathName JobOptions() {
    const GPathName file = mrvtest::TestFolder().Child("Print.joboptions");
    if (!platform::FileExists(file)) mrvtest::WriteFile(file, "<< /ColorConversionStrategy /LeaveColorUnchanged >>");
    return file;
}

// Every add passes PDF settings and joboptions, and the extra arguments in `more` follow them. The
// ASSERT leaves only this helper, so the calling test keeps running after a failed add.
void AddConnector(const std::string& name, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"connector", "add", name, "--pdf-settings", "[High Quality Print]", "--joboptions",
                                  JobOptions().ToUtf8()};
    args.insert(args.end(), more.begin(), more.end());
    const auto r = Companion(args);
    ASSERT_EQ(r.code, 0) << r.err;
}

// A journal that does not exist yet gives an empty list, because the first getline fails. Polling
// before any job is handled therefore sees zero lines.
std::vector<std::string> JournalLines() {
    std::ifstream in(fs::u8path(GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).ToUtf8()) / "Razuvad Edirovedi" /
                     "JobJournal.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

fs::path OutputFolder(const std::string& connector) {
    return fs::u8path(mrvtest::TestFolder().ToUtf8()) / "Connector Output" / connector;
}

// Deliveries of `leaf` under a Connector's output; the Connector runs apart from the journal,
// so its folder may not exist yet.
int CopiesDelivered(const std::string& connector, const std::string& leaf) {
    // The error_code overloads let a missing output folder end the loop with zero copies instead
    // of throwing.
    std::error_code error;
    int copies = 0;
    for (fs::recursive_directory_iterator it(OutputFolder(connector), error), end; !error && it != end; it.increment(error)) {
        // Entries at any depth are counted when their leaf equals `leaf`. This works for both a
        // delivered file and a delivered package folder, wherever each delivery placed it.
        copies += it->path().filename() == leaf;
    }
    return copies;
}

// Companions serving on the bus for a test; the test process itself only sends.
class Serving : public testing::Test {
protected:
    // The bus is up in this process before any test serves or posts.
    void SetUp() override { StartIPCLayer(); }
    void TearDown() override {
        // After the stop, SIGCONT lets a companion that is still frozen act on it. Each one must
        // then exit with 0.
        for (platform::ProcessId pid : servers_) {
            platform::StopProcess(pid);
            ::kill(static_cast<pid_t>(pid), SIGCONT);
            EXPECT_EQ(mrvtest::WaitChild(pid), 0) << "a companion leaves on SIGTERM";
        }
        // The bus ends only after every listed companion has been reaped.
        EndIPCLayer();
    }
    // tickMs is passed through as the text of --tick-ms. The pid is recorded before the wait, so
    // TearDown stops this companion even if a later assertion fails.
    platform::ProcessId Serve(const std::string& tickMs = "10") {
        const platform::ProcessId pid =
            platform::StartProcess(GPathName::FromUtf8(COMPANION_PATH), {"serve", "--tick-ms", tickMs});
        servers_.push_back(pid);
        GPPIPCManager::GetInstance()->WaitForProcess(pid);
        return pid;
    }
    // A companion frozen after its first tick (senders wake one that waits): what reaches its
    // queue waits there until it is told to go on.
    platform::ProcessId ServeDeaf() {
        // With a one-minute tick, the companion will not wake on its own during the test. The
        // half-second sleep lets its first tick pass before the freeze.
        const platform::ProcessId pid = Serve("60000");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past its first tick
        ::kill(static_cast<pid_t>(pid), SIGSTOP);
        int status = 0;
        // WUNTRACED makes waitpid return once the child has stopped, so the companion is certainly
        // frozen before the pid is returned.
        EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), &status, WUNTRACED), static_cast<pid_t>(pid));
        return pid;
    }
    // Ends a companion with a signal (going on first when frozen); its exit code.
    int Stop(platform::ProcessId pid, int signal) {
        // Taking the pid out of servers_ first keeps TearDown from stopping it, or waiting for it,
        // a second time.
        servers_.erase(std::remove(servers_.begin(), servers_.end(), pid), servers_.end());
        ::kill(static_cast<pid_t>(pid), signal);
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        return mrvtest::WaitChild(pid);
    }
    // The companion's queue on the bus.
    static std::unique_ptr<GPPIPCQueue> QueueOf(platform::ProcessId pid) {
        // The first registry entry with this pid gives its registration, and the queue is opened
        // in the current session's namespace. The result is nullptr when the companion has not
        // registered.
        for (const GPPIPCFormat::Entry& e : GPPIPCManager::GetInstance()->GetRegistryEntries()) {
            if (e.process != pid) continue;
            GSessionInfo& sessions = GSessionInfo::GetInstance();
            return std::make_unique<GPPIPCQueue>(sessions.GetNamespace(sessions.GetCurrentSession()), pid, e.registration);
        }
        return nullptr;
    }
    std::vector<platform::ProcessId> servers_;
};

}  // namespace

// A default add makes an active plugin that is not a virtual printer, with cache number 1 and an
// application path that links to the sample Connector. Its archive holds exactly the project prefs
// and the joboptions copy.
TEST(Companion, AddsAConnectorWithItsEncryptedSettingsArchive) {
    AddConnector("Proof");
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Proof"), record));
    EXPECT_TRUE(record.IsPlugin);
    EXPECT_TRUE(record.IsActive);
    EXPECT_FALSE(record.IsVirtualPrinter);
    EXPECT_EQ(record.PDFSettings.ToUtf8(), "[High Quality Print]");
    EXPECT_EQ(ConnectorRegistry::GetCacheNumber(record.ApplicationPath), 1);
    // The recorded application path is a symlink, not a copy of the sample Connector.
    EXPECT_EQ(fs::read_symlink(record.ApplicationPath.ToUtf8()), fs::path(SAMPLE_CONNECTOR_PATH));
    GString settingsID;
    EXPECT_TRUE(ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, settingsID));

    const QString archive = QString::fromStdString(record.ContextFilePath.ToUtf8());
    const QString password = QString::fromStdU16String(ConnectorArchivePassword::Get().Units());
    // An empty password would make the wrong-password check below meaningless.
    ASSERT_FALSE(password.isEmpty());
    Morvale::ZipArchive zip(archive);
    EXPECT_EQ(zip.GetFileList(), (QStringList{"Project/Project.prefs", "PrinterFiles/Print.joboptions"}));
    const QByteArray project = zip.ExtractToMemory(QRegExp("Project/Project.prefs"), password);
    GPrefDictionary prefs;
    GPrefTextFormat::ReadDocument(std::string_view(project.constData(), project.size()), nullptr, prefs);
    EXPECT_EQ(prefs["PluginSettings"]["UserSettings"].ToUtf8(), "true");
    EXPECT_EQ(prefs["PluginSettings"]["IncludeFilePackage"].ToUtf8(), "false");
    EXPECT_EQ(zip.ExtractToMemory(QRegExp("PrinterFiles/.*"), password).toStdString(), mrvtest::ReadFile(JobOptions()));
    // A wrong password extracts nothing at all, rather than raising an error or returning garbage.
    EXPECT_TRUE(zip.ExtractToMemory(QRegExp("Project/Project.prefs"), "wrong").isEmpty());

    // The password is stored scrambled, never as itself.
    const std::string stored = mrvtest::ReadFile(ConnectorArchivePassword::GetSettingFile());
    EXPECT_FALSE(stored.empty());
    EXPECT_FALSE(Contains(stored, password.toStdString()));
    // The check covers the UTF-8 bytes and the bytes of the UTF-16 encoding, so neither form
    // appears literally in the stored file.
    EXPECT_FALSE(Contains(stored, GEncoding::UTF16()->Encode(GString(password.toStdU16String())).Bytes()));
}

TEST(Companion, AddHonoursItsOptions) {
    const GPathName pluginSettings = mrvtest::TestFolder().Child("settings.prefs");
    // The settings file holds one key in one group, written in UTF-16.
    mrvtest::WriteFile(pluginSettings, GPrefTextFormat::WriteDocument(
                                           {{GBuffer("PluginSettings"), {{GBuffer("IncludeFilePackage"), GString(u"true")}}}},
                                           *GEncoding::UTF16()).Bytes());
    // Each flag flips one default from the first test: cache number 1 becomes 42, and the record
    // turns virtual, inactive and not a plugin.
    AddConnector("Virtual", {"--cache-number", "42", "--virtual", "--inactive", "--not-plugin", "--application",
                             SAMPLE_CONNECTOR_PATH, "--plugin-settings", pluginSettings.ToUtf8()});
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Virtual"), record));
    EXPECT_EQ(ConnectorRegistry::GetCacheNumber(record.ApplicationPath), 42);
    EXPECT_TRUE(record.IsVirtualPrinter);
    EXPECT_FALSE(record.IsActive);
    EXPECT_FALSE(record.IsPlugin);
    Morvale::ZipArchive zip(QString::fromStdString(record.ContextFilePath.ToUtf8()));
    const QByteArray project = zip.ExtractToMemory(QRegExp("Project/Project.prefs"),
                                                   QString::fromStdU16String(ConnectorArchivePassword::Get().Units()));
    GPrefDictionary prefs;
    GPrefTextFormat::ReadDocument(std::string_view(project.constData(), project.size()), nullptr, prefs);
    // Only the given key is present. The defaults seen in the first test, such as UserSettings,
    // are not added to a supplied settings file.
    EXPECT_EQ(prefs["PluginSettings"].size(), 1u);
    EXPECT_EQ(prefs["PluginSettings"]["IncludeFilePackage"].ToUtf8(), "true");

    // Every refusal exits with 2 and writes to stderr. In order, the cases are: the name is taken,
    // the cache number 42 is already in use, the joboptions file is missing, --pdf-settings is
    // missing, the application is missing, the plugin settings file is not a prefs document, and
    // the subcommand is unknown.
    const struct {
        std::vector<std::string> args;
        int code;
    } refused[] = {
        {{"connector", "add", "Virtual", "--pdf-settings", "", "--joboptions", JobOptions().ToUtf8()}, 2},  // taken
        {{"connector", "add", "X", "--pdf-settings", "", "--joboptions", JobOptions().ToUtf8(), "--cache-number", "42"}, 2},
        {{"connector", "add", "X", "--pdf-settings", "", "--joboptions", "/no/such/file"}, 2},
        {{"connector", "add", "X", "--joboptions", JobOptions().ToUtf8()}, 2},
        {{"connector", "add", "X", "--pdf-settings", "", "--joboptions", JobOptions().ToUtf8(), "--application", "/no/such"}, 2},
        {{"connector", "add", "X", "--pdf-settings", "", "--joboptions", JobOptions().ToUtf8(), "--plugin-settings",
          JobOptions().ToUtf8()}, 2},
        {{"connector", "frobnicate"}, 2},
    };
    for (const auto& c : refused) {
        const auto r = Companion(c.args);
        EXPECT_EQ(r.code, c.code) << testing::PrintToString(c.args);
        EXPECT_FALSE(r.err.empty());
    }
    ConnectorRecord none;
    // A refused add must not leave a partial record under its name.
    EXPECT_FALSE(ConnectorRegistry().GetRecord(GString(u"X"), none)) << "a refused add leaves no record";
}

TEST(Companion, ListsSetsAndRemoves) {
    // A name with quotes checks that the JSON output escapes them.
    AddConnector("B \"quoted\"");
    AddConnector("A", {"--not-plugin"});
    const auto all = Companion({"connector", "list"});
    ASSERT_EQ(all.code, 0);
    EXPECT_TRUE(Contains(all.out, "\"name\":\"B \\\"quoted\\\"\""));
    EXPECT_TRUE(Contains(all.out, "\"IsPlugin\":false"));
    EXPECT_TRUE(Contains(all.out, "\"key\":\""));
    // Only B is offered, because A was added with --not-plugin. Offered entries carry only the
    // name and the PDF settings.
    EXPECT_EQ(Companion({"connector", "list", "--offered"}).out,
              "[\n  {\"name\":\"B \\\"quoted\\\"\",\"PDFSettings\":\"[High Quality Print]\"}\n]\n");

    EXPECT_EQ(Companion({"connector", "set", "A", "IsPlugin", "true"}).code, 0);
    EXPECT_EQ(Companion({"connector", "set", "A", "PDFSettings", ""}).code, 0);
    const std::string offered = Companion({"connector", "list", "--offered"}).out;
    // Once A is a plugin with empty PDF settings, it is offered with its own name as its settings.
    EXPECT_TRUE(Contains(offered, "{\"name\":\"A\",\"PDFSettings\":\"A\"}")) << offered;
    // Exit code 2 covers a value that does not parse and a field that does not exist. Exit code 1
    // covers a Connector that does not exist.
    EXPECT_EQ(Companion({"connector", "set", "A", "IsPlugin", "yes"}).code, 2);
    EXPECT_EQ(Companion({"connector", "set", "A", "Colour", "red"}).code, 2);
    EXPECT_EQ(Companion({"connector", "set", "Nobody", "IsPlugin", "true"}).code, 1);

    EXPECT_EQ(Companion({"connector", "remove", "A"}).code, 0);
    // Removing a name that is already gone exits with 1, not 0.
    EXPECT_EQ(Companion({"connector", "remove", "A"}).code, 1);
    EXPECT_EQ(Companion({"connector", "remove", "B \"quoted\""}).code, 0);
    // An empty registry lists as "[]" and a newline.
    EXPECT_EQ(Companion({"connector", "list"}).out, "[]\n");
}

TEST_F(Serving, DeliversFilesAndPackagesAndRefusesTheRest) {
    AddConnector("Proof");
    AddConnector("Tainted");
    // A program path that reads as the sample Connector up to a NUL.
    ConnectorRegistry().ChangeRecord(GString(u"Tainted"), [](ConnectorRecord& r) {
        // The explicit length of 6 keeps the NUL in the string; a plain literal would end at it.
        r.ApplicationPath = GPathName(r.ApplicationPath.GetNativeString() + GString(std::u16string(u"\0.evil", 6)));
    });
    Serve();
    // This name holds shell syntax, so if any step ran the path through a shell, a file named
    // pwned would appear.
    const GPathName pdf = mrvtest::TestFolder().Child("a; touch pwned $(id).pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    const GPathName package = mrvtest::TestFolder().Child("Doc Folder");
    fs::create_directories(fs::u8path(package.ToUtf8()) / "Links");
    mrvtest::WriteFile(package.Child("Links").Child("image.tif"), "II*");
    // The package URL encodes the space as %20 and marks the folder as a package through its
    // query.
    const std::string packageUrl = "file://" + mrvtest::TestFolder().ToUtf8() + "/Doc%20Folder?isinddpkg=true";
    // Names that exist, so that only their control characters can refuse them.
    const GPathName lineBreak = mrvtest::TestFolder().Child("Doc\nFolder");
    fs::create_directories(fs::u8path(lineBreak.ToUtf8()));
    mrvtest::WriteFile(mrvtest::TestFolder().Child("Doc\x1b[2J.pdf"), "%PDF-1.4");
    // The given code units are appended to the existing PDF's path, so that only the appended
    // characters can cause a refusal.
    auto withControl = [&](const std::u16string& tail) {
        return GPathName(pdf.GetNativeString() + GString(tail));
    };

    struct Case {
        PrinterJob job;
        const char* outcome;  // nullptr: never posted
    };
    // A copy count of zero is refused before posting: PostJob returns false, and no journal line
    // appears.
    PrinterJob invalid = JobHandOff::MakeJob(GString(u"Proof"), pdf);
    invalid.CopyCount = 0;
    const char* const kControl = "\"reason\":\"the path holds control characters\"";
    const Case cases[] = {
        {JobHandOff::MakeJob(GString(u"Proof"), pdf), "\"outcome\":\"delivered\""},
        {JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8(packageUrl)), "\"outcome\":\"delivered\""},
        {JobHandOff::MakeJob(GString(u"Nobody"), pdf), "\"reason\":\"unknown Connector\""},
        {JobHandOff::MakeJob(GString(u"Proof"), pdf.Child("missing")), "\"reason\":\"no file or folder at the path\""},
        {JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8("relative.pdf")), "\"reason\":\"the path is not absolute\""},
        {JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8("file:///etc?other=1")),
         "\"reason\":\"not a path or package URL\""},
        // The file's path up to a NUL names another file.
        {JobHandOff::MakeJob(GString(u"Proof"), withControl(std::u16string(u"\0.secret", 8))), kControl},
        {JobHandOff::MakeJob(GString(u"Proof"), withControl(u"\u0085")), kControl},
        {JobHandOff::MakeJob(GString(u"Proof"), mrvtest::TestFolder().Child("Doc\x1b[2J.pdf")), kControl},
        {JobHandOff::MakeJob(GString(u"Proof"), lineBreak), kControl},
        {JobHandOff::MakeJob(GString(u"Proof"),
                             GPathName::FromUtf8("file://" + mrvtest::TestFolder().ToUtf8() + "/Doc%0AFolder?isinddpkg=true")),
         kControl},
        {JobHandOff::MakeJob(GString(u"Tainted"), pdf),
         "\"reason\":\"the Connector's application path holds control characters\""},
        {invalid, nullptr},
    };
    // These are the outcomes of the posted jobs, in the order they were posted.
    std::vector<const char*> journaled;
    for (const Case& c : cases) {
        EXPECT_EQ(JobHandOff::PostJob(c.job), c.outcome != nullptr) << c.job.JobPath.ToUtf8();
        if (c.outcome) journaled.push_back(c.outcome);
    }

    // The single companion journals jobs in the order it receives them, so line i must hold the
    // outcome of the i-th posted job.
    ASSERT_TRUE(mrvtest::WaitUntil([&] { return JournalLines().size() == journaled.size(); }));
    const std::vector<std::string> lines = JournalLines();
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(Contains(lines[i], journaled[i])) << lines[i];

    const fs::path output = OutputFolder("Proof");
    // The file and the package each arrive under their own names, and the package keeps its Links
    // subfolder.
    ASSERT_TRUE(mrvtest::WaitUntil([&] {
        return fs::exists(output / "a; touch pwned $(id).pdf") && fs::exists(output / "Doc Folder" / "Links" / "image.tif");
    }));
    // A relative pwned in the current directory would come from a shell run there.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(fs::u8path(mrvtest::TestFolder().ToUtf8()) / "pwned"));
    // Exactly the two deliveries: nothing reached a Connector under another file's name.
    std::size_t delivered = 0;
    // Every entry counts, because no entry has an empty path.
    for (const auto& e : fs::directory_iterator(output)) delivered += !e.path().empty();
    EXPECT_EQ(delivered, 2u);
    // The Tainted Connector never ran, since its output folder does not exist.
    EXPECT_FALSE(fs::exists(OutputFolder("Tainted")));
}

TEST_F(Serving, AJobQueuedWhenTheCompanionIsToldToStopIsHandledBeforeItLeaves) {
    AddConnector("Proof");
    // The same queued job must survive both termination signals.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const GPathName pdf = mrvtest::TestFolder().Child("Doc" + std::to_string(signal) + ".pdf");
        mrvtest::WriteFile(pdf, "%PDF-1.4");
        const std::size_t before = JournalLines().size();
        const platform::ProcessId pid = ServeDeaf();
        const PrinterJob job = JobHandOff::MakeJob(GString(u"Proof"), pdf);
        // PostJob waits for a companion to take the job, and this one stays frozen until Stop. The
        // post therefore runs on another thread.
        auto handOff = std::async(std::launch::async, [&] { return JobHandOff::PostJob(job); });
        const std::unique_ptr<GPPIPCQueue> queue = QueueOf(pid);
        ASSERT_TRUE(queue);
        // The test waits, for up to 3000 ms, until this exact payload is queued, so the signal
        // arrives only once the job is waiting.
        ASSERT_TRUE(mrvtest::WaitUntil([&] { return queue->Contains(JobHandOff::kJobMessage, job.ToPayload()); }, 3000));
        EXPECT_EQ(Stop(pid, signal), 0);
        // The post succeeds only because the stopping companion took the job before it exited.
        EXPECT_TRUE(handOff.get()) << "the companion took the job";
        // The journal is read right after the exit, with no polling, so the line must already be
        // written before the companion leaves.
        ASSERT_EQ(JournalLines().size(), before + 1);
        EXPECT_TRUE(Contains(JournalLines().back(), "\"outcome\":\"delivered\""));
        // The delivered file can appear after the journal line does, so it is polled for.
        EXPECT_TRUE(mrvtest::WaitUntil([&] { return fs::exists(OutputFolder("Proof") / pdf.LeafName().ToUtf8()); }));
    }
}

// Its tick is only the fallback for senders that set no wake-up: one that sets it is taken
// at once, far within its wait, however long the tick.
TEST_F(Serving, ASenderWakesACompanionWhoseTickIsAMinute) {
    AddConnector("Proof");
    const GPathName pdf = mrvtest::TestFolder().Child("Woken.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    // The journal is read only after Stop has reaped the companion, so a delivered line there
    // shows that the send was taken during the one-minute tick.
    const platform::ProcessId pid = Serve("60000");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past its first tick
    const auto sent = Companion({"send", pdf.ToUtf8(), "--connector", "Proof"});
    EXPECT_EQ(sent.code, 0) << sent.err;
    EXPECT_EQ(Stop(pid, SIGTERM), 0);
    ASSERT_FALSE(JournalLines().empty());
    EXPECT_TRUE(Contains(JournalLines().back(), "\"outcome\":\"delivered\""));
}

// The two ways a hand-off is not taken: the companion does not drain in time, or its queue has
// no room.
struct NotTaken {
    // This text is the trace label for the case.
    const char* what;
    // When true, a filler message leaves the frozen companion's queue too full to hold the job.
    bool fillQueue;
};
const NotTaken kNotTaken[] = {
    {"the wait runs out", false},
    {"the queue is full", true},
};

TEST_F(Serving, AHandOffThatNoCompanionTookIsAFailure) {
    AddConnector("Proof");
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    for (const NotTaken& c : kNotTaken) {
        SCOPED_TRACE(c.what);
        const std::size_t before = JournalLines().size();
        const platform::ProcessId pid = ServeDeaf();
        if (c.fillQueue) {
            // A message nobody subscribes to leaves too little room for a job.
            const std::unique_ptr<GPPIPCQueue> queue = QueueOf(pid);
            ASSERT_TRUE(queue);
            // The filler payload is 40 bytes short of kMaxPayload.
            ASSERT_TRUE(queue->Write(1, 999, GBuffer(std::string(GPPIPCFormat::kMaxPayload - 40, 'f')), false));
        }
        const auto sent = Companion({"send", pdf.ToUtf8(), "--connector", "Proof"});
        EXPECT_EQ(sent.code, 1);
        EXPECT_EQ(sent.err, "Unable to automatically launch Connector. Launch the Connector manually and try again.\n");
        // The in-process HandOff fails the same way the send command did.
        EXPECT_FALSE(JobHandOff::HandOff(GString(u"Proof"), pdf));
        EXPECT_EQ(Stop(pid, SIGTERM), 0);  // handles whatever is still queued
        // A job reported as failed must be withdrawn from the queue, so the stopped companion must
        // not journal it.
        EXPECT_EQ(JournalLines().size(), before) << "a job reported as failed reached the Connector";
    }
}

// A job the hand-off reported as failed never reaches a Connector later: not when a frozen
// companion resumes, not when the sending process quits; the user's retry delivers it once.
TEST_F(Serving, AJobReportedAsFailedIsNeverDeliveredAndARetryDeliversItOnce) {
    AddConnector("Proof");
    for (const NotTaken& c : kNotTaken) {
        SCOPED_TRACE(c.what);
        const GPathName pdf = mrvtest::TestFolder().Child(std::string(c.fillQueue ? "Full" : "Frozen") + ".pdf");
        mrvtest::WriteFile(pdf, "%PDF-1.4");
        const PrinterJob job = JobHandOff::MakeJob(GString(u"Proof"), pdf);
        const std::size_t before = JournalLines().size();
        // This companion uses the 10 ms tick and is frozen without waitpid, so it may still run
        // briefly after the signal.
        const platform::ProcessId pid = Serve();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
        const std::unique_ptr<GPPIPCQueue> queue = QueueOf(pid);
        ASSERT_TRUE(queue);
        // A message nobody subscribes to leaves too little room for a job.
        const GBuffer filler(std::string(GPPIPCFormat::kMaxPayload - 40, 'f'));
        if (c.fillQueue) {
            ASSERT_TRUE(queue->Write(1, 999, filler, false));
        }

        // The post fails because the companion is frozen, or because its queue is full.
        EXPECT_FALSE(JobHandOff::PostJob(job));
        // Room again, and the sender's bus ends as it does when the host quits.
        if (c.fillQueue) queue->Drain();
        EndIPCLayer();
        StartIPCLayer();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGCONT), 0);
        // The resumed companion must clear the queue of this job without journalling it, as the
        // single line checked below confirms.
        ASSERT_TRUE(mrvtest::WaitUntil([&] { return !queue->Contains(JobHandOff::kJobMessage, job.ToPayload()); }));

        EXPECT_TRUE(JobHandOff::PostJob(job)) << "the retry";
        EXPECT_EQ(Stop(pid, SIGTERM), 0);  // handles whatever is still queued
        const std::vector<std::string> lines = JournalLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_TRUE(Contains(lines.back(), "\"outcome\":\"delivered\"")) << lines.back();
        EXPECT_TRUE(mrvtest::WaitUntil([&] { return CopiesDelivered("Proof", pdf.LeafName().ToUtf8()) > 0; }));
        // A count of exactly one copy shows that the failed post left nothing behind that could be
        // delivered later alongside the retry.
        EXPECT_EQ(CopiesDelivered("Proof", pdf.LeafName().ToUtf8()), 1);
    }
}

TEST(Companion, ParallelAddsOfOneNameMakeOneRecord) {
    constexpr int kAdders = 6;
    std::vector<platform::ProcessId> adders;
    for (int i = 0; i < kAdders; ++i) {
        const std::string log = "add" + std::to_string(i);
        // Each adder writes its output to its own .out and .err files in the test folder.
        adders.push_back(platform::StartProcess(
            GPathName::FromUtf8(COMPANION_PATH),
            {"connector", "add", "Proof", "--pdf-settings", "", "--joboptions", JobOptions().ToUtf8()}, {},
            {GPathName(), mrvtest::TestFolder().Child(log + ".out"), mrvtest::TestFolder().Child(log + ".err")}));
    }
    int added = 0, refused = 0;
    for (const platform::ProcessId pid : adders) {
        const int code = mrvtest::WaitChild(pid);
        // Exit code 0 means the add went through, and exit code 2 means it was refused. Any other
        // code counts as neither, so the two totals below would fail.
        added += code == 0;
        refused += code == 2;
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(refused, kAdders - 1);
    int records = 0;
    for (const ConnectorRegistry::Entry& e : ConnectorRegistry().Entries()) records += e.name == GString(u"Proof");
    EXPECT_EQ(records, 1);
    // A refused add leaves no cache or settings folder behind.
    int cacheFolders = 0, settingsFolders = 0;
    for (const auto& e : fs::directory_iterator(fs::u8path(ConnectorRegistry::GetCacheFolder().ToUtf8()))) {
        // The Settings entry is left out of the count, so one cache folder means only the
        // successful adder made one.
        cacheFolders += e.path().filename() != "Settings";
    }
    for (const auto& e : fs::directory_iterator(fs::u8path(ConnectorRegistry::GetSettingsFolder().ToUtf8()))) {
        settingsFolders += !e.path().empty();
    }
    EXPECT_EQ(cacheFolders, 1);
    EXPECT_EQ(settingsFolders, 1);
}

// Two companions are reachable, so the single hand-off must be taken by both.
TEST_F(Serving, EveryReachableCompanionGetsTheJobAndNoDeliveryOverwritesAnother) {
    AddConnector("Proof");
    Serve();
    Serve();
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    EXPECT_TRUE(JobHandOff::HandOff(GString(u"Proof"), pdf));
    ASSERT_TRUE(mrvtest::WaitUntil([&] { return JournalLines().size() == 2; }));
    // CopiesDelivered searches at any depth, so two copies named Doc.pdf show that the deliveries
    // landed in separate places rather than overwriting each other.
    EXPECT_TRUE(mrvtest::WaitUntil([&] { return CopiesDelivered("Proof", "Doc.pdf") == 2; }));
}

// Connectors started at the same moment with the same file: each delivery keeps its own copy.
TEST(SampleConnector, DeliveriesStartedTogetherNeverShareAName) {
    // There are 32 launches for the file and 32 for the package, all started before any is waited
    // for, so they overlap.
    constexpr int kDeliveries = 32;
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    const GPathName package = mrvtest::TestFolder().Child("Doc Folder");
    fs::create_directories(fs::u8path(package.ToUtf8()));
    mrvtest::WriteFile(package.Child("Doc.lhd"), "{}");
    for (const GPathName& delivery : {pdf, package}) {
        std::vector<platform::ProcessId> pids;
        for (int i = 0; i < kDeliveries; ++i) {
            // The Connector name comes from MORVALE_CONNECTOR_NAME, so every copy lands under the
            // Proof output folder.
            pids.push_back(platform::StartProcess(GPathName::FromUtf8(SAMPLE_CONNECTOR_PATH), {delivery.ToUtf8()},
                                                  {{"MORVALE_CONNECTOR_NAME", "Proof"}}));
        }
        // Each launch gets up to 60000 ms to exit with 0.
        for (platform::ProcessId pid : pids) EXPECT_EQ(platform::WaitProcess(pid, 60000), 0);
        EXPECT_EQ(CopiesDelivered("Proof", delivery.LeafName().ToUtf8()), kDeliveries) << delivery.ToUtf8();
    }
}

TEST_F(Serving, SendCommandHandsOverOrTellsTheUserToStartTheConnector) {
    AddConnector("Proof");
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    const auto none = Companion({"send", pdf.ToUtf8(), "--connector", "Proof"});
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "Unable to automatically launch Connector. Launch the Connector manually and try again.\n");
    Serve();
    const auto taken = Companion({"send", pdf.ToUtf8(), "--connector", "Proof"});
    EXPECT_EQ(taken.code, 0) << taken.err;
    EXPECT_TRUE(mrvtest::WaitUntil([&] { return fs::exists(OutputFolder("Proof") / "Doc.pdf"); }));
    // Exit code 2 covers both a path that does not exist and a missing --connector.
    EXPECT_EQ(Companion({"send", "/no/such/file", "--connector", "Proof"}).code, 2);
    EXPECT_EQ(Companion({"send", pdf.ToUtf8()}).code, 2);
}

namespace {

// The processes that the hand-off sees: the given ones, as if they had the companion's name.
class Pretend : public GProcessInfo {
public:
    explicit Pretend(std::vector<platform::ProcessId> pids) : pids_(std::move(pids)) {}
    // The name and the flag are ignored, so any lookup by name gives exactly the listed pids.
    std::vector<platform::ProcessId> GetProcessesByName(const GString&, bool) const override { return pids_; }
    std::vector<GString> GetAllExecutableNames(bool) const override { return {}; }
    // Every other query goes to the instance that was current when this object was built.
    platform::ProcessId GetCurrentProcessId() const override { return real_.GetCurrentProcessId(); }
    bool ProcessExists(platform::ProcessId pid) const override { return real_.ProcessExists(pid); }
    std::vector<platform::ProcessId> GetChildProcesses(platform::ProcessId pid) const override {
        return real_.GetChildProcesses(pid);
    }
    GPathName GetExecutablePath() const override { return real_.GetExecutablePath(); }

private:
    std::vector<platform::ProcessId> pids_;
    // This reference is bound at construction, before SetInstance swaps in this object, so it
    // refers to the previous instance and not to itself.
    GProcessInfo& real_ = GProcessInfo::GetInstance();
};

class Counter : public GPPIPCReceiver {
public:
    // Only the number of deliveries is kept; the message contents are ignored.
    void Receive(std::uint32_t, std::uint32_t, const GBuffer&) override { ++count; }
    int count = 0;
};

}  // namespace

TEST_F(Serving, NeverPostsToItsOwnProcess) {
    AddConnector("Proof");
    const platform::ProcessId companion = Serve();
    Counter own;
    // The subscription makes this process reachable on the bus for job messages.
    GPPIPCManager::GetInstance()->Subscribe(JobHandOff::kJobMessage, &own);  // now this process is reachable too
    const platform::ProcessId self = platform::CurrentProcessId();
    Pretend onlySelf({self});
    // While onlySelf is set, the hand-off sees only this process.
    GProcessInfo::SetInstance(&onlySelf);
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    // The only candidate is the sender itself, so the hand-off reports failure.
    EXPECT_FALSE(JobHandOff::HandOff(GString(u"Proof"), pdf));
    Pretend both({self, companion});
    GProcessInfo::SetInstance(&both);
    // With the companion listed as well, the job goes to the companion alone.
    EXPECT_TRUE(JobHandOff::HandOff(GString(u"Proof"), pdf));
    // The pretend instances are unset before they go out of scope at the end of the test.
    GProcessInfo::SetInstance(nullptr);
    SendIdleTick();
    // After an idle tick, `own` has still received no job, so nothing was posted to this process.
    EXPECT_EQ(own.count, 0);
    GPPIPCManager::GetInstance()->UnSubscribe(JobHandOff::kJobMessage, &own);
    // Exactly one journal line shows that the companion handled the only job that was taken.
    EXPECT_TRUE(mrvtest::WaitUntil([&] { return JournalLines().size() == 1; }));
}
