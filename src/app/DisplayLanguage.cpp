/*
 * Moves one language tag between the preferences XML and the program. At start
 * ApplyStoredDisplayLanguage reads the saved file itself through ReadDisplayLanguage, without a
 * DisplayLanguageSetting. The callbacks made by Section carry the same element between the
 * document and the shared setting when preferences load and save. Both ways of reading end in
 * TagIn, so they agree on what counts as no tag.
 */
#include "app/DisplayLanguage.h"

#include <QGuiApplication>
#include <QLocale>
#include <QString>

#include "platform/strings/LocalizedStrings.h"

namespace tamborelle {

namespace {

constexpr const char* kSection = "DisplayLanguage";
constexpr const char* kKey = "LanguageOverride";

// Null is passed along at each step: a missing section, a missing key and a key without text all
// give an empty string. GetText returns null for an empty element, and a std::string must not be
// built from null.
std::string TagIn(const tinyxml2::XMLElement* section) {
    const tinyxml2::XMLElement* key = section != nullptr ? section->FirstChildElement(kKey) : nullptr;
    const char* text = key != nullptr ? key->GetText() : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

std::string ReadDisplayLanguage(const std::filesystem::path& savedPath) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(savedPath.c_str()) != tinyxml2::XML_SUCCESS) {
        return {};
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    return TagIn(root != nullptr ? root->FirstChildElement(kSection) : nullptr);
}

void ApplyStoredDisplayLanguage() {
    const std::string tag = ReadDisplayLanguage(UserPreferences::SavedPath());
    if (tag.empty()) {
        return;
    }
    platform::LocalizedStrings::SetLanguageOverride(tag);
    const QLocale locale(QString::fromStdString(tag));
    QLocale::setDefault(locale);
    QGuiApplication::setLayoutDirection(locale.textDirection());
}

PreferencesSection DisplayLanguageSetting::Section(std::shared_ptr<DisplayLanguageSetting> setting) {
    PreferencesSection section;
    section.name = kSection;
    section.save = [setting](tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root) {
        tinyxml2::XMLElement* element = document.NewElement(kSection);
        tinyxml2::XMLElement* key = document.NewElement(kKey);
        // The key element is written even for an empty tag; TagIn reads it back as empty.
        if (!setting->Tag().empty()) {
            key->SetText(setting->Tag().c_str());
        }
        element->InsertEndChild(key);
        root->InsertEndChild(element);
    };
    section.load = [setting](const tinyxml2::XMLElement* element) {
        setting->SetTag(TagIn(element));
        return tinyxml2::XML_SUCCESS;
    };
    return section;
}

}  // namespace tamborelle
