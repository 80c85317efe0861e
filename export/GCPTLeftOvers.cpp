#include "GCPTLeftOvers.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>

#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "prefs/GPreferences.h"

namespace GCPTLeftOvers {
namespace {

// The left-over files list in the user module: "MaxCount" and the keys "FilePathName_<n>".
const GBuffer kLeftOverGroup("SmartFileList");
const GBuffer kMaxCount("MaxCount");
constexpr char kPathPrefix[] = "FilePathName_";

// A folder goes with its content; a link is removed itself, never what it points to.
// Another program may hold a file for a moment, so a failed removal is tried again.
void RemoveRetrying(const GPathName& path, int attempts) {
    const std::filesystem::path target = std::filesystem::u8path(platform::PathToBytes(path.GetNativeString()));
    for (int i = 0; i < attempts; ++i) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
        if (error || !std::filesystem::exists(status)) return;
        if (std::filesystem::is_directory(status))
            std::filesystem::remove_all(target, error);
        else
            std::filesystem::remove(target, error);
        if (!error) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

GPathName MakeExtractionFolder() {
    const GPathName folder = GFileSystemBase::CreateUniqueFolder(GFileSystemBase::GetSpecialPath(kTempPath));
    RecordLeftOver(folder);
    return folder;
}

void RecordLeftOver(const GPathName& path) {
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user) return;
    const std::int32_t count = std::max(0, GPreferences::TextToInt32(user->Get(kLeftOverGroup, kMaxCount))) + 1;
    user->Set(kLeftOverGroup, GBuffer(kPathPrefix + std::to_string(count)), path.GetCrossPlatformString());
    user->Set(kLeftOverGroup, kMaxCount, GPreferences::Int32ToText(count));
    user->FlushPrefs();
}

void RemoveLeftOvers() {
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user || !user->Has(kLeftOverGroup, kMaxCount)) return;
    const std::int32_t count = GPreferences::TextToInt32(user->Get(kLeftOverGroup, kMaxCount));
    // The numbers 1..count in order, taken from the keys present: a huge count in a damaged
    // file costs nothing.
    std::map<std::int32_t, GBuffer> listed;
    GTable<GBuffer> keys;
    user->GetGroupPreferences(kLeftOverGroup, keys);
    for (const GBuffer& key : keys) {
        const std::string& bytes = key.Bytes();
        if (bytes.rfind(kPathPrefix, 0) != 0) continue;
        const std::string number = bytes.substr(std::strlen(kPathPrefix));
        const std::int32_t i = GPreferences::TextToInt32(GString::FromAscii(number));
        if (i >= 1 && i <= count && std::to_string(i) == number) listed.emplace(i, key);
    }
    for (const auto& [i, key] : listed) {
        const GPathName path = GPathName::FromCrossPlatform(user->Get(kLeftOverGroup, key));
        if (!path.IsEmpty()) RemoveRetrying(path, 10);
        user->Remove(kLeftOverGroup, key);
    }
    user->Set(kLeftOverGroup, kMaxCount, GPreferences::Int32ToText(0));
    try {
        user->FlushPrefs();
    } catch (const GException&) {
        // An unwritable preference file: the list is tried again at the next start.
    }
}

}  // namespace GCPTLeftOvers
