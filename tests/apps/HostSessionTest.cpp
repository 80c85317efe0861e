// The session behind "./run host", run as it is with the host's window offscreen: its sample
// Connector is offered at every start, also after the dialog took it off the list.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

namespace {

TEST(HostSession, OffersItsConnectorAgainAfterItWasRemovedInTheDialog) {
    // A build folder of the test's own: the session lives in it, the programs are the real ones.
    const std::filesystem::path build = mrvtest::TestFolder().ToUtf8() + "/build";
    std::filesystem::create_directories(build);
    std::filesystem::create_directory_symlink(std::filesystem::path(LAYOUT_HOST_PATH).parent_path(), build / "bin");
    const std::vector<std::pair<std::string, std::string>> display = {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}};
    const std::vector<std::string> session = {HOST_SESSION_SCRIPT, build.string(), "--quit"};
    // The session's own home, as the script sets it.
    const std::vector<std::pair<std::string, std::string>> inSession = {
        {"HOME", (build / "host-session").string()}, {"XDG_CONFIG_HOME", (build / "host-session/.config").string()}};
    const auto offered = [&] {
        return mrvtest::RunTool(COMPANION_PATH, {"connector", "list", "--offered"}, inSession).out;
    };
    struct Step {
        const char* what;
        std::vector<std::string> before;  // a companion command in the session first
    } steps[] = {
        {"the first start registers it", {}},
        {"a second start keeps it", {}},
        {"after Alt+Remove in the dialog", {"connector", "set", "Sample Connector", "IsPlugin", "false"}},
        {"after it was made inactive", {"connector", "set", "Sample Connector", "IsActive", "false"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (!s.before.empty()) ASSERT_EQ(mrvtest::RunTool(COMPANION_PATH, s.before, inSession).code, 0);
        const mrvtest::ToolResult r = mrvtest::RunTool("/bin/bash", session, display);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(offered().find("\"Sample Connector\""), std::string::npos) << offered();
        // Only what a person should read.
        EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("VidizevOvoziroriRiz"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("propagateSizeHints"), std::string::npos) << r.err;
    }
}

}  // namespace
