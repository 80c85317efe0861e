/*
 * Tests a preferences module kept in a file that several processes share, with a lock file beside
 * it. The tests cover a missing file, documents written in other encodings, damaged or cut files,
 * and a reader that must wait while another process holds the lock. They also check that locked
 * read-modify-write updates from two processes lose nothing, and that a reader never sees a
 * half-written file. Cross-process cases run child functions declared with MRV_TEST_CHILD, which
 * the test program starts as new copies of itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "platform/File.h"
#include "prefs/GLockFile.h"
#include "prefs/GPrefSharedFileModule.h"
#include "prefs/GPrefTextFormat.h"

namespace {

// Lies in the fresh per-test folder, so every test starts without this file.
GPathName SharedFile() { return mrvtest::TestFolder().Child("MorvalePrinterProcessor.prefs"); }

std::string Document(const GPrefDictionary& doc, const GEncoding& encoding) {
    return GPrefTextFormat::WriteDocument(doc, encoding).Bytes();
}

}  // namespace

// Only reading a missing file must create nothing on disk; the lock file appears with the first
// flush, and the file then holds exactly what GPrefTextFormat writes for the module's dictionary
// in UTF-16.
TEST(GPrefSharedFileModule, MissingFileIsEmptyWithoutLockFileUntilFirstFlush) {
    GPrefSharedFileModule m(SharedFile(), GEncoding::UTF16());
    EXPECT_TRUE(m.GetDictionary().empty());
    EXPECT_FALSE(platform::FileExists(m.GetLockFilePath()));
    m.Set("PrinterProcessorRegistry", "Proof", GString(u"x"));
    m.FlushPrefs();
    EXPECT_EQ(mrvtest::ReadFile(SharedFile()), Document(m.GetDictionary(), *GEncoding::UTF16()));
    EXPECT_TRUE(platform::FileExists(m.GetLockFilePath()));
}

// Each input is read into the same dictionary: UTF-8 behind its byte-order mark, then the platform
// 8-bit encoding with no mark. After a flush the file must start with FF FE, the little-endian
// UTF-16 byte-order mark, so the module writes its own encoding and not the one it read.
TEST(GPrefSharedFileModule, ReadsOtherWritersEncodingsAndWritesItsOwn) {
    GPrefDictionary doc;
    doc["g"]["k"] = GString(u"caf\u00e9 \u20ac");
    for (const std::string& bytes :
         {"\xEF\xBB\xBF" + Document(doc, *GEncoding::UTF8()), Document(doc, *GEncoding::Platform8Bit())}) {
        mrvtest::WriteFile(SharedFile(), bytes);
        GPrefSharedFileModule m(SharedFile(), GEncoding::UTF16());
        EXPECT_EQ(m.GetDictionary(), doc);
        m.Set("g", "other", GString(u"1"));
        m.FlushPrefs();
        EXPECT_EQ(mrvtest::ReadFile(SharedFile()).substr(0, 2), "\xFF\xFE");
    }
}

// Expected group counts, traced: `full` holds groups a and b. A trailing odd byte still yields 2.
// Cutting 40 bytes (20 UTF-16 units) lands inside the closing marker and keeps 2. Cutting 60 bytes
// reaches into group b and keeps 1. A 1 MiB value with no closing marker keeps its group. Binary
// bytes yield 0.
TEST(GPrefSharedFileModule, BinaryOrTruncatedFilesGiveWhatCanBeRead) {
    GPrefDictionary doc;
    doc["a"]["k"] = GString(u"1");
    doc["b"]["k"] = GString(u"2");
    const std::string full = Document(doc, *GEncoding::UTF16());
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t groups;
    };
    // The binary literal passes an explicit length of 12 because it contains NUL bytes, which
    // would otherwise end the string early.
    const Case cases[] = {
        {"binary", std::string("\x00\x01\xFF\x80garbage\x00", 12), 0},
        {"odd byte count", full + "x", 2},
        {"cut inside the last marker", full.substr(0, full.size() - 40), 2},
        {"cut inside the second group", full.substr(0, full.size() - 60), 1},
        {"long line", "#BEGINPREFS\r\n\"g\"\r\n#BEGINDICT\r\n\"k\" \"" + std::string(1 << 20, 'x') + "\"\r\n#ENDDICT", 1},
    };
    for (const Case& c : cases) {
        mrvtest::WriteFile(SharedFile(), c.bytes);
        EXPECT_EQ(GPrefSharedFileModule(SharedFile(), GEncoding::UTF16()).GetDictionary().size(), c.groups) << c.what;
    }
}

// Takes the write lock on the shared file's lock path and creates the ready file (args 1) to
// signal the parent. It then keeps the lock for 400 ms before replacing the content. It returns 1
// if the lock can't be taken, which the parent's WaitChild check reports.
MRV_TEST_CHILD(WriteUnderLock) {
    const GPathName file = GPathName::FromUtf8(args.at(0));
    GLockFile lock(GLockFile::LockFilePathFor(file));
    if (!lock.Lock(GLockFile::kWrite)) return 1;
    mrvtest::WriteFile(GPathName::FromUtf8(args.at(1)), "locked");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    GPrefDictionary doc;
    doc["g"]["k"] = GString(u"new");
    mrvtest::WriteFile(file, GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16()).Bytes());
    return 0;
}

// The module is built only after the ready file exists, so the child already holds the lock;
// reading "new" rather than "old" shows the constructor waited for the lock before loading.
TEST(GPrefSharedFileModule, ReaderWaitsForTheWriterAndSeesItsContent) {
    GPrefDictionary doc;
    doc["g"]["k"] = GString(u"old");
    mrvtest::WriteFile(SharedFile(), Document(doc, *GEncoding::UTF16()));
    const GPathName ready = mrvtest::TestFolder().Child("ready");
    const auto child = mrvtest::SpawnChild("WriteUnderLock", {SharedFile().ToUtf8(), ready.ToUtf8()});
    mrvtest::WaitForFile(ready);
    GPrefSharedFileModule m(SharedFile(), GEncoding::UTF16());
    EXPECT_EQ(m.Get("g", "k").Units(), u"new");
    EXPECT_EQ(mrvtest::WaitChild(child), 0);
}

// Arguments are the file, this process's key and a round count; each round stores the round number
// under its own key in the "counts" group through LockedUpdate.
MRV_TEST_CHILD(CountUp) {
    GPrefSharedFileModule m(GPathName::FromUtf8(args.at(0)), GEncoding::UTF16());
    const GBuffer key(args.at(1));
    for (int i = 1; i <= std::stoi(args.at(2)); ++i) {
        m.LockedUpdate([&](GPrefModule& prefs) {
            prefs.Set("counts", key, GString::FromAscii(std::to_string(i)));
        });
    }
    return 0;
}

// A lost update would happen if one process wrote back a copy of the file read before the other's
// last write; that key would then end below kRounds, so both keys must read exactly 150.
TEST(GPrefSharedFileModule, LockedUpdatesOfTwoProcessesLoseNothing) {
    const int kRounds = 150;
    const auto a = mrvtest::SpawnChild("CountUp", {SharedFile().ToUtf8(), "a", std::to_string(kRounds)});
    const auto b = mrvtest::SpawnChild("CountUp", {SharedFile().ToUtf8(), "b", std::to_string(kRounds)});
    EXPECT_EQ(mrvtest::WaitChild(a), 0);
    EXPECT_EQ(mrvtest::WaitChild(b), 0);
    GPrefSharedFileModule m(SharedFile(), nullptr);
    EXPECT_EQ(m.Get("counts", "a").ToUtf8(), std::to_string(kRounds));
    EXPECT_EQ(m.Get("counts", "b").ToUtf8(), std::to_string(kRounds));
}

// Each round removes every group and writes either 3 groups (even rounds) or 200 (odd rounds),
// plus "check", whose "groups" value is the total group count: 4 or 201. It stops when the stop
// file appears or the given milliseconds have passed.
MRV_TEST_CHILD(KeepWriting) {
    const GPathName file = GPathName::FromUtf8(args.at(0));
    const GPathName stop = GPathName::FromUtf8(args.at(1));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(args.at(2)));
    for (int round = 0; !platform::FileExists(stop) && std::chrono::steady_clock::now() < end; ++round) {
        GPrefSharedFileModule m(file, GEncoding::UTF16());
        GTable<GBuffer> old;
        m.GetGroupNames(old);
        for (const GBuffer& group : old) m.RemoveGroup(group);
        // Contents of very different sizes, so that a torn write would show.
        const int groups = round % 2 ? 200 : 3;
        for (int g = 0; g < groups; ++g) {
            m.Set(GBuffer("group" + std::to_string(g)), "round", GString::FromAscii(std::to_string(round)));
        }
        m.Set("check", "groups", GString::FromAscii(std::to_string(groups + 1)));
        m.FlushPrefs();
        // A reader retries only every 150 ms: a writer that never paused would starve it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// The first document holds only "check" with groups 1, so even a read before the writer's first
// flush satisfies the count check.
TEST(GPrefSharedFileModule, ReaderNeverSeesATornOrEmptyFile) {
    GPrefSharedFileModule first(SharedFile(), GEncoding::UTF16());
    first.Set("check", "groups", GString(u"1"));
    first.FlushPrefs();
    const GPathName stop = mrvtest::TestFolder().Child("stop");
    const auto writer = mrvtest::SpawnChild("KeepWriting", {SharedFile().ToUtf8(), stop.ToUtf8(), "60000"});
    // Reads go on until both sizes of the writer's content were seen, however long that
    // takes on a busy machine (the writer has a minute).
    std::set<std::size_t> sizes;
    // Runs at least 12 reads, and goes on until both writer sizes (4 and 201) were seen; size 1 is
    // only the starting document and is not recorded.
    for (int reads = 0; reads < 12 || sizes.size() < 2; ++reads) {
        // Under the lock, and also straight from the file, as a program that knows nothing of the lock would.
        GPrefSharedFileModule locked(SharedFile(), nullptr);
        GPrefDictionary raw;
        GPrefTextFormat::ReadDocument(mrvtest::ReadFile(SharedFile()), nullptr, raw);
        for (const GPrefDictionary* doc : {&locked.GetDictionary(), static_cast<const GPrefDictionary*>(&raw)}) {
            ASSERT_TRUE(doc->count("check"));
            // A reader that picked up part of one round and part of another, or an empty file,
            // would fail here: the group count must equal the number the document itself records.
            ASSERT_EQ(std::to_string(doc->size()), doc->at("check").at("groups").ToUtf8());
            if (doc->size() > 1) sizes.insert(doc->size());
        }
        // A zero time-out returns -1 while the writer runs; once its minute is over this assertion
        // ends the loop instead of reading forever.
        ASSERT_EQ(platform::WaitProcess(writer, 0), -1) << "the writer is still writing";
    }
    // Creating the stop file ends the writer's loop so that WaitChild sees exit code 0.
    mrvtest::WriteFile(stop, "");
    EXPECT_EQ(mrvtest::WaitChild(writer), 0);
}
