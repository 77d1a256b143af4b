/*
 * Works out on the CPU, pixel by pixel, what a dab batch, a pickup dab or a finished stroke does
 * to paint. Colours are straight, not multiplied by alpha, so each blend weighs them by alpha and
 * divides again. For a dab, the footprint at the pixel centre gives coverage, alpha and
 * accumulation first, then the operation mixes the dab's colour in with them. Pickup dabs use the
 * same footprint but write both the painted canvas and the new brush load. The functions keep no
 * state between calls, and results are clamped to 0..1 only when a pixel is finished.
 */
#include "paint/DabArithmetic.h"

#include <algorithm>
#include <cmath>

#include "core/color/ColorConversions.h"

namespace tamborelle {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

DabPixel Clamped(const DabPixel& p) {
    return {Clamp01(p.r), Clamp01(p.g), Clamp01(p.b), Clamp01(p.a)};
}

// Expects u in 0..1, which the caller clamps; an empty table means a straight fall from 1 to 0.
float ProfileAt(std::span<const float> profile, float u) {
    if (profile.empty()) {
        return 1.0f - u;
    }
    // Linear between entries, as a linearly filtered 1-D texture of the table reads.
    const float x = u * static_cast<float>(profile.size() - 1);
    const auto j = static_cast<std::size_t>(std::floor(x));
    // At u = 1, j is already the last entry, so the neighbour is held there instead of read past
    // the end. With 256 entries, u = 0.5 gives x = 127.5, halfway between entries 127 and 128.
    const std::size_t k = std::min(j + 1, profile.size() - 1);
    return Mix(profile[j], profile[k], x - static_cast<float>(j));
}

// Bilinear between texel centres at texture coordinates (u, v) in [0, 1]
// units; texels outside read 0 (border) or repeat (wrap).
float Bilinear(const DabImage& image, float u, float v, bool wrap) {
    // The half texel puts whole numbers on texel centres: with width 4, u = 0.5 gives 1.5, midway
    // between texels 1 and 2.
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = v * static_cast<float>(image.height) - 0.5f;
    // Floor, not a plain cast, which would round towards zero: at u = 0, x is -0.5 and must start
    // from texel -1 with a fraction of 0.5.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto x0 = static_cast<std::int64_t>(fx);
    const auto y0 = static_cast<std::int64_t>(fy);
    auto texel = [&](std::int64_t tx, std::int64_t ty) {
        if (wrap) {
            // The remainder of a negative number is negative in C++, so the width is added before
            // the second remainder: -1 in a width of 4 becomes 3.
            tx = ((tx % image.width) + image.width) % image.width;
            ty = ((ty % image.height) + image.height) % image.height;
        } else if (tx < 0 || ty < 0 || tx >= image.width || ty >= image.height) {
            return 0.0f;
        }
        return image.values[static_cast<std::size_t>(ty * image.width + tx)];
    };
    const float ax = x - fx;
    const float ay = y - fy;
    const float top = Mix(texel(x0, y0), texel(x0 + 1, y0), ax);
    const float bottom = Mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), ax);
    return Mix(top, bottom, ay);
}

// Section 1 to 4 of docs/painting.md for lane i at pixel centre (px, py).
struct Footprint {
    float m = 0.0f;      // coverage times edge smoothing
    float alpha = 0.0f;  // m × tip opacity × paper depth
    float accumulation = 0.0f;
};

