// The dialog driven through layout-host, as a script would: the real host program loads the
// plug-in, the companion application serves on the bus, and what the Connector receives is
// read with poppler's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "connector/ConnectorRegistry.h"
#include "connector/GPPIPCManager.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/System.h"
#include "prefs/GPrefTextFormat.h"

namespace {

class HostDriveTest : public testing::Test {
protected:
    // The IPC layer is started before any test body runs, so that Serve can call GPPIPCManager's
    // WaitForProcess.
    void SetUp() override { StartIPCLayer(); }
    // Stops and reaps the server only if Serve set server_ (it stays 0 otherwise), so no companion
    // process outlives the test; the IPC layer is ended only after that, the reverse of SetUp's
    // order.
    void TearDown() override {
        if (server_) {
            platform::StopProcess(server_);
            mrvtest::WaitChild(server_);
        }
        EndIPCLayer();
    }

    // Writes a job options file and a UTF-16 prefs document holding the settings under
    // "PluginSettings", then has the companion tool add a Connector that points at both files.
    void Register(const std::string& name, const std::string& pdfSettings,
                  const std::vector<std::pair<std::string, std::string>>& settings) {
        const GPathName folder = mrvtest::TestFolder();
        // The counter is a function-local static, shared by every fixture instance in the process,
        // so file names never repeat in the test folder: the first call writes
        // connector1.joboptions and connector1.prefs, the second connector2.*, and so on.
        static int registered = 0;
        const std::string file = "connector" + std::to_string(++registered);  // a name may be too long for a file
        const GPathName jobOptions = folder.Child(GString::FromUtf8(file + ".joboptions"));
        // Every Connector gets the same minimal job options dictionary; only the name, PDF
        // settings name and plug-in settings differ between registrations.
        mrvtest::WriteFile(jobOptions, "<< /ColorConversionStrategy /LeaveColorUnchanged >>\n");
        GPrefDictionary document;
        // Each pair becomes PluginSettings[key] = value; with kAdjustable that is
        // UserSettings=true and IncludeFilePackage=false.
        for (const auto& [key, value] : settings) document["PluginSettings"][key] = GString::FromUtf8(value);
        const GPathName prefs = folder.Child(GString::FromUtf8(file + ".prefs"));
        mrvtest::WriteFile(prefs, GPrefTextFormat::WriteDocument(document, *GEncoding::UTF16()).Bytes());
        const mrvtest::ToolResult r =
            mrvtest::RunTool(MRV_COMPANION, {"connector", "add", name, "--pdf-settings", pdfSettings, "--joboptions",
                                             jobOptions.ToUtf8(), "--plugin-settings", prefs.ToUtf8()});
        // An ASSERT inside a void helper returns only from Register, not from the calling test, so
        // the test body carries on after a failed registration.
        ASSERT_EQ(r.code, 0) << r.err;
    }
    void Serve() {
        // The companion serves with a 20 ms tick; its process id is kept in server_ so TearDown
        // can stop it.
        server_ = platform::StartProcess(GPathName::FromUtf8(MRV_COMPANION), {"serve", "--tick-ms", "20"});
        // Serve returns only after GPPIPCManager's WaitForProcess on the new server, so every host
        // started afterwards runs with the server already started.
        GPPIPCManager::GetInstance()->WaitForProcess(server_);
    }
    // args is taken by value, so the caller's vector is untouched when the headless flag and the
    // plug-in folder are put in front of the script's options.
    mrvtest::ToolResult Host(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--plugins", MRV_PLUGINS_DIR});
        return mrvtest::RunTool(MRV_LAYOUT_HOST, args);
    }
    // Only stdout comes back; the exit code and stderr are dropped, so a failing pdfinfo shows up
    // as a failed find or regex in the caller.
    static std::string Run(const std::string& command) {
        return mrvtest::RunTool("/bin/sh", {"-c", command}).out;
    }
    GPathName Received(const std::string& connector, const std::string& file) {
        return mrvtest::TestFolder().Child("Connector Output").Child(GString::FromUtf8(connector)).Child(GString::FromUtf8(file));
    }

