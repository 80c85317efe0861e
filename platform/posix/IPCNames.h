#pragma once

#include <string>

#include "platform/posix/UniqueFd.h"

namespace platform::posix {

// Named blocks and mutexes are files of /dev/shm called <prefix>.<uid>.<namespace><name>.
// The prefix is "mrv"; MRV_IPC_NAMESPACE replaces it so that tests never meet a real bus.
std::string IPCObjectPrefix();   // "mrv.1000."
std::string IPCObjectPath(const std::string& nameSpace, const std::string& name);  // "/dev/shm/mrv.1000.N"
constexpr const char* kIPCFolder = "/dev/shm";

// Opens (or with `create`, creates with mode 0600) the object's file without following a
// link, and refuses a file that is not a regular file owned by the user. Returns no
// descriptor, with errno ENOENT, when it does not exist (and `create` is false); throws on a
// refused object.
UniqueFd OpenIPCObject(const std::string& path, bool create, bool& created, int refusedCode);

}  // namespace platform::posix