// Turns the pixel's offset from the dab centre into the dab's own axes and measures everything
// there. Roundness and outer radius are divisors, so neither may be zero.
Footprint FootprintOf(const DabConstants& d, std::size_t i, const DabTextures& textures, float px, float py) {
    const float dx = px - d.center[i][0];
    const float dy = py - d.center[i][1];
    const float c = d.cosAngle[i];
    const float s = d.sinAngle[i];
    const float qx = c * dx - s * dy;
    const float qy = s * dx + c * dy;
    // Dividing by the roundness narrows the dab along its own x axis: at roundness 0.5, a pixel 10
    // away on that axis counts as 20 away.
    const float qrx = qx / d.roundness[i];
    const float dist = std::sqrt(qrx * qrx + qy * qy);
    const float outer = d.outerRadius[i];
    // Runs from 0 at one end of the dab's y axis through 0.5 at the centre to 1 at the other, and
    // blends each plain value with its tilt partner across the dab.
    const float shade = Clamp01(0.5f + qy / (2.0f * outer));
    // A ramp one pixel wide centred on the rim: with an outer radius of 10, distance 9.5 gives 1,
    // 10 gives 0.5 and 10.5 gives 0.
    const float edge = Clamp01(outer - dist + 0.5f);
    Footprint f;
    if (textures.tip != nullptr) {
        float tx = (qrx * d.flips[i][0]) / (2.0f * outer) + 0.5f;
        float ty = (qy * d.flips[i][1]) / (2.0f * outer) + 0.5f;
        // Scales about the middle of the image, so the tip stays centred on the dab; a factor of 2
        // makes the image cover half the dab's extent on that axis.
        tx = (tx - 0.5f) * d.tip[2] + 0.5f;
        ty = (ty - 0.5f) * d.tip[3] + 0.5f;
        const bool inside = tx >= 0.0f && ty >= 0.0f && tx <= 1.0f && ty <= 1.0f;
        f.m = inside ? Bilinear(*textures.tip, tx, ty, false) * edge : 0.0f;
    } else {
        const float hardness = Mix(d.hardness[i], d.hardnessTilt[i], shade);
        const float core = d.radius[i] * hardness;
        // Inside the core u is 0 and the profile is read at its start; it reaches 1 at the outer
        // radius. With radius and outer radius 10 and hardness 0.5, distance 7.5 gives u = 0.5.
        // The small minimum avoids dividing by zero when the core fills the dab.
        const float u = Clamp01((dist - core) / std::max(outer - core, 1e-4f));
        f.m = ProfileAt(textures.profile, u) * edge;
    }
    float depth = 1.0f;
    if (textures.paper != nullptr) {
        depth = PaperDepthAt(*textures.paper, d.paperMatrix[i], d.paper[i],
                             Mix(d.penetration[i], d.penetrationTilt[i], shade), px, py);
    }
    f.alpha = f.m * Mix(d.tipOpacity[i], d.tipOpacityTilt[i], shade) * depth;
    f.accumulation = Mix(d.accumulation[i], d.accumulationTilt[i], shade);
    return f;
}

// Lays colour c at weight w over dst. With dst.a = 0.5 and w = 0.5 the alpha becomes 0.75, and c
// makes up two thirds of the colour. When both are clear the colour is kept, since there is no
// alpha to divide by.
DabPixel NormalOver(const DabPixel& dst, const float c[3], float w) {
    const float a = w + dst.a * (1.0f - w);
    if (a <= 0.0f) {
        return {dst.r, dst.g, dst.b, a};
    }
    return {(c[0] * w + dst.r * dst.a * (1.0f - w)) / a, (c[1] * w + dst.g * dst.a * (1.0f - w)) / a,
            (c[2] * w + dst.b * dst.a * (1.0f - w)) / a, a};
}

// Moves the pixel's alpha towards the dab's alpha, which acts as a ceiling: from 0.4 with alpha
// 0.8 and accumulation 0.5 it goes to 0.6, then 0.7. Colour enters only in proportion to the alpha
// gained, so a pixel already at the ceiling is unchanged.
DabPixel SolidOver(const DabPixel& dst, const float c[3], float alpha, float accumulation) {
    const float a = dst.a + accumulation * std::max(alpha - dst.a, 0.0f);
    if (a <= 0.0f) {
        return {dst.r, dst.g, dst.b, a};
    }
    return {(dst.r * dst.a + c[0] * (a - dst.a)) / a, (dst.g * dst.a + c[1] * (a - dst.a)) / a,
            (dst.b * dst.a + c[2] * (a - dst.a)) / a, a};
}

