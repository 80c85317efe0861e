#include "GCPTLeftOvers.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/GException.h"
#include "foundation/GFileSystemBase.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/ProcessInfo.h"
#include "prefs/GPreferences.h"

namespace GCPTLeftOvers {
namespace {

// The left-over files list in the user module: "MaxCount", the keys "FilePathName_<n>" and
// beside each the owner "FilePathOwner_<n>".
const GBuffer kLeftOverGroup("SmartFileList");
const GBuffer kMaxCount("MaxCount");
constexpr char kPathPrefix[] = "FilePathName_";
constexpr char kOwnerPrefix[] = "FilePathOwner_";

GBuffer PathKey(std::int32_t n) { return GBuffer(kPathPrefix + std::to_string(n)); }
GBuffer OwnerKey(std::int32_t n) { return GBuffer(kOwnerPrefix + std::to_string(n)); }

struct Owner {
    platform::ProcessId pid = 0;
    std::optional<std::uint64_t> started;
};

Owner Self() {
    const GProcessInfo& processes = GProcessInfo::GetInstance();
    const platform::ProcessId pid = processes.GetCurrentProcessId();
    return {pid, processes.GetProcessStartTime(pid)};
}

// "<pid>:<start time>", the start time empty when the platform could not tell it.
GString OwnerText(const Owner& owner) {
    return GString::FromAscii(std::to_string(owner.pid) + ":" + (owner.started ? std::to_string(*owner.started) : ""));
}

std::optional<Owner> ParseOwner(const GString& text) {
    const std::string bytes = text.ToUtf8();
    const std::size_t colon = bytes.find(':');
    const auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (colon == std::string::npos || !digits(bytes.substr(0, colon))) return std::nullopt;
    const unsigned long long pid = std::stoull(bytes.substr(0, colon));
    if (pid == 0 || pid > 0xFFFFFFFFull) return std::nullopt;
    Owner owner{static_cast<platform::ProcessId>(pid), std::nullopt};
    const std::string started = bytes.substr(colon + 1);
    if (!started.empty()) {
        if (!digits(started)) return std::nullopt;
        try {
            owner.started = std::stoull(started);
        } catch (const std::out_of_range&) {
            return std::nullopt;
        }
    }
    return owner;
}

// Whether the paths of this owner may go: ours, or the owner has ended. A process that can't
// be asked, or whose start time can't be read, counts as alive.
bool MayRemove(const std::optional<Owner>& owner, const Owner& self) {
    if (!owner) return true;  // listed before owners were kept: nobody to wait for
    if (owner->pid == self.pid && owner->started == self.started) return true;
    const GProcessInfo& processes = GProcessInfo::GetInstance();
    if (!processes.ProcessExists(owner->pid)) return true;
    if (!owner->started) return false;
    const std::optional<std::uint64_t> started = processes.GetProcessStartTime(owner->pid);
    // Another start time: the id went to a process that started after ours ended.
    return started && *started != *owner->started;
}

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

// The numbers 1..count of the path keys present, in order: a huge count in a damaged file
// costs nothing.
std::map<std::int32_t, GBuffer> Listed(const GPrefModule& user, std::int32_t count) {
    std::map<std::int32_t, GBuffer> listed;
    GTable<GBuffer> keys;
    user.GetGroupPreferences(kLeftOverGroup, keys);
    for (const GBuffer& key : keys) {
        const std::string& bytes = key.Bytes();
        if (bytes.rfind(kPathPrefix, 0) != 0) continue;
        const std::string number = bytes.substr(std::strlen(kPathPrefix));
        const std::int32_t i = GPreferences::TextToInt32(GString::FromAscii(number));
        if (i >= 1 && i <= count && std::to_string(i) == number) listed.emplace(i, key);
    }
    return listed;
}

void Save(GPrefModule& user, const std::function<void(GPrefModule&)>& change) {
    try {
        user.LockedUpdate(change);
    } catch (const GException&) {
        // An unwritable preference file: the list is tried again at the next start or stop.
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
    const Owner self = Self();
    // Numbered on the file's current content, under its lock: another host records too.
    user->LockedUpdate([&](GPrefModule& list) {
        const std::int32_t n = std::max(0, GPreferences::TextToInt32(list.Get(kLeftOverGroup, kMaxCount))) + 1;
        list.Set(kLeftOverGroup, PathKey(n), path.GetCrossPlatformString());
        list.Set(kLeftOverGroup, OwnerKey(n), OwnerText(self));
        list.Set(kLeftOverGroup, kMaxCount, GPreferences::Int32ToText(n));
    });
}

void RemoveLeftOver(const GPathName& path) {
    RemoveRetrying(path, 10);
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user) return;
    const GString text = path.GetCrossPlatformString();
    Save(*user, [&](GPrefModule& list) {
        const std::int32_t count = GPreferences::TextToInt32(list.Get(kLeftOverGroup, kMaxCount));
        for (const auto& [i, key] : Listed(list, count)) {
            if (list.Get(kLeftOverGroup, key) != text) continue;
            list.Remove(kLeftOverGroup, key);
            list.Remove(kLeftOverGroup, OwnerKey(i));
        }
    });
}

void RemoveLeftOverKeepingEntry(const GPathName& path) { RemoveRetrying(path, 10); }

void RemoveLeftOvers() {
    GPrefModule* user = GPreferences::GetPrefModule(kUserModule);
    if (!user) return;
    const Owner self = Self();
    std::vector<GPathName> doomed;
    Save(*user, [&](GPrefModule& list) {
        if (!list.Has(kLeftOverGroup, kMaxCount)) return;
        const std::int32_t count = GPreferences::TextToInt32(list.Get(kLeftOverGroup, kMaxCount));
        std::int32_t highestKept = 0;
        for (const auto& [i, key] : Listed(list, count)) {
            const GBuffer ownerKey = OwnerKey(i);
            const std::optional<Owner> owner =
                list.Has(kLeftOverGroup, ownerKey) ? ParseOwner(list.Get(kLeftOverGroup, ownerKey)) : std::nullopt;
            if (!MayRemove(owner, self)) {
                highestKept = i;
                continue;
            }
            const GPathName path = GPathName::FromCrossPlatform(list.Get(kLeftOverGroup, key));
            if (!path.IsEmpty()) doomed.push_back(path);
            list.Remove(kLeftOverGroup, key);
            list.Remove(kLeftOverGroup, ownerKey);
        }
        list.Set(kLeftOverGroup, kMaxCount, GPreferences::Int32ToText(highestKept));
    });
    // Off the list already, so no other host takes them too; removed outside the lock.
    for (const GPathName& path : doomed) RemoveRetrying(path, 10);
}

}  // namespace GCPTLeftOvers
