// The constant block of the copy shaders (slot 3): the transfer curves of the source
// and the destination, and the conversion between them.
#ifndef TAMBORELLE_TEXTURE_COPY_GLSL
#define TAMBORELLE_TEXTURE_COPY_GLSL

layout(std140, binding = 3) uniform TextureCopyBlock {
    float SourceB;               // 0
    float SourceC;               // 4
    float SourceA;               // 8
    float SourceGamma;           // 12
    float DestinationB;          // 16
    float DestinationD;          // 20
    float DestinationA;          // 24
    float DestinationGamma;      // 28
    uint SourceCurveMode;        // 32
    uint DestinationCurveMode;   // 36
};

#include "TransferCurves.glsl"

#endif
