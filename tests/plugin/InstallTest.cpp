// `cmake --install` of the build: the installed host finds its runtime, its plug-in and the
// plug-in's string folder, and runs the same as the built one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(InstallTest, TheInstalledCopyWorksTheSame) {
    const fs::path prefix = mrvtest::NativePath(mrvtest::TestFolder().Child("prefix"));
    const mrvtest::ToolResult installed =
        mrvtest::RunTool(MRV_CMAKE, {"--install", MRV_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(installed.code, 0) << installed.err;
    for (const char* file : {"bin/layout-host", "lib/libmrv_hostsdk.so", "bin/plugins/DovanixExportToConnector.so",
                             "bin/plugins/Resources/Strings/Plugin_deDE.qm",
                             "bin/plugins/Resources/Strings/CSP_deDE.pref", "bin/VidizevOvoziroriRiz",
                             "bin/sample-connector", "bin/mrvbus", "bin/mrvprefs", "share/morvale/samples/Brochure.lhd"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;

    // The German menu item exists only when the installed plug-in found its string folder.
    const mrvtest::ToolResult run = mrvtest::RunTool(
        (prefix / "bin/layout-host").string(),
        {"--headless", "--open", (prefix / "share/morvale/samples/Brochure.lhd").string(), "--menu",
         "File/An Connector exportieren...", "--cancel", "--menu", "Help/About Dovanix Export to Connector...",
         "--check-references", "--quit"},
        {{"MRV_LANGUAGE", "de_DE"}});
    EXPECT_EQ(run.code, 1) << "the About alert, answered by default, makes a headless run say so\n" << run.err;
    EXPECT_NE(run.err.find("Dovanix Export to Connector by Morvale, version 1.0.0"), std::string::npos) << run.err;
}

}  // namespace
