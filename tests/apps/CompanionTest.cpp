#include <gtest/gtest.h>

#include <QRegExp>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/GPPIPCManager.h"
#include "connector/JobHandOff.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GIdleTick.h"
#include "platform/File.h"
#include "platform/ProcessInfo.h"
#include "prefs/GPrefTextFormat.h"
#include "zip/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

mrvtest::ToolResult Companion(const std::vector<std::string>& args) { return mrvtest::RunTool(COMPANION_PATH, args); }

GPathName JobOptions() {
    const GPathName file = mrvtest::TestFolder().Child("Print.joboptions");
    if (!platform::FileExists(file)) mrvtest::WriteFile(file, "<< /ColorConversionStrategy /LeaveColorUnchanged >>");
    return file;
}

void AddConnector(const std::string& name, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"connector", "add", name, "--pdf-settings", "[High Quality Print]", "--joboptions",
                                  JobOptions().ToUtf8()};
    args.insert(args.end(), more.begin(), more.end());
    const auto r = Companion(args);
    ASSERT_EQ(r.code, 0) << r.err;
}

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

// Companions serving on the bus for a test; the test process itself only sends.
class Serving : public testing::Test {
protected:
    void SetUp() override { StartIPCLayer(); }
    void TearDown() override {
        for (platform::ProcessId pid : servers_) {
            platform::StopProcess(pid);
            EXPECT_EQ(mrvtest::WaitChild(pid), 0) << "a companion leaves on SIGTERM";
        }
        EndIPCLayer();
    }
    platform::ProcessId Serve() {
        const platform::ProcessId pid = platform::StartProcess(GPathName::FromUtf8(COMPANION_PATH), {"serve", "--tick-ms", "10"});
        servers_.push_back(pid);
        GPPIPCManager::GetInstance()->WaitForProcess(pid);
        return pid;
    }
    std::vector<platform::ProcessId> servers_;
};

}  // namespace

TEST(Companion, AddsAConnectorWithItsEncryptedSettingsArchive) {
    AddConnector("Proof");
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString(u"Proof"), record));
    EXPECT_TRUE(record.IsPlugin);
    EXPECT_TRUE(record.IsActive);
    EXPECT_FALSE(record.IsVirtualPrinter);
    EXPECT_EQ(record.PDFSettings.ToUtf8(), "[High Quality Print]");
    EXPECT_EQ(ConnectorRegistry::GetCacheNumber(record.ApplicationPath), 1);
    EXPECT_EQ(fs::read_symlink(record.ApplicationPath.ToUtf8()), fs::path(SAMPLE_CONNECTOR_PATH));
    GString settingsID;
    EXPECT_TRUE(ConnectorRegistry::GetSettingsIdentifier(record.ContextFilePath, settingsID));

    const QString archive = QString::fromStdString(record.ContextFilePath.ToUtf8());
    const QString password = QString::fromStdU16String(ConnectorArchivePassword::Get().Units());
    ASSERT_FALSE(password.isEmpty());
    Morvale::ZipArchive zip(archive);
    EXPECT_EQ(zip.GetFileList(), (QStringList{"Project/Project.prefs", "PrinterFiles/Print.joboptions"}));
    const QByteArray project = zip.ExtractToMemory(QRegExp("Project/Project.prefs"), password);
    GPrefDictionary prefs;
    GPrefTextFormat::ReadDocument(std::string_view(project.constData(), project.size()), nullptr, prefs);
    EXPECT_EQ(prefs["PluginSettings"]["UserSettings"].ToUtf8(), "true");
    EXPECT_EQ(prefs["PluginSettings"]["IncludeFilePackage"].ToUtf8(), "false");
    EXPECT_EQ(zip.ExtractToMemory(QRegExp("PrinterFiles/.*"), password).toStdString(), mrvtest::ReadFile(JobOptions()));
    EXPECT_TRUE(zip.ExtractToMemory(QRegExp("Project/Project.prefs"), "wrong").isEmpty());

    // The password is stored scrambled, never as itself.
    const std::string stored = mrvtest::ReadFile(ConnectorArchivePassword::GetSettingFile());
    EXPECT_FALSE(stored.empty());
    EXPECT_FALSE(Contains(stored, password.toStdString()));
    EXPECT_FALSE(Contains(stored, GEncoding::UTF16()->Encode(GString(password.toStdU16String())).Bytes()));
}

