// The layer composite computed on the CPU, one pixel at a time through the blend
// reference: the result every GPU route is checked against, and the single-thread
// baseline of the compositing benchmarks.
#pragma once

#include <cstdint>
#include <span>

#include "core/geometry/LongRect.h"

namespace tamborelle {

// One layer of 8-bit straight RGBA rows, top row first.
struct CPUCompositeLayer {
    const std::uint8_t* pixels = nullptr;
    std::uint64_t rowBytes = 0;
    std::uint32_t mode = 0;
    float opacity = 1.0f;
    bool visible = true;
};

// The alpha form of a result: the finished page composite is premultiplied, merges
// and caches (which later passes read as layers) are straight.
enum class CPUCompositeOutput { Straight, Premultiplied };

// Blends the visible layers with non-zero opacity, bottom first, over transparent
// black inside rect (clipped to the page) and writes RGBA8 of the given form into
// out; pixels of out outside rect are left alone.
void CompositeLayersOnCPU(std::span<const CPUCompositeLayer> layers, std::int32_t width, std::int32_t height,
                          LongRect rect, std::uint8_t* out, std::uint64_t outRowBytes,
                          CPUCompositeOutput form = CPUCompositeOutput::Premultiplied);

}  // namespace tamborelle
