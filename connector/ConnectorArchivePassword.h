#pragma once

#include "foundation/GPathName.h"

// The password of the Connectors' settings archives. It is a setting of the user, shared by
// the companion application (which writes the archives) and the plug-in (which reads them):
// stored scrambled in the maker's shared preference file, never logged or printed.
namespace ConnectorArchivePassword {

// "Morvale.uprefs" in the user's maker preference folder.
GPathName GetSettingFile();

// The password; empty when none is set yet.
GString Get();

// The password, first making a fresh random one and storing it when none is set.
GString GetOrCreate();

}  // namespace ConnectorArchivePassword
