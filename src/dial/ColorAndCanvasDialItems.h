// The page-editing dial's colour and navigation items: the colour ring with
// the HSB and RGB consumers, the navigation ring with the canvas consumer,
// and the canvas origin marker (shown with the navigation ring, dragged to
// move the point the dial zooms and turns about).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dial/CanvasRotaterRadialDialEventConsumer.h"
#include "dial/ColorScrubbingRadialDialEventConsumer.h"

namespace tamborelle {

class CanvasOriginOverlay;
class RadialPageEditingMenuConduit;

struct ColorAndCanvasDialItems {
    std::shared_ptr<ColorRadialMenuOverlay> colorRing;
    std::shared_ptr<ScaleRotateRadialMenuOverlay> navigationRing;
    std::shared_ptr<CanvasOriginOverlay> origin;
    std::shared_ptr<ColorScrubbingRadialDialEventConsumer> hsb;
    std::shared_ptr<ColorScrubbingRadialDialEventConsumer> rgb;
    std::shared_ptr<CanvasRotaterRadialDialEventConsumer> navigation;

    // Makes the rings (hidden), the consumers and the origin marker, the
    // marker added to the viewer's main canvas view.
    static ColorAndCanvasDialItems Make(const std::shared_ptr<JournalViewer>& viewer,
                                        const std::shared_ptr<GPUResources>& hub,
                                        RadialPageEditingMenuConduit* conduit);
    // The consumer of the page-editing menu's item (HSB 0, RGB 1, Navigation 3), else null.
    std::shared_ptr<RadialDialEventConsumer> ConsumerFor(std::int32_t item) const;
    void AppendRings(std::vector<std::shared_ptr<RadialRingOverlay>>& rings) const;
    bool ColorRingShowing(const std::shared_ptr<RadialRingOverlay>& current, bool hsbMode) const;
    bool NavigationRingShowing(const std::shared_ptr<RadialRingOverlay>& current) const;
};

}  // namespace tamborelle
