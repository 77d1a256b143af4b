/*
 * Ties icons to tool state held by a host, and lets another kind of icon choose among several
 * pictures. A tap on a tool icon asks the host for the change, then reads the host again, so the
 * icon shows what the host reports and not what was requested. The variety icon keeps its pictures
 * in a list that is replaced whole, indexed by the variety.
 */
#include "overlays/dockable/DockableToolIcon.h"

#include <algorithm>
#include <cmath>

#include "gpu/GPUResources.h"

namespace tamborelle {

double ToolIconPulseScale(double seconds) {
    // Taking the floor keeps f in 0 to 1 for negative times too. At 2.25 seconds f is 0.25 and the
    // scale 0.875; at 2.5 it peaks at 1.0.
    const double f = seconds - std::floor(seconds);
    return 0.75 + 0.5 * std::min(f, 1.0 - f);
}

DockableToolIcon::DockableToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                   std::shared_ptr<ToolIconHost> host, ToolType type, std::string image,
                                   std::u16string toolTipText, DockableElementOptions options)
    : DockableIcon(std::move(owner), std::move(hub), image, image, std::move(toolTipText), options),
      host_(std::move(host)),
      type_(type) {}

void DockableToolIcon::ResetInteractionState() {
    DockableIcon::ResetInteractionState();
    current_ = false;
    temporary_ = false;
    ReadToolState();
    ShowAfterReset();
}

void DockableToolIcon::ReadToolState() {
    const bool current = host_->CurrentToolType() == type_;
    const bool temporary = host_->TemporaryToolType() == type_;
    animating_ = temporary;
    if (current_.exchange(current) != current || temporary_.exchange(temporary) != temporary) {
        BumpChangeCounter();
    }
}

void DockableToolIcon::CurrentToolDidChange() {
    ReadToolState();
}

double DockableToolIcon::GetImageScale(double seconds) const {
    return temporary_.load() ? ToolIconPulseScale(seconds) : 1.0;
}

void DockableToolIcon::OnTap(std::uint32_t pointerId, const DoublePoint&, bool) {
    if (IsMomentaryTool()) {
        // Read before the sub-palettes are hidden, so the choice between starting and ending rests
        // on the state the tap met.
        const bool wasTemporary = host_->TemporaryToolType() == type_;
        if (ClosesSubPalettesOnTap()) {
            host_->HideAllSubPalettes();
        }
        if (wasTemporary) {
            host_->EndTemporaryTool();
            ReadToolState();
            return;
        }
        temporary_ = false;
        host_->SetTemporaryTool(type_);
        host_->PlayIconTapHaptic(pointerId);
        // The host may not have taken the tool, so the pulse starts only if it now reports this
        // type.
        const bool now = host_->TemporaryToolType() == type_;
        temporary_ = now;
        animating_ = now;
        BumpChangeCounter();
        return;
    }
    const bool wasCurrent = host_->CurrentToolType() == type_;
    if (ClosesSubPalettesOnTap()) {
        host_->HideAllSubPalettes();
    }
    // OnTapCurrentTool is asked only when both the host and the icon's own flag say the tool was
    // current. With the default answer, such a tap does no more than close sub-palettes where the
    // icon asks for that.
    if (wasCurrent && current_.load() && !OnTapCurrentTool()) {
        return;
    }
    current_ = false;
    host_->SelectTool(type_);
    temporary_ = false;
    animating_ = false;
    current_ = host_->CurrentToolType() == type_;
    BumpChangeCounter();
}

// The base is initialised before the member, so the first name is read while the list is still
// intact; the move comes last. An empty list gives the base empty names.
DockableVarietyIcon::DockableVarietyIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                         std::vector<std::string> varietyImages, std::u16string toolTipText,
                                         DockableElementOptions options)
    : DockableIcon(std::move(owner), std::move(hub), varietyImages.empty() ? std::string() : varietyImages[0],
                   varietyImages.empty() ? std::string() : varietyImages[0], std::move(toolTipText), options),
      varietyImages_(std::move(varietyImages)) {}

void DockableVarietyIcon::LoadImages() {
    if (!Hub()) {
        return;
    }
    // One entry is added per file, in order, so that a variety's number stays its index in the
    // list.
    std::vector<IconPicture> pictures;
    for (const std::string& file : varietyImages_) {
        pictures.push_back(LoadIconPicture(*Hub(), file));
    }
    pictures_.store(std::make_shared<const std::vector<IconPicture>>(std::move(pictures)));
    BumpChangeCounter();
}

// The number is stored unchecked; DrawnPicture deals with one outside the list.
void DockableVarietyIcon::SelectVariety(int variety) {
    if (variety_.exchange(variety) != variety) {
        BumpChangeCounter();
        RequestRedraw();
    }
}

std::shared_ptr<const IconPicture> DockableVarietyIcon::DrawnPicture() const {
    const std::shared_ptr<const std::vector<IconPicture>> pictures = pictures_.load();
    const int v = variety_.load();
    // A negative variety, or one past the end, yields an empty picture. This also covers the time
    // before LoadImages, when the list exists but has no entries.
    if (v < 0 || static_cast<std::size_t>(v) >= pictures->size()) {
        return std::make_shared<const IconPicture>();
    }
    // An alias into the list: the picture lives as long as the list it is in.
    return {pictures, &(*pictures)[static_cast<std::size_t>(v)]};
}

}  // namespace tamborelle
