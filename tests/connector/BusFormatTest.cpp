// The block layouts of the message bus and what readers do with damaged blocks.
#include "BusTestSupport.h"
#include "connector/GPPIPCBlocks.h"
#include "foundation/GException.h"

using namespace GPPIPCFormat;

namespace {

// Packs each value as four little-endian bytes, one after another, so that registry and queue
// blocks can be built byte by byte.
std::string LE(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (std::uint32_t v : values) {
        char b[4];
        StoreLE32(b, v);
        out.append(b, 4);
    }
    return out;
}

// Gives the code of the error that ParseRegistry throws, or 0 when it parses, as the case with a
// bare 12-byte header shows.
int ParseRegistryCode(const std::string& data) { return mrvtest::ErrorCodeOf([&] { ParseRegistry(data); }); }

TEST(BusFormat, RegistryReadsEntriesAndRefusesDamagedHeaders) {
    // Version 1, seed 99 and a used length of 36, which is a 12-byte header plus two 12-byte
    // entries, followed by those two entries.
    const std::string two = LE({1, 99, 36, 10, 20, 0, 11, 21, 1});
    // The input is padded with zeros up to kRegistryLength, yet SerializeRegistry gives back only
    // the 36 used bytes.
    const Registry registry = ParseRegistry(two + std::string(kRegistryLength - two.size(), '\0'));
    EXPECT_EQ(registry.seed, 99u);
    ASSERT_EQ(registry.entries.size(), 2u);
    EXPECT_EQ(registry.entries[1], (Entry{11, 21, 1}));
    EXPECT_EQ(SerializeRegistry(registry), two);

    const std::string full(kRegistryLength, '\0');
    // The version must be 1. The third word is the used length counted from the start: it must be
    // at least 12, cover whole 12-byte entries, fit in the given data and not exceed
    // kRegistryLength. Even a length near 2^32 is refused.
    const struct {
        std::string data;
        int code;
    } cases[] = {
        {LE({1, 0, 12}), 0},
        {LE({2, 0, 12}), kErrIPCUnknownVersion},
        {LE({0, 0, 12}), kErrIPCUnknownVersion},
        {LE({1, 0, 11}), kErrIPCUnknownVersion},
        {LE({1, 0, 30}) + std::string(40, '\0'), kErrIPCUnknownVersion},              // not whole entries
        {LE({1, 0, 24}) + std::string(8, '\0'), kErrIPCUnknownVersion},               // past the data
        {LE({1, 0, kRegistryLength + 12}) + full, kErrIPCUnknownVersion},             // more than 256 entries
        {LE({1, 0, 0xFFFFFFF0u}) + full, kErrIPCUnknownVersion},
        {LE({1, 0, kRegistryLength}) + full, 0},
        {std::string("\x01\0\0", 3), kErrIPCUnknownVersion},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRegistryCode(c.data), c.code) << c.data.size();
}

// Queue data starts with an 8-byte header of version and end offset. Records follow it, each
// holding type, length, sender, message, payload length and payload, where the length counts the
// bytes after the first two words.
TEST(BusFormat, QueueReadsWholeRecordsOnly) {
    const std::string a = MakeRecord(5, 145, GBuffer("one"));
    const std::string b = MakeRecord(6, 146, GBuffer(""));
    // Type 7 with a 4-byte body: a record of unknown type is stepped over by its length.
    const std::string unknown = LE({7, 4, 0xAAAA});
    const std::string mismatch = LE({1, 16, 5, 145, 3}) + "four";  // payload length says 3, record says 4
    // A type-1 record whose length of 4 is too short for sender, message and payload length, so it
    // is skipped as well.
    const std::string shortType1 = LE({1, 4, 0});
    auto queue = [](const std::string& records, std::uint32_t end, std::size_t size = 0) {
        std::string data = LE({1, end}) + records;
        data.resize(std::max(size, data.size()), '\0');
        return ParseQueue(data);
    };
    const std::string good = a + unknown + mismatch + shortType1 + b;
    // Only a and b come out, yet end covers every record, the skipped ones included.
    Queue q = queue(good, 8 + static_cast<std::uint32_t>(good.size()));
    ASSERT_EQ(q.messages.size(), 2u);
    EXPECT_EQ(q.messages[0].sender, 5u);
    EXPECT_EQ(q.messages[0].payload, GBuffer("one"));
    EXPECT_EQ(q.messages[1].message, 146u);
    EXPECT_EQ(q.end, 8 + good.size());
    EXPECT_TRUE(QueueContains(q, 145, GBuffer("one")));
    EXPECT_FALSE(QueueContains(q, 145, GBuffer("one!")));
    EXPECT_FALSE(QueueContains(q, 146, GBuffer("one")));

    // A record whose length runs past the end stops the reading; what came before stands.
    const std::string overrun = a + LE({1, 0xFFFFFFF0u, 1, 2, 3});
    // end is where reading stopped: just after a, before the record whose length overruns.
    q = queue(overrun, 8 + static_cast<std::uint32_t>(overrun.size()));
    EXPECT_EQ(q.messages.size(), 1u);
    EXPECT_EQ(q.end, 8 + a.size());
    // An end outside the data, or before the header's end, is an empty queue.
    for (std::uint32_t end : {0u, 7u, 9000u, 0xFFFFFFFFu}) {
        // The data is padded to 100 bytes, so 9000 lies outside it and 7 lies inside the 8-byte
        // header. Every one of these ends gives an empty queue with end reset to 8.
        q = queue(a, end, 100);
        EXPECT_TRUE(q.messages.empty()) << end;
        EXPECT_EQ(q.end, 8u) << end;
    }
    // A partial record header at the end is not read.
    q = queue(a + std::string("\x01\0\0", 3), 8 + static_cast<std::uint32_t>(a.size()) + 3);
    EXPECT_EQ(q.messages.size(), 1u);
    // Another version, or data shorter than the header, is an error rather than an empty queue.
    EXPECT_THROW(ParseQueue(LE({2, 8})), GSimpleException);
    EXPECT_THROW(ParseQueue("\x01\0"), GSimpleException);
}

// RecordStandsAt is true only if walking the records from the header lands on that offset before
// the end, and finds there the same bytes as the given record.
TEST(BusFormat, ARecordStandsOnlyWhereTheWalkOverTheRecordsFindsIt) {
    const std::string mine = MakeRecord(5, 145, GBuffer("job"));
    const std::string other = MakeRecord(6, 145, GBuffer("other"));
    // Another record whose payload holds the bytes of mine, so that they lie at offset 8 + 20.
    const std::string carrier = MakeRecord(6, 145, GBuffer(mine));
    auto data = [](const std::string& records) {
        return LE({1, 8 + static_cast<std::uint32_t>(records.size())}) + records;
    };
    std::string withdrawn = mine;
    // Zeroing the first byte turns the little-endian type word 1 into 0, which is how this case
    // marks a record as withdrawn.
    withdrawn[0] = '\0';
    const struct {
        const char* what;
        std::string data;
        std::uint32_t offset;
        bool stands;
    } cases[] = {
        {"first record", data(mine + other), 8, true},
        {"after another", data(other + mine), 8 + static_cast<std::uint32_t>(other.size()), true},
        {"another record there", data(other + other), 8, false},
        {"inside another's payload", data(carrier), 8 + kRecordHeader, false},
        {"marked withdrawn", data(withdrawn + other), 8, false},
        {"past the end", LE({1, 8}) + mine, 8, false},
        {"cut short by the end", LE({1, 8 + static_cast<std::uint32_t>(mine.size()) - 1}) + mine, 8, false},
        {"another version", LE({2, 8 + static_cast<std::uint32_t>(mine.size())}) + mine, 8, false},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordStandsAt(c.data, c.offset, mine), c.stands) << c.what;
}

using BusBlocks = bustest::IPCTest;

// A sender takes back only its own record, and only while nobody took it; no other record moves.
TEST_F(BusBlocks, WithdrawTakesBackOnlyARecordStillQueued) {
    enum class After { kNothing, kAnotherRecord, kDrain, kDrainAndRefill };
    const struct {
        const char* what;
        After after;
        bool withdrawn;
        std::vector<std::string> left;  // payloads a reader gets afterwards
    } cases[] = {
        {"the last record", After::kNothing, true, {"before"}},
        {"a record before another", After::kAnotherRecord, true, {"before", "later"}},
        {"taken by a reader", After::kDrain, false, {}},
        {"taken, its place reused", After::kDrainAndRefill, false, {"before", "mine"}},
    };
    // Each case bumps the registration, so it opens its own queue block named by process and
    // registration, and earlier cases leave nothing in it.
    std::uint32_t registration = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GPPIPCQueue queue(GString(), 1234, ++registration);
        ASSERT_TRUE(queue.Write(8, 145, GBuffer("before"), false));
        GPPIPCQueue::Placement placed;
        // The Placement records where the record went, so that Holds and Withdraw can look for it
        // there later.
        ASSERT_TRUE(queue.Write(9, 145, GBuffer("mine"), false, &placed));
        EXPECT_TRUE(queue.Holds(placed));
        GPPIPCQueue::Placement later;
        if (c.after == After::kAnotherRecord) {
            ASSERT_TRUE(queue.Write(10, 145, GBuffer("later"), false, &later));
        }
        if (c.after == After::kDrain || c.after == After::kDrainAndRefill) queue.Drain();
        // Another sender's records, the same payload where mine stood.
        if (c.after == After::kDrainAndRefill) {
            ASSERT_TRUE(queue.Write(10, 145, GBuffer("before"), false));
            // Sender 8's "before" and sender 10's "before" have the same length, so sender 10's
            // "mine" lands where sender 9's stood. It differs only in the sender, and Withdraw
            // must leave it in place.
            ASSERT_TRUE(queue.Write(10, 145, GBuffer("mine"), false));
        }
        EXPECT_EQ(queue.Withdraw(placed), c.withdrawn);
        EXPECT_FALSE(queue.Holds(placed));
        EXPECT_FALSE(queue.Withdraw(placed)) << "a second time";
        if (c.after == After::kAnotherRecord) {
            EXPECT_TRUE(queue.Holds(later)) << "the later record stays where it was";
        }
        std::vector<std::string> left;
        // Draining shows what is left, in order; a withdrawn record is never handed out.
        for (const Message& m : queue.Drain()) left.push_back(m.payload.Bytes());
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(BusBlocks, QueueTakesAtMostWhatAnEmptyQueueHolds) {
    GPPIPCQueue queue(GString(), 1234, 77);
    EXPECT_TRUE(bustest::ObjectExists("MrvShDP1234MQ77"));
    // 8-byte queue header + 20-byte record header + 32740 payload bytes = 32768. This is the
    // largest payload that fits, and one byte more does not.
    EXPECT_FALSE(queue.Write(9, 145, GBuffer(std::string(32741, 'x')), true));
    EXPECT_TRUE(queue.Write(9, 145, GBuffer(std::string(32740, 'x')), true));
    EXPECT_FALSE(queue.Write(9, 146, GBuffer(""), true));  // full now
    const auto messages = queue.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].payload.Size(), 32740u);
    EXPECT_TRUE(queue.Write(9, 146, GBuffer(""), true));
}