    // 0 means Serve was never called; TearDown relies on that.
    platform::ProcessId server_ = 0;
};

// User adjustments on and the package off; tests that need the package turn it on with --package
// or pass their own list.
const std::vector<std::pair<std::string, std::string>> kAdjustable = {{"UserSettings", "true"},
                                                                       {"IncludeFilePackage", "false"}};

TEST_F(HostDriveTest, ChoicesInTheDialogReachThePdfTheConnectorReceives) {
    // Two Connectors are registered so that --choose has to pick by PDF settings name, and only
    // Proof Connector may receive the PDF.
    Register("Proof Connector", "High Quality Print", kAdjustable);
    Register("Other Connector", "Another Print", kAdjustable);
    Serve();
    // The script opens the sample, opens the dialog through the menu, picks the entry, restricts
    // the export to page 2, turns on the package, bleed, crop marks and weight, then accepts.
    const mrvtest::ToolResult r =
        Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...", "--choose",
              "High Quality Print", "--range", "2", "--package", "on", "--option", "bleed=on", "--option",
              "bleed-amount=9", "--option", "crop=on", "--option", "weight=0.50", "--accept"});
    ASSERT_EQ(r.code, 0) << r.err;
    // No line starting with "alert\t" means no alert had to be answered along the way.
    EXPECT_EQ(r.err.find("alert\t"), std::string::npos) << r.err;
    const GPathName pdf = Received("Proof Connector", "Brochure.pdf");
    mrvtest::WaitForFile(pdf);
    // The package folder has to arrive as well, because the script set --package on.
    mrvtest::WaitForFile(Received("Proof Connector", "Brochure Folder"));
    const std::string info = Run("pdfinfo -box '" + pdf.ToUtf8() + "'");
    // The range held one page; pdfinfo pads "Pages:" to a fixed column, and the string matches
    // that padding exactly.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // A 9 pt bleed around the trim box, and room for the crop marks around the bleed.
    std::smatch bleed, trim;
    // Captures the first two numbers on the first BleedBox line, its lower-left x and y.
    ASSERT_TRUE(std::regex_search(info, bleed, std::regex("BleedBox:\\s+([0-9.]+)\\s+([0-9.]+)"))) << info;
    ASSERT_TRUE(std::regex_search(info, trim, std::regex("TrimBox:\\s+([0-9.]+)\\s+([0-9.]+)"))) << info;
    // Trim x minus bleed x is the bleed width on the left: a trim box at 27 over a bleed box at 18
    // gives 9.
    EXPECT_DOUBLE_EQ(std::stod(trim[1]) - std::stod(bleed[1]), 9.0);
    // Checked on its own because the difference alone would also pass with the bleed box at the
    // page's edge.
    EXPECT_GT(std::stod(bleed[1]), 0.0);
    // The page size grew by the bleed and the marks' margin on each side.
    const std::string plain = Run("pdfinfo '" + pdf.ToUtf8() + "'");
    // Only asserts that the size line is not 612 x 792; any other size passes, so the exact growth
    // is not checked.
    EXPECT_EQ(plain.find("Page size:       612 x 792"), std::string::npos) << plain;
}

