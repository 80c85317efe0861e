/*
 * Keeps the process-wide set of preference modules, each registered by id and sorted by descending
 * id. A read without an id takes the first module, other than the shared one, that has the key; a
 * group marked for sharing is read only from the shared module. A write names a module id, and
 * Target sends sharing groups of the user module to the shared module instead. Typed values are
 * stored as text. Sharing flags are keys of the group `kSharingGroup`, held in the modules other
 * than the shared one.
 */
#include "GPreferences.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <vector>

#include "GPrefFileModule.h"
#include "GPrefMemoryModule.h"
#include "GPrefSharedFileModule.h"
#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"

namespace {

const GBuffer kSharingGroup("PrefSharing");

// `owned` decides whether Destroy deletes `module` or only forgets it.
struct Entry {
    std::int32_t id;
    GPrefModule* module;
    bool owned;
};

struct State {
    // SetPrefModule keeps this order, so every loop over the modules visits higher ids first, and
    // that order decides which module wins.
    std::vector<Entry> modules;  // sorted by id, descending
    GEncodingRef encoding;
    std::vector<std::unique_ptr<GVariableSubstitution>> substitutions;
};

State& TheState() {
    // A function-local static, built on first use.
    static State state;
    return state;
}

std::vector<Entry>& Modules() { return TheState().modules; }

std::vector<Entry>::iterator Find(std::int32_t id) {
    return std::find_if(Modules().begin(), Modules().end(), [id](const Entry& e) { return e.id == id; });
}

// The entry stays in the vector with a null module; each caller either overwrites it or erases it.
void Destroy(Entry& entry) {
    if (entry.owned) delete entry.module;
    entry.module = nullptr;
}

// Runs `f` on every module; the first error is raised again after all have had their turn.
template <typename F>
void ForEachModule(F f) {
    // Only the first exception is kept and rethrown; later ones are dropped.
    std::exception_ptr first;
    for (Entry& e : Modules()) {
        try {
            f(*e.module);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// The module that receives a change of `id`: the shared one for shared groups of the user module.
GPrefModule* Target(std::int32_t id, const GBuffer& group) {
    // Only the user module is redirected. A write to any other id for a sharing group stays in
    // that module.
    if (id == kUserModule && GPreferences::IsPrefSharing(group)) id = kSharedModule;
    return GPreferences::GetPrefModule(id);
}

const GString TrueText(u"true");
const GString FalseText(u"false");

}  // namespace

void GPreferences::Initialize() { TheState().encoding = GEncoding::UTF16(); }

void GPreferences::Finalize() {
    std::exception_ptr error;
    try {
        // A flush error is held, so the modules are still destroyed and the state is reset before
        // it is rethrown.
        FlushPrefs();
    } catch (...) {
        error = std::current_exception();
    }
    for (Entry& e : Modules()) Destroy(e);
    Modules().clear();
    TheState().encoding.reset();
    while (!TheState().substitutions.empty()) TheState().substitutions.pop_back();
    if (error) std::rethrow_exception(error);
}

void GPreferences::SetPrefModule(std::int32_t id, GPrefModule* module, bool owned) {
    const auto it = Find(id);
    if (it != Modules().end()) {
        // Registering the same pointer again does not destroy it; only its `owned` flag is
        // replaced.
        if (it->module != module) Destroy(*it);
        *it = Entry{id, module, owned};
        return;
    }
    // The entry is inserted before the first smaller id. For example, with ids 3 and 1, id 2 goes
    // between them.
    const auto place = std::find_if(Modules().begin(), Modules().end(), [id](const Entry& e) { return e.id < id; });
    Modules().insert(place, Entry{id, module, owned});
}

GPrefModule* GPreferences::GetPrefModule(std::int32_t id) {
    const auto it = Find(id);
    return it == Modules().end() ? nullptr : it->module;
}

void GPreferences::RemovePrefModule(std::int32_t id) {
    const auto it = Find(id);
    if (it == Modules().end()) return;
    Destroy(*it);
    Modules().erase(it);
}

// `modules` is a bit set. Each set bit creates and registers an owned module, replacing and
// destroying any other module already at that id.
void GPreferences::SetDefaultModules(const GString& baseName, std::uint32_t modules) {
    const GEncodingRef encoding = GetDefaultEncoding();
    // The maker's folders are only named by their special paths; the files' first flush needs them.
    auto madeFolder = [](std::int32_t id) {
        const GPathName folder = GFileSystemBase::GetSpecialPath(id);
        // A folder that can't be made is left for the first flush to report.
        try {
            platform::CreateFolder(folder, true);
        } catch (const GException&) {
            // Then the flush reports it.
        }
        return folder;
    };
    if (modules & kPrefDefaultUser) {
        const GPathName file = madeFolder(kMakerUserPrefsPath).Child(baseName + GString(u".uprefs"));
        SetPrefModule(kUserModule, new GPrefFileModule(file, encoding), true);
    }
    if (modules & kPrefDefaultShared) {
        // The shared file has a fixed name and is always written as UTF-16, whatever the default
        // encoding is.
        const GPathName file = madeFolder(kMakerUserPrefsPath).Child("Morvale.uprefs");
        SetPrefModule(kSharedModule, new GPrefSharedFileModule(file, GEncoding::UTF16()), true);
    }
    if (modules & kPrefDefaultSystem) {
        const GPathName file = madeFolder(kMakerGlobalPrefsPath).Child(baseName + GString(u".sprefs"));
        SetPrefModule(kSystemModule, new GPrefFileModule(file, encoding), true);
    }
    if (modules & kPrefDefaultMemory) SetPrefModule(kMemoryModule, new GPrefMemoryModule, true);
}

void GPreferences::SetEncoding(GEncodingRef encoding) {
    TheState().encoding = encoding;
    // Modules registered later take their encoding from GetDefaultEncoding at creation, not from
    // this loop.
    for (Entry& e : Modules()) e.module->SetEncoding(encoding);
}

GEncodingRef GPreferences::GetDefaultEncoding() {
    // Before Initialize or after Finalize, the default is UTF-16.
    return TheState().encoding ? TheState().encoding : GEncoding::UTF16();
}

const GString& GPreferences::Get(const GBuffer& group, const GBuffer& key) {
    // A sharing group is read only from the shared module. There is no fallback to other modules
    // even when the shared one lacks the key.
    if (IsPrefSharing(group)) {
        const GPrefModule* shared = GetPrefModule(kSharedModule);
        return shared ? shared->Get(group, key) : GString::Empty();
    }
    return GetNonSharedPref(group, key);
}

const GString& GPreferences::Get(std::int32_t id, const GBuffer& group, const GBuffer& key) {
    const GPrefModule* module = GetPrefModule(id);
    return module ? module->Get(group, key) : GString::Empty();
}

const GString& GPreferences::GetNonSharedPref(const GBuffer& group, const GBuffer& key) {
    for (const Entry& e : Modules()) {
        // Has is checked before Get, so an empty value stored in a higher id still wins over a
        // value in a lower one.
        if (e.id != kSharedModule && e.module->Has(group, key)) return e.module->Get(group, key);
    }
    return GString::Empty();
}

bool GPreferences::Has(const GBuffer& group, const GBuffer& key) {
    // Unlike Get, this also counts the shared module, whether or not the group is marked for
    // sharing.
    return std::any_of(Modules().begin(), Modules().end(), [&](const Entry& e) { return e.module->Has(group, key); });
}

bool GPreferences::Has(std::int32_t id, const GBuffer& group, const GBuffer& key) {
    const GPrefModule* module = GetPrefModule(id);
    return module && module->Has(group, key);
}

GString GPreferences::Int32ToText(std::int32_t value) { return GString::FromAscii(std::to_string(value)); }

// Skips leading spaces and TABs, takes one sign, then reads digits up to the first non-digit.
// Empty or non-numeric text gives 0, and "  +12x" gives 12.
std::int32_t GPreferences::TextToInt32(const GString& text) {
    const std::u16string& s = text.Units();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        // The cap at 2^31 keeps the 64-bit sum from overflowing on long digit runs. "-2147483648"
        // reaches 2147483648, is negated and gives INT32_MIN; "99999999999" clamps to INT32_MAX.
        value = std::min<std::int64_t>(value * 10 + (s[i] - u'0'), std::int64_t(INT32_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

GString GPreferences::RealToText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);  // shortest text that reads back exactly
    return GString::FromAscii(std::string(text, result.ptr));
}

double GPreferences::TextToReal(const GString& text) {
    const std::string ascii = text.ToUtf8();
    std::size_t begin = ascii.find_first_not_of(" \t");
    if (begin == std::string::npos) return 0;
    // A leading "+" is skipped because from_chars does not accept it. For example, "  +1.5" gives
    // 1.5.
    if (ascii[begin] == '+') ++begin;
    double value = 0;
    // from_chars leaves `value` unchanged when nothing parses, so invalid text gives 0.
    std::from_chars(ascii.data() + begin, ascii.data() + ascii.size(), value);
    return value;
}

std::int32_t GPreferences::GetInt32(const GBuffer& group, const GBuffer& key) { return TextToInt32(Get(group, key)); }

// Only the exact text "true" is true; an empty value, "TRUE" or "1" is false.
bool GPreferences::GetBool(const GBuffer& group, const GBuffer& key) { return Get(group, key) == TrueText; }

double GPreferences::GetReal(const GBuffer& group, const GBuffer& key) { return TextToReal(Get(group, key)); }

GPathName GPreferences::GetPathName(const GBuffer& group, const GBuffer& key) {
    GString text = Get(group, key);
    // The path substitutions run in the order they were added; Set runs ToVariables in that same
    // order.
    for (const auto& s : TheState().substitutions) {
        if (s->HandlesPaths()) text = s->FromVariables(text);
    }
    return GPathName::FromCrossPlatform(text);
}

GDateTime GPreferences::GetDateTime(const GBuffer& group, const GBuffer& key) {
    GDateTime time;
    time.SetFromPDFDateTime(Get(group, key));
    return time;
}

void GPreferences::Get(const GBuffer& group, const GBuffer& key, GString& value) { value = Get(group, key); }
void GPreferences::Get(const GBuffer& group, const GBuffer& key, std::int32_t& value) { value = GetInt32(group, key); }
void GPreferences::Get(const GBuffer& group, const GBuffer& key, bool& value) { value = GetBool(group, key); }
void GPreferences::Get(const GBuffer& group, const GBuffer& key, double& value) { value = GetReal(group, key); }
void GPreferences::Get(const GBuffer& group, const GBuffer& key, GPathName& value) { value = GetPathName(group, key); }
// Returns whether the stored text parsed as a date; the other Get overloads report nothing.
bool GPreferences::Get(const GBuffer& group, const GBuffer& key, GDateTime& value) {
    return value.SetFromPDFDateTime(Get(group, key));
}

void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const GString& value) {
    // An id with no module, or a redirect to a shared module that is not registered, drops the
    // write silently.
    if (GPrefModule* module = Target(id, group)) module->Set(group, key, value);
}
void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, std::int32_t value) {
    Set(id, group, key, Int32ToText(value));
}
void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, bool value) {
    Set(id, group, key, value ? TrueText : FalseText);
}
void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, double value) {
    Set(id, group, key, RealToText(value));
}
void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const char* value) {
    Set(id, group, key, GString::FromUtf8(value ? value : ""));
}
void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const GPathName& value) {
    GString text = value.GetCrossPlatformString();
    for (const auto& s : TheState().substitutions) {
        if (s->HandlesPaths()) text = s->ToVariables(text);
    }
    Set(id, group, key, text);
}
void GPreferences::Set(std::int32_t id, const GBuffer& group, const GBuffer& key, const GDateTime& value) {
    Set(id, group, key, value.GetAsPDFDateTime());
}

