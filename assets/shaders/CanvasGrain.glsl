// The grain of the canvas backdrop: one pseudo-random value in [0, 1) per whole pixel,
// fixed to the pixel grid so that it never crawls between frames.
//   #extension GL_GOOGLE_include_directive : require
//   #include "CanvasGrain.glsl"
#ifndef TAMBORELLE_CANVAS_GRAIN_GLSL
#define TAMBORELLE_CANVAS_GRAIN_GLSL

float CanvasGrain(ivec2 pixel) {
    uint h = uint(pixel.x) * 0x8da6b343u ^ uint(pixel.y) * 0xd8163841u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return float(h >> 8) * (1.0 / 16777216.0);
}

// The drop shadow of pages and panels: black, at most half opaque where the shadow
// profile is full, dithered by one grain step of 8-bit alpha against banding.
vec4 CanvasShadowColor(float profile, ivec2 pixel) {
    float a = 0.5 * profile + (CanvasGrain(pixel) - 0.5) / 255.0;
    return vec4(0.0, 0.0, 0.0, clamp(a, 0.0, 1.0));
}

#endif
