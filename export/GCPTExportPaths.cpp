#include "GCPTExportPaths.h"

#include <QFileInfo>
#include <QString>

#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/System.h"
#include "prefs/GPreferences.h"

namespace GCPTExportPaths {
namespace {

QString ToQString(const GPathName& path) {
    const std::u16string& units = path.GetNativeString().Units();
    return QString::fromUtf16(units.data(), static_cast<int>(units.size()));
}

// The owner of a folder this process made itself, to compare others with.
uint OwnOwnerId() {
    static const uint id = [] {
        const GPathName probe = GFileSystemBase::CreateUniqueFolder(GFileSystemBase::GetSpecialPath(kTempPath));
        const uint owner = QFileInfo(ToQString(probe)).ownerId();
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
    const QFileInfo info(ToQString(folder));
    return !info.isSymLink() && info.isDir() && info.ownerId() == OwnOwnerId();
}

bool MakeExportFolder(const GString& connectorName, GPathName& folder) {
    GPathName user;
    if (!GetUserFolder(user)) return false;
    folder = user.Child(SafeFolderName(connectorName));
    platform::CreatePrivateFolder(folder);
    return true;
}

GPathName MakeExtractionFolder() {
    const GPathName folder = GFileSystemBase::CreateUniqueFolder(GFileSystemBase::GetSpecialPath(kTempPath));
    RecordLeftOver(folder);
    return folder;
}

void RecordLeftOver(const GPathName& path) {
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user) return;
    static const GBuffer kGroup("SmartFileList");
    const std::int32_t count = std::max(0, GPreferences::TextToInt32(user->Get(kGroup, "MaxCount"))) + 1;
    user->Set(kGroup, GBuffer("FilePathName_" + std::to_string(count)), path.GetCrossPlatformString());
    user->Set(kGroup, "MaxCount", GPreferences::Int32ToText(count));
    user->FlushPrefs();
}

GPathName UniqueChildPath(const GPathName& folder, const GString& name) {
    platform::CreateFolder(folder, true);
    const GPathName direct = folder.Child(name);
    if (!platform::FileExists(direct)) return direct;
    return GFileSystemBase::CreateUniqueFolder(folder).Child(name);
}

}  // namespace GCPTExportPaths
