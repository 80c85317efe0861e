// The dialog driven through layout-host, as a script would: the real host program loads the
// plug-in, the companion application serves on the bus, and what the Connector receives is
// read with poppler's tools.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "connector/ConnectorRegistry.h"
#include "connector/GPPIPCManager.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "prefs/GPrefTextFormat.h"

namespace {

class HostDriveTest : public testing::Test {
protected:
    void SetUp() override { StartIPCLayer(); }
    void TearDown() override {
        if (server_) {
            platform::StopProcess(server_);
            mrvtest::WaitChild(server_);
        }
        EndIPCLayer();
    }

    void Register(const std::string& name, const std::string& pdfSettings,
                  const std::vector<std::pair<std::string, std::string>>& settings) {
        const GPathName folder = mrvtest::TestFolder();
        const GPathName jobOptions = folder.Child(GString::FromUtf8(name + ".joboptions"));
        mrvtest::WriteFile(jobOptions, "<< /ColorConversionStrategy /LeaveColorUnchanged >>\n");
        GPrefDictionary document;
        for (const auto& [key, value] : settings) document["PluginSettings"][key] = GString::FromUtf8(value);
        const GPathName prefs = folder.Child(GString::FromUtf8(name + ".prefs"));
        mrvtest::WriteFile(prefs, GPrefTextFormat::WriteDocument(document, *GEncoding::UTF16()).Bytes());
        const mrvtest::ToolResult r =
            mrvtest::RunTool(MRV_COMPANION, {"connector", "add", name, "--pdf-settings", pdfSettings, "--joboptions",
                                             jobOptions.ToUtf8(), "--plugin-settings", prefs.ToUtf8()});
        ASSERT_EQ(r.code, 0) << r.err;
    }
    void Serve() {
        server_ = platform::StartProcess(GPathName::FromUtf8(MRV_COMPANION), {"serve", "--tick-ms", "20"});
        GPPIPCManager::GetInstance()->WaitForProcess(server_);
    }
    mrvtest::ToolResult Host(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--plugins", MRV_PLUGINS_DIR});
        return mrvtest::RunTool(MRV_LAYOUT_HOST, args);
    }
    static std::string Run(const std::string& command) {
        return mrvtest::RunTool("/bin/sh", {"-c", command}).out;
    }
    GPathName Received(const std::string& connector, const std::string& file) {
        return mrvtest::TestFolder().Child("Connector Output").Child(GString::FromUtf8(connector)).Child(GString::FromUtf8(file));
    }

    platform::ProcessId server_ = 0;
};

const std::vector<std::pair<std::string, std::string>> kAdjustable = {{"UserSettings", "true"},
                                                                       {"IncludeFilePackage", "false"}};

TEST_F(HostDriveTest, ChoicesInTheDialogReachThePdfTheConnectorReceives) {
    Register("Proof Connector", "High Quality Print", kAdjustable);
    Register("Other Connector", "Another Print", kAdjustable);
    Serve();
    const mrvtest::ToolResult r =
        Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...", "--choose",
              "High Quality Print", "--range", "2", "--package", "on", "--option", "bleed=on", "--option",
              "bleed-amount=9", "--option", "crop=on", "--option", "weight=0.50", "--accept"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("alert\t"), std::string::npos) << r.err;
    const GPathName pdf = Received("Proof Connector", "Brochure.pdf");
    mrvtest::WaitForFile(pdf);
    mrvtest::WaitForFile(Received("Proof Connector", "Brochure Folder"));
    const std::string info = Run("pdfinfo -box '" + pdf.ToUtf8() + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // A 9 pt bleed around the trim box, and room for the crop marks around the bleed.
    std::smatch bleed, trim;
    ASSERT_TRUE(std::regex_search(info, bleed, std::regex("BleedBox:\\s+([0-9.]+)\\s+([0-9.]+)"))) << info;
    ASSERT_TRUE(std::regex_search(info, trim, std::regex("TrimBox:\\s+([0-9.]+)\\s+([0-9.]+)"))) << info;
    EXPECT_DOUBLE_EQ(std::stod(trim[1]) - std::stod(bleed[1]), 9.0);
    EXPECT_GT(std::stod(bleed[1]), 0.0);
    // The page size grew by the bleed and the marks' margin on each side.
    const std::string plain = Run("pdfinfo '" + pdf.ToUtf8() + "'");
    EXPECT_EQ(plain.find("Page size:       612 x 792"), std::string::npos) << plain;
}

TEST_F(HostDriveTest, AllPagesWithoutPackageOrAdjustments) {
    Register("Plain Connector", "Plain", kAdjustable);
    Serve();
    const mrvtest::ToolResult r = Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...",
                                        "--range", "1", "--all-pages", "--package", "off", "--accept"});
    ASSERT_EQ(r.code, 0) << r.err;
    const GPathName pdf = Received("Plain Connector", "Brochure.pdf");
    mrvtest::WaitForFile(pdf);
    const std::string info = Run("pdfinfo -box '" + pdf.ToUtf8() + "'");
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    std::smatch bleed;
    ASSERT_TRUE(std::regex_search(info, bleed, std::regex("BleedBox:\\s+([0-9.]+)"))) << info;
    EXPECT_DOUBLE_EQ(std::stod(bleed[1]), 0.0);
    EXPECT_FALSE(platform::FileExists(Received("Plain Connector", "Brochure Folder")));
}

TEST_F(HostDriveTest, AltRemoveTakesTheConnectorOffTheListInTheRegistryFile) {
    Register("Keep Connector", "Keep", kAdjustable);
    Register("Drop Connector", "Drop", kAdjustable);
    const std::string shot = mrvtest::TestFolder().Child("removed.png").ToUtf8();
    const mrvtest::ToolResult r =
        Host({"--open", MRV_SAMPLES_DIR "/Brochure.lhd", "--menu", "File/Export to Connector...", "--choose", "Drop",
              "--hold-alt", "--accept", "--release-alt", "--screenshot", shot, "--cancel"});
    ASSERT_EQ(r.code, 0) << r.err;
    ConnectorRecord record;
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Drop Connector"), record));
    EXPECT_FALSE(record.IsPlugin);
    ASSERT_TRUE(ConnectorRegistry().GetRecord(GString::FromAscii("Keep Connector"), record));
    EXPECT_TRUE(record.IsPlugin);
    // The dialog stayed open after the removal: its picture was taken before Cancel.
    EXPECT_TRUE(platform::FileExists(GPathName::FromUtf8(shot)));
}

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
