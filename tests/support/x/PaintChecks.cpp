// Screenshot checks of paint on the page, mouse strokes and saved journal files.
#include "support/x/PaintChecks.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace tamborelle::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A channel exactly kPaintThreshold (40) away from the paper still counts as paper and 41 counts
// as paint; one such channel is enough. PaintedNear and StrokeProblems judge pixels through this
// test, while PaintOutside and PageDiffers use Near with its default tolerance.
bool Painted(const std::array<int, 3>& c) {
    return std::abs(c[0] - kPaper[0]) > kPaintThreshold || std::abs(c[1] - kPaper[1]) > kPaintThreshold ||
           std::abs(c[2] - kPaper[2]) > kPaintThreshold;
}

bool PaintedNear(const Screen& s, int x, int y) {
    for (int dy = -3; dy <= 3; ++dy) {
        if (Painted(s.At(x, y + dy))) {
            return true;
        }
    }
    return false;
}

std::string StrokeProblems(const Screen& s, int x0, int x1, int y,
                           const std::function<bool(const std::array<int, 3>&)>& wanted) {
    int good = 0;
    int others = 0;
    // Ten pixels at each end are left out and every fourth column is read: for x0 = 100 and x1 =
    // 300 that is columns 110 to 286, 45 in all, with seven rows each.
    for (int x = x0 + 10; x < x1 - 10; x += 4) {
        for (int dy = -3; dy <= 3; ++dy) {
            const std::array<int, 3> c = s.At(x, y + dy);
            if (Painted(c)) {
                (wanted(c) ? good : others) += 1;
            }
        }
    }
    // The counts are of pixels, not columns. The division is whole, so 21 good pixels give a bound
    // of 5 and let at most 4 others pass. A stroke too short to give 21 good samples is reported
    // whatever its colour.
    return good > 20 && others < good / 4
               ? std::string()
               : "the stroke has " + std::to_string(good) + " pixels of its colour and " +
                     std::to_string(others) + " others";
}

std::string PaintOutside(const Screen& s, const PageRect& page,
                         const std::vector<std::pair<int, int>>& rows) {
    int count = 0;
    std::string first;
    // A rim of two pixels along each edge of the page is not judged.
    for (int y = page.top + 2; y < page.bottom - 2; ++y) {
        // With no bands any_of answers false, so the rows are all checked; WaitUntilAllPaper
        // relies on this.
        const bool allowed = std::any_of(
            rows.begin(), rows.end(), [y](const auto& band) { return y >= band.first && y <= band.second; });
        if (allowed) {
            continue;
        }
        for (int x = page.left + 2; x < page.right - 2; ++x) {
            if (!page.UnderControls(x, y) && !Near(s.At(x, y), kPaper)) {
                // Each bad pixel is counted, but only the first three are spelled out, which keeps
                // the message short when a whole page is wrong.
                if (count++ < 3) {
                    first += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
                }
            }
        }
    }
    return count == 0 ? std::string()
                      : std::to_string(count) + " pixels off the strokes are not paper: " + first;
}

IconPixels IconAt(const Screen& s, int x, int y) {
    IconPixels p;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const std::array<int, 3> c = s.At(x + dx, y + dy);
            // With channels of 0 to 255 no pixel lands in both counts: white needs red above 200,
            // and the highlight would then need blue above 260.
            p.white += c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
            p.highlight += c[2] > 150 && c[2] - c[0] > 60 ? 1 : 0;
        }
    }
    return p;
}

