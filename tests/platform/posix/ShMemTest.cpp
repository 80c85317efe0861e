// Named objects as files of /dev/shm: what only POSIX systems have.
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "BusTestSupport.h"
#include "TestSupport.h"
#include "connector/GSharedMemory.h"
#include "foundation/GException.h"

using bustest::IPCTest;
using bustest::ObjectExists;

namespace {

constexpr auto& CodeOf = mrvtest::ErrorCodeOf;

// The file of a named object of this test's namespace.
std::string ObjectFile(const std::string& name) {
    return "/dev/shm/" + platform::GetEnvironment("MRV_IPC_NAMESPACE") + "." + std::to_string(::geteuid()) + "." + name;
}

using SharedMemory = IPCTest;

TEST_F(SharedMemory, PosixBlockIsAPrivateFileWithItsSizeInFront) {
    bool created = false;
    GSharedMemoryBase block(GString(), "Blk1", 100, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(block.GetLength(), 100u);
    struct stat info {};
    ASSERT_EQ(::lstat(ObjectFile("MrvShDBlk1").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 104);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(ObjectExists("MrvShLBlk1"));
    const std::string bytes = mrvtest::ReadFile(GPathName::FromUtf8(ObjectFile("MrvShDBlk1")));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x68\x00\x00\x00", 4));

    // A second opener shares the data.
    block.WriteUInt32(0x01020304);
    GSharedMemoryBase again(GString(), "Blk1", 100, created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again.ReadUInt32(), 0x01020304u);
    GSharedMemoryBase opened(GString(), "Blk1");
    EXPECT_EQ(opened.GetLength(), 100u);
    EXPECT_EQ(mrvtest::ReadFile(GPathName::FromUtf8(ObjectFile("MrvShDBlk1"))).substr(4, 4), "\x04\x03\x02\x01");
}

TEST_F(SharedMemory, ObjectsThatAreNotTheUsersOwnFilesAreRefused) {
    // A link planted at the block's name, a folder at a mutex's name and a file of another user.
    const std::string target = mrvtest::TestFolder().ToUtf8() + "/target";
    mrvtest::WriteFile(GPathName::FromUtf8(target), std::string(104, '\0'));
    ASSERT_EQ(::symlink(target.c_str(), ObjectFile("MrvShDLinked").c_str()), 0);
    bool created = false;
    EXPECT_EQ(CodeOf([&] { GSharedMemoryBase block(GString(), "Linked", 100, created); }), kErrShMemOpen);
    EXPECT_EQ(mrvtest::ReadFile(GPathName::FromUtf8(target)), std::string(104, '\0'));

    ASSERT_EQ(::mkdir(ObjectFile("MrvShLFolder").c_str(), 0700), 0);
    EXPECT_EQ(CodeOf([&] { GSharedMemoryBase block(GString(), "Folder", 100, created); }), kErrMutexCreate);
    ::rmdir(ObjectFile("MrvShLFolder").c_str());

    if (::geteuid() == 0) {
        mrvtest::WriteFile(GPathName::FromUtf8(ObjectFile("MrvShDForeign")), std::string("\x68\0\0\0", 4) + std::string(100, '\0'));
        ASSERT_EQ(::chown(ObjectFile("MrvShDForeign").c_str(), 12345, 12345), 0);
        EXPECT_EQ(CodeOf([&] { GSharedMemoryBase block(GString(), "Foreign", 100, created); }), kErrShMemOpen);
    }
}

TEST_F(SharedMemory, RemovedBlockStaysWithItsHoldersAndComesBackNew) {
    bool created = false;
    GSharedMemoryBase old(GString(), "Blk7", 16, created);
    old.WriteUInt32(77);
    GSharedMemoryBase::Remove(GString(), "Blk7");
    EXPECT_FALSE(ObjectExists("MrvShDBlk7"));
    EXPECT_FALSE(ObjectExists("MrvShLBlk7"));
    old.SetCursor(0);
    EXPECT_EQ(old.ReadUInt32(), 77u);  // still usable, and it did not make the mutex again
    EXPECT_FALSE(ObjectExists("MrvShLBlk7"));
    GSharedMemoryBase fresh(GString(), "Blk7", 16, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(fresh.ReadUInt32(), 0u);
}

TEST_F(SharedMemory, AHalfMadeBlockIsFinishedByTheNextCreator) {
    // A creator that died between making the file and sizing it left an empty file.
    mrvtest::WriteFile(GPathName::FromUtf8(ObjectFile("MrvShDHalf")), "");
    ::chmod(ObjectFile("MrvShDHalf").c_str(), 0600);
    bool created = false;
    GSharedMemoryBase block(GString(), "Half", 32, created);
    EXPECT_TRUE(created);
    EXPECT_EQ(block.GetLength(), 32u);
    // A file whose stored size does not match its real size is never mapped past its end.
    mrvtest::WriteFile(GPathName::FromUtf8(ObjectFile("MrvShDLies")), std::string("\xff\xff\0\0", 4) + "abcd");
    EXPECT_EQ(CodeOf([&] { GSharedMemoryBase lies(GString(), "Lies"); }), kErrShMemSize);
}

}  // namespace