DabPixel Lay(const DabConstants& d, std::size_t lane, DabOperation op, const DabTextures& textures,
             DabPixel dst, float px, float py) {
    const Footprint f = FootprintOf(d, lane, textures, px, py);
    const float alpha = f.alpha;
    const float accumulation = f.accumulation;
    const float w = accumulation * alpha;
    const float color[3] = {d.color[lane][0], d.color[lane][1], d.color[lane][2]};
    const float under3[3] = {dst.r, dst.g, dst.b};
    switch (op) {
        case DabOperation::MaskAccumulate:
            // Same ceiling rule as SolidOver, but only the alpha moves; the colour channels pass
            // through.
            return {dst.r, dst.g, dst.b, dst.a + accumulation * std::max(alpha - dst.a, 0.0f)};
        case DabOperation::SolidColor:
            return SolidOver(dst, color, alpha, accumulation);
        case DabOperation::Normal:
            return NormalOver(dst, color, w);
        case DabOperation::RYBNormal:
        case DabOperation::RYBSolid: {
            // Both colours go to RYB before blending and the result comes back, so yellow and blue
            // mix towards green. Alpha takes no part in the conversion.
            const DabPixel c = RYBOf({color[0], color[1], color[2], 1.0f});
            const float ryb[3] = {c.r, c.g, c.b};
            DabPixel under = RYBOf(dst);
            under.a = dst.a;
            const DabPixel laid = op == DabOperation::RYBNormal ? NormalOver(under, ryb, w)
                                                                : SolidOver(under, ryb, alpha, accumulation);
            DabPixel out = RGBOfRYB(laid);
            out.a = laid.a;
            return out;
        }
        case DabOperation::Darker: {
            float laid[3];
            for (int k = 0; k < 3; ++k) {
                // A clear pixel's stored colour is not paint; taking the minimum with it would,
                // for a stored black, turn the dab black.
                laid[k] = dst.a > 0.0f ? std::min(color[k], under3[k]) : color[k];
            }
            return NormalOver(dst, laid, w);
        }
        case DabOperation::DensityAdd:
        case DabOperation::DensityBlend: {
            // A dab that does not reach the pixel leaves it as it is; one that
            // does adds to (or blends with) the density of the paint there, a
            // clear pixel holding none.
            if (!(w > 0.0f)) {
                return dst;
            }
            const float a = w + dst.a * (1.0f - w);
            float rgb[3] = {dst.r, dst.g, dst.b};
            for (int k = 0; k < 3; ++k) {
                const float under = dst.a > 0.0f ? OpticalDensity(under3[k]) : 0.0f;
                // Here the dab's colour channels hold densities, not brightness. Over a channel of
                // 0.5 (density about 0.3), w = 0.5 and a dab density of 1 add up to 0.8, while
                // blending gives 0.65. The cap of 3 is the one OpticalDensity uses.
                const float density = op == DabOperation::DensityAdd ? std::min(under + w * color[k], 3.0f)
                                                                     : under + w * (color[k] - under);
                rgb[k] = std::pow(10.0f, -density);
            }
            return {rgb[0], rgb[1], rgb[2], a};
        }
    }
    return dst;
}

}  // namespace

// Brightness 1 gives density 0 and 0.1 gives 1. The floor of 0.001 keeps the logarithm finite at
// black, which comes out as 3.
float OpticalDensity(float c) {
    return std::min(-std::log10(std::max(c, 0.001f)), 3.0f);
}

DabPixel RYBOf(const DabPixel& rgb) {
    const RYBChannels c = RGBToRYB(rgb.r, rgb.g, rgb.b);
    return {c.red, c.yellow, c.blue, rgb.a};
}