TEST_F(BusBlocks, DuplicateCheckWritesAQueuedMessageOnce) {
    GPPIPCQueue queue(GString(), 1234, 78);
    EXPECT_TRUE(queue.Write(9, 145, GBuffer("job"), true));
    // With the check on, a record with the same message number and payload counts as present
    // whatever its sender, so nothing new is added.
    EXPECT_TRUE(queue.Write(10, 145, GBuffer("job"), true));   // already there: counts as written
    EXPECT_TRUE(queue.Write(9, 146, GBuffer("job"), true));    // another identifier
    EXPECT_TRUE(queue.Write(9, 145, GBuffer("job"), false));   // no check asked
    const auto messages = queue.Drain();
    // Three records: the first 145, the 146 and the unchecked 145. The duplicate from sender 10
    // never entered.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].message, 146u);
    EXPECT_TRUE(queue.Drain().empty());
}

TEST_F(BusBlocks, DrainEmptiesAQueueWithForeignOrDamagedContent) {
    GPPIPCQueue queue(GString(), 1234, 79);
    // A second handle on the same block writes raw bytes behind the queue's back.
    GSharedMemoryBase raw(GString(), GPPIPCQueue::GetID(1234, 79));
    // An unknown type-3 record of 4 bytes comes before one real record, so the first drain must
    // also step over a foreign record.
    const std::string records = LE({3, 4, 0}) + MakeRecord(2, 145, GBuffer("a"));
    auto put = [&](const std::string& header, const std::string& body) {
        raw.SetCursor(0);
        raw.Write(header.data(), static_cast<std::uint32_t>(header.size()));
        raw.Write(body.data(), static_cast<std::uint32_t>(body.size()));
    };
    auto end = [&] {
        raw.SetCursor(4);
        return raw.ReadUInt32();
    };
    put(LE({1, 8 + static_cast<std::uint32_t>(records.size())}), records);
    EXPECT_EQ(queue.Drain().size(), 1u);
    EXPECT_EQ(end(), 8u);

    put(LE({5, 20}), records);  // another version: nothing is read, the queue starts afresh
    // While the version is foreign, writing throws. Drain, however, rewrites the header as version
    // 1 and an empty queue.
    EXPECT_THROW(queue.Write(1, 145, GBuffer("b"), true), GSimpleException);
    EXPECT_TRUE(queue.Drain().empty());
    raw.SetCursor(0);
    EXPECT_EQ(raw.ReadUInt32(), 1u);
    EXPECT_EQ(end(), 8u);

    put(LE({1, 40000}), records);  // an end past the block: written as if empty
    EXPECT_TRUE(queue.Write(1, 145, GBuffer("b"), true));
    // The new record starts at 8, and its 20-byte record header plus one payload byte gives 29.
    EXPECT_EQ(end(), 8u + 21u);
    const auto messages = queue.Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].payload, GBuffer("b"));
}

