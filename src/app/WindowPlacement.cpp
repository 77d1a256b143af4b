// Reading and writing the window placement document.
#include "app/WindowPlacement.h"

#include <tinyxml2.h>

#include "platform/storage/StorageFolders.h"
#include "tools/PreferencesXml.h"

namespace tamborelle {
namespace {

constexpr std::int32_t kSmallest = 200;
constexpr std::int32_t kLargest = 32768;

}  // namespace

std::filesystem::path WindowPlacementPath() {
    return platform::LocalFolder() / "WindowPlacement.xml";
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& path) {
    tinyxml2::XMLDocument document;
    if (LoadXmlDocument(document, path) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    const tinyxml2::XMLElement* window = document.FirstChildElement("WindowPlacement");
    if (window == nullptr) {
        return std::nullopt;
    }
    WindowPlacement placement;
    if (window->QueryIntAttribute("X", &placement.x) != tinyxml2::XML_SUCCESS ||
        window->QueryIntAttribute("Y", &placement.y) != tinyxml2::XML_SUCCESS ||
        window->QueryIntAttribute("Width", &placement.width) != tinyxml2::XML_SUCCESS ||
        window->QueryIntAttribute("Height", &placement.height) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    window->QueryBoolAttribute("FullScreen", &placement.fullScreen);
    if (placement.width < kSmallest || placement.height < kSmallest || placement.width > kLargest ||
        placement.height > kLargest) {
        return std::nullopt;
    }
    return placement;
}

std::uint32_t SaveWindowPlacement(const WindowPlacement& placement, const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* window = document.NewElement("WindowPlacement");
    window->SetAttribute("X", placement.x);
    window->SetAttribute("Y", placement.y);
    window->SetAttribute("Width", placement.width);
    window->SetAttribute("Height", placement.height);
    window->SetAttribute("FullScreen", placement.fullScreen);
    document.InsertEndChild(window);
    return SaveXmlDocument(document, path);
}

}  // namespace tamborelle
