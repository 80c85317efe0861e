#pragma once

#include "foundation/GPathName.h"

namespace mrvtest {

// Points everything a test could reach of the user's own folders (home, settings,
// temporary files) into `folder`, each the system's own way. Called at every test's start.
void PrepareUserFolders(const GPathName& folder);

// In a child process (which inherits the environment): what the environment can't carry.
void PrepareChildFolders(const GPathName& folder);

}  // namespace mrvtest
