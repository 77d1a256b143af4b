// Records and counters carried in page records and the undo store (selection
// mask record, edit counters) and the queue of selection edits with its
// merging pop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "layers/EditStatistics.h"
#include "layers/SelectionMask.h"
#include "layers/SelectionMaskRecord.h"
#include "layers/StateModificationQueue.h"

namespace tamborelle::test {
namespace {

// Takes selection records, edit counters and queued selection edits through their round trips.
// MaskRecordBytes and ReadBack turn a mask record into bytes and back, and the tests alter or
// shorten the bytes in between to reach input the writer would not produce. The counter tests read
// one written buffer under several versions. The queue tests build entries with Entry, then
// compare what Pop returns with the order and the gestures that were pushed, at the end with a
// producer on its own thread.
std::vector<std::uint8_t> MaskRecordBytes(const SelectionMaskRecord& record) {
    DataWriter writer;
    record.Write(writer);
    return writer.DetachBuffer();
}

// Reads one record and expects the reader to be used up, since bytes left over would shift
// whatever follows the record in a longer stream. The check is an EXPECT because a fatal assertion
// cannot be used in a function that returns a value.
SelectionMaskRecord ReadBack(std::vector<std::uint8_t> bytes) {
    DataReader reader(std::move(bytes));
    SelectionMaskRecord record;
    record.Read(reader);
    EXPECT_EQ(reader.UnconsumedBufferLength(), 0u);
    return record;
}

TEST(SelectionMaskRecordTest, RoundTripsIn52BytesWithTheFlagOrderOfTheFile) {
    SelectionMaskRecord record;
    record.maskId = 12;
    record.creationTime = 1700000000;
    // A negative time has to survive, so the field must be stored and read as signed.
    record.modificationTime = -5;
    record.visibleBounds = LongRect{1, 2, 30, 40};
    record.fillOpacity = 0.25f;
    record.isBlank = false;
    record.backingFileCurrent = true;
    record.isFull = true;
    record.fourthFlag = true;
    record.softEdges = true;
    record.boundsState = 2;
    const std::vector<std::uint8_t> bytes = MaskRecordBytes(record);
    // Fatal, because the fixed offsets below are read from this buffer.
    ASSERT_EQ(bytes.size(), SelectionMaskRecord::kBytes);
    EXPECT_EQ(bytes[0], 12);
    EXPECT_EQ(bytes[48], 2);  // bounds state before soft edges
    EXPECT_EQ(bytes[49], 1);
    EXPECT_EQ(ReadBack(bytes), record);
}

TEST(SelectionMaskRecordTest, ReaderClampsOpacityAndReadsOnlyOneAsTrue) {
    struct Case {
        float opacity;
        std::uint8_t flag;
        std::uint8_t state;
        float wantOpacity;
        bool wantFlag;
        std::int32_t wantState;
    };
    // Opacity is limited to 0..1 and NaN becomes 0. For flags, 2 and 255 read as false just like
    // 0. Bounds states 1 and 2 are kept, while the unknown 3 falls back to 0.
    const Case cases[] = {
        {-0.5f, 1, 1, 0.0f, true, 1},
        {1.25f, 2, 3, 1.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), 255, 2, 0.0f, false, 2},
    };
    for (const Case& c : cases) {
        SelectionMaskRecord record;
        record.fillOpacity = c.opacity;
        std::vector<std::uint8_t> bytes = MaskRecordBytes(record);
        // A bool cannot hold 2 or 255, so the flags are patched in the bytes: four of them at 44
        // to 47, then the bounds state at 48 and soft edges at 49.
        for (std::size_t at = 44; at < 48; ++at) {
            bytes[at] = c.flag;
        }
        bytes[48] = c.state;
        bytes[49] = c.flag;
        const SelectionMaskRecord read = ReadBack(bytes);
        EXPECT_EQ(read.fillOpacity, c.wantOpacity);
        EXPECT_EQ(read.isBlank, c.wantFlag);
        EXPECT_EQ(read.backingFileCurrent, c.wantFlag);
        EXPECT_EQ(read.softEdges, c.wantFlag);
        EXPECT_EQ(read.boundsState, c.wantState);
    }
}

TEST(SelectionMaskRecordTest, TruncatedRecordThrows) {
    std::vector<std::uint8_t> bytes = MaskRecordBytes(SelectionMaskRecord{});
    // One byte short of the 52 of a full record.
    bytes.resize(51);
    DataReader reader(std::move(bytes));
    SelectionMaskRecord record;
    EXPECT_ANY_THROW(record.Read(reader));
}

TEST(SelectionMaskRecordTest, EmptyRecordMeansNoMaskAndFileNamesAreUnpadded) {
    EXPECT_FALSE(SelectionMaskRecord{}.HasMask());
    EXPECT_EQ(SelectionMask::MakeFileName(3, 12), u"3_12.msk");
    // The mask id here is 2^32, one more than 32 bits can hold; a narrower type would turn it into
    // 0 and let two masks share a file name.
    EXPECT_EQ(SelectionMask::MakeFileName(0xFFFFFFFFu, 4294967296u), u"4294967295_4294967296.msk");
}

// Bounds of what is selected: an inverted mask selects everything its set
// pixels leave out, so with none set the whole page (nothing only when full).
TEST(SelectionMaskTest, InvertedMaskReportsTheWholePageUnlessEverythingIsSet) {
    struct Case {
        LongRect kept;
        bool inverted;
        bool full;
        LongRect want;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, false, false, {0, 0, 0, 0}},  {{2, 3, 5, 6}, false, false, {2, 3, 5, 6}},
        {{0, 0, 0, 0}, true, false, {0, 0, 40, 30}}, {{2, 3, 5, 6}, true, false, {0, 0, 40, 30}},
        {{0, 0, 40, 30}, true, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SelectionMaskRecord record;
        record.maskId = 4;
        // Marks the rectangle set below as valid, so the bounds can be answered from the record
        // while GetBounds gets nullptr as its second argument.
        record.boundsState = SelectionMask::kBoundsKnown;
        record.visibleBounds = c.kept;
        record.isFull = c.full;
        const auto mask = SelectionMask::Create(1, 40, 30, GPUPixelFormat::R8, record, {}, nullptr);
        mask->SetInverted(c.inverted);
        // No row expects -1, so a call that left the output alone would fail even where all zeros
        // are wanted.
        LongRect out{-1, -1, -1, -1};
        mask->GetBounds(out, nullptr);
        EXPECT_EQ(out, c.want) << "inverted " << c.inverted << " full " << c.full;
    }
}

TEST(EditStatisticsTest, KindsReachTheirCountersAndKindsAbove22AreIgnored) {
    EditStatistics statistics;
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 0},   {7, 7},   {9, 32},  {11, 9}, {14, 34},
                                                           {16, 56}, {20, 37}, {21, 37}, {22, 58}};
    for (const auto& [kind, counter] : cases) {
        // Read afresh for each row because kinds 20 and 21 share counter 37: the second of them
        // starts from 1 and must reach 2.
        const std::uint64_t before = statistics.counters[counter];
        statistics.Increment(kind);
        EXPECT_EQ(statistics.counters[counter], before + 1) << "kind " << kind;
    }
    const EditStatistics kept = statistics;
    statistics.Increment(23);
    // Comparing the whole object shows that an unknown kind moves no counter at all.
    EXPECT_EQ(statistics, kept);
}

