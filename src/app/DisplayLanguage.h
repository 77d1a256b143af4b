// The display language the settings choose: a tag of our own ("fr",
// "zh-Hans"; empty follows the desktop) kept in the preferences document's
// "DisplayLanguage" section and applied once at start, before any text is
// looked up: the string tables, the locale and the layout's direction.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/UserPreferences.h"

namespace tamborelle {

// The tag a saved preferences document holds; empty when it holds none or
// cannot be read.
std::string ReadDisplayLanguage(const std::filesystem::path& savedPath);

// The saved document's tag made the language of this run.
void ApplyStoredDisplayLanguage();

// The tag the settings last chose, written back with the document (read
// with it, so a save keeps what the file held). Interface thread only.
class DisplayLanguageSetting {
  public:
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    static PreferencesSection Section(std::shared_ptr<DisplayLanguageSetting> setting);

  private:
    std::string tag_;
};

}  // namespace tamborelle
