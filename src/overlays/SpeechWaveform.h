// The animated input-level waveform of the speech overlay: five overlaid wavy lines
// built from the latest samples plus a slowly moving sine, in a gradient that fades out
// at both ends of the box.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/geometry/DoubleRect.h"
#include "platform/canvas2d/Canvas2DBrush.h"
#include "platform/canvas2d/Canvas2DContext.h"
#include "platform/canvas2d/Canvas2DPath.h"

namespace tamborelle {

class SpeechWaveform {
  public:
    // Draws the lines into the box under the transform (m11, m12, m21, m22, dx, dy) and
    // moves the phase on; nothing at all happens while there are no samples.
    void Draw(platform::Canvas2DContext& target, const DoubleRect& box,
              const std::array<double, 6>& transform);

    // The open figure of line i (0 .. 4) for the current samples, phase and half height.
    platform::Canvas2DPath LinePath(int line, const DoubleRect& box) const;

    // The overlay's samples of the current frame.
    const std::vector<float>& Samples() const { return samples_; }
    void SetSamples(std::vector<float> samples) { samples_ = std::move(samples); }
    // Half the box's height less 2, as of the last draw (the lines' scale limit).
    float HalfHeight() const { return halfHeight_; }
    void SetHalfHeight(float value) { halfHeight_ = value; }
    // Moves on by -0.25 a draw.
    float Phase() const { return phase_; }

  private:
    void DrawLine(platform::Canvas2DContext& target, int line, float opacity, const DoubleRect& box);

    std::vector<float> samples_;
    float halfHeight_ = 0.0f;
    float phase_ = 0.0f;
    std::optional<platform::Canvas2DBrush> gradient_;
};

}  // namespace tamborelle
