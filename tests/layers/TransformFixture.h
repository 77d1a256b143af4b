// A page on headless GL for the live transform tests: one layer painted with a
// pattern, an optional binary selection, pixel read-back, and a CPU reference of
// a point-sampled transform (unmasked, or masked with or without cut-out).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/color/TRGBColor.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUTexture2D.h"
#include "gpu/TextureTestHub.h"
#include "layers/LayerStack.h"
#include "layers/PixelLayer.h"
#include "layers/SelectionMask.h"
#include "layers/VirtualCPUGPUImage.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::test {

using Pixels = std::vector<std::uint8_t>;

class TransformFixture : public TextureHubTest {
  protected:
    static constexpr std::int32_t kWidth = 64;
    static constexpr std::int32_t kHeight = 48;
    // The painted area of the layer; everything else is transparent.
    static constexpr LongRect kPainted{16, 12, 40, 32};

    void SetUp() override {
        TextureHubTest::SetUp();
        folder_ =
            platform::TemporaryFolder() /
            ("transform-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
        stack_ = LayerStack::Create(0, 0, 5, kWidth, kHeight, GPUPixelFormat::RGBA8, GPUPixelFormat::R8,
                                    nullptr, TRGBColor(1, 1, 1), folder_, HubReference());
        stack_->AddBlankLayerWithoutUndo(1000);
        stack_->SetCurrentLayerIndex(0);
        stack_->CreateBlankComposite();
    }
    void TearDown() override {
        stack_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        TextureHubTest::TearDown();
    }
    std::shared_ptr<GPUContext> Ctx() { return Hub().Device().ImmediateContext(); }
    std::shared_ptr<PixelLayer> Layer(std::uint64_t index = 0) {
        std::lock_guard lock(stack_->Mutex());
        return stack_->LayerAtLocked(index);
    }

    // Opaque and half-opaque colours that differ from pixel to pixel; no channel
    // is dark, since the lifted selection is kept in 8-bit linear light.
    static std::array<std::uint8_t, 4> Pattern(std::int32_t x, std::int32_t y) {
        return {static_cast<std::uint8_t>(40 + x * 7 % 200), static_cast<std::uint8_t>(30 + y * 11 % 210),
                static_cast<std::uint8_t>(40 + (x * 13 + y * 5) % 200),
                static_cast<std::uint8_t>((x + y) % 3 == 0 ? 200 : 255)};
    }

    // Writes rows into the image through its CPU copy and makes the GPU copy
    // current, so that both copies agree (the state an undo step starts from).
    void Write(VirtualCPUGPUImage& image, const Pixels& rows) {
        ASSERT_TRUE(image.CopyPixels(rows.data(), static_cast<std::uint32_t>(rows.size() / kHeight), false));
        ASSERT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
    }
    void PaintLayer(PixelLayer& layer, LongRect area = kPainted) {
        Pixels rows(std::size_t{kWidth} * kHeight * 4, 0);
        for (std::int32_t y = area.top; y < area.bottom; ++y) {
            for (std::int32_t x = area.left; x < area.right; ++x) {
                const auto p = Pattern(x, y);
                std::memcpy(&rows[(std::size_t(y) * kWidth + x) * 4], p.data(), 4);
            }
        }
        Write(*layer.Image(), rows);
    }
    // A selection of the pixels where inside(x, y) holds, as the stack's mask.
    std::shared_ptr<SelectionMask> Select(const std::function<bool(int, int)>& inside) {
        SelectionMaskRecord record;
        record.maskId = stack_->TakeNextMaskId();
        auto mask =
            SelectionMask::Create(5, kWidth, kHeight, GPUPixelFormat::R8, record, folder_, HubReference());
        Pixels rows(mask->MaskImage()->RowBytes() * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                rows[std::size_t(y) * mask->MaskImage()->RowBytes() + std::size_t(x)] =
                    inside(x, y) ? 255 : 0;
            }
        }
        Write(*mask->MaskImage(), rows);
        std::lock_guard lock(stack_->Mutex());
        stack_->SetSelectionMask(mask);
        return mask;
    }

    // The GPU copy as packed rows (4 bytes a pixel for layers, 1 for masks).
    Pixels Read(VirtualCPUGPUImage& image) {
        const std::size_t bytes = std::size_t(GPUPixelFormatBitsPerPixel(image.Format()) / 8);
        Pixels rows(bytes * kWidth * kHeight, 0);
        if (image.IsBlank()) {
            return rows;
        }
        EXPECT_TRUE(image.IsResidentOnGPU());
        if (image.IsResidentOnGPU()) {
            image.GPUTexture()->ReadPixels(*Ctx(), rows.data(), bytes * kWidth);
        }
        return rows;
    }
    // The CPU copy as packed rows.
    Pixels ReadCPU(VirtualCPUGPUImage& image) {
        const std::size_t bytes = std::size_t(GPUPixelFormatBitsPerPixel(image.Format()) / 8);
        Pixels rows(bytes * kWidth * kHeight, 0);
        if (const auto* cpu = image.CPUImage()) {
            for (int y = 0; y < kHeight; ++y) {
                std::memcpy(&rows[bytes * kWidth * std::size_t(y)], cpu->PixelAddress(0, y), bytes * kWidth);
            }
        }
        return rows;
    }

    // ---- CPU reference of a point-sampled transform ----

