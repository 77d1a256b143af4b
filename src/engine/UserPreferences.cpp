// The user preferences document: one key table drives both the writer and the
// reader, so every key written is read back.
#include "engine/UserPreferences.h"

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "core/files/PreferencesXml.h"
#include "core/system/DialogRequestQueue.h"
#include "platform/storage/AtomicFileReplacement.h"
#include "platform/storage/FileCalls.h"
#include "platform/storage/StorageFolders.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using GP = GeneralPreferences;

// Used for writing only; the reader takes whatever root element it finds.
constexpr const char* kRootName = "TamborelleSettings";
// Spelled so in every document ever written.
constexpr const char* kGeneralSection = "UserPrefeences";
// Looked up by this exact name on reading, so changing it would leave the section of existing
// documents unread.
constexpr const char* kSpeedDialSection = "SpeedDial";

using Field =
    std::variant<bool GP::*, std::int32_t GP::*, float GP::*, std::u16string GP::*, PreferenceColor GP::*>;

// Ties an element name to the member it fills. The type held in the variant picks the text form
// through std::visit, which must compile for each alternative: a new field type needs both a
// KeyWriter operator and a ReadValue that accept it.
struct Key {
    const char* name;
    Field field;
};

// In the order written and read.
const Key kGeneralKeys[] = {
    {"WasFullScreen", &GP::WasFullScreen},
    {"RememberTouchRejection", &GP::RememberTouchRejection},
    {"DialFullScreen", &GP::DialFullScreen},
    {"CurrentJPVstate", &GP::CurrentJPVstate},
    {"CurrJDRname", &GP::CurrJDRname},
    {"RecognizeSpeech", &GP::RecognizeSpeech},
    {"RecognizeSpeechPreserveBattery", &GP::RecognizeSpeechPreserveBattery},
    {"DisableSpeech", &GP::DisableSpeech},
    {"RGBZeroToTwoFiftyFive", &GP::RGBZeroToTwoFiftyFive},
    {"BrushCursorVisible", &GP::BrushCursorVisible},
    {"CrossHairsVisible", &GP::CrossHairsVisible},
    {"BrushCursorVisibleWhilePainting", &GP::BrushCursorVisibleWhilePainting},
    {"BrushCursorVisibleForIntegratedStylus", &GP::BrushCursorVisibleForIntegratedStylus},
    {"DesktopUIOverride", &GP::DesktopUIOverride},
    {"StrokeProximityHidesUi", &GP::StrokeProximityHidesUi},
    {"DisplayToolTips", &GP::DisplayToolTips},
    {"LanguageSettingsIndex", &GP::LanguageSettingsIndex},
    {"ControlsOverlayColor", &GP::ControlsOverlayColor},
    {"CanvasBackgroundColor", &GP::CanvasBackgroundColor},
    {"TouchButtonSize", &GP::TouchButtonSize},
    {"FatBits", &GP::FatBits},
    {"LayersPaletteIsVerbose", &GP::LayersPaletteIsVerbose},
    {"RotationGestureGravityWellStrength", &GP::RotationGestureGravityWellStrength},
    {"ScaleGestureGravityWellStrength", &GP::ScaleGestureGravityWellStrength},
    {"CanvasRotationSnappingAngle", &GP::CanvasRotationSnappingAngle},
    {"PalmRejectionWarning", &GP::PalmRejectionWarning},
    {"FocusOnPen", &GP::FocusOnPen},
    {"ShowDialTransformOrigin", &GP::ShowDialTransformOrigin},
    {"TiltMuteOverride", &GP::TiltMuteOverride},
    {"TiltStartAngleOverride", &GP::TiltStartAngleOverride},
    {"TiltTypeOverride", &GP::TiltTypeOverride},
    {"ApplyStrokeSmoothing", &GP::ApplyStrokeSmoothing},
    {"InputSmoothingType", &GP::InputSmoothingType},
    {"SmoothPosition", &GP::SmoothPosition},
    {"SmoothPressure", &GP::SmoothPressure},
    {"DampeningFactor", &GP::DampeningFactor},
    {"DampeningSpeedFactor", &GP::DampeningSpeedFactor},
    {"DampenMovementsSpeedType", &GP::DampenMovementsSpeedType},
    {"TwoFingerTapPerformsUndo", &GP::TwoFingerTapPerformsUndo},
    {"ThreeFingerTapPerformsRedo", &GP::ThreeFingerTapPerformsRedo},
    {"HapticsActiveType", &GP::HapticsActiveType},
    {"ControlsHapticsStrength", &GP::ControlsHapticsStrength},
    {"CanvasHapticsStrength", &GP::CanvasHapticsStrength},
    {"HoverHapticsStrength", &GP::HoverHapticsStrength},
    {"HoverHapticsEnabled", &GP::HoverHapticsEnabled},
    {"TransformInterpolationFilter", &GP::TransformInterpolationFilter},
    {"DisplayInterpolationFilter", &GP::DisplayInterpolationFilter},
    {"LeashInUse", &GP::LeashInUse},
    {"LeashLengthInMM", &GP::LeashLengthInMM},
    {"GestureRotationLock", &GP::GestureRotationLock},
};
// Stops the build when a row is added or dropped without this count being changed with it.
static_assert(std::size(kGeneralKeys) == 50);

