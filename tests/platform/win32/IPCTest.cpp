// What only Windows has: objects in Global\ and Session\n\, share-mode refusals, abandoned
// mutexes and the page-file mapping with its size header.
#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GIPMutex.h"
#include "connector/GPPIPCBlocks.h"
#include "connector/GSharedMemory.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "platform/LockFile.h"
#include "platform/SessionInfo.h"
#include "prefs/GLockFile.h"

namespace {

// Converts through GString's UTF-16 units, copying each into a wchar_t, which on Windows holds one
// such unit.
std::wstring Wide(const std::string& text) {
    const GString s = GString::FromUtf8(text);
    return std::wstring(s.Units().begin(), s.Units().end());
}

// Prefixes the name with MRV_IPC_NAMESPACE and a dot so the test's objects carry its namespace;
// callers add the "Global\" or session prefix.
std::wstring TestObject(const std::string& name) { return Wide(platform::GetEnvironment("MRV_IPC_NAMESPACE") + "." + name); }

// The object's access list has one entry: full access for the current user's SID.
void ExpectOnlyTheUser(HANDLE object) {
    // The first call, with no buffer, only reports the size the descriptor needs.
    DWORD size = 0;
    ::GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    // At least one byte, so data() is a valid pointer even if no size was reported.
    std::vector<unsigned char> descriptor(size ? size : 1);
    ASSERT_TRUE(::GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size));
    BOOL present = FALSE, defaulted = FALSE;
    ACL* acl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted));
    // A descriptor can report a DACL as present yet give a null list; both cases are refused.
    ASSERT_TRUE(present && acl) << "a null access list would let everybody in";
    // Exactly one entry, and it must grant rather than deny.
    ASSERT_EQ(acl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(acl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

    // The current user's SID comes from the process token, sized with the same two calls as the
    // descriptor.
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
    ::CloseHandle(token);
    // The entry's SID is stored inline, starting at SidStart.
    EXPECT_TRUE(::EqualSid(&allowed->SidStart, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));
}

// The access list of a named object, as its entries' SIDs (as text) and rights.
std::vector<std::pair<std::string, DWORD>> AccessList(HANDLE object) {
    // Any failure returns the entries read so far, none for a failed lookup, so the caller's size
    // check reports it.
    std::vector<std::pair<std::string, DWORD>> entries;
    DWORD size = 0;
    ::GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<unsigned char> descriptor(size ? size : 1);
    if (!::GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) return entries;
    BOOL present = FALSE, defaulted = FALSE;
    ACL* acl = nullptr;
    if (!::GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted) || !present || !acl) return entries;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        // Reading stops at the first entry that can't be fetched.
        if (!::GetAce(acl, i, &ace)) break;
        // Allowed and denied entries share this layout, so the mask and SID are read the same way
        // and only the type adds the "denied " prefix.
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        wchar_t* text = nullptr;
        std::string sid = "?";
        // The SID becomes text such as "S-1-5-11"; "?" stays when conversion fails, and the string
        // the system allocated is freed with LocalFree.
        if (::ConvertSidToStringSidW(&allowed->SidStart, &text)) {
            sid = GString(std::u16string(reinterpret_cast<const char16_t*>(text))).ToUtf8();
            ::LocalFree(text);
        }
        entries.emplace_back(allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE ? sid : "denied " + sid, allowed->Mask);
    }
    return entries;
}

// Closes the handle when the scope ends; a null handle, as a failed create returns, is left alone.
struct ScopedHandle {
    explicit ScopedHandle(HANDLE handle) : h(handle) {}
    ~ScopedHandle() {
        if (h) ::CloseHandle(h);
    }
    HANDLE h;
};

// Security attributes as another user's build makes them for the bus's shared objects.
struct ForeignSecurity {
    // The SDDL text is parsed into a descriptor the system allocates and the destructor frees; ok
    // records whether parsing worked, and attributes point at the descriptor for the Create calls.
    explicit ForeignSecurity(const wchar_t* sddl) {
        ok = ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr);
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = descriptor;
    }
    ~ForeignSecurity() { ::LocalFree(descriptor); }
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{};
    bool ok = false;
};