// The answer is the mean position of the matching pixels, not the middle of their box, so anything
// else of that tint left of the column pulls it aside.
std::optional<std::pair<int, int>> FindTint(const Screen& s, int right, bool green) {
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < std::min(right, s.width); ++x) {
            const auto c = s.At(x, y);
            const bool hit =
                green ? (c[1] > 200 && c[0] < 140 && c[2] < 140) : (c[0] > 200 && c[1] < 140 && c[2] < 140);
            if (hit) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    // This also keeps the division below from dividing by zero, as when the screenshot is empty
    // and the loops never run.
    if (n < 20) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

std::string IconShown(const Screen& s, int x, int y, const std::string& name, bool on) {
    const IconPixels p = IconAt(s, x, y);
    // The conditional binds looser than ||, so an icon that is on is judged by its highlight
    // alone, while one that is off needs 15 white pixels and at most 5 highlighted ones.
    if (on ? p.highlight < 15 : p.white < 15 || p.highlight > 5) {
        return name + (on ? " is not on" : " is not shown plain") + " (" + std::to_string(p.white) +
               " white, " + std::to_string(p.highlight) + " highlighted); ";
    }
    return {};
}

std::string PageDiffers(const Screen& s, const Screen& reference, const PageRect& page) {
    // Checked first because the loop reads the same coordinates from both screenshots.
    if (s.width != reference.width || s.height != reference.height) {
        return "the screenshots differ in size";
    }
    int count = 0;
    std::string first;
    for (int y = page.top; y < page.bottom; ++y) {
        for (int x = page.left; x < page.right; ++x) {
            if (!page.UnderControls(x, y) && !Near(s.At(x, y), reference.At(x, y))) {
                if (count++ < 3) {
                    first += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
                }
            }
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " page pixels differ: " + first;
}

std::string PollScreen(const fs::path& png, const std::function<std::string(const Screen&)>& check,
                       std::chrono::seconds limit) {
    std::string problems;
    const auto until = std::chrono::steady_clock::now() + limit;
    // Each try's picture replaced the one before: only the last is written.
    Screen screen;
    // The body runs before the clock is read, so even a zero limit gets one try. A failed capture
    // has width 0 and never reaches check.
    do {
        screen = CaptureScreen();
        problems = screen.width == 0 ? "no screenshot" : check(screen);
        if (problems.empty()) {
            break;
        }
        std::this_thread::sleep_for(500ms);
    } while (std::chrono::steady_clock::now() < until);
    // The picture is kept on success as well as after the limit, and it is the one the returned
    // text describes.
    KeepScreenshot(png, screen);
    return problems;
}

Screen SettledScreenshot(const fs::path& png, const PageRect& page, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    Screen last = CaptureScreen();
    int unchanged = 0;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(500ms);
        Screen next = CaptureScreen();
        // A failed capture has width 0; without that test two failures in a row would pass for an
        // unchanged page.
        const bool same = last.width != 0 && next.width == last.width && next.height == last.height &&
                          PageDiffers(next, last, page).empty();
        // Each picture is compared with the one just before it, so last is replaced only after the
        // comparison.
        last = std::move(next);
        unchanged = same ? unchanged + 1 : 0;
        if (unchanged == 2) {
            break;
        }
    }
    KeepScreenshot(png, last);
    return last;
}

void PointerAway() {
    // These are fixed screen coordinates: a change of the X screen's size or the window's place
    // must keep this point clear of the window.
    Shell("xdotool mousemove 1590 990");
}

std::string WaitUntilAllPaper(const fs::path& png, const PageRect& page) {
    PointerAway();
    return PollScreen(
        png, [&](const Screen& s) { return PaintOutside(s, page, {}); }, kStartupLimit);
}

std::string WaitUntilNoSpinner(const fs::path& png, const PageRect& page) {
    PointerAway();
    const int cx = (page.left + page.right) / 2;
    const int cy = (page.top + page.bottom) / 2;
    return PollScreen(
        png,
        [&](const Screen& s) {
            // The square is cut to the screen, so a page near an edge or a small screenshot is not
            // read out of bounds.
            for (int y = std::max(cy - 60, 0); y <= cy + 60 && y < s.height; ++y) {
                for (int x = std::max(cx - 60, 0); x <= cx + 60 && x < s.width; ++x) {
                    const std::array<int, 3> c = s.At(x, y);
                    if (c[2] > c[0] + 40) {
                        return "the spinner still turns at (" + std::to_string(x) + ", " + std::to_string(y) +
                               ")";
                    }
                }
            }
            // The lambda's return type is deduced, so this must be a std::string like the other
            // return; a bare {} would not compile.
            return std::string();
        },
        kStartupLimit);
}

void MouseDrag(int x0, int x1, int y) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y) + " mousedown 1";
    // x0 must not lie right of x1, or the loop adds no moves and only a click at x0 is left. Steps
    // are 8 pixels: from 100 to 210 the last move is to 204.
    for (int x = x0; x <= x1; x += 8) {
        drag += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.01";
    }
    drag += " mouseup 1";
    Shell(drag);
    PointerAway();
}

void MouseDragTo(int x0, int y0, int x1, int y1) {
    std::string drag = "xdotool mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1";
    for (int i = 1; i <= 24; ++i) {
        // Multiplying before dividing makes step 24 land exactly on the end point, in either
        // direction. From 100 to 150 the first step gives 100 + 50 / 24 = 102 and the last 150.
        drag += " mousemove " + std::to_string(x0 + (x1 - x0) * i / 24) + " " +
                std::to_string(y0 + (y1 - y0) * i / 24) + " sleep 0.02";
    }
    drag += " mouseup 1";
    Shell(drag);
    PointerAway();
}

