// The derivations of the GPU budgets: all sizes are 64-bit, subtractions saturate at 0
// and no division sees a zero divisor.
#include "gpu/GPUCapabilities.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tamborelle {

namespace {

// Turns raw adapter, memory and version figures into the limits the engine works within. The
// functions keep no state, so a result depends on the arguments alone. DeriveMemoryFigures yields
// the video memory, budget and usable share that the later steps take as input; DeriveDeviceLimits
// turns the first two into page size, layers per pass and paint formats. LayerLimitsForImage then
// weighs the usable share against the size of one layer and, with unified memory, also against the
// undo depth from UndoDepthForImage.
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    // Dividing the maximum by a tests for overflow before multiplying; a is checked first so that
    // the division never sees zero.
    if (a != 0 && b > kMaxU64 / a) {
        return kMaxU64;
    }
    return a * b;
}

constexpr std::uint32_t ClampToU32(std::uint64_t value) {
    // A bare cast would keep just the low 32 bits, turning a count of 4,294,967,296 into 0.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// Bytes one layer of this size takes; 0 for an empty size or an unknown format.
std::uint64_t LayerBytes(std::uint32_t width, std::uint32_t height, GPUPixelFormat format) {
    // Whole bytes, so a format of fewer than 8 bits per pixel would also count as 0.
    const std::uint64_t bytesPerPixel = GPUPixelFormatBitsPerPixel(format) / 8;
    return SaturatingMultiply(SaturatingMultiply(width, height), bytesPerPixel);
}

// Rows of the limits by video memory in KiB, in ascending order of their lower bound.
struct VideoMemoryRow {
    std::uint64_t minKiB;
    std::uint32_t layersPerPass;
    std::uint32_t pageCap;  // the page dimension cap before the feature-level cap
    bool clearsMultiLayer;
};

// Must stay ascending and start at 0: the lookup keeps the last row whose minimum is reached, and
// the final row is recognised by its position.
constexpr std::array<VideoMemoryRow, 5> kVideoMemoryRows{{
    {0, 2, 2048, true},
    {300'000, 4, 2048, true},
    {600'000, 8, 2048, true},
    {900'000, 32, 4096, false},
    {1'400'000, 32, 4096, false},  // raised further by system memory, below
}};

}  // namespace

GPUFeatureLevel FeatureLevelForGLVersion(int major, int minor) {
    // Any major version above 4 passes whatever its minor, so a 5.0 would count as 11.0 and not
    // fall to the checks below.
    if (major > 4 || (major == 4 && minor >= 5)) {
        return GPUFeatureLevel::Level11_0;
    }
    if (major == 4) {
        return GPUFeatureLevel::Level10_1;
    }
    if (major == 3 && minor >= 3) {
        return GPUFeatureLevel::Level10_0;
    }
    return GPUFeatureLevel::Level9_3;
}

std::uint32_t ShaderModelForFeatureLevel(GPUFeatureLevel level) {
    switch (level) {
        case GPUFeatureLevel::Level9_1:
        case GPUFeatureLevel::Level9_2:
            return 2;
        case GPUFeatureLevel::Level9_3:
            return 3;
        case GPUFeatureLevel::Level10_0:
        case GPUFeatureLevel::Level10_1:
            return 4;
        default:
            return 5;
    }
}

std::uint32_t LayersPerPassForSystemMemory(std::uint64_t systemMemory) {
    // Three quarters of the memory, rounded up. Exactly 2,000,000,000 bytes leaves 1,500,000,000,
    // which is not above the first threshold and gives 16.
    const std::uint64_t usable = systemMemory - systemMemory / 4;
    if (usable > 1'500'000'000) {
        return 32;
    }
    if (usable > 1'100'000'000) {
        return 16;
    }
    return 8;
}

GPUMemoryFigures DeriveMemoryFigures(const GPUAdapterDescription& adapter, bool unifiedMemory,
                                     std::optional<std::uint64_t> osBudget) {
    GPUMemoryFigures figures;
    std::uint64_t video = adapter.DedicatedVideoMemory;
    const std::uint64_t shared = adapter.SharedSystemMemory + adapter.DedicatedSystemMemory;
    // With unified memory the shared part is added for every vendor, but the integrated flag still
    // depends on the vendor id.
    if (unifiedMemory) {
        video += shared;
        figures.IntegratedIntelGPU = IsSharedMemoryVendor(adapter.VendorId);
    } else if (IsSharedMemoryVendor(adapter.VendorId) && video < 500'000'000) {
        // A shared-memory vendor reporting little dedicated memory gets the same sum: 128,000,000
        // dedicated plus 2,000,000,000 shared counts as 2,128,000,000, and the lower branch then
        // leaves 1,862,000,000 usable.
        video += shared;
        figures.IntegratedIntelGPU = true;
    }
    figures.VideoMemory = video;
    // Taken after the shared memory was added, so without a system budget both figures agree. The
    // usable share below follows the video memory, not this budget.
    figures.VideoMemoryBudget = osBudget.value_or(video);
    if (unifiedMemory) {
        figures.UsableVideoMemory = video - video / 2;
    } else if (video > 2'000'000'000) {
        figures.UsableVideoMemory = video - video / 8;
    } else {
        figures.UsableVideoMemory = SaturatingSubtract(video, 150'000'000);
    }
    return figures;
}

GPUDeviceLimits DeriveDeviceLimits(const GPUDeviceLimitInputs& in) {
    GPUDeviceLimits limits;
    const std::uint64_t videoKiB = in.VideoMemory / 1024;
    const std::uint64_t budgetKiB = in.VideoMemoryBudget / 1024;
    const std::uint64_t usableSystem = in.SystemMemory - in.SystemMemory / 4;
    const auto level = static_cast<std::uint32_t>(in.FeatureLevel);

    std::uint32_t cap = 8192;
    switch (in.FeatureLevel) {
        case GPUFeatureLevel::Level11_0:
        case GPUFeatureLevel::Level11_1:
        case GPUFeatureLevel::Level12_0:
        case GPUFeatureLevel::Level12_1:
            cap = 16384;
            // Provisional: it is judged by the budget, and the video memory row can still clear it
            // further down.
            limits.MultiLayerCompositingEnabled = budgetKiB > 900'000 && in.VendorId != kVendorIdNoMultiLayer;
            break;
        case GPUFeatureLevel::Level10_0:
        case GPUFeatureLevel::Level10_1:
            limits.MultiLayerCompositingEnabled = budgetKiB > 1'200'000 &&
                                                  in.VendorId != kVendorIdNoMultiLayerAtLevel10 &&
                                                  in.VendorId != kVendorIdNoMultiLayer;
            break;
        case GPUFeatureLevel::Level9_1:
        case GPUFeatureLevel::Level9_2:
        case GPUFeatureLevel::Level9_3:
            cap = 1748;
            break;
        default:
            break;
    }
    if (videoKiB < 500'000) {
        cap = std::min<std::uint32_t>(cap, 2048);
    }

    // The level codes rise with capability, so they compare as numbers. Shared-memory vendors need
    // 11.0 or higher, others 10.0.
    const bool capable = IsSharedMemoryVendor(in.VendorId)
                             ? level > static_cast<std::uint32_t>(GPUFeatureLevel::Level10_1)
                             : level >= static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0);
    limits.Float16PaintCapable = capable;
    limits.Unorm16PaintCapable = capable;

    // The first row starts at 0 KiB, so there is always a match. 700,000 KiB passes the first
    // three rows and ends on 8 layers and a 2048 page.
    const VideoMemoryRow* row = &kVideoMemoryRows.front();
    for (const VideoMemoryRow& candidate : kVideoMemoryRows) {
        if (videoKiB >= candidate.minKiB) {
            row = &candidate;
        }
    }
    limits.LayersPerCompositingPass = row->layersPerPass;
    std::uint32_t pageCap = row->pageCap;
    if (row->clearsMultiLayer) {
        // Overrides the feature-level choice above, so below 900,000 KiB of video memory
        // multi-layer compositing stays off however large the budget is.
        limits.MultiLayerCompositingEnabled = false;
    }
    // Both conditions matter: a large video memory alone raises neither the page cap nor the paint
    // formats when system memory is short.
    if (row == &kVideoMemoryRows.back() && usableSystem > 1'500'000'000) {
        if (usableSystem >= 3'000'000'000) {
            pageCap = 5096;
        }
        if (videoKiB >= 3'400'000) {
            // Capability alone does not switch these formats on; it also takes 3,400,000 KiB of
            // video memory within this branch.
            limits.UseFloat16PaintTextures = limits.Float16PaintCapable;
            limits.UseUnorm16PaintTextures = limits.Unorm16PaintCapable;
        }
    }
    limits.MaxPageDimension = std::min(cap, pageCap);
    return limits;
}

std::uint64_t UndoDepthForImage(std::uint64_t systemMemory, std::uint32_t width, std::uint32_t height,
                                GPUPixelFormat format) {
    if (systemMemory > 5'000'000'000) {
        return 12;
    }
    if (systemMemory <= 3'000'000'000) {
        return 4;
    }
    // The lower bound of 1 keeps the division below from seeing the 0 that an empty image gives.
    const std::uint64_t bytes = std::max<std::uint64_t>(LayerBytes(width, height, format), 1);
    // A 4000 by 4000 layer at 4 bytes a pixel takes 64,000,000 bytes, which gives 6 steps; larger
    // layers bottom out at 4.
    return std::max<std::uint64_t>(400'000'000 / bytes, 4);
}

std::uint64_t LayerLimitsForImage(const GPULayerBudgetInputs& in, std::uint32_t width, std::uint32_t height,
                                  GPUPixelFormat format, std::uint32_t& residentLimit) {
    const std::uint64_t bytesPerPixel = GPUPixelFormatBitsPerPixel(format) / 8;
    if (in.SystemMemory <= 2'500'000'000) {
        // On small machines the pixel size alone decides, and the image dimensions play no part.
        const std::uint32_t limit = bytesPerPixel == 4 ? 8 : 4;
        residentLimit = limit;
        return limit;
    }
    const std::uint64_t cap =
        static_cast<std::uint32_t>(in.FeatureLevel) < static_cast<std::uint32_t>(GPUFeatureLevel::Level10_0)
            ? 8
            : std::max<std::uint32_t>(in.LayersPerCompositingPass, 2);
    const std::uint64_t layer = LayerBytes(width, height, format);
    // Must come before the divisions by layer and twoLayers; with nothing to measure, the cap
    // serves as both limits.
    if (layer == 0) {
        residentLimit = ClampToU32(cap);
        return cap;
    }
    const std::uint64_t fit = in.UsableVideoMemory / layer;
    const std::uint64_t twoLayers = SaturatingMultiply(2, layer);
    if (!in.UnifiedMemory) {
        // Not held to the cap, so it can exceed the returned limit: a fit of 15 with a cap of 8
        // gives 15 resident and 8 returned.
        residentLimit = ClampToU32(std::max<std::uint64_t>(fit, 1));
        return std::max<std::uint64_t>(std::min(cap, fit), 2);
    }
    // With unified memory the undo steps and the layers draw on the same memory, so the undo share
    // comes off first.
    const std::uint64_t undoBytes = SaturatingMultiply(UndoDepthForImage(in.SystemMemory, width, height, format), layer);
    const std::uint64_t remaining = SaturatingSubtract(in.SystemMemory, undoBytes);
    const std::uint64_t aboveReserve = SaturatingSubtract(remaining, 1'900'000'000);
    std::uint64_t allowed = fit;
    if (SaturatingMultiply(twoLayers, fit) > aboveReserve) {
        // Each layer is charged twice its size. With 4,000,000,000 bytes of system memory and
        // 64,000,000 byte layers, undo takes 384,000,000 and the reserve leaves 1,716,000,000, so
        // 13 layers are allowed if fit is at least that.
        allowed = std::max<std::uint64_t>(2, std::min(fit, aboveReserve / twoLayers));
    }
    // Uses a smaller reserve than the allowed count does, and may come out as 0, which the next
    // line lifts to 1.
    const std::uint64_t resident =
        std::min({cap, fit, SaturatingSubtract(remaining, 500'000'000) / twoLayers});
    residentLimit = ClampToU32(std::max<std::uint64_t>(resident, 1));
    return std::max<std::uint64_t>(std::min(cap, allowed), 2);
}

}  // namespace tamborelle
