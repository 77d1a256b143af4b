// The budget derivations: device limits by feature level and memory, memory figures,
// undo depth and layer limits, including the figures below the reserves.
#include "gpu/GPUCapabilities.h"

#include <gtest/gtest.h>

namespace tamborelle {
namespace {

// Pins the arithmetic that turns memory sizes and feature levels into working limits. The
// derivations are called with plain numbers, so no device is needed and the rows can describe
// hardware that is not present. Larger groups of inputs are tables run by a loop, while single
// thresholds are checked directly. Many inputs sit on or next to a boundary, or below a reserve,
// because that is where a changed comparison or an unsigned subtraction would show.
constexpr std::uint64_t GB = 1'000'000'000;
// Decimal and binary units are kept apart on purpose: one GiB is 1,073,741,824 bytes, about 7
// percent more than GB. The 1ull makes the shift 64-bit.
constexpr std::uint64_t GiB = 1ull << 30;

TEST(GPUCapabilitiesTest, ShaderModelAndFirstLayersPerPass) {
    EXPECT_EQ(ShaderModelForFeatureLevel(GPUFeatureLevel::Level9_2), 2u);
    EXPECT_EQ(ShaderModelForFeatureLevel(GPUFeatureLevel::Level9_3), 3u);
    EXPECT_EQ(ShaderModelForFeatureLevel(GPUFeatureLevel::Level10_1), 4u);
    EXPECT_EQ(ShaderModelForFeatureLevel(GPUFeatureLevel::Level11_0), 5u);
    EXPECT_EQ(ShaderModelForFeatureLevel(GPUFeatureLevel::Level12_1), 5u);
    // 3/4 of system memory against 1.5 GB and 1.1 GB.
    EXPECT_EQ(LayersPerPassForSystemMemory(2'000'000'004), 32u);
    // The comparison is strict. Three quarters of 2,000,000,000 is exactly 1.5 GB and gives 16,
    // while four bytes more come to 1,500,000,003 and give 32.
    EXPECT_EQ(LayersPerPassForSystemMemory(2'000'000'000), 16u);
    EXPECT_EQ(LayersPerPassForSystemMemory(1'466'666'668), 16u);
    // Three quarters of this is just under 1,100,000,000, so it falls to 8; two bytes more give
    // 1,100,000,001 and stay at 16.
    EXPECT_EQ(LayersPerPassForSystemMemory(1'466'666'666), 8u);
    EXPECT_EQ(LayersPerPassForSystemMemory(0), 8u);
}

// A row of inputs and expected limits. The 16-bit float and 16-bit normalised formats are expected
// to agree, so capable and useFlags each stand for a pair of results.
struct LimitCase {
    const char* name;
    GPUDeviceLimitInputs in;
    bool capable;
    bool useFlags;
    bool multiLayer;
    std::uint32_t maxPage;
    std::uint32_t layersPerPass;
};

TEST(GPUCapabilitiesTest, DeviceLimitsTable) {
    using L = GPUFeatureLevel;
    // The inputs are feature level, vendor, video memory, budget and system memory, in that order.
    // Most rows change one of them against the discrete 4 GB row, so a failure points at one rule.
    // The KiB products are computed as int: 1,200,000 x 1024 = 1,228,800,000 still fits, but
    // 2,100,000 x 1024 would pass the limit of 2,147,483,647 and overflow, so a larger figure
    // needs a 64-bit operand.
    const LimitCase cases[] = {
        {"level 9.3, 2 GB", {L::Level9_3, 0x1002, 2 * GB, 2 * GB, 16 * GB}, false, false, false, 1748, 32},
        {"discrete 4 GB at 11.0, 16 GB",
         {L::Level11_0, 0x1002, 4 * GB, 4 * GB, 16 * GB},
         true,
         true,
         true,
         5096,
         32},
        {"same with 3 GB system memory",
         {L::Level11_0, 0x1002, 4 * GB, 4 * GB, 3 * GB},
         true,
         true,
         true,
         4096,
         32},
        {"2 GB system memory", {L::Level11_0, 0x1002, 4 * GB, 4 * GB, 2 * GB}, true, false, true, 4096, 32},
        {"2 GB video: no use flags",
         {L::Level11_0, 0x1002, 2 * GB, 2 * GB, 16 * GB},
         true,
         false,
         true,
         5096,
         32},
        {"below 300,000 KiB",
         {L::Level11_0, 0x1002, 200'000 * 1024, 4 * GB, 16 * GB},
         true,
         false,
         false,
         2048,
         2},
        {"300,000 KiB", {L::Level11_0, 0x1002, 300'000 * 1024, 4 * GB, 16 * GB}, true, false, false, 2048, 4},
        {"600,000 KiB", {L::Level11_0, 0x1002, 600'000 * 1024, 4 * GB, 16 * GB}, true, false, false, 2048, 8},
        {"900,000 KiB", {L::Level11_0, 0x1002, 900'000 * 1024, 4 * GB, 16 * GB}, true, false, true, 4096, 32},
        {"budget decides the switch",
         {L::Level11_0, 0x1002, 4 * GB, 900'000 * 1024, 16 * GB},
         true,
         true,
         false,
         5096,
         32},
        {"vendor without multi-layer",
         {L::Level11_0, kVendorIdNoMultiLayer, 4 * GB, 4 * GB, 16 * GB},
         true,
         true,
         false,
         5096,
         32},
        {"level 10.0 caps at 8192",
         {L::Level10_0, 0x1002, 8 * GB, 8 * GB, 16 * GB},
         true,
         true,
         true,
         5096,
         32},
        {"level 10.0 vendor excluded",
         {L::Level10_0, kVendorIdNoMultiLayerAtLevel10, 8 * GB, 8 * GB, 16 * GB},
         true,
         true,
         false,
         5096,
         32},
        {"level 10.0 budget 1,200,000 KiB",
         {L::Level10_0, 0x1002, 8 * GB, 1'200'000 * 1024, 16 * GB},
         true,
         true,
         false,
         5096,
         32},
        {"shared-memory vendor at 10.1",
         {L::Level10_1, kVendorIdSharedMemoryGPU, 8 * GB, 8 * GB, 16 * GB},
         false,
         false,
         true,
         5096,
         32},
        {"shared-memory vendor at 11.0",
         {L::Level11_0, kVendorIdSharedMemoryGPUAlt, 8 * GB, 8 * GB, 16 * GB},
         true,
         true,
         true,
         5096,
         32},
        {"no video memory at all", {L::Level11_0, 0, 0, 0, 0}, true, false, false, 2048, 2},
    };
    for (const LimitCase& c : cases) {
        // All rows share the same check lines, so the row's name is attached to every failure
        // message.
        SCOPED_TRACE(c.name);
        const GPUDeviceLimits limits = DeriveDeviceLimits(c.in);
        EXPECT_EQ(limits.Float16PaintCapable, c.capable);
        EXPECT_EQ(limits.Unorm16PaintCapable, c.capable);
        EXPECT_EQ(limits.UseFloat16PaintTextures, c.useFlags);
        EXPECT_EQ(limits.UseUnorm16PaintTextures, c.useFlags);
        EXPECT_EQ(limits.MultiLayerCompositingEnabled, c.multiLayer);
        // The page size follows both memories. With 16 GB of system memory, 600,000 KiB of video
        // memory gives 2048, 900,000 KiB gives 4096 and 2 GB gives 5096; with 4 GB of video
        // memory, cutting system memory to 3 GB lowers 5096 to 4096.
        EXPECT_EQ(limits.MaxPageDimension, c.maxPage);
        // This figure grows with video memory: 2 below 300,000 KiB, 4 from exactly that value, 8
        // at 600,000 and 32 at 900,000. System memory does not lower it here: the 2 GB row still
        // expects 32, although LayersPerPassForSystemMemory gives 16 for that amount.
        EXPECT_EQ(limits.LayersPerCompositingPass, c.layersPerPass);
    }
}

TEST(GPUCapabilitiesTest, LevelNinePageCapShowsThroughTheMemoryRows) {
    // The same memory at level 10.0 gives 5096 in the table above, so the 1748 expected here comes
    // from the feature level alone.
    GPUDeviceLimitInputs in{GPUFeatureLevel::Level9_1, 0x1002, 8 * GB, 8 * GB, 16 * GB};
    EXPECT_EQ(DeriveDeviceLimits(in).MaxPageDimension, 1748u);
    EXPECT_FALSE(DeriveDeviceLimits(in).MultiLayerCompositingEnabled);
}

// The budget is optional. When it is empty, the reported budget must equal the video memory.
struct MemoryCase {
    const char* name;
    GPUAdapterDescription adapter;
    bool unified;
    std::optional<std::uint64_t> budget;
    bool integrated;
    std::uint64_t video;
    std::uint64_t budgetOut;
    std::uint64_t usable;
};

TEST(GPUCapabilitiesTest, MemoryFiguresTable) {
    // Sets only the three adapter fields that vary between the rows; the rest keep their defaults.
    auto adapter = [](std::uint32_t vendor, std::uint64_t dedicated, std::uint64_t shared) {
        GPUAdapterDescription a;
        a.VendorId = vendor;
        a.DedicatedVideoMemory = dedicated;
        a.SharedSystemMemory = shared;
        return a;
    };
    // Discrete cards hold back a reserve: 4 GB loses 500 MB, 1 GB loses 150 MB, and 100 MB is less
    // than the reserve, so the result is 0 and not a wrapped huge number. The integrated row adds
    // dedicated and shared memory to 4,256,000,000 and keeps back an eighth, leaving
    // 3,724,000,000. In the unified row the odd byte fixes the rounding: half of 8 GiB + 1 rounds
    // down to 4 GiB, and taking that away leaves 4 GiB + 1.
    const MemoryCase cases[] = {
        {"discrete 4 GB", adapter(0x1002, 4 * GB, 8 * GB), false, std::nullopt, false, 4 * GB, 4 * GB,
         3'500'000'000},
        {"discrete 1 GB keeps 150 MB back", adapter(0x1002, GB, 8 * GB), false, std::nullopt, false, GB, GB,
         850'000'000},
        {"discrete 100 MB saturates", adapter(0x1002, 100'000'000, 0), false, std::nullopt, false,
         100'000'000, 100'000'000, 0},
        {"shared-memory vendor, 256 MB", adapter(kVendorIdSharedMemoryGPU, 256'000'000, 4 * GB), false,
         std::nullopt, true, 4'256'000'000, 4'256'000'000, 4'256'000'000 - 4'256'000'000 / 8},
        {"shared-memory vendor, 1 GB dedicated", adapter(kVendorIdSharedMemoryGPU, GB, 4 * GB), false,
         std::nullopt, false, GB, GB, 850'000'000},
        {"unified, other vendor", adapter(0x1002, 0, 8 * GiB + 1), true, 2 * GB, false, 8 * GiB + 1, 2 * GB,
         4 * GiB + 1},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GPUMemoryFigures figures = DeriveMemoryFigures(c.adapter, c.unified, c.budget);
        EXPECT_EQ(figures.IntegratedIntelGPU, c.integrated);
        EXPECT_EQ(figures.VideoMemory, c.video);
        EXPECT_EQ(figures.VideoMemoryBudget, c.budgetOut);
        EXPECT_EQ(figures.UsableVideoMemory, c.usable);
    }
}

TEST(GPUCapabilitiesTest, UndoDepth) {
    // A 4000 x 3000 layer at 4 bytes is 48,000,000 bytes. The expected depth matches a tenth of
    // the memory divided by that: 400,000,000 / 48,000,000 gives 8, and with 6 GB, 600,000,000
    // gives 12.
    EXPECT_EQ(UndoDepthForImage(4 * GB, 4000, 3000, GPUPixelFormat::RGBA8), 8u);
    EXPECT_EQ(UndoDepthForImage(6 * GB, 4000, 3000, GPUPixelFormat::RGBA8), 12u);
    // A tenth of 3 GB would hold 7,500 of these 40,000-byte layers, yet the depth stays at 4, so
    // little memory overrides the division.
    EXPECT_EQ(UndoDepthForImage(3 * GB, 100, 100, GPUPixelFormat::RGBA8), 4u);
    // The layer is 16384 x 16384 x 16 = 2^32 bytes. In 32 bits that would wrap to 0 and give the
    // huge depth of the empty image below; in 64 bits the division gives 0 and the minimum of 4
    // applies.
    EXPECT_EQ(UndoDepthForImage(4 * GB, 16384, 16384, GPUPixelFormat::RGBAFloat),
              4u);  // 4 GiB a layer, no 32-bit wrap
    // An image of zero bytes must not divide by zero. It counts as one byte, which leaves the
    // whole 400,000,000 as the depth.
    EXPECT_EQ(UndoDepthForImage(4 * GB, 0, 3000, GPUPixelFormat::RGBA8), 400'000'000u);
    EXPECT_EQ(UndoDepthForImage(4 * GB, 100, 100, static_cast<GPUPixelFormat>(25)),
              400'000'000u);  // unknown format: 0 bytes
}

// Two results are expected per row: limit is the return value and resident the count written
// through the reference argument.
struct LayerCase {
    const char* name;
    GPULayerBudgetInputs in;
    std::uint32_t width, height;
    GPUPixelFormat format;
    std::uint64_t limit;
    std::uint32_t resident;
};

TEST(GPUCapabilitiesTest, LayerLimitsTable) {
    using L = GPUFeatureLevel;
    // The inputs are system memory, usable video memory, layers per pass, feature level and the
    // unified flag. For discrete cards the fit is video memory over layer size: 480,000,000 /
    // 48,000,000 = 10, and 8 GB gives 166. The pass size or the feature level can cap the limit
    // below that, but resident keeps 166. When nothing fits, the limit stays at 2 and resident at
    // 1. A zero-sized image takes the pass size for both instead of dividing by zero.
    const LayerCase cases[] = {
        {"2 GB system, 4-byte format",
         {2 * GB, 8 * GB, 32, L::Level11_0, false},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         8,
         8},
        {"2 GB system, 8-byte format",
         {2 * GB, 8 * GB, 32, L::Level11_0, true},
         4000,
         3000,
         GPUPixelFormat::RGBAHalf,
         4,
         4},
        {"discrete: fit by video memory",
         {16 * GB, 480'000'000, 32, L::Level11_0, false},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         10,
         10},
        {"discrete: capped by the pass",
         {16 * GB, 8 * GB, 16, L::Level11_0, false},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         16,
         166},
        {"discrete below level 10 caps at 8",
         {16 * GB, 8 * GB, 32, L::Level9_3, false},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         8,
         166},
        {"discrete with nothing usable",
         {16 * GB, 0, 32, L::Level11_0, false},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         2,
         1},
        {"16384 squared x 16 bytes",
         {16 * GB, 8 * GB, 32, L::Level11_0, false},
         16384,
         16384,
         GPUPixelFormat::RGBAFloat,
         2,
         1},
        {"zero-sized image", {16 * GB, 8 * GB, 32, L::Level11_0, false}, 0, 0, GPUPixelFormat::RGBA8, 32, 32},
        // Unified, 8 GB: undo depth 12, R = 8e9 - 12 x 48e6 = 7.424e9; fit = 4e9 / 48e6 = 83;
        // 2 x 48e6 x 83 > 5.524e9 so A = max(2, min(83, 57)) = 57; resident = min(32, 83, 72).
        {"unified 8 GB", {8 * GB, 4 * GB, 32, L::Level11_0, true}, 4000, 3000, GPUPixelFormat::RGBA8, 32, 32},
        {"unified 8 GB, 8-pass",
         {8 * GB, 4 * GB, 8, L::Level11_0, true},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         8,
         8},
        // Unified, 3 GB: R = 3e9 - 4 x 48e6 = 2.808e9; above reserve 0.908e9 -> A = 9;
        // resident = 2.308e9 / 96e6 = 24 -> min(32, 31, 24).
        {"unified 3 GB",
         {3 * GB, 1'500'000'000, 32, L::Level11_0, true},
         4000,
         3000,
         GPUPixelFormat::RGBA8,
         9,
         24},
        // Unified with memory below the reserves: every subtraction saturates.
        {"unified below the reserves",
         {2'600'000'000, 1'300'000'000, 32, L::Level11_0, true},
         16384,
         16384,
         GPUPixelFormat::RGBAFloat,
         2,
         1},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a value that no row expects, so a path that forgets to write the count is
        // caught.
        std::uint32_t resident = 12345;
        EXPECT_EQ(LayerLimitsForImage(c.in, c.width, c.height, c.format, resident), c.limit);
        EXPECT_EQ(resident, c.resident);
    }
}

}  // namespace
}  // namespace tamborelle
