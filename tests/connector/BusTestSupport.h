#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "connector/GShMemID.h"
#include "platform/SharedMemory.h"
#include "platform/System.h"

namespace bustest {

// Waits (bounded) until the condition holds; the caller asserts the result.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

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
