#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "connector/GPPIPCManager.h"
#include "connector/GShMemID.h"
#include "platform/Process.h"
#include "platform/SessionInfo.h"
#include "platform/SharedMemory.h"
#include "platform/System.h"

namespace bustest {

using mrvtest::WaitUntil;

// Whether a named object of this test's namespace exists: a block's data ("MrvShD...") or a
// wake-up ("MrvWk...") in the namespace given, or a mutex ("MrvShL...", "MrvMtx..."). Each
// system's own way
// (BusObjects.cpp of its folder).
bool ObjectExists(const std::string& name, const GString& nameSpace = GString());
// Whether queue blocks of the process exist (`registrations` are its registrations, where
// the system can't list its objects).
bool HasQueueObjects(platform::ProcessId pid, const std::vector<std::uint32_t>& registrations);
// Whether named objects stay after every process that had them open has ended (files of
// /dev/shm do; Windows objects end with their last handle).
extern const bool kObjectsOutliveProcesses;

// The namespace of the caller's session, where the bus keeps its session registry.
inline GString OwnNamespace() {
    GSessionInfo& sessions = GSessionInfo::GetInstance();
    return sessions.GetNamespace(sessions.GetCurrentSession());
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

// A test on the running bus, whose child processes are ended with it.
class BusTest : public IPCTest {
protected:
    void SetUp() override {
        IPCTest::SetUp();
        StartIPCLayer();
    }
    void TearDown() override {
        for (auto pid : children_) {
            platform::KillProcess(pid);
            platform::WaitProcess(pid);
        }
        EndIPCLayer();
        IPCTest::TearDown();
    }
    // Waits for a child's end and stops tracking it.
    int Finish(platform::ProcessId pid) {
        children_.erase(std::remove(children_.begin(), children_.end(), pid), children_.end());
        return mrvtest::WaitChild(pid);
    }

    std::vector<platform::ProcessId> children_;
};

}  // namespace bustest
