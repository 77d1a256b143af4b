// The colour picker's shape, without the overlay around it: the 256-byte
// constant block its four pixel shaders read, the layout of the ring, the
// triangle or disc (the slice) and the sliders in device pixels, where the
// markers sit for a colour, the hit tests and point-to-colour mappings the
// drags use, the scrubber's arithmetic and the "HSVPicker" preferences text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/color/THSLColor.h"
#include "core/geometry/DoubleRect.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace tamborelle {

enum class ColorPickerMode : std::int32_t { HSBTriangle = 0, HSBSpherical = 1, RGBSlider = 2, HSBSlider = 3 };

// A stored mode number: 1, 2 and 3 are themselves, anything else the triangle.
ColorPickerMode ColorPickerModeFromNumber(std::int64_t number);
// The compiled-file name of the mode's pixel shader and its display name.
const char* ColorPickerShaderFile(ColorPickerMode mode);
const char* ColorPickerShaderName(ColorPickerMode mode);

// Positions in device pixels (of the view while the block lives in the
// picker, of the picker's texture when drawn). Pixel-shader slot 0.
struct HSVPickerConstants {
    float currentColor[4] = {};          // 0: R, G, B, 1
    float hueColor[4] = {};              // 16: the pure hue at full value
    float backgroundColor[4] = {};       // 32: premultiplied
    float hsl[4] = {};                   // 48: hue, saturation, lightness, 1
    float center[2] = {};                // 64
    float triangle[6] = {};              // 72: A (white), B (pure hue), C (black)
    float slider1[4] = {};               // 96: start x, y, end x, y
    float slider2[4] = {};               // 112
    float slider3[4] = {};               // 128
    std::int32_t textureSize[2] = {};    // 144
    float hueMarker[2] = {};             // 152
    float sliceMarker[2] = {};           // 160
    float hueMarkerRadius = 0;           // 168
    float hueMarkerOuterRadius = 0;      // 172
    float sliceMarkerRadius = 0;         // 176
    float sliceMarkerOuterRadius = 0;    // 180
    float sliderThumbRadius = 0;         // 184
    float sliderThumbOuterRadius = 0;    // 188
    float innerRadius = 0;               // 192
    float outerRadius = 0;               // 196
    float triangleDenominators[3] = {};  // 200
    float hue = 0;                       // 212
    float reserved[10] = {};             // 216
};
static_assert(sizeof(HSVPickerConstants) == 256 && offsetof(HSVPickerConstants, textureSize) == 144 &&
              offsetof(HSVPickerConstants, triangleDenominators) == 200 &&
              offsetof(HSVPickerConstants, hue) == 212);

// Millimetres to device pixels at the display's DPI (no floor, no UI scale).
double PickerMmToPixels(double mm, double dpi);

// The outer radius drawn for a requested radius in millimetres: limited to
// [max(200 px, 21 mm) / 2, max(900 px, 101.5 mm) / 2], the minimum winning.
double PickerOuterRadius(double radiusMm, double dpi);
// The requested radius a stored or pinched value may take: the millimetres of
// the two drawn limits (a value outside them draws the same as the limit).
double ClampPickerRadiusMm(double radiusMm, double dpi);

// Lays the picker out about centre (device pixels): radii, sliders and thumbs,
// triangle and its edge denominators, marker sizes, the background colour.
// The frame (a square of side 2 x outerRadius) and the texture size are set too.
void LayOutHSVPicker(HSVPickerConstants& c, double radiusMm, double dpi, DoublePoint centre,
                     const float background[3], DoubleRect& framePixels);
// The colour's own fields (current, hue colour, hsl) and both markers.
void SetPickerColor(HSVPickerConstants& c, ColorPickerMode mode, const THSLColor& color);
// Every position of the block moved by delta.
void MovePickerConstants(HSVPickerConstants& c, DoublePoint delta);

DoublePoint PickerCentre(const HSVPickerConstants& c);
// The hue marker's point for a hue: the ring's middle, yellow at the top.
DoublePoint HueMarkerPoint(const HSVPickerConstants& c, float hue);
// The slice marker's point for a colour.
DoublePoint SliceMarkerPoint(const HSVPickerConstants& c, ColorPickerMode mode, const THSLColor& color);

bool OnPickerRing(const HSVPickerConstants& c, DoublePoint p);
// The ring's hue at a point (the centre gives the hue straight up, yellow).
float RingHueAt(const HSVPickerConstants& c, DoublePoint p);
// Inside the triangle (mode 0) or disc (mode 1): the saturation and lightness
// there (hue kept) and edit kinds 48; false with kinds 0 otherwise.
bool HitTestSlice(const HSVPickerConstants& c, ColorPickerMode mode, DoublePoint p, THSLColor& inout,
                  int& editKinds);
// A point outside the slice moved onto its edge, then HitTestSlice; inout
// keeps its values when even that misses.
void SnapToSlice(const HSVPickerConstants& c, ColorPickerMode mode, DoublePoint& p, THSLColor& inout);
// The nearest slider within 1.5 thumb radii (ties to the upper one): index
// 1..3 and its edit kinds (1, 2, 4 for RGB; 8, 16, 32 for HSB).
bool HitTestSliders(const HSVPickerConstants& c, ColorPickerMode mode, DoublePoint p, int& sliderIndex,
                    int& editKinds);
// The point's projection on slider 1..3, in [0, 1].
double SliderValueAt(const HSVPickerConstants& c, int sliderIndex, DoublePoint p);
// The colour after channel 1..3 of the mode is set to t, or none when that
// channel already has the value. RGB greys keep the old hue.
std::optional<THSLColor> ColorWithChannel(ColorPickerMode mode, const THSLColor& color, int channel,
                                          double t);

// The scrubber: the first 10 DIPs of travel choose the axis (ties vertical);
// 300 DIPs change lightness (up lightens) or saturation (right saturates) from 0 to 1.
struct ColorScrub {
    THSLColor start;
    DoublePoint press;
    bool axisChosen = false;
    bool vertical = false;
    // Moves to p; the colour to apply once the axis is chosen.
    std::optional<THSLColor> MoveTo(DoublePoint p);
};

// The "HSVPicker" element's values.
struct HSVPickerSettings {
    float radiusMm = 26.0f;
    ColorPickerMode mode = ColorPickerMode::HSBTriangle;
    std::optional<DoublePoint> centreDips;  // written only once placed
    bool visible = false;
};
// Appends the element (floats as "%.8g", whatever the locale) as the parent's first child.
void WriteHSVPickerElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& parent,
                           const HSVPickerSettings& settings);
// Reads the element into settings: a child that is missing, empty or not a
// number keeps what settings held (reading stops at the first missing one);
// numbers are read in the C locale. Returns 0 when all four were read, 6
// otherwise; missing names the first child not read.
int ReadHSVPickerElement(const tinyxml2::XMLElement& element, HSVPickerSettings& settings,
                         std::string* missing = nullptr);
// Locale-free float text and parsing.
std::string PickerFloatText(double value);
std::optional<double> ParsePickerFloat(const char* text);

}  // namespace tamborelle
