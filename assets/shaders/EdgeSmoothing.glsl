// Shared pieces of the three edge-smoothing passes over a fill mask: the target metrics
// and the tuning of the morphological antialiasing (orthogonal patterns with corner detection; diagonal
// patterns are not searched).
//   #extension GL_GOOGLE_include_directive : require
//   #include "EdgeSmoothing.glsl"
#ifndef TAMBORELLE_EDGE_SMOOTHING_GLSL
#define TAMBORELLE_EDGE_SMOOTHING_GLSL

layout(std140, binding = 0) uniform SMAAMetricsBlock {
    vec4 Metrics;  // 1 / width, 1 / height, width, height
};

// A step in the mask larger than this is an edge.
const float kEdgeThreshold = 0.1;
// An edge is dropped when a neighbouring step is this many times larger.
const float kLocalContrastFactor = 2.0;
// Each search step reads two pixels; 16 steps follow an edge up to 32 pixels each way.
const float kMaxSearchSteps = 16.0;

// Share of the blend kept where an edge run ends in a corner rather than a stair step.
const float kCornerRounding = 0.25;

// The lookup tables' geometry.
const vec2 kAreaTableSize = vec2(160.0, 560.0);
const float kAreaMaxDistance = 16.0;
const vec2 kSearchTableFullSize = vec2(66.0, 33.0);
const vec2 kSearchTableSize = vec2(64.0, 16.0);

// Pixel p clamped into the texture, as a clamping point sampler reads it.
ivec2 ClampedTexel(sampler2D s, ivec2 p) {
    return clamp(p, ivec2(0), textureSize(s, 0) - 1);
}

#endif
