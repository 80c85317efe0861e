/*
 * Tests GPreferences, a static facade over preference modules registered in slots such as
 * kUserModule, kSystemModule, kMemoryModule and kSharedModule. Calls without a slot search the
 * modules in a fixed order, while calls with a slot go straight to that module. The tests cover
 * values kept across Finalize and Initialize, typed values stored as text, and deletion of modules
 * registered as owned. They also cover groups marked for sharing, temporary uses, defaults and
 * updates, Finalize when one module's write fails, and path variables. The fixture calls
 * Initialize before each test and Finalize after it.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "prefs/GPrefFileModule.h"
#include "prefs/GPrefMemoryModule.h"
#include "prefs/GPreferences.h"
#include "platform/File.h"

namespace {

// Counts destructions, to see what the facade deletes.
class CountedModule : public GPrefMemoryModule {
public:
    // The counter is held by reference and must outlive the module.
    explicit CountedModule(int& deaths) : deaths_(deaths) {}
    ~CountedModule() override { ++deaths_; }

private:
    int& deaths_;
};

class Preferences : public testing::Test {
protected:
    void SetUp() override { GPreferences::Initialize(); }
    void TearDown() override { GPreferences::Finalize(); }
};

}  // namespace

TEST_F(Preferences, LookupOrderIsUserThenSystemThenMemory) {
    // No module is registered in this test, so these flags must make the modules that the Sets
    // below write to.
    GPreferences::SetDefaultModules(GString(u"Test"), kPrefDefaultMemory | kPrefDefaultSystem | kPrefDefaultUser);
    GPreferences::Set(kMemoryModule, "g", "k", "memory");
    // Each later Set into a higher slot hides the value below it, showing the search order user,
    // then system, then memory.
    EXPECT_EQ(GPreferences::Get("g", "k").Units(), u"memory");
    GPreferences::Set(kSystemModule, "g", "k", "system");
    EXPECT_EQ(GPreferences::Get("g", "k").Units(), u"system");
    GPreferences::Set(kUserModule, "g", "k", "user");
    EXPECT_EQ(GPreferences::Get("g", "k").Units(), u"user");
    // Naming a slot bypasses the search and reads that module only.
    EXPECT_EQ(GPreferences::Get(kSystemModule, "g", "k").Units(), u"system");
    EXPECT_TRUE(GPreferences::Get("g", "missing").IsEmpty());
    EXPECT_FALSE(GPreferences::Has("g", "missing"));
    EXPECT_TRUE(GPreferences::Has(kMemoryModule, "g", "k"));
}

TEST_F(Preferences, UserValueSurvivesFlushAndRestart) {
    const GPathName folder = GFileSystemBase::GetSpecialPath(kMakerUserPrefsPath).Child("Dovanix_CC2020_64_InDesign");
    platform::CreateFolder(folder, true);
    const GPathName file = folder.Child("DovanixPlugins.pref");
    // The true argument hands the module to the facade, which flushes it at Finalize.
    GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(file, GEncoding::UTF16()), true);
    GPreferences::Set(kUserModule, "CSPluginUI", "LastSelectedPDFSetting", GString(u"Proof \u00e9"));
    EXPECT_EQ(GPreferences::Get("CSPluginUI", "LastSelectedPDFSetting").Units(), u"Proof \u00e9");
    EXPECT_TRUE(GPreferences::IsDirty());
    GPreferences::Finalize();

    GPreferences::Initialize();
    GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(file, GEncoding::UTF16()), true);
    EXPECT_EQ(GPreferences::Get("CSPluginUI", "LastSelectedPDFSetting").Units(), u"Proof \u00e9");
    // The value came from the file, so the freshly read module is clean.
    EXPECT_FALSE(GPreferences::IsDirty());
}

TEST_F(Preferences, TypedValues) {
    GPreferences::SetPrefModule(kMemoryModule, new GPrefMemoryModule, true);
    GPreferences::Set(kMemoryModule, "t", "int", -42);
    GPreferences::Set(kMemoryModule, "t", "bool", true);
    GPreferences::Set(kMemoryModule, "t", "real", 0.1);
    const GPathName path = GPathName::FromCrossPlatform(GString(u"/a/b c"));
    GPreferences::Set(kMemoryModule, "t", "path", path);
    GPreferences::Set(kMemoryModule, "t", "time", GDateTime(2026, 12, 13, 1, 2, 3));
    // Typed values are stored as text: the integer in decimal, the bool as "true".
    EXPECT_EQ(GPreferences::Get("t", "int").Units(), u"-42");
    EXPECT_EQ(GPreferences::Get("t", "bool").Units(), u"true");
    EXPECT_EQ(GPreferences::GetInt32("t", "int"), -42);
    EXPECT_TRUE(GPreferences::GetBool("t", "bool"));
    EXPECT_EQ(GPreferences::GetReal("t", "real"), 0.1);
    EXPECT_EQ(GPreferences::Get("t", "path").Units(), u"/a/b c");  // stored in the cross-platform form
    EXPECT_EQ(GPreferences::GetPathName("t", "path"), path);
    GDateTime time;
    EXPECT_TRUE(GPreferences::Get("t", "time", time));
    EXPECT_EQ(time, GDateTime(2026, 12, 13, 1, 2, 3));
    EXPECT_FALSE(GPreferences::Get("t", "missing", time));

    struct IntCase {
        const char16_t* text;
        std::int32_t value;
    };
    // Leading blanks are skipped, a '+' sign is accepted, and digits are read up to the first
    // non-digit. Text with no number gives 0, and a value beyond the 32-bit range is clamped to
    // INT32_MAX.
    for (const IntCase& c : {IntCase{u"  17abc", 17}, IntCase{u"+5", 5}, IntCase{u"abc", 0}, IntCase{u"", 0},
                             IntCase{u"-2147483648", INT32_MIN}, IntCase{u"99999999999", INT32_MAX}}) {
        EXPECT_EQ(GPreferences::TextToInt32(GString(c.text)), c.value) << GString(c.text).ToUtf8();
    }
    // Only the exact text "true" reads as true; "True", "1", "yes" and a trailing blank all give
    // false, as does a missing key.
    for (const char16_t* text : {u"True", u"1", u"yes", u"true "}) {
        GPreferences::Set(kMemoryModule, "t", "b", GString(text));
        EXPECT_FALSE(GPreferences::GetBool("t", "b")) << GString(text).ToUtf8();
    }
    EXPECT_FALSE(GPreferences::GetBool("t", "missing"));
}

TEST_F(Preferences, ReplacingOrRemovingAnOwnedModuleDestroysIt) {
    int deaths = 0;
    GPreferences::SetPrefModule(kMemoryModule, new CountedModule(deaths), true);
    GPreferences::SetPrefModule(kMemoryModule, new CountedModule(deaths), true);
    // Registering over an owned module deletes the old one.
    EXPECT_EQ(deaths, 1);
    GPreferences::RemovePrefModule(kMemoryModule);
    EXPECT_EQ(deaths, 2);
    GPreferences::RemovePrefModule(kMemoryModule);  // not registered: ignored

    CountedModule borrowed(deaths);
    // Registered with false, the module is not deleted on removal; the count stays at 2.
    GPreferences::SetPrefModule(kMemoryModule, &borrowed, false);
    GPreferences::RemovePrefModule(kMemoryModule);
    EXPECT_EQ(deaths, 2);
}

TEST_F(Preferences, SharedGroupsLiveInTheSharedModule) {
    GPreferences::SetPrefModule(kUserModule, new GPrefMemoryModule, true);
    GPreferences::SetPrefModule(kSharedModule, new GPrefMemoryModule, true);
    GPreferences::Set(kUserModule, "Colors", "Before", "user");
    // Marking a group as shared copies its current entries into the shared module, as the next
    // check shows.
    GPreferences::SetPrefSharing(kUserModule, "Colors", true);
    EXPECT_TRUE(GPreferences::IsPrefSharing("Colors"));
    EXPECT_FALSE(GPreferences::IsPrefSharing("PrefSharing"));
    EXPECT_EQ(GPreferences::Get(kSharedModule, "Colors", "Before").Units(), u"user") << "copied on marking";

    // Once the group is shared, a Set through the user slot lands in the shared module instead,
    // and the search without a slot finds it there.
    GPreferences::Set(kUserModule, "Colors", "Flag", true);
    EXPECT_TRUE(GPreferences::Has(kSharedModule, "Colors", "Flag"));
    EXPECT_FALSE(GPreferences::Has(kUserModule, "Colors", "Flag"));
    EXPECT_TRUE(GPreferences::GetBool("Colors", "Flag"));

    GPreferences::SetPrefSharing(kUserModule, "Colors", false);
    EXPECT_FALSE(GPreferences::GetBool("Colors", "Flag")) << "unshared groups do not read module -2";
}

TEST_F(Preferences, TempModulesAndUpdates) {
    GPreferences::SetPrefModule(kMemoryModule, new GPrefMemoryModule, true);
    GPreferences::Set(kMemoryModule, "g", "k", "v1");
    // A temporary use covers every module at once; SetIgnoreTemp bypasses it, as with a single
    // module.
    GPreferences::StartUsingTempModules();
    GPreferences::Set(kMemoryModule, "g", "k", "v2");
    GPreferences::SetIgnoreTemp(kMemoryModule, "g", "i", GString(u"kept"));
    GPreferences::EndUsingTempModules(false);
    EXPECT_EQ(GPreferences::Get("g", "k").Units(), u"v1");
    EXPECT_EQ(GPreferences::Get("g", "i").Units(), u"kept");

    // SetDefault writes only a key that is absent, so the existing k keeps "v1".
    GPreferences::SetDefault(kMemoryModule, "g", "k", GString(u"ignored"));
    GPreferences::SetDefault(kMemoryModule, "g", "new", GString(u"default"));
    EXPECT_EQ(GPreferences::Get("g", "k").Units(), u"v1");
    EXPECT_EQ(GPreferences::Get("g", "new").Units(), u"default");

    GPrefMemoryModule update;
    update.Set("g", "k", GString(u"updated"));
    // Each pair names a slot and the module to merge into it; one update module may serve several
    // slots.
    GPreferences::UpdatePreferencesWith({{kMemoryModule, &update}, {kSystemModule, &update}});
    EXPECT_EQ(GPreferences::Get("g", "k").Units(), u"updated");

    // Remove with only a group name removes the whole group.
    GPreferences::Remove(kMemoryModule, "g");
    GTable<GBuffer> names;
    GPreferences::GetGroupNames(kMemoryModule, names);
    EXPECT_TRUE(names.empty());
}

TEST_F(Preferences, FinalizeWritesEveryModuleEvenWhenOneFails) {
    const GPathName good = mrvtest::TestFolder().Child("good.uprefs");
    GPreferences::SetPrefModule(kUserModule, new GPrefFileModule(good, nullptr), true);
    // This module's folder does not exist, so its write at Finalize fails.
    GPreferences::SetPrefModule(kSystemModule,
                                new GPrefFileModule(mrvtest::TestFolder().Child("no/such/dir.sprefs"), nullptr), true);
    GPreferences::Set(kUserModule, "g", "k", "v");
    GPreferences::Set(kSystemModule, "g", "k", "v");
    // Finalize raises for the failed write, yet afterwards no module is registered and the good
    // file holds its value.
    EXPECT_THROW(GPreferences::Finalize(), GException);
    EXPECT_EQ(GPreferences::GetPrefModule(kUserModule), nullptr);
    EXPECT_EQ(GPrefFileModule(good, nullptr).Get("g", "k").Units(), u"v");
}

TEST_F(Preferences, PathSubstitutionRewritesLeadingFolders) {
    GPreferences::SetPrefModule(kMemoryModule, new GPrefMemoryModule, true);
    // With this substitution, a path under the temporary folder is stored with that folder
    // replaced by a variable, and GetPathName expands it again.
    GPreferences::AddVariableSubstitution(std::make_unique<GFolderVariableSubstitution>(GFolderVariableSubstitution::kTemporary));
    const GPathName temp = GFileSystemBase::GetSpecialPath(kTempPath);
    GPreferences::Set(kMemoryModule, "p", "file", temp.Child("x.pdf"));
    GPreferences::Set(kMemoryModule, "p", "other", GPathName::FromUtf8(temp.ToUtf8() + "other/x.pdf"));
    EXPECT_EQ(GPreferences::Get("p", "file").Units(), u"%SystemGlobalTemp%/x.pdf");
    EXPECT_EQ(GPreferences::GetPathName("p", "file"), temp.Child("x.pdf"));
    // This path is not turned into the variable form; it is stored as its plain cross-platform
    // string.
    EXPECT_EQ(GPreferences::Get("p", "other"), GPathName::FromUtf8(temp.ToUtf8() + "other/x.pdf").GetCrossPlatformString())
        << "only whole folders";
}