// The driver reads its lengths in the C locale and types them as the dialog's language
// writes numbers, in every unit.
TEST_F(HostDriveTest, LengthsAreTypedWithTheDecimalSeparatorOfTheDialogsLanguage) {
    // Each case pairs a locale with the menu path as that language spells it, together with the
    // unit the host is told to use.
    struct Case {
        const char* what;
        const char* lang;
        const char* menu;
        const char* units;
    } cases[] = {
        {"English in millimetres", "C.UTF-8", "File/Export to Connector...", "mm"},
        {"German in millimetres", "de_DE.UTF-8", "File/An Connector exportieren...", "mm"},
        {"French in centimetres", "fr_FR.UTF-8", "File/Exporter vers Connector...", "cm"},
        {"Dutch in inches", "nl_NL.UTF-8", "File/Exporteren naar Connector...", "in"},
    };
    // Each Connector's name and PDF settings name are both the case text, so --choose c.what and
    // Received(c.what, ...) refer to the same one.
    for (const Case& c : cases) Register(c.what, c.what, kAdjustable);
    Serve();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // RunTool is called directly instead of through Host because this run needs an environment
        // as its third argument.
        const mrvtest::ToolResult r = mrvtest::RunTool(
            MRV_LAYOUT_HOST,
            {"--headless", "--plugins", MRV_PLUGINS_DIR, "--units", c.units, "--open", MRV_SAMPLES_DIR "/Brochure.lhd",
             "--menu", c.menu, "--choose", c.what, "--option", "bleed=on", "--option", "bleed-amount=9.5", "--accept"},
            // The project's variable chooses the language; the locale gives Qt its number format.
            {{"MRV_LANGUAGE", c.lang}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", c.lang}});
        ASSERT_EQ(r.code, 0) << r.err;
        const GPathName pdf = Received(c.what, "Brochure.pdf");
        mrvtest::WaitForFile(pdf);
        const std::string info = Run("pdfinfo -box '" + pdf.ToUtf8() + "'");
        std::smatch bleed, trim;
        ASSERT_TRUE(std::regex_search(info, bleed, std::regex("BleedBox:\\s+([0-9.]+)"))) << info;
        ASSERT_TRUE(std::regex_search(info, trim, std::regex("TrimBox:\\s+([0-9.]+)"))) << info;
        // Whatever --units says, the check expects 9.5 in the PDF's box coordinates, within 0.01
        // so that rounding in the conversion through the unit passes.
        EXPECT_NEAR(std::stod(trim[1]) - std::stod(bleed[1]), 9.5, 0.01) << info;
    }
}

TEST_F(HostDriveTest, AllPagesWithoutPackageOrAdjustments) {
    Register("Plain Connector", "Plain", kAdjustable);
    Serve();
    // --all-pages comes after --range 1 and wins, so the PDF must hold both pages; with --package
    // off no folder may appear.
    const mrvtest::ToolResult r = Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
                                        "--range", "1", "--all-pages", "--package", "off", "--accept"});
    ASSERT_EQ(r.code, 0) << r.err;
    const GPathName pdf = Received("Plain Connector", "Brochure.pdf");
    mrvtest::WaitForFile(pdf);
    const std::string info = Run("pdfinfo -box '" + pdf.ToUtf8() + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    std::smatch bleed;
    ASSERT_TRUE(std::regex_search(info, bleed, std::regex("BleedBox:\\s+([0-9.]+)"))) << info;
    // No bleed option was given, so the bleed box starts at 0.
    EXPECT_DOUBLE_EQ(std::stod(bleed[1]), 0.0);
    // Checked once the PDF has arrived, so a package folder that arrived alongside it would
    // already be there.
    EXPECT_FALSE(platform::FileExists(Received("Plain Connector", "Brochure Folder")));
}

// Connectors sharing one PDF settings name are told apart by the text the list shows.
TEST_F(HostDriveTest, ChooseTakesTheTextAsTheListShowsIt) {
    // Both Connectors share "[Press Quality]", so the bare settings name is ambiguous.
    Register("Proof A", "[Press Quality]", kAdjustable);
    Register("Proof B", "[Press Quality]", kAdjustable);
    Serve();
    const mrvtest::ToolResult shared = Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu",
                                             "File/Export to Connector...", "--choose", "[Press Quality]", "--accept"});
    // The ambiguous choice fails with exit 1, and stderr lists each entry as "<settings>
    // (<connector>)".
    EXPECT_EQ(shared.code, 1);
    EXPECT_NE(shared.err.find("entries: [Press Quality] (Proof A), [Press Quality] (Proof B)"), std::string::npos)
        << shared.err;
    // The full text as the list shows it selects Proof B alone.
    const mrvtest::ToolResult r = Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
                                        "--choose", "[Press Quality] (Proof B)", "--accept"});
    ASSERT_EQ(r.code, 0) << r.err;
    mrvtest::WaitForFile(Received("Proof B", "Brochure.pdf"));
    // Proof A receives nothing, neither from the failed first run nor from the second.
    EXPECT_FALSE(platform::FileExists(Received("Proof A", "Brochure.pdf")));
}

