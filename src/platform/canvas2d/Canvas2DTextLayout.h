// A laid-out block of text: one string in one font, wrapped at word (or, for a
// word longer than the line, character) boundaries to a box width and aligned
// inside the box. It measures itself and is drawn by a Canvas2DContext.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamborelle::platform {

enum class Canvas2DTextAlignment : std::uint8_t { Start, Centre, End };

struct Canvas2DTextFormat {
    // A fontconfig family; empty is the configured sans family.
    std::string family;
    float size = 24.0f;  // pixels of the drawing's user space
    int weight = 400;    // 100 to 1000, 400 regular, 700 bold
    Canvas2DTextAlignment horizontal = Canvas2DTextAlignment::Start;
    Canvas2DTextAlignment vertical = Canvas2DTextAlignment::Start;
    int style = 0;  // 0 upright, 1 oblique, 2 italic
};

// The text's logical rectangle in the box's coordinates (the box's top-left is 0, 0).
struct Canvas2DTextMetrics {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int lineCount = 0;
};

class Canvas2DTextLayout {
  public:
    // utf8 is laid out in a box of boxWidth x boxHeight; a box width of 0 or less
    // does not wrap. Text taller than the box is not clipped.
    Canvas2DTextLayout(std::string_view utf8, const Canvas2DTextFormat& format, float boxWidth,
                       float boxHeight);
    ~Canvas2DTextLayout();
    Canvas2DTextLayout(const Canvas2DTextLayout&) = delete;
    Canvas2DTextLayout& operator=(const Canvas2DTextLayout&) = delete;

    Canvas2DTextMetrics Metrics() const;
    // The family the font system chose for the format's family.
    std::string ResolvedFamily() const;
    // The byte offsets in the text at which each line after the first starts.
    std::vector<int> LineStarts() const;

    struct Impl;
    const Impl& GetImpl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tamborelle::platform
