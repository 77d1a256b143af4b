// The user preferences document: the application-level settings the viewer
// keeps between runs, in one XML file in the local folder, with a packaged
// default beside the program. Other owners (the tool state, the colour picker,
// the stroke preview) add their own sections to the same document.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "platform/storage/SystemErrors.h"

namespace tamborelle {

// A colour of the document: three components from 0 to 1.
struct PreferenceColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    bool operator==(const PreferenceColor&) const = default;
};

// The "UserPrefeences" section. Each field is named after its key and starts
// at the value the viewer has before any document is read.
struct GeneralPreferences {
    bool WasFullScreen = false;
    bool RememberTouchRejection = true;
    bool DialFullScreen = true;
    // The view mode to return to: 0 journals, 2 pages (1 and 4 are read as 0 and 2).
    std::int32_t CurrentJPVstate = 0;
    // Folder name of the current journal; empty when none.
    std::u16string CurrJDRname;
    bool RecognizeSpeech = false;
    bool RecognizeSpeechPreserveBattery = true;
    bool DisableSpeech = false;
    bool RGBZeroToTwoFiftyFive = false;
    bool BrushCursorVisible = true;
    bool CrossHairsVisible = false;
    bool BrushCursorVisibleWhilePainting = false;
    bool BrushCursorVisibleForIntegratedStylus = true;
    bool DesktopUIOverride = false;
    bool StrokeProximityHidesUi = true;
    bool DisplayToolTips = true;
    std::int32_t LanguageSettingsIndex = 0;
    PreferenceColor ControlsOverlayColor{0.09f, 0.09f, 0.09f};
    PreferenceColor CanvasBackgroundColor{0.27f, 0.27f, 0.27f};
    float TouchButtonSize = 1.25f;
    bool FatBits = false;
    bool LayersPaletteIsVerbose = false;
    float RotationGestureGravityWellStrength = 0.95f;
    float ScaleGestureGravityWellStrength = 0.0f;
    float CanvasRotationSnappingAngle = 90.0f;
    bool PalmRejectionWarning = false;
    bool FocusOnPen = true;
    bool ShowDialTransformOrigin = false;
    bool TiltMuteOverride = false;
    bool TiltStartAngleOverride = false;
    float TiltTypeOverride = 80.0f;
    bool ApplyStrokeSmoothing = false;
    // Stabilizer kind; 5 is the One-Euro filter (0 is read as 5).
    std::int32_t InputSmoothingType = 5;
    bool SmoothPosition = true;
    bool SmoothPressure = false;
    float DampeningFactor = 0.8f;
    float DampeningSpeedFactor = 0.7f;
    std::int32_t DampenMovementsSpeedType = 0;
    bool TwoFingerTapPerformsUndo = true;
    bool ThreeFingerTapPerformsRedo = true;
    // 0 all pen haptics, 1 canvas only, 2 controls only, 3 none.
    std::int32_t HapticsActiveType = 0;
    float ControlsHapticsStrength = 0.8f;
    float CanvasHapticsStrength = 0.8f;
    float HoverHapticsStrength = 0.35f;
    bool HoverHapticsEnabled = true;
    std::int32_t TransformInterpolationFilter = 7;
    std::int32_t DisplayInterpolationFilter = 7;
    bool LeashInUse = false;
    float LeashLengthInMM = 50.0f;
    // Two fingers zoom and pan the canvas but never turn it.
    bool GestureRotationLock = false;

    bool operator==(const GeneralPreferences&) const = default;
};

// The on/off flags of the twelve brush speed-dial adjusters, indexed by the
// adjuster number (radius, tip opacity, roundness, rotation, accumulation,
// feather, stroke opacity, penetration, spacing, scattering, bleed,
// resaturation).
using SpeedDialFlags = std::array<bool, 12>;
// Radius, tip opacity, roundness, rotation, feather and penetration are on.
SpeedDialFlags DefaultSpeedDialFlags();

