#version 450
// Perspective quad vertices: as the affine ones, with a homogeneous texture coordinate
// (s, t, unused, q) that the pixel shader divides by q.
layout(location = 0) in vec4 Position;
layout(location = 1) in vec4 TexCoordIn;

layout(std140, binding = 8) uniform VertexMatrix {
    mat4 Transform;
};

out gl_PerVertex {
    vec4 gl_Position;
};
layout(location = 0) out vec4 TexCoord;

void main() {
    gl_Position = Position * Transform;
    TexCoord = TexCoordIn;
}
