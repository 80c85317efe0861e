/*
 * Tests GLockFile and GLockByFile, which coordinate access to a shared file through a separate
 * lock file. The tests check how a lock file's path is derived from the guarded file's name, and
 * that read locks share while write locks exclude, across objects in one process and across
 * processes. They also check that one object holds at most one lock at a time, that deleting a
 * held lock raises, and which error codes unusable paths raise. Cross-process cases spawn a child
 * through MRV_TEST_CHILD, which signals through a ready file once it holds its lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "foundation/GException.h"
#include "platform/File.h"
#include "prefs/GLockFile.h"

namespace {

// Every test locks the same file in the per-test folder, so the objects within one test contend
// with each other.
GPathName LockPath() { return mrvtest::TestFolder().Child("MorvalePrinterProcessor.prefslock"); }

// Returns the code of the GException that a read lock on the path raises; as its use in the module
// tests shows, ErrorCodeOf gives 0 when nothing is raised.
int LockErrorCode(const GPathName& path) {
    return mrvtest::ErrorCodeOf([&] { GLockFile(path).Lock(GLockFile::kRead); });
}

}  // namespace

TEST(GLockFile, LockFilePathRule) {
    struct Case {
        const char* file;
        const char* lock;
    };
    // If the last name has a dot with text after it, and that dot is not at its start, "lock" is
    // appended directly ("a.b.c" gives "a.b.clock"). Otherwise ".lock" is appended, as for
    // "noext", ".hidden" and "trailing.". A dot in a folder name, as in "/p.d/file", does not
    // count.
    const Case cases[] = {
        {"/p/MorvalePrinterProcessor.prefs", "/p/MorvalePrinterProcessor.prefslock"},
        {"/p/a.b.c", "/p/a.b.clock"},
        {"/p/noext", "/p/noext.lock"},
        {"/p/.hidden", "/p/.hidden.lock"},
        {"/p/trailing.", "/p/trailing..lock"},
        {"/p.d/file", "/p.d/file.lock"},
    };
    for (const Case& c : cases) {
        const GPathName file = GPathName::FromCrossPlatform(GString::FromUtf8(c.file));
        EXPECT_EQ(GLockFile::LockFilePathFor(file).GetCrossPlatformString().ToUtf8(), c.lock) << c.file;
    }
}

TEST(GLockFile, ReadersShareAndWritersExclude) {
    GLockFile reader1(LockPath()), reader2(LockPath()), writer(LockPath());
    EXPECT_TRUE(reader1.Lock(GLockFile::kRead));
    EXPECT_TRUE(platform::FileExists(LockPath())) << "created on first use";
    EXPECT_TRUE(reader2.Lock(GLockFile::kRead));
    // A write lock is refused while any read lock is held on the same path, even though every lock
    // here comes from this one process.
    EXPECT_FALSE(writer.Lock(GLockFile::kWrite));
    reader1.UnLock();
    // One reader still holds its lock, so the writer is still refused.
    EXPECT_FALSE(writer.Lock(GLockFile::kWrite));
    reader2.UnLock();
    EXPECT_TRUE(writer.Lock(GLockFile::kWrite));
    // A held write lock also reports as a read lock.
    EXPECT_TRUE(writer.IsLocked(GLockFile::kRead));
    EXPECT_TRUE(writer.IsLocked(GLockFile::kWrite));
    // While the write lock is held, a read lock is refused and the refused object reports no lock.
    EXPECT_FALSE(reader1.Lock(GLockFile::kRead));
    EXPECT_FALSE(reader1.IsLocked(GLockFile::kRead));
}

TEST(GLockFile, SecondLockOfTheSameObjectFailsUntilUnlocked) {
    GLockFile lock(LockPath());
    EXPECT_TRUE(lock.Lock(GLockFile::kRead));
    // Once an object holds a lock, any further Lock on it returns false, whatever the type, until
    // UnLock.
    EXPECT_FALSE(lock.Lock(GLockFile::kRead));
    EXPECT_FALSE(lock.Lock(GLockFile::kWrite));
    // IsLocked answers for the type actually held: a read lock is not a write lock.
    EXPECT_FALSE(lock.IsLocked(GLockFile::kWrite));
    lock.UnLock();
    EXPECT_TRUE(lock.Lock(GLockFile::kWrite));
    // The object already holds its write lock here, so even an out-of-range type only gets false,
    // with no exception.
    EXPECT_FALSE(lock.Lock(static_cast<GLockFile::LockType>(7)));
}

TEST(GLockFile, DeleteFileOnlyWithoutLock) {
    GLockFile lock(LockPath());
    ASSERT_TRUE(lock.Lock(GLockFile::kWrite));
    try {
        lock.DeleteFile();
        FAIL() << "deleting a held lock file must raise";
    } catch (const GException& e) {
        // 40093 is the code for deleting a lock file that this object still holds.
        EXPECT_EQ(e.GetCode(), 40093);
    }
    lock.UnLock();
    lock.DeleteFile();
    EXPECT_FALSE(platform::FileExists(LockPath()));
    lock.DeleteFile();  // nothing there: ignored
}

TEST(GLockFile, UnusableLockFilesRaise40092) {
    const GPathName folder = mrvtest::TestFolder();
    const GPathName dir = folder.Child("dir.prefslock");
    platform::CreateFolder(dir);
    // A folder at the lock path, and a lock path whose parent folder does not exist, both raise
    // 40092 instead of returning false.
    EXPECT_EQ(LockErrorCode(dir), 40092);
    EXPECT_EQ(LockErrorCode(folder.Child("missing/x.prefslock")), 40092);
}

// Arguments: lock path, "write" for a write lock (anything else gives a read lock), ready-file
// path, and milliseconds to hold the lock. Exit code 1 tells the parent that the lock was not
// obtained.
MRV_TEST_CHILD(HoldLockThenExit) {
    GLockFile lock(GPathName::FromUtf8(args.at(0)));
    if (!lock.Lock(args.at(1) == "write" ? GLockFile::kWrite : GLockFile::kRead)) return 1;
    // The ready file is written only after the lock is taken, so a parent that waits for it knows
    // the lock is held.
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(2)), "locked");
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args.at(3))));
    return 0;  // the lock goes with the process
}

TEST(GLockByFile, WaitsForAnotherProcessAndLockDiesWithItsHolder) {
    const GPathName ready = mrvtest::TestFolder().Child("ready");
    const auto child = mrvtest::SpawnChild("HoldLockThenExit", {LockPath().ToUtf8(), "write", ready.ToUtf8(), "600"});
    mrvtest::WaitForFile(ready);

    // The third argument chooses between waiting and failing at once; without waiting, the child's
    // write lock makes this read attempt fail.
    GLockByFile noWait(LockPath(), GLockFile::kRead, false);
    EXPECT_FALSE(noWait.HasLock());
    GLockByFile wait(LockPath(), GLockFile::kRead, true);  // returns once the child has exited
    EXPECT_TRUE(wait.HasLock());
    // Exit code 0 shows that the child did get its lock, so the wait above was really on that
    // lock.
    EXPECT_EQ(mrvtest::WaitChild(child), 0);
    wait.ReleaseLock();
    EXPECT_FALSE(wait.HasLock());
    GLockFile writer(LockPath());
    // A write lock succeeding here shows that ReleaseLock freed the read lock.
    EXPECT_TRUE(writer.Lock(GLockFile::kWrite));
}

TEST(GLockByFile, KilledHolderReleasesTheLock) {
    const GPathName ready = mrvtest::TestFolder().Child("ready");
    // The child would hold its lock for a minute, so only the kill can free it within the test.
    const auto child = mrvtest::SpawnChild("HoldLockThenExit", {LockPath().ToUtf8(), "write", ready.ToUtf8(), "60000"});
    mrvtest::WaitForFile(ready);
    EXPECT_FALSE(GLockFile(LockPath()).Lock(GLockFile::kRead));
    platform::KillProcess(child);
    // The child is reaped before locking, so its lock is gone by the time GLockByFile waits.
    mrvtest::WaitChild(child);
    GLockByFile lock(LockPath(), GLockFile::kWrite, true);
    EXPECT_TRUE(lock.HasLock());
}