// Child process: takes the named mutex, writes the marker file so the parent knows it is held,
// then sleeps until it is killed, so it dies still holding the mutex.
MRV_TEST_CHILD(HoldRawMutex) {
    GIPMutexBase mutex(GBuffer(args.at(0)));
    mutex.Lock();
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(1)), "held");
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

// Namespace -1 is "Global\" and a session number n gives "Session\n\"; the session list starts
// with -1 and contains the process's own session as the system reports it.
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

// The inner scope destroys both blocks before EndSharedMemoryLayer runs.
TEST(WindowsIPC, MutexLivesInGlobalAndBlocksInTheNamespaceGiven) {
    StartSharedMemoryLayer();
    {
        bool created = false;
        const GString session = bustest::OwnNamespace();
        GSharedMemoryBase block(session, "WinBlk", 100, created);
        EXPECT_TRUE(created);
        // The block was made in the session's namespace, yet its mutex is looked up under
        // "Global\".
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
        // Mapping a length of zero maps the whole object.
        const auto* view = static_cast<const unsigned char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        // The first four bytes hold the length plus 4, low byte first: 104 for this 100-byte
        // block.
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

// The first round watches the mutex through the system, the second through GIPMutexBase; each
// spawns its own child and waits for its own marker.
TEST(WindowsIPC, AMutexWhoseHolderDiedIsAbandonedAndCountsAsLocked) {
    // A mutex ends with its last handle, so the waiters hold theirs before the holder dies.
    for (const bool raw : {true, false}) {
        const std::string marker = mrvtest::TestFolder().Child(raw ? "held-raw" : "held").ToUtf8();
        const auto child = mrvtest::SpawnChild("HoldRawMutex", {"MrvMtxAbandon", marker});
        // The child writes the marker only after locking, so from here the mutex is held.
        ASSERT_TRUE(bustest::WaitUntil([&] { return platform::FileExists(GPathName::FromUtf8(marker)); }));
        if (raw) {
            // The system tells the next owner that the holder died...
            HANDLE h = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE,
                                    (L"Global\\" + TestObject("MrvMtxAbandon")).c_str());
            ASSERT_NE(h, nullptr);
            // A zero timeout shows the mutex is taken while the child lives.
            EXPECT_EQ(::WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
            platform::KillProcess(child);
            mrvtest::WaitChild(child);
            // After the holder is killed the wait returns WAIT_ABANDONED, which still hands
            // ownership over, hence the ReleaseMutex that follows.
            EXPECT_EQ(::WaitForSingleObject(h, 5000), static_cast<DWORD>(WAIT_ABANDONED));
            ::ReleaseMutex(h);
            ::CloseHandle(h);
        } else {
            // ...which the layer counts as locked.
            GIPMutexBase mutex(GBuffer("MrvMtxAbandon"));
            // Held by the live child, the mutex can't be taken.
            EXPECT_FALSE(mutex.TryToLock(0));
            platform::KillProcess(child);
            mrvtest::WaitChild(child);
            // Once the holder is gone the abandoned mutex is taken and IsLocked reports it, so it
            // must be unlocked before the next round.
            EXPECT_TRUE(mutex.TryToLock(5));
            EXPECT_TRUE(mutex.IsLocked());
            mutex.Unlock();
        }
    }
}

// The read lock opens the file sharing reading only.
TEST(WindowsLockFile, ShareModesReferToLocksAndASharingViolationIsNotNow) {
    const GPathName path = mrvtest::TestFolder().Child("x.prefslock");
    const std::wstring native(path.GetNativeString().Units().begin(), path.GetNativeString().Units().end());
    GLockFile reader(path);
    ASSERT_TRUE(reader.Lock(GLockFile::kRead));
    // A read lock shares reading only.
    HANDLE other = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    ::CloseHandle(other);
    // Opening for writing fails even with full sharing asked for, because the reader's handle does
    // not share writing, and the error must be a sharing violation.
    other = ::CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // The lock is released so the next part finds the file free of it.
    reader.UnLock();
    // Another program holding the file without sharing: every lock is "not now", no error.
    HANDLE holder = ::CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // With the file held unshared by another handle, TryLockFile returns kNoLockHandle for both
    // modes instead of raising.
    EXPECT_EQ(platform::TryLockFile(path, platform::LockMode::kShared), platform::kNoLockHandle);
    EXPECT_EQ(platform::TryLockFile(path, platform::LockMode::kExclusive), platform::kNoLockHandle);
    ::CloseHandle(holder);
    // Once the holder closes, the same GLockFile takes a write lock.
    EXPECT_TRUE(reader.Lock(GLockFile::kWrite));
}

// FAIL() is reached only if TryLockFile returns; a missing folder gives 40092 with the foundation
// message alone, while a name with "<", which Windows refuses, gives 40092 with the path as its
// text.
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

// Mutex and mapping are made first with an owner SID other than this process's, which alone gets
// full control, and limited rights for authenticated users.
TEST(WindowsIPC, AnotherUsersRegistryOpensAndOursLetsEveryUserUseIt) {
    StartSharedMemoryLayer();
    {
        // Another user's process made the global registry: full control for that user, the
        // bus's rights for authenticated users (AU).
        ForeignSecurity mutexSecurity(L"O:S-1-5-21-1-2-3-1001D:(A;;GA;;;S-1-5-21-1-2-3-1001)(A;;0x00100001;;;AU)");
        ForeignSecurity mappingSecurity(L"O:S-1-5-21-1-2-3-1001D:(A;;GA;;;S-1-5-21-1-2-3-1001)(A;;0x00000006;;;AU)");
        ASSERT_TRUE(mutexSecurity.ok && mappingSecurity.ok);
        // Created without taking ownership.
        ScopedHandle mutex(::CreateMutexW(&mutexSecurity.attributes, FALSE,
                                         (L"Global\\" + TestObject("MrvShLGIPC_PP")).c_str()));
        ASSERT_TRUE(mutex.h) << ::GetLastError();
        // A mapping backed by the page file (INVALID_HANDLE_VALUE), sized as a length plus its
        // four-byte header like the blocks.
        ScopedHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, &mappingSecurity.attributes, PAGE_READWRITE, 0,
                                                 3084 + 4, (L"Global\\" + TestObject("MrvShDGIPC_PP")).c_str()));
        ASSERT_TRUE(mapping.h) << ::GetLastError();
        // Ours cannot change its access list, but it can take part.
        ASSERT_EQ(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, (L"Global\\" + TestObject("MrvShLGIPC_PP")).c_str()), nullptr)
            << "the test needs a system that enforces access lists";
        // Registering must work through the limited rights alone; the new id must then be found by
        // HasEntry and be the only registration for 4242.
        try {
            GPPIPCRegistry registry(GString(u"Global\\"), "GIPC_PP", true);
            std::vector<GPPIPCFormat::Entry> removed;
            const std::uint32_t id = registry.Register(4242, [](std::uint32_t) { return false; }, removed);
            EXPECT_TRUE(registry.HasEntry(4242, id));
            EXPECT_EQ(registry.GetRegistrations(4242), std::vector<std::uint32_t>{id});
        } catch (const GException& e) {
            ADD_FAILURE() << "another user's registry refused us: " << e.GetText().ToUtf8();
        }

        // Ours, made first: full control for us, the bus's rights for every authenticated user.
        GPPIPCRegistry ours(GString(u"Global\\"), "GIPCTest_PP", true);
        // The current user's SID as text, to compare with the first entry of each list.
        HANDLE token = nullptr;
        ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> user(size);
        ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
        ::CloseHandle(token);
        wchar_t* text = nullptr;
        ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text));
        const std::string me = GString(std::u16string(reinterpret_cast<const char16_t*>(text))).ToUtf8();
        ::LocalFree(text);
        // For each object, the rights its creator must hold and the exact rights every other
        // authenticated user gets.
        struct {
            const char* what;
            HANDLE object;
            DWORD all;
            DWORD others;
        } const rows[] = {
            {"mutex", ::OpenMutexW(READ_CONTROL, FALSE, (L"Global\\" + TestObject("MrvShLGIPCTest_PP")).c_str()),
             MUTEX_ALL_ACCESS, SYNCHRONIZE | MUTEX_MODIFY_STATE},
            {"mapping", ::OpenFileMappingW(READ_CONTROL, FALSE, (L"Global\\" + TestObject("MrvShDGIPCTest_PP")).c_str()),
             FILE_MAP_ALL_ACCESS, FILE_MAP_READ | FILE_MAP_WRITE},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            ASSERT_NE(row.object, nullptr);
            const auto entries = AccessList(row.object);
            ::CloseHandle(row.object);
            ASSERT_EQ(entries.size(), 2u) << "a null or empty access list, or more than the creator and others";
            EXPECT_EQ(entries[0].first, me);
            // The system may keep GENERIC_ALL or map it to the object's own rights.
            EXPECT_TRUE(entries[0].second == GENERIC_ALL || (entries[0].second & row.all) == row.all) << entries[0].second;
            EXPECT_EQ(entries[1].first, "S-1-5-11");
            // Others get exactly these rights, nothing more.
            EXPECT_EQ(entries[1].second, row.others);
        }
        // Opening a registry whose mutex is gone makes the mutex for every user too.
        ScopedHandle raw(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3084 + 4,
                                              (L"Global\\" + TestObject("MrvShDGIPCOpen_PP")).c_str()));
        ASSERT_TRUE(raw.h);
        auto* view = static_cast<unsigned char*>(::MapViewOfFile(raw.h, FILE_MAP_WRITE, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        const unsigned char header[] = {0x10, 0x0C, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 12, 0, 0, 0};  // size, version, seed, end
        std::memcpy(view, header, sizeof header);
        ::UnmapViewOfFile(view);
        // Opened without creating (false), the registry must make the missing mutex with the same
        // two-entry list as one it creates.
        GPPIPCRegistry opened(GString(u"Global\\"), "GIPCOpen_PP", false);
        HANDLE openedMutex = ::OpenMutexW(READ_CONTROL, FALSE, (L"Global\\" + TestObject("MrvShLGIPCOpen_PP")).c_str());
        ASSERT_NE(openedMutex, nullptr);
        const auto openedEntries = AccessList(openedMutex);
        ::CloseHandle(openedMutex);
        ASSERT_EQ(openedEntries.size(), 2u);
        EXPECT_EQ(openedEntries[1].first, "S-1-5-11");

        // A queue stays the user's own.
        GPPIPCQueue queue(GString(u"Global\\"), 4242, 7);
        HANDLE queueMutex = ::OpenMutexW(READ_CONTROL, FALSE, (L"Global\\" + TestObject("MrvShLP4242MQ7")).c_str());
        ASSERT_NE(queueMutex, nullptr);
        ExpectOnlyTheUser(queueMutex);
        ::CloseHandle(queueMutex);
    }
    EndSharedMemoryLayer();
}

