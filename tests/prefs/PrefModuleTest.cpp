/*
 * Tests the preference modules. The shared GPrefModule behaviour is tested through
 * GPrefMemoryModule: temporary uses that are kept or discarded, group queries, and merging by
 * UpdateWith. Further tests cover the memory module's parsing of text and its reverting to a saved
 * copy, then GPrefFileModule's writing and reading of UTF-16 files. Failure cases cover unreadable
 * paths, a write into a missing folder, read-only files and files too large to read, the last for
 * both GPrefFileModule and GPrefSharedFileModule. Dirty state marks what still has to be written,
 * and the tests check when it is set and cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "prefs/GLockFile.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefMemoryModule.h"
#include "prefs/GPrefTextFormat.h"

TEST(GPrefModule, TemporaryUseDiscardsOrKeepsChanges) {
    GPrefMemoryModule m;
    m.Set("g", "k", GString(u"before"));
    // Flushing first makes the module clean, so the dirty checks below reflect only the temporary
    // use.
    m.FlushPrefs();
    ASSERT_FALSE(m.IsDirty());

    m.StartUsingTempModule();
    m.Set("g", "k", GString(u"during"));
    // SetIgnoreTemp bypasses the temporary use, so its change survives the discard below.
    m.SetIgnoreTemp("g", "survivor", GString(u"kept"));
    m.EndUsingTempModule(false);
    EXPECT_EQ(m.Get("g", "k").Units(), u"before");
    EXPECT_EQ(m.Get("g", "survivor").Units(), u"kept");
    EXPECT_TRUE(m.IsDirty());  // the surviving change still has to be written

    m.FlushPrefs();
    m.StartUsingTempModule();
    m.Set("g", "k", GString(u"discarded"));
    m.EndUsingTempModule(false);
    // A temporary use whose changes were all discarded leaves the module clean.
    EXPECT_FALSE(m.IsDirty());

    // A nested "keep" keeps the whole outer use.
    m.StartUsingTempModule();
    m.StartUsingTempModule();
    m.Set("g", "k", GString(u"nested"));
    m.EndUsingTempModule(true);
    m.EndUsingTempModule(false);
    EXPECT_EQ(m.Get("g", "k").Units(), u"nested");
}

// UpdateWith takes b's value where both modules have a key (k2 becomes "two"), keeps keys only a
// has (k1), and adds groups only b has (g2).
TEST(GPrefModule, GroupQueriesAndUpdate) {
    GPrefMemoryModule a, b;
    a.Set("g1", "k1", GString(u"1"));
    a.Set("g1", "k2", GString(u"2"));
    b.Set("g1", "k2", GString(u"two"));
    b.Set("g2", "k", GString(u"x"));
    a.UpdateWith(b);

    GTable<GBuffer> names;
    a.GetGroupNames(names);
    EXPECT_EQ(names, (GTable<GBuffer>{"g1", "g2"}));
    // Reading a group into a GDict replaces its content: "stale" is gone afterwards.
    GDict entries{{"stale", GString(u"x")}};
    a.GetGroupPreferences("g1", entries);
    EXPECT_EQ(entries, (GDict{{"k1", GString(u"1")}, {"k2", GString(u"two")}}));
    // Reading a group into a table of keys appends: "first" stays in front of k1 and k2.
    GTable<GBuffer> keys{"first"};
    a.GetGroupPreferences("g1", keys);
    EXPECT_EQ(keys, (GTable<GBuffer>{"first", "k1", "k2"}));

    EXPECT_FALSE(a.Has("g1", "missing"));
    EXPECT_FALSE(a.Has("none", "k1"));
    // Getting from a group that does not exist yields an empty value.
    EXPECT_TRUE(a.Get("none", "k1").IsEmpty());
}

TEST(GPrefModule, UpdateWithDocument) {
    GPrefMemoryModule m;
    m.Set("g1", "k1", GString(u"1"));
    m.Set("g1", "k2", GString(u"2"));
    // Clearing the dirty flag first shows that UpdateWith is what sets it again.
    m.SetDirty(false);
    m.UpdateWith(GPrefDictionary{{"g1", {{"k2", GString(u"two")}}}, {"g2", {{"k", GString(u"x")}}}});
    EXPECT_EQ(m.GetDictionary(), (GPrefDictionary{{"g1", {{"k1", GString(u"1")}, {"k2", GString(u"two")}}}, {"g2", {{"k", GString(u"x")}}}}));
    EXPECT_TRUE(m.IsDirty());
}

TEST(GPrefMemoryModule, ParsesTextAndRevertsToItsSavedCopy) {
    GPrefMemoryModule source;
    source.Set("PluginSettings", "UserSettings", GString(u"true"));
    GString text;
    source.GetPrefsData(text);

    // A module built from text parses it and starts clean; that text is also the copy Refresh
    // returns to.
    GPrefMemoryModule m(text);
    EXPECT_EQ(m.Get("PluginSettings", "UserSettings").Units(), u"true");
    EXPECT_FALSE(m.IsDirty());
    m.Set("PluginSettings", "UserSettings", GString(u"false"));
    // Refresh drops the unflushed "false" and restores the parsed value.
    m.Refresh();
    EXPECT_EQ(m.Get("PluginSettings", "UserSettings").Units(), u"true");
    m.Set("PluginSettings", "UserSettings", GString(u"false"));
    // A flush makes the flushed content the new saved copy, so the next Refresh returns to "false"
    // instead of the parsed "true".
    m.FlushPrefs();
    m.Set("PluginSettings", "UserSettings", GString(u"other"));
    m.Refresh();
    EXPECT_EQ(m.Get("PluginSettings", "UserSettings").Units(), u"false");

    // A leading U+FEFF mark in the text is skipped when parsing.
    EXPECT_EQ(GPrefMemoryModule(GString(u"\uFEFF") + text).GetDictionary(), source.GetDictionary());
}

TEST(GPrefFileModule, WritesUtf16OnlyWhenDirtyAndReadsBack) {
    const GPathName file = mrvtest::TestFolder().Child("DovanixPlugins.pref");
    {
        GPrefFileModule m(file, GEncoding::UTF16());
        // A file that does not exist yet gives an empty module instead of an error.
        EXPECT_TRUE(m.GetDictionary().empty());
        m.FlushPrefs();
        // A flush of a clean module writes nothing.
        EXPECT_EQ(mrvtest::ReadFile(file), "") << "a clean module writes nothing";
        m.Set("CSPluginUI", "LastSelectedPDFSetting", GString(u"Proof"));
        m.FlushPrefs();
        EXPECT_FALSE(m.IsDirty());
    }
    const std::string bytes = mrvtest::ReadFile(file);
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the little-endian UTF-16 mark, so the UTF16 encoding writes little-endian with a
    // mark.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    GPrefFileModule again(file, GEncoding::UTF16());
    EXPECT_EQ(again.Get("CSPluginUI", "LastSelectedPDFSetting").Units(), u"Proof");

    // A group whose last key went is gone from the file.
    again.Remove("CSPluginUI", "LastSelectedPDFSetting");
    again.FlushPrefs();
    // The file then holds just the empty document's wrapper lines.
    EXPECT_EQ(mrvtest::ReadFile(file), GPrefTextFormat::WriteDocument({}, *GEncoding::UTF16()).Bytes());
}

TEST(GPrefFileModule, UnreadableFileStartsEmptyAndSaveAsMovesIt) {
    const GPathName folder = mrvtest::TestFolder();
    // A path that is a folder cannot be read, and the module starts empty without raising.
    GPrefFileModule m(folder, GEncoding::UTF16());  // a folder, not a file
    EXPECT_TRUE(m.GetDictionary().empty());
    m.Set("g", "k", GString(u"v"));
    const GPathName other = folder.Child("other.pref");
    // SaveAs writes to the new path and also moves the module there, as GetPathName shows.
    m.SaveAs(other);
    EXPECT_EQ(m.GetPathName(), other);
    EXPECT_EQ(GPrefFileModule(other, nullptr).Get("g", "k").Units(), u"v");
}

TEST(GPrefFileModule, FailedWriteRaisesAndStaysDirty) {
    const GPathName file = mrvtest::TestFolder().Child("missing-folder/p.pref");
    GPrefFileModule m(file, GEncoding::UTF16());
    m.Set("g", "k", GString(u"v"));
    // The write fails because the parent folder is missing; the exception reaches the caller of
    // FlushPrefs.
    EXPECT_THROW(m.FlushPrefs(), GException);
    EXPECT_TRUE(m.IsDirty()) << "the change is still waiting to be written";
}

// A read-only file is read but never written, as on Windows; a file too large to be a
// settings file is unreadable, so the module starts empty and its first flush replaces it.
TEST(GPrefFileModule, ReadOnlyAndHugeFiles) {
    namespace fs = std::filesystem;
    // Each case starts from the bytes of this one-key document.
    GPrefDictionary doc;
    doc["g"]["k"] = GString(u"old");
    const std::string original = GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16()).Bytes();
    const struct {
        const char* what;
        bool readOnly;
        std::uintmax_t size;  // 0: as written
    } cases[] = {
        {"read-only", true, 0},
        {"larger than any settings file", false, platform::kMaxWholeFileSize + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool sharedModule : {false, true}) {
            const GPathName file = mrvtest::TestFolder().Child(sharedModule ? "shared.pref" : "plain.pref");
            mrvtest::WriteFile(file, original);
            // One byte past kMaxWholeFileSize is the smallest size that the whole-file read
            // refuses; resize_file pads the file with zero bytes.
            if (c.size) fs::resize_file(mrvtest::NativePath(file), c.size);
            // Only the owner's write permission is removed, so the file stays readable.
            if (c.readOnly) fs::permissions(mrvtest::NativePath(file), fs::perms::owner_write, fs::perm_options::remove);
            // The size is recorded to check that a refused write leaves the file untouched.
            const std::uintmax_t size = fs::file_size(mrvtest::NativePath(file));
            const bool readable = !c.size;
            // ReadWholeFile raises 2450 for the oversized file; the read-only file still reads
            // without error.
            EXPECT_EQ(mrvtest::ErrorCodeOf([&] { platform::ReadWholeFile(file); }), readable ? 0 : 2450);

            std::unique_ptr<GPrefModule> m;
            // Both module types run through the same checks and must behave alike.
            if (sharedModule) m = std::make_unique<GPrefSharedFileModule>(file, GEncoding::UTF16());
            else m = std::make_unique<GPrefFileModule>(file, GEncoding::UTF16());
            // The oversized file is unreadable, so the module starts empty, as with a folder.
            EXPECT_EQ(m->Get("g", "k").Units(), readable ? u"old" : u"");
            m->Set("g", "k", GString(u"new"));
            if (c.readOnly) {
                try {
                    m->FlushPrefs();
                    ADD_FAILURE() << "the write must be refused";
                } catch (const GException& e) {
                    // A refused write of a read-only file raises 2450, with "read-only" in its
                    // text.
                    EXPECT_EQ(e.GetCode(), 2450);
                    EXPECT_NE(e.GetText().ToUtf8().find("read-only"), std::string::npos) << e.GetText().ToUtf8();
                }
                // The refused change is still waiting to be written.
                EXPECT_TRUE(m->IsDirty());
                EXPECT_EQ(fs::file_size(mrvtest::NativePath(file)), size);
                // The module does not make the file writable in order to write it.
                EXPECT_EQ(fs::status(mrvtest::NativePath(file)).permissions() & fs::perms::owner_write, fs::perms::none);
                // Write permission is restored so that the next case can rewrite the file.
                fs::permissions(mrvtest::NativePath(file), fs::perms::owner_write, fs::perm_options::add);
            } else {
                // A writable file, even one that was too large to read, is replaced by the flush.
                m->FlushPrefs();
                EXPECT_EQ(GPrefFileModule(file, nullptr).Get("g", "k").Units(), u"new");
            }
            // The write, done or refused, left the lock free.
            EXPECT_TRUE(GLockFile(GLockFile::LockFilePathFor(file)).Lock(GLockFile::kWrite));
        }
    }
}
