// The application settings popup's link to the program: what it shows is read
// from the viewer, its tool state, the GPU hub and the preferences document;
// what it changes goes back to the same place, where the running program
// reads it, and is saved with the preferences at the save-all.
#pragma once

#include <memory>

#include "pages/settings/AppSettingsLink.h"

namespace tamborelle {

class MainPage;
class UserPreferences;

// The link for the main page's settings popup. document is asked for anew at
// each call (the document exists once the engine has started; before, the
// popup shows the defaults and stores nothing of the document's).
std::shared_ptr<const pages::AppSettingsLink> MakeAppSettingsLink(
    MainPage& page, std::function<std::shared_ptr<UserPreferences>()> document);

}  // namespace tamborelle
