/*
 * Keeps one preference store in memory, as group to key to value in `dict_`. `changes_` records,
 * for each key, what was set or removed since the last read or write, and `dirty_` marks content
 * that has not been saved. At the outermost start of a temporary use, `dict_`, `changes_` and
 * `dirty_` are copied; the outermost end puts them back unless some end asked to keep. File-backed
 * subclasses use ReadFromFile and WriteToFile, which reset the record. ReadFromFileKeepingChanges
 * instead replays `changes_` through Apply over the file's fresh content.
 */
#include "GPrefModule.h"

#include "GPrefTextFormat.h"
#include "foundation/GException.h"
#include "platform/File.h"

const GString& GPrefModule::Get(const GBuffer& group, const GBuffer& key) const {
    const auto g = dict_.find(group);
    if (g == dict_.end()) return GString::Empty();
    const auto e = g->second.find(key);
    return e == g->second.end() ? GString::Empty() : e->second;
}

void GPrefModule::Set(const GBuffer& group, const GBuffer& key, const GString& value) {
    dict_[group][key] = value;
    // The value is recorded so that ReadFromFileKeepingChanges can write it again over another
    // process's content. A group's `removed` flag set earlier stays set, and Apply erases the
    // group before setting the key, so this later value survives.
    changes_[group].keys[key] = value;
    dirty_ = true;
}

bool GPrefModule::Has(const GBuffer& group, const GBuffer& key) const {
    const auto g = dict_.find(group);
    return g != dict_.end() && g->second.count(key) != 0;
}

void GPrefModule::StartUsingTempModule() {
    // Only the outermost start takes the copies; nested starts only count depth. `keepChanges_` is
    // reset here for the new outermost use.
    if (tempDepth_++ == 0) {
        snapshot_ = dict_;
        changesSnapshot_ = changes_;
        savedDirty_ = dirty_;
        keepChanges_ = false;
    }
}

void GPrefModule::EndUsingTempModule(bool keepChanges) {
    // An end without a matching start is ignored, so the depth never goes below zero.
    if (tempDepth_ == 0) return;
    // A keep at any depth makes the outermost end keep everything. For example, start, start,
    // end(true), end(false) keeps all changes.
    keepChanges_ = keepChanges_ || keepChanges;
    if (--tempDepth_ > 0) return;
    if (!keepChanges_) {
        dict_ = std::move(*snapshot_);
        changes_ = std::move(*changesSnapshot_);
        dirty_ = savedDirty_;
    }
    snapshot_.reset();
    changesSnapshot_.reset();
}

void GPrefModule::SetIgnoreTemp(const GBuffer& group, const GBuffer& key, const GString& value) {
    Set(group, key, value);
    // During a temporary use, the value is also written into the copies, so a discarding end
    // restores it. `savedDirty_` makes the restored module still dirty, so it is flushed.
    if (snapshot_) {
        (*snapshot_)[group][key] = value;
        (*changesSnapshot_)[group].keys[key] = value;
        savedDirty_ = true;
    }
}

void GPrefModule::RemoveGroup(const GBuffer& group) {
    dict_.erase(group);
    // The group is recorded as removed even when it is not in `dict_`, so a replay also erases
    // what another process wrote there. Earlier key changes of the group are dropped because the
    // removal covers them.
    GroupChanges& changes = changes_[group];
    changes.removed = true;
    changes.keys.clear();
    dirty_ = true;
}

void GPrefModule::Remove(const GBuffer& group, const GBuffer& key) {
    const auto g = dict_.find(group);
    if (g != dict_.end()) g->second.erase(key);
    // The removal is recorded even for a key that is absent here, so a replay over a fresh file
    // removes it there too.
    changes_[group].keys[key] = std::nullopt;
    dirty_ = true;
}

void GPrefModule::SetDirty(bool dirty) {
    dirty_ = dirty;
    // Marking clean forgets the record, so a later keeping read will not replay those changes.
    if (!dirty) changes_.clear();
}

