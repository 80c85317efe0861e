// The plug-in's layers in-process over the host stand-in: their order, their counting, the
// folders and the preference file they make, the modal state around modal loops and the
// left-over files clean-up with real files and folders.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "TestSupport.h"
#include "foundation/GFileSystemBase.h"
#include "foundation/GStringPool.h"
#include "foundation/GUserMessage.h"
#include "host/Host.h"
#include "plugin/GIDCSPMessageKeys.h"
#include "plugin/actions/GIDCSPActionComponent.h"
#include "plugin/shell/GIDCSPLayers.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPreferences.h"
#include "widgets/GQUILayer.h"

namespace {

namespace fs = std::filesystem;

// SetUp builds the Qt application and the host before any layers exist. It points the plug-in file
// into the test folder and clears the history, so History() holds only what the test body causes.
// Layers that are locals of a test body are destroyed before TearDown drops the host.
class LayersTest : public testing::Test {
protected:
    void SetUp() override {
        mrvtest::QtApp();
        host_ = std::make_unique<host::Host>(host::Host::Options{});
        // The string folder then lies in the test's own folder.
        GIDCSPLayers::SetPlugInFile(mrvtest::TestFolder().Child("plugins").Child("Plugin.so"));
        GIDCSPLayers::ClearHistory();
    }
    void TearDown() override { host_.reset(); }

    static GPathName PrefsFolder() {
        // The plug-in's preference folder is a fixed child of the user preferences special path.
        // The layers create it at start.
        return GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Dovanix_CC2020_64_InDesign");
    }
    static GPathName PrefsFile() { return PrefsFolder().Child("DovanixPlugins.pref"); }
    // The user's preference file as it is on disk now.
    static GPrefDictionary ReadPrefsFile() {
        // A fresh module reads the file from disk in UTF-16. It therefore shows only what was
        // flushed, not unsaved changes in the running user module.
        GPrefFileModule module(PrefsFile(), GEncoding::UTF16());
        return module.GetDictionary();
    }

    std::unique_ptr<host::Host> host_;
};

// There are eleven starts but only ten stops, and the stop order is not the start order reversed.
// The message table has no stop, and the UI layer stops right after the modal handlers.
const std::vector<std::string> kStarts = {
    "start foundation",       "start preference file", "start shared memory",
    "start UI layer",         "start strings",          "start Razuvad Edirovedi link",
    "start tool layer",       "start translations",     "start message table",
    "start user messages",    "start modal handlers"};
const std::vector<std::string> kStops = {
    "stop modal handlers",  "stop UI layer",       "stop user messages",
    "stop strings",         "stop translations",   "stop tool layer",
    "stop Razuvad Edirovedi link", "stop shared memory", "stop preference file",
    "stop foundation"};

TEST_F(LayersTest, StartInOrderAndStopInReverse) {
    {
        GIDCSPLayers layers;
        // The history is cleared after the start checks, so the check after the scope compares
        // against stops alone.
        EXPECT_EQ(GIDCSPLayers::History(), kStarts);
        EXPECT_EQ(GFileSystemBase::GetSpecialPath(kStringsPath),
                  mrvtest::TestFolder().Child("plugins").Child("Resources").Child("Strings"));
        EXPECT_EQ(GFileSystemBase::GetSpecialPath(kPluginPrefsPath), PrefsFolder());
        EXPECT_TRUE(fs::is_directory(mrvtest::NativePath(PrefsFolder())));
        auto* user = dynamic_cast<GPrefFileModule*>(GPreferences::GetPrefModule(kUserModule));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->GetPathName(), PrefsFile());
        EXPECT_TRUE(GQUILayer::IsInitialized());
        EXPECT_NE(GUserMessage::GetInstance(), nullptr);
        EXPECT_EQ(GStringPool::GetString(GIDCSPMessageKeys::kPluginError), GString(u"Plug-in Error: %1"));
        GIDCSPLayers::ClearHistory();
        // Something for the file: the stop must save the user module in UTF-16.
        GPreferences::Set(kUserModule, "Test", "Key", GString(u"Wert \u00e4"));
    }
    EXPECT_EQ(GIDCSPLayers::History(), kStops);
    EXPECT_FALSE(GQUILayer::IsInitialized());
    EXPECT_EQ(GUserMessage::GetInstance(), nullptr);
    EXPECT_EQ(GPreferences::GetPrefModule(kUserModule), nullptr);
    const std::string bytes = mrvtest::ReadFile(PrefsFile());
    ASSERT_GE(bytes.size(), 2u);
    // The saved file begins with the UTF-16 little-endian byte order mark.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_EQ(ReadPrefsFile()["Test"]["Key"], GString(u"Wert \u00e4"));
}

