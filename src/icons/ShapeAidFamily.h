// What the stencil's and the mask shape's icon families share: an icon whose
// variety, on and disabled states are read on the interface thread (Refresh,
// at each notice) and drawn from copies, the family's accept and dismiss
// icons drawn in their own green and red; the icon of one role under its own
// class name; and a palette of a family's roles beside its parent.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "icons/EditingBarIcons.h"
#include "icons/EditingBarOverlay.h"
#include "overlays/dockable/DockableIconPaletteOverlay.h"
#include "overlays/dockable/DockableToolIcon.h"

namespace tamborelle {

// Which of a family's own colours an icon is drawn in, whatever its state.
enum class ShapeAidTint : std::uint8_t { None, Accept, Dismiss };

class ShapeAidFamilyIcon : public DockableVarietyIcon {
  public:
    ShapeAidFamilyIcon(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                       std::vector<std::string> varietyImages, std::u16string toolTipText,
                       DockableElementOptions options, ShapeAidTint tint);
    void ResetInteractionState() override;
    bool IsOn() const override { return on_.load(); }
    bool IsDisabled() const override { return disabled_.load(); }
    void CurrentPageDidChange() override { Refresh(); }
    void IconStatesDidChange() override { Refresh(); }
    void CurrentToolDidChange() override { Refresh(); }
    void Draw(platform::Canvas2DPixelBuffer& target, const DoubleRect& cell,
              const DockableDrawColors& colors) override;
    // Reads the variety, on and disabled states; a change redraws the icon.
    void Refresh();

  protected:
    virtual bool ReadOn() const = 0;
    virtual bool ReadDisabled() const = 0;
    virtual int ReadVariety() const = 0;
    std::shared_ptr<DockableIconPaletteOverlay> OwnerPalette() const;

  private:
    ShapeAidTint tint_;
    std::atomic<bool> on_{false};
    std::atomic<bool> disabled_{false};
};

// The icon of one role of a family, under the class name the role goes by.
template <typename Family, auto R>
class ShapeAidRoleIcon final : public Family {
  public:
    template <typename... Args>
    explicit ShapeAidRoleIcon(Args&&... args) : Family(std::forward<Args>(args)..., R) {}
};

// The maker of a family's editing-bar icon (a BarIcon over the viewer and the
// palettes it shares with the family's palette makers).
template <typename BarIcon, typename FamilyViewer, typename FamilyPalettes>
EditingBarIconMaker ShapeAidBarIconMaker(std::shared_ptr<FamilyViewer> viewer,
                                         std::shared_ptr<FamilyPalettes> palettes) {
    return [viewer, palettes](std::weak_ptr<ViewOverlay> bar, std::shared_ptr<GPUResources> hub) {
        return std::shared_ptr<DockableUIElement>(CreateEditingIcon<BarIcon>(bar, hub, viewer, palettes));
    };
}

// Beside the parent (the parent's orientation), centred on the owner icon.
inline constexpr DockableIconPaletteOverlay::Placement kShapeAidSubPlacement{3, 1, 9, 0, false};

// A palette of a family: the icons of its roles (each an Icon made over the
// viewer and the family's palettes), beside its parent and centred on its
// owner icon.
template <typename FamilyIcon, typename FamilyViewer, typename FamilyPalettes, typename FamilyRole>
class ShapeAidFamilyPalette final : public DockableIconPaletteOverlay {
  public:
    ShapeAidFamilyPalette(const char* name, std::shared_ptr<ViewOverlayHost> host,
                          std::shared_ptr<GPUResources> hub, std::shared_ptr<FamilyViewer> viewer,
                          std::shared_ptr<FamilyPalettes> palettes, std::vector<FamilyRole> roles)
        : DockableIconPaletteOverlay(name, std::move(host), std::move(hub), kShapeAidSubPlacement),
          viewer_(std::move(viewer)),
          palettes_(std::move(palettes)),
          roles_(std::move(roles)) {}

    // Made hidden beside parent, owned by owner; null without a parent.
    static std::shared_ptr<ShapeAidFamilyPalette> Make(
        const char* name, std::shared_ptr<ViewOverlayHost> host, std::shared_ptr<GPUResources> hub,
        std::shared_ptr<FamilyViewer> viewer, std::shared_ptr<FamilyPalettes> palettes,
        const std::shared_ptr<DockableIconPaletteOverlay>& parent,
        const std::shared_ptr<DockableUIElement>& owner, const std::vector<FamilyRole>& roles) {
        if (!parent) {
            return nullptr;
        }
        auto palette = std::make_shared<ShapeAidFamilyPalette>(name, std::move(host), std::move(hub),
                                                               std::move(viewer), std::move(palettes), roles);
        palette->SetParent(parent, owner);
        palette->Build();
        palette->SetVisible(false);
        return palette;
    }

    // The icon of role in palette, or null.
    static std::shared_ptr<DockableUIElement> IconOf(
        const std::shared_ptr<DockableIconPaletteOverlay>& palette, FamilyRole role) {
        if (palette) {
            for (const auto& element : palette->Elements()) {
                const auto icon = std::dynamic_pointer_cast<FamilyIcon>(element);
                if (icon && icon->Role() == role) {
                    return element;
                }
            }
        }
        return nullptr;
    }

  protected:
    void BuildIcons(std::vector<std::shared_ptr<DockableUIElement>>& elements) override {
        const std::weak_ptr<ViewOverlay> self = weak_from_this();
        elements.reserve(roles_.size());
        for (const FamilyRole role : roles_) {
            elements.push_back(CreateEditingIcon<FamilyIcon>(self, Hub(), viewer_, palettes_, role));
            elements.back()->SetPlacementGroup(IconPaletteGroup::Middle);
        }
    }

  private:
    std::shared_ptr<FamilyViewer> viewer_;
    std::shared_ptr<FamilyPalettes> palettes_;
    std::vector<FamilyRole> roles_;
};

}  // namespace tamborelle