void GPreferences::SetIgnoreTemp(std::int32_t id, const GBuffer& group, const GBuffer& key, const GString& value) {
    if (GPrefModule* module = Target(id, group)) module->SetIgnoreTemp(group, key, value);
}

void GPreferences::SetDefault(std::int32_t id, const GBuffer& group, const GBuffer& key, const GString& value) {
    const GPrefModule* module = GetPrefModule(id);
    // Has is checked on module `id` itself, while Set goes through Target, so for a sharing group
    // of the user module the write lands in the shared module.
    if (module && !module->Has(group, key)) Set(id, group, key, value);
}

void GPreferences::Remove(std::int32_t id, const GBuffer& group, const GBuffer& key) {
    // Removal is not redirected through Target; it acts on module `id` only.
    if (GPrefModule* module = GetPrefModule(id)) module->Remove(group, key);
}

void GPreferences::Remove(std::int32_t id, const GBuffer& group) {
    if (GPrefModule* module = GetPrefModule(id)) module->RemoveGroup(group);
}

void GPreferences::GetGroupNames(std::int32_t id, GTable<GBuffer>& names) {
    if (const GPrefModule* module = GetPrefModule(id)) module->GetGroupNames(names);
}

void GPreferences::FlushPrefs() {
    // Every module gets its flush even when an earlier one throws.
    ForEachModule([](GPrefModule& m) { m.FlushPrefs(); });
}

