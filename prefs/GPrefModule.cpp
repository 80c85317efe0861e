#include "GPrefModule.h"

#include "GPrefTextFormat.h"
#include "platform/File.h"

const GString& GPrefModule::Get(const GBuffer& group, const GBuffer& key) const {
    const auto g = dict_.find(group);
    if (g == dict_.end()) return GString::Empty();
    const auto e = g->second.find(key);
    return e == g->second.end() ? GString::Empty() : e->second;
}

void GPrefModule::Set(const GBuffer& group, const GBuffer& key, const GString& value) {
    dict_[group][key] = value;
    dirty_ = true;
}

bool GPrefModule::Has(const GBuffer& group, const GBuffer& key) const {
    const auto g = dict_.find(group);
    return g != dict_.end() && g->second.count(key) != 0;
}

void GPrefModule::StartUsingTempModule() {
    if (tempDepth_++ == 0) {
        snapshot_ = dict_;
        savedDirty_ = dirty_;
        keepChanges_ = false;
    }
}

void GPrefModule::EndUsingTempModule(bool keepChanges) {
    if (tempDepth_ == 0) return;
    keepChanges_ = keepChanges_ || keepChanges;
    if (--tempDepth_ > 0) return;
    if (!keepChanges_) {
        dict_ = std::move(*snapshot_);
        dirty_ = savedDirty_;
    }
    snapshot_.reset();
}

void GPrefModule::SetIgnoreTemp(const GBuffer& group, const GBuffer& key, const GString& value) {
    Set(group, key, value);
    if (snapshot_) {
        (*snapshot_)[group][key] = value;
        savedDirty_ = true;
    }
}

void GPrefModule::RemoveGroup(const GBuffer& group) {
    dict_.erase(group);
    dirty_ = true;
}

void GPrefModule::Remove(const GBuffer& group, const GBuffer& key) {
    const auto g = dict_.find(group);
    if (g != dict_.end()) g->second.erase(key);
    dirty_ = true;
}

void GPrefModule::GetGroupNames(GTable<GBuffer>& names) const {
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

void GPrefModule::UpdateWith(const GPrefDictionary& document) {
    for (const auto& [group, entries] : document) {
        for (const auto& [key, value] : entries) Set(group, key, value);
    }
}

GBuffer GPrefModule::GetPrefsDataToStream(const GEncoding& encoding) const {
    return GPrefTextFormat::WriteDocument(dict_, encoding);
}

void GPrefModule::ReadFromFile(const GPathName& path, const GEncoding* encoding) {
    dirty_ = false;
    dict_.clear();
    if (!platform::FileExists(path)) return;
    const GBuffer content = platform::ReadWholeFile(path);
    GPrefTextFormat::ReadDocument(content.View(), encoding, dict_);
}

void GPrefModule::WriteToFile(const GPathName& path) {
    platform::ReplaceFile(path, GetPrefsDataToStream(encoding_ ? *encoding_ : *GEncoding::UTF16()));
    dirty_ = false;
}
