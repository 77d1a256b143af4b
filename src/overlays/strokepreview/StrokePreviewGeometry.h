// The stroke preview's arithmetic, free of any overlay: the size slider's
// response curve and the size scrub's tick table, the accumulation scrub and
// the digit keys, the popup's layout (sliders, preset dots or preset line,
// drag strip and close box), the press regions, the docked and user-placed
// frames and the background the sample stroke is painted over. Positions of
// a layout are device pixels relative to the frame's top-left corner.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "brushes/ResponseCurve.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "paint/ToolType.h"

namespace tamborelle {

inline constexpr float kStrokePreviewMinimumSize = 0.1f;
// The maximum tip size before a preset is loaded, and for a maximum that is
// not a finite number of at least the minimum.
inline constexpr float kStrokePreviewDefaultMaximum = 32.0f;
// The size scrub's table ends here whatever the maximum (a runaway maximum
// cannot make it endless).
inline constexpr std::size_t kStrokePreviewMaxTicks = 64;
// The popup is this many times as wide as it is high.
inline constexpr double kStrokePreviewAspect = 2.125;
// Movement (DIPs) before a scrub locks to an axis or a preset scrub moves.
inline constexpr double kStrokePreviewAxisLock = 10.0;
// Drawn preset dots; more presets show the preset line.
inline constexpr std::size_t kStrokePreviewMaxDots = 16;

// A maximum tip size the scales can use: finite and at least the minimum,
// else the default.
float UsableMaximumSize(float maximum);

// The size slider: 0..0.5 covers 0.1..100, 0.5..0.75 100..250, 0.75..1
// 250..maximum. A maximum below 250 scales the two inner breakpoints by
// maximum / 1024, so the curve never runs backwards nor past the maximum.
void BuildSizeCurve(ResponseCurve& curve, float maximum);
// The size at a slider position, clamped into minimum .. maximum.
float SizeAtSliderPosition(const ResponseCurve& curve, float position, float maximum);

struct SizeTick {
    double size = 0.0;
    double position = 0.0;  // DIPs of scrub travel
};
// (m, 0), (6, ceil((6 - m) x 8)), then every 20 DIPs the part above 6 grows
// by 1.44, clamped to the maximum; the table ends at the first tick that
// reaches the maximum (after the second when the maximum is at most 6).
std::vector<SizeTick> BuildSizeTicks(double minimum, double maximum);
// The scrub position of a size on the table.
double SizeScrubOffset(const std::vector<SizeTick>& ticks, double size);
// The size at a scrub position (clamped to the table), clamped into minimum .. maximum.
double SizeAtScrubPosition(const std::vector<SizeTick>& ticks, double position, double minimum,
                           double maximum);
// Dragging up raises the accumulation by 0.005 a DIP, within 0.01 .. 1.
float AccumulationAfterScrub(float start, double dy);

// The digit keys: "1".."9" set 0.1..0.9 and "0" sets 1.0; a second digit
// within 0.4 s adds its tenth ("2", "5" give 0.25; "0", "5" give 0.05; "5",
// "0" give 0.5); a third starts over.
class AccumulationDigits {
  public:
    static constexpr double kPairWindow = 0.4;
    // The accumulation after the digit at the time (seconds).
    float Type(int digit, float current, double now);
    // A press or a preset step ends a pending pair.
    void Reset(double now) {
        lastTime_ = now - 0.8;
        pending_ = false;
    }

