// The pixel arithmetic of the blend modes on the CPU: the reference the GLSL
// library in assets/shaders/BlendModes.glsl follows line for line, for tests
// and for CPU-side flattening.
#pragma once

#include <cstdint>

#include "layers/BlendMode.h"

namespace tamborelle {

struct BlendRGB {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// A pixel with its alpha; whether the colour is premultiplied is said where it is used.
struct BlendRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The mixing function B(backdrop, source) of a formula: straight colours in 0..1.
BlendRGB BlendColors(BlendFormula formula, BlendRGB backdrop, BlendRGB source);

// One layer of a mode over what lies below it. Both inputs are straight alpha
// (channels clamped to 0..1); the source alpha is scaled by the opacity; the
// result is premultiplied:
//   co = as(1 - ab) cs + as ab B(cb, cs) + (1 - as) ab cb,  ao = as + ab (1 - as).
BlendRGBA CompositeBlendMode(std::uint32_t mode, BlendRGBA backdrop, BlendRGBA source, float opacity);

// Straight colour of a premultiplied pixel; transparent pixels give transparent black.
BlendRGBA StraightFromPremultiplied(BlendRGBA premultiplied);

}  // namespace tamborelle