    // Where the centre of pixel (x, y) falls in the source, through the corners
    // of the margin rectangle: false when it lies outside the corners; ambiguous
    // when it lies on an edge or a texel boundary (the rasteriser or the sampler
    // may go either way there).
    struct Mapped {
        bool inside = false;
        bool ambiguous = false;
        int sx = 0;
        int sy = 0;
    };
    static Mapped MapPixel(const TransformGeometry& g, int x, int y) {
        const DoubleRect s = g.MarginRect();
        const DoubleQuad q = g.Place(s);
        const double ax = q[1].x - q[0].x, ay = q[1].y - q[0].y;  // along u
        const double bx = q[3].x - q[0].x, by = q[3].y - q[0].y;  // along v
        const double px = x + 0.5 - q[0].x, py = y + 0.5 - q[0].y;
        const double det = ax * by - ay * bx;
        const double u = (px * by - py * bx) / det;
        const double v = (ax * py - ay * px) / det;
        constexpr double kEdge = 1e-3;
        Mapped m;
        if (u < -kEdge || u > 1 + kEdge || v < -kEdge || v > 1 + kEdge) {
            return m;
        }
        if (u < kEdge || u > 1 - kEdge || v < kEdge || v > 1 - kEdge) {
            m.ambiguous = true;
            return m;
        }
        double x0 = s.left, x1 = s.right, y0 = s.top, y1 = s.bottom;
        if (g.mirrorFirst) {
            std::swap(x0, x1);
        }
        if (g.mirrorSecond) {
            std::swap(y0, y1);
        }
        const double fx = x0 + u * (x1 - x0);
        const double fy = y0 + v * (y1 - y0);
        const double tx = fx - std::floor(fx), ty = fy - std::floor(fy);
        m.inside = true;
        m.ambiguous = tx < 0.01 || tx > 0.99 || ty < 0.01 || ty > 0.99;
        m.sx = std::clamp(static_cast<int>(std::floor(fx)), 0, kWidth - 1);
        m.sy = std::clamp(static_cast<int>(std::floor(fy)), 0, kHeight - 1);
        return m;
    }

    struct Expected {
        Pixels layer;                   // straight RGBA
        Pixels mask;                    // empty when the mask does not move
        std::vector<std::uint8_t> use;  // 0 where the reference cannot tell
    };
    // before: the layer's straight pixels; selected: the mask bytes (empty for an unmasked transform).
    static Expected Reference(const TransformGeometry& g, const Pixels& before, const Pixels& selected,
                              bool cutOut) {
        Expected e;
        e.layer.assign(before.size(), 0);
        e.use.assign(std::size_t{kWidth} * kHeight, 1);
        const bool masked = !selected.empty();
        if (masked) {
            e.mask.assign(selected.size(), 0);
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
                // What stays under the moving pixels.
                std::array<double, 4> below{0, 0, 0, 0};
                if (masked && !(cutOut && selected[i] != 0)) {
                    for (int c = 0; c < 4; ++c) {
                        below[std::size_t(c)] = before[i * 4 + std::size_t(c)];
                    }
                }
                const Mapped m = MapPixel(g, x, y);
                if (m.ambiguous) {
                    e.use[i] = 0;
                }
                std::array<double, 4> out = below;
                if (m.inside) {
                    const std::size_t j = std::size_t(m.sy) * kWidth + std::size_t(m.sx);
                    const bool moves = !masked || selected[j] != 0;
                    const double a = moves ? before[j * 4 + 3] / 255.0 : 0.0;
                    const double ab = below[3] / 255.0;
                    const double oa = a + ab * (1 - a);
                    for (int c = 0; c < 3; ++c) {
                        const double s = moves ? before[j * 4 + std::size_t(c)] : 0.0;
                        out[std::size_t(c)] =
                            oa > 0 ? (s * a + below[std::size_t(c)] * ab * (1 - a)) / oa : 0.0;
                    }
                    out[3] = oa * 255.0;
                    if (masked) {
                        e.mask[i] = selected[j];
                    }
                }
                for (int c = 0; c < 4; ++c) {
                    e.layer[i * 4 + std::size_t(c)] =
                        static_cast<std::uint8_t>(std::lround(out[std::size_t(c)]));
                }
            }
        }
        return e;
    }

    // Colour channels are compared only where the pixel is not transparent.
    static void ExpectMatches(const Expected& e, const Pixels& layer, const Pixels& mask, int tolerance,
                              const std::string& what) {
        int compared = 0;
        int bad = 0;
        for (std::size_t i = 0; i < e.use.size() && bad < 40; ++i) {
            if (!e.use[i]) {
                continue;
            }
            ++compared;
            const int channels = e.layer[i * 4 + 3] == 0 ? 1 : 4;
            for (int k = 0; k < channels; ++k) {
                const std::size_t c = channels == 1 ? 3 : std::size_t(k);
                if (std::abs(int(layer[i * 4 + c]) - int(e.layer[i * 4 + c])) > tolerance) {
                    ADD_FAILURE() << what << ": pixel " << i % kWidth << "," << i / kWidth << " channel " << c
                                  << " is " << int(layer[i * 4 + c]) << ", want " << int(e.layer[i * 4 + c])
                                  << " (" << int(layer[i * 4]) << " " << int(layer[i * 4 + 1]) << " "
                                  << int(layer[i * 4 + 2]) << " " << int(layer[i * 4 + 3]) << " vs "
                                  << int(e.layer[i * 4]) << " " << int(e.layer[i * 4 + 1]) << " "
                                  << int(e.layer[i * 4 + 2]) << " " << int(e.layer[i * 4 + 3]) << ")";
                    ++bad;
                    break;
                }
            }
            if (!e.mask.empty() && mask[i] != e.mask[i]) {
                ADD_FAILURE() << what << ": mask " << i % kWidth << "," << i / kWidth << " is "
                              << int(mask[i]) << ", want " << int(e.mask[i]);
                ++bad;
            }
        }
        EXPECT_GT(compared, kWidth * kHeight / 2) << what;
    }

    std::filesystem::path folder_;
    std::shared_ptr<LayerStack> stack_;
};

}  // namespace tamborelle::test
