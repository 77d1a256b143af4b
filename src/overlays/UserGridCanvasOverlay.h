// UserGridCanvasOverlay: the page's grid drawn over the page in one canvas
// view (the UserGridDX10PS shader over the whole view). The render thread
// reads the grid of the view's page as it draws (the page composite reads it
// the same way), so a grid shown, hidden or changed needs only a new frame;
// the view's placement comes from the interface thread.
#pragma once

#include <array>
#include <memory>

#include "input/stencil/StencilModel.h"
#include "journal/UserGridParams.h"
#include "overlays/ShapeOverlayParts.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

class GPUPixelShader;
class GPUShaderConstantBuffer;

// What the overlay reads of its view's page.
class UserGridOverlayController {
  public:
    virtual ~UserGridOverlayController() = default;
    // The grid of the view's page (line alphas 0 while it is hidden, or
    // without a page). Render thread, under the view's lock.
    virtual UserGridGeometry ReadGrid() = 0;
};

// The shader's block, 96 bytes.
struct UserGridConstants {
    float majorColor[4] = {};  // 0: premultiplied
    float minorColor[4] = {};  // 16
    float toPageX[4] = {};     // 32: page x = x * [0] + y * [1] + [2], target pixels
    float toPageY[4] = {};     // 48
    float spacing[4] = {};     // 64: major x, y, minor x, y; 0 draws none
    float page[4] = {};        // 80: width, height, target pixels per page pixel
};
static_assert(sizeof(UserGridConstants) == 96);

// The block of grid for a view (scale: device pixels per view pixel); false
// when the grid draws nothing (hidden, or no lines).
bool BuildUserGridBlock(const UserGridGeometry& grid, const StencilViewState& view, double scale,
                        UserGridConstants& block);

class UserGridCanvasOverlay final : public ViewOverlay {
  public:
    struct RenderState {
        StencilViewState view;
        double scale = 1.0;
        std::array<double, 2> targetSize{0.0, 0.0};
        bool visible = true;
    };

    static std::shared_ptr<UserGridCanvasOverlay> Make(std::shared_ptr<GPUResources> hub,
                                                       std::shared_ptr<UserGridOverlayController> controller);

    // Render thread: how many times the block went up to the GPU.
    std::uint64_t BlockUploads() const { return uploads_; }

    void DpiChanged(float scale) override;
    void CreateDeviceResources() override;
    void ReleaseDeviceResources() override;
    void Update() override;
    bool NeedsRedraw() const override { return handoff_.RedrawWanted(); }
    void Render(GPUContext& context) override;

  protected:
    void OnCanvasGeometryChanged(const ViewTransform& view) override;

  private:
    UserGridCanvasOverlay(std::shared_ptr<GPUResources> hub,
                          std::shared_ptr<UserGridOverlayController> controller);
    void Publish();

    std::shared_ptr<UserGridOverlayController> controller_;
    StencilViewState view_;
    std::array<double, 2> targetSize_{0.0, 0.0};
    ShapeRenderHandoff<RenderState> handoff_;
    std::shared_ptr<GPUPixelShader> shader_;
    std::shared_ptr<GPUShaderConstantBuffer> constants_;
    UserGridConstants uploaded_;
    bool uploadedValid_ = false;
    std::uint64_t uploads_ = 0;
};

}  // namespace tamborelle
