#version 450
// Affine quad vertices: a clip-space position times the 4x4 matrix at vertex constant
// slot 0 (stored transposed, so it reads as the row-vector matrix), texture coordinate
// passed through.
layout(location = 0) in vec4 Position;
layout(location = 1) in vec2 TexCoordIn;

layout(std140, binding = 8) uniform VertexMatrix {
    mat4 Transform;
};

out gl_PerVertex {
    vec4 gl_Position;
};
layout(location = 0) out vec2 TexCoord;

void main() {
    gl_Position = Position * Transform;
    TexCoord = TexCoordIn;
}
