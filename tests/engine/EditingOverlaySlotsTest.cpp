// What holds the page-editing frame open: not the materials palette, whatever
// the window's width (a narrow window, where it shows, idles as a wide one).
#include "engine/EditingOverlaySlots.h"

#include <gtest/gtest.h>

#include <memory>

#include "gpu/GPUResources.h"
#include "view/ViewOverlay.h"

namespace tamborelle {
namespace {

TEST(EditingFrameHeldOpen, TheMaterialsPaletteShownHoldsNoFrameOpenInANarrowOrWideWindow) {
    const auto hub = std::make_shared<GPUResources>();
    EditingOverlaySet overlays{};
    auto materials = std::make_shared<ViewOverlay>(hub);
    materials->SetVisible(true);
    auto appBar = std::make_shared<ViewOverlay>(hub);
    appBar->SetVisible(true);
    appBar->SetFrameDips({0.0, 0.0, 280.0, 40.0});
    overlays[static_cast<std::size_t>(EditingOverlay::Materials)] = materials;
    overlays[static_cast<std::size_t>(EditingOverlay::AppBar)] = appBar;
    for (const double width : {800.0, 1400.0}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(AppBarNarrow(overlays, width), width > 280.0 / 0.3);
        EXPECT_FALSE(EditingFrameHeldOpen(overlays, nullptr));
    }
}

}  // namespace
}  // namespace tamborelle
