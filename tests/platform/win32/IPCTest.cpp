// What only Windows has: objects in Global\ and Session\n\, share-mode refusals, abandoned
// mutexes and the page-file mapping with its size header.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GIPMutex.h"
#include "connector/GSharedMemory.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/LockFile.h"
#include "platform/SessionInfo.h"
#include "prefs/GLockFile.h"

namespace {

std::wstring Wide(const std::string& text) {
    const GString s = GString::FromUtf8(text);
    return std::wstring(s.Units().begin(), s.Units().end());
}

std::wstring TestObject(const std::string& name) { return Wide(platform::GetEnvironment("MRV_IPC_NAMESPACE") + "." + name); }

// The object's access list has one entry: full access for the current user's SID.
void ExpectOnlyTheUser(HANDLE object) {
    DWORD size = 0;
    ::GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> descriptor(size ? size : 1);
    ASSERT_TRUE(::GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size));
    BOOL present = FALSE, defaulted = FALSE;
    ACL* acl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted));
    ASSERT_TRUE(present && acl) << "a null access list would let everybody in";
    ASSERT_EQ(acl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(acl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
    ::CloseHandle(token);
    EXPECT_TRUE(::EqualSid(&allowed->SidStart, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));
}

MRV_TEST_CHILD(HoldRawMutex) {
    GIPMutexBase mutex(GBuffer(args.at(0)));
    mutex.Lock();
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(1)), "held");
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

TEST(WindowsSessions, NamespacesAreGlobalAndSessionN) {
    GSessionInfo& sessions = GSessionInfo::GetInstance();
    EXPECT_EQ(sessions.GetNamespace(-1).Units(), u"Global\\");
    EXPECT_EQ(sessions.GetNamespace(2).Units(), u"Session\\2\\");
    const int own = sessions.GetCurrentSession();
    DWORD id = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(::GetCurrentProcessId(), &id));
    EXPECT_EQ(own, static_cast<int>(id));
    const std::vector<int> list = sessions.GetSessions();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), -1);
    EXPECT_NE(std::find(list.begin(), list.end(), own), list.end());
}

TEST(WindowsIPC, MutexLivesInGlobalAndBlocksInTheNamespaceGiven) {
    StartSharedMemoryLayer();
    {
        bool created = false;
        const GString session = bustest::OwnNamespace();
        GSharedMemoryBase block(session, "WinBlk", 100, created);
        EXPECT_TRUE(created);
        HANDLE mutex = ::OpenMutexW(SYNCHRONIZE | READ_CONTROL, FALSE, (L"Global\\" + TestObject("MrvShLWinBlk")).c_str());
        ASSERT_NE(mutex, nullptr);
        ExpectOnlyTheUser(mutex);
        ::CloseHandle(mutex);
        // The data is a mapping in the session's namespace, with its size (length + 4) in front.
        HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE,
                                            (std::wstring(session.Units().begin(), session.Units().end()) +
                                             TestObject("MrvShDWinBlk")).c_str());
        ASSERT_NE(mapping, nullptr);
        ExpectOnlyTheUser(mapping);
        const auto* view = static_cast<const unsigned char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), std::string("\x68\x00\x00\x00", 4));
        ::UnmapViewOfFile(view);
        ::CloseHandle(mapping);
        // Another namespace is another block; the same one is shared.
        EXPECT_FALSE(GSharedMemoryBase::Exists(GString(u"Global\\"), "WinBlk"));
        EXPECT_TRUE(GSharedMemoryBase::Exists(session, "WinBlk"));
        // Made with an access list for the user alone, it still opens again.
        GSharedMemoryBase again(session, "WinBlk");
        EXPECT_EQ(again.GetLength(), 100u);
    }
    EndSharedMemoryLayer();
}

TEST(WindowsIPC, AMutexWhoseHolderDiedIsAbandonedAndCountsAsLocked) {
    // A mutex ends with its last handle, so the waiters hold theirs before the holder dies.
    for (const bool raw : {true, false}) {
        const std::string marker = mrvtest::TestFolder().Child(raw ? "held-raw" : "held").ToUtf8();
        const auto child = mrvtest::SpawnChild("HoldRawMutex", {"MrvMtxAbandon", marker});
        ASSERT_TRUE(bustest::WaitUntil([&] { return platform::FileExists(GPathName::FromUtf8(marker)); }));
        if (raw) {
            // The system tells the next owner that the holder died...
            HANDLE h = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE,
                                    (L"Global\\" + TestObject("MrvMtxAbandon")).c_str());
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(::WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
            platform::KillProcess(child);
            mrvtest::WaitChild(child);
            EXPECT_EQ(::WaitForSingleObject(h, 5000), static_cast<DWORD>(WAIT_ABANDONED));
            ::ReleaseMutex(h);
            ::CloseHandle(h);
        } else {
            // ...which the layer counts as locked.
            GIPMutexBase mutex(GBuffer("MrvMtxAbandon"));
            EXPECT_FALSE(mutex.TryToLock(0));
            platform::KillProcess(child);
            mrvtest::WaitChild(child);
            EXPECT_TRUE(mutex.TryToLock(5));
            EXPECT_TRUE(mutex.IsLocked());
            mutex.Unlock();
        }
    }
}

TEST(WindowsLockFile, ShareModesReferToLocksAndASharingViolationIsNotNow) {
    const GPathName path = mrvtest::TestFolder().Child("x.prefslock");
    const std::wstring native(path.GetNativeString().Units().begin(), path.GetNativeString().Units().end());
    GLockFile reader(path);
    ASSERT_TRUE(reader.Lock(GLockFile::kRead));
    // A read lock shares reading only.
    HANDLE other = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    ::CloseHandle(other);
    other = ::CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    reader.UnLock();
    // Another program holding the file without sharing: every lock is "not now", no error.
    HANDLE holder = ::CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::TryLockFile(path, platform::LockMode::kShared), platform::kNoLockHandle);
    EXPECT_EQ(platform::TryLockFile(path, platform::LockMode::kExclusive), platform::kNoLockHandle);
    ::CloseHandle(holder);
    EXPECT_TRUE(reader.Lock(GLockFile::kWrite));
}

TEST(WindowsLockFile, MissingFoldersRaise40092WithoutPathOtherErrorsWithIt) {
    try {
        platform::TryLockFile(mrvtest::TestFolder().Child("missing").Child("x.prefslock"), platform::LockMode::kShared);
        FAIL();
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), 40092);
        EXPECT_EQ(e.GetText().ToUtf8(), GetFoundationMessage(40092));
    }
    const GPathName bad = mrvtest::TestFolder().Child("bad<name>.prefslock");
    try {
        platform::TryLockFile(bad, platform::LockMode::kShared);
        FAIL();
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), 40092);
        EXPECT_EQ(e.GetText().ToUtf8(), bad.ToUtf8());
    }
}
