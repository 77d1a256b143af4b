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

std::vector<std::uint8_t> MaskRecordBytes(const SelectionMaskRecord& record) {
    DataWriter writer;
    record.Write(writer);
    return writer.DetachBuffer();
}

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
    const Case cases[] = {
        {-0.5f, 1, 1, 0.0f, true, 1},
        {1.25f, 2, 3, 1.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), 255, 2, 0.0f, false, 2},
    };
    for (const Case& c : cases) {
        SelectionMaskRecord record;
        record.fillOpacity = c.opacity;
        std::vector<std::uint8_t> bytes = MaskRecordBytes(record);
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
    bytes.resize(51);
    DataReader reader(std::move(bytes));
    SelectionMaskRecord record;
    EXPECT_ANY_THROW(record.Read(reader));
}

TEST(SelectionMaskRecordTest, EmptyRecordMeansNoMaskAndFileNamesAreUnpadded) {
    EXPECT_FALSE(SelectionMaskRecord{}.HasMask());
    EXPECT_EQ(SelectionMask::MakeFileName(3, 12), u"3_12.msk");
    EXPECT_EQ(SelectionMask::MakeFileName(0xFFFFFFFFu, 4294967296u), u"4294967295_4294967296.msk");
}

TEST(EditStatisticsTest, KindsReachTheirCountersAndKindsAbove22AreIgnored) {
    EditStatistics statistics;
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 0},   {7, 7},   {9, 32},  {11, 9}, {14, 34},
                                                           {16, 56}, {20, 37}, {21, 37}, {22, 58}};
    for (const auto& [kind, counter] : cases) {
        const std::uint64_t before = statistics.counters[counter];
        statistics.Increment(kind);
        EXPECT_EQ(statistics.counters[counter], before + 1) << "kind " << kind;
    }
    const EditStatistics kept = statistics;
    statistics.Increment(23);
    EXPECT_EQ(statistics, kept);
}

TEST(EditStatisticsTest, OlderVersionsReadFewerCountersAndZeroTheRest) {
    EditStatistics written;
    for (std::size_t i = 0; i < EditStatistics::kCounterCount; ++i) {
        written.counters[i] = i + 100;
    }
    DataWriter writer;
    written.Write(writer);
    const std::vector<std::uint8_t> bytes = writer.DetachBuffer();
    ASSERT_EQ(bytes.size(), EditStatistics::kBytes);
    for (const auto& [version, count] :
         {std::pair{0u, 16u}, {1u, 16u}, {2u, 34u}, {3u, 56u}, {4u, 59u}, {9u, 59u}}) {
        DataReader reader(bytes);
        EditStatistics read;
        read.counters.fill(7);
        read.Read(reader, version);
        EXPECT_EQ(reader.UnconsumedBufferLength(), EditStatistics::kBytes - count * 8u);
        for (std::size_t i = 0; i < EditStatistics::kCounterCount; ++i) {
            EXPECT_EQ(read.counters[i], i < count ? i + 100 : 0) << "version " << version << " counter " << i;
        }
    }
}

StateModification Entry(std::int32_t kind, std::uint8_t flags, std::uint64_t serial) {
    StateModification entry;
    entry.kind = kind;
    entry.record.flags = flags;
    entry.record.editSerial = serial;
    entry.points.push_back(DoublePoint{static_cast<double>(serial), 0.0});
    return entry;
}

TEST(StateModificationQueueTest, PopMergesUpdatesOfOneEditIntoTheNewest) {
    using EditRecord = StateModificationRecord;
    StateModificationQueue queue;
    StateModification out;
    EXPECT_FALSE(queue.Pop(out));
    ASSERT_TRUE(queue.Push(Entry(StateModification::kMarquee, EditRecord::kBegin, 1)));
    ASSERT_TRUE(queue.Push(Entry(StateModification::kMarquee, EditRecord::kInProgress, 2)));
    ASSERT_TRUE(queue.Push(Entry(StateModification::kMarquee, EditRecord::kCommit, 3)));
    // A committed edit is never merged into the next one.
    ASSERT_TRUE(queue.Push(Entry(StateModification::kMarquee, EditRecord::kBegin, 4)));
    ASSERT_TRUE(queue.Push(Entry(StateModification::kLasso, EditRecord::kInProgress, 5)));
    ASSERT_TRUE(queue.Push(Entry(StateModification::kSelectionCommand, 0, 6)));
    ASSERT_TRUE(queue.Push(Entry(StateModification::kSelectionCommand, 0, 7)));

    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.record.editSerial, 3u);
    EXPECT_EQ(out.record.flags, EditRecord::kBegin | EditRecord::kInProgress | EditRecord::kCommit);
    ASSERT_EQ(out.points.size(), 1u);
    EXPECT_EQ(out.points[0].x, 3.0);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.record.editSerial, 4u);  // the lasso that follows is another kind
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.record.editSerial, 5u);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.record.editSerial, 6u);  // commands are never merged
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.record.editSerial, 7u);
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(StateModificationQueueTest, FullQueueRefusesAndKeepsTheEntry) {
    StateModificationQueue queue;
    for (std::size_t i = 0; i < StateModificationQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.Push(Entry(StateModification::kSelectionCommand, 0, i)));
    }
    StateModification extra = Entry(StateModification::kSelectionCommand, 0, 999);
    EXPECT_FALSE(queue.Push(std::move(extra)));
    EXPECT_EQ(extra.record.editSerial, 999u);
}

TEST(StateModificationQueueTest, OneProducerAndOneConsumerSeeEveryEntryInOrder) {
    constexpr std::uint64_t kEntries = 20000;
    StateModificationQueue queue;
    std::thread producer([&] {
        for (std::uint64_t i = 0; i < kEntries; ++i) {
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
            ASSERT_EQ(out.record.editSerial, expected);
            ASSERT_EQ(out.points.size(), 1u);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
}

}  // namespace
}  // namespace tamborelle::test
