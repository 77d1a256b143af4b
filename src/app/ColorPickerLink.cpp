/*
 * Connects the colour picker overlay to the viewer and to the saved preferences. The registered
 * maker builds the picker with a host that reaches the viewer's palette, tools and size menu, then
 * gives it its halo. Saving and loading both go through HSVPickerSettings: the section writes the
 * shown picker's settings, and the loader lays the saved element over the current ones before
 * applying them.
 */
#include "app/ColorPickerLink.h"

#include <tinyxml2.h>

#include <string>

#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "icons/ColorPickerHalo.h"
#include "icons/JournalViewerMaterialsLink.h"
#include "overlays/picker/HSVPicker.h"
#include "paint/ToolType.h"
#include "platform/diagnostics/DebugOutput.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

class ViewerColorPickerHost final : public HSVPickerHost {
  public:
    // Keeps a plain reference, so the viewer must outlive this host.
    explicit ViewerColorPickerHost(JournalViewer& viewer) : viewer_(viewer) {}

    std::shared_ptr<ColorPalette> Palette() const override { return viewer_.Colors(); }
    void LeaveEraser() override {
        ToolStateBroker& tools = viewer_.Tools();
        // While a tool is busy the eraser stays, so the tool is not swapped in the middle of its
        // work.
        if (tools.GetCurrentToolType() == ToolType::Eraser && !viewer_.IsToolBusy()) {
            tools.SetCurrentTool(tools.LastNonEraserPaintTool(), true, true);
        }
    }
    void CountColorEdit() override { viewer_.CountColorWellChange(); }
    // The size menu; the size chosen goes to the picker the viewer shows.
    void ShowSizeMenu(const DoublePoint& at) override {
        // Held weakly: the menu's callback neither keeps the viewer alive nor touches it once it
        // is gone.
        const std::weak_ptr<JournalViewer> viewer = viewer_.weak_from_this();
        viewer_.ShowColorPickerSizeMenuAsync(at, [viewer] {
            const auto v = viewer.lock();
            // Looked up when the size is chosen, since the overlay may have been replaced or
            // removed while the menu was open.
            const auto picker =
                v ? std::dynamic_pointer_cast<HSVPicker>(v->OverlayOf(ViewerOverlayKind::ColorPicker))
                  : nullptr;
            if (picker) {
                picker->SetRadiusMm(v->ColorPickerSizeMm());
            }
        });
    }

  private:
    JournalViewer& viewer_;
};

}  // namespace

void RegisterColorPicker(ViewerOverlayMakers& makers, ColorPickerQuickIcons quickIcons) {
    makers.Register(
        ViewerOverlayKind::ColorPicker,
        [quickIcons](const ViewerOverlayMakerContext& context) -> std::shared_ptr<ViewOverlay> {
            JournalViewer* viewer = context.journalViewer;
            if (viewer == nullptr) {
                return nullptr;
            }
            auto picker = HSVPicker::Make(context.viewer, context.hub,
                                          std::make_shared<ViewerColorPickerHost>(*viewer));
            // As the undo and redo icons read it themselves.
            const auto editingBarHidden = [materials =
                                               std::make_shared<JournalViewerMaterialsLink>(*viewer)] {
                return materials->EditingBarHiddenInPageEditing();
            };
            picker->SetHalo(ColorPickerHaloOverlay::Make(
                context.viewer, context.hub, picker,
                quickIcons ? quickIcons(context) : std::vector<PickerQuickIcon>{}, editingBarHidden));
            return picker;
        });
}

HSVPicker* ColorPickerOf(const JournalViewer& viewer) {
    // The caller does not own the result; it is null when there is no such overlay or it is of
    // another class.
    return dynamic_cast<HSVPicker*>(viewer.OverlayOf(ViewerOverlayKind::ColorPicker).get());
}

PreferencesSection ColorPickerPreferencesSection(std::function<const HSVPicker*()> picker) {
    PreferencesSection section;
    section.name = "HSVPicker";
    section.save = [picker = std::move(picker)](tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) {
        // With no picker function, no picker or no root, nothing is written.
        if (const HSVPicker* shown = picker ? picker() : nullptr; shown && root) {
            WriteHSVPickerElement(document, *root, shown->Settings());
        }
    };
    return section;
}

void LoadColorPickerPreferences(HSVPicker& picker, const tinyxml2::XMLElement* element) {
    if (element == nullptr) {
        return;
    }
    // Starting from the picker's own settings lets a field the element lacks keep its value. The
    // centre is cleared, so a missing position reads as never placed instead of as the present
    // place.
    HSVPickerSettings settings = picker.Settings();
    settings.centreDips.reset();
    std::string missing;
    const int result = ReadHSVPickerElement(*element, settings, &missing);
    // The package's own element names only the radius and the mode (never placed): no damage.
    if (result != 0 && missing != "Position") {
        platform::DebugOutput::Printf(
            "the saved colour picker lacks \"%s\": its defaults are used from there on\n", missing.c_str());
    }
    picker.ApplySettings(settings, true);
}

}  // namespace tamborelle