void GPreferences::Refresh() {
    ForEachModule([](GPrefModule& m) { m.Refresh(); });
    // When a refresh throws, this copy is skipped.
    CopySharedPreferences();
}

bool GPreferences::IsDirty() {
    return std::any_of(Modules().begin(), Modules().end(), [](const Entry& e) { return e.module->IsDirty(); });
}

void GPreferences::StartUsingTempModules() {
    // Every registered module, the shared and memory ones included, enters temporary use, so each
    // end must also reach all of them.
    for (Entry& e : Modules()) e.module->StartUsingTempModule();
}

void GPreferences::EndUsingTempModules(bool keepChanges) {
    for (Entry& e : Modules()) e.module->EndUsingTempModule(keepChanges);
}

void GPreferences::UpdatePreferencesWith(const GTable<std::pair<std::int32_t, GPrefModule*>>& updates) {
    for (const auto& [id, other] : updates) {
        GPrefModule* module = GetPrefModule(id);
        // Unregistered ids and null modules are skipped. The update goes through Set, so the
        // target is dirty afterwards.
        if (module && other) module->UpdateWith(*other);
    }
}

void GPreferences::SetPrefSharing(std::int32_t id, const GBuffer& group, bool shared) {
    // The flag goes to module `id` itself: Target asks IsPrefSharing(kSharingGroup), which is
    // false, so the flag is never redirected.
    Set(id, kSharingGroup, group, shared);
    CopySharedPreferencesGroup(group);
}

