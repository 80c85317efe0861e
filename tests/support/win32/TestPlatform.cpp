// GetTempPathW reads TMP (then TEMP); the shell folders can't be moved by the environment,
// so the user's and the machine's settings folders are registered as special paths.
#include "TestPlatform.h"

#include "foundation/GFileSystemBase.h"
#include "platform/System.h"

namespace mrvtest {

void PrepareChildFolders(const GPathName& folder) {
    GFileSystemBase::AddSpecialPath(kUserAppDataPath, folder.Child(".config"));
    GFileSystemBase::AddSpecialPath(kUserPrefsPath, folder.Child(".config"));
    GFileSystemBase::AddSpecialPath(kGlobalPrefsPath, folder.Child("xdg"));
}

void PrepareUserFolders(const GPathName& folder) {
    platform::SetEnvironment("HOME", folder.ToUtf8());
    platform::SetEnvironment("USERPROFILE", folder.ToUtf8());
    platform::SetEnvironment("TMP", folder.Child("tmp").ToUtf8());
    platform::SetEnvironment("TEMP", folder.Child("tmp").ToUtf8());
    PrepareChildFolders(folder);
}

}  // namespace mrvtest