// The action component holds the layers: a second component starts nothing again, and
// destroying one of two leaves the layers running.
TEST_F(LayersTest, ASecondComponentStartsNothingAndTheFirstGoingStopsNothing) {
    // Each component shares one set of layers. Only the first component starts them and only the
    // last to go stops them.
    auto first = std::make_unique<GIDCSPActionComponent>(nullptr);
    EXPECT_EQ(GIDCSPLayers::History(), kStarts);
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    GIDCSPLayers::ClearHistory();
    auto second = std::make_unique<GIDCSPActionComponent>(nullptr);
    EXPECT_TRUE(GIDCSPLayers::History().empty());
    // The second component reuses the running user preference module instead of installing
    // another.
    EXPECT_EQ(GPreferences::GetPrefModule(kUserModule), user);  // not replaced
    first.reset();
    EXPECT_TRUE(GIDCSPLayers::History().empty());
    EXPECT_TRUE(GQUILayer::IsInitialized());
    EXPECT_EQ(GPreferences::GetPrefModule(kUserModule), user);
    EXPECT_NE(GUserMessage::GetInstance(), nullptr);
    second.reset();
    EXPECT_EQ(GIDCSPLayers::History(), kStops);
    // And a later component starts everything again.
    GIDCSPLayers::ClearHistory();
    // After the last component is gone, the next one starts the whole sequence again from scratch.
    GIDCSPActionComponent again(nullptr);
    EXPECT_EQ(GIDCSPLayers::History(), kStarts);
}

TEST_F(LayersTest, ModalLoopsPutTheHostInAModalState) {
    GIDCSPLayers layers;
    EXPECT_TRUE(host_->GetRuntime().ModalStates().empty());
    // Starting a modal loop opens exactly one host modal state, which the layers count in
    // OpenModalStates().
    GQUILayer::StartModalLoop();
    EXPECT_EQ(host_->GetRuntime().ModalStates().size(), 1u);
    EXPECT_EQ(GIDCSPLayers::OpenModalStates(), 1);
    GQUILayer::StopModalLoop();
    EXPECT_TRUE(host_->GetRuntime().ModalStates().empty());
    // With no state open, an extra StopModalLoop changes nothing and leaves the host's list empty.
    GQUILayer::StopModalLoop();  // nothing kept: nothing to end
    EXPECT_TRUE(host_->GetRuntime().ModalStates().empty());
}

TEST_F(LayersTest, AModalStateStillOpenAtTheStopIsEnded) {
    {
        // The loop is left running on purpose. The layers' stop must end the host modal state it
        // opened.
        GIDCSPLayers layers;
        GQUILayer::StartModalLoop();
        EXPECT_EQ(host_->GetRuntime().ModalStates().size(), 1u);
    }
    EXPECT_TRUE(host_->GetRuntime().ModalStates().empty());
}

