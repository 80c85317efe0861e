/*
 * Tests export to a Connector: copying job properties, building them from a registered settings
 * archive, the package job text, safe folder and output names kept within 255 UTF-8 bytes,
 * guarding the per-user export folder, claiming output files, and carrying one request from the
 * tool to the action. Each test gets a fresh QCoreApplication, the plugin messages and an empty
 * in-memory user preference module from the fixture. RegisterArchive writes a zip into
 * mrvtest::TestFolder() and adds a plugin record that points at it, so BuildProperties and the
 * tool find the Connector by name. Files are made under the test folder and the per-user export
 * folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "RecordingUserMessage.h"
#include "TestSupport.h"
#include "connector/ConnectorArchivePassword.h"
#include "connector/ConnectorRegistry.h"
#include "export/GCPTConnectorSettings.h"
#include "export/GCPTExportPaths.h"
#include "export/GCPTSaveAsTool.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GUserMessage.h"
#include "platform/File.h"
#include "platform/System.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "prefs/GPrefMemoryModule.h"
#include "prefs/GPrefTextFormat.h"
#include "prefs/GPreferences.h"
#include "zip/ZipEntryWriter.h"

namespace {

// Shorthand for a GString made from a UTF-8 literal.
GString U(const char* utf8) { return GString::FromUtf8(utf8); }

// A settings archive of the given entries, registered for the Connector.
void RegisterArchive(const std::string& connector, const std::vector<std::pair<std::string, std::string>>& entries,
                     const std::string& applicationPath = "") {
    const GPathName archive = mrvtest::TestFolder().Child(connector + ".zip");
    // Each entry is written with the password from ConnectorArchivePassword::GetOrCreate, so the
    // archive matches the one the code under test reads.
    const std::string password = ConnectorArchivePassword::GetOrCreate().ToUtf8();
    zipFile zip = zipOpen64(archive.ToUtf8().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Entries are written in the order given; the archive test depends on that order. An ASSERT in
    // this void helper only leaves the helper, not the calling test.
    for (const auto& [name, data] : entries) ASSERT_EQ(Morvale::WriteZipEntry(zip, name, data, password), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    ConnectorRecord record;
    record.ContextFilePath = archive;
    // An empty path by default; the archive test passes a path whose folder under the cache folder
    // is named 637640, and expects that number as the cache number.
    record.ApplicationPath = GPathName::FromUtf8(applicationPath);
    record.IsPlugin = true;
    ConnectorRegistry().AddRecord(GString::FromUtf8(connector), record);
}

std::string ProjectPrefs(const GDict& settings) {
    // The text of a Project.prefs entry: a single PluginSettings dictionary, written in UTF-16 and
    // returned as raw bytes for the zip.
    return GPrefTextFormat::WriteDocument({{GBuffer("PluginSettings"), settings}}, *GEncoding::UTF16()).Bytes();
}

class ExportJob : public ::testing::Test {
protected:
    void SetUp() override {
        // Plugin messages are needed for the error texts checked in the last test; the fresh
        // memory module keeps the SmartFileList counts of each test apart.
        RegisterPluginMessages();
        GPreferences::SetPrefModule(kUserModule, new GPrefMemoryModule(), true);
    }
    void TearDown() override { GPreferences::RemovePrefModule(kUserModule); }
    // QCoreApplication keeps a reference to argc, so argc_ and argv_ are declared before app_:
    // members are built in declaration order, and these live as long as the application.
    int argc_ = 1;
    char* argv_[1] = {const_cast<char*>("test")};
    QCoreApplication app_{argc_, argv_};
};

// A copy made by the constructor and one made by assignment must each own a separate settings
// module, and each copy's view must point at that module.
TEST_F(ExportJob, CopiesAreDeep) {
    GCPTSaveAsProperties job(U("Proof"));
    job.SetJobOptionsPath(GPathName::FromUtf8("/x/PrinterFiles/a.joboptions"));
    job.SetPageRangeMode(GCPTSaveAsProperties::kPageRange);
    job.SetPageRange(U("1-3"));
    job.SetCacheNumber(17);
    job.GetPluginSettingsView().SetIncludeFilePackage(true);
    job.GetSettingsModule().Set("Other", "Key", U("v"));

    GCPTSaveAsProperties copy(job);
    GCPTSaveAsProperties assigned;
    assigned = job;
    for (GCPTSaveAsProperties* c : {&copy, &assigned}) {
        EXPECT_EQ(c->GetConnectorName(), U("Proof"));
        EXPECT_EQ(c->GetJobOptionsPath(), job.GetJobOptionsPath());
        EXPECT_EQ(c->GetPageRangeMode(), 1);
        EXPECT_EQ(c->GetPageRange(), U("1-3"));
        EXPECT_EQ(c->GetCacheNumber(), 17);
        EXPECT_NE(&c->GetSettingsModule(), &job.GetSettingsModule());
        // The copied view must be rebound to the copy's own module, not left on the source's.
        EXPECT_EQ(c->GetPluginSettingsView().GetSettings(), &c->GetSettingsModule());
        EXPECT_TRUE(c->GetPluginSettingsView().GetIncludeFilePackage());
        EXPECT_EQ(c->GetSettingsModule().Get("Other", "Key"), U("v"));
    }
    // A change to the original after copying must not reach the copy.
    job.GetPluginSettingsView().SetIncludeFilePackage(false);
    EXPECT_TRUE(copy.GetPluginSettingsView().GetIncludeFilePackage());
}

TEST_F(ExportJob, ArchiveGivesSettingsAndTheLastJobOptions) {
    // Project.prefs comes after First and Second but before Third, so the walk over entries ends
    // at Project.prefs. The last job options seen by then is Second, and Third is never extracted.
    RegisterArchive("Two", {{"PrinterFiles/First.joboptions", "<< /A 1 >>"},
                            {"PrinterFiles/Second.joboptions", "<< /B 2 >>"},
                            {"Project/Project.prefs", ProjectPrefs({{GBuffer("IncludeFilePackage"), U("true")},
                                                                    {GBuffer("BleedChoice"), U("BleedValueSet")}})},
                            {"PrinterFiles/Third.joboptions", "<< /C 3 >>"}},
                    ConnectorRegistry::GetCacheFolder().Child("637640").Child("bin").Child("app").ToUtf8());
    // No Project.prefs: the settings stay empty, IncludeFilePackage reads false and the cache
    // number is 0.
    RegisterArchive("Bare", {{"PrinterFiles/Only.joboptions", "<< >>"}});

    const auto two = GCPTConnectorSettings::BuildProperties(U("Two"));
    EXPECT_EQ(two->GetConnectorName(), U("Two"));
    EXPECT_EQ(two->GetJobOptionsPath().LeafName(), U("Second.joboptions")) << "the walk stops once both were had";
    EXPECT_EQ(mrvtest::ReadFile(two->GetJobOptionsPath()), "<< /B 2 >>");
    EXPECT_TRUE(platform::FileExists(two->GetJobOptionsPath().Parent().Child("First.joboptions")));
    EXPECT_FALSE(platform::FileExists(two->GetJobOptionsPath().Parent().Child("Third.joboptions")));
    EXPECT_TRUE(two->GetPluginSettingsView().GetIncludeFilePackage());
    EXPECT_EQ(two->GetPluginSettingsView().GetBleedChoice(), PluginSettingsView::kBleedValueSet);
    EXPECT_EQ(two->GetCacheNumber(), 637640);

    const auto bare = GCPTConnectorSettings::BuildProperties(U("Bare"));
    EXPECT_EQ(bare->GetJobOptionsPath().LeafName(), U("Only.joboptions"));
    EXPECT_FALSE(bare->GetPluginSettingsView().GetIncludeFilePackage());
    EXPECT_TRUE(bare->GetSettingsModule().GetDictionary().empty());
    EXPECT_EQ(bare->GetCacheNumber(), 0);

    // An unregistered name still yields properties that carry the name, with an empty job options
    // path.
    const auto nobody = GCPTConnectorSettings::BuildProperties(U("Nobody"));
    EXPECT_EQ(nobody->GetConnectorName(), U("Nobody"));
    EXPECT_TRUE(nobody->GetJobOptionsPath().IsEmpty());

    // Each extraction folder is on the left-over list, user-only.
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    // Two extractions were made, for Two and Bare; Nobody added none.
    ASSERT_EQ(user->Get("SmartFileList", "MaxCount"), U("2"));
    for (const char* key : {"FilePathName_1", "FilePathName_2"}) {
        const GPathName folder = GPathName::FromCrossPlatform(user->Get("SmartFileList", key));
        struct stat st {};
        ASSERT_EQ(::stat(folder.ToUtf8().c_str(), &st), 0) << key;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << key;
    }
    // The first entry is Two's extraction folder, two levels above its job options file
    // (folder/PrinterFiles/Second.joboptions).
    EXPECT_EQ(GPathName::FromCrossPlatform(user->Get("SmartFileList", "FilePathName_1")), two->GetJobOptionsPath().Parent().Parent());
}

TEST_F(ExportJob, PackageTextIsAFileUrlForNewConnectors) {
    const GPathName package = GPathName::FromUtf8("/tmp/u/Proof/Doc Folder");
    struct Case {
        std::int32_t cache;
        const char* text;
    };
    // The cases pin the edges: 0, 637639 and 665 give the plain path, while 637640 and 666 give a
    // file URL with the package flag.
    const Case cases[] = {
        {0, "/tmp/u/Proof/Doc Folder"},
        {637639, "/tmp/u/Proof/Doc Folder"},
        {637640, "file:///tmp/u/Proof/Doc%20Folder?isinddpkg=true"},
        {666, "file:///tmp/u/Proof/Doc%20Folder?isinddpkg=true"},
        {665, "/tmp/u/Proof/Doc Folder"},
    };
    for (const Case& c : cases) EXPECT_EQ(GCPTSaveAsTool::PackageJobText(package, c.cache), U(c.text)) << c.cache;
    // Percent-encoding in the URL: '%' becomes %25, '#' becomes %23, '?' becomes %3F and a space
    // becomes %20, while slashes are kept.
    EXPECT_EQ(GCPTSaveAsTool::PackageJobText(GPathName::FromUtf8("/a/100%#?.x"), 666),
              U("file:///a/100%25%23%3F.x?isinddpkg=true"));
}

// The suffix a changed name gets: " ~" and 8 hex digits.
bool HasSuffix(const std::string& name) {
    // The suffix is exactly 10 bytes: a space, a tilde and eight lowercase hex digits.
    return std::regex_search(name, std::regex(" ~[0-9a-f]{8}$"));
}

TEST_F(ExportJob, ForeignNamesBecomeOneSafeFolder) {
    struct Case {
        const char* name;
        const char* stem;  // before the suffix; a name kept as it is has none
        bool kept;
    };
    // Separators, dot names, the empty name, control characters and the reserved characters are
    // each replaced with '_' and the result gets a suffix. A name that already ends in a
    // suffix-like tail, such as "Proof ~0123abcd", also gets one, so it cannot be mistaken for a
    // changed name.
    const Case cases[] = {
        {"Proof", "Proof", true},          {"Ré sumé", "Ré sumé", true},    {"../../x", ".._.._x", false},
        {"a/b", "a_b", false},             {"a\\b", "a_b", false},          {"..", "__", false},
        {".", "_", false},                 {"", "_", false},                {"tab\there", "tab_here", false},
        {"C:x*?\"<>|", "C_x______", false}, {"A?", "A_", false},             {"A*", "A_", false},
        {"Proof ~0123abcd", "Proof ~0123abcd", false},
    };
    std::set<GString> seen;
    for (const Case& c : cases) {
        const std::string safe = GCPTExportPaths::SafeFolderName(U(c.name)).ToUtf8();
        EXPECT_EQ(safe.substr(0, std::strlen(c.stem)), c.stem) << c.name;
        EXPECT_EQ(c.kept, safe == c.stem) << c.name << " gave " << safe;
        // A changed name is the stem plus exactly 10 bytes, for example "." becomes "_" plus the
        // suffix, 11 bytes in all.
        EXPECT_EQ(!c.kept, HasSuffix(safe) && safe.size() == std::strlen(c.stem) + 10) << c.name << " gave " << safe;
        // Every result must be distinct: "." and "" both give the stem "_", so only their suffixes
        // keep them apart.
        EXPECT_TRUE(seen.insert(GString::FromUtf8(safe)).second) << c.name << " shares " << safe;
    }

    // Bounded by what the file system counts: 255 bytes of UTF-8, never half a character.
    struct Long {
        const char* what;
        std::u16string name;
    };
    // As UTF-8, 300 ASCII bytes, 100 three-byte characters (300 bytes), and 70 ASCII plus 60
    // four-byte surrogate-pair characters (310 bytes).
    const Long longNames[] = {
        {"ASCII", std::u16string(300, u'x')},
        {"100 CJK characters (300 bytes)", std::u16string(100, u'\u4E2D')},
        {"pairs", std::u16string(70, u'x') + [] { std::u16string e; for (int i = 0; i < 60; ++i) e += u"\U0001F600"; return e; }()},
    };
    for (const Long& l : longNames) {
        const GString safe = GCPTExportPaths::SafeFolderName(GString(l.name));
        const std::string bytes = safe.ToUtf8();
        EXPECT_LE(bytes.size(), 255u) << l.what;
        // With 245 bytes left for the stem, the CJK name keeps 81 characters, so 243 + 10 = 253.
        // The pairs name keeps 70 + 43 × 4 = 242, so 252.
        EXPECT_GT(bytes.size(), 240u) << l.what << ": cut no further than needed";
        EXPECT_TRUE(HasSuffix(bytes)) << l.what;
        // A round trip through UTF-8 only gives back the same string if no character or surrogate
        // pair was split.
        EXPECT_EQ(GString::FromUtf8(bytes), safe) << l.what << ": whole characters only";
        // Names that differ only past the cut still get folders of their own.
        std::u16string other = l.name;
        // The last character lies past the cut, so a different folder name shows that the suffix
        // depends on the whole name.
        other.back() = u'y';
        EXPECT_NE(GCPTExportPaths::SafeFolderName(GString(other)), safe) << l.what;
    }

    GPathName folder;
    for (const char* name : {"../../x", "a/b", ".."}) {
        // Each hostile name must land directly inside the user folder and must not climb out of
        // it.
        ASSERT_TRUE(GCPTExportPaths::MakeExportFolder(U(name), folder)) << name;
        GPathName user;
        ASSERT_TRUE(GCPTExportPaths::GetUserFolder(user));
        EXPECT_EQ(folder.Parent(), user) << name;
        EXPECT_TRUE(platform::IsDirectory(folder)) << name;
    }
    ASSERT_TRUE(GCPTExportPaths::MakeExportFolder(GString(std::u16string(100, u'\u4E2D')), folder));
    EXPECT_TRUE(platform::IsDirectory(folder));
}

TEST_F(ExportJob, OutputNamesAreCutToFitWithTheirEnding) {
    // 256 bytes: two-byte and three-byte characters, so that a cut must fall between characters.
    const GString stem(std::u16string(83, u'\u00E9') + std::u16string(30, u'\u4E2D'));
    for (const char* ending : {" Folder", ".pdf"}) {
        const std::string fitted = GCPTExportPaths::FitName(stem, U(ending)).ToUtf8();
        EXPECT_LE(fitted.size(), 255u) << ending;
        // With " Folder" (7 bytes), 166 + 27 × 3 = 247 bytes of stem give 254. With ".pdf" (4
        // bytes), 166 + 28 × 3 = 250 give 254.
        EXPECT_GT(fitted.size(), 252u) << ending;
        // The ending is kept whole; only the stem is cut.
        EXPECT_EQ(fitted.substr(fitted.size() - std::strlen(ending)), ending);
        EXPECT_EQ(GString::FromUtf8(fitted).ToUtf8(), fitted) << "whole characters only";
    }
    // A name that fits is just the stem and the ending joined.
    EXPECT_EQ(GCPTExportPaths::FitName(U("Letter"), U(" Folder")), U("Letter Folder"));
}

TEST_F(ExportJob, UserFolderThatIsNotOursIsRefused) {
    GPathName user;
    ASSERT_TRUE(GCPTExportPaths::GetUserFolder(user));
    struct stat st {};
    ASSERT_EQ(::stat(user.ToUtf8().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The user folder is removed so that a symbolic link can take its place.
    ASSERT_TRUE(platform::RemoveFile(user));

    // A link planted in the shared folder, to a folder of the planter's choice.
    const GPathName target = mrvtest::TestFolder().Child("elsewhere");
    platform::CreateFolder(target);
    platform::CreateSymbolicLink(target, user);
    GPathName folder;
    EXPECT_FALSE(GCPTExportPaths::MakeExportFolder(U("Proof"), folder));
    // Nothing may be created through the link in its target.
    EXPECT_FALSE(platform::FileExists(target.Child("Proof")));
    ASSERT_TRUE(platform::RemoveFile(user));

    // Changing a folder's owner to another account needs root, so that part is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
    platform::CreateFolder(user);
    // A folder owned by another account must be refused in the same way as the link.
    ASSERT_EQ(::chown(user.ToUtf8().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(GCPTExportPaths::MakeExportFolder(U("Proof"), folder));
    EXPECT_FALSE(platform::FileExists(user.Child("Proof")));
}

TEST_F(ExportJob, UserFolderThatOthersCanWriteIsMadeOursAlone) {
    GPathName user;
    ASSERT_TRUE(GCPTExportPaths::GetUserFolder(user));
    // For each loose mode, MakeExportFolder still succeeds and puts the user folder back to 0700.
    for (mode_t mode : {0777, 0770, 0722, 0755}) {
        ASSERT_EQ(::chmod(user.ToUtf8().c_str(), mode), 0);
        GPathName folder;
        ASSERT_TRUE(GCPTExportPaths::MakeExportFolder(U("Proof"), folder)) << std::oct << mode;
        struct stat st {};
        ASSERT_EQ(::stat(user.ToUtf8().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << mode;
    }
    // A link planted as the Connector's folder while the user's folder was open to all.
    ASSERT_EQ(::chmod(user.ToUtf8().c_str(), 0777), 0);
    const GPathName elsewhere = mrvtest::TestFolder().Child("elsewhere");
    platform::CreateFolder(elsewhere);
    platform::CreateSymbolicLink(elsewhere, user.Child("Planted"));
    GPathName folder;
    // The Connector's folder is a link, so the export folder is refused, yet the out parameter is
    // still set to that path for the message.
    EXPECT_FALSE(GCPTExportPaths::MakeExportFolder(U("Planted"), folder));
    EXPECT_EQ(folder, user.Child("Planted")) << "the message names the folder";
}

TEST_F(ExportJob, AnOutputIsClaimedOnceAndGivenBackWhenItsExportFails) {
    const GPathName folder = mrvtest::TestFolder().Child("out");
    // The first claim gets the plain name and creates the file.
    const GPathName first = GCPTExportPaths::ClaimChildFile(folder, U("Letter.pdf"));
    EXPECT_EQ(first, folder.Child("Letter.pdf"));
    // A second claim of the same name gets the same leaf inside a new subfolder of the export
    // folder, and both files exist on disk.
    const GPathName second = GCPTExportPaths::ClaimChildFile(folder, U("Letter.pdf"));
    EXPECT_EQ(second.Parent().Parent(), folder);
    EXPECT_EQ(second.LeafName(), U("Letter.pdf"));
    EXPECT_TRUE(platform::FileExists(first) && platform::FileExists(second));
    // A link planted at the name is taken, never followed.
    platform::CreateSymbolicLink(mrvtest::TestFolder().Child("victim"), folder.Child("Linked.pdf"));
    const GPathName linked = GCPTExportPaths::ClaimChildFile(folder, U("Linked.pdf"));
    // The claim goes elsewhere, and the link's target is not created.
    EXPECT_NE(linked, folder.Child("Linked.pdf"));
    EXPECT_FALSE(platform::FileExists(mrvtest::TestFolder().Child("victim")));

    // Releasing a claim made in a subfolder removes that subfolder too; releasing one made at the
    // plain name removes only the file.
    GCPTExportPaths::ReleaseClaim(folder, second);
    EXPECT_FALSE(platform::FileExists(second.Parent())) << "the unique folder goes with its file";
    GCPTExportPaths::ReleaseClaim(folder, first);
    EXPECT_FALSE(platform::FileExists(first));
    EXPECT_TRUE(platform::IsDirectory(folder)) << "the export folder stays";
}

// An action whose steps are scripted, to follow the request through the action and the tool.
class ScriptedAction : public GCPTSaveAsAction {
public:
    bool pdfResult = true, packageResult = true;
    std::vector<std::string> calls;
    bool ExportPDF(GCPTSaveAsProperties& job, const GPathName& folder) override {
        calls.push_back("pdf " + folder.LeafName().ToUtf8() + " " + job.GetPageRange().ToUtf8());
        if (!pdfResult) {
            SetErrorMessage(U("pdf failed"));
            return false;
        }
        // On success the PDF path is set to Doc.pdf in the given folder.
        SetPDFPath(folder.Child("Doc.pdf"));
        return true;
    }
    bool ExportPackage(const GPathName& folder) override {
        calls.push_back("package " + folder.LeafName().ToUtf8());
        // The message set here is what the tool reports, after the title prefix.
        if (!packageResult) SetErrorMessage(U("package failed"));
        return packageResult;
    }
};

TEST_F(ExportJob, RequestReachesOnlyTheEnabledActionAndItsTool) {
    // Proof asks for a file package and has job options. Broken has settings but no job options,
    // which gives the PDF-setting error.
    RegisterArchive("Proof", {{"Project/Project.prefs", ProjectPrefs({{GBuffer("IncludeFilePackage"), U("true")}})},
                              {"PrinterFiles/P.joboptions", "<< >>"}});
    RegisterArchive("Broken", {{"Project/Project.prefs", ProjectPrefs({})}});
    RecordingUserMessage recorder;
    // The recorder collects the error texts, and the test uninstalls it at the end.
    GUserMessage::SetInstance(&recorder);
    ScriptedAction document, book;
    EXPECT_EQ(document.GetMenuTitle(), U("&Export to Connector..."));
    EXPECT_EQ(document.GetDialogTitle(), U("Export to Connector"));
    // Only document is given to the tool, and book is disabled too; book must never be called.
    book.SetEnabled(false);
    ExportDialogOptions options;
    GCPTSaveAsTool tool(&document, &options);
    // No view is available before a Connector is chosen.
    EXPECT_EQ(tool.GetPluginSettingsView(), nullptr);
    tool.Execute();  // no Connector chosen: nothing at all
    EXPECT_TRUE(document.calls.empty());

    struct Case {
        const char* what;
        const char* connector;
        bool pdf, package;
        std::vector<std::string> calls;
        std::vector<std::string> errors;
    };
    const std::string title = "Export to Connector error: ";
    // The package step only follows a PDF that succeeded. In the last case both steps succeed, and
    // the error comes from launching the Connector, whose record was registered without an
    // application path.
    const Case cases[] = {
        {"PDF fails", "Proof", false, true, {"pdf Proof 2-3"}, {title + "pdf failed"}},
        {"package fails after the PDF", "Proof", true, false, {"pdf Proof 2-3", "package Proof"}, {title + "package failed"}},
        {"settings can't be had", "Broken", true, true, {}, {title + "Unable to retrieve PDF setting: Broken"}},
        {"no companion", "Proof", true, true, {"pdf Proof 2-3", "package Proof"},
         {title + "Unable to automatically launch Connector. Launch the Connector manually and try again."}},
    };
    for (const Case& c : cases) {
        document.calls.clear();
        recorder.errors.clear();
        document.pdfResult = c.pdf;
        document.packageResult = c.package;
        tool.SelectConnector(U(c.connector));
        // The page range set on the tool reaches the action as the job's page range, seen in the
        // recorded "pdf Proof 2-3".
        tool.SetPageRange(U("2-3"));
        tool.Execute();
        EXPECT_EQ(document.calls, c.calls) << c.what;
        EXPECT_EQ(recorder.errors, c.errors) << c.what;
        EXPECT_TRUE(book.calls.empty()) << c.what;
        EXPECT_EQ(document.GetConnectorName(), U(c.connector));
        ASSERT_NE(document.GetRequest(), nullptr);
        // The action's request is not the tool's properties object but its own copy of them.
        EXPECT_NE(document.GetRequest(), tool.GetProperties()) << "the action keeps a copy";
    }

    // An empty Connector name: no export, no message. A disabled action: the request is ignored.
    document.calls.clear();
    recorder.errors.clear();
    // An empty Connector name must start no export and show no message.
    tool.SelectConnector(GString());
    tool.Execute();
    // With the action disabled, a valid request must also be ignored.
    document.SetEnabled(false);
    tool.SelectConnector(U("Proof"));
    tool.Execute();
    EXPECT_TRUE(document.calls.empty());
    EXPECT_TRUE(recorder.errors.empty());
    GUserMessage::SetInstance(nullptr);
}

}  // namespace
