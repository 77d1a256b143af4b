/*
 * Connects the stroke preview popup to the journal viewer in both directions. The popup calls a
 * host object, which looks up the current brush tool at each call and passes reads and changes on
 * to it, to the viewer, its preferences or its shell. For saving, a preferences section asks for
 * the popup at save time and writes its placement and visibility as XML. The host keeps no brush
 * state of its own, so a switch of tool shows at the next call.
 */
#include "engine/StrokePreviewLinks.h"

#include <chrono>

#include "engine/JournalViewer.h"
#include "engine/ViewerOverlayLists.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "tools/BaseBrushTool.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// Every call that needs the tool copes with having none: reads then give None, zero, null or
// false, and changes do nothing.
class ViewerStrokePreviewHost final : public StrokePreviewHost {
  public:
    explicit ViewerStrokePreviewHost(JournalViewer& viewer) : viewer_(viewer) {}

    ToolType BrushTool() const override {
        const auto tool = Tool();
        return tool ? tool->GetToolType() : ToolType::None;
    }
    std::size_t PresetCount() const override {
        const auto tool = Tool();
        return tool ? tool->GetPresetCount() : 0;
    }
    std::size_t CurrentPresetIndex() const override {
        const auto tool = Tool();
        return tool ? tool->GetCurrentPresetIndex() : 0;
    }
    std::shared_ptr<PaintSpec> PresetAt(std::size_t index) const override {
        const auto tool = Tool();
        return tool ? tool->GetPreset(index) : nullptr;
    }
    void SelectPreset(std::size_t index) override {
        if (const auto tool = Tool()) {
            tool->SelectPreset(index);
        }
    }
    std::shared_ptr<PaperTexture> CurrentPaper() const override {
        return viewer_.GetCurrentPaperTextureOrDefault();
    }
    // White stands in when there is no brush tool, when the tool is an eraser or a blender, and
    // when the viewer has no current colour.
    TRGBColor BrushColor() const override {
        const auto tool = Tool();
        if (!tool || tool->IsEraser() || tool->GetToolType() == ToolType::Blender) {
            return TRGBColor(1.0f, 1.0f, 1.0f);
        }
        return viewer_.CurrentColor().value_or(TRGBColor(1.0f, 1.0f, 1.0f));
    }
    int BackgroundSetting() const override {
        const auto tool = Tool();
        return tool ? tool->StrokePreviewBackgroundMode() : 0;
    }
    void SetBackgroundSetting(int mode) override {
        if (const auto tool = Tool()) {
            tool->SetStrokePreviewBackgroundMode(mode);
        }
    }
    // Without a brush tool this is false, so the variations count as on.
    bool SizeVariationsOff() const override {
        const auto tool = Tool();
        return tool && tool->SizeVariationsOff();
    }
    bool OpacityVariationsOff() const override {
        const auto tool = Tool();
        return tool && tool->OpacityVariationsOff();
    }
    void SetSizeVariationsOff(bool off) override {
        if (const auto tool = Tool()) {
            tool->SetSizeVariationsOff(off);
        }
    }
    void SetOpacityVariationsOff(bool off) override {
        if (const auto tool = Tool()) {
            tool->SetOpacityVariationsOff(off);
        }
    }
    bool CanAddPreset() const override {
        const auto tool = Tool();
        return tool && tool->CanAddPreset();
    }
    void AddPreset() override {
        if (const auto tool = Tool()) {
            tool->AddPreset();
        }
    }
    bool CanDeleteCurrentPreset() const override {
        const auto tool = Tool();
        return tool && tool->CanDeleteCurrentPreset();
    }
    void DeleteCurrentPreset() override {
        if (const auto tool = Tool()) {
            tool->DeleteCurrentPreset();
        }
    }
    void RefreshBrushOverlays() override {
        viewer_.RefreshBrushOverlays();
        // The shell may be absent; the overlays are refreshed all the same, and only the editor
        // popup's update is left out.
        if (viewer_.Shell()) {
            viewer_.Shell()->UpdateBrushEditorPopup();
        }
    }
    void VisibilityDidChange() override { viewer_.UpdatePaletteIconStates(); }
    void ShowBrushEditor(double x, double y) override {
        if (viewer_.Shell()) {
            viewer_.Shell()->ShowBrushEditorPopup(x, y);
        }
    }
    bool LeashInUse() const override { return viewer_.Preferences().leashInUse; }
    bool TiltMuted() const override { return viewer_.Preferences().tiltMuteOverride; }
    void SetTiltMuted(bool muted) override { viewer_.Preferences().tiltMuteOverride = muted; }
    bool StrokeSmoothingOn() const override { return viewer_.Preferences().applyStrokeSmoothing; }
    void ShowLeashSettings(double x, double y) override {
        viewer_.ShowLeashSettingsPopup(static_cast<float>(x), static_cast<float>(y));
    }
    void ShowSmoothingSettings(double x, double y) override {
        viewer_.ShowSmoothingSettingsPopup(static_cast<float>(x), static_cast<float>(y));
    }
    DoubleRect AnchorFrameDips() const override {
        const std::shared_ptr<ViewOverlay>& bar = viewer_.OverlayOf(ViewerOverlayKind::AppBar);
        // An empty rectangle tells the caller that there is no app bar to anchor to.
        return bar ? bar->GetFrameDips() : DoubleRect{};
    }
    double NowSeconds() const override {
        // The steady clock never jumps when the system time is changed, but its starting point is
        // arbitrary: only differences between two readings mean anything.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

  private:
    // Null when there is no current paint tool or it is not a brush tool, hence the test in each
    // caller. The returned shared pointer keeps the tool alive for the length of the call, even if
    // the current tool changes meanwhile.
    std::shared_ptr<BaseBrushTool> Tool() const {
        return std::dynamic_pointer_cast<BaseBrushTool>(viewer_.Tools().GetCurrentPaintTool());
    }

    JournalViewer& viewer_;
};

}  // namespace