// The flag's index in SpeedDialFlags beside its element name. The index is independent of the row:
// the second row, StrokeOpacitySpeedDial, is flag 6. The rows cover 0 to 11 once each, so
// reordering them changes the document's layout but not which flag a name sets.
struct SpeedDialKey {
    std::size_t bit;
    const char* name;
};
// In the order written and read.
constexpr SpeedDialKey kSpeedDialKeys[] = {
    {0, "TipRadiusSpeedDial"},        {6, "StrokeOpacitySpeedDial"}, {1, "TipOpacitySpeedDial"},
    {4, "TipAccumulationSpeedDial"},  {5, "TipFeatherSpeedDial"},    {7, "TipPenetrationSpeedDial"},
    {8, "TipSpacingSpeedDial"},       {9, "TipScatteringSpeedDial"}, {10, "TipBleedSpeedDial"},
    {11, "TipResaturationSpeedDial"}, {3, "TipRotationSpeedDial"},   {2, "TipRoundnessSpeedDial"},
};

// ---- Writing ----

void AppendText(XMLDocument& document, XMLElement* parent, const char* name, const std::string& text) {
    // An element belongs to the XMLDocument that made it and can be inserted only into that
    // document, so document must be the one that holds parent.
    XMLElement* child = document.NewElement(name);
    // Empty text gives an element with no text node. The key is still present, so the reader
    // counts it as found, and the string reader turns it back into an empty string.
    if (!text.empty()) {
        child->SetText(text.c_str());
    }
    parent->InsertEndChild(child);
}

// Visitor for one key: the type of the value passed in chooses the operator, and each operator
// adds one child named name to section. It holds references and borrowed pointers, so it must not
// outlive the document; WriteGeneralPreferences makes one per key and drops it at once.
struct KeyWriter {
    XMLDocument& document;
    XMLElement* section;
    const char* name;

    void operator()(bool value) const { AppendText(document, section, name, value ? "true" : "false"); }
    void operator()(std::int32_t value) const { AppendText(document, section, name, std::to_string(value)); }
    void operator()(float value) const { AppendText(document, section, name, FormatPreferenceFloat(value)); }
    void operator()(const std::u16string& value) const {
        AppendText(document, section, name, platform::Utf16ToUtf8(value));
    }
    // A colour is the one form kept in attributes instead of text, so it is read back through
    // Attribute and not GetText.
    void operator()(const PreferenceColor& value) const {
        XMLElement* child = document.NewElement(name);
        child->SetAttribute("Red", FormatPreferenceFloat(value.red).c_str());
        child->SetAttribute("Green", FormatPreferenceFloat(value.green).c_str());
        child->SetAttribute("Blue", FormatPreferenceFloat(value.blue).c_str());
        section->InsertEndChild(child);
    }
};

// ---- Reading ----
// Each reader leaves the field as it was when the element's text (or a
// colour attribute) does not parse in the key's form.