// The base class takes no lock: it runs `change` on the current content and then flushes through
// the subclass's WriteDict.
void GPrefModule::LockedUpdate(const std::function<void(GPrefModule&)>& change) {
    change(*this);
    FlushPrefs();
}

void GPrefModule::Apply(const Changes& changes, GPrefDictionary& dict) {
    for (const auto& [group, change] : changes) {
        // The group is erased before its keys are applied, so keys set after a RemoveGroup are put
        // back in the emptied group.
        if (change.removed) dict.erase(group);
        for (const auto& [key, value] : change.keys) {
            if (value) {
                dict[group][key] = *value;
            } else if (const auto g = dict.find(group); g != dict.end()) {
                g->second.erase(key);
            }
        }
    }
}

void GPrefModule::GetGroupNames(GTable<GBuffer>& names) const {
    // Names are appended, so `names` keeps whatever it held before.
    for (const auto& group : dict_) names.push_back(group.first);
}

void GPrefModule::GetGroupPreferences(const GBuffer& group, GDict& entries) const {
    entries.clear();
    const auto g = dict_.find(group);
    if (g != dict_.end()) entries = g->second;
}

void GPrefModule::GetGroupPreferences(const GBuffer& group, GTable<GBuffer>& keys) const {
    const auto g = dict_.find(group);
    if (g == dict_.end()) return;
    for (const auto& entry : g->second) keys.push_back(entry.first);
}

void GPrefModule::UpdateWith(const GPrefModule& other) { UpdateWith(other.dict_); }

// Each entry goes through Set, so it is recorded, marks the module dirty, and is routed through
// any override. Keys that this module has and the document lacks stay.
void GPrefModule::UpdateWith(const GPrefDictionary& document) {
    for (const auto& [group, entries] : document) {
        for (const auto& [key, value] : entries) Set(group, key, value);
    }
}

GBuffer GPrefModule::GetPrefsDataToStream(const GEncoding& encoding) const {
    return GPrefTextFormat::WriteDocument(dict_, encoding);
}

namespace {

GPrefDictionary ReadDocumentFile(const GPathName& path, const GEncoding* encoding) {
    GPrefDictionary dict;
    // A missing file gives an empty dictionary without any read.
    if (!platform::FileExists(path)) return dict;
    const GBuffer content = platform::ReadWholeFile(path);
    // The bool result is not checked, so a document that ends badly still yields what was read
    // before the stop.
    GPrefTextFormat::ReadDocument(content.View(), encoding, dict);
    return dict;
}

}  // namespace

void GPrefModule::ReadFromFile(const GPathName& path, const GEncoding* encoding) {
    // Everything is reset before the read. If ReadDocumentFile throws, the module is left empty
    // and clean.
    dirty_ = false;
    changes_.clear();
    dict_.clear();
    dict_ = ReadDocumentFile(path, encoding);
}

void GPrefModule::WriteToFile(const GPathName& path) {
    // With no encoding set, the file is written as UTF-16.
    platform::ReplaceFile(path, GetPrefsDataToStream(encoding_ ? *encoding_ : *GEncoding::UTF16()));
    dirty_ = false;
    changes_.clear();
}

void GPrefModule::ReadFromFileKeepingChanges(const GPathName& path, const GEncoding* encoding) {
    GPrefDictionary fresh;
    try {
        // If the read throws, `fresh` stays empty and only this module's own changes are replayed
        // into it.
        fresh = ReadDocumentFile(path, encoding);
    } catch (const GException&) {
        // A file that can't be read (too large for a settings file, say) is replaced, as a
        // module that started on it empty would replace it.
    }
    Apply(changes_, fresh);
    dict_ = std::move(fresh);
    // The module is dirty only when it has replayed changes that the file does not yet hold.
    dirty_ = !changes_.empty();
}