// Takes out the share common to all three channels as white, turns equal parts of yellow and blue
// into green, and adds the white back at the end. Pure yellow (0, 1, 0) becomes RGB (1, 1, 0), and
// yellow with blue (0, 1, 1) becomes (0, 1, 0).
DabPixel RGBOfRYB(const DabPixel& ryb) {
    const float white = std::min({ryb.r, ryb.g, ryb.b});
    const float r = ryb.r - white;
    const float y0 = ryb.g - white;
    const float b0 = ryb.b - white;
    const float most = std::max({r, y0, b0});
    float g = std::min(y0, b0);
    const float y = y0 - g;
    float b = b0 - g;
    if (b > 0.0f && g > 0.0f) {
        b *= 2.0f;
        g *= 2.0f;
    }
    float rgb[3] = {r + y, y + g, b};
    const float mostRGB = std::max({rgb[0], rgb[1], rgb[2]});
    // Scales the strongest channel back to its strength before the mix: red and yellow at 1 give
    // (2, 1, 0), then (1, 0.5, 0). A pure grey has nothing left after the white is removed, so the
    // division is skipped.
    if (mostRGB > 0.0f) {
        for (float& v : rgb) {
            v *= most / mostRGB;
        }
    }
    return {Clamp01(rgb[0] + white), Clamp01(rgb[1] + white), Clamp01(rgb[2] + white), ryb.a};
}

// A ramp 0.2 of the height range wide, which penetration moves down. At penetration 0 paint starts
// above height 0.5 and is full at 0.7; at 1 even height 0 takes full paint.
float PaperGrainDepth(float height, float penetration) {
    return Clamp01((height - 0.5f + 0.7f * penetration) / 0.2f);
}

float PaperDepthAt(const DabImage& paper, const Vec4& matrix, const Vec4& params, float penetration, float px,
                   float py) {
    const float scale = std::max(params[2], 1e-4f);
    // Uses the pixel's own position, not its offset from the dab, so dabs with the same matrix and
    // offsets meet the same grain. With an identity matrix, a paper 256 wide at scale 2 repeats
    // every 512 pixels.
    const float u = (matrix[0] * px + matrix[2] * py + params[0]) / (static_cast<float>(paper.width) * scale);
    const float v =
        (matrix[1] * px + matrix[3] * py + params[1]) / (static_cast<float>(paper.height) * scale);
    const float height = Bilinear(paper, u, v, true);
    return PaperGrainDepth(height, penetration);
}

// Subtracting the end value and rescaling makes the curve exactly 1 at the centre and 0 at u = 1;
// the bare exponential would stop at about 0.011 and leave a faint rim.
float GaussianProfileCurve(float u) {
    const float floor = std::exp(-4.5f);
    return (std::exp(-4.5f * u * u) - floor) / (1.0f - floor);
}

std::vector<float> GaussianProfileTable() {
    std::vector<float> table(256);
    for (std::size_t j = 0; j < table.size(); ++j) {
        // Dividing by 255, not 256, puts u = 1 on the last entry, so the table ends at 0.
        table[j] = GaussianProfileCurve(static_cast<float>(j) / 255.0f);
    }
    return table;
}

void LayDabBatch(const DabConstants& block, DabOperation operation, const DabTextures& textures,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height) {
    LayDabBatch(block, operation, textures, pixels, width, height, {0, 0, width, height});
}

// The pixels are rows of the given width and must hold width times height entries. The window is
// cut to the image, with right and bottom exclusive.
void LayDabBatch(const DabConstants& block, DabOperation operation, const DabTextures& textures,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height,
                 const DabPixelWindow& window) {
    // The block has four lanes, so a larger count is cut to 4; a negative one lays nothing.
    const auto count = static_cast<std::size_t>(std::clamp(block.dabCount, 0, 4));
    for (std::int32_t y = std::max(window.top, 0); y < std::min(window.bottom, height); ++y) {
        for (std::int32_t x = std::max(window.left, 0); x < std::min(window.right, width); ++x) {
            DabPixel& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)];
            DabPixel v = p;
            for (std::size_t i = 0; i < count; ++i) {
                // Lanes are laid in order, each over the unclamped result of the one before, so
                // their order in the block changes the paint.
                v = Lay(block, i, operation, textures, v, static_cast<float>(x) + 0.5f,
                        static_cast<float>(y) + 0.5f);
            }
            p = Clamped(v);
        }
    }
}

