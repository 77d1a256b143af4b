// DockableToolIcon: an icon bound to one tool kind. It is on while its tool is
// the current tool or the temporary one, and while temporary its picture
// pulses. A tap on a momentary tool (hand, zoom, canvas rotation, dropper)
// makes it the temporary tool, or ends it when it already was; a tap on any
// other selects it as the current tool. DockableVarietyIcon: an icon with one
// picture per variety, the variety chosen by the icon.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "overlays/dockable/DockableIcon.h"
#include "paint/ToolType.h"

namespace tamborelle {

// What a tool icon reads of and does to the tool state and the palettes.
// Interface thread.
class ToolIconHost {
  public:
    virtual ~ToolIconHost() = default;
    virtual ToolType CurrentToolType() const = 0;
    // None while no tool overrides the current one.
    virtual ToolType TemporaryToolType() const = 0;
    // Makes the type the current tool (forced and committed).
    virtual void SelectTool(ToolType type) = 0;
    virtual void SetTemporaryTool(ToolType type) = 0;
    virtual void EndTemporaryTool() = 0;
    // Every palette hides the sub-palettes its icons open.
    virtual void HideAllSubPalettes() = 0;
    // The icon tap's haptic tick (where the preference allows it).
    virtual void PlayIconTapHaptic(std::uint32_t pointerId) = 0;
};

// The pulse of a temporary tool's picture at a time in seconds: 0.75 + 0.5 x,
// x the fractional part f folded to min(f, 1 - f); once a second from 0.75 to
// 1.0 and back.
double ToolIconPulseScale(double seconds);

class DockableToolIcon : public DockableIcon {
  public:
    DockableToolIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                     std::shared_ptr<ToolIconHost> host, ToolType type, std::string image,
                     std::u16string toolTipText, DockableElementOptions options);

    ToolType GetToolType() const { return type_; }
    bool IsCurrent() const { return current_.load(); }
    bool IsTemporary() const { return temporary_.load(); }

    // The tool-icon reset: hidden, flags cleared, the tool state read again,
    // then shown.
    void ResetInteractionState() override;
    // Tool changes, temporary ones included: both flags read again.
    void CurrentToolDidChange() override;
    bool IsOn() const override { return current_.load() || temporary_.load(); }
    double GetImageScale(double seconds) const override;
    // The shared tool-icon tap.
    void OnTap(std::uint32_t pointerId, const DoublePoint& position, bool duringPointerUp) override;

  protected:
    // Hand, zoom, canvas rotation and the dropper: a tap makes them temporary.
    virtual bool IsMomentaryTool() const { return false; }
    virtual bool ClosesSubPalettesOnTap() const { return false; }
    // A tap on the tool already current: true selects it again.
    virtual bool OnTapCurrentTool() { return false; }
    ToolIconHost& Host() const { return *host_; }

  private:
    void ReadToolState();

    std::shared_ptr<ToolIconHost> host_;
    ToolType type_;
    std::atomic<bool> current_{false};
    std::atomic<bool> temporary_{false};
};

class DockableVarietyIcon : public DockableIcon {
  public:
    // One package image per variety, the same file at every DPI.
    DockableVarietyIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                        std::vector<std::string> varietyImages, std::u16string toolTipText,
                        DockableElementOptions options);
    void LoadImages() override;
    int Variety() const { return variety_.load(); }
    // Interface thread; a change redraws the icon.
    void SelectVariety(int variety);

  protected:
    std::shared_ptr<const IconPicture> DrawnPicture() const override;

  private:
    std::vector<std::string> varietyImages_;
    std::atomic<std::shared_ptr<const std::vector<IconPicture>>> pictures_{
        std::make_shared<const std::vector<IconPicture>>()};
    std::atomic<int> variety_{0};
};

}  // namespace tamborelle