// A section another owner writes and reads. Load is empty for a section that
// is written only; it is called only when the section is present.
struct PreferencesSection {
    std::string name;
    std::function<void(tinyxml2::XMLDocument&, tinyxml2::XMLElement* root)> save;
    std::function<tinyxml2::XMLError(const tinyxml2::XMLElement* section)> load;
};

class UserPreferences {
  public:
    static constexpr const char* kSavedFileName = "PersistentUserPreferences.xml";
    static constexpr const char* kPackagedDefault = "UserPreferencesXML\\DefaultUserPreferences.xml";

    // <local folder>/PersistentUserPreferences.xml.
    static std::filesystem::path SavedPath();
    // <package folder>/UserPreferencesXML/DefaultUserPreferences.xml.
    static std::filesystem::path PackagedDefaultPath();

    // The "UserPrefeences" section's values and the speed-dial flags, as
    // last loaded or set.
    const GeneralPreferences& General() const { return general_; }
    void SetGeneral(const GeneralPreferences& general) { general_ = general; }
    const SpeedDialFlags& SpeedDial() const { return speedDial_; }
    void SetSpeedDial(const SpeedDialFlags& flags) { speedDial_ = flags; }

    // Sections are written after the viewer's own two, in the order added, and
    // read in the same order.
    void AddSection(PreferencesSection section);

    // Reads the packaged default, then the saved file over it. Every key and
    // every section is looked up by name on its own: a key or section that is
    // missing, or a value that does not parse, keeps what it had and stops
    // nothing else. A saved file that is missing is skipped; one that is not
    // well-formed XML is moved aside ("PersistentUserPreferences.damaged.xml",
    // or "…damaged-<n>.xml" when that is taken) and the user is told by a
    // dialog request; when it cannot be moved, Save writes nothing over it.
    // Returns XML_SUCCESS when the saved file was read with every key of the
    // viewer's two sections, XML_ERROR_FILE_NOT_FOUND or the parse error when
    // it could not be read, else XML_ERROR_PARSING_ELEMENT.
    tinyxml2::XMLError Load();
    tinyxml2::XMLError Load(const std::filesystem::path& savedPath, const std::filesystem::path& defaultPath);

    // Writes the whole document to a temporary file beside the saved path,
    // syncs it and renames it over the saved file. Returns a system error
    // number (0 on success; kSavesHeldBack while a damaged file that could not
    // be moved aside is in the way); on failure the previous file stays as it was.
    static constexpr std::uint32_t kSavesHeldBack = platform::SystemError::kSharingViolation;
    std::uint32_t Save() const;
    std::uint32_t Save(const std::filesystem::path& path) const;
    // The document Save writes.
    std::unique_ptr<tinyxml2::XMLDocument> BuildDocument() const;

    // The named section of the loaded saved file, else of the packaged default;
    // null when neither has it (also before Load).
    const tinyxml2::XMLElement* FindPreferencesElement(const char* name) const;

    // The two readers of the viewer's sections, as Load uses them: XML_SUCCESS
    // when every key was present, else XML_ERROR_PARSING_ELEMENT (every key
    // that is present is still taken).
    tinyxml2::XMLError ReadGeneralPreferences(const tinyxml2::XMLElement* section);
    tinyxml2::XMLError ReadSpeedDialPreferences(const tinyxml2::XMLElement* section);
    void WriteGeneralPreferences(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) const;
    void WriteSpeedDialPreferences(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) const;

  private:
    // Reads the viewer's sections and the added ones from one document.
    tinyxml2::XMLError ReadDocument(const tinyxml2::XMLDocument& document);
    // Moves a saved file that is not well-formed aside and tells the user.
    void KeepDamagedFile(const std::filesystem::path& savedPath);

    GeneralPreferences general_;
    SpeedDialFlags speedDial_ = DefaultSpeedDialFlags();
    std::vector<PreferencesSection> sections_;
    // The documents read at start-up, kept for FindPreferencesElement.
    std::unique_ptr<tinyxml2::XMLDocument> saved_;
    std::unique_ptr<tinyxml2::XMLDocument> packagedDefault_;
    bool holdSaves_ = false;
};

}  // namespace tamborelle