// No server is started here; the removal is checked in the registry file alone.
TEST_F(HostDriveTest, AltRemoveTakesTheConnectorOffTheListInTheRegistryFile) {
    Register("Keep Connector", "Keep", kAdjustable);
    Register("Drop Connector", "Drop", kAdjustable);
    const std::string shot = mrvtest::TestFolder().Child("removed.png").ToUtf8();
    const mrvtest::ToolResult r =
        Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...", "--choose", "Drop",
              "--hold-alt", "--accept", "--release-alt", "--screenshot", shot, "--cancel"});
    ASSERT_EQ(r.code, 0) << r.err;
    ConnectorRecord record;
    // The record is still found after the removal, but with IsPlugin false, while the Connector
    // that was kept still has it true.
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Drop Connector"), record));
    EXPECT_FALSE(record.IsPlugin);
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Keep Connector"), record));
    EXPECT_TRUE(record.IsPlugin);
    // The dialog stayed open after the removal: its picture was taken before Cancel.
    EXPECT_TRUE(platform::FileExists(GPathName::FromUtf8(shot)));
}

// Every PDF of a name below a folder.
std::vector<std::string> PdfsBelow(const GPathName& folder, const std::string& name) {
    // Walks folder recursively and collects the full path of every entry whose last component
    // equals name exactly.
    std::vector<std::string> found;
    // With the error_code overload, a folder that cannot be opened gives an empty list instead of
    // an exception; error itself is never read.
    std::error_code error;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.ToUtf8(), error))
        if (e.path().filename() == name) found.push_back(e.path().string());
    return found;
}

// $TMPDIR/<logon name>, the folder where the tests count the PDFs the host wrote itself.
GPathName UserExportFolder() { return GPathName::FromUtf8(platform::GetEnvironment("TMPDIR")).Child(platform::LogonName()); }

// What the export layers throw ends as one message under the export's title, and the host goes
// on with the options after it instead of dying with every open document.
TEST_F(HostDriveTest, TheHostOutlivesWhatTheExportThrows) {
    // No server is needed: every case fails before anything is handed over.
    Register("Proof Connector", "High Quality Print", kAdjustable);
    const GPathName file = mrvtest::TestFolder().Child("a file");
    // A plain file passed as TMPDIR gives the "Not a directory" case.
    mrvtest::WriteFile(file, "not a folder");
    const GPathName full = mrvtest::TestFolder().Child("no inodes");
    // An empty folder that the third case covers with a one-inode tmpfs in a private mount.
    ASSERT_TRUE(platform::CreateFolder(full));
    struct Case {
        const char* what;
        std::string temp;
        const char* cause;
        bool noInodes;  // a file system of the host's own there with no inode left
    };
    const Case cases[] = {
        {"a temporary folder that is missing", mrvtest::TestFolder().Child("missing").ToUtf8(), "No such file or directory", false},
        {"a temporary folder that is a file", file.ToUtf8(), "Not a directory", false},
        {"a temporary folder out of inodes", full.ToUtf8(), "No space left on device", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host program is listed first; the cases without a mount take it off again as the
        // program to run.
        std::vector<std::string> command = {MRV_LAYOUT_HOST, "--headless", "--plugins", MRV_PLUGINS_DIR, "--open",
                                            MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
                                            "--accept", "--check-references", "--quit"};
        if (c.noInodes) {
            // Puts unshare in front: a new mount namespace with private propagation, where sh ($0
            // "sh", $1 c.temp) mounts the tmpfs over c.temp or exits 77, shifts the path away and
            // execs the host command.
            command.insert(command.begin(), {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                             "mount -t tmpfs -o nr_inodes=1 tmpfs \"$1\" || exit 77; shift; exec \"$@\"",
                                             "sh", c.temp});
        }
        // RunTool takes the program separately from its arguments, so the first argument becomes
        // the program.
        const std::string program = c.noInodes ? "/usr/bin/unshare" : command.front();
        if (!c.noInodes) command.erase(command.begin());
        const mrvtest::ToolResult r = mrvtest::RunTool(program, command, {{"TMPDIR", c.temp}});
        // Exit 77 or a stderr starting with unshare's own prefix means no private mount is
        // possible here; the case is reported as skipped and the loop goes on (rfind at 0 is a
        // prefix test).
        if (c.noInodes && (r.code == 77 || r.err.rfind("unshare: ", 0) == 0)) {
            std::printf("skipped: no private mount here: %s\n", r.err.c_str());
            continue;
        }
        EXPECT_EQ(r.code, 1) << r.err;  // the alerts were answered by default
        // Both alerts must appear, the one about the PDF setting and the one about the export
        // folder; their order is not checked.
        EXPECT_NE(r.err.find("alert\tExport to Connector error\tUnable to retrieve PDF setting: Proof Connector"),
                  std::string::npos) << r.err;
        EXPECT_NE(r.err.find("alert\tExport to Connector error\tPlug-in Error: Unable to create the export folder"),
                  std::string::npos) << r.err;
        // c.cause is the system's error text, which has to appear somewhere in stderr.
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        // With --check-references on, any "reference leak" line fails the case.
        EXPECT_EQ(r.err.find("reference leak"), std::string::npos) << r.err;
    }
}

// A Connector's name of 100 CJK characters is 300 bytes, over a file name's 255.
TEST_F(HostDriveTest, AConnectorWithALongNameInWideCharactersGetsItsPdf) {
    std::string wide;
    // 100 sequences of three bytes each make the 300 bytes named above.
    for (int i = 0; i < 100; ++i) wide += "\xE4\xB8\xAD";
    // Register names its files connectorN, so the long name reaches only the registry, the server
    // and the plug-in.
    Register(wide, "Wide", kAdjustable);
    Serve();
    const mrvtest::ToolResult r = Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
                                        "--accept", "--check-references", "--quit"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("alert\t"), std::string::npos) << r.err;
    // Exactly one Brochure.pdf below the user export folder shows that the host wrote its PDF in
    // spite of the name.
    EXPECT_EQ(PdfsBelow(UserExportFolder(), "Brochure.pdf").size(), 1u);
}

