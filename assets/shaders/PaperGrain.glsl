// How far paint reaches into the paper's grain at pixel centre p:
// clamp((H - 0.5 + 0.7 penetration) / 0.2, 0, 1): paint lies on the grain
// above the level 0.5 - 0.7 penetration and is full 0.2 higher, so even no
// penetration marks the peaks and full penetration fills the deepest valleys.
// H is the paper's height read through the
// matrix {m0, m1, m2, m3} and params {offset x, offset y, scale, mip level}
// (docs/painting.md, section 3). Shared by the dabs that read the paper and by
// the stroke composites that apply it to the whole stroke.
float PaperDepthAt(sampler2D paper, vec4 matrix, vec4 params, float penetration, vec2 p) {
    mat2 m = mat2(matrix.x, matrix.y, matrix.z, matrix.w);
    vec2 size = vec2(textureSize(paper, 0));
    vec2 uv = (m * p + params.xy) / (size * max(params.z, 1e-4));
    float height = textureLod(paper, uv, params.w).r;
    return clamp((height - 0.5 + 0.7 * penetration) / 0.2, 0.0, 1.0);
}