  private:
    double lastTime_ = -1.0e9;
    bool pending_ = false;
};

struct SliderSegment {
    DoublePoint start;  // left end, or the bottom of a vertical slider
    DoublePoint end;
};
// The fraction along the segment of the point's projection, in 0..1, and its distance.
double SegmentFraction(const SliderSegment& segment, const DoublePoint& p);
double SegmentDistance(const SliderSegment& segment, const DoublePoint& p);

struct StrokePreviewLayoutInput {
    DoubleRect frameDips;
    double dpi = 96.0;
    std::size_t presetCount = 0;
    std::size_t currentPreset = 0;
    float sizePosition = 0.0f;  // the size knob's fraction
    float accumulation = 0.0f;
    float opacity = 0.0f;
    bool userPlaced = false;
};

struct StrokePreviewLayout {
    DoubleRect frameDips;
    DoubleRect framePixels;
    double scale = 1.0;  // DPI / 96
    double twoMm = 0.0;  // 2 mm in device pixels
    double lineWidth = 1.0;
    // 1 size, 2 accumulation, 3 stroke opacity.
    SliderSegment sliders[3];
    DoublePoint knobs[3];
    std::vector<DoublePoint> dots;  // centres, the first kStrokePreviewMaxDots presets
    std::vector<DoubleRect> dotHits;
    double dotRadius = 0.0;
    bool presetLine = false;
    SliderSegment line;
    DoublePoint lineKnob;
    std::size_t presetCount = 0;
    std::size_t currentPreset = 0;
    DoubleRect dragStrip;
    DoubleRect closeBox;  // empty when docked
    std::vector<SliderSegment> gripLines;
};

StrokePreviewLayout LayOutStrokePreview(const StrokePreviewLayoutInput& input);

// The slider within 3 mm of the point (1..3), the stroke-opacity slider only
// when it is the nearest, the size slider before the accumulation slider on a
// tie; 0 when none is that near.
int HitTestSliders(const StrokePreviewLayout& layout, const DoublePoint& p);

// The preset band: no lower than 4 px above the dots' top (two or more
// dots), or within the knob radius + 2 px of the preset line.
bool InPresetBand(const StrokePreviewLayout& layout, const DoublePoint& p);
// The preset under the point's x (each dot owns half the way to its
// neighbours; y is not looked at), or at the point's fraction along the
// preset line; empty when no dot's span holds x or there are no presets to pick.
std::optional<std::size_t> PresetAtPoint(const StrokePreviewLayout& layout, const DoublePoint& p);

enum class StrokePreviewRegion { Slider, CloseBox, DragStrip, Presets, Body };
StrokePreviewRegion RegionAt(const StrokePreviewLayout& layout, const DoublePoint& p);

// Which axis a body scrub locks to once the movement reaches 10 DIPs:
// vertical on a tie; empty below that.
std::optional<bool> ScrubAxisIsVertical(const DoublePoint& delta);

// The docked frame (DIPs): width w, height w / 2.125, its bottom on the
// anchor's top less the halo's height, centred on the anchor.
DoubleRect DockedStrokePreviewFrame(double anchorCentreX, double anchorTop, double width, double haloHeight);
// A user-placed frame's origin pulled back into the window: the frame's
// top-centre point 30 px below its top is kept within (30, 30) .. (window -
// 60); sizes in device pixels, origin and result in DIPs.
DoublePoint ClampUserOrigin(const DoublePoint& originDips, double widthDips, double dpi, double windowWidthPx,
                            double windowHeightPx);

enum class StrokePreviewBackground { Light, Dark, ColourCircles };
// The tool's setting (0 automatic, 1 light, 2 dark, 3 colour circles), the
// eraser always dark, the blender, a resaturation other than 1, a bleed other
// than 0 or a paint mode other than 0, 40 and 41 colour circles, and in
// automatic mode a near-white brush colour (value >= 0.9, saturation < 0.2) of
// paint mode 0 dark.
StrokePreviewBackground ChooseStrokePreviewBackground(int setting, ToolType tool, float resaturation,
                                                      float bleed, unsigned paintMode, float red, float green,
                                                      float blue);
// The background's grey (0.88 light, 0.5 dark; the circles lie on light).
float StrokePreviewBackgroundGrey(StrokePreviewBackground background);

// The label while a value changes: "Size: 12.3", "Flow: 45.0 %" (the first
// decimal truncated).
std::string StrokePreviewValueText(const std::string& prefix, double value, bool percent);

// "%.17g" in the C locale whatever the process's locale.
std::string FormatDoubleForFile(double value);

}  // namespace tamborelle
