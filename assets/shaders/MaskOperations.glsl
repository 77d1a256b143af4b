// Shared parts of the selection-mask shaders: the mask and shape constant blocks, the
// six ways a new mask value merges with the previous one, and the coverage of a marquee
// shape. Every mask shader defines MASK_MODE (0 replace, 1 combine, 2 intersect,
// 3 subtract, 4 outside, 5 exclusive or) before including this file.
//
// Flags of the mask block: B says the previous mask is stored inverted, C says the result
// is stored inverted, A says the second target receives the new coverage inverted.

layout(std140, binding = 0) uniform MaskBlock {
    vec2 MaskPointA;  // 0
    vec2 MaskPointB;  // 8
    float MaskValue;  // 16: the new coverage is scaled by it
    uint MaskFlagA;   // 20
    uint MaskFlagB;   // 24
    uint MaskFlagC;   // 28
};

layout(location = 0) out vec4 MaskResult;
layout(location = 1) out vec4 NewCoverage;

// previous and added are selection amounts in [0, 1].
float MergeMaskValues(float previous, float added) {
#if MASK_MODE == 1
    return max(previous, added);
#elif MASK_MODE == 2
    return min(previous, added);
#elif MASK_MODE == 3
    return previous * (1.0 - added);
#elif MASK_MODE == 4
    return added * (1.0 - previous);
#elif MASK_MODE == 5
    return previous + added - 2.0 * previous * added;
#else
    return added;
#endif
}

// Writes the merge of the new coverage with the stored previous value, in the stored sense.
void WriteMergedMask(float storedPrevious, float added) {
    float previous = MaskFlagB != 0u ? 1.0 - storedPrevious : storedPrevious;
    float merged = clamp(MergeMaskValues(previous, clamp(added, 0.0, 1.0)), 0.0, 1.0);
    float stored = MaskFlagC != 0u ? 1.0 - merged : merged;
    MaskResult = vec4(stored);
    float shown = MaskFlagA != 0u ? 1.0 - added : added;
    NewCoverage = vec4(clamp(shown, 0.0, 1.0));
}

#ifdef MASK_SHAPE
layout(std140, binding = 1) uniform ShapeMaskBlock {
    vec2 ShapeTargetSize;   // 0
    vec2 ShapeOrigin;       // 8
    vec2 ShapeCentre;       // 16
    vec2 ShapeUnused;       // 24
    float ShapeRadius;      // 32: the larger half size
    float ShapeAngle;       // 36, degrees
    float ShapeCos;         // 40
    float ShapeSin;         // 44
    float ShapeEdgePlusOne; // 48: soft edge width in pixels + 1
    float ShapeStrength;    // 52
    float ShapeHalfWidth;   // 56
    float ShapeHalfHeight;  // 60
    uint ShapeCode;         // 64: 0 circle, 1 ellipse, 2 rectangle
    uint ShapeHardEdges;    // 68: pixels count by their centres, the ramp is the edge alone
};

// Signed distance in pixels from a pixel centre to the shape's outline, positive inside.
float ShapeDistance(vec2 pixelCentre) {
    vec2 p = pixelCentre - ShapeOrigin - ShapeCentre;
    vec2 q = vec2(p.x * ShapeCos + p.y * ShapeSin, -p.x * ShapeSin + p.y * ShapeCos);
    if (ShapeCode == 0u) {
        return ShapeRadius - length(q);
    }
    if (ShapeCode == 1u) {
        vec2 h = max(vec2(ShapeHalfWidth, ShapeHalfHeight), vec2(1e-6));
        float k = length(q / h);
        float g = length(q / (h * h));
        return g > 0.0 ? -k * (k - 1.0) / g : min(h.x, h.y);
    }
    vec2 e = vec2(ShapeHalfWidth, ShapeHalfHeight) - abs(q);
    return min(e.x, e.y);
}

// Coverage of the pixel whose centre is given: a ramp across the outline as wide as the
// soft edge (at least one pixel unless the edges are hard).
float ShapeCoverage(vec2 pixelCentre) {
    float d = ShapeDistance(pixelCentre);
    float ramp = ShapeHardEdges != 0u ? ShapeEdgePlusOne - 1.0 : ShapeEdgePlusOne;
    float c = ramp > 0.0 ? clamp(d / ramp + 0.5, 0.0, 1.0) : (d > 0.0 ? 1.0 : 0.0);
    return c * ShapeStrength;
}
#endif
