// Journal size presets: the known numbers set the size, every other number
// only the resolution, and every preset is a size a journal accepts.
#include <gtest/gtest.h>

#include "engine/JournalSizePresets.h"

namespace tamborelle {
namespace {

// Checks the lookup from a preset number to a journal's width, height and resolution. Get fills
// the three fields with -1, -2 and -3 before the call, so a field the lookup leaves alone can be
// told from one it sets. The tests cover known numbers, numbers outside the table, and a sweep
// from the first preset to the last.
JournalSizePreset Get(std::uint32_t preset) {
    JournalSizePreset size{-1, -2, -3};
    GetJournalSizePreset(preset, size.width, size.height, size.dpi);
    return size;
}

TEST(JournalSizePresetsTest, KnownNumbersSetTheSizeAndResolution) {
    struct Case {
        std::uint32_t preset;
        std::int32_t width, height, dpi;
    };
    const Case cases[] = {
        {1, 1024, 720, 96},    {4, 1366, 768, 135},   {5, 1536, 700, 96},    {7, 2048, 1536, 264},
        {14, 4096, 2160, 96},  {24, 4962, 3508, 300}, {25, 3508, 4962, 300}, {32, 1650, 1225, 150},
        {39, 1748, 1182, 300}, {46, 4096, 2160, 96},  {48, 4096, 3112, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        const auto size = Get(c.preset);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.dpi, c.dpi);
    }
}

TEST(JournalSizePresetsTest, OtherNumbersSetOnlyTheResolution) {
    // 0 and 49 lie just outside the known numbers 1 and 48, and the largest unsigned value would
    // turn into -1 if read as signed.
    for (const std::uint32_t preset : {0u, 49u, 1000u, 0xffffffffu}) {
        SCOPED_TRACE(preset);
        const auto size = Get(preset);
        EXPECT_EQ(size.width, -1);
        EXPECT_EQ(size.height, -2);
        EXPECT_EQ(size.dpi, 96);
    }
}

TEST(JournalSizePresetsTest, EveryPresetIsASizeAJournalAccepts) {
    // The minimums start high and the maximums at 0, so the first preset replaces them. A preset
    // without a size would pull the minimum width down to -1 and fail the check below.
    std::int32_t minWidth = 1 << 30, minHeight = 1 << 30, maxWidth = 0, maxHeight = 0;
    for (std::uint32_t preset = kFirstJournalSizePreset; preset <= kLastJournalSizePreset; ++preset) {
        SCOPED_TRACE(preset);
        const auto size = Get(preset);
        EXPECT_GE(size.dpi, 72);
        EXPECT_LE(size.dpi, 1000);
        minWidth = std::min(minWidth, size.width);
        maxWidth = std::max(maxWidth, size.width);
        minHeight = std::min(minHeight, size.height);
        maxHeight = std::max(maxHeight, size.height);
    }
    // The limits of the journal metadata, reached exactly by presets 1, 5, 24 and 25.
    EXPECT_EQ(minWidth, 1024);
    EXPECT_EQ(minHeight, 700);
    EXPECT_EQ(maxWidth, 4962);
    EXPECT_EQ(maxHeight, 4962);
}

}  // namespace
}  // namespace tamborelle
