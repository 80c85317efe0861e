/*
 * Tests shared memory identifiers, named blocks with their lock mutexes, reads and writes at a
 * cursor, and cross-process mutexes and lockers. Blocks are made under the IPCTest fixture and
 * checked by the prefixed names of their system objects. Child processes from the same executable
 * try or hold a mutex, so exclusion is checked between real processes. Failures arrive as
 * exceptions, whose codes CodeOf extracts.
 */
#include <fstream>
#include <chrono>
#include <thread>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GSharedMemory.h"
#include "foundation/GException.h"
#include "platform/File.h"

using bustest::IPCTest;
using bustest::ObjectExists;

namespace {

// Runs a lambda and gives the error code it threw, or 0 when it returned normally.
constexpr auto& CodeOf = mrvtest::ErrorCodeOf;

TEST(ShMemID, AcceptsLettersDigitsAndUnderscoreOnly) {
    // An empty id is accepted, while spaces, dots, slashes, tabs and non-ASCII bytes are refused.
    const struct {
        const char* id;
        bool ok;
    } cases[] = {{"P12MQ3", true}, {"GIPC_PP", true}, {"", true},       {"a b", false},
                 {"a.b", false},   {"a/b", false},    {"x\xc3\xa9", false}, {"tab\t", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOf([&] { GShMemID id(c.id); }), c.ok ? 0 : kErrShMemBadID) << c.id;
        // The same check runs again through the GBuffer constructor.
        EXPECT_EQ(CodeOf([&] { GShMemID id(GBuffer(c.id)); }), c.ok ? 0 : kErrShMemBadID) << c.id;
    }
    EXPECT_EQ(GShMemID(GString::FromUtf8("GIPC_PP")).Bytes(), "GIPC_PP");
    // Text that does not survive the trip to ASCII, even where a lossy conversion would give letters.
    EXPECT_EQ(CodeOf([] { GShMemID id(GString::FromUtf8("Ab\xc3\xa9")); }), kErrShMemBadID);
    EXPECT_EQ(CodeOf([] { GShMemID id(GString(u"A\uff21")); }), kErrShMemBadID);
    EXPECT_TRUE(GShMemID().IsEmpty());
    // Adding two ids joins their bytes.
    EXPECT_EQ((GShMemID("P12") + GShMemID("MQ3")).Bytes(), "P12MQ3");
}

TEST(ShMemID, SpecialIdentifiersComeWithTheLayer) {
    // Before the layer starts, special ids are empty.
    EXPECT_TRUE(GShMemID::GetSpecialID(201).IsEmpty());
    // The layer is started twice, so two ends are needed before the table goes away.
    StartSharedMemoryLayer();
    StartSharedMemoryLayer();
    const std::pair<int, const char*> table[] = {{1, "P"},    {2, "G"},       {3, "M"},       {101, "MQ"},
                                                 {102, "PS"}, {201, "GIPC"}, {202, "GIPCTest"}};
    for (const auto& [n, text] : table) EXPECT_EQ(GShMemID::GetSpecialID(n).Bytes(), text) << n;
    // A number missing from the table gives an empty id.
    EXPECT_TRUE(GShMemID::GetSpecialID(4).IsEmpty());
    EndSharedMemoryLayer();
    EXPECT_EQ(GShMemID::GetSpecialID(1).Bytes(), "P");  // one start is still open
    EndSharedMemoryLayer();
    EXPECT_TRUE(GShMemID::GetSpecialID(1).IsEmpty());
}

TEST(IPPrefix, NamesTheFourKinds) {
    EXPECT_STREQ(GIPPrefix::GetPrefix(0), "MrvDef");
    EXPECT_STREQ(GIPPrefix::GetPrefix(1), "MrvMtx");
    EXPECT_STREQ(GIPPrefix::GetPrefix(2), "MrvShD");
    EXPECT_STREQ(GIPPrefix::GetPrefix(3), "MrvShL");
    // Kinds out of range on either side give null.
    EXPECT_EQ(GIPPrefix::GetPrefix(4), nullptr);
    EXPECT_EQ(GIPPrefix::GetPrefix(-1), nullptr);
}

using SharedMemory = IPCTest;

TEST_F(SharedMemory, BlockIsSharedByEveryOpener) {
    bool created = false;
    // Creates a 100-byte block, whose system objects are named MrvShD plus the name for the data
    // and MrvShL plus the name for its lock.
    GSharedMemoryBase block(GString(), "Blk1", 100, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(block.GetLength(), 100u);
    EXPECT_TRUE(ObjectExists("MrvShDBlk1"));
    EXPECT_TRUE(ObjectExists("MrvShLBlk1"));
    // A second opener shares the data.
    block.WriteUInt32(0x01020304);
    GSharedMemoryBase again(GString(), "Blk1", 100, created);
    // created is false because the block already existed.
    EXPECT_FALSE(created);
    EXPECT_EQ(again.ReadUInt32(), 0x01020304u);
    // Opening without a length takes the existing block's length.
    GSharedMemoryBase opened(GString(), "Blk1");
    EXPECT_EQ(opened.GetLength(), 100u);
}

TEST_F(SharedMemory, OpeningFailsForAnotherLengthOrAMissingBlock) {
    bool created = false;
    GSharedMemoryBase block(GString(), "Blk2", 64, created);
    // Asking for a different length on an existing block fails instead of resizing it.
    EXPECT_EQ(CodeOf([&] { GSharedMemoryBase other(GString(), "Blk2", 65, created); }), kErrShMemSize);
#ifdef _WIN32
    // Windows reports the system's failure to open the mapping.
    EXPECT_EQ(CodeOf([&] { GSharedMemoryBase none(GString(), "Nothing"); }), kErrPlatform);
#else
    EXPECT_EQ(CodeOf([&] { GSharedMemoryBase none(GString(), "Nothing"); }), kErrShMemOpen);
#endif
    EXPECT_FALSE(GSharedMemoryBase::Exists(GString(), "Nothing"));
    EXPECT_TRUE(GSharedMemoryBase::Exists(GString(), "Blk2"));
}

TEST_F(SharedMemory, TypedReadsAndWritesStopAtTheEndAndKeepTheCursor) {
    bool created = false;
    GSharedMemoryBase block(GString(), "Blk3", 16, created);
    block.SetCursor(13);  // 3 bytes left
    // A 4-byte read with only 3 bytes left throws and leaves the cursor where it was.
    EXPECT_EQ(CodeOf([&] { block.ReadUInt32(); }), kErrShMemNoData);
    EXPECT_EQ(block.GetCursor(), 13u);
    EXPECT_EQ(CodeOf([&] { block.WriteUInt32(1); }), kErrShMemNoSpace);
    EXPECT_EQ(block.GetCursor(), 13u);
    // A cursor can be set past the end; reads from there find no data.
    block.SetCursor(40);
    EXPECT_EQ(CodeOf([&] { block.ReadUInt32(); }), kErrShMemNoData);

    block.SetCursor(10);  // 6 left
    char buffer[10];
    // Untyped reads and writes move only what fits, here 6 of 10 bytes, and return the count; at
    // the end they return 0 instead of throwing.
    EXPECT_EQ(block.Read(buffer, 10), 6u);
    EXPECT_EQ(block.GetCursor(), 16u);
    EXPECT_EQ(block.Read(buffer, 10), 0u);
    EXPECT_EQ(block.Write("abcdefghij", 10), 0u);
    block.SetCursor(12);
    // From 12, only 4 bytes fit: "abcd".
    EXPECT_EQ(block.Write("abcdefghij", 10), 4u);
    block.SetCursor(0);
    EXPECT_EQ(block.Read(buffer, 0), 0u);
    EXPECT_EQ(block.GetCursor(), 0u);
    block.SetCursor(12);
    // The four bytes "abcd" read back as one value with 'a' as its lowest byte.
    EXPECT_EQ(block.ReadUInt32(), 0x64636261u);
    EXPECT_EQ(block.GetCursor(), 16u);
}

TEST_F(SharedMemory, CursorGuardPutsTheCursorBackUnlessReleased) {
    bool created = false;
    GSharedMemoryBase block(GString(), "Blk4", 16, created);
    block.SetCursor(4);
    {
        // The guard remembers cursor 4 and puts it back when the scope ends.
        GShMemCursorGuard guard(block);
        block.ReadUInt32();
    }
    EXPECT_EQ(block.GetCursor(), 4u);
    {
        GShMemCursorGuard guard(block);
        block.ReadUInt32();
        // After Release the moved cursor, 8, is kept.
        guard.Release();
    }
    EXPECT_EQ(block.GetCursor(), 8u);
}

// Exits 0 when it got the mutex at once, 1 when it is held elsewhere.
MRV_TEST_CHILD(TryMutex) {
    StartSharedMemoryLayer();
    GIPMutexBase mutex(GBuffer(args.at(0)));
    // With a zero timeout the child tries once without waiting.
    return mutex.TryToLock(0) ? 0 : 1;
}

// Takes the mutex, says so with a file and waits to be killed.
MRV_TEST_CHILD(HoldMutex) {
    GIPMutexBase mutex(GBuffer(args.at(0)));
    mutex.Lock();
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(1)), "held");
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST_F(SharedMemory, LockerIsReentrantAndExcludesOtherProcesses) {
    bool created = false;
    GSharedMemoryBase block(GString(), "Blk5", 16, created);
    // The probe runs in a new child process each time, since the lock is reentrant here and only
    // another process shows whether it is excluded.
    auto tryElsewhere = [] { return mrvtest::WaitChild(mrvtest::SpawnChild("TryMutex", {"MrvShLBlk5"})); };
    EXPECT_EQ(tryElsewhere(), 0);
    {
        GSharedMemoryLocker outer(block);
        // The depth counts nested lockers on this block, and the mutex stays held at any depth
        // above 0.
        EXPECT_EQ(block.GetLockDepth(), 1u);
        {
            GSharedMemoryLocker inner(block);
            EXPECT_EQ(block.GetLockDepth(), 2u);
            block.WriteUInt32(5);  // takes a third level and must not wait on itself
        }
        EXPECT_EQ(block.GetLockDepth(), 1u);
        EXPECT_TRUE(block.GetMutex().IsLocked());
        // While this process holds the lock, the child can't take it.
        EXPECT_EQ(tryElsewhere(), 1);
    }
    EXPECT_EQ(block.GetLockDepth(), 0u);
    EXPECT_FALSE(block.GetMutex().IsLocked());
    EXPECT_EQ(tryElsewhere(), 0);
}

TEST_F(SharedMemory, AMutexWhoseHolderDiedCountsAsLockedByTheNextOwner) {
    const std::string marker = mrvtest::TestFolder().Child("held").ToUtf8();
    const auto child = mrvtest::SpawnChild("HoldMutex", {"MrvShLBlk6", marker});
    ASSERT_TRUE(bustest::WaitUntil([&] { return platform::FileExists(GPathName::FromUtf8(marker)); }));
    GIPMutexBase mutex(GBuffer("MrvShLBlk6"));
    // The child holds the mutex, so a try without waiting fails.
    EXPECT_FALSE(mutex.TryToLock(0));
    platform::KillProcess(child);
    mrvtest::WaitChild(child);
    // Once its holder has died, the next try takes the lock.
    EXPECT_TRUE(mutex.TryToLock(10));
    EXPECT_TRUE(mutex.IsLocked());
    mutex.Unlock();
    // Unlocking a mutex that is no longer held throws.
    EXPECT_EQ(CodeOf([&] { mutex.Unlock(); }), kErrMutexUnlock);
}

TEST_F(SharedMemory, NamedLockerMakesItsOwnMutex) {
    {
        // The locker creates MrvMtx plus the name and holds it for the length of its scope.
        GIPMutexLocker locker(GBuffer("Jobs"));
        EXPECT_TRUE(ObjectExists("MrvMtxJobs"));
        EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("TryMutex", {"MrvMtxJobs"})), 1);
    }
    EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("TryMutex", {"MrvMtxJobs"})), 0);
    GIPMutexBase base(GBuffer("MrvMtxJobs"));
    {
        // A locker built over an existing mutex locks it and releases it at the end of its scope.
        GIPMutexLocker locker(base);
        EXPECT_TRUE(base.IsLocked());
        EXPECT_EQ(mrvtest::WaitChild(mrvtest::SpawnChild("TryMutex", {"MrvMtxJobs"})), 1);
    }
    EXPECT_FALSE(base.IsLocked());
    // Empty names, path separators, a step up and an overlong name are all refused.
    for (const char* bad : {"", "a/b", "../x", "a\\b"}) {
        EXPECT_EQ(CodeOf([&] { GIPMutexLocker locker{GBuffer(bad)}; }), kErrMutexBadID) << bad;
    }
    EXPECT_EQ(CodeOf([] { GIPMutexLocker locker{GBuffer(std::string(300, 'x'))}; }), kErrMutexBadID);
}

}  // namespace
