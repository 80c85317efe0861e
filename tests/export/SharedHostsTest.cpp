// Every host process of the user shares the plug-in's preference file, its left-over list and
// the temporary folder; a Connector's settings archive is outside input. Real processes: the
// test program's own children as hosts using the plug-in's code, and layout-host with the
// plug-in library.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RecordingUserMessage.h"
#include "TestSupport.h"
#include "ZipFixtures.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "connector/ConnectorServices.h"
#include "export/GCPTConnectorSettings.h"
#include "export/GCPTLeftOvers.h"
#include "export/GCPTSaveAsTool.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GUserMessage.h"
#include "platform/File.h"
#include "platform/ProcessInfo.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefMemoryModule.h"
#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"
#include "zip/ZipEntryWriter.h"

namespace {

namespace fs = std::filesystem;

GString U(const std::string& utf8) { return GString::FromUtf8(utf8); }

// The plug-in's preference file, where the plug-in keeps it.
GPathName PluginPrefsFile() {
    // Every host process of the user resolves this same path, which is what lets them share one
    // left-over list.
    return GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Dovanix_CC2020_64_InDesign").Child("DovanixPlugins.pref");
}

void InstallPluginPrefs() {
    // Creates the file's folder before installing a file-backed module over it, so the module has
    // somewhere to write; the file is kept as UTF-16.
    platform::CreateFolder(PluginPrefsFile().Parent(), true);
    GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(PluginPrefsFile(), GEncoding::UTF16()), true);
}

GDict LeftOverList() {
    // Parses the file directly instead of asking the installed module, so the result shows what
    // every process has written to disk; with no file yet, the document stays empty.
    GPrefDictionary document;
    if (platform::FileExists(PluginPrefsFile()))
        GPrefTextFormat::ReadDocument(platform::ReadWholeFile(PluginPrefsFile()).View(), nullptr, document);
    return document["SmartFileList"];
}

// The listed paths, by the number of their key.
std::map<std::string, std::string> ListedPaths() {
    std::map<std::string, std::string> paths;
    for (const auto& [key, value] : LeftOverList())
        if (key.Bytes().rfind("FilePathName_", 0) == 0) paths[key.Bytes()] = value.ToUtf8();
    return paths;
}