TEST(EditStatisticsTest, OlderVersionsReadFewerCountersAndZeroTheRest) {
    EditStatistics written;
    for (std::size_t i = 0; i < EditStatistics::kCounterCount; ++i) {
        // Offset by 100 so that no written counter is 0 and a value that was read cannot be
        // mistaken for one that was zeroed.
        written.counters[i] = i + 100;
    }
    DataWriter writer;
    written.Write(writer);
    const std::vector<std::uint8_t> bytes = writer.DetachBuffer();
    ASSERT_EQ(bytes.size(), EditStatistics::kBytes);
    // Versions 0 and 1 carry 16 counters, 2 carries 34, 3 carries 56, and 4 or later 59. An
    // unknown newer version such as 9 is read like 4.
    for (const auto& [version, count] :
         {std::pair{0u, 16u}, {1u, 16u}, {2u, 34u}, {3u, 56u}, {4u, 59u}, {9u, 59u}}) {
        DataReader reader(bytes);
        EditStatistics read;
        // Old contents that Read must replace: counters beyond the version's count have to end at
        // 0, not stay at 7.
        read.counters.fill(7);
        read.Read(reader, version);
        // Only the version's own counters may be consumed. Version 2 takes 34 * 8 = 272 bytes and
        // leaves the rest.
        EXPECT_EQ(reader.UnconsumedBufferLength(), EditStatistics::kBytes - count * 8u);
        for (std::size_t i = 0; i < EditStatistics::kCounterCount; ++i) {
            EXPECT_EQ(read.counters[i], i < count ? i + 100 : 0) << "version " << version << " counter " << i;
        }
    }
}

// Builds an entry with a single point whose x is the tag. After a merge the tag tells which of the
// pushed entries supplied the points.
StateModification Entry(std::int32_t kind, std::uint8_t flags, std::uint64_t serial, double tag = 0.0) {
    StateModification entry;
    entry.kind = kind;
    entry.record.flags = flags;
    entry.record.editSerial = serial;
    entry.points.push_back(DoublePoint{tag, 0.0});
    return entry;
}

