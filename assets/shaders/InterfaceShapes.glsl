// Antialiased coverage for the on-canvas interface shapes: a pixel is covered by how far
// its centre lies inside the shape's edge, ramping over one pixel.
//   #extension GL_GOOGLE_include_directive : require
//   #include "InterfaceShapes.glsl"
#ifndef TAMBORELLE_INTERFACE_SHAPES_GLSL
#define TAMBORELLE_INTERFACE_SHAPES_GLSL

// Coverage of a pixel whose centre lies `inside` pixels inside an edge (negative: outside).
float EdgeCoverage(float inside) {
    return clamp(inside + 0.5, 0.0, 1.0);
}

// Coverage of the ring between two radii about a centre.
float RingCoverage(vec2 p, vec2 centre, float innerRadius, float outerRadius) {
    float r = length(p - centre);
    return EdgeCoverage(outerRadius - r) * EdgeCoverage(r - innerRadius);
}

// A colour pot: a disc of `fill` (premultiplied) out to the inner radius and, for the
// current pot, a ring in `marker` (premultiplied; zero otherwise) from 1.5 pixels outside
// the disc to the outer radius, so that a thin gap keeps the two apart.
vec4 Pot(vec2 p, vec2 centre, float innerRadius, float outerRadius, vec4 fill, vec4 marker) {
    float r = length(p - centre);
    float disc = EdgeCoverage(innerRadius - r);
    float ring = EdgeCoverage(outerRadius - r) * EdgeCoverage(r - (innerRadius + 1.5));
    return fill * disc + marker * ring;
}

#endif
