// What a decode allocates beside the caller's target, by the peak of live heap
// bytes (HeapPeak.cpp counts them).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HeapPeak.h"
#include "platform/imaging/ImageDecoder.h"
#include "support/TestEnvironment.h"

namespace tamborelle::platform {
namespace {

// A 35-byte GIF whose logical screen is 4096 x 4096 with one black pixel drawn
// at its corner: the rest of the 64 MiB target is transparent. A reader that
// paints on a canvas of its own first doubles the decode's memory.
TEST(DecodeMemoryTest, GifWritesStraightIntoTheTarget) {
    std::ifstream in(test::TestDataDir() / "imaging" / "gif-screen.gif", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
    ASSERT_EQ(decoder.Source().width, 4096u);
    ASSERT_EQ(decoder.Source().height, 4096u);
    const size_t stride = 4096 * 4;
    std::vector<uint8_t> target(stride * 4096, 0xAB);
    const int64_t before = test::LiveHeapBytes();
    test::ResetHeapPeak();
    decoder.DecodeInto(ImagePixelFormat::Rgba8, target.data(), stride);
    const int64_t extra = test::HeapPeak() - before;
    EXPECT_LT(extra, int64_t{1} << 20) << "bytes allocated beside the target";
    EXPECT_EQ(target[0], 0);
    EXPECT_EQ(target[3], 255);  // the drawn pixel, opaque black
    EXPECT_EQ(target[7], 0);    // the rest transparent
    EXPECT_EQ(target[stride * 4095 + stride - 1], 0);
}

// The process's peak resident bytes since the last ResetResidentPeak.
int64_t ResidentPeak() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stoll(line.substr(6)) * 1024;  // "VmHWM:   1234 kB"
        }
    }
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
}

void ResetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// JPEG XR decodes in a child process into memory shared with us: a band of
// rows at a time, not the whole 24 MiB frame beside the 32 MiB target (shared
// pages count in our resident size once we read them).
TEST(DecodeMemoryTest, JpegXrHandsOverBandsOfRows) {
    std::ifstream in(test::TestDataDir() / "imaging" / "jxr-large-flat.jxr", std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    ImageDecoder decoder = ImageDecoder::OpenMemory(bytes);
    ASSERT_EQ(decoder.Source().width, 4096u);
    ASSERT_EQ(decoder.Source().height, 2048u);
    const size_t stride = 4096 * 4;
    std::vector<uint8_t> target(stride * 2048, 0xAB);  // every page touched before the decode
    ResetResidentPeak();
    const int64_t before = ResidentPeak();
    decoder.DecodeInto(ImagePixelFormat::Rgba8, target.data(), stride);
    const int64_t extra = ResidentPeak() - before;
    EXPECT_LT(extra, int64_t{8} << 20) << "resident bytes beside the target";
    for (const size_t at : {size_t{0}, stride * 1000 + 2048 * 4, target.size() - 4}) {
        EXPECT_NEAR(target[at], 0x33, 2);
        EXPECT_NEAR(target[at + 1], 0x66, 2);
        EXPECT_NEAR(target[at + 2], 0xCC, 2);
        EXPECT_EQ(target[at + 3], 255);
    }
}

}  // namespace
}  // namespace tamborelle::platform
