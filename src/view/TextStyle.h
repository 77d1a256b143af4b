// TextStyle: the font a text element is laid out in (family, size, weight,
// style) and how its lines align with each other. Elements compare the style
// they were laid out in with the current one, so an owner may change the fields
// directly and the next measure lays the text out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tamborelle {

class GPUResources;

enum class TextAlignment : std::uint8_t { Start = 0, Centre = 1, End = 2 };

enum class TextFontStyle : std::uint8_t { Normal = 0, Oblique = 1, Italic = 2 };

class TextStyle {
  public:
    static constexpr float kDefaultSize = 24.0f;
    static constexpr int kDefaultWeight = 400;

    virtual ~TextStyle() = default;
    TextStyle() = default;
    TextStyle(const TextStyle&) = default;
    TextStyle& operator=(const TextStyle&) = default;

    virtual void SetGPUResources(const std::shared_ptr<GPUResources>& hub) { gpu = hub; }

    // The font parts and the line alignment; the hub is not part of the look.
    bool SameLook(const TextStyle& o) const {
        return family == o.family && size == o.size && weight == o.weight && style == o.style &&
               textAlignment == o.textAlignment;
    }

    // A fontconfig family; empty is the configured sans family.
    std::string family;
    float size = kDefaultSize;  // DIPs
    int weight = kDefaultWeight;
    TextFontStyle style = TextFontStyle::Normal;
    // How the lines of a wrapped text align with each other.
    TextAlignment textAlignment = TextAlignment::Start;
    std::shared_ptr<GPUResources> gpu;
};

}  // namespace tamborelle