TEST(Companion, AddHonoursItsOptions) {
    const GPathName pluginSettings = mrvtest::TestFolder().Child("settings.prefs");
    mrvtest::WriteFile(pluginSettings, GPrefTextFormat::WriteDocument(
                                           {{GBuffer("PluginSettings"), {{GBuffer("IncludeFilePackage"), GString(u"true")}}}},
                                           *GEncoding::UTF16()).Bytes());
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
    EXPECT_EQ(prefs["PluginSettings"].size(), 1u);
    EXPECT_EQ(prefs["PluginSettings"]["IncludeFilePackage"].ToUtf8(), "true");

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
    EXPECT_FALSE(ConnectorRegistry().GetRecord(GString(u"X"), none)) << "a refused add leaves no record";
}

TEST(Companion, ListsSetsAndRemoves) {
    AddConnector("B \"quoted\"");
    AddConnector("A", {"--not-plugin"});
    const auto all = Companion({"connector", "list"});
    ASSERT_EQ(all.code, 0);
    EXPECT_TRUE(Contains(all.out, "\"name\":\"B \\\"quoted\\\"\""));
    EXPECT_TRUE(Contains(all.out, "\"IsPlugin\":false"));
    EXPECT_TRUE(Contains(all.out, "\"key\":\""));
    EXPECT_EQ(Companion({"connector", "list", "--offered"}).out,
              "[\n  {\"name\":\"B \\\"quoted\\\"\",\"PDFSettings\":\"[High Quality Print]\"}\n]\n");

    EXPECT_EQ(Companion({"connector", "set", "A", "IsPlugin", "true"}).code, 0);
    EXPECT_EQ(Companion({"connector", "set", "A", "PDFSettings", ""}).code, 0);
    const std::string offered = Companion({"connector", "list", "--offered"}).out;
    EXPECT_TRUE(Contains(offered, "{\"name\":\"A\",\"PDFSettings\":\"A\"}")) << offered;
    EXPECT_EQ(Companion({"connector", "set", "A", "IsPlugin", "yes"}).code, 2);
    EXPECT_EQ(Companion({"connector", "set", "A", "Colour", "red"}).code, 2);
    EXPECT_EQ(Companion({"connector", "set", "Nobody", "IsPlugin", "true"}).code, 1);

    EXPECT_EQ(Companion({"connector", "remove", "A"}).code, 0);
    EXPECT_EQ(Companion({"connector", "remove", "A"}).code, 1);
    EXPECT_EQ(Companion({"connector", "remove", "B \"quoted\""}).code, 0);
    EXPECT_EQ(Companion({"connector", "list"}).out, "[]\n");
}

TEST_F(Serving, DeliversFilesAndPackagesAndRefusesTheRest) {
    AddConnector("Proof");
    Serve();
    const GPathName pdf = mrvtest::TestFolder().Child("a; touch pwned $(id).pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    const GPathName package = mrvtest::TestFolder().Child("Doc Folder");
    fs::create_directories(fs::u8path(package.ToUtf8()) / "Links");
    mrvtest::WriteFile(package.Child("Links").Child("image.tif"), "II*");
    const std::string packageUrl = "file://" + mrvtest::TestFolder().ToUtf8() + "/Doc%20Folder?isinddpkg=true";

    struct Case {
        PrinterJob job;
        const char* outcome;
    };
    PrinterJob invalid = JobHandOff::MakeJob(GString(u"Proof"), pdf);
    invalid.CopyCount = 0;
    const Case cases[] = {
        {JobHandOff::MakeJob(GString(u"Proof"), pdf), "\"outcome\":\"delivered\""},
        {JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8(packageUrl)), "\"outcome\":\"delivered\""},
        {JobHandOff::MakeJob(GString(u"Nobody"), pdf), "\"reason\":\"unknown Connector\""},
        {JobHandOff::MakeJob(GString(u"Proof"), pdf.Child("missing")), "\"reason\":\"no file or folder at the path\""},
        {JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8("relative.pdf")), "\"reason\":\"the path is not absolute\""},
        {JobHandOff::MakeJob(GString(u"Proof"), GPathName::FromUtf8("file:///etc?other=1")),
         "\"reason\":\"not a path or package URL\""},
        {invalid, "\"reason\":\"not a valid job\""},
    };
    for (const Case& c : cases) EXPECT_TRUE(JobHandOff::PostJob(c.job)) << c.job.JobPath.ToUtf8();

    ASSERT_TRUE(mrvtest::WaitUntil([&] { return JournalLines().size() == std::size(cases); }));
    const std::vector<std::string> lines = JournalLines();
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(Contains(lines[i], cases[i].outcome)) << lines[i];

    const fs::path output = OutputFolder("Proof");
    ASSERT_TRUE(mrvtest::WaitUntil([&] {
        return fs::exists(output / "a; touch pwned $(id).pdf") && fs::exists(output / "Doc Folder" / "Links" / "image.tif");
    }));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(fs::u8path(mrvtest::TestFolder().ToUtf8()) / "pwned"));
}

