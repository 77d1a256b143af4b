/*
 * Computes on the CPU what a batch of up to four dabs does to a block of pixels. LayDabBatch
 * visits each pixel and passes its value through Lay once per dab, so a later dab sees the result
 * of the earlier ones. Lay first finds the dab's coverage at the pixel from distance and profile,
 * then blends by the chosen operation.
 */
#include "tools/DabArithmetic.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Expects u within 0 to 1, which Lay ensures by clamping. With 256 entries, u = 0.5 gives x =
// 127.5, halfway between entries 127 and 128. At u = 1 the upper index is held at the last entry.
float ProfileAt(std::span<const float> profile, float u) {
    if (profile.empty()) {
        return 1.0f - u;
    }
    // Linear between entries, as a linearly filtered 1-D texture of the table reads.
    const float x = u * static_cast<float>(profile.size() - 1);
    const auto j = static_cast<std::size_t>(std::floor(x));
    const std::size_t k = std::min(j + 1, profile.size() - 1);
    return Mix(profile[j], profile[k], x - static_cast<float>(j));
}

DabPixel Lay(const DabConstants& d, int i, DabOperation op, std::span<const float> profile, DabPixel dst,
             float px, float py) {
    const auto lane = static_cast<std::size_t>(i);
    const float dx = px - d.center[lane][0];
    const float dy = py - d.center[lane][1];
    const float c = d.cosAngle[lane];
    const float s = d.sinAngle[lane];
    const float qx = c * dx - s * dy;
    const float qy = s * dx + c * dy;
    // Dividing by roundness squeezes the dab along its own x axis: at 0.5, an offset of 3 counts
    // as 6. Roundness must not be zero.
    const float qrx = qx / d.roundness[lane];
    const float dist = std::sqrt(qrx * qrx + qy * qy);
    const float outer = d.outerRadius[lane];
    // Runs across the dab from 0 at qy = -outer to 1 at qy = outer, and mixes each plain value
    // with its tilt partner.
    const float shade = Clamp01(0.5f + qy / (2.0f * outer));
    const float hardness = Mix(d.hardness[lane], d.hardnessTilt[lane], shade);
    const float core = d.radius[lane] * hardness;
    // The small floor avoids a division by zero when the core fills the whole radius.
    const float u = Clamp01((dist - core) / std::max(outer - core, 1e-4f));
    // Softens the rim over one pixel: 1 at half a pixel inside the outer radius, 0.5 on it, 0 at
    // half a pixel outside.
    const float edge = Clamp01(outer - dist + 0.5f);
    const float m = ProfileAt(profile, u) * edge;
    const float opacity = Mix(d.tipOpacity[lane], d.tipOpacityTilt[lane], shade);
    const float accumulation = Mix(d.accumulation[lane], d.accumulationTilt[lane], shade);
    const float alpha = m * opacity;
    const float w = accumulation * alpha;
    const float color[3] = {d.color[lane][0], d.color[lane][1], d.color[lane][2]};
    const float under3[3] = {dst.r, dst.g, dst.b};
    float rgb[3] = {dst.r, dst.g, dst.b};
    float a = dst.a;
    switch (op) {
        case DabOperation::MaskAccumulate:
            // Moves towards alpha and never lowers the mask: from 0.2 with alpha 0.6 and
            // accumulation 0.5 it reaches 0.4.
            a = dst.a + accumulation * std::max(alpha - dst.a, 0.0f);
            break;
        case DabOperation::SolidColor:
            a = dst.a + accumulation * std::max(alpha - dst.a, 0.0f);
            if (a > 0.0f) {
                for (int k = 0; k < 3; ++k) {
                    rgb[k] = (under3[k] * dst.a + color[k] * (a - dst.a)) / a;
                }
            }
            break;
        case DabOperation::Darker:
            a = w + dst.a * (1.0f - w);
            if (a > 0.0f) {
                for (int k = 0; k < 3; ++k) {
                    // A fully transparent pixel has no colour to compare with, so the dab's own is
                    // taken.
                    const float laid = dst.a > 0.0f ? std::min(color[k], under3[k]) : color[k];
                    rgb[k] = (laid * w + under3[k] * dst.a * (1.0f - w)) / a;
                }
            }
            break;
        case DabOperation::DensityAdd:
        case DabOperation::DensityBlend:
            a = w + dst.a * (1.0f - w);
            if (w > 0.0f || dst.a > 0.0f) {
                for (int k = 0; k < 3; ++k) {
                    // In the density modes the dab's colour is itself a density. Adding colour 1
                    // at w = 0.5 over white gives 0.5, stored as about 0.316.
                    const float under = dst.a * OpticalDensity(under3[k]);
                    const float density = op == DabOperation::DensityAdd
                                              ? std::min(under + w * color[k], 3.0f)
                                              : under + w * (color[k] - under);
                    rgb[k] = std::pow(10.0f, -density);
                }
            }
            break;
    }
    return {rgb[0], rgb[1], rgb[2], a};
}

}  // namespace

float OpticalDensity(float c) {
    // The lower bound keeps the logarithm finite for black.
    return std::min(-std::log10(std::max(c, 0.001f)), 3.0f);
}

float GaussianProfileCurve(float u) {
    const float floor = std::exp(-4.5f);
    return (std::exp(-4.5f * u * u) - floor) / (1.0f - floor);
}

std::vector<float> GaussianProfileTable() {
    std::vector<float> table(256);
    for (std::size_t j = 0; j < table.size(); ++j) {
        table[j] = GaussianProfileCurve(static_cast<float>(j) / 255.0f);
    }
    return table;
}

void LayDabBatch(const DabConstants& block, DabOperation operation, std::span<const float> profile,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height) {
    // The block has four lanes, so a count outside 0 to 4 must not be used as an index.
    const int count = std::clamp(block.dabCount, 0, 4);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            DabPixel& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
            DabPixel v = p;
            for (int i = 0; i < count; ++i) {
                v = Lay(block, i, operation, profile, v, static_cast<float>(x) + 0.5f,
                        static_cast<float>(y) + 0.5f);
            }
            p = {Clamp01(v.r), Clamp01(v.g), Clamp01(v.b), Clamp01(v.a)};
        }
    }
}

}  // namespace tamborelle
