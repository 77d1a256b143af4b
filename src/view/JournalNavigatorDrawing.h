// The navigator's GPU drawing pieces: the fore-edge constant block and shader, the
// fore edges of the open book, and the two lying halves and the turning sheet of a
// page turn drawn from the two page images.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/geometry/DoubleRect.h"
#include "gpu/ConstantBlocks.h"

namespace tamborelle {

class GPUContext;
class TRGBColor;
class GPUPixelShader;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUTexture2D;
class GPUVertexBuffer;

// Pixel-shader constant buffer 0 of "ForeEdgeShaderDX10".
struct ForeEdgeBlock {
    float fraction = 0.22f;  // the share of the book's pages on this side
    float width = 0.0f;      // the edge rectangle, whole pixels
    float height = 0.0f;
    float unused[13] = {};
};
static_assert(sizeof(ForeEdgeBlock) == 64 && offsetof(ForeEdgeBlock, width) == 4 &&
              offsetof(ForeEdgeBlock, height) == 8);

inline constexpr char kForeEdgeShaderFile[] = "ForeEdgeShaderDX10.cso";
inline constexpr char kForeEdgeShaderName[] = "ForeEdge";

// The backdrop shader's block: the colour at that opacity (premultiplied by the
// shader) with that much grain.
CanvasNoiseBlock BackdropBlock(const TRGBColor& colour, float opacity, float grain,
                               const std::array<double, 2>& target);

// Fills the canvas backdrop block (the colour, opaque, the target size and the
// grain) and uploads it only when the colour or the target size differ from the
// block last uploaded, which last keeps.
void UploadBackdropBlock(const TRGBColor& colour, const std::array<double, 2>& targetSize, float grain,
                         GPUShaderConstantBuffer& constants, std::array<float, 16>& last,
                         GPUContext& context);

// What the fore-edge shader draws at x pixels from the outer edge (CPU form):
// premultiplied RGBA.
std::array<float, 4> ForeEdgeColor(double x, float fraction, float width);

// The fore-edge rectangle in whole pixels, or the floored point when it is empty.
DoubleRect ForeEdgeRect(double left, double top, double right, double bottom);

// Draws one fore edge into rect (whole pixels) with the fore-edge shader (nothing
// without a loaded one): mirrored puts the outer edge on the right. The constants
// are made on first use and sent only when their bytes changed (one buffer per
// edge keeps an unchanged book from uploading).
void DrawForeEdge(GPUResources& hub, const GPUPixelShader* shader, const DoubleRect& rect, float fraction,
                  bool mirrored, const std::array<double, 2>& targetSize,
                  std::shared_ptr<GPUShaderConstantBuffer>& constants, std::shared_ptr<GPUVertexBuffer>* slot,
                  GPUContext& context);

// The page turn from the two page images (each the page's size): B's right half
// right of the spine, A's left half left of it, and the sheet at position t over
// them (A's right half before half way, B's left half after).
void DrawPageTurnImages(GPUTexture2D& a, GPUTexture2D& b, const DoubleRect& page, double spineX, double t,
                        const std::array<double, 2>& targetSize, GPUContext& context);

}  // namespace tamborelle
