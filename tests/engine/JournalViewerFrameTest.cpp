// The page-editing frame above the canvas views: the overlays in their drawing
// order, the dial's ring over all of them, and the frame's answer whether
// another frame is wanted (a held navigation tool or dropper, the materials
// palette, then the dial menu and the overlays asked in their own order).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/IgnoringDialMenu.h"
#include "engine/ViewerDialMenu.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUContext.h"
#include "platform/gl/GLDeviceContext.h"
#include "platform/threading/TwoLock.h"
#include "tools/ToolStateBroker.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

using Slot = JournalViewer::EditingOverlay;

constexpr std::array<const char*, JournalViewer::kEditingOverlayCount> kFrameSlotNames{
    "speech", "picker",  "preview", "materials", "transform", "appbar",  "editbar",
    "tab",    "frisket", "fshape",  "fmask",     "stencil",   "seltool", "grid",
    "ssel",   "ssnap",   "toolsel", "filters",   "symmetry",
};

// Fills the whole target with its colour when it draws, so the last one drawn shows.
void FillTarget(GPUContext& context, const std::array<float, 4>& rgba) {
    if (const auto target = context.GetDeviceContext().GetRenderTarget(0)) {
        context.GetDeviceContext().ClearRenderTarget(target, rgba);
    }
}

class FrameLoggingOverlay final : public ViewOverlay {
  public:
    FrameLoggingOverlay(std::shared_ptr<GPUResources> hub, std::string& log, std::string name)
        : ViewOverlay(std::move(hub)), log_(log), name_(std::move(name)) {}
    void Render(GPUContext& context) override {
        log_ += "draw " + name_ + "; ";
        if (fill) {
            FillTarget(context, *fill);
        }
    }
    bool NeedsRedraw() const override {
        log_ += "ask " + name_ + "; ";
        return wantsFrame;
    }
    bool wantsFrame = false;
    std::optional<std::array<float, 4>> fill;

  private:
    std::string& log_;
    std::string name_;
};

class RingMenu final : public test::IgnoringDialMenu {
  public:
    RingMenu(std::string& log, std::string name) : log_(log), name_(std::move(name)) {}
    // The ring is shown while the dial is held on the screen; then it covers the frame in magenta.
    void Render(GPUContext& context) override {
        log_ += "ring " + name_ + "; ";
        if (ringShown) {
            FillTarget(context, {1.0f, 0.0f, 1.0f, 1.0f});
        }
    }
    bool NeedsRedraw() const override {
        log_ += "ask ring " + name_ + "; ";
        return wantsFrame;
    }
    void StepAnimation() override { log_ += "step " + name_ + "; "; }
    bool ringShown = false;
    bool wantsFrame = false;

  private:
    std::string& log_;
    std::string name_;
};

class ViewerFrame : public test::ViewerPageTest {
  protected:
    void SetUp() override {
        ViewerPageTest::SetUp();
        editingMenu_ = std::make_shared<RingMenu>(log_, "editing");
        pickingMenu_ = std::make_shared<RingMenu>(log_, "picking");
        viewer_->SetDialMenus(editingMenu_, pickingMenu_, nullptr);
        for (std::size_t i = 0; i < overlays_.size(); ++i) {
            overlays_[i] = std::make_shared<FrameLoggingOverlay>(HubReference(), log_, kFrameSlotNames[i]);
            overlays_[i]->SetFrameDips({0, 0, kOutputWidth, 40});
            overlays_[i]->SetVisible(true);
            viewer_->SetEditingOverlay(static_cast<Slot>(i), overlays_[i]);
        }
        DrawPageFrame();
        ASSERT_EQ(viewer_->CurrentViewMode(), ViewMode::PageEditing);
    }

    FrameLoggingOverlay& At(Slot slot) { return *overlays_[static_cast<std::size_t>(slot)]; }