// The root must not be null. The document creates and owns the nodes, so nothing is freed here.
void WriteStrokePreviewElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root,
                               const StrokePreviewPopup& popup) {
    std::string placed;
    std::string left;
    std::string top;
    std::string visible;
    // The popup supplies all four values as finished text, and the code below only places them in
    // the tree.
    popup.SaveToXml(placed, left, top, visible);
    tinyxml2::XMLElement* element = document.NewElement("StrokePreview");
    root->InsertEndChild(element);
    tinyxml2::XMLElement* isPlaced = document.NewElement("IsUserPlaced");
    isPlaced->SetText(placed.c_str());
    element->InsertEndChild(isPlaced);
    // tinyxml2 writes doubles through the C library's formatting, which
    // follows the user's locale: the text is made here instead.
    tinyxml2::XMLElement* position = document.NewElement("Position");
    position->SetAttribute("fLeft", left.c_str());
    position->SetAttribute("fTop", top.c_str());
    element->InsertEndChild(position);
    tinyxml2::XMLElement* isVisible = document.NewElement("IsVisible");
    isVisible->SetText(visible.c_str());
    element->InsertEndChild(isVisible);
}

PreferencesSection StrokePreviewPreferencesSection(std::function<const StrokePreviewPopup*()> popup) {
    PreferencesSection section;
    section.name = "StrokePreview";
    // The function is stored and called at each save, so the section can be registered before the
    // popup exists and follows a popup that is replaced. An empty function and a null result both
    // write nothing.
    section.save = [popup = std::move(popup)](tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) {
        if (const StrokePreviewPopup* shown = popup ? popup() : nullptr) {
            WriteStrokePreviewElement(document, root, *shown);
        }
    };
    return section;
}

std::shared_ptr<StrokePreviewHost> MakeViewerStrokePreviewHost(JournalViewer& viewer) {
    return std::make_shared<ViewerStrokePreviewHost>(viewer);
}

// The pointer does not own the popup: it is good only while the viewer keeps that overlay, so
// fetch it anew rather than storing it. An overlay of another type also gives null.
StrokePreviewPopup* StrokePreviewOf(const JournalViewer& viewer) {
    return dynamic_cast<StrokePreviewPopup*>(viewer.OverlayOf(ViewerOverlayKind::StrokePreview).get());
}

}  // namespace tamborelle
