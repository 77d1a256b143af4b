#version 450
// The image (slot 0, premultiplied unless SourceStraight says otherwise) over a colour.
// Without mask outlines or transfer-curve conversion, sampled with a cubic filter: the page enlarged in a view.
#define OVER_CHECK 0
#define WITH_SHAPE 0
#define PERSPECTIVE 0
#define FATBITS 0
#define XRAY 0
#define LEAN 1
#define CUBIC 1
#extension GL_GOOGLE_include_directive : require
#include "MatteOverBackground.glsl"
