// Every test gets a fresh HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and TMPDIR below the test program's own
// folder, so that no test touches the real home or temporary folders or another test's files.
#include <filesystem>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GFileSystemBase.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace mrvtest {
std::map<std::string, ChildMain>& Children();
}

namespace {

class FreshFolders : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        const std::filesystem::path root =
            std::filesystem::path(platform::GetExecutableFile().ToUtf8()).parent_path() / "test-home";
        std::filesystem::create_directories(root);
        const GPathName folder = GFileSystemBase::CreateUniqueFolder(GPathName::FromUtf8(root.string()));
        std::filesystem::create_directories(folder.ToUtf8() + "/.config");
        std::filesystem::create_directories(folder.ToUtf8() + "/tmp");
        platform::SetEnvironment("MRV_TEST_DIR", folder.ToUtf8());
        platform::SetEnvironment("HOME", folder.ToUtf8());
        platform::SetEnvironment("XDG_CONFIG_HOME", folder.ToUtf8() + "/.config");
        platform::SetEnvironment("TMPDIR", folder.ToUtf8() + "/tmp");
        platform::SetEnvironment("XDG_CONFIG_DIRS", folder.ToUtf8() + "/xdg");
        // Shared-memory objects and named mutexes of tests never meet a real companion's.
        platform::SetEnvironment("MRV_IPC_NAMESPACE", "mrvtest." + folder.LeafName().ToUtf8());
        GFileSystemBase::RemoveAllSpecialPaths();
        current_ = folder.ToUtf8();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        std::error_code ignored;
        if (info.result() && info.result()->Passed()) std::filesystem::remove_all(current_, ignored);
    }
    std::string current_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--mrv-child") {
        const auto it = mrvtest::Children().find(argv[2]);
        if (it == mrvtest::Children().end()) {
            std::cerr << "unknown child " << argv[2] << "\n";
            return 99;
        }
        return it->second(std::vector<std::string>(argv + 3, argv + argc));
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
    return RUN_ALL_TESTS();
}
