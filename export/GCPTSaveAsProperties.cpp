/*
 * Holds one export job as a value type. The copy constructor first builds an empty job and then
 * assigns. Assignment copies the plain fields, fills a fresh settings module with every group and
 * key of the other job, and builds a new view over that module.
 */
#include "GCPTSaveAsProperties.h"

GCPTSaveAsProperties::GCPTSaveAsProperties(const GString& connectorName)
    : connectorName_(connectorName),
      settings_(std::make_unique<GPrefMemoryModule>()),
      view_(std::make_unique<PluginSettingsView>(settings_.get())) {}

// Delegating first makes settings_ and view_ exist before assignment replaces them.
GCPTSaveAsProperties::GCPTSaveAsProperties(const GCPTSaveAsProperties& other) : GCPTSaveAsProperties() {
    *this = other;
}

GCPTSaveAsProperties& GCPTSaveAsProperties::operator=(const GCPTSaveAsProperties& other) {
    if (this == &other) return *this;
    connectorName_ = other.connectorName_;
    jobOptionsPath_ = other.jobOptionsPath_;
    pageRangeMode_ = other.pageRangeMode_;
    pageRange_ = other.pageRange_;
    cacheNumber_ = other.cacheNumber_;
    // A new module with every group and key of the other; the view follows it.
    auto settings = std::make_unique<GPrefMemoryModule>();
    settings->UpdateWith(*other.settings_);
    // The old view goes before the old module it points into.
    view_ = std::make_unique<PluginSettingsView>(settings.get());
    settings_ = std::move(settings);
    return *this;
}

GCPTSaveAsProperties::~GCPTSaveAsProperties() = default;
