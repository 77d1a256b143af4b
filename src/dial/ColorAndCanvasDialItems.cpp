/*
 * Builds the objects behind the dial's colour and navigation items and answers which of them
 * belongs to a menu index or is on show. Make creates both rings hidden, then an adapter that
 * passes origin queries and commands on to the viewer, then the consumers, which take the rings
 * and marker made before them. The adapter holds the viewer weakly, so commands do nothing once
 * the viewer is gone.
 */
#include "dial/ColorAndCanvasDialItems.h"

#include <atomic>

#include "engine/JournalViewer.h"
#include "gpu/GPUResources.h"
#include "overlays/CanvasOriginOverlay.h"
#include "view/CanvasView.h"

namespace tamborelle {

namespace {

// The origin as the viewer keeps it.
class ViewerCanvasOriginHost final : public CanvasOriginHost {
  public:
    ViewerCanvasOriginHost(std::weak_ptr<JournalViewer> viewer, std::shared_ptr<GPUResources> hub)
        : viewer_(std::move(viewer)), hub_(std::move(hub)) {}
    DoublePoint UserPlacedOrigin() const override {
        const auto viewer = viewer_.lock();
        return viewer ? viewer->UserPlacedOrigin() : DoublePoint{};
    }
    void SetUserPlacedOrigin(const DoublePoint& page) override {
        if (const auto viewer = viewer_.lock()) {
            viewer->SetUserPlacedOrigin(page);
        }
    }
    // Asked on the interface thread, where the viewer's state lives, and by
    // the marker's drawing on the render thread, which gets the last answer.
    bool ShouldShowDialTransformOrigin() const override {
        // Without a hub no thread can be told apart, so the call counts as one from the interface
        // thread. A render-thread caller gets false until the interface thread has asked once.
        if (hub_ && !hub_->IsInterfaceThread()) {
            return shown_.load();
        }
        const auto viewer = viewer_.lock();
        const bool shown = viewer && viewer->ShouldShowDialTransformOrigin();
        // Stored even when the viewer is gone, so the render thread then reads false instead of
        // keeping an old true.
        shown_.store(shown);
        return shown;
    }
    void ShowMoveCursor() override {
        if (const auto viewer = viewer_.lock()) {
            viewer->SetSystemCursor(SystemCursor::Hand);
        }
    }
    bool CanMoveCanvasOrigin() const override {
        const auto viewer = viewer_.lock();
        const auto view = viewer ? viewer->MainCanvasView() : nullptr;
        return view && view->CanMoveCanvasOrigin();
    }

  private:
    std::weak_ptr<JournalViewer> viewer_;
    std::shared_ptr<GPUResources> hub_;
    // Atomic because one thread writes it while another reads it, and mutable because the const
    // query refreshes it.
    mutable std::atomic<bool> shown_{false};
};

}  // namespace

ColorAndCanvasDialItems ColorAndCanvasDialItems::Make(const std::shared_ptr<JournalViewer>& viewer,
                                                      const std::shared_ptr<GPUResources>& hub,
                                                      RadialPageEditingMenuConduit* conduit) {
    ColorAndCanvasDialItems items;
    items.colorRing = ColorRadialMenuOverlay::Create(viewer, hub, conduit);
    // Takes a shared pointer to the ring itself, so it has to follow Create.
    items.colorRing->InstallNotifiers();
    items.colorRing->SetVisible(false);
    items.navigationRing = ScaleRotateRadialMenuOverlay::Create(viewer, hub, conduit);
    items.navigationRing->SetVisible(false);
    const auto host = std::make_shared<ViewerCanvasOriginHost>(viewer, hub);
    const std::shared_ptr<CanvasView> view = viewer ? viewer->MainCanvasView() : nullptr;
    // Without a view or a hub the marker stays null, and the navigation consumer below is handed
    // that null.
    if (view && hub) {
        items.origin = CanvasOriginOverlay::Make(hub, host);
        items.origin->SetVisible(false);
        view->AddOverlay(items.origin);
    }
    for (const bool hsb : {true, false}) {
        auto consumer = std::make_shared<ColorScrubbingRadialDialEventConsumer>(viewer, items.colorRing, hsb);
        // The consumer is given its own shared pointer here, so this has to come before the move
        // below empties the local one.
        consumer->SetUpNotifiers(consumer);
        (hsb ? items.hsb : items.rgb) = std::move(consumer);
    }
    items.navigation = std::make_shared<CanvasRotaterRadialDialEventConsumer>(viewer, items.navigationRing,
                                                                              items.origin, host);
    return items;
}

// Item 2 has no consumer here and gives null, like any unknown index.
std::shared_ptr<RadialDialEventConsumer> ColorAndCanvasDialItems::ConsumerFor(std::int32_t item) const {
    switch (item) {
        case 0:
            return hsb;
        case 1:
            return rgb;
        case 3:
            return navigation;
        default:
            return nullptr;
    }
}

// Adds to what the list already holds, the colour ring first, and skips a ring that was not made.
void ColorAndCanvasDialItems::AppendRings(std::vector<std::shared_ptr<RadialRingOverlay>>& rings) const {
    if (colorRing) {
        rings.push_back(colorRing);
    }
    if (navigationRing) {
        rings.push_back(navigationRing);
    }
}

bool ColorAndCanvasDialItems::ColorRingShowing(const std::shared_ptr<RadialRingOverlay>& current,
                                               bool hsbMode) const {
    // Both colour consumers share one ring, so the mode has to match too. The null test comes
    // first because two null pointers would compare equal and then be dereferenced.
    return colorRing && current == colorRing && colorRing->Visible() && colorRing->HSBMode() == hsbMode;
}

bool ColorAndCanvasDialItems::NavigationRingShowing(const std::shared_ptr<RadialRingOverlay>& current) const {
    return navigationRing && current == navigationRing && navigationRing->Visible();
}

}  // namespace tamborelle
