// The headless GL fixture shared by every GPU test: one surfaceless GL 4.5
// context per test process (made on first use), a base fixture that fails a
// test on any GL debug error, and small drawing and read-back helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gl/GLDevice.h"

namespace tamborelle::test {

// The process's device. The first call creates it; when GL 4.5 is not
// available the calling test fails (it is not skipped).
std::shared_ptr<platform::GLDevice> HeadlessGLDevice();

// Base fixture: SetUp gets the device, TearDown fails the test when the
// driver reported a GL error while it ran. The context mutex is not held.
// The canvas backdrop's grain as the shaders compute it (CanvasGrain.glsl): one
// value in [0, 1) per whole pixel.
inline float CanvasGrainReference(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

class GLTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    platform::GLDevice& Device() { return *device_; }
    std::shared_ptr<platform::GLImmediateContext> Immediate() { return device_->ImmediateContext(); }

    // A render-target texture of the given size and format.
    std::shared_ptr<platform::GLTexture> MakeTarget(std::int32_t width, std::int32_t height,
                                                    std::int32_t format = 2);
    // Compiles or fails the test with the compiler's text.
    std::shared_ptr<platform::GLShader> Compile(platform::GLShaderStage stage, std::string_view source);
    // Level 0 of a texture as tightly packed rows, top row first (takes the
    // context mutex).
    std::vector<std::uint8_t> ReadPixels(const std::shared_ptr<platform::GLTexture>& texture);

  private:
    std::shared_ptr<platform::GLDevice> device_;
    std::uint64_t errorsAtStart_ = 0;
};

}  // namespace tamborelle::test