TEST_F(BusBlocks, RegistryRegistersRemovesAndPurgesTheDead) {
    GPPIPCRegistry registry(GString(), "GIPCTest_PP", true);
    std::vector<Entry> removed;
    // Register takes a process id, a test for ended processes (empty here) and a list that
    // receives the entries it dropped. It returns a nonzero registration identifier.
    const std::uint32_t a = registry.Register(100, {}, removed);
    const std::uint32_t c = registry.Register(200, {}, removed);
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(removed.empty());
    // A registration replaces what stands under its process id: entries of an ended
    // process whose id has come round again.
    const std::uint32_t b = registry.Register(100, {}, removed);
    EXPECT_NE(a, b);
    EXPECT_EQ(removed, (std::vector<Entry>{{100, a, 0}}));
    EXPECT_EQ(registry.GetRegistrations(100), (std::vector<std::uint32_t>{b}));
    registry.SetBusy(100, b, true);
    // The replaced entry goes and the new one is added at the end, so process 200 now comes first.
    EXPECT_EQ(registry.GetEntries()[1], (Entry{100, b, 1}));
    EXPECT_EQ(registry.GetEntries()[0], (Entry{200, c, 0}));
    // Removing the old registration a finds nothing. Remove returns the entries it took away.
    EXPECT_EQ(registry.Remove(100, a).size(), 0u);
    EXPECT_EQ(registry.Remove(200, c).size(), 1u);
    EXPECT_FALSE(registry.HasEntry(200, c));
    EXPECT_TRUE(registry.HasEntry(100, b));

    // Registering drops the entries of processes that have ended.
    const std::uint32_t d = registry.Register(200, {}, removed);
    // removed still holds the earlier entry, so it is cleared before the call whose drops are
    // checked.
    removed.clear();
    // The predicate says process 200 has ended, so registering 300 drops 200's entry d.
    registry.Register(300, [](std::uint32_t p) { return p == 200; }, removed);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].registration, d);
    EXPECT_TRUE(registry.GetRegistrations(200).empty());

    // What the owner prepares comes before its entry; when that fails, no entry stands and
    // the next try draws another identifier.
    std::uint32_t tried = 0;
    EXPECT_EQ(mrvtest::ErrorCodeOf([&] {
                  // The fifth argument runs with the new identifier before the entry is written.
                  // An error thrown there leaves the registry unchanged and reaches the caller.
                  registry.Register(400, {}, removed, [&](std::uint32_t id) {
                      tried = id;
                      EXPECT_FALSE(registry.HasEntry(400, id));
                      throw GSimpleException(kErrShMemSize);
                  });
              }),
              kErrShMemSize);
    EXPECT_TRUE(registry.GetRegistrations(400).empty());
    EXPECT_NE(registry.Register(400, {}, removed), tried);
    EXPECT_EQ(registry.RemoveProcess(100).size(), 1u);
    EXPECT_EQ(registry.GetEntries().size(), 2u);
}

