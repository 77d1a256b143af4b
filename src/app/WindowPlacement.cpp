// Reading and writing the window placement document.
#include "app/WindowPlacement.h"

#include <tinyxml2.h>

#include <algorithm>

#include "core/files/ErrorCodes.h"
#include "core/files/PreferencesXml.h"
#include "core/files/UTF16Text.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle {
namespace {

// Inclusive limits, in either dimension, for a size read from the saved document.
constexpr std::int32_t kSmallest = 200;
constexpr std::int32_t kLargest = 32768;

// The shared area in square units, 0 when the two only touch or lie apart. The sums are made in 64
// bits because an x near the 32-bit limit plus a width would overflow.
std::int64_t Overlap(const WindowPlacement& window, const ScreenArea& screen) {
    const std::int64_t left = std::max<std::int64_t>(window.x, screen.x);
    const std::int64_t top = std::max<std::int64_t>(window.y, screen.y);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{window.x} + window.width, std::int64_t{screen.x} + screen.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{window.y} + window.height,
                                                       std::int64_t{screen.y} + screen.height);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

}  // namespace

WindowPlacement ClampToScreens(const WindowPlacement& placement, const std::vector<ScreenArea>& screens) {
    const ScreenArea* best = nullptr;
    // Starting below zero lets the first usable screen win even when nothing overlaps; the strict
    // comparison further down keeps the earlier screen on a tie.
    std::int64_t bestOverlap = -1;
    for (const ScreenArea& screen : screens) {
        if (screen.width <= 0 || screen.height <= 0) {
            continue;
        }
        const std::int64_t overlap = Overlap(placement, screen);
        if (overlap > bestOverlap) {
            best = &screen;
            bestOverlap = overlap;
        }
    }
    if (best == nullptr) {
        return placement;
    }
    WindowPlacement fitted = placement;
    // The size is cut before the position is clamped: with the width no larger than the screen's,
    // the upper bound cannot fall below the lower one, which std::clamp requires. A 400 wide
    // window at x 1800 on a 1920 wide screen at 0 has the upper bound 1520 and moves there.
    fitted.width = std::min(placement.width, best->width);
    fitted.height = std::min(placement.height, best->height);
    const std::int64_t x =
        std::clamp<std::int64_t>(placement.x, best->x, std::int64_t{best->x} + best->width - fitted.width);
    const std::int64_t y =
        std::clamp<std::int64_t>(placement.y, best->y, std::int64_t{best->y} + best->height - fitted.height);
    fitted.x = static_cast<std::int32_t>(x);
    fitted.y = static_cast<std::int32_t>(y);
    return fitted;
}

// A default of 1280x800 on a free area of 1280x720 at (0, 40) gives exactly that area. Exceeding
// it in one dimension is enough for a placement; the other dimension keeps its default.
std::optional<WindowPlacement> FirstWindowPlacement(std::int32_t width, std::int32_t height,
                                                    const ScreenArea& screen) {
    if (screen.width <= 0 || screen.height <= 0 || (width <= screen.width && height <= screen.height)) {
        return std::nullopt;
    }
    WindowPlacement fitted;
    fitted.x = screen.x;
    fitted.y = screen.y;
    fitted.width = std::min(width, screen.width);
    fitted.height = std::min(height, screen.height);
    return fitted;
}

namespace {

// Looks for the flag two levels below the root, whatever the root is called. A file that does not
// load, an absent element and text that is no boolean all give nothing, which lets the caller tell
// "no answer" from a stored false.
std::optional<bool> WasFullScreenIn(const std::filesystem::path& path) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* section =
        root != nullptr ? root->FirstChildElement("UserPrefeences") : nullptr;
    const tinyxml2::XMLElement* key =
        section != nullptr ? section->FirstChildElement("WasFullScreen") : nullptr;
    bool value = false;
    if (key == nullptr || key->QueryBoolText(&value) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// A stored false is an answer too: it wins over a default of true, and only the lack of a readable
// value leads to the second file.
bool ReadWasFullScreen(const std::filesystem::path& savedPath, const std::filesystem::path& defaultPath) {
    if (const std::optional<bool> saved = WasFullScreenIn(savedPath)) {
        return *saved;
    }
    return WasFullScreenIn(defaultPath).value_or(false);
}

std::optional<bool> WasFullScreenAfter(QWindow::Visibility visibility) {
    switch (visibility) {
        case QWindow::FullScreen:
            return true;
        case QWindow::Windowed:
        case QWindow::Maximized:
            return false;
        // Nothing means the preference keeps its value, so minimising a full-screen window does
        // not clear it.
        default:
            return std::nullopt;
    }
}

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
    // All four numbers are required, since a partial geometry would mix saved values with the
    // struct's defaults.
    if (window->QueryIntAttribute("X", &placement.x) != tinyxml2::XML_SUCCESS ||
        window->QueryIntAttribute("Y", &placement.y) != tinyxml2::XML_SUCCESS ||
        window->QueryIntAttribute("Width", &placement.width) != tinyxml2::XML_SUCCESS ||
        window->QueryIntAttribute("Height", &placement.height) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    // The result is ignored on purpose: a missing or malformed attribute leaves the default false
    // in place.
    window->QueryBoolAttribute("FullScreen", &placement.fullScreen);
    // Only the size is checked here. The position may lie off every present screen, which
    // ClampToScreens corrects.
    if (placement.width < kSmallest || placement.height < kSmallest || placement.width > kLargest ||
        placement.height > kLargest) {
        return std::nullopt;
    }
    return placement;
}

std::string WindowPlacementFailure(const std::filesystem::path& path, std::uint32_t error) {
    std::error_code ec;
    // The error_code overload does not throw; if the path cannot be queried the answer is false
    // and the text comes from the error number.
    if (std::filesystem::is_directory(path, ec)) {
        return path.string() + " is a folder";
    }
    return UTF16ToUTF8(IOErrorText(IOErrorCodeFromHRESULT(error)));
}

std::uint32_t SaveWindowPlacement(const WindowPlacement& placement, const std::filesystem::path& path) {
    std::error_code error;
    // A failure here is not reported by itself; the caller sees only what SaveXmlDocument returns.
    std::filesystem::create_directories(path.parent_path(), error);
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    // The document owns the element from its creation, so nothing is freed here. The element and
    // attribute names must match those LoadWindowPlacement asks for, or the next start finds no
    // placement.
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
