// The main window's placement, kept across runs in "WindowPlacement.xml" in the
// local folder: written whole by the save-all, read at start-up. It keeps the
// normal (not full-screen) geometry; whether the window returns to full screen
// is the "WasFullScreen" preference's to say.
#pragma once

#include <QWindow>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamborelle {

struct WindowPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1280;
    std::int32_t height = 800;
    bool fullScreen = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A screen's area the window may take, in the desktop's coordinates.
struct ScreenArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The placement made to fit the screens present: on the screen it overlaps
// most (else the first), no larger than that screen and wholly on it. Without
// a usable screen the placement is returned as it is.
WindowPlacement ClampToScreens(const WindowPlacement& placement, const std::vector<ScreenArea>& screens);

// The first start's window (no placement saved) on a screen whose free area is
// given: nothing when the default width x height fits it, else the free area's
// origin and the default size cut to the area.
std::optional<WindowPlacement> FirstWindowPlacement(std::int32_t width, std::int32_t height,
                                                    const ScreenArea& screen);

// What the "WasFullScreen" preference becomes when the window's visibility
// turns to visibility: true on entering full screen, false on leaving it for
// a normal or maximised window; nothing for hidden or minimised (a refused
// full-screen request changes no visibility, so nothing either).
std::optional<bool> WasFullScreenAfter(QWindow::Visibility visibility);

// "WasFullScreen" as the saved preferences file has it, else as the
// packaged default has it, else false: read before the window is first shown,
// so that it opens full screen (the preferences document proper is read once
// the engine runs). Reads only; a damaged file is the document's to set aside.
bool ReadWasFullScreen(const std::filesystem::path& savedPath, const std::filesystem::path& defaultPath);

std::filesystem::path WindowPlacementPath();
// Nothing when the file is missing, unreadable or holds no usable size.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& path);
// A system error number, 0 on success; a failed save leaves the previous file.
std::uint32_t SaveWindowPlacement(const WindowPlacement& placement, const std::filesystem::path& path);
// Why the save failed with that error, for the user ("… is a folder", "storage is Full").
std::string WindowPlacementFailure(const std::filesystem::path& path, std::uint32_t error);

}  // namespace tamborelle