void LayDabBatch(const DabConstants& block, DabOperation operation, std::span<const float> profile,
                 std::vector<DabPixel>& pixels, std::int32_t width, std::int32_t height) {
    DabTextures textures;
    textures.profile = profile;
    LayDabBatch(block, operation, textures, pixels, width, height);
}

// Lays lane 0 only and ignores the block's dab count. The window is in load coordinates and is not
// clipped, so it must lie within load, painted and picked. Canvas and load are only read, so the
// outputs must be separate arrays or later pixels could read changed paint.
void LayPickupDab(const DabConstants& block, DabPickup kind, bool rybMix, const DabTextures& textures,
                  const std::vector<DabPixel>& canvas, std::int32_t width, std::int32_t height,
                  const std::vector<DabPixel>& load, std::int32_t pickupWidth, const PickupWindow& window,
                  std::vector<DabPixel>& painted, std::vector<DabPixel>& picked) {
    auto toMix = [rybMix](const DabPixel& c) { return rybMix ? RYBOf(c) : c; };
    auto fromMix = [rybMix](const DabPixel& c) { return rybMix ? RGBOfRYB(c) : c; };
    const float bleed = block.bleed;
    const float resaturation = block.resaturation;
    for (std::int32_t y = window.top; y < window.bottom; ++y) {
        for (std::int32_t x = window.left; x < window.right; ++x) {
            // The offset leads from the load to the canvas. Where the window hangs over the
            // canvas, the edge pixel is repeated: x = 3 with dx = -5 reads column 0. The footprint
            // below is taken at this clamped position too.
            const std::int32_t cx = std::clamp(x + window.dx, 0, width - 1);
            const std::int32_t cy = std::clamp(y + window.dy, 0, height - 1);
            const DabPixel dst = canvas[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(cx)];
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(pickupWidth) +
                                   static_cast<std::size_t>(x);
            const DabPixel brush = load[at];
            const Footprint f =
                FootprintOf(block, 0, textures, static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f);
            const DabPixel under = toMix(dst);
            const DabPixel carried = toMix(brush);
            DabPixel laid = carried;
            if (kind == DabPickup::Wet) {
                const DabPixel own = toMix({block.color[0][0], block.color[0][1], block.color[0][2], 1.0f});
                // Resaturation pulls the carried colour back towards the dab's own: carried 0.2,
                // own 1 and resaturation 0.25 give 0.4.
                laid = {Mix(carried.r, own.r, resaturation), Mix(carried.g, own.g, resaturation),
                        Mix(carried.b, own.b, resaturation), 1.0f};
            }
            // The blender lays as much paint as its load holds.
            const float held = kind == DabPickup::Blender ? brush.a : 1.0f;
            const float w = f.accumulation * f.alpha * block.color[0][3] * held;
            const float laid3[3] = {laid.r, laid.g, laid.b};
            DabPixel over = NormalOver({under.r, under.g, under.b, dst.a}, laid3, w);
            DabPixel out = fromMix(over);
            out.a = over.a;
            painted[at] = Clamped(out);
            DabPixel back;
            if (kind == DabPickup::Blender) {
                // It takes up the canvas by its coverage, so blank canvas thins the load.
                const float a = Mix(brush.a, Mix(brush.a, dst.a, bleed), f.m);
                auto take = [&](float c, float d) {
                    // Colours are mixed multiplied by their alpha and divided by the new alpha
                    // afterwards, so clear canvas lowers the load without tinting it. A full load
                    // over clear canvas at bleed 0.25 and full coverage keeps its colour with
                    // alpha 0.75.
                    const float p = Mix(c * brush.a, Mix(c * brush.a, d * dst.a, bleed), f.m);
                    return a > 0.0f ? p / a : c;
                };
                back = fromMix(
                    {take(carried.r, under.r), take(carried.g, under.g), take(carried.b, under.b), 1.0f});
                back.a = a;
            } else {
                // Outside the footprint, where m is 0, the load keeps its colour; at full coverage
                // it becomes the laid colour with the bleed's share of canvas colour, whatever the
                // canvas alpha.
                const DabPixel next = {Mix(carried.r, Mix(laid.r, under.r, bleed), f.m),
                                       Mix(carried.g, Mix(laid.g, under.g, bleed), f.m),
                                       Mix(carried.b, Mix(laid.b, under.b, bleed), f.m), 1.0f};
                back = fromMix(next);
                // The load's alpha keeps the highest coverage reached, so a weaker dab does not
                // lower it.
                back.a = std::max(brush.a, f.m);
            }
            picked[at] = Clamped(back);
        }
    }
}