    // One frame by the viewer itself, as the loop's pass draws it: its answer
    // whether another is wanted, and the log of that frame alone.
    bool ComposeFrame(std::vector<std::uint8_t>* pixels = nullptr) {
        platform::TwoLock locks(renderer_->RendererMutex(), Hub().Device().GPUMutex());
        log_.clear();
        const bool again = viewer_->Render();
        if (pixels) {
            *pixels = ReadPixels(Hub().Device().BackBufferTargetView());
        }
        return again;
    }

    std::string log_;
    std::shared_ptr<RingMenu> editingMenu_;
    std::shared_ptr<RingMenu> pickingMenu_;
    std::array<std::shared_ptr<FrameLoggingOverlay>, JournalViewer::kEditingOverlayCount> overlays_;
};

// The colour of a frame pixel as r, g, b (the read-back is B, G, R, A).
constexpr std::size_t kFrameWidth = 320;
std::array<int, 3> PixelOf(const std::vector<std::uint8_t>& pixels, int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kFrameWidth + x) * 4];
    return {p[2], p[1], p[0]};
}

TEST_F(ViewerFrame, TheDialRingIsDrawnOverTheWholeFrameWhileItIsShown) {
    At(Slot::SymmetryControls).fill = std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f};
    const std::array<int, 3> magenta{255, 0, 255};
    const std::array<int, 3> green{0, 255, 0};
    struct RingCase {
        const char* name;
        bool editingRing;
        bool pickingRing;
        std::array<int, 3> centre;
    };
    const RingCase cases[] = {
        {"the editing menu's ring shown covers the last overlay", true, false, magenta},
        {"no ring shown leaves the last overlay on top", false, false, green},
        {"the journals' menu is not drawn in page editing", false, true, green},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        editingMenu_->ringShown = c.editingRing;
        pickingMenu_->ringShown = c.pickingRing;
        std::vector<std::uint8_t> pixels;
        ComposeFrame(&pixels);
        EXPECT_EQ(PixelOf(pixels, kOutputWidth / 2, kOutputHeight / 2), c.centre);
        EXPECT_EQ(PixelOf(pixels, 2, kOutputHeight - 3), c.centre);
        EXPECT_NE(log_.find("ring editing; "), std::string::npos) << log_;
        EXPECT_EQ(log_.find("ring picking; "), std::string::npos) << log_;
        // The ring comes after the last overlay.
        EXPECT_GT(log_.find("ring editing; "), log_.find("draw symmetry; ")) << log_;
    }
    // Without the overlays and the ring, the same frame is the page over the canvas grey.
    editingMenu_->ringShown = false;
    At(Slot::SymmetryControls).fill.reset();
    std::vector<std::uint8_t> plain;
    ComposeFrame(&plain);
    EXPECT_NE(PixelOf(plain, 2, kOutputHeight - 3), green);
    EXPECT_NE(PixelOf(plain, 2, kOutputHeight - 3), magenta);
}