// Hosts exporting documents of one name to one Connector at once each deliver their own PDF.
TEST_F(HostDriveTest, ParallelExportsOfOneNameNeverOverwriteEachOther) {
    Register("Proof Connector", "High Quality Print", kAdjustable);
    Serve();
    constexpr int kHosts = 6;
    std::vector<platform::ProcessId> hosts;
    for (int i = 0; i < kHosts; ++i) {
        const std::string n = std::to_string(i);
        // Each host gets its own stdin, stdout and stderr files, with stdin an existing empty
        // file.
        const platform::ProcessRedirects io{mrvtest::TestFolder().Child("host" + n + ".in"),
                                            mrvtest::TestFolder().Child("host" + n + ".out"),
                                            mrvtest::TestFolder().Child("host" + n + ".err")};
        mrvtest::WriteFile(io.input, "");
        hosts.push_back(platform::StartProcess(
            GPathName::FromUtf8(MRV_LAYOUT_HOST),
            {"--headless", "--plugins", MRV_PLUGINS_DIR, "--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu",
             "File/Export to Connector...", "--range", std::to_string(i % 2 + 1), "--accept", "--quit"},
            {}, io));
    }
    for (int i = 0; i < kHosts; ++i) {
        // WaitChild gives the exit status; a failing host shows its own stderr file.
        EXPECT_EQ(mrvtest::WaitChild(hosts[i]), 0) << mrvtest::ReadFile(mrvtest::TestFolder().Child("host" + std::to_string(i) + ".err"));
    }
    // Six PDFs below the export folder mean no host overwrote another's file.
    EXPECT_EQ(PdfsBelow(UserExportFolder(), "Brochure.pdf").size(), std::size_t(kHosts));
    const GPathName received = mrvtest::TestFolder().Child("Connector Output").Child("Proof Connector");
    // Delivery runs apart from the hosts, so WaitUntil polls until six have arrived, and the
    // message reports the count at the end.
    EXPECT_TRUE(mrvtest::WaitUntil([&] { return PdfsBelow(received, "Brochure.pdf").size() == std::size_t(kHosts); }))
        << PdfsBelow(received, "Brochure.pdf").size() << " delivered";
}

