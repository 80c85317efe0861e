// The tools on Windows: arguments and files with names outside ASCII, the user's profile
// folder as home, and Connector names that are no folder names there.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "export/GCPTExportPaths.h"
#include "foundation/GException.h"
#include "platform/File.h"

namespace {

// The sample Connector runs with USERPROFILE and HOME set to different folders. Finding the file
// under the profile shows that USERPROFILE is the home it uses.
TEST(WindowsTools, SampleConnectorDeliversANonAsciiFileIntoTheProfileUnderASafeName) {
    const GPathName folder = mrvtest::TestFolder();
    const GPathName profile = folder.Child("profile");
    ASSERT_TRUE(platform::CreateFolder(profile));
    const GString leaf = GString::FromUtf8("D\xC3\xA9livrance \xE2\x82\xAC.pdf");
    // The PDF is written under the non-ASCII leaf name and handed to the program as a UTF-8
    // argument.
    mrvtest::WriteFile(folder.Child(leaf), "%PDF-1.4 delivered");
    struct Case {
        const char* what;
        const char* connector;
    };
    // A question mark and the device name CON cannot be folder names on Windows.
    const Case cases[] = {{"a plain name", "Proof"}, {"a name with a question mark", "Proof?"}, {"a device name", "CON"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = mrvtest::RunTool(SAMPLE_CONNECTOR_PATH, {folder.Child(leaf).ToUtf8()},
                                             {{"USERPROFILE", profile.ToUtf8()},
                                              {"HOME", folder.Child("not-home").ToUtf8()},
                                              {"MORVALE_CONNECTOR_NAME", c.connector}});
        EXPECT_EQ(result.code, 0) << result.err;
        // The expected folder is computed with SafeFolderName rather than written out. This pins
        // where delivery goes, not how names are changed.
        const GPathName delivered = profile.Child("Connector Output")
                                        .Child(GCPTExportPaths::SafeFolderName(GString::FromUtf8(c.connector)))
                                        .Child(leaf);
        ASSERT_TRUE(platform::FileExists(delivered)) << result.out << result.err;
        EXPECT_EQ(mrvtest::ReadFile(delivered), "%PDF-1.4 delivered");
    }
}

TEST(WindowsTools, MrvbusSendsAFileWithANonAsciiName) {
    const GPathName file = mrvtest::TestFolder().Child(GString::FromUtf8("Nachricht \xC3\xBC\xE4\xB8\xAD.bin"));
    mrvtest::WriteFile(file, "payload");
    // Read it first: then nobody listens at process 1.
    const auto result = mrvtest::RunTool(MRVBUS_PATH, {"send", "1", "145", file.ToUtf8()});
    // A failure is expected, and what matters is which one: not file-not-found, which would mean
    // the non-ASCII name was not opened, but not-listening.
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(result.err.find(GetFoundationMessage(kErrFileNotFound)), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(GetFoundationMessage(kErrIPCNotListening)), std::string::npos) << result.err;
}

}  // namespace
