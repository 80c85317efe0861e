/*
 * Runs the mrvprefs program as a child process on one preference file in the test's folder, and
 * checks its output, its exit codes and the file it writes. Results are read back through the
 * tool's own get and dump, or by loading the file with the library's reader. Exit 1 marks a group
 * or key that is not there; exit 2 marks bad arguments or an unusable file.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefTextFormat.h"

namespace {

mrvtest::ToolResult Mrvprefs(const std::vector<std::string>& args) { return mrvtest::RunTool(MRVPREFS_PATH, args); }

GPathName File() { return mrvtest::TestFolder().Child("MorvalePrinterProcessor.prefs"); }

}  // namespace

TEST(Mrvprefs, SetGetDumpAndRemove) {
    const std::string file = File().ToUtf8();
    EXPECT_EQ(Mrvprefs({"set", file, "General", "UnitV3", "mm"}).code, 0);
    // The value holds quotes, a two-byte UTF-8 character and a newline. The dump below shows the
    // quotes escaped and the newline stored as \r\n.
    EXPECT_EQ(Mrvprefs({"set", file, "CSPluginUI", "LastSelectedPDFSetting", "Proof \"\xC3\xA9\"\n2"}).code, 0);
    EXPECT_EQ(mrvtest::ReadFile(File()).substr(0, 2), "\xFF\xFE");

    const auto get = Mrvprefs({"get", file, "General", "UnitV3"});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "mm\n");
    EXPECT_EQ(Mrvprefs({"dump", file}).out,
              "{\n  \"CSPluginUI\": {\n    \"LastSelectedPDFSetting\": \"Proof \\\"\xC3\xA9\\\"\\r\\n2\"\n  },\n"
              "  \"General\": {\n    \"UnitV3\": \"mm\"\n  }\n}\n");

    EXPECT_EQ(Mrvprefs({"remove", file, "General", "UnitV3"}).code, 0);
    // Once the key is removed, get and a second remove both exit 1, because a missing key is not
    // an argument error.
    EXPECT_EQ(Mrvprefs({"get", file, "General", "UnitV3"}).code, 1);
    EXPECT_EQ(Mrvprefs({"remove", file, "General", "UnitV3"}).code, 1);
    // Removing with only a group takes the whole group, so with both groups gone the dump is an
    // empty object.
    EXPECT_EQ(Mrvprefs({"remove", file, "CSPluginUI"}).code, 0);
    EXPECT_EQ(Mrvprefs({"dump", file}).out, "{}\n");
}

TEST(Mrvprefs, ReadsFilesOfOtherEncodings) {
    GPrefDictionary doc;
    doc["g"]["k"] = GString(u"\u00e9");
    // The file is written in the platform's 8-bit encoding, yet get still prints the value as
    // UTF-8.
    mrvtest::WriteFile(File(), GPrefTextFormat::WriteDocument(doc, *GEncoding::Platform8Bit()).Bytes());
    EXPECT_EQ(Mrvprefs({"get", File().ToUtf8(), "g", "k"}).out, "\xC3\xA9\n");
}

TEST(Mrvprefs, BadArgumentsAndFilesExitWith2) {
    const std::string folder = mrvtest::TestFolder().ToUtf8();
    const std::vector<std::vector<std::string>> cases = {
        {}, {"dump"}, {"frobnicate", "x"}, {"get", File().ToUtf8(), "g"}, {"set", File().ToUtf8(), "g", "k"},
        {"dump", File().ToUtf8()},   // missing
        {"dump", folder},            // a folder
        {"set", folder + "/no/such/dir/x.prefs", "g", "k", "v"},
    };
    for (const auto& args : cases) {
        const auto r = Mrvprefs(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty()) << testing::PrintToString(args);
    }
}

TEST(Mrvprefs, ConcurrentSetsLoseNothing) {
    const std::string file = File().ToUtf8();
    const int kEach = 15;
    std::vector<platform::ProcessId> running;
    // Thirty processes, 15 for each prefix, set distinct keys at the same time. If any one's
    // read-modify-write overwrote another's, fewer than 30 keys would remain in group g.
    for (int i = 0; i < kEach; ++i) {
        for (const char* who : {"a", "b"}) {
            running.push_back(platform::StartProcess(GPathName::FromUtf8(MRVPREFS_PATH),
                                                     {"set", file, "g", who + std::to_string(i), "v"}));
        }
    }
    for (auto pid : running) EXPECT_EQ(mrvtest::WaitChild(pid), 0);
    GPrefSharedFileModule m(File(), nullptr);
    EXPECT_EQ(m.GetDictionary().at("g").size(), 2u * kEach);
}
