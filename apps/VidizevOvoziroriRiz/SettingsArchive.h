#pragma once

#include <string>
#include <string_view>

#include "foundation/GPathName.h"
#include "prefs/GPrefTypes.h"

// Writes a Connector's settings archive: "Project/Project.prefs", a preference document with
// the group "PluginSettings", and "PrinterFiles/" followed by the job options file's name
// with that file's bytes; every entry encrypted with the password. Throws on failure and
// then leaves no archive behind.
void WriteSettingsArchive(const GPathName& archive, const GDict& pluginSettings, const GPathName& jobOptions,
                          const GString& password);
// The same with the job options file's name and bytes given.
void WriteSettingsArchive(const GPathName& archive, const GDict& pluginSettings, const std::string& jobOptionsName,
                          std::string_view jobOptions, const GString& password);