// A settings archive in the companion's shape: password-protected, the plug-in settings and
// job options under "PrinterFiles/" (`zeros` zero bytes when not 0), registered for the Connector.
void RegisterArchive(const std::string& connector, std::uint64_t zeros = 0) {
    // The archive goes into the test folder under the Connector's name.
    const GPathName archive = mrvtest::TestFolder().Child(U(connector + ".zip"));
    // Uses the same password that the Connector code will ask for, so the entries can be decrypted
    // when the Connector is selected.
    const std::string password = ConnectorArchivePassword::GetOrCreate().ToUtf8();
    zipFile zip = zipOpen64(archive.ToUtf8().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // The settings entry is a UTF-16 preference document with a PluginSettings group whose
    // IncludeFilePackage is false.
    const GPrefDictionary settings = {{"PluginSettings", {{"IncludeFilePackage", GString(u"false")}}}};
    ASSERT_EQ(Morvale::WriteZipEntry(zip, "Project/Project.prefs",
                                     GPrefTextFormat::WriteDocument(settings, *GEncoding::UTF16()).Bytes(), password),
              ZIP_OK);
    const std::string options = "PrinterFiles/" + connector + ".joboptions";
    // A long run of zero bytes compresses to a small entry, which is how the inflation test gets a
    // small archive with a huge content.
    if (zeros)
        ASSERT_EQ(zipfixtures::WriteZerosEntry(zip, options, zeros, password), ZIP_OK);
    else
        ASSERT_EQ(Morvale::WriteZipEntry(zip, options, "<< /ColorConversionStrategy /LeaveColorUnchanged >>", password), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    ConnectorRecord record;
    // Registers the archive as the Connector's context file, so the save-as tool can find it by
    // the Connector's name.
    record.ContextFilePath = archive;
    record.IsPlugin = true;
    ConnectorRegistry().AddRecord(U(connector), record);
}

std::uintmax_t BytesBelow(const GPathName& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    // Uses the non-throwing overloads, so a missing folder gives an empty walk and a total of 0
    // instead of an exception.
    for (fs::recursive_directory_iterator it(mrvtest::NativePath(folder), error), end; it != end; it.increment(error))
        if (it->is_regular_file(error)) total += it->file_size(error);
    return total;
}

class SharedHostsTest : public testing::Test {
protected:
    void SetUp() override { RegisterPluginMessages(); }
    // Each test installs its own user module; removing it afterwards keeps one test's preferences
    // out of the next.
    void TearDown() override { GPreferences::RemovePrefModule(kUserModule); }
    int argc_ = 1;
    char* argv_[1] = {const_cast<char*>("test")};
    // The argument count and array are members declared before the application object, so they
    // outlive it as QCoreApplication needs.
    QCoreApplication app_{argc_, argv_};
};

// Tells a child host to end, at the latest when the test leaves (also after a failed assertion).
struct StopWhenDone {
    GPathName stop;
    void Stop() const {
        // Writes the stop file only when it is absent, so an explicit Stop followed by the
        // destructor writes it once.
        if (!platform::FileExists(stop)) mrvtest::WriteFile(stop, "");
    }
    // Running Stop from the destructor releases the child even when an assertion leaves the test
    // early, so the child doesn't wait forever.
    ~StopWhenDone() { Stop(); }
};

// An action that only records the PDF step.
class RecordingAction : public GCPTSaveAsAction {
public:
    int pdfSteps = 0;
    // Counts calls and sets a PDF path inside the given folder without producing a file, so a test
    // can tell whether an export reached the PDF step.
    bool ExportPDF(GCPTSaveAsProperties&, const GPathName& folder) override {
        ++pdfSteps;
        SetPDFPath(folder.Child("Doc.pdf"));
        return true;
    }
    bool ExportPackage(const GPathName&) override { return true; }
};

}  // namespace

TEST_F(SharedHostsTest, ADialogExtractsEachConnectorOnce) {
    // A memory module keeps this test's left-over list out of the shared preference file.
    GPreferences::SetPrefModule(kUserModule, new GPrefMemoryModule(), true);
    RegisterArchive("Proof");
    RegisterArchive("Web");
    struct Case {
        const char* what;
        std::vector<std::string> selections;
        std::size_t extractions;
    };
    const Case cases[] = {
        {"the same Connector chosen again", {"Proof", "Proof", "Proof"}, 1},
        {"two Connectors back and forth", {"Proof", "Web", "Proof", "Web"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the list before each case makes the MaxCount check count only that case's
        // extractions.
        GPreferences::GetPrefModule(kUserModule)->RemoveGroup("SmartFileList");
        GPathName folder;
        {
            // The tool lives only in this block, so its destructor has run before the folder check
            // at the end of the case.
            GCPTSaveAsTool tool(nullptr, nullptr);
            std::map<std::string, GPathName> options;
            for (const std::string& name : c.selections) {
                tool.SelectConnector(U(name));
                ASSERT_NE(tool.GetProperties(), nullptr);
                const GPathName path = tool.GetProperties()->GetJobOptionsPath();
                EXPECT_TRUE(platform::FileExists(path)) << name;
                // A Connector chosen again must give back the path it gave the first time, which
                // shows the first extraction is reused.
                if (options.count(name)) {
                    EXPECT_EQ(options[name].ToUtf8(), path.ToUtf8()) << "the same extraction serves again";
                }
                options[name] = path;
            }
            // The export's own check uses what the dialog extracted.
            EXPECT_TRUE(GCPTConnectorSettings::CanRetrievePDFSettings(U(c.selections.front())));
            GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
            // MaxCount counts the listed extractions: Proof chosen three times gives 1, and Proof
            // and Web back and forth gives 2.
            EXPECT_EQ(GPreferences::TextToInt32(user->Get("SmartFileList", "MaxCount")), std::int32_t(c.extractions));
            // Keeps the grandparent of the first Connector's job options file, to check after the
            // tool is gone that it was removed.
            folder = options.begin()->second.Parent().Parent();
        }
        EXPECT_FALSE(platform::FileExists(folder)) << "the dialog's extractions go with it";
    }
}

// A settings archive of a few hundred kilobytes that inflates to 300 MiB: the selection and
// the export's check refuse it, the user reads why, and nothing large reaches the disk.
TEST_F(SharedHostsTest, ASettingsArchiveThatInflatesPastTheBoundIsRefused) {
    GPreferences::SetPrefModule(kUserModule, new GPrefMemoryModule(), true);
    // 300 << 20 bytes is 300 MiB of zeros, past the 256 MiB bound the error text must name.
    RegisterArchive("Bomb", std::uint64_t(300) << 20);
    // The archive on disk stays under 2 MiB, so the refusal can only come from the inflated size.
    ASSERT_LT(fs::file_size(mrvtest::NativePath(mrvtest::TestFolder().Child("Bomb.zip"))), std::uintmax_t(2) << 20);
    RecordingUserMessage recorder;
    // The recorder captures what the user would be shown; it is unset after the block, so nothing
    // writes to it once it is destroyed.
    GUserMessage::SetInstance(&recorder);
    {
        RecordingAction action;
        GCPTSaveAsTool tool(&action, nullptr);
        tool.SelectConnector(U("Bomb"));
        tool.SelectConnector(U("Bomb"));
        // An empty job options path means no settings were extracted for the refused Connector.
        EXPECT_TRUE(tool.GetProperties()->GetJobOptionsPath().IsEmpty());
        tool.Execute();
        EXPECT_EQ(action.pdfSteps, 0);
        // Two selections and an export still produce exactly one error message.
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_NE(recorder.errors[0].find("Bomb"), std::string::npos) << recorder.errors[0];
        EXPECT_NE(recorder.errors[0].find("more than 256 MiB"), std::string::npos) << recorder.errors[0];
        // Less than 1 MiB below the temporary folder shows the 300 MiB entry was never inflated to
        // disk.
        EXPECT_LT(BytesBelow(GFileSystemBase::GetSpecialPath(kTempPath)), std::uintmax_t(1) << 20);
    }
    GUserMessage::SetInstance(nullptr);
}

// A host that records a left-over folder through the plug-in's code, tells the test where,
// and then lives until told to end, or ends at once without its clean-up, as a crash would.
MRV_TEST_CHILD(HostWithLeftOver) {
    // Installs the shared file-backed module as a real host would, so the folder lands in the
    // shared list with this process as owner.
    InstallPluginPrefs();
    const GPathName folder = GCPTLeftOvers::MakeExtractionFolder();
    // Writes the path under a temporary name and renames it into place, so the waiting test sees
    // either no file or the whole path.
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(0) + ".tmp"), folder.ToUtf8());
    fs::rename(args.at(0) + ".tmp", args.at(0));
    // _exit skips destructors and exit handlers, so the crash case leaves its folder and list
    // entry behind.
    if (args.at(1) == "crash") _exit(0);
    mrvtest::WaitForFile(GPathName::FromUtf8(args.at(1)));
    // This path also ends with _exit, so its folder stays for another host's clean-up once this
    // process is gone.
    _exit(0);
}

TEST_F(SharedHostsTest, ACleanUpRemovesOwnAndEndedOwnersPathsOnly) {
    const GPathName live = mrvtest::TestFolder().Child("live"), crashed = mrvtest::TestFolder().Child("crashed");
    const GPathName stop = mrvtest::TestFolder().Child("stop");
    // The live host gets a stop file to wait for and stays running during the clean-up; the other
    // gets "crash" and ends right after recording.
    const platform::ProcessId liveHost = mrvtest::SpawnChild("HostWithLeftOver", {live.ToUtf8(), stop.ToUtf8()});
    StopWhenDone stopLiveHost{stop};
    const platform::ProcessId crashedHost = mrvtest::SpawnChild("HostWithLeftOver", {crashed.ToUtf8(), "crash"});
    // Waits for the crashed host to exit and for the live host's path file, so both have recorded
    // before this process adds its own.
    EXPECT_EQ(mrvtest::WaitChild(crashedHost), 0);
    mrvtest::WaitForFile(live);

    InstallPluginPrefs();
    const GPathName own = GCPTLeftOvers::MakeExtractionFolder();
    // Two more, listed as a host of the live host's id that started earlier, and as a list
    // written before owners were kept.
    const GPathName reused = GFileSystemBase::CreateUniqueFolder(GFileSystemBase::GetSpecialPath(kTempPath));
    const GPathName ownerless = GFileSystemBase::CreateUniqueFolder(GFileSystemBase::GetSpecialPath(kTempPath));
    // Owners are stored as process id and start time. The live id paired with a start time one
    // lower looks like an earlier process whose id was reused. When the start time can't be read,
    // 1 is used, so the stored time is 0.
    const std::uint64_t liveStart = GProcessInfo::GetInstance().GetProcessStartTime(liveHost).value_or(1);
    // Entries 1 to 3 belong to the two children and this process, so the added ones take 4 and 5
    // and MaxCount is raised to 5. Entry 5 gets no owner.
    GPreferences::GetPrefModule(kUserModule)->LockedUpdate([&](GPrefModule& list) {
        list.Set("SmartFileList", "FilePathName_4", reused.GetCrossPlatformString());
        list.Set("SmartFileList", "FilePathOwner_4", U(std::to_string(liveHost) + ":" + std::to_string(liveStart - 1)));
        list.Set("SmartFileList", "FilePathName_5", ownerless.GetCrossPlatformString());
        list.Set("SmartFileList", "MaxCount", GString(u"5"));
    });
    struct Case {
        const char* what;
        GPathName path;
        bool removed;
    };
    const Case cases[] = {
        {"a live host's", GPathName::FromUtf8(mrvtest::ReadFile(live)), false},
        {"a crashed host's", GPathName::FromUtf8(mrvtest::ReadFile(crashed)), true},
        {"this host's own", own, true},
        {"an earlier process of a reused id", reused, true},
        {"without an owner", ownerless, true},
    };
    std::map<std::string, std::string> listed = ListedPaths();
    // Five entries: both children's, this process's own and the two added.
    ASSERT_EQ(listed.size(), std::size(cases));
    std::string liveNumber;
    // Remembers the live host's entry number to compare with MaxCount after the clean-up.
    for (const auto& [key, path] : listed)
        if (path == cases[0].path.GetCrossPlatformString().ToUtf8()) liveNumber = key.substr(std::strlen("FilePathName_"));
    GCPTLeftOvers::RemoveLeftOvers();
    listed = ListedPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::FileExists(c.path), !c.removed);
        bool stillListed = false;
        for (const auto& [key, path] : listed) stillListed = stillListed || path == c.path.GetCrossPlatformString().ToUtf8();
        EXPECT_EQ(stillListed, !c.removed);
    }
    // MaxCount becomes the number of the one remaining entry, which is not renumbered; for
    // example, 2 if the live host recorded second.
    EXPECT_EQ(LeftOverList()["MaxCount"].ToUtf8(), liveNumber) << "the live host's entry keeps its number";
    // Releases the live host explicitly so its exit code can be checked; the destructor's Stop
    // then finds the file and writes nothing.
    stopLiveHost.Stop();
    EXPECT_EQ(mrvtest::WaitChild(liveHost), 0);
}

