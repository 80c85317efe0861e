#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "GPrefTypes.h"
#include "foundation/GEncoding.h"
#include "foundation/GPathName.h"

// The get/set/has interface every settings store offers.
class GSettingsInterface {
public:
    virtual ~GSettingsInterface() = default;
    virtual const GString& Get(const GBuffer& group, const GBuffer& key) const = 0;
    virtual void Set(const GBuffer& group, const GBuffer& key, const GString& value) = 0;
    virtual bool Has(const GBuffer& group, const GBuffer& key) const = 0;
};

// One preference store: group to key to value, with a dirty flag and nestable temporary use.
// Changes stay in memory until FlushPrefs.
class GPrefModule : public GSettingsInterface {
public:
    GPrefModule(const GPrefModule&) = delete;
    GPrefModule& operator=(const GPrefModule&) = delete;

    // The value, or the shared empty text.
    const GString& Get(const GBuffer& group, const GBuffer& key) const override;
    void Set(const GBuffer& group, const GBuffer& key, const GString& value) override;
    bool Has(const GBuffer& group, const GBuffer& key) const override;

    virtual void FlushPrefs() { WriteDict(); }
    virtual void Refresh() { ReadDict(); }
    // Applies `change` and saves the module at once. A module on a file that other
    // processes write does so under the file's lock on its current content, keeping what
    // the others wrote; here the change is applied and the module flushed.
    virtual void LockedUpdate(const std::function<void(GPrefModule&)>& change);

    // Temporary use: changes made between start and an end without "keep" are undone.
    virtual void StartUsingTempModule();
    virtual void EndUsingTempModule(bool keepChanges);
    // A change that survives the end of a temporary use that discards the others.
    virtual void SetIgnoreTemp(const GBuffer& group, const GBuffer& key, const GString& value);

    virtual bool IsDirty() const { return dirty_; }
    // Clean also forgets the changes recorded since the last read or write.
    virtual void SetDirty(bool dirty);

    virtual void RemoveGroup(const GBuffer& group);
    virtual void Remove(const GBuffer& group, const GBuffer& key);
    virtual void SetEncoding(GEncodingRef encoding) { encoding_ = std::move(encoding); }
    const GEncodingRef& GetEncoding() const { return encoding_; }

    virtual void GetGroupNames(GTable<GBuffer>& names) const;
    // Empties `entries` and copies the group's entries into it.
    virtual void GetGroupPreferences(const GBuffer& group, GDict& entries) const;
    // Appends the group's keys.
    virtual void GetGroupPreferences(const GBuffer& group, GTable<GBuffer>& keys) const;
    // Sets every entry of the other module into this one.
    virtual void UpdateWith(const GPrefModule& other);
    // Sets every entry of the document into this one.
    void UpdateWith(const GPrefDictionary& document);

    // The whole content in the preference text format.
    GBuffer GetPrefsDataToStream(const GEncoding& encoding) const;
    const GPrefDictionary& GetDictionary() const { return dict_; }

protected:
    GPrefModule() = default;
    explicit GPrefModule(GEncodingRef encoding) : encoding_(std::move(encoding)) {}

    virtual void ReadDict() = 0;
    virtual void WriteDict() = 0;

    GPrefDictionary& Dictionary() { return dict_; }

    // For the file-backed kinds: replace the content by the file's (empty when there is no
    // file; `encoding` nullptr detects it), or write the content with the module's encoding
    // (UTF-16 when it has none). Both leave the module clean.
    void ReadFromFile(const GPathName& path, const GEncoding* encoding);
    void WriteToFile(const GPathName& path);
    // As ReadFromFile, then this module's own changes since its last read or write are
    // applied again over the file's content: what another process wrote meanwhile stays,
    // except where this one changed the same key or removed its group.
    void ReadFromFileKeepingChanges(const GPathName& path, const GEncoding* encoding);

private:
    // The changes since the last read or write, one state per key: a removed group, then
    // the keys set (a value) or removed (none) after that.
    struct GroupChanges {
        bool removed = false;
        std::map<GBuffer, std::optional<GString>> keys;
    };
    using Changes = std::map<GBuffer, GroupChanges>;
    static void Apply(const Changes& changes, GPrefDictionary& dict);

    std::int32_t tempDepth_ = 0;
    bool keepChanges_ = false;
    std::optional<GPrefDictionary> snapshot_;
    bool dirty_ = false;
    bool savedDirty_ = false;
    GPrefDictionary dict_;
    GEncodingRef encoding_;
    Changes changes_;
    // The changes at the start of the outermost temporary use, given back when it ends
    // without keeping.
    std::optional<Changes> changesSnapshot_;
};
