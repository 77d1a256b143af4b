// What strokes leave on the page, read from X screenshots, and the mouse
// strokes that make them: paint against paper, paint outside allowed rows, a
// page that differs from a reference, polling until the screen is right, and
// the journal files a save wrote. Shared by the window tests and the
// end-to-end suite.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/x/ProgramUnderX.h"

namespace tamborelle::test {

// Channels this far from the paper count as paint.
inline constexpr int kPaintThreshold = 40;
// How long a drawn change may take to reach the screen on a software GPU.
inline constexpr std::chrono::seconds kRedrawLimit{60};

bool Painted(const std::array<int, 3>& c);

// Paint in the column within rows y - 3 to y + 3 (a thin stroke lies on one of them).
bool PaintedNear(const Screen& s, int x, int y);

// Pixels of the page outside the given rows (inclusive bands) that are not
// paper, as text (the first few), or nothing.
std::string PaintOutside(const Screen& s, const PageRect& page, const std::vector<std::pair<int, int>>& rows);

// Pixels of the page that differ from the reference screenshot's, as text, or nothing.
std::string PageDiffers(const Screen& s, const Screen& reference, const PageRect& page);

// Takes screenshots until check (which lists what is wrong) answers nothing,
// or the limit passes; the last answer.
std::string PollScreen(const std::filesystem::path& png,
                       const std::function<std::string(const Screen&)>& check,
                       std::chrono::seconds limit = kRedrawLimit);

// Takes screenshots half a second apart until the page is the same in three in
// a row, a second unchanged (a stroke's last dabs and the redraw after the
// pen's release have landed; a program slowed by a busy machine may show
// nothing new for more than half a second), or the limit passes; the last one.
Screen SettledScreenshot(const std::filesystem::path& png, const PageRect& page,
                         std::chrono::seconds limit = kRedrawLimit);

// Moves the X pointer to the screen's far corner, off the window, so no hover
// cursor sits on the page.
void PointerAway();

// While the page cannot take strokes yet the busy spinner turns in its middle:
// waits, the pointer off the window, until the page is all paper (a drag then
// paints, whole); what is wrong after the start-up limit.
std::string WaitUntilAllPaper(const std::filesystem::path& png, const PageRect& page);

// The same wait for a page that already holds paint (a later start over a
// saved journal): until no pixel of the spinner (blue, well above red)
// is left within 60 pixels of the page's middle, the pointer off the window.
std::string WaitUntilNoSpinner(const std::filesystem::path& png, const PageRect& page);

// White strokes of an icon (its 21 x 21 pixels around (x, y)), and those in
// the highlight's light blue, which an icon that is on is drawn in.
struct IconPixels {
    int white = 0;
    int highlight = 0;
};
IconPixels IconAt(const Screen& s, int x, int y);
// What is wrong with the icon at (x, y) by name: not on, or not shown plain
// (white, not highlighted) when off; nothing when it is as asked.
std::string IconShown(const Screen& s, int x, int y, const std::string& name, bool on);
// Where a palette's green accept (or red dismiss) icon is, left of column
// right: the middle of its tinted pixels; none with fewer than 20.
std::optional<std::pair<int, int>> FindTint(const Screen& s, int right, bool green);

// A left-button mouse drag along row y from x0 to x1 (screen pixels), then the pointer away.
void MouseDrag(int x0, int x1, int y);
// A left-button mouse drag from one screen point to another in small steps,
// then the pointer away.
void MouseDragTo(int x0, int y0, int x1, int y1);

// The rows between top and bottom in which at least count pixels of
// [left, right) match, spanning the matching pixels' columns; nothing when
// no row does.
std::optional<PageRect> Band(const Screen& s, int left, int right, int top, int bottom, int count,
                             bool (*match)(const std::array<int, 3>&));
// The mask shape's tint: red over the paper.
bool Tinted(const std::array<int, 3>& c);
// The tinted disc on the page (away from the controls): its centre and radius,
// from its bounding box; nothing while no pixel is tinted.
struct TintedDiscOnPage {
    int x = 0, y = 0, radius = 0;
};
std::optional<TintedDiscOnPage> TintedDisc(const Screen& s, const PageRect& page);
// Along row y, from x0 to x1: what is wrong when a pixel changed between the
// two screenshots where it should not (or not where it should). paint(x)
// answers whether paint belongs at x; pixels within margin of a change of
// that answer are let pass (the feather and the dab's soft edge).
std::string PaintedWhere(const Screen& before, const Screen& after, int x0, int x1, int y,
                         const std::function<bool(int)>& paint, int margin);

// What is wrong with a stroke along row y from x0 to x1: fewer than 20 of its
// painted pixels (rows y - 3 to y + 3) pass wanted, or more than a quarter as many others.
std::string StrokeProblems(const Screen& s, int x0, int x1, int y,
                           const std::function<bool(const std::array<int, 3>&)>& wanted);

// The journals a data folder's "Journals" folder holds: how many, their files'
// bytes, and whether any file was written at or after since.
struct SavedJournals {
    std::size_t count = 0;
    std::uintmax_t bytes = 0;
    bool writtenSince = false;
};
SavedJournals JournalsIn(const std::filesystem::path& journals, std::filesystem::file_time_type since);

}  // namespace tamborelle::test
