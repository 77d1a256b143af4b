// Uploading a 4096 x 4096 RGBA8 layer image (rows as the CPU images pad them) into a
// new texture and reading it back, through GPUTexture2D and through the bare GL calls
// on the same bytes, in the same run. Each iteration waits for the GPU to finish.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/image/TRGBA32Image.h"
#include "gpu/DirectXBase.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUTexture2D.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLImmediateContext.h"

namespace {

using namespace tamborelle;

// Times texture transfers of one patterned image, with library and plain GL variants working on
// the same bytes. The benchmarks borrow a single fixture, built on first use, and hold the
// device's GPU mutex from before their timed loop to their end, so neither setup nor locking is
// timed. Uploads create and release a texture in every iteration; read-backs make theirs once and
// time only the way back. The side of 4096 gives 64 MiB of pixels per pass.
constexpr std::int32_t kSide = 4096;

struct Fixture {
    Fixture() {
        device = platform::GLDevice::CreateHeadless();
        // The callback reads the device member through this, so the member is filled before
        // Initialize and the fixture must stay at one address.
        base = std::make_unique<DirectXBase>([this] { return device; });
        base->Initialize({0, 0, 64, 64}, 96.0f);
        image = std::make_unique<TRGBA32Image>(LongRect{0, 0, kSide, kSide});
        std::uint8_t* p = image->Buffer().Data();
        for (std::uint64_t i = 0; i < image->Buffer().ByteSize(); ++i) {
            // Takes bits 24 to 31 of the product, so neighbouring bytes differ: index 0 gives 0,
            // index 1 gives 158 and index 2 gives 60.
            p[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        }
        // Sized with the row padding, so reads that step by the image's RowBytes fit.
        readBack.resize(image->Buffer().ByteSize());
    }
    ~Fixture() {
        base.reset();
        device.reset();
    }
    GPUResources& Hub() { return *base->Resources(); }

    std::shared_ptr<platform::GLDevice> device;
    std::unique_ptr<DirectXBase> base;
    std::unique_ptr<TRGBA32Image> image;
    std::vector<std::uint8_t> readBack;
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture();  // the driver tears itself down at exit first
    return *fixture;
}

void SetBytes(benchmark::State& state) {
    // The cast comes first to keep the product in 64 bits; in 32 bits it would overflow at 32
    // iterations. Row padding is not counted.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide * 4);
}

void BM_UploadGPUTexture2D(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard lock(f.Hub().Device().GPUMutex());
    for (auto _ : state) {
        auto texture = GPUTexture2D::MakeFromImage(*f.image, false, GPUPixelFormat::RGBA8, RGBColorSpace{},
                                                   false, false, f.base->Resources());
        glFinish();
        benchmark::DoNotOptimize(texture);
    }
    SetBytes(state);
}

void BM_UploadBareGL(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard lock(f.Hub().Device().GPUMutex());
    for (auto _ : state) {
        GLuint name = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &name);
        glTextureStorage2D(name, 1, GL_RGBA8, kSide, kSide);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL counts row length in pixels, hence the division by 4; without it padded rows would be
        // read as if tightly packed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(f.image->RowBytes() / 4));
        // With a buffer bound here, GL would take the pointer below as an offset into that buffer.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glTextureSubImage2D(name, 0, 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, f.image->Buffer().Data());
        // Pixel-store settings outlive the call, so the row length goes back to 0 for later
        // uploads on this context.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glFinish();
        glDeleteTextures(1, &name);
    }
    SetBytes(state);
}

void BM_ReadBackGPUTexture2D(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard lock(f.Hub().Device().GPUMutex());
    auto texture = GPUTexture2D::MakeFromImage(*f.image, false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false,
                                               false, f.base->Resources());
    for (auto _ : state) {
        texture->ReadPixels(*f.Hub().Device().ImmediateContext(), f.readBack.data(), f.image->RowBytes());
        benchmark::DoNotOptimize(f.readBack.data());
    }
    SetBytes(state);
}

void BM_ReadBackBareGL(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard lock(f.Hub().Device().GPUMutex());
    auto texture = GPUTexture2D::MakeFromImage(*f.image, false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false,
                                               false, f.base->Resources());
    // The bare name keeps nothing alive; the texture variable has to outlast the loop.
    const GLuint name = texture->GetTexture()->GLName();
    for (auto _ : state) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(f.image->RowBytes() / 4));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // With no pack buffer bound, the call returns once the pixels are in memory, so no
        // glFinish is needed. The size argument makes GL report an error rather than write past
        // the buffer.
        glGetTextureImage(name, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(f.readBack.size()),
                          f.readBack.data());
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        benchmark::DoNotOptimize(f.readBack.data());
    }
    SetBytes(state);
}

// Copies the texture to a staging one and maps that. Argument 0 stops at the mapping, argument 1
// also copies the rows out, so their difference is the cost of the CPU copy.
void BM_ReadBackStaging(benchmark::State& state) {
    Fixture& f = Shared();
    std::lock_guard lock(f.Hub().Device().GPUMutex());
    auto texture = GPUTexture2D::MakeFromImage(*f.image, false, GPUPixelFormat::RGBA8, RGBColorSpace{}, false,
                                               false, f.base->Resources());
    auto staging =
        GPUTexture2D::MakeStaging(kSide, kSide, GPUPixelFormat::RGBA8, RGBColorSpace{}, f.base->Resources());
    GPUContext& ctx = *f.Hub().Device().ImmediateContext();
    const std::uint64_t rowBytes = f.image->RowBytes();
    for (auto _ : state) {
        staging->CopyRegionFrom(texture, {0, 0}, {0, 0, kSide, kSide}, ctx);
        const auto mapped =
            f.Hub().Device().D3DContext()->Map(staging->GetTexture(), platform::GLMapMode::Read);
        const auto* from = static_cast<const std::uint8_t*>(mapped.data);
        if (state.range(0) != 0) {
            for (std::int32_t y = 0; y < kSide; ++y) {
                // The mapped pitch and the image's row size may differ, so each row is placed by
                // its own stride and only its 16384 pixel bytes are copied. This must happen
                // before Unmap, which ends the pointer's validity.
                std::memcpy(f.readBack.data() + rowBytes * y, from + mapped.rowPitch * y, kSide * 4);
            }
        }
        f.Hub().Device().D3DContext()->Unmap(staging->GetTexture());
        benchmark::DoNotOptimize(f.readBack.data());
    }
    SetBytes(state);
}

// Wall time is used because waiting for the GPU or for driver threads does not show in this
// thread's CPU time.
BENCHMARK(BM_UploadGPUTexture2D)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackGPUTexture2D)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBackStaging)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
