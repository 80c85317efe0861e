// Every test gets a fresh home, settings and temporary folder below the test program's own
// folder (TestPlatform says how on each system), so that no test touches the real home or
// temporary folders or another test's files.
#include <filesystem>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "TestSupport.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace mrvtest {
std::map<std::string, ChildMain>& Children();
}

namespace {

class FreshFolders : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        const GPathName root = platform::GetExecutableFile().Parent().Child("test-home");
        platform::CreateFolder(root, true);
        const GPathName folder = GFileSystemBase::CreateUniqueFolder(root);
        platform::CreateFolder(folder.Child(".config"));
        platform::CreateFolder(folder.Child("tmp"));
        platform::SetEnvironment("MRV_TEST_DIR", folder.ToUtf8());
        // Shared-memory objects and named mutexes of tests never meet a real companion's.
        platform::SetEnvironment("MRV_IPC_NAMESPACE", "mrvtest." + folder.LeafName().ToUtf8());
        GFileSystemBase::RemoveAllSpecialPaths();
        mrvtest::PrepareUserFolders(folder);
        current_ = folder;
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        std::error_code ignored;
        if (info.result() && info.result()->Passed()) std::filesystem::remove_all(mrvtest::NativePath(current_), ignored);
    }
    GPathName current_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--mrv-child") {
        const std::string folder = platform::GetEnvironment("MRV_TEST_DIR");
        if (!folder.empty()) mrvtest::PrepareChildFolders(GPathName::FromUtf8(folder));
        const auto it = mrvtest::Children().find(argv[2]);
        if (it == mrvtest::Children().end()) {
            std::cerr << "unknown child " << argv[2] << "\n";
            return 99;
        }
        const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
        return it->second(std::vector<std::string>(args.begin() + 2, args.end()));
    }
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
    return RUN_ALL_TESTS();
}