// The left-over files list as the export leaves it, with real files and folders.
TEST_F(LayersTest, LeftOverFilesAreRemovedAtStartAndStop) {
    const GPathName base = mrvtest::TestFolder().Child("leftovers");
    const fs::path nativeBase = mrvtest::NativePath(base);
    // Each case writes a SmartFileList group to the preference file. Starting the layers then
    // removes the listed paths numbered 1 to MaxCount, drops those keys and resets MaxCount to 0.
    struct Case {
        const char* name;
        const char* maxCount;                     // null: no "MaxCount" key at all
        std::vector<std::pair<int, std::string>> entries;  // number, path below `base` ("" = empty path)
        std::vector<std::string> removed, kept;   // below `base`
        std::vector<int> keysLeft;                // FilePathName_ numbers still present afterwards
        const char* maxCountAfter;                // null: still no key
    };
    // For example, "numbers above the count stay" has MaxCount 1 with keys 1=a and 2=b.pdf. Only a
    // is removed, key 2 is kept, and MaxCount becomes 0. A count of 0 or -4 removes nothing and
    // leaves key 1.
    const Case cases[] = {
        {"folders with content and files", "2", {{1, "a"}, {2, "b.pdf"}}, {"a", "b.pdf"}, {"c"}, {}, "0"},
        {"only number 2 of 3 present", "3", {{2, "a"}}, {"a"}, {"b.pdf", "c"}, {}, "0"},
        {"count 0 removes nothing", "0", {{1, "a"}}, {}, {"a"}, {1}, "0"},
        {"a negative count removes nothing", "-4", {{1, "a"}}, {}, {"a"}, {1}, "0"},
        {"numbers above the count stay", "1", {{1, "a"}, {2, "b.pdf"}}, {"a"}, {"b.pdf"}, {2}, "0"},
        {"an empty path is dropped", "1", {{1, ""}}, {}, {"a", "b.pdf", "c"}, {}, "0"},
        {"a missing path is dropped", "1", {{1, "gone"}}, {}, {"a"}, {}, "0"},
        {"a link is removed, not its folder", "1", {{1, "link"}}, {"link"}, {"c", "c/inner.txt"}, {}, "0"},
        {"no MaxCount: nothing happens", nullptr, {{1, "a"}}, {}, {"a"}, {1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt for each case, because earlier cases removed parts of it. It holds
        // a/deeper/x.txt, b.pdf, c/inner.txt and a link to c.
        fs::remove_all(nativeBase);
        fs::create_directories(nativeBase / "a" / "deeper");
        mrvtest::WriteFile(base.Child("a").Child("deeper").Child("x.txt"), "x");
        mrvtest::WriteFile(base.Child("b.pdf"), "%PDF");
        fs::create_directories(nativeBase / "c");
        mrvtest::WriteFile(base.Child("c").Child("inner.txt"), "keep");
        fs::create_directory_symlink(nativeBase / "c", nativeBase / "link");

        // The preference file persists between cases. RemoveGroup wipes the previous case's list
        // before this case's keys are written.
        fs::create_directories(mrvtest::NativePath(PrefsFolder()));
        {
            GPrefFileModule file(PrefsFile(), GEncoding::UTF16());
            file.RemoveGroup("SmartFileList");
            if (c.maxCount) file.Set("SmartFileList", "MaxCount", GString::FromAscii(c.maxCount));
            for (const auto& [n, path] : c.entries) {
                file.Set("SmartFileList", GBuffer("FilePathName_" + std::to_string(n)),
                         path.empty() ? GString() : base.Child(path).GetCrossPlatformString());
            }
            // The list must be on disk before the layers start, because the tool layer's start
            // reads the file.
            file.FlushPrefs();
        }
        {
            GIDCSPLayers layers;  // the tool layer's start cleans up
            for (const std::string& p : c.removed)
                EXPECT_FALSE(fs::exists(fs::symlink_status(nativeBase / p))) << p;
            for (const std::string& p : c.kept) EXPECT_TRUE(fs::exists(nativeBase / p)) << p;
            // The file on disk says the same already.
            GPrefDictionary saved = ReadPrefsFile();
            GDict& list = saved["SmartFileList"];
            if (c.maxCountAfter)
                EXPECT_EQ(list["MaxCount"], GString::FromAscii(c.maxCountAfter));
            else
                EXPECT_EQ(list.count("MaxCount"), 0u);
            for (const auto& entry : c.entries) {
                const int n = entry.first;
                const bool left = std::find(c.keysLeft.begin(), c.keysLeft.end(), n) != c.keysLeft.end();
                EXPECT_EQ(list.count(GBuffer("FilePathName_" + std::to_string(n))), left ? 1u : 0u) << n;
            }
            // What an export records while the layers run goes at the stop.
            GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
            // Entries added to the running user module are handled at the stop. By then b.pdf goes
            // in every case, and c/inner.txt survives even in the link case.
            user->Set("SmartFileList", "MaxCount", GString(u"9"));
            user->Set("SmartFileList", "FilePathName_9", base.Child("b.pdf").GetCrossPlatformString());
        }
        GPrefDictionary after = ReadPrefsFile();
        // MaxCount reads "0" after the stop even in the case that started without the key, because
        // MaxCount 9 was written while the layers ran.
        EXPECT_EQ(after["SmartFileList"]["MaxCount"], GString(u"0"));
        EXPECT_EQ(after["SmartFileList"].count("FilePathName_9"), 0u);
        EXPECT_FALSE(fs::exists(nativeBase / "b.pdf"));
        EXPECT_TRUE(fs::exists(nativeBase / "c" / "inner.txt"));
    }
}

TEST_F(LayersTest, APathThatCannotBeRemovedIsDroppedFromTheListAllTheSame) {
    fs::create_directories(mrvtest::NativePath(PrefsFolder()));
    {
        GPrefFileModule file(PrefsFile(), GEncoding::UTF16());
        file.Set("SmartFileList", "MaxCount", GString(u"1"));
        // Nobody may remove a file of the kernel's process view.
        file.Set("SmartFileList", "FilePathName_1", GString(u"/proc/self/status"));
        file.FlushPrefs();
    }
    { GIDCSPLayers layers; }
    EXPECT_TRUE(fs::exists("/proc/self/status"));
    GPrefDictionary after = ReadPrefsFile();
    EXPECT_EQ(after["SmartFileList"].count("FilePathName_1"), 0u);
    EXPECT_EQ(after["SmartFileList"]["MaxCount"], GString(u"0"));
}

}  // namespace