std::optional<PageRect> Band(const Screen& s, int left, int right, int top, int bottom, int count,
                             bool (*match)(const std::array<int, 3>&)) {
    // The box starts inside out, each edge at the opposite limit, so the first row that qualifies
    // sets all four.
    PageRect r{right, bottom, left, top};
    for (int y = top; y < bottom; ++y) {
        int hits = 0;
        int first = right;
        int last = left;
        for (int x = left; x < right; ++x) {
            if (match(s.At(x, y))) {
                ++hits;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        // count must be at least 1, or rows without a match would qualify too. Rows need not be
        // adjacent: if only 40 and 60 qualify, the result runs from top 40 to bottom 61.
        if (hits >= count) {
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y + 1);
            r.left = std::min(r.left, first);
            r.right = std::max(r.right, last + 1);
        }
    }
    return r.bottom > r.top ? std::optional<PageRect>(r) : std::nullopt;
}

bool Tinted(const std::array<int, 3>& c) {
    return c[0] - c[1] > 40 && c[0] - c[2] > 40;
}

std::optional<TintedDiscOnPage> TintedDisc(const Screen& s, const PageRect& page) {
    int left = page.right, right = page.left, top = page.bottom, bottom = page.top;
    for (int y = page.top; y < page.bottom; y += 2) {
        for (int x = page.left; x < page.right; x += 2) {
            // The on-screen dial and the bar are no part of the tint.
            if (!page.UnderControls(x, y) && Tinted(s.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The edges start crossed and uncross with the first tinted pixel.
    if (left > right) {
        return std::nullopt;
    }
    // The radius averages half the width and half the height: a box from 300 to 380 and 200 to 276
    // gives (80 + 76) / 4 = 39 around (340, 238).
    return TintedDiscOnPage{(left + right) / 2, (top + bottom) / 2, (right - left + bottom - top) / 4};
}

std::string PaintedWhere(const Screen& before, const Screen& after, int x0, int x1, int y,
                         const std::function<bool(int)>& paint, int margin) {
    const auto changed = [&](int x) {
        for (int yy = y - 3; yy <= y + 3; ++yy) {
            const auto a = before.At(x, yy);
            const auto b = after.At(x, yy);
            for (std::size_t k = 0; k < 3; ++k) {
                if (std::abs(a[k] - b[k]) > kPaintThreshold) {
                    return true;
                }
            }
        }
        return false;
    };
    std::string p;
    int painted = 0;
    // The scan stops once the text reaches 300 characters, so later columns are then neither
    // judged nor counted.
    for (int x = x0; x <= x1 && p.size() < 300; ++x) {
        bool near = false;
        for (int d = -margin; d <= margin; ++d) {
            // paint is also asked up to margin pixels beyond x0 and x1 and must answer there. If
            // paint begins at 100 and margin is 5, columns 95 to 104 are skipped.
            near = near || paint(x + d) != paint(x);
        }
        if (near) {
            continue;
        }
        const bool wanted = paint(x);
        const bool got = changed(x);
        painted += got ? 1 : 0;
        if (wanted != got) {
            p += (wanted ? "no paint at " : "paint at ") + std::to_string(x) + "," + std::to_string(y) + "; ";
        }
    }
    // Two equal screenshots must not pass, so more than 20 judged columns have to have changed. A
    // row where paint wants nothing is therefore always reported.
    return painted > 20 ? p : p + "almost nothing painted along row " + std::to_string(y);
}

SavedJournals JournalsIn(const fs::path& journals, fs::file_time_type since) {
    SavedJournals saved;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty range, and the result stays
    // at zero journals.
    for (const auto& journal : fs::directory_iterator(journals, error)) {
        if (!journal.is_directory()) {
            continue;
        }
        ++saved.count;
        for (const auto& entry : fs::recursive_directory_iterator(journal.path(), error)) {
            if (entry.is_regular_file()) {
                saved.bytes += entry.file_size();
                // Once true it stays true, and a file stamped exactly at since counts as written.
                saved.writtenSince = saved.writtenSince || entry.last_write_time() >= since;
            }
        }
    }
    return saved;
}

}  // namespace tamborelle::test