TEST_F(ViewerFrame, OverlaysDrawInTheirOrderLeavingOutTheMaterialsBesideANarrowAppBar) {
    ComposeFrame();
    std::string all;
    for (const char* name : kFrameSlotNames) {
        all += std::string("draw ") + name + "; ";
    }
    EXPECT_EQ(log_.substr(0, all.size()), all);

    At(Slot::AppBar).SetFrameDips({0, 0, 0.29 * kOutputWidth, 40});
    ComposeFrame();
    EXPECT_EQ(log_.find("draw materials"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("ask materials"), std::string::npos) << log_;
    // A hidden overlay is not drawn, and the chrome tab goes with the editing bar.
    At(Slot::ColorPicker).SetVisible(false);
    viewer_->SetEditingOverlay(Slot::EditingBar, nullptr);
    ComposeFrame();
    EXPECT_EQ(log_.find("draw picker"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("draw tab"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("ask tab"), std::string::npos) << log_;
    EXPECT_NE(log_.find("draw speech; draw preview; draw transform; draw appbar; draw frisket; "),
              std::string::npos)
        << log_;
}

TEST_F(ViewerFrame, AnotherFrameIsWantedWhileHeldOpenOrUntilTheFirstOverlayAsked) {
    // The whole search beside a wide app bar; beside a narrow one the materials are not asked.
    const std::string wide =
        "ask ring editing; ask preview; ask picker; ask speech; ask appbar; ask tab; ask editbar; "
        "ask materials; ask transform; ask frisket; ask fshape; ask fmask; ask stencil; ask seltool; "
        "ask grid; ask toolsel; ask filters; ask ssel; ask ssnap; ask symmetry; ";
    std::string narrowSearch = wide;
    narrowSearch.erase(narrowSearch.find("ask materials; "), std::string("ask materials; ").size());
    struct RedrawCase {
        const char* name;
        bool narrowAppBar;
        bool materialsShown;
        bool editingBarShown;
        std::optional<ToolType> temporaryTool;
        bool ringWants;
        std::vector<Slot> wanting;
        bool again;
        std::string asked;
    };
    const RedrawCase cases[] = {
        {"nobody wants one: all asked", false, false, true, std::nullopt, false, {}, false, wide},
        {"the materials shown beside a narrow app bar are neither asked nor hold the frame",
         true,
         true,
         true,
         std::nullopt,
         false,
         {Slot::Materials},
         false,
         narrowSearch},
        // Shown, they ask for a frame when they change, so an idle narrow window draws nothing.
        {"the materials shown beside a wide app bar are asked and hold no frame open",
         false,
         true,
         true,
         std::nullopt,
         false,
         {},
         false,
         wide},
        {"the ring's wish ends the search",
         false,
         false,
         true,
         std::nullopt,
         true,
         {Slot::SymmetryControls},
         true,
         "ask ring editing; "},
        {"the first in the search order to want one ends it",
         false,
         false,
         true,
         std::nullopt,
         false,
         {Slot::SymmetryControls, Slot::SpeechVisualizer},
         true,
         "ask ring editing; ask preview; ask picker; ask speech; "},
        {"the last one asked", false, false, true, std::nullopt, false, {Slot::SymmetryControls}, true, wide},
        {"a held pan tool with the editing bar shown holds the frame open",
         false,
         false,
         true,
         ToolType::Pan,
         false,
         {},
         true,
         ""},
        {"a held dropper too", false, false, true, ToolType::Dropper, false, {}, true, ""},
        {"not with the editing bar hidden", false, false, false, ToolType::Pan, false, {}, false, wide},
        {"nor a held eraser", false, false, true, ToolType::Eraser, false, {}, false, wide},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        At(Slot::AppBar).SetFrameDips({0, 0, (c.narrowAppBar ? 0.2 : 0.5) * kOutputWidth, 40});
        At(Slot::Materials).SetVisible(c.materialsShown);
        At(Slot::EditingBar).SetVisible(c.editingBarShown);
        editingMenu_->wantsFrame = c.ringWants;
        for (const auto& overlay : overlays_) {
            overlay->wantsFrame = false;
        }
        for (const Slot slot : c.wanting) {
            At(slot).wantsFrame = true;
        }
        if (c.temporaryTool) {
            viewer_->Tools().SetTemporaryTool(viewer_->Tools().GetToolOfType(*c.temporaryTool));
        } else {
            viewer_->Tools().ClearTemporaryTool();
        }
        const bool again = ComposeFrame();
        const std::size_t firstAsk = log_.find("ask ");
        EXPECT_EQ(firstAsk == std::string::npos ? std::string() : log_.substr(firstAsk), c.asked);
        EXPECT_EQ(again, c.again);
    }
    viewer_->Tools().ClearTemporaryTool();
}

// A pass with nothing to draw steps every dial menu's rings.
TEST_F(ViewerFrame, AnIdlePassStepsTheDialMenus) {
    log_.clear();
    {
        std::lock_guard lock(renderer_->RendererMutex());
        viewer_->StepAnimations();
    }
    EXPECT_EQ(log_, "step editing; step picking; ");
}

}  // namespace
}  // namespace tamborelle