void ReadValue(const XMLElement& element, bool& field) {
    // Parsed into a local first, so that a failed query cannot disturb the field.
    bool value = false;
    if (element.QueryBoolText(&value) == tinyxml2::XML_SUCCESS) {
        field = value;
    }
}

void ReadValue(const XMLElement& element, std::int32_t& field) {
    int value = 0;
    if (element.QueryIntText(&value) == tinyxml2::XML_SUCCESS) {
        field = value;
        return;
    }
    // A decimal number is truncated to an integer.
    const auto decimal = ParsePreferenceFloat(element.GetText());
    // The limit, 2147483647, rounds up to 2147483648 as a float, and the strict comparison keeps
    // that value out: the cast below would be undefined for it. A NaN fails the comparison too,
    // and the field stays as it was.
    if (decimal && std::fabs(*decimal) < static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        // Truncation goes toward zero: -2.7 becomes -2.
        field = static_cast<std::int32_t>(std::trunc(*decimal));
    }
}

void ReadValue(const XMLElement& element, float& field) {
    if (const auto value = ParsePreferenceFloat(element.GetText())) {
        field = *value;
    }
}

void ReadValue(const XMLElement& element, std::u16string& field) {
    const char* text = element.GetText();
    // Unlike the other readers, this one has no failing case: an element without text clears the
    // field, which is how a string saved as empty replaces a default that is not.
    field = text != nullptr ? platform::Utf8ToUtf16(text) : std::u16string();
}

void ReadValue(const XMLElement& element, PreferenceColor& field) {
    const auto red = ParsePreferenceFloat(element.Attribute("Red"));
    const auto green = ParsePreferenceFloat(element.Attribute("Green"));
    const auto blue = ParsePreferenceFloat(element.Attribute("Blue"));
    // All three parts or none: one bad or absent attribute keeps the whole earlier colour, rather
    // than mixing old and new parts.
    if (red && green && blue) {
        field = PreferenceColor{*red, *green, *blue};
    }
}

// The rules of particular keys, applied to the value just read; previous is
// the field's value before it.
void ApplyMappings(GeneralPreferences& prefs, const GeneralPreferences& previous) {
    // The transition and page-editing modes are not returned to: the pages
    // view is. Anything that is no view mode keeps the earlier value.
    switch (prefs.CurrentJPVstate) {
        // A stored 4 becomes 2 and a stored 1 becomes 0. A stored 7 falls to the default case, so
        // if the field held 2 before the read, it is 2 again.
        case 0:
        case 2:
            break;
        case 1:
            prefs.CurrentJPVstate = 0;
            break;
        case 4:
            prefs.CurrentJPVstate = 2;
            break;
        default:
            prefs.CurrentJPVstate = previous.CurrentJPVstate;
            break;
    }
    // Zero is not kept as a smoothing type: it is replaced by 5 whether it was read or already in
    // the field.
    if (prefs.InputSmoothingType == 0) {
        prefs.InputSmoothingType = 5;
    }
    // Accepts 0 to 3; a stored 4 or -1 brings back the value from before the read.
    if (prefs.HapticsActiveType < 0 || prefs.HapticsActiveType > 3) {
        prefs.HapticsActiveType = previous.HapticsActiveType;
    }
    // A blue of 9 is the mark of documents that stored the grey as 9 percent.
    if (prefs.ControlsOverlayColor.blue == 9.0f) {
        prefs.ControlsOverlayColor = PreferenceColor{0.09f, 0.09f, 0.09f};
    }
}

const XMLElement* RootOf(const XMLDocument& document) {
    // The root's name is not checked: older documents used other names.
    return document.FirstChildElement();
}

}  // namespace

SpeedDialFlags DefaultSpeedDialFlags() {
    SpeedDialFlags flags{};
    // The flags not listed stay false, because the braces above value-initialize the whole set.
    for (std::size_t bit : {0, 1, 2, 3, 5, 7}) {
        flags[bit] = true;
    }
    return flags;
}

std::filesystem::path UserPreferences::SavedPath() {
    return platform::LocalFolder() / kSavedFileName;
}