// Brings one stroke pixel s into the layer pixel d. Most families work from k, the stroke's alpha
// times the weight, and leave d as it is where k is 0.
DabPixel CompositeStrokePixel(StrokeComposite family, bool atop, const DabPixel& d, const DabPixel& s,
                              float weight) {
    const float w = Clamp01(weight);
    const float k = Clamp01(s.a) * w;
    const float sc[3] = {s.r, s.g, s.b};
    DabPixel out = d;
    switch (family) {
        case StrokeComposite::Over:
        case StrokeComposite::GenericCrossFade:
            // The normal blend of the stroke's colour at its weight (the cross-fade's S carries its own
            // alpha).
            out = k > 0.0f ? NormalOver(d, sc, k) : d;
            break;
        case StrokeComposite::Darker:
            if (k > 0.0f) {
                const float laid[3] = {d.a > 0.0f ? std::min(s.r, d.r) : s.r,
                                       d.a > 0.0f ? std::min(s.g, d.g) : s.g,
                                       d.a > 0.0f ? std::min(s.b, d.b) : s.b};
                out = NormalOver(d, laid, k);
            }
            break;
        case StrokeComposite::RYBOver:
            if (k > 0.0f) {
                const DabPixel c = RYBOf(s);
                const float ryb[3] = {c.r, c.g, c.b};
                DabPixel under = RYBOf(d);
                under.a = d.a;
                const DabPixel laid = NormalOver(under, ryb, k);
                out = RGBOfRYB(laid);
                out.a = laid.a;
            }
            break;
        case StrokeComposite::CrossFade:
            // Weighs by w alone and fades alpha like a colour channel, so at weight 1 the result
            // is s itself, even where s is clear.
            out = {Mix(d.r, s.r, w), Mix(d.g, s.g, w), Mix(d.b, s.b, w), Mix(d.a, s.a, w)};
            break;
        case StrokeComposite::RYBAdd: {
            const float a = k + d.a * (1.0f - k);
            if (d.a > 0.0f) {
                const DabPixel rd = RYBOf(d);
                const DabPixel rs = RYBOf(s);
                // Adds the stroke's pigment to the layer's, each channel stopping at 1, while
                // alpha grows as in a normal blend.
                out = RGBOfRYB({std::min(rd.r + k * rs.r, 1.0f), std::min(rd.g + k * rs.g, 1.0f),
                                std::min(rd.b + k * rs.b, 1.0f), a});
            } else {
                // A clear layer pixel has no pigment to add to, so the stroke's colour is taken
                // directly.
                out = s;
            }
            out.a = a;
            break;
        }
        case StrokeComposite::Erase:
            // Only alpha falls, for example from 0.8 to 0.4 at k = 0.5; the colour stays stored.
            out = {d.r, d.g, d.b, d.a * (1.0f - k)};
            break;
        case StrokeComposite::EraseToWhite:
            out = {Mix(d.r, 1.0f, k), Mix(d.g, 1.0f, k), Mix(d.b, 1.0f, k), d.a};
            break;
    }
    if (atop) {
        // Applied after the family, so the stroke cannot change the layer's coverage; with Erase
        // this leaves the pixel as it was.
        out.a = d.a;
    }
    return Clamped(out);
}

}  // namespace tamborelle
