// Named objects are files of /dev/shm called <namespace word>.<uid>.<name>.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BusTestSupport.h"
#include "platform/posix/UniqueFd.h"

namespace bustest {

namespace {

// Example: namespace "t1" and effective uid 1000 give "t1.1000.". Objects of another user in the
// same namespace therefore never match ObjectExists.
std::string Prefix() { return platform::GetEnvironment("MRV_IPC_NAMESPACE") + "." + std::to_string(::geteuid()) + "."; }

}  // namespace

// Files under /dev/shm stay until they are unlinked, so here objects survive the processes that
// made them.
const bool kObjectsOutliveProcesses = true;

bool ObjectExists(const std::string& name, const GString& nameSpace) {
    struct stat info {};
    // The path joins the prefix, nameSpace and name with no separator between them. lstat counts a
    // symbolic link as present without following it.
    return ::lstat(("/dev/shm/" + Prefix() + nameSpace.ToUtf8() + name).c_str(), &info) == 0;
}

// The registrations are not used here. Any /dev/shm entry that starts with the namespace and a dot
// and contains "P<pid>MQ" counts, whatever its uid.
bool HasQueueObjects(platform::ProcessId pid, const std::vector<std::uint32_t>&) {
    const std::string marker = "P" + std::to_string(pid) + "MQ";
    const platform::posix::UniqueDir dir(::opendir("/dev/shm"));
    bool found = false;
    // If opendir fails, dir is null, the loop never runs and the result is false.
    while (const dirent* e = dir ? ::readdir(dir.get()) : nullptr) {
        const std::string name = e->d_name;
        // Once found is true it stays true, though every remaining entry is still read.
        found = found || (name.find(platform::GetEnvironment("MRV_IPC_NAMESPACE") + ".") == 0 &&
                          name.find(marker) != std::string::npos);
    }
    return found;
}

}  // namespace bustest