std::filesystem::path UserPreferences::PackagedDefaultPath() {
    return platform::PathIn(platform::PackageFolder(), kPackagedDefault);
}

void UserPreferences::AddSection(PreferencesSection section) {
    // A section added after Load has missed its load callback, since ReadDocument walks the list
    // as it stands at that time.
    sections_.push_back(std::move(section));
}

void UserPreferences::WriteGeneralPreferences(XMLDocument& document, XMLElement* root) const {
    XMLElement* section = document.NewElement(kGeneralSection);
    root->InsertEndChild(section);
    for (const Key& key : kGeneralKeys) {
        // general_.*member yields the field with its own type, and that type selects the KeyWriter
        // operator. A generic lambda is needed because each alternative is a different pointer
        // type.
        std::visit([&](auto member) { KeyWriter{document, section, key.name}(general_.*member); }, key.field);
    }
}

void UserPreferences::WriteSpeedDialPreferences(XMLDocument& document, XMLElement* root) const {
    XMLElement* section = document.NewElement(kSpeedDialSection);
    root->InsertEndChild(section);
    for (const SpeedDialKey& key : kSpeedDialKeys) {
        AppendText(document, section, key.name, speedDial_[key.bit] ? "true" : "false");
    }
}

// Reads the keys that are present and leaves the other fields alone, so a document may hold just
// some of them. A null section counts as having no keys. The error result means only that an
// element was absent; the values found have been applied by then, and text that does not parse is
// not reported.
tinyxml2::XMLError UserPreferences::ReadGeneralPreferences(const XMLElement* section) {
    bool complete = true;
    for (const Key& key : kGeneralKeys) {
        const XMLElement* element = section != nullptr ? section->FirstChildElement(key.name) : nullptr;
        if (element == nullptr) {
            complete = false;
            continue;
        }
        // Taken afresh for each key, because ApplyMappings looks at its fields after each read,
        // not only at the one just read. A rejected value therefore goes back to what it was one
        // step earlier, including a value that came from the packaged default.
        const GeneralPreferences previous = general_;
        std::visit([&](auto member) { ReadValue(*element, general_.*member); }, key.field);
        ApplyMappings(general_, previous);
    }
    return complete ? tinyxml2::XML_SUCCESS : tinyxml2::XML_ERROR_PARSING_ELEMENT;
}

// Works like the general reader, without mappings: an absent key makes the result an error, while
// a present key whose text is no boolean keeps its flag and is not reported.
tinyxml2::XMLError UserPreferences::ReadSpeedDialPreferences(const XMLElement* section) {
    bool complete = true;
    for (const SpeedDialKey& key : kSpeedDialKeys) {
        const XMLElement* element = section != nullptr ? section->FirstChildElement(key.name) : nullptr;
        bool value = false;
        if (element == nullptr) {
            complete = false;
        } else if (element->QueryBoolText(&value) == tinyxml2::XML_SUCCESS) {
            speedDial_[key.bit] = value;
        }
    }
    return complete ? tinyxml2::XML_SUCCESS : tinyxml2::XML_ERROR_PARSING_ELEMENT;
}

// Both built-in sections are read before the added ones, and a failure in the first does not stop
// the rest. An added section is loaded only when its element exists, and whether it was found has
// no influence on the result.
tinyxml2::XMLError UserPreferences::ReadDocument(const XMLDocument& document) {
    const XMLElement* root = RootOf(document);
    if (root == nullptr) {
        return tinyxml2::XML_ERROR_PARSING_ELEMENT;
    }
    const auto general = ReadGeneralPreferences(root->FirstChildElement(kGeneralSection));
    const auto speedDial = ReadSpeedDialPreferences(root->FirstChildElement(kSpeedDialSection));
    for (const PreferencesSection& section : sections_) {
        if (const XMLElement* element = root->FirstChildElement(section.name.c_str());
            element && section.load) {
            section.load(element);
        }
    }
    // The general section's error takes precedence; the speed dial's result is returned only when
    // the general keys were all found.
    return general == tinyxml2::XML_SUCCESS ? speedDial : general;
}

tinyxml2::XMLError UserPreferences::Load() {
    return Load(SavedPath(), PackagedDefaultPath());
}

