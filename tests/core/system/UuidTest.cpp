// Identifier comparison, random version-4 generation and the GUID file name.
#include "core/system/Uuid.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tamborelle {
namespace {

// Builds identifiers from text, by generation and by editing raw bytes, then compares them and
// turns them into file names. Generated values are random, so their tests check the fixed bits,
// the character set and that none repeats. Sets detect the repeats, which relies on Uuid having an
// ordering.
TEST(UuidTest, NilAndComparisons) {
    Uuid nil;
    // A non-zero byte gives CopyNilUuid something to clear.
    nil.data[3] = 7;
    CopyNilUuid(nil);
    EXPECT_TRUE(IsNilUuid(nil));
    EXPECT_TRUE(IsNilUuid(kNilUuid));
    EXPECT_TRUE(UuidEquals(nil, kNilUuid));
    EXPECT_FALSE(UuidDiffers(nil, kNilUuid));

    Uuid a = boost::uuids::string_generator()("0f1e2d3c-4b5a-4697-8877-665544332211");
    Uuid b = a;
    EXPECT_TRUE(UuidEquals(a, b));
    b.data[15] ^= 1;  // only the last byte
    EXPECT_TRUE(UuidDiffers(a, b));
    EXPECT_FALSE(UuidEquals(a, b));
    EXPECT_FALSE(IsNilUuid(a));
}

TEST(UuidTest, GeneratedIdentifiersAreVersion4AndDistinct) {
    std::set<Uuid> seen;
    for (int i = 0; i < 1000; ++i) {
        Uuid id;
        GenerateRandomUuid(id);
        // The version is the high four bits of byte 6, the variant the top two bits of byte 8
        // (binary 10).
        EXPECT_EQ(id.data[6] >> 4, 4);
        EXPECT_EQ(id.data[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(id).second);
    }
}

TEST(UuidTest, GenerationFromManyThreadsStaysDistinct) {
    std::mutex mutex;
    std::set<Uuid> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                Uuid id;
                GenerateRandomUuid(id);
                // Taken after the generation, so the four threads generate concurrently and just
                // the set is guarded.
                std::lock_guard lock(mutex);
                seen.insert(id);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(UuidTest, GuidFileNameForm) {
    // Braces and capitals in the input do not reach the file name.
    const Uuid id = boost::uuids::string_generator()("{0F1E2D3C-4B5A-4697-8877-665544332211}");
    EXPECT_EQ(GuidFileName(id), u"0f1e2d3c_4b5a_4697_8877_665544332211");
    EXPECT_EQ(GuidFileName(kNilUuid), u"00000000_0000_0000_0000_000000000000");

    const std::u16string name = NewGuidFileName();
    ASSERT_EQ(name.size(), 36u);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        // Groups of 8, 4, 4, 4 and 12 digits put the separators at 8, 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(c, u'_') << i;
        } else {
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << i;
        }
    }
    EXPECT_NE(NewGuidFileName(), name);
}

}  // namespace
}  // namespace tamborelle
