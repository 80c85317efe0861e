#pragma once

#include <cstdint>
#include <memory>

#include "PluginSettingsView.h"
#include "foundation/GPathName.h"
#include "prefs/GPrefMemoryModule.h"

// One export job: the chosen Connector, the PDF job options and plug-in settings that come
// with it, and the page range. A value: a copy gets its own copy of the settings.
class GCPTSaveAsProperties {
public:
    enum PageRangeMode : std::int32_t { kAllPages = 0, kPageRange = 1 };

    // A job for the Connector name with empty settings, all pages, cache number 0.
    explicit GCPTSaveAsProperties(const GString& connectorName = GString());
    GCPTSaveAsProperties(const GCPTSaveAsProperties& other);
    GCPTSaveAsProperties& operator=(const GCPTSaveAsProperties& other);
    ~GCPTSaveAsProperties();

    // The Connector; also the target of the jobs handed over.
    const GString& GetConnectorName() const { return connectorName_; }
    void SetConnectorName(const GString& name) { connectorName_ = name; }
    // The PDF job options file extracted for this job; empty until found.
    const GPathName& GetJobOptionsPath() const { return jobOptionsPath_; }
    void SetJobOptionsPath(const GPathName& path) { jobOptionsPath_ = path; }

    // The Connector's plug-in settings (group "PluginSettings"), and the view over them.
    GPrefMemoryModule& GetSettingsModule() const { return *settings_; }
    PluginSettingsView& GetPluginSettingsView() const { return *view_; }

    std::int32_t GetPageRangeMode() const { return pageRangeMode_; }
    void SetPageRangeMode(std::int32_t mode) { pageRangeMode_ = mode; }
    // The host's page range syntax, such as "1-10,15,20-".
    const GString& GetPageRange() const { return pageRange_; }
    void SetPageRange(const GString& range) { pageRange_ = range; }

    // The Connector's cache number; 0 when unknown.
    std::int32_t GetCacheNumber() const { return cacheNumber_; }
    void SetCacheNumber(std::int32_t number) { cacheNumber_ = number; }

private:
    GString connectorName_;
    GPathName jobOptionsPath_;
    std::unique_ptr<GPrefMemoryModule> settings_;
    std::unique_ptr<PluginSettingsView> view_;
    std::int32_t pageRangeMode_ = kAllPages;
    GString pageRange_;
    std::int32_t cacheNumber_ = 0;
};
