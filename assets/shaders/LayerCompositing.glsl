// The body of every layer-stack compositing program: the constant block all of
// them read, and a loop that blends the bound inputs bottom first through the
// blend library. A program file sets the variant before including it:
//   LAYER_INPUTS        sampler slots the program has (17 short, 32 long; fewer when the
//                       device samples fewer textures in one fragment program)
//   WRITE_THROUGH       1: target 1 also gets the blend up to the current-layer slot
//   WRITE_BELOW         1: the last target gets the blend up to the last-below slot
//   BELOW_TARGET        the location of that target (1 or 2)
//   NORMAL_ONLY         1: every input blends as Normal whatever its mode
//   SINGLE_MODE         a mode number: one input (slot 0) over the blend so far (slot 1)
//   FIXED_BLEND_STEPS   optional, set by the compositor: BLEND_STEP(slot, mode) for each
//                       input in order, so that every mode is a constant and the program
//                       carries only the blend arithmetic those modes use
// Alpha form: inputs are straight. Target 0 is the finished page composite, written
// premultiplied, when the block's FinalOutput is set, and an intermediate result
// (ping-pong texture, cache, merge), written straight so that a later pass reads it
// as an input, when it is not. The below-cache target is always straight. The
// through-current target is drawn by the views beside the composite and is written
// premultiplied like it, except in the one-pass rebuild without a through-current
// output, where the stack program's second target is the below cache: the compositor
// marks that pass by FinalOutput set and FinalOutputValue (offset 484) cleared.
#ifndef TAMBORELLE_LAYER_COMPOSITING_GLSL
#define TAMBORELLE_LAYER_COMPOSITING_GLSL

#extension GL_GOOGLE_include_directive : require
#include "BlendModes.glsl"

layout(std140, binding = 0) uniform CompositeBlock {
    int PageWidth;           // 0
    int PageHeight;          // 4
    int FinalOutput;         // 8
    int CurrentSlot;         // 12: 100 when the current layer is not an input
    int InputCount;          // 16
    int LastBelowSlot;       // 20: 100 when no input lies below the current layer
    int CurveMode;           // 24
    int CurveModeAgain;      // 28
    ivec4 Modes[8];          // 32: mode of input i in Modes[i / 4][i % 4]
    vec4 Opacities[8];       // 160
    vec4 ChunkWords[6];      // 288
    layout(offset = 384) float RandomValue;
    layout(offset = 388) float ValueRange;
    layout(offset = 392) vec2 TransferBC;
    layout(offset = 400) vec2 TransferAGamma;
    layout(offset = 408) vec2 TransferBD;
    layout(offset = 416) vec2 TransferAGamma2;
    layout(offset = 484) float FinalOutputValue;
};

int InputMode(int i) { return Modes[i >> 2][i & 3]; }
float InputOpacity(int i) { return Opacities[i >> 2][i & 3]; }

vec4 PremultipliedFromStraight(vec4 c) { return vec4(c.rgb * c.a, c.a); }

// Target 0 in the form its pass writes (see the alpha form above).
vec4 OutputColor(vec4 straight) {
    return FinalOutput != 0 ? PremultipliedFromStraight(straight) : straight;
}

layout(location = 0) in vec2 TexCoord;

#ifdef SINGLE_MODE

layout(binding = 0) uniform sampler2D Layer;
layout(binding = 1) uniform sampler2D BlendSoFar;
layout(location = 0) out vec4 Color;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 below = texelFetch(BlendSoFar, p, 0);
    Color = OutputColor(BlendStraightFromPremultiplied(
        BlendModeComposite(SINGLE_MODE, below, texelFetch(Layer, p, 0), InputOpacity(0))));
}

#else

// A device that samples fewer textures than the program's slots gets a program of
// its own width (the compositor never hands it more inputs than that).
const int kInputSlots = min(LAYER_INPUTS, gl_MaxTextureImageUnits);
layout(binding = 0) uniform sampler2D Inputs[kInputSlots];
layout(location = 0) out vec4 Color;
#if WRITE_THROUGH
layout(location = 1) out vec4 ThroughCurrent;
#endif
#if WRITE_BELOW
layout(location = BELOW_TARGET) out vec4 BelowCurrent;
#endif

#if WRITE_THROUGH
#define BLEND_THROUGH(i) \
    if (i <= CurrentSlot) ThroughCurrent = blend;
#else
#define BLEND_THROUGH(i)
#endif
#if WRITE_BELOW
#define BLEND_BELOW(i) \
    if (i <= LastBelowSlot) BelowCurrent = blend;
#else
#define BLEND_BELOW(i)
#endif
#if NORMAL_ONLY
#define BLEND_STEP_MODE(mode) 0
#else
#define BLEND_STEP_MODE(mode) mode
#endif
// One input over the blend so far, its mode a constant.
#define BLEND_STEP(i, mode)                                                                 \
    {                                                                                       \
        vec4 layer = texelFetch(Inputs[i], p, 0);                                           \
        blend = BlendStraightFromPremultiplied(                                             \
            BlendModeComposite(BLEND_STEP_MODE(mode), blend, layer, InputOpacity(i)));       \
        BLEND_THROUGH(i)                                                                    \
        BLEND_BELOW(i)                                                                      \
    }

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 blend = vec4(0.0);
#if WRITE_THROUGH
    ThroughCurrent = vec4(0.0);
#endif
#if WRITE_BELOW
    BelowCurrent = vec4(0.0);
#endif
#ifdef FIXED_BLEND_STEPS
    FIXED_BLEND_STEPS
#else
    int count = min(InputCount, kInputSlots);
    for (int i = 0; i < count; ++i) {
#if NORMAL_ONLY
        int mode = 0;
#else
        int mode = InputMode(i);
#endif
        vec4 layer = texelFetch(Inputs[i], p, 0);
        blend = BlendStraightFromPremultiplied(BlendModeComposite(mode, blend, layer, InputOpacity(i)));
#if WRITE_THROUGH
        if (i <= CurrentSlot) ThroughCurrent = blend;
#endif
#if WRITE_BELOW
        if (i <= LastBelowSlot) BelowCurrent = blend;
#endif
    }
#endif
    Color = OutputColor(blend);
#if WRITE_THROUGH
    if (FinalOutput == 0 || FinalOutputValue != 0.0) {
        ThroughCurrent = PremultipliedFromStraight(ThroughCurrent);
    }
#endif
}

#endif
#endif