// Two layers in a fixed order: the packaged default is read first and the saved document over it,
// so a key absent from the saved one keeps the packaged value. Reversed, the defaults would
// overwrite the user's choices. The load callbacks can run twice, once per document. The fields
// are not reset first, so a key in neither document keeps the value it had before the call.
tinyxml2::XMLError UserPreferences::Load(const std::filesystem::path& savedPath,
                                         const std::filesystem::path& defaultPath) {
    packagedDefault_ = std::make_unique<XMLDocument>();
    if (LoadXmlDocument(*packagedDefault_, defaultPath) == tinyxml2::XML_SUCCESS) {
        // The result is dropped on purpose of the layering: an incomplete default still supplies
        // the keys it has, and only the saved document decides what Load returns.
        ReadDocument(*packagedDefault_);
    } else {
        packagedDefault_.reset();
    }
    saved_ = std::make_unique<XMLDocument>();
    const auto loaded = LoadXmlDocument(*saved_, savedPath);
    if (loaded != tinyxml2::XML_SUCCESS) {
        // Dropped so that FindPreferencesElement goes straight to the packaged default.
        saved_.reset();
        // An absent file is the ordinary case of nothing saved yet: the defaults stand and no
        // dialog is posted, though the error is still returned to the caller.
        if (loaded != tinyxml2::XML_ERROR_FILE_NOT_FOUND) {
            KeepDamagedFile(savedPath);
        }
        return loaded;
    }
    // The document is kept even when this reports missing keys, so its other elements can still be
    // found.
    return ReadDocument(*saved_);
}

void UserPreferences::KeepDamagedFile(const std::filesystem::path& savedPath) {
    // The file read may be the one a cut-short save left beside the saved path.
    const std::optional<std::filesystem::path> aside =
        platform::MoveDamagedFileAside(platform::PathToRead(savedPath), savedPath);
    std::string message = "Your preferences could not be read, so the default settings are used. ";
    if (aside) {
        message += "The damaged file was kept as \"" + aside->filename().string() + "\".";
    } else {
        // Saving over it would lose it: it stays until the user moves it.
        holdSaves_ = true;
        message += "The damaged file \"" + savedPath.string() +
                   "\" could not be moved aside; it is left as it is, and the settings are not saved "
                   "until it is moved.";
    }
    PostDialogRequest("Preferences", std::move(message), std::string());
}

// Builds the whole document from the current values on each call; nothing is carried over from
// saved_. An element of the loaded file that no table row or added section writes is therefore not
// in the result. Added sections follow the two built-in ones, in the order they were added, and
// each save callback gets the root to append to.
std::unique_ptr<XMLDocument> UserPreferences::BuildDocument() const {
    auto document = std::make_unique<XMLDocument>();
    XMLElement* root = document->NewElement(kRootName);
    document->InsertEndChild(root);
    WriteGeneralPreferences(*document, root);
    WriteSpeedDialPreferences(*document, root);
    for (const PreferencesSection& section : sections_) {
        if (section.save) {
            section.save(*document, root);
        }
    }
    return document;
}

std::uint32_t UserPreferences::Save() const {
    return Save(SavedPath());
}

std::uint32_t UserPreferences::Save(const std::filesystem::path& path) const {
    // Tested before anything is built or opened, so the damaged file at the saved path stays
    // untouched. The hold applies to every path, not only the saved one.
    if (holdSaves_) {
        return kSavesHeldBack;
    }
    return SaveXmlDocument(*BuildDocument(), path);
}

// Falls back per element, not per document: a name absent from the saved document is still looked
// for in the packaged default. The result is null when neither has it. The pointer is borrowed
// from the document that holds it, and Load replaces both documents, so it must not be kept across
// a Load.
const XMLElement* UserPreferences::FindPreferencesElement(const char* name) const {
    for (const auto* document : {saved_.get(), packagedDefault_.get()}) {
        const XMLElement* root = document != nullptr ? RootOf(*document) : nullptr;
        if (const XMLElement* found = root != nullptr ? root->FirstChildElement(name) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace tamborelle