// Every row of the README's fault table, with the occasion it states, through the menu as a
// script would reach it: the alert the user sees, or none.
TEST_F(HostDriveTest, EveryFaultReachesWhatTheReadmeSaysAtTheOccasionItStates) {
    // The package is on here so that the package and report faults are reached.
    const std::vector<std::pair<std::string, std::string>> withPackage = {{"UserSettings", "true"},
                                                                          {"IncludeFilePackage", "true"}};
    Register("Proof Connector", "Proof", withPackage);
    Serve();
    struct Case {
        std::vector<std::string> faults;
        bool book;
        const char* reaches;  // the alert's text after "Plug-in Error: ", or null for none
        // Extra options, inserted just before --accept.
        std::vector<std::string> more;
    };
    // Each fault spec is passed to the host verbatim; "\n" stands for an alert whose text after
    // "Plug-in Error: " is empty.
    const Case cases[] = {
        {{"class:0x2505"}, false, "PDF Export command not found", {}},
        {{"iface:0x2507"}, false, "Unable to retrieve PDF Export preferences", {}},
        {{"read-joboptions"}, false, "Unable to read job options.", {}},
        {{"iface:0xE03"}, false, "Unable to retrieve system file data", {}},
        {{"iface:0x1D03E@3"}, false, "No current document", {}},
        {{"iface:0x1D03E@4"}, false, "No current document", {}},
        {{"iface:0x52C"}, false, "Pages", {}},
        {{"page-range"}, false, "Pages", {"--range", "1"}},
        {{"iface:0xAF04"}, false, nullptr, {}},
        {{"process:0x2505"}, false, "Unable to execute PDF Export command", {}},
        {{"class:0x13A09"}, false, "Create Package command not found", {}},
        {{"package"}, false, "Unable to execute Create Package command", {}},
        {{"class:0x13A0B"}, false, "Create Package Report command not found", {}},
        {{"report"}, false, "Unable to execute Create Package Report command", {}},
        {{"active-book@3"}, true, "Book is either empty or invalid.", {}},
        {{"active-book@4"}, true, "No current book.", {}},
        {{"active-book@5"}, true, "Book is either empty or invalid.", {}},
        {{"class:0x2507"}, true, "Unable to retrieve PDF Export preferences", {}},
        {{"read-joboptions"}, true, "Unable to read job options.", {}},
        {{"process:0x2507"}, true, "Unable to apply PDF Export preferences", {}},
        {{"process:0x1001B"}, true, "PDF Export command not found", {}},
        {{"class:0x1001B"}, true, "\n", {}},
        {{"iface:0x10012"}, true, "\n", {}},
        {{"open", "class:0x1001B"}, true, "Unable to open document.", {}},
        {{"iface:0xE02", "class:0x1001B"}, true, "Invalid document.", {}},
        {{"iface:0xAF04", "class:0x1001B"}, true, "Can't retrieve all fonts used in the document.", {}},
        {{"open"}, true, nullptr, {}},
        {{"class:0x13A10"}, true, "Create Package command not found", {}},
        {{"package"}, true, "Unable to execute Create Package command", {}},
    };
    for (const Case& c : cases) {
        // A trace label such as "book read-joboptions", made of the kind and the first fault.
        const std::string what = (c.book ? "book " : "document ") + c.faults.front();
        SCOPED_TRACE(what);
        std::vector<std::string> args;
        // Each fault becomes its own --fail pair, in the listed order.
        for (const std::string& f : c.faults) args.insert(args.end(), {"--fail", f});
        args.insert(args.end(), {"--open", c.book ? MRV_SAMPLES_DIR "/Travels.lhb" : MRV_SAMPLES_DIR "/Brochure.lhd", "--menu",
                                 c.book ? "Book/Export to Connector..." : "File/Export to Connector..."});
        args.insert(args.end(), c.more.begin(), c.more.end());
        args.insert(args.end(), {"--accept", "--quit"});
        const mrvtest::ToolResult r = Host(args);
        // Exit 1 tells a script that an alert was answered by default.
        EXPECT_EQ(r.code, c.reaches ? 1 : 0) << r.err;
        // Position of the first alert line, or npos when there is none.
        const std::size_t alert = r.err.find("alert\t");
        if (!c.reaches) {
            EXPECT_EQ(alert, std::string::npos) << r.err;
            continue;
        }
        // From the first alert on, stderr must start with the prefix and the expected text, so the
        // first alert has to be the expected one; for the "\n" cases only the prefix is checked
        // here.
        EXPECT_EQ(r.err.substr(alert == std::string::npos ? 0 : alert).rfind(
                      std::string("alert\tExport to Connector error\tPlug-in Error: ") + (c.reaches[0] == '\n' ? "" : c.reaches), 0),
                  0u)
            << r.err;
        // The empty message shows as the prefix followed directly by a newline.
        if (c.reaches[0] == '\n') EXPECT_NE(r.err.find("Plug-in Error: \n"), std::string::npos) << r.err;
    }
    // The menu's own checks come first: a fault from there on leaves the command disabled.
    for (const char* fault : {"iface:0x1D03E@1", "active-book@1"}) {
        // A book case when the fault name starts with "active-book".
        const bool book = std::string(fault).rfind("active-book", 0) == 0;
        const mrvtest::ToolResult r =
            Host({"--fail", fault, "--open", book ? MRV_SAMPLES_DIR "/Travels.lhb" : MRV_SAMPLES_DIR "/Brochure.lhd", "--menu",
                  book ? "Book/Export to Connector..." : "File/Export to Connector...", "--accept", "--quit"});
        EXPECT_EQ(r.code, 1) << fault;
        EXPECT_NE(r.err.find("is disabled"), std::string::npos) << fault << "\n" << r.err;
    }
}

