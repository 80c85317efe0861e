#pragma once

#include <functional>
#include <string>

#include "foundation/GPathName.h"
#include "prefs/GPrefTypes.h"

// What the plug-in's benchmarks stand on: a fresh home, config and temporary folder below
// TMPDIR, the plug-in's preference file as the user module, the message table, settings
// archives and a registry of Connectors.
namespace benchworld {

// The benchmark program's own folder below TMPDIR (made on first use of Use()).
const std::string& Root(const char* program);

// Points HOME, XDG_CONFIG_HOME and TMPDIR into `root`, installs the plug-in's preference file
// there as the user module and registers the plug-in's messages.
void Use(const std::string& root);

// A settings archive, written as the companion writes one, with plug-in settings that let the
// user adjust the bleed, and the job options given, encrypted with the settings archive
// password. Throws when it can't be written.
void WriteSettingsArchive(const GPathName& archive, const std::string& jobOptions);

// Registers `count` plug-in Connectors named "Connector I"; `record` completes each one's fields.
void RegisterConnectors(int count, const std::function<void(int i, GDict& record)>& record);

}  // namespace benchworld
