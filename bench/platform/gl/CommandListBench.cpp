// 10,000 quads issued directly on the immediate context against the same quads
// recorded on a deferred context and replayed, each written through a ring of
// write-discard vertex buffers as the engine's quad drawing does. Times include
// waiting for the GPU (a one-pixel read-back).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gl/GLDevice.h"

namespace {

using namespace tamborelle::platform;

constexpr int kQuads = 10'000;
constexpr int kRing = 30;
constexpr int kSize = 256;

constexpr const char* kVertexShader = R"(#version 450
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 texcoord;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 uv;
void main() { gl_Position = position; uv = texcoord; }
)";

constexpr const char* kPixelShader = R"(#version 450
layout(std140, binding = 0) uniform PixelConstants { vec4 color; };
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 target;
void main() { target = color * vec4(uv, 1.0, 1.0); }
)";

struct Scene {
    std::shared_ptr<GLDevice> device;
    std::shared_ptr<GLShader> vertexShader;
    std::shared_ptr<GLShader> pixelShader;
    std::shared_ptr<GLInputLayout> layout;
    std::shared_ptr<GLBuffer> color;
    std::shared_ptr<GLBlendState> over;
    std::vector<std::shared_ptr<GLBuffer>> ring;
    std::shared_ptr<GLTexture> target;
    std::shared_ptr<GLTexture> staging;
    double recordSeconds = 0;

    Scene() {
        setenv("LP_NUM_THREADS", "2", 0);
        device = GLDevice::CreateHeadless();
        vertexShader = device->CompileShader(GLShaderStage::Vertex, kVertexShader).shader;
        pixelShader = device->CompileShader(GLShaderStage::Pixel, kPixelShader).shader;
        layout = device->CreateInputLayout({{"POSITION", 0, GLVertexFormat::Float4, 0, 0},
                                            {"TEXCOORD", 0, GLVertexFormat::Float2, 0, kGLAppendAligned}});
        const float rgba[4] = {0.5f, 0.25f, 0.75f, 0.5f};
        color = device->CreateBuffer({16, GLBufferKind::Constant, GLUsage::Immutable}, rgba);
        GLBlendDesc blend;
        blend.renderTarget[0] = {true,           GLBlendFactor::One, GLBlendFactor::InvSrcAlpha,
                                 GLBlendOp::Add, GLBlendFactor::One, GLBlendFactor::InvSrcAlpha,
                                 GLBlendOp::Add, kGLColorWriteAll};
        over = device->CreateBlendState(blend);
        for (int i = 0; i < kRing; ++i) {
            ring.push_back(device->CreateBuffer({96, GLBufferKind::Vertex, GLUsage::Dynamic}));
        }
        GLTextureDesc desc;
        desc.width = kSize;
        desc.height = kSize;
        desc.bind = {true, true};
        target = device->CreateTexture(desc);
        desc.width = 1;
        desc.height = 1;
        desc.usage = GLUsage::Staging;
        desc.bind = {false, false};
        desc.cpuRead = true;
        staging = device->CreateTexture(desc);
    }

    // The engine's pattern: bind once, then per quad write its vertices and draw.
    void Issue(GLDeviceContext& context) {
        context.SetRenderTarget(target);
        context.SetViewport({0, 0, float(kSize), float(kSize), 0, 1});
        context.SetInputLayout(layout);
        context.SetVertexShader(vertexShader);
        context.SetPixelShader(pixelShader);
        context.SetPixelShaderConstantBuffer(0, color);
        context.SetBlendState(over, {1, 1, 1, 1}, 0xFFFFFFFF);
        context.SetPrimitiveTopology(GLPrimitiveTopology::TriangleStrip);
        for (int i = 0; i < kQuads; ++i) {
            const auto& buffer = ring[static_cast<std::size_t>(i % kRing)];
            const float x = float(i % 97) / 97.0f * 1.8f - 0.9f;
            const float y = float(i % 89) / 89.0f * 1.8f - 0.9f;
            const float d = 0.06f;
            const float vertices[24] = {x, y + d, 0.5f, 1, 0, 0, x + d, y + d, 0.5f, 1, 1, 0,
                                        x, y,     0.5f, 1, 0, 1, x + d, y,     0.5f, 1, 1, 1};
            GLMappedSubresource mapped = context.Map(buffer, GLMapMode::WriteDiscard);
            std::memcpy(mapped.data, vertices, sizeof vertices);
            context.Unmap(buffer);
            context.SetVertexBuffer(0, buffer, 24, 0);
            context.Draw(4, 0);
        }
        context.ClearState();
    }

    // Waits for the GPU by reading one pixel back (context mutex held).
    void Finish() {
        auto context = device->ImmediateContext();
        const GLBox box{0, 0, 0, 1, 1, 1};
        context->CopySubresourceRegion(staging, 0, 0, 0, target, 0, &box);
        const GLMappedSubresource mapped = context->Map(staging, GLMapMode::Read);
        benchmark::DoNotOptimize(*static_cast<const unsigned char*>(mapped.data));
        context->Unmap(staging);
    }

    double Direct() {
        const auto start = std::chrono::steady_clock::now();
        std::lock_guard lock(device->ContextMutex());
        Issue(*device->ImmediateContext());
        Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double RecordedAndReplayed() {
        const auto start = std::chrono::steady_clock::now();
        auto deferred = device->CreateDeferredContext();
        Issue(*deferred);
        auto list = deferred->FinishCommandList(false);
        recordSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard lock(device->ContextMutex());
        device->ImmediateContext()->ExecuteCommandList(*list, false);
        Finish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// Kept for the life of the process and never destroyed: at exit the EGL and
// driver libraries tear themselves down first, after which destroying a
// context crashes.
Scene& TheScene() {
    static Scene* const scene = [] {
        auto* made = new Scene();
        // The driver compiles its shader variants on first use: keep that
        // out of the figures.
        made->Direct();
        made->RecordedAndReplayed();
        return made;
    }();
    return *scene;
}

void BM_QuadsDirect(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        state.SetIterationTime(scene.Direct());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_QuadsDirect)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QuadsRecordedAndReplayed(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        state.SetIterationTime(scene.RecordedAndReplayed());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_QuadsRecordedAndReplayed)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both paths back to back in each iteration, so load from other processes
// hits them alike; the counters are medians over the iterations, "ratio" being
// recorded-and-replayed time over direct time.
void BM_QuadsRecordedOverDirect(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<double> direct;
    std::vector<double> replayed;
    std::vector<double> ratios;
    for (auto _ : state) {
        direct.push_back(scene.Direct());
        replayed.push_back(scene.RecordedAndReplayed());
        ratios.push_back(replayed.back() / direct.back());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["direct_ms"] = median(direct) * 1000.0;
    state.counters["replayed_ms"] = median(replayed) * 1000.0;
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_QuadsRecordedOverDirect)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
