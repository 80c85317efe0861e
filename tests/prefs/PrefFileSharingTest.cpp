/*
 * Tests GPrefFileModule when several processes change the same preference file. A flush merges
 * this module's own changes into whatever the file holds now, instead of writing back its own
 * copy, and its sets and removals win over the file. Other processes run as MRV_TEST_CHILD entries
 * that open the file, apply word-coded changes and flush. The tests also check that a change
 * discarded in a temporary use is not written, that hosts flushing at the same time lose no keys,
 * and that the file is read even where no lock file can be created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "prefs/GLockFile.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefTextFormat.h"

// The plug-in's preference file is written by every host process of the user.
namespace {

// Each test starts from this file in its own test folder.
GPathName PluginFile() { return mrvtest::TestFolder().Child("DovanixPlugins.pref"); }

// Changes as words: "set GROUP KEY VALUE", "remove GROUP KEY", "drop GROUP" (the whole group).
void Change(GPrefModule& m, const std::string& change) {
    // Words are split on whitespace, so values cannot hold spaces; words that are absent stay
    // empty, as key and value do for "drop".
    std::istringstream words(change);
    std::string op, group, key, value;
    words >> op >> group >> key >> value;
    // An op other than the three known ones changes nothing.
    if (op == "set") m.Set(GBuffer(group), GBuffer(key), GString::FromUtf8(value));
    if (op == "remove") m.Remove(GBuffer(group), GBuffer(key));
    if (op == "drop") m.RemoveGroup(GBuffer(group));
}

}  // namespace

// Another host: its own module on the file, its changes, one flush.
MRV_TEST_CHILD(OtherHostChanges) {
    // The first argument is the file; every later argument is one change, applied in order before
    // a single flush.
    GPrefFileModule m(GPathName::FromUtf8(args.at(0)), GEncoding::UTF16());
    for (std::size_t i = 1; i < args.size(); ++i) Change(m, args[i]);
    m.FlushPrefs();
    return 0;
}

// This host read the file, another host wrote it, then this host flushes its own changes.
TEST(GPrefFileModule, AFlushKeepsWhatAnotherProcessWroteSinceItsRead) {
    // other holds the child's changes, ours the changes this module makes after the child has run,
    // and expected the dictionary the file must end with.
    struct Case {
        const char* what;
        std::vector<std::string> other, ours;
        GPrefDictionary expected;
    };
    // Example of the merge rule, from the third case: the child drops Press and we set only
    // CSPluginUI Extra. Our copy still has Press, but we never touched it, so the result has no
    // Press.
    const GPrefDictionary start = {{"CSPluginUI", {{"LastSelectedPDFSetting", GString(u"Proof")}}},
                                   {"Press", {{"IncludeFilePackageChecked", GString(u"true")}}}};
    const Case cases[] = {
        {"the other's new keys stay beside ours",
         {"set Press IncludeFilePackageChecked false", "set Web IncludeFilePackageChecked true"},
         {"set CSPluginUI LastSelectedPDFSetting Web"},
         {{"CSPluginUI", {{"LastSelectedPDFSetting", GString(u"Web")}}},
          {"Press", {{"IncludeFilePackageChecked", GString(u"false")}}},
          {"Web", {{"IncludeFilePackageChecked", GString(u"true")}}}}},
        {"the same key: the later flush wins",
         {"set CSPluginUI LastSelectedPDFSetting Web"},
         {"set CSPluginUI LastSelectedPDFSetting Press"},
         {{"CSPluginUI", {{"LastSelectedPDFSetting", GString(u"Press")}}},
          {"Press", {{"IncludeFilePackageChecked", GString(u"true")}}}}},
        {"the other's removal is not undone by our stale copy",
         {"drop Press"},
         {"set CSPluginUI Extra 1"},
         {{"CSPluginUI", {{"LastSelectedPDFSetting", GString(u"Proof")}, {"Extra", GString(u"1")}}}}},
        {"our removal holds over the other's change",
         {"set CSPluginUI LastSelectedPDFSetting Web", "set CSPluginUI Other 2"},
         {"remove CSPluginUI LastSelectedPDFSetting"},
         {{"CSPluginUI", {{"Other", GString(u"2")}}}, {"Press", {{"IncludeFilePackageChecked", GString(u"true")}}}}},
        {"a group we dropped and set again holds only what we set",
         {"set Press Other 2"},
         {"drop Press", "set Press IncludeFilePackageChecked false"},
         {{"CSPluginUI", {{"LastSelectedPDFSetting", GString(u"Proof")}}},
          {"Press", {{"IncludeFilePackageChecked", GString(u"false")}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the file from start, so no case sees another's result.
        mrvtest::WriteFile(PluginFile(), GPrefTextFormat::WriteDocument(start, *GEncoding::UTF16()).Bytes());
        // This module opens the file before the child runs, so its copy holds only start; the
        // child's changes come after it.
        GPrefFileModule ours(PluginFile(), GEncoding::UTF16());
        std::vector<std::string> args{PluginFile().ToUtf8()};
        args.insert(args.end(), c.other.begin(), c.other.end());
        // ASSERT stops the case when the child fails, since then the merge has nothing to check.
        ASSERT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("OtherHostChanges", args)), 0);
        for (const std::string& change : c.ours) Change(ours, change);
        ours.FlushPrefs();
        // After the flush the module's dictionary is the merged result, not just its own earlier
        // copy plus its changes.
        EXPECT_EQ(ours.GetDictionary(), c.expected) << "the module holds the file's new content";
        // The bytes must equal a fresh write of the expected dictionary, so the merge leaves
        // nothing extra in the file.
        EXPECT_EQ(mrvtest::ReadFile(PluginFile()), GPrefTextFormat::WriteDocument(c.expected, *GEncoding::UTF16()).Bytes());
    }
}

// A change undone by a temporary use that did not keep it is not written over the other's.
TEST(GPrefFileModule, ADiscardedTemporaryChangeIsNotWritten) {
    mrvtest::WriteFile(PluginFile(), GPrefTextFormat::WriteDocument({{"g", {{"k", GString(u"old")}}}}, *GEncoding::UTF16()).Bytes());
    GPrefFileModule ours(PluginFile(), GEncoding::UTF16());
    // "mine" is set outside the temporary use, so it must reach the file.
    ours.Set("g", "mine", GString(u"1"));
    ours.StartUsingTempModule();
    ours.Set("g", "k", GString(u"discarded"));
    // Discarding the temporary use undoes the change to k. The flush must then leave k as the
    // child writes it, neither "old" nor "discarded".
    ours.EndUsingTempModule(false);
    ASSERT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("OtherHostChanges", {PluginFile().ToUtf8(), "set g k other"})), 0);
    ours.FlushPrefs();
    EXPECT_EQ(GPrefFileModule(PluginFile(), nullptr).GetDictionary(),
              (GPrefDictionary{{"g", {{"k", GString(u"other")}, {"mine", GString(u"1")}}}}));
}

// Arguments: file, group name, and key count. Keys key0, key1 and so on are set one at a time with
// a flush after each, so each flush must merge with what the other hosts wrote.
MRV_TEST_CHILD(FlushEachKey) {
    GPrefFileModule m(GPathName::FromUtf8(args.at(0)), GEncoding::UTF16());
    for (int i = 0; i < std::stoi(args.at(2)); ++i) {
        m.Set(GBuffer(args.at(1)), GBuffer("key" + std::to_string(i)), GString(u"v"));
        m.FlushPrefs();
    }
    return 0;
}

TEST(GPrefFileModule, HostsFlushingAtTheSameTimeKeepEachOthersKeys) {
    const int kKeys = 60;
    const char* hosts[] = {"a", "b", "c"};
    std::vector<platform::ProcessId> children;
    // All hosts are spawned before any is waited for, so their flushes overlap.
    for (const char* host : hosts)
        children.push_back(mrvtest::SpawnChild("FlushEachKey", {PluginFile().ToUtf8(), host, std::to_string(kKeys)}));
    for (platform::ProcessId child : children) EXPECT_EQ(mrvtest::WaitChild(child), 0);
    const GPrefFileModule all(PluginFile(), GEncoding::UTF16());
    for (const char* host : hosts) {
        GDict keys;
        all.GetGroupPreferences(GBuffer(host), keys);
        // A flush that wrote over another host's newer file would leave that host's group with
        // fewer than kKeys keys.
        EXPECT_EQ(keys.size(), std::size_t(kKeys)) << host;
    }
}

// Machine-wide preferences sit where the user may not write, so no lock file can be made
// beside them; they are read all the same.
TEST(GPrefFileModule, AFileIsReadAlsoWhereNoLockFileCanBeMade) {
    mrvtest::WriteFile(PluginFile(), GPrefTextFormat::WriteDocument({{"g", {{"k", GString(u"v")}}}}, *GEncoding::UTF16()).Bytes());
    // A folder where the lock file would go stops the lock from being made, which the lock tests
    // show raises 40092.
    std::filesystem::create_directory(mrvtest::NativePath(GLockFile::LockFilePathFor(PluginFile())));  // in its way
    EXPECT_EQ(GPrefFileModule(PluginFile(), GEncoding::UTF16()).Get("g", "k").Units(), u"v");
}
