/*
 * Carries the viewer's preference values into and out of the preferences document. One list of
 * field pairs serves both directions, and the Transfer passed to it settles at compile time which
 * side is written. Loading reads the document first, then copies its general section and
 * speed-dial flags out. Saving starts from the document's present values, lays the viewer's over
 * them, stores the result back and writes the file. Fields outside the list, such as
 * ControlsOverlayColor, therefore pass through a save unchanged.
 */
#include "engine/UserPreferencesLink.h"

namespace tamborelle {
namespace {

// Moves one value between the document and the viewer, converting where the
// two keep it differently.
template <bool ToViewer>
struct Transfer {
    // Both arguments must have exactly the same type to match here. Non-const references allow no
    // conversion, so a mixed pair needs one of the overloads below or fails to compile.
    template <typename T>
    void operator()(T& document, T& viewer) const {
        if constexpr (ToViewer) {
            viewer = document;
        } else {
            document = viewer;
        }
    }
    void operator()(PreferenceColor& document, TRGBColor& viewer) const {
        if constexpr (ToViewer) {
            viewer = TRGBColor(document.red, document.green, document.blue);
        } else {
            document = PreferenceColor{viewer.red, viewer.green, viewer.blue};
        }
    }
    // Any nonzero byte is stored as true, so a viewer value of 2 comes back as 1 after a save and
    // a load.
    void operator()(bool& document, std::uint8_t& viewer) const {
        if constexpr (ToViewer) {
            viewer = document ? 1 : 0;
        } else {
            document = viewer != 0;
        }
    }
    // The casts keep the bit pattern: -1 reaches the viewer as 4294967295 and returns to the
    // document as -1.
    void operator()(std::int32_t& document, std::uint32_t& viewer) const {
        if constexpr (ToViewer) {
            viewer = static_cast<std::uint32_t>(document);
        } else {
            document = static_cast<std::int32_t>(viewer);
        }
    }
};

// Every value the viewer keeps of the general section, once.
template <typename Move>
void MoveValues(GeneralPreferences& g, ViewerPreferenceValues& v, const Move& move) {
    // Here move is the functor parameter, not std::move. Each pair stands alone, so their order
    // does not matter, but a preference without a line here is neither loaded into the viewer nor
    // saved from it.
    move(g.CurrJDRname, v.currentJournalFolder);
    move(g.CurrentJPVstate, v.viewMode);
    move(g.CanvasBackgroundColor, v.canvasBackground);
    move(g.CanvasRotationSnappingAngle, v.canvasRotationSnappingAngle);
    move(g.RotationGestureGravityWellStrength, v.rotationGravityWellStrength);
    move(g.ScaleGestureGravityWellStrength, v.scaleGravityWellStrength);
    move(g.BrushCursorVisible, v.brushCursorVisible);
    move(g.BrushCursorVisibleWhilePainting, v.brushCursorVisibleWhilePainting);
    move(g.BrushCursorVisibleForIntegratedStylus, v.brushCursorVisibleForIntegratedStylus);
    move(g.StrokeProximityHidesUi, v.strokeProximityHidesUi);
    move(g.DisplayToolTips, v.displayToolTips);
    move(g.TwoFingerTapPerformsUndo, v.twoFingerTapPerformsUndo);
    move(g.ThreeFingerTapPerformsRedo, v.threeFingerTapPerformsRedo);
    move(g.ApplyStrokeSmoothing, v.applyStrokeSmoothing);
    move(g.LeashInUse, v.leashInUse);
    move(g.LeashLengthInMM, v.leashLengthInMM);
    move(g.InputSmoothingType, v.smoothing.InputSmoothingType);
    move(g.SmoothPosition, v.smoothing.SmoothPosition);
    move(g.SmoothPressure, v.smoothing.SmoothPressure);
    move(g.DampeningFactor, v.smoothing.DampeningFactor);
    move(g.DampeningSpeedFactor, v.smoothing.DampeningSpeedFactor);
    move(g.DampenMovementsSpeedType, v.smoothing.DampenMovementsSpeedType);
    move(g.TiltMuteOverride, v.tiltMuteOverride);
    move(g.TiltStartAngleOverride, v.tiltStartAngleOverride);
    move(g.TiltTypeOverride, v.tiltTypeOverride);
    move(g.HapticsActiveType, v.haptics.activeType);
    move(g.ControlsHapticsStrength, v.haptics.controlsStrength);
    move(g.CanvasHapticsStrength, v.haptics.canvasStrength);
    move(g.HoverHapticsStrength, v.haptics.hoverStrength);
    move(g.HoverHapticsEnabled, v.haptics.hoverEnabled);
    move(g.TransformInterpolationFilter, v.transformInterpolationFilter);
    // The canvas-origin menu's settings.
    move(g.FocusOnPen, v.focusOnPen);
    move(g.ShowDialTransformOrigin, v.showDialTransformOrigin);
    move(g.GestureRotationLock, v.gestureRotationLock);
    move(g.PalmRejectionWarning, v.palmRejectionWarning);
    move(g.RGBZeroToTwoFiftyFive, v.rgbZeroToTwoFiftyFive);
    move(g.WasFullScreen, v.wasFullScreen);
    move(g.DialFullScreen, v.dialFullScreen);
    move(g.RecognizeSpeech, v.recognizeSpeech);
    move(g.RecognizeSpeechPreserveBattery, v.recognizeSpeechPreserveBattery);
    move(g.DisableSpeech, v.disableSpeech);
    move(g.LanguageSettingsIndex, v.languageSettingsIndex);
    move(g.DisplayInterpolationFilter, v.displayInterpolationFilter);
    move(g.LayersPaletteIsVerbose, v.layersPaletteIsVerbose);
}

std::vector<bool> SpeedDialBits(const SpeedDialFlags& flags) {
    return std::vector<bool>(flags.begin(), flags.end());
}

// The bits the viewer has over the document's flags; a flag it has no bit for keeps its value.
SpeedDialFlags WithSpeedDialBits(SpeedDialFlags flags, const std::vector<bool>& bits) {
    // Stops at the shorter of the two: with 3 bits, flags 0 to 2 are replaced and 3 to 11 stay. An
    // empty vector changes nothing, and bits past index 11 are ignored.
    for (std::size_t i = 0; i < flags.size() && i < bits.size(); ++i) {
        flags[i] = bits[i];
    }
    return flags;
}

}  // namespace

void CopyPreferencesToViewer(const GeneralPreferences& general, ViewerPreferenceValues& values) {
    // MoveValues takes both sides by non-const reference because either may be the target, so the
    // const source is copied first.
    GeneralPreferences copy = general;
    MoveValues(copy, values, Transfer<true>{});
}

void CopyViewerToPreferences(const ViewerPreferenceValues& values, GeneralPreferences& general) {
    ViewerPreferenceValues copy = values;
    // Only the listed fields of general are overwritten; the caller supplies the rest.
    MoveValues(general, copy, Transfer<false>{});
}

void UserPreferencesLink::Load(ViewerPreferenceValues& values) {
    if (!document_) {
        return;
    }
    // The saved path alone decides: while it is empty, defaultPath_ is not used either.
    if (savedPath_.empty()) {
        document_->Load();
    } else {
        document_->Load(savedPath_, defaultPath_);
    }
    // Runs whatever Load returned, because a key that could not be read keeps the value the
    // document already had.
    CopyPreferencesToViewer(document_->General(), values);
    values.speedDialOptions = SpeedDialBits(document_->SpeedDial());
}

std::uint32_t UserPreferencesLink::Save(const ViewerPreferenceValues& values) {
    if (!document_) {
        return 0;
    }
    // Starting from a fresh GeneralPreferences would reset the unlisted fields: a TouchButtonSize
    // loaded as 1.5 would be written as 1.25.
    GeneralPreferences general = document_->General();
    CopyViewerToPreferences(values, general);
    // The document is updated before the write, so it holds the new values even when the write
    // fails.
    document_->SetGeneral(general);
    document_->SetSpeedDial(WithSpeedDialBits(document_->SpeedDial(), values.speedDialOptions));
    return savedPath_.empty() ? document_->Save() : document_->Save(savedPath_);
}

std::shared_ptr<UserPreferencesLink> UserPreferencesLink::WithToolState(
    std::shared_ptr<ToolStateBroker> tools, std::filesystem::path savedPath,
    std::filesystem::path defaultPath) {
    auto document = std::make_shared<UserPreferences>();
    // Without tools the document has just the viewer's own two sections.
    if (tools) {
        PreferencesSection section;
        // The section is looked up by this name when read, so changing it would leave the tool
        // state in existing files unfound.
        section.name = "ToolStateBroker";
        // Capturing the shared pointer by value keeps the broker alive as long as the document
        // holds the section.
        section.save = [tools](tinyxml2::XMLDocument& xml, tinyxml2::XMLElement* root) {
            tools->SaveToXML(xml, root);
        };
        section.load = [tools](const tinyxml2::XMLElement* element) { return tools->LoadFromXML(element); };
        document->AddSection(std::move(section));
    }
    return std::make_shared<UserPreferencesLink>(std::move(document), std::move(savedPath),
                                                 std::move(defaultPath));
}

}  // namespace tamborelle
