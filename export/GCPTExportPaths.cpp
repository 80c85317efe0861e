#include "GCPTExportPaths.h"

#include <QFileInfo>
#include <QString>

#include "foundation/GFileSystemBase.h"
#include "foundation/GStringQt.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/System.h"

namespace GCPTExportPaths {
namespace {

// The owner of a folder this process made itself, to compare others with.
uint OwnOwnerId() {
    static const uint id = [] {
        const GPathName probe = GFileSystemBase::CreateUniqueFolder(GFileSystemBase::GetSpecialPath(kTempPath));
        const uint owner = QFileInfo(ToQString(probe.GetNativeString())).ownerId();
        platform::RemoveFile(probe);
        return owner;
    }();
    return id;
}

}  // namespace

bool GetUserFolder(GPathName& folder) {
    folder = GFileSystemBase::GetSpecialPath(kTempPath).Child(SafeFolderName(platform::LogonName()));
    if (platform::CreatePrivateFolder(folder)) return true;
    // Someone else may have made it first in the shared folder: use it only when it is ours.
    const QFileInfo info(ToQString(folder.GetNativeString()));
    return !info.isSymLink() && info.isDir() && info.ownerId() == OwnOwnerId();
}

bool MakeExportFolder(const GString& connectorName, GPathName& folder) {
    GPathName user;
    if (!GetUserFolder(user)) return false;
    folder = user.Child(SafeFolderName(connectorName));
    platform::CreatePrivateFolder(folder);
    return true;
}

GPathName UniqueChildPath(const GPathName& folder, const GString& name) {
    platform::CreateFolder(folder, true);
    const GPathName direct = folder.Child(name);
    if (!platform::FileExists(direct)) return direct;
    return GFileSystemBase::CreateUniqueFolder(folder).Child(name);
}

}  // namespace GCPTExportPaths