TEST_F(Serving, EveryReachableCompanionGetsTheJobAndNoDeliveryOverwritesAnother) {
    AddConnector("Proof");
    Serve();
    Serve();
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    EXPECT_TRUE(JobHandOff::HandOff(GString(u"Proof"), pdf));
    ASSERT_TRUE(mrvtest::WaitUntil([&] { return JournalLines().size() == 2; }));
    ASSERT_TRUE(mrvtest::WaitUntil([&] {
        int copies = 0;
        for (const auto& e : fs::recursive_directory_iterator(OutputFolder("Proof"))) copies += e.path().filename() == "Doc.pdf";
        return copies == 2;
    }));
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
    EXPECT_EQ(Companion({"send", "/no/such/file", "--connector", "Proof"}).code, 2);
    EXPECT_EQ(Companion({"send", pdf.ToUtf8()}).code, 2);
}

namespace {

// The processes that the hand-off sees: the given ones, as if they had the companion's name.
class Pretend : public GProcessInfo {
public:
    explicit Pretend(std::vector<platform::ProcessId> pids) : pids_(std::move(pids)) {}
    std::vector<platform::ProcessId> GetProcessesByName(const GString&, bool) const override { return pids_; }
    std::vector<GString> GetAllExecutableNames(bool) const override { return {}; }
    platform::ProcessId GetCurrentProcessId() const override { return real_.GetCurrentProcessId(); }
    bool ProcessExists(platform::ProcessId pid) const override { return real_.ProcessExists(pid); }
    std::vector<platform::ProcessId> GetChildProcesses(platform::ProcessId pid) const override {
        return real_.GetChildProcesses(pid);
    }
    GPathName GetExecutablePath() const override { return real_.GetExecutablePath(); }

private:
    std::vector<platform::ProcessId> pids_;
    GProcessInfo& real_ = GProcessInfo::GetInstance();
};

class Counter : public GPPIPCReceiver {
public:
    void Receive(std::uint32_t, std::uint32_t, const GBuffer&) override { ++count; }
    int count = 0;
};

}  // namespace

TEST_F(Serving, NeverPostsToItsOwnProcess) {
    AddConnector("Proof");
    const platform::ProcessId companion = Serve();
    Counter own;
    GPPIPCManager::GetInstance()->Subscribe(JobHandOff::kJobMessage, &own);  // now this process is reachable too
    const platform::ProcessId self = platform::CurrentProcessId();
    Pretend onlySelf({self});
    GProcessInfo::SetInstance(&onlySelf);
    const GPathName pdf = mrvtest::TestFolder().Child("Doc.pdf");
    mrvtest::WriteFile(pdf, "%PDF-1.4");
    EXPECT_FALSE(JobHandOff::HandOff(GString(u"Proof"), pdf));
    Pretend both({self, companion});
    GProcessInfo::SetInstance(&both);
    EXPECT_TRUE(JobHandOff::HandOff(GString(u"Proof"), pdf));
    GProcessInfo::SetInstance(nullptr);
    SendIdleTick();
    EXPECT_EQ(own.count, 0);
    GPPIPCManager::GetInstance()->UnSubscribe(JobHandOff::kJobMessage, &own);
    EXPECT_TRUE(mrvtest::WaitUntil([&] { return JournalLines().size() == 1; }));
}
