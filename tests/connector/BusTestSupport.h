#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "connector/GShMemID.h"
#include "platform/SharedMemory.h"
#include "platform/System.h"

namespace bustest {

using mrvtest::WaitUntil;

// The file of a named object of this test's namespace.
inline std::string ObjectFile(const std::string& name) {
    return "/dev/shm/" + platform::GetEnvironment("MRV_IPC_NAMESPACE") + "." + std::to_string(::geteuid()) + "." + name;
}

inline bool ObjectExists(const std::string& name) {
    struct stat info {};
    return ::lstat(ObjectFile(name).c_str(), &info) == 0;
}

// Starts the shared memory layer and removes the test's objects at the end.
class IPCTest : public testing::Test {
protected:
    void SetUp() override { StartSharedMemoryLayer(); }
    void TearDown() override {
        EndSharedMemoryLayer();
        platform::RemoveTestNamespaceObjects();
    }
};

}  // namespace bustest
