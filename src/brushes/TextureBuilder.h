// Builds tip and paper textures from 8-bit gray pictures: the reduced levels
// (each halves both sides of the one before), the 128 x 128 preview and the
// texture itself with its name and identifier. Every change of size is the
// image resampler's: nearest neighbour along a side that grows, a box along
// one that shrinks.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/system/Uuid.h"
#include "gpu/GPUTexture2D.h"

namespace tamborelle {

class GPUCPUTexture2D;

namespace TextureBuilder {

// floor(log2(min(w, h))) levels, ending early after the first level whose
// width is below 2 or whose height is 1; a side never goes below 1.
std::vector<MipLevelSize> LevelSizes(std::int32_t width, std::int32_t height);

// A width x height picture (rows of stride bytes) resampled to newWidth x
// newHeight, rows packed.
std::vector<std::uint8_t> Resample(std::span<const std::uint8_t> pixels, std::int32_t width,
                                   std::int32_t height, std::int32_t stride, std::int32_t newWidth,
                                   std::int32_t newHeight);

// The levels of a width x height picture (rows of stride bytes), each
// resampled from the level before, concatenated without row padding.
std::vector<std::uint8_t> BuildLevels(std::span<const std::uint8_t> pixels, std::int32_t width,
                                      std::int32_t height, std::int32_t stride,
                                      const std::vector<MipLevelSize>& sizes);

// A paper's preview: the top-left 128 x 128 pixels, the picture repeating
// where it is narrower or lower.
std::vector<std::uint8_t> PaperPreview(std::span<const std::uint8_t> pixels, std::int32_t width,
                                       std::int32_t height, std::int32_t stride);

// A tip's preview: the content scaled down to fit 96 x 96, centred on (64, 64)
// over a zero background; copied unchanged when its rectangle there has the
// content's size.
std::vector<std::uint8_t> TipPreview(std::span<const std::uint8_t> pixels, std::int32_t contentWidth,
                                     std::int32_t contentHeight, std::int32_t stride);

// A paper from width x height pixels (row stride width), with levels and preview.
std::shared_ptr<GPUCPUTexture2D> MakePaper(std::vector<std::uint8_t> pixels, std::int32_t width,
                                           std::int32_t height, std::u16string name, const Uuid& id);

// A tip: the content placed in the top-left corner of the smallest
// power-of-two square that holds it, zero elsewhere; levels from the square.
std::shared_ptr<GPUCPUTexture2D> MakeTip(std::span<const std::uint8_t> content, std::int32_t contentWidth,
                                         std::int32_t contentHeight, std::u16string name, const Uuid& id);

}  // namespace TextureBuilder

}  // namespace tamborelle
