// HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS and TMPDIR lead the special paths here.
#include "TestPlatform.h"

#include "platform/System.h"

namespace mrvtest {

void PrepareUserFolders(const GPathName& folder) {
    platform::SetEnvironment("HOME", folder.ToUtf8());
    platform::SetEnvironment("XDG_CONFIG_HOME", folder.Child(".config").ToUtf8());
    platform::SetEnvironment("TMPDIR", folder.Child("tmp").ToUtf8());
    platform::SetEnvironment("XDG_CONFIG_DIRS", folder.Child("xdg").ToUtf8());
}

// The child's environment already says it all.
void PrepareChildFolders(const GPathName&) {}

}  // namespace mrvtest