// A full disk is named as such, with the file that could not be written, and nothing is left.
TEST_F(HostDriveTest, AFullDiskIsNamedInTheMessage) {
    // No server is needed: the export fails while writing, before any handover.
    Register("Proof Connector", "Proof", kAdjustable);
    const GPathName folder = UserExportFolder().Child("Proof Connector");
    // The folder has to exist before the script can mount over it.
    ASSERT_TRUE(platform::CreateFolder(folder, true));
    // A tiny file system of the host's own over the export folder, filled up before it starts.
    const std::string script = "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77; chmod 700 \"$1\"; "
                               "dd if=/dev/zero of=\"$1/fill\" bs=4k 2>/dev/null; d=$1; shift; \"$@\"; ls -A \"$d\"";
    const mrvtest::ToolResult r = mrvtest::RunTool(
        "/usr/bin/unshare",
        {"--mount", "--propagation", "private", "/bin/sh", "-c", script, "sh", folder.ToUtf8(), MRV_LAYOUT_HOST, "--headless",
         "--plugins", MRV_PLUGINS_DIR, "--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
         "--accept", "--quit"});
    // GTEST_SKIP ends the test as skipped when no private mount can be made.
    if (r.code == 77 || r.err.find("unshare: ") != std::string::npos) GTEST_SKIP() << "no private mount here: " << r.err;
    // "\\n" is a backslash and an n: the alert line carries the message's newline escaped,
    // followed by the rest of the message.
    EXPECT_NE(r.err.find("alert\tExport to Connector error\tPlug-in Error: Unable to execute PDF Export command\\n"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    // Only the fill file is left, so the host removed whatever it had created in the folder.
    EXPECT_EQ(r.out, "fill\n") << "the claimed name was given back";
}

// In window mode an export shows its progress with Cancel; cancelled, it writes and hands over
// nothing and shows no box (a box would wait for a person: the run would not end).
TEST_F(HostDriveTest, ACancelledExportWritesAndHandsOverNothingAndSaysNothing) {
    Register("Proof Connector", "Proof", kAdjustable);
    Serve();
    struct Case {
        const char* what;
        const char* source;
        const char* menu;
        const char* cancelAfter;  // pages; null: not cancelled
        const char* pdf;
    } cases[] = {
        {"a document cancelled after its first page", "/Brochure.lhd", "File/Export to Connector...", "1", "Brochure.pdf"},
        {"a book cancelled after three pages", "/Travels.lhb", "Book/Export to Connector...", "3", "Travels.pdf"},
        {"a document exported to its end", "/Brochure.lhd", "File/Export to Connector...", nullptr, "Brochure.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // timeout -k 5 60 sends TERM after 60 s and KILL 5 s later; there is no --headless here,
        // so a box left waiting ends by timeout with a nonzero code and fails the check below.
        std::vector<std::string> args = {"-k", "5", "60", MRV_LAYOUT_HOST, "--plugins", MRV_PLUGINS_DIR, "--open",
                                         std::string(MRV_SAMPLES_DIR) + c.source};
        if (c.cancelAfter) args.insert(args.end(), {"--cancel-export-after", c.cancelAfter});
        args.insert(args.end(), {"--menu", c.menu, "--accept", "--check-references", "--quit"});
        // Qt's offscreen platform runs window mode without a display.
        const mrvtest::ToolResult r = mrvtest::RunTool("/usr/bin/timeout", args, {{"QT_QPA_PLATFORM", "offscreen"}});
        ASSERT_EQ(r.code, 0) << r.err;
        // The uncancelled case comes last, so its Brochure.pdf cannot spoil the emptiness checks
        // of the first case.
        if (!c.cancelAfter) {
            mrvtest::WaitForFile(Received("Proof Connector", c.pdf));
            continue;
        }
        // A cancelled export leaves nothing, neither in the user export folder nor in what the
        // Connector received.
        EXPECT_TRUE(PdfsBelow(UserExportFolder(), c.pdf).empty());
        EXPECT_TRUE(PdfsBelow(mrvtest::TestFolder().Child("Connector Output"), c.pdf).empty());
    }
    // The journal holds the one export that was not cancelled.
    const GPathName journal = mrvtest::TestFolder().Child(".config").Child("Morvale Prefs Folder").Child("Razuvad Edirovedi").Child("JobJournal.jsonl");
    const std::string lines = mrvtest::ReadFile(journal);
    // One newline means one journal line: only the export that ran to its end was recorded.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}

// A message box over the open dialog ends nothing: the options after it still run.
TEST_F(HostDriveTest, AMessageBoxOverTheOpenDialogSkipsNothing) {
    // No server is started; the case fails while the registry is written.
    Register("Only Connector", "Only", kAdjustable);
    const std::filesystem::path registry = mrvtest::TestFolder().ToUtf8() +
                                           "/.config/Morvale Prefs Folder/Razuvad Edirovedi/MorvalePrinterProcessor.prefs";
    ASSERT_TRUE(std::filesystem::exists(registry));
    // The registry becomes read-only for its owner, so the Alt removal cannot write it.
    std::filesystem::permissions(registry, std::filesystem::perms::owner_read);  // the removal fails
    const std::string shot = mrvtest::TestFolder().Child("after.png").ToUtf8();
    const mrvtest::ToolResult r =
        Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...", "--hold-alt", "--accept",
              "--release-alt", "--screenshot", shot, "--cancel", "--check-references", "--quit"});
    // Exit 1 because the read-only alert was answered by default.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("alert\tExport to Connector error\tPlug-in Error: The file is read-only"), std::string::npos) << r.err;
    // The screenshot exists, so the options after the alert still ran.
    EXPECT_TRUE(platform::FileExists(GPathName::FromUtf8(shot))) << r.err;
}

// Options to try on the open dialog, and the text stderr must contain when the host refuses them.
struct RefusedCase {
    const char* what;
    std::vector<std::string> options;
    const char* reason;
};

TEST_F(HostDriveTest, AControlOrChoiceThatIsNotThereEndsWithExitCodeOne) {
    Register("Only Connector", "Only", kAdjustable);
    const RefusedCase cases[] = {
        {"an unknown PDF settings entry", {"--choose", "Nothing"}, "has no entry 'Nothing'"},
        {"a disabled control", {"--option", "bleed-amount=9"}, "'bleedAmountSpin' is disabled"},
        {"an unknown adjustment", {"--option", "colour=on"}, "--option takes NAME=VALUE"},
        {"a bad switch value", {"--package", "yes"}, "takes on or off"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector..."};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The run is expected to fail before --cancel; --cancel only closes the dialog if it does
        // not.
        args.push_back("--cancel");
        const mrvtest::ToolResult r = Host(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // The book command leaves the page range off.
    const mrvtest::ToolResult book = Host({"--open", MRV_SAMPLES_DIR "/Travels.lhb", "--menu", "Book/Export to Connector...",
                                           "--range", "1", "--cancel"});
    EXPECT_EQ(book.code, 1);
    EXPECT_NE(book.err.find("'rangePagesRadio' is disabled"), std::string::npos) << book.err;
}

}  // namespace
