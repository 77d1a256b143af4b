// The hub's quad helpers: pixel rectangles and quadrilaterals turned into clip-space
// vertices and drawn as four-vertex strips, the polygon fill, and the choice of
// compositing and mask shaders by operation.
#include <array>
#include <string>

#include "core/geometry/DrawClipping.h"
#include "gpu/GPUConstantPreparation.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUPixelShader.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "gpu/GPUVertexBuffer.h"
#include "gpu/GPUVertexShader.h"
#include "gpu/PolygonFill.h"
#include "gpu/ShaderCatalogue.h"

namespace tamborelle {
namespace {

using Size = std::array<double, 2>;

// Turns rectangles and quadrilaterals in target pixels into clip-space vertices and draws them as
// strips of four. Draws onto a rectangle are clipped first; the affine quads then go through
// DrawVertices, which puts the corners in the caller's buffer or in one from the device's ring.
// The perspective quad and the polygon fill use buffers of their own, and a draw whose vertex
// shader is missing is dropped silently. The mask shader getters share one table and end in
// BasicPixelShader, which hands out loaded shaders only.
QuadVertex Vertex(const DoublePoint& target, const DoublePoint& texture, const Size& targetSize,
                  const Size& textureSize) {
    // Pixel x 50 in a target 200 wide gives (0.25 - 0.5) * 2 = -0.5. The factor for y is negative
    // because pixel rows count downward while clip space points up, so y 0 becomes 1. Both sizes
    // are divisors and must not be zero.
    return QuadVertex{static_cast<float>((target.x / targetSize[0] - 0.5) * 2.0),
                      static_cast<float>((target.y / targetSize[1] - 0.5) * -2.0),
                      0.5f,
                      1.0f,
                      static_cast<float>(texture.x / textureSize[0]),
                      static_cast<float>(texture.y / textureSize[1])};
}

// Strip order: top-left, top-right, bottom-left, bottom-right.
std::array<QuadVertex, 4> RectVertices(const DoubleRect& destination, const DoubleRect& source,
                                       const Size& textureSize, const Size& targetSize) {
    return {
        Vertex({destination.left, destination.top}, {source.left, source.top}, targetSize, textureSize),
        Vertex({destination.right, destination.top}, {source.right, source.top}, targetSize, textureSize),
        Vertex({destination.left, destination.bottom}, {source.left, source.bottom}, targetSize, textureSize),
        Vertex({destination.right, destination.bottom}, {source.right, source.bottom}, targetSize,
               textureSize)};
}

// With a null slot the vertices go through the device's shared ring, otherwise through the buffer
// the caller keeps in the slot; the draw itself is the same.
void DrawVertices(GPUResources& hub, const std::array<QuadVertex, 4>& vertices, GPUContext& context,
                  std::shared_ptr<GPUVertexBuffer>* slot) {
    if (!hub.Device().AffineQuadVertexShader()) {
        return;
    }
    std::shared_ptr<GPUVertexBuffer> buffer;
    if (slot != nullptr) {
        GPUVertexBuffer::WriteQuad(*slot, vertices, hub.Device(), context);
        buffer = *slot;
    } else {
        buffer = hub.Device().QuadVertexBufferRing().HoldingOrNext(vertices.data());
        // The ring may give no buffer, and then the quad is skipped.
        if (!buffer) {
            return;
        }
        buffer->SetContents(vertices.data(), sizeof vertices, context);
    }
    context.DrawStrip(*hub.Device().AffineQuadVertexShader(), *buffer, 4);
}

// Mask shaders by combine operation 0 to 5: from a matte, from an alpha channel,
// shape into mask.
constexpr std::array<std::array<const char*, 6>, 3> kMaskShaders{{
    {"ReplaceMatte", "CombineMask", "IntesectMasks", "SubtractMask", "OutsideMatte", "XorMatte"},
    {"ReplaceMaskFromAlphaChannel", "CombineMasksFromAlphaChannel", "IntersectMasksFromAlphaChannel",
     "SubtractMaskFromAlphaChannel", "OutsideMaskFromAlphaChannel", "XorMaskFromAlphaChannel"},
    {"ReplaceShapeInMask", "CombineShapeWithMask", "IntersectShapeWithMask", "SubtractShapeFromMask",
     "OutsideShapeWithMask", "XorShapeWithMask"},
}};

std::shared_ptr<GPUPixelShader> MaskShader(const GPUResources& hub, int family, std::int32_t operation) {
    // An operation outside 0 to 5 falls back to index 0, so -1 and 6 pick the same shader as 0.
    // The family is not checked and must be 0, 1 or 2.
    const std::size_t index = operation >= 0 && operation < 6 ? static_cast<std::size_t>(operation) : 0;
    // Table entries are file names without the extension, so a name changed there must change in
    // the shader catalogue too.
    return hub.BasicPixelShader(std::string(kMaskShaders[family][index]) + ".cso");
}

}  // namespace

void GPUResources::DrawQuad(const DoubleRect& source, const DoubleRect& destination, const Size& textureSize,
                            const Size& targetSize, GPUContext& context,
                            std::shared_ptr<GPUVertexBuffer>* slot) {
    DoubleRect clippedDestination;
    DoubleRect clippedSource;
    // The vertices are built from the clipped pair, so the texture coordinates follow the cut
    // destination. A false result draws nothing and leaves the slot untouched.
    if (!ClipDrawRects(destination, source, clippedDestination, clippedSource)) {
        return;
    }
    DrawVertices(*this, RectVertices(clippedDestination, clippedSource, textureSize, targetSize), context,
                 slot);
}

void GPUResources::DrawQuadFromSourceQuadrilateral(const DoubleQuad& source, const DoubleRect& destination,
                                                   const Size& textureSize, const Size& targetSize,
                                                   GPUContext& context,
                                                   std::shared_ptr<GPUVertexBuffer>* slot) {
    DoubleRect d;
    DoubleQuad s;
    if (!ClipDrawRectAndSourceQuad(destination, source, d, s)) {
        return;
    }
    // Quadrilateral corners run clockwise from the top left, while a strip needs the bottom left
    // before the bottom right, hence s[3] before s[2]. In plain index order the two triangles
    // would overlap and leave part of the rectangle uncovered.
    DrawVertices(*this,
                 {Vertex({d.left, d.top}, s[0], targetSize, textureSize),
                  Vertex({d.right, d.top}, s[1], targetSize, textureSize),
                  Vertex({d.left, d.bottom}, s[3], targetSize, textureSize),
                  Vertex({d.right, d.bottom}, s[2], targetSize, textureSize)},
                 context, slot);
}

// Nothing is clipped here, so corners may lie outside the target. Source and destination corners
// pair by index, and the two triangles meet on the diagonal from corner 1 to corner 3.
void GPUResources::DrawQuadrilateral(const DoubleQuad& source, const DoubleQuad& destination,
                                     const Size& textureSize, const Size& targetSize, GPUContext& context,
                                     std::shared_ptr<GPUVertexBuffer>* slot) {
    DrawVertices(*this,
                 {Vertex(destination[0], source[0], targetSize, textureSize),
                  Vertex(destination[1], source[1], targetSize, textureSize),
                  Vertex(destination[3], source[3], targetSize, textureSize),
                  Vertex(destination[2], source[2], targetSize, textureSize)},
                 context, slot);
}

void GPUResources::DrawQuadFromRectToQuadrilateral(const DoublePoint& topLeft, const DoublePoint& bottomRight,
                                                   const DoubleQuad& destination, const Size& textureSize,
                                                   const Size& targetSize, GPUContext& context,
                                                   std::shared_ptr<GPUVertexBuffer>* slot) {
    // The two missing source corners mix the coordinates of the given ones: for (10, 20) and (30,
    // 50) the top right is (30, 20) and the bottom left (10, 50).
    DrawVertices(*this,
                 {Vertex(destination[0], topLeft, targetSize, textureSize),
                  Vertex(destination[1], {bottomRight.x, topLeft.y}, targetSize, textureSize),
                  Vertex(destination[3], {topLeft.x, bottomRight.y}, targetSize, textureSize),
                  Vertex(destination[2], bottomRight, targetSize, textureSize)},
                 context, slot);
}

// Takes uv as it stands, with no division by a texture size, so the caller must scale it
// beforehand. Each corner's q travels as the fourth texture value of its vertex.
void GPUResources::DrawPerspectiveQuad(const std::array<DoublePoint, 4>& uv, const std::array<double, 4>& q,
                                       const DoubleQuad& destination, const Size& targetSize,
                                       GPUContext& context) {
    if (!device_.PerspectiveQuadVertexShader() || !device_.PerspectiveQuadVertexBuffer()) {
        return;
    }
    std::array<PerspectiveQuadVertex, 4> vertices{};
    // Strip position 2 takes corner 3 and position 3 takes corner 2. One index reads destination,
    // uv and q, so all three must number their corners alike.
    constexpr std::array<int, 4> kOrder{0, 1, 3, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        const int corner = kOrder[i];
        const DoublePoint& p = destination[corner];
        vertices[i] = {static_cast<float>((p.x / targetSize[0] - 0.5) * 2.0),
                       static_cast<float>((p.y / targetSize[1] - 0.5) * -2.0),
                       0.5f,
                       1.0f,
                       static_cast<float>(uv[corner].x),
                       static_cast<float>(uv[corner].y),
                       0.5f,
                       static_cast<float>(q[corner])};
    }
    // Each call overwrites the device's perspective buffer, so the write has to come directly
    // before its own draw.
    device_.PerspectiveQuadVertexBuffer()->WriteContents(vertices.data(), sizeof vertices, context);
    context.DrawStrip(*device_.PerspectiveQuadVertexShader(), *device_.PerspectiveQuadVertexBuffer(), 4);
}

// The outline is cut into separate triangles, not fanned from one point, so concave and
// self-crossing shapes fill too. An upright rectangle gives one band, two triangles and six
// vertices.
void GPUResources::DrawPolygonFan(std::span<const DoublePoint> points, const Size& targetSize,
                                  GPUContext& context) {
    if (points.size() < 3 || !device_.AffineQuadVertexShader()) {
        return;
    }
    const std::vector<DoublePoint> triangles = TriangulateNonZero(points);
    // Happens when all points share one height, or when a coordinate is not finite.
    if (triangles.empty()) {
        return;
    }
    std::vector<QuadVertex> vertices;
    vertices.reserve(triangles.size());
    for (const DoublePoint& p : triangles) {
        // The fill carries no texture position, so each vertex gets (0, 0); the size of 1 by 1
        // only keeps the division valid.
        vertices.push_back(Vertex(p, {0.0, 0.0}, targetSize, {1.0, 1.0}));
    }
    const std::shared_ptr<GPUVertexBuffer> buffer = GPUVertexBuffer::MakeTriangleList(Device(), vertices);
    context.DrawStrip(*device_.AffineQuadVertexShader(), *buffer,
                      static_cast<std::uint32_t>(vertices.size()));
}

std::shared_ptr<GPUPixelShader> GPUResources::MaskFromMatteShader(std::int32_t operation) const {
    // The number is the row of kMaskShaders, so the three getters depend on the order of its rows.
    return MaskShader(*this, 0, operation);
}
std::shared_ptr<GPUPixelShader> GPUResources::MaskFromAlphaShader(std::int32_t operation) const {
    return MaskShader(*this, 1, operation);
}
std::shared_ptr<GPUPixelShader> GPUResources::ShapeIntoMaskShader(std::int32_t operation) const {
    return MaskShader(*this, 2, operation);
}

std::shared_ptr<GPUPixelShader> GPUResources::BasicPixelShader(std::string_view fileName) const {
    std::shared_ptr<GPUPixelShader> shader;
    if (shaders_) {
        shader = shaders_->ByFile(fileName);
    }
    // Null stands for no catalogue, an unknown file or a shader that did not load, so callers need
    // one test only.
    return shader && shader->IsLoaded() ? shader : nullptr;
}

std::shared_ptr<GPUShaderConstantBuffer> GPUResources::GetColorConstantBuffer(const TARGBColor& color,
                                                                              GPUContext& context) {
    // The leading scope is needed because this member hides the free function of the same name.
    return ::tamborelle::GetColorConstantBuffer(Device(), color, context);
}

}  // namespace tamborelle
