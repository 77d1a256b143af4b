#version 450
// The image (slot 0, premultiplied unless SourceStraight says otherwise) over a checkerboard, inside the shape of constant slot 2, with the x-ray texture (slot 1) inside the x-ray circle.
// Mask outlines (textures 2 and 3) march in the stripe colours of slot 4.
#define OVER_CHECK 1
#define WITH_SHAPE 1
#define PERSPECTIVE 0
#define FATBITS 0
#define XRAY 1
#extension GL_GOOGLE_include_directive : require
#include "MatteOverBackground.glsl"