TEST_F(BusBlocks, RegistryHoldsAtMost256Entries) {
    GPPIPCRegistry registry(GString(), "GIPCTest_PP", true);
    std::vector<Entry> removed;
    for (int i = 0; i < 256; ++i) registry.Register(1000 + i, {}, removed);
    try {
        registry.Register(5, {}, removed);
        FAIL() << "a 257th entry was taken";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), kErrShMemTooMany);
    }
    EXPECT_EQ(registry.GetEntries().size(), 256u);
}

TEST_F(BusBlocks, RegistryOfAnotherVersionIsRefused) {
    // Kept open: where blocks end with their last handle the registry would go with it.
    GPPIPCRegistry registry(GString(), "GIPCTest_PP", true);
    GSharedMemoryBase raw(GString(), "GIPCTest_PP");
    // Overwrites the first word, the version, with 2 through a raw handle.
    raw.WriteUInt32(2);
    try {
        // Opening the registry again reads the foreign version, and must refuse it with both the
        // code and its message.
        GPPIPCRegistry again(GString(), "GIPCTest_PP", true);
        FAIL();
    } catch (const GException& e) {
        EXPECT_EQ(e.GetCode(), kErrIPCUnknownVersion);
        EXPECT_STREQ(e.what(), "Unknown IPC version");
    }
}

}  // namespace