MRV_TEST_CHILD(RecordLeftOvers) {
    InstallPluginPrefs();
    for (int i = 0; i < std::stoi(args.at(0)); ++i) GCPTLeftOvers::MakeExtractionFolder();
    return 0;
}

TEST_F(SharedHostsTest, HostsRecordingAtTheSameTimeLoseNoEntry) {
    // Three hosts writing at the same time with 15 folders each must leave 45 entries and MaxCount
    // 45, which holds only if no writer overwrites another's update.
    const int kHosts = 3, kEach = 15;
    std::vector<platform::ProcessId> hosts;
    for (int i = 0; i < kHosts; ++i) hosts.push_back(mrvtest::SpawnChild("RecordLeftOvers", {std::to_string(kEach)}));
    for (platform::ProcessId host : hosts) EXPECT_EQ(mrvtest::WaitChild(host), 0);
    const std::map<std::string, std::string> listed = ListedPaths();
    EXPECT_EQ(listed.size(), std::size_t(kHosts * kEach));
    EXPECT_EQ(LeftOverList()["MaxCount"].ToUtf8(), std::to_string(kHosts * kEach));
    std::set<platform::ProcessId> owners;
    for (const auto& [key, path] : listed) {
        EXPECT_TRUE(platform::IsDirectory(GPathName::FromUtf8(path))) << key;
        // Owner text is "id:start"; the digits before the colon are parsed as the process id.
        const std::string owner = LeftOverList()[GBuffer("FilePathOwner_" + key.substr(std::strlen("FilePathName_")))].ToUtf8();
        owners.insert(platform::ProcessId(std::strtoul(owner.substr(0, owner.find(':')).c_str(), nullptr, 10)));
    }
    // Every spawned host must appear as an owner, and no other process.
    EXPECT_EQ(owners, std::set<platform::ProcessId>(hosts.begin(), hosts.end()));
}