bool GPreferences::IsPrefSharing(const GBuffer& group) {
    // The flag group is never shared, which keeps reads and writes of the flags out of the shared
    // module.
    if (group == kSharingGroup) return false;
    for (const Entry& e : Modules()) {
        // The first module in descending id order that holds a flag decides. A "false" in a higher
        // id overrides a "true" in a lower one.
        if (e.id != kSharedModule && e.module->Has(kSharingGroup, group)) {
            return e.module->Get(kSharingGroup, group) == TrueText;
        }
    }
    return false;
}

void GPreferences::CopySharedPreferences() {
    for (const Entry& e : Modules()) {
        if (e.id == kSharedModule) continue;
        GTable<GBuffer> groups;
        // Every key of this module's flag group is passed on, whatever its value;
        // CopySharedPreferencesGroup then skips the groups that are not shared. A group listed in
        // several modules is copied more than once, and each copy only fills missing keys.
        e.module->GetGroupPreferences(kSharingGroup, groups);
        for (const GBuffer& group : groups) CopySharedPreferencesGroup(group);
    }
}

void GPreferences::CopySharedPreferencesGroup(const GBuffer& group) {
    GPrefModule* shared = GetPrefModule(kSharedModule);
    // Nothing is copied without a shared module, or when the group is not marked for sharing.
    if (!shared || !IsPrefSharing(group)) return;
    for (const Entry& e : Modules()) {
        if (e.id == kSharedModule) continue;
        GDict entries;
        e.module->GetGroupPreferences(group, entries);
        for (const auto& [key, value] : entries) {
            // Only keys that the shared module lacks are filled in, so its values win. Modules are
            // visited with higher ids first, so a higher id's value lands before a lower one's.
            // Each copied key marks the shared module dirty.
            if (!shared->Has(group, key)) shared->Set(group, key, value);
        }
    }
}

void GPreferences::AddVariableSubstitution(std::unique_ptr<GVariableSubstitution> substitution) {
    // The registry takes ownership; Finalize destroys the substitutions in reverse order of
    // addition.
    TheState().substitutions.push_back(std::move(substitution));
}
