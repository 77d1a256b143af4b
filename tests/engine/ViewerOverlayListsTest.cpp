// The viewer's overlays as the program's start-up gives them: made by kind in
// their order from the registered makers (a kind without one, or whose maker
// makes nothing, is left out of every list), set up, and drawn in the frame;
// one whose shader does not load asks for the shader dialog and the frame is
// drawn without it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/system/DialogRequestQueue.h"
#include "engine/ViewerOverlayLists.h"
#include "engine/ViewerPageFixture.h"
#include "gpu/GPUPixelShader.h"
#include "platform/threading/TwoLock.h"
#include "view/TextBox.h"
#include "view/TextElement.h"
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
    void CurrentToolDidChange() override { log_ += "tool " + name + "; "; }
    void IconStatesDidChange() override { log_ += "icons " + name + "; "; }
    void WindowBoundsDidChange() override { log_ += "window " + name + "; "; }
    void ChromeVisibilityDidChange() override { log_ += "chrome " + name + "; "; }
    void GetToolTip(const PointerSample& sample, std::u16string& text, DoubleRect& area) override {
        if (HitTestSample(sample)) {
            text = toolTip;
            area = GetFrameDips();
        }
    }
    std::string name;
    std::u16string toolTip;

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
    // (The start-up's notices follow.)
    const std::string made =
        "made picker; made preview; made editbar; made journals; made tab; made symmetry; ";
    EXPECT_EQ(log_.substr(0, made.size()), made);
    EXPECT_EQ(Names(viewer_->Overlays()), "picker preview editbar journals tab symmetry ");
    EXPECT_EQ(Names(viewer_->ChromeOverlays()), "picker preview editbar journals tab ");
    EXPECT_EQ(viewer_->OverlayOf(Kind::AppBar), nullptr);
    // The chrome tab and the editing bar are shown once made (page editing
    // alone draws them), the journal commands in the journals view only; the
    // others wait for their owners.
    const bool journalsView = viewer_->CurrentViewMode() == ViewMode::Journals;
    for (const auto& overlay : viewer_->Overlays()) {
        const std::string& name = static_cast<const MadeOverlay&>(*overlay).name;
        EXPECT_EQ(overlay->Visible(),
                  name == "tab" || name == "editbar" || (name == "journals" && journalsView))
            << name;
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

// The engine's notices: the tool and undo ones to the chrome, the window and
// chrome ones to every overlay.
TEST_F(ViewerOverlaysFromMakers, NoticesReachTheChromeOrEveryOverlay) {
    DrawPageFrame();
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* log;
    };
    const Case cases[] = {
        {"a tool change", [&] { viewer_->CurrentToolDidChange(); },
         "tool picker; tool preview; tool editbar; tool journals; tool tab; "},
        {"the undo icons", [&] { viewer_->UpdatePaletteIconStates(); },
         "icons picker; icons preview; icons editbar; icons journals; icons tab; "},
        {"the window", [&] { viewer_->UpdateForWindowSizeChange(); },
         "window picker; window preview; window editbar; window journals; window tab; window symmetry; "},
        {"the chrome toggled", [&] { viewer_->ToggleChrome(); },
         "chrome picker; chrome preview; chrome editbar; chrome journals; chrome tab; chrome symmetry; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        c.action();
        EXPECT_EQ(log_, c.log);
    }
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

// A hover that stays over an overlay with a tool tip shows it after the
// delay: a grey box with the text, 25 pixels above the pointer; moving on
// takes it away.
TEST_F(ViewerOverlaysFromMakers, TheToolTipOfTheOverlayUnderTheHoverShowsAboveIt) {
    DrawPageFrame();
    auto& picker = static_cast<MadeOverlay&>(*viewer_->OverlayOf(Kind::ColorPicker));
    picker.SetFrameDips({0.0, 0.0, kOutputWidth, kOutputHeight});
    picker.SetVisible(true);
    picker.toolTip = u"Colour";
    PointerSample hover;
    hover.Data.Position = {160.0, 150.0};
    hover.Data.DeviceKind = PointerDeviceKind::Mouse;
    viewer_->HandlePointerMoved(hover);
    EXPECT_EQ(viewer_->ToolTip().Text(), u"Colour");
    EXPECT_FALSE(viewer_->ToolTip().Shown());
    std::this_thread::sleep_for(std::chrono::milliseconds(950));
    viewer_->TickToolTip();
    ASSERT_TRUE(viewer_->ToolTip().Shown());

    // Where the box should be: as the one tool-tip painter places it.
    ToolTipPainter painter;
    painter.CreateDeviceResources(HubReference());
    const DoubleRect box = painter.Place(u"Colour", {160.0, 150.0}, {0.0, 0.0, kOutputWidth, kOutputHeight});
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 125.0, 0.5);
    const auto pixelAt = [](const std::vector<std::uint8_t>& pixels, double x, double y) {
        const std::uint8_t* p =
            &pixels[(static_cast<std::size_t>(y) * kOutputWidth + static_cast<std::size_t>(x)) * 4];
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    const std::array<int, 3> grey{242, 242, 242};
    const std::vector<std::uint8_t> shown = DrawFrame();
    for (const DoublePoint corner :
         {DoublePoint{box.left + 2, box.top + 2}, DoublePoint{box.right - 3, box.top + 2},
          DoublePoint{box.left + 2, box.bottom - 3}, DoublePoint{box.right - 3, box.bottom - 3}}) {
        EXPECT_EQ(pixelAt(shown, corner.x, corner.y), grey) << corner.x << ", " << corner.y;
    }
    EXPECT_NE(pixelAt(shown, box.left - 3, box.top + 2), grey);
    // Some of the text is dark inside the padding.
    int dark = 0;
    for (double y = box.top + 10; y < box.bottom - 10; ++y) {
        for (double x = box.left + 10; x < box.right - 10; ++x) {
            dark += pixelAt(shown, x, y)[0] < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 10);

    hover.Data.Position = {170.0, 150.0};
    viewer_->HandlePointerMoved(hover);
    EXPECT_FALSE(viewer_->ToolTip().Shown());
    const std::vector<std::uint8_t> gone = DrawFrame();
    EXPECT_NE(pixelAt(gone, box.left + 2, box.top + 2), grey);
}

// Each hover that finds a new text starts the main page's tool-tip timer;
// a pointer that leaves the window before the delay ends stops it and gets no
// tip at the tick, while one that stays gets it.
TEST_F(ViewerOverlaysFromMakers, APointerThatLeftBeforeTheDelayGetsNoToolTip) {
    DrawPageFrame();
    auto& picker = static_cast<MadeOverlay&>(*viewer_->OverlayOf(Kind::ColorPicker));
    picker.SetFrameDips({0.0, 0.0, kOutputWidth, kOutputHeight});
    picker.SetVisible(true);
    picker.toolTip = u"Colour";
    PointerSample hover;
    hover.Data.Position = {160.0, 150.0};
    hover.Data.DeviceKind = PointerDeviceKind::Pen;
    viewer_->HandlePointerMoved(hover);
    EXPECT_EQ(shell_->toolTipTimerStarts, 1);
    // Still inside the hot rectangle: the same delay, no new start.
    hover.Data.Position = {161.0, 150.0};
    viewer_->HandlePointerMoved(hover);
    EXPECT_EQ(shell_->toolTipTimerStarts, 1);

    viewer_->HandlePointerLeft(PointerEventKind::Exited, false);
    EXPECT_EQ(shell_->toolTipTimerStops, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(950));
    viewer_->TickToolTip();
    EXPECT_FALSE(viewer_->ToolTip().Shown());

    // Back, and staying: shown at the tick; leaving then keeps it until the next move.
    hover.Data.Position = {100.0, 100.0};
    viewer_->HandlePointerMoved(hover);
    EXPECT_EQ(shell_->toolTipTimerStarts, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(950));
    viewer_->TickToolTip();
    EXPECT_TRUE(viewer_->ToolTip().Shown());
    viewer_->HandlePointerLeft(PointerEventKind::Exited, false);
    EXPECT_TRUE(viewer_->ToolTip().Shown());
    EXPECT_EQ(shell_->toolTipTimerStops, 1);
}

}  // namespace
}  // namespace tamborelle