// One row: the entries pushed before one drain (kind, flags, gesture serial),
// and what the drain hands out (tag of the entry taken, its merged flags).
TEST(StateModificationQueueTest, PopMergesOnlyTheOpenRunOfOneGesture) {
    using EditRecord = StateModificationRecord;
    constexpr std::int32_t M = StateModification::kMarquee;
    constexpr std::int32_t L = StateModification::kLasso;
    constexpr std::int32_t C = StateModification::kSelectionCommand;
    constexpr std::uint8_t B = EditRecord::kBegin, U = EditRecord::kInProgress, E = EditRecord::kCommit,
                           X = EditRecord::kCancel;
    struct Pushed {
        std::int32_t kind;
        std::uint8_t flags;
        std::uint64_t serial;
    };
    struct Popped {
        double tag;
        std::uint8_t flags;
    };
    struct Case {
        const char* name;
        std::vector<Pushed> pushed;
        std::vector<Popped> popped;
    };
    // A merged entry keeps the newest points and the union of the flags. In the first row tags 0
    // to 3 share a kind and a serial, so one pop gives tag 3 with begin, in-progress and commit
    // set. A run ends after a commit or cancel, and before another kind or serial; commands come
    // out one by one.
    const Case cases[] = {
        {"3 2 2 4 of one gesture", {{M, B | U, 1}, {M, U, 1}, {M, U, 1}, {M, E, 1}}, {{3, B | U | E}}},
        {"3 2 4 then a new gesture's 3",
         {{M, B | U, 1}, {M, U, 1}, {M, E, 1}, {M, B | U, 2}},
         {{2, B | U | E}, {3, B | U}}},
        {"cancel then a new gesture's begin",
         {{M, B | U, 1}, {M, X, 1}, {M, B | U, 2}},
         {{1, B | U | X}, {2, B | U}}},
        {"a cancel closes even a run of the same serial", {{M, X, 1}, {M, U, 1}}, {{0, X}, {1, U}}},
        {"an open gesture never swallows the next one's begin",
         {{M, B | U, 1}, {M, B | U, 2}},
         {{0, B | U}, {1, B | U}}},
        {"a lasso after a marquee", {{M, B | U, 1}, {L, U, 1}}, {{0, B | U}, {1, U}}},
        {"commands never merge", {{C, 0, 1}, {C, 0, 1}, {M, U, 1}}, {{0, 0}, {1, 0}, {2, U}}},
        {"lasso updates of one gesture", {{L, B | U, 4}, {L, U, 4}, {L, E, 4}}, {{2, B | U | E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateModificationQueue queue;
        StateModification out;
        out.record.editSerial = 777;
        EXPECT_FALSE(queue.Pop(out));
        EXPECT_EQ(out.record.editSerial, 777u);  // an empty pop leaves out alone
        double tag = 0.0;
        // The whole row is pushed before the first pop, as only entries already waiting can be
        // merged.
        for (const Pushed& p : c.pushed) {
            ASSERT_TRUE(queue.Push(Entry(p.kind, p.flags, p.serial, tag++)));
        }
        for (const Popped& want : c.popped) {
            ASSERT_TRUE(queue.Pop(out));
            // The same object receives one pop after another, so its points must be replaced, not
            // appended to.
            ASSERT_EQ(out.points.size(), 1u);
            EXPECT_EQ(out.points[0].x, want.tag);
            EXPECT_EQ(out.record.flags, want.flags);
        }
        EXPECT_FALSE(queue.Pop(out));
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(StateModificationQueueTest, FullQueueRefusesAndKeepsTheEntry) {
    StateModificationQueue queue;
    for (std::size_t i = 0; i < StateModificationQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.Push(Entry(StateModification::kSelectionCommand, 0, i)));
    }
    StateModification extra = Entry(StateModification::kSelectionCommand, 0, 999);
    // std::move is only a cast; a refused Push must not take the contents. Callers depend on this
    // to offer the same entry again.
    EXPECT_FALSE(queue.Push(std::move(extra)));
    EXPECT_EQ(extra.record.editSerial, 999u);
}

TEST(StateModificationQueueTest, OneProducerAndOneConsumerSeeEveryEntryInOrder) {
    constexpr std::uint64_t kEntries = 20000;
    StateModificationQueue queue;
    std::thread producer([&] {
        for (std::uint64_t i = 0; i < kEntries; ++i) {
            // Built once outside the retry loop, which works because a refused Push leaves the
            // entry whole.
            StateModification entry = Entry(StateModification::kSelectionCommand, 0, i);
            while (!queue.Push(std::move(entry))) {
                std::this_thread::yield();
            }
        }
    });
    std::uint64_t expected = 0;
    StateModification out;
    while (expected < kEntries) {
        if (queue.Pop(out)) {
            // Commands do not merge, so serials must arrive without a gap or a repeat; a merging
            // kind could skip some.
            ASSERT_EQ(out.record.editSerial, expected);
            ASSERT_EQ(out.points.size(), 1u);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // The producer uses the queue by reference, so it has to finish before the queue is destroyed.
    // All its entries have been popped by now, so it cannot be stuck on a full queue.
    producer.join();
}

}  // namespace
}  // namespace tamborelle::test