TEST(WindowsLockFile, AReadOnlyLockFileServesReadersAndRefusesAWriterAtOnce) {
    const GPathName folder = mrvtest::TestFolder();
    // A read-only lock file: readers still get in, a writer is refused instead of waiting.
    const GPathName readOnly = folder.Child("ro.prefslock");
    mrvtest::WriteFile(readOnly, "");
    ASSERT_TRUE(::SetFileAttributesW(reinterpret_cast<const wchar_t*>(readOnly.GetNativeString().Units().c_str()),
                                     FILE_ATTRIBUTE_READONLY));
    {
        // The reader's scope ends before the writer case, so its lock is gone by then.
        GLockFile reader(readOnly);
        EXPECT_TRUE(reader.Lock(GLockFile::kRead));
    }
    struct Case {
        const char* what;
        GPathName lockFile;
        GLockFile::LockType type;
    };
    const Case cases[] = {
        {"writer on a read-only lock file", readOnly, GLockFile::kWrite},
        // (A lock file that can't be made is an error too; Wine run as root makes every file.)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLockFile lock(c.lockFile);
        try {
            // Lock must raise 40092; returning at all, true or false, is a failure that reports
            // the result.
            const bool locked = lock.Lock(c.type);
            ADD_FAILURE() << "no error; locked: " << locked;
        } catch (const GException& e) {
            EXPECT_EQ(e.GetCode(), 40092);
        }
    }
    ::SetFileAttributesW(reinterpret_cast<const wchar_t*>(readOnly.GetNativeString().Units().c_str()), FILE_ATTRIBUTE_NORMAL);
}
