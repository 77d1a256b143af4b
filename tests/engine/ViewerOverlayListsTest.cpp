// The viewer's overlays as the program's start-up gives them: made by kind in
// their order from the registered makers (a kind without one, or whose maker
// makes nothing, is left out of every list), set up, and drawn in the frame;
// one whose shader does not load asks for the shader dialog and the frame is
// drawn without it.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/system/DialogRequestQueue.h"
#include "engine/ViewerOverlayLists.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUPixelShader.h"
#include "platform/threading/TwoLock.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

using Kind = ViewerOverlayKind;

class MadeOverlay final : public ViewOverlay {
  public:
    MadeOverlay(const ViewerOverlayMakerContext& context, std::string label, std::string& log,
                bool loadsShader)
        : ViewOverlay(context.viewer, context.hub, 0.0f, 1.0f),
          name(std::move(label)),
          log_(log),
          loadsShader_(loadsShader) {}
    void CreateDeviceIndependentResources() override { log_ += "made " + name + "; "; }
    void CreateDeviceResources() override {
        if (loadsShader_) {
            shader_ = LoadOverlayShader(*Hub(), "NoSuchOverlay.frag", "Missing Overlay");
        }
    }
    bool ReadyToDraw() const override { return !loadsShader_ || shader_ != nullptr; }
    void Render(GPUContext&) override { log_ += "draw " + name + "; "; }
    std::string name;

  private:
    std::string& log_;
    bool loadsShader_;
    std::shared_ptr<GPUPixelShader> shader_;
};

class ViewerOverlaysFromMakers : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        while (TryPopDialogRequest()) {
        }
        auto makers = std::make_shared<ViewerOverlayMakers>();
        const auto make = [this](const char* name, bool loadsShader = false) {
            return [this, name, loadsShader](const ViewerOverlayMakerContext& context) {
                return std::make_shared<MadeOverlay>(context, name, log_, loadsShader);
            };
        };
        // Registered out of order: the viewer's own order decides.
        makers->Register(Kind::SymmetryControls, make("symmetry"));
        makers->Register(Kind::ColorPicker, make("picker"));
        makers->Register(Kind::ChromeTab, make("tab"));
        makers->Register(Kind::JournalCommands, make("journals"));
        makers->Register(Kind::StrokePreview, make("preview", true));
        makers->Register(Kind::EditingBar, make("editbar"));
        // A maker that makes nothing leaves its place out.
        makers->Register(Kind::AppBar, [](const ViewerOverlayMakerContext&) { return nullptr; });
        overlayMakers_ = makers;
        ViewerPageTest::SetUp();
    }

    static std::string Names(const std::vector<std::shared_ptr<ViewOverlay>>& list) {
        std::string names;
        for (const auto& overlay : list) {
            names += static_cast<const MadeOverlay&>(*overlay).name + " ";
        }
        return names;
    }

    std::string log_;
};

TEST_F(ViewerOverlaysFromMakers, InitializeMakesTheRegisteredOverlaysInTheViewersOrder) {
    EXPECT_EQ(log_, "made picker; made preview; made editbar; made journals; made tab; made symmetry; ");
    EXPECT_EQ(Names(viewer_->Overlays()), "picker preview editbar journals tab symmetry ");
    EXPECT_EQ(Names(viewer_->ChromeOverlays()), "picker preview editbar journals tab ");
    EXPECT_EQ(viewer_->OverlayOf(Kind::AppBar), nullptr);
    // The chrome tab is shown once made, the journal commands in the journals
    // view only; the others wait for their owners.
    const bool journalsView = viewer_->CurrentViewMode() == ViewMode::Journals;
    for (const auto& overlay : viewer_->Overlays()) {
        const std::string& name = static_cast<const MadeOverlay&>(*overlay).name;
        EXPECT_EQ(overlay->Visible(), name == "tab" || (name == "journals" && journalsView)) << name;
    }
    // Each overlay reaches the viewer through the link it was made with.
    const auto& picker = viewer_->OverlayOf(Kind::ColorPicker);
    picker->SetFrameDips({0.0, 0.0, 100.0, 100.0});
    picker->SetVisible(true);
    viewer_->SetSystemCursor(SystemCursor::Hand);
    PointerSample sample;
    sample.Data.Position = {50.0, 50.0};
    EXPECT_TRUE(picker->OnPointerHover(sample));
    EXPECT_EQ(viewer_->CurrentSystemCursor(), SystemCursor::Arrow);
}

TEST_F(ViewerOverlaysFromMakers, AnOverlayWhoseShaderFailsAsksForTheDialogAndIsLeftOutOfTheFrame) {
    const std::optional<DialogRequest> request = TryPopDialogRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->title, "Shaders failed to compile. Please update your GPU drivers.");
    EXPECT_EQ(request->message, "please report this issue to us.");
    EXPECT_EQ(request->body.rfind("the following shader failed to load...Missing Overlay%0D%0A"
                                  "GPU Debugging Information%0D%0A",
                                  0),
              0u)
        << request->body;
    EXPECT_FALSE(TryPopDialogRequest().has_value());

    for (const Kind kind : {Kind::ColorPicker, Kind::StrokePreview, Kind::SymmetryControls}) {
        viewer_->OverlayOf(kind)->SetVisible(true);
    }
    DrawPageFrame();
    log_.clear();
    {
        platform::TwoLock locks(renderer_->RendererMutex(), Hub().Device().GPUMutex());
        viewer_->Render();
    }
    EXPECT_NE(log_.find("draw picker; "), std::string::npos) << log_;
    EXPECT_NE(log_.find("draw symmetry; "), std::string::npos) << log_;
    EXPECT_EQ(log_.find("draw preview"), std::string::npos) << log_;
}

}  // namespace
}  // namespace tamborelle