#ifdef MRV_LAYOUT_HOST
// The real host with the plug-in opens the dialog (its tool layer cleans up at start and stop,
// the dialog extracts the Connector's settings) while another host is alive with its own
// extracted settings; once that one has ended, the next host removes them.
TEST_F(SharedHostsTest, ASecondHostKeepsALiveHostsExtractedSettings) {
    RegisterArchive("Proof");
    const GPathName ready = mrvtest::TestFolder().Child("first"), stop = mrvtest::TestFolder().Child("stop");
    const platform::ProcessId first = mrvtest::SpawnChild("HostWithLeftOver", {ready.ToUtf8(), stop.ToUtf8()});
    StopWhenDone stopFirst{stop};
    mrvtest::WaitForFile(ready);
    const GPathName firstFolder = GPathName::FromUtf8(mrvtest::ReadFile(ready));
    // A file in the live host's folder shows later whether the folder survived another host's
    // clean-up.
    mrvtest::WriteFile(firstFolder.Child("Proof.joboptions"), "<< >>");

    // Runs the real host headless with the plug-in, opens a sample document and the export dialog,
    // then cancels it.
    const auto host = [] {
        return mrvtest::RunTool(MRV_LAYOUT_HOST, {"--headless", "--plugins", MRV_PLUGINS_DIR, "--open",
                                                  MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
                                                  "--cancel"});
    };
    mrvtest::ToolResult r = host();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(platform::FileExists(firstFolder.Child("Proof.joboptions")));
    // After the host run, only the live first host's folder stays listed, under number 1; the
    // run's own extraction is gone.
    EXPECT_EQ(ListedPaths(), (std::map<std::string, std::string>{{"FilePathName_1", firstFolder.ToUtf8()}}))
        << "only the live host's folder stays listed";
    // The owner text must begin with the first host's id followed by a colon.
    EXPECT_EQ(LeftOverList()["FilePathOwner_1"].ToUtf8().rfind(std::to_string(first) + ":", 0), 0u);

    stopFirst.Stop();
    EXPECT_EQ(mrvtest::WaitChild(first), 0);
    // Once the first host has ended, another run removes its folder and leaves the list empty.
    r = host();
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(platform::FileExists(firstFolder));
    EXPECT_TRUE(ListedPaths().empty());
}
#endif
