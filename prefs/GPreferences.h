#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "GPrefModule.h"
#include "GVariableSubstitution.h"
#include "foundation/GDateTime.h"
#include "foundation/GPathName.h"

enum GPrefModuleID : std::int32_t {
    kSharedModule = -2,  // consulted only for shared groups
    kUserModule = -3,
    kSystemModule = -4,
    kMemoryModule = -5,
};

// Bits of GPreferences::SetDefaultModules.
enum PrefDefaultModule : std::uint32_t {
    kPrefDefaultMemory = 1,
    kPrefDefaultSystem = 2,
    kPrefDefaultUser = 4,
    kPrefDefaultShared = 8,
};

// The process-wide facade over the installed preference modules. Lookups ask the modules
// in descending id order (-2 only for shared groups), so user settings win over machine-wide
// ones, which win over memory. Used from one thread only.
class GPreferences {
public:
    static void Initialize();
    // Flushes every module, then destroys the owned ones. A flush error is raised again
    // after every module was flushed and destroyed.
    static void Finalize();

    static void SetPrefModule(std::int32_t id, GPrefModule* module, bool owned);
    static GPrefModule* GetPrefModule(std::int32_t id);
    static void RemovePrefModule(std::int32_t id);
    static void SetDefaultModules(const GString& baseName, std::uint32_t modules);
    static void SetEncoding(GEncodingRef encoding);
    static GEncodingRef GetDefaultEncoding();

    static const GString& Get(const GBuffer& group, const GBuffer& key);
    static const GString& Get(std::int32_t id, const GBuffer& group, const GBuffer& key);
    static const GString& GetNonSharedPref(const GBuffer& group, const GBuffer& key);
    static bool Has(const GBuffer& group, const GBuffer& key);
    static bool Has(std::int32_t id, const GBuffer& group, const GBuffer& key);

    static std::int32_t GetInt32(const GBuffer& group, const GBuffer& key);
    static bool GetBool(const GBuffer& group, const GBuffer& key);
    static double GetReal(const GBuffer& group, const GBuffer& key);
    static GPathName GetPathName(const GBuffer& group, const GBuffer& key);
    static GDateTime GetDateTime(const GBuffer& group, const GBuffer& key);
    static void Get(const GBuffer& group, const GBuffer& key, GString& value);
    static void Get(const GBuffer& group, const GBuffer& key, std::int32_t& value);
    static void Get(const GBuffer& group, const GBuffer& key, bool& value);
    static void Get(const GBuffer& group, const GBuffer& key, double& value);
    static void Get(const GBuffer& group, const GBuffer& key, GPathName& value);
    // Whether the text parsed as a time.
    static bool Get(const GBuffer& group, const GBuffer& key, GDateTime& value);

    // Set into module id; into -2 instead when id is -3 and the group is shared.
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, std::int32_t value);
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, bool value);
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, double value);
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const char* value);
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const GPathName& value);
    static void Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const GDateTime& value);
    static void SetIgnoreTemp(std::int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);
    // Set, unless the module has the key already.
    static void SetDefault(std::int32_t id, const GBuffer& group, const GBuffer& key, const GString& value);
    static void Remove(std::int32_t id, const GBuffer& group, const GBuffer& key);
    static void Remove(std::int32_t id, const GBuffer& group);
    static void GetGroupNames(std::int32_t id, GTable<GBuffer>& names);

    static void FlushPrefs();
    static void Refresh();
    static bool IsDirty();
    static void StartUsingTempModules();
    static void EndUsingTempModules(bool keepChanges);
    static void UpdatePreferencesWith(const GTable<std::pair<std::int32_t, GPrefModule*>>& updates);

    // Group "PrefSharing" marks which groups live in the shared module.
    static void SetPrefSharing(std::int32_t id, const GBuffer& group, bool shared);
    static bool IsPrefSharing(const GBuffer& group);
    static void CopySharedPreferences();
    static void CopySharedPreferencesGroup(const GBuffer& group);

    static void AddVariableSubstitution(std::unique_ptr<GVariableSubstitution> substitution);

    // The typed values' texts.
    static GString Int32ToText(std::int32_t value);
    static std::int32_t TextToInt32(const GString& text);
    static GString RealToText(double value);
    static double TextToReal(const GString& text);
};
