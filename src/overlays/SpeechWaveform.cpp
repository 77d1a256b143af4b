// Building and stroking the waveform lines.
#include "overlays/SpeechWaveform.h"

#include <algorithm>
#include <cmath>

namespace tamborelle {

namespace {

platform::Canvas2DColor Byte(int r, int g, int b, float a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            a};
}

}  // namespace

void SpeechWaveform::Draw(platform::Canvas2DContext& target, const DoubleRect& box,
                          const std::array<double, 6>& transform) {
    if (samples_.empty()) {
        return;
    }
    if (!gradient_) {
        // Colours between the stops blend in the display-encoded values, and the ends
        // are clamped.
        gradient_ = platform::Canvas2DBrush::LinearGradient({{0.0f, Byte(255, 255, 255, 0.0f)},
                                                             {0.1f, Byte(67, 203, 255, 1.0f)},
                                                             {0.5f, Byte(151, 8, 204, 1.0f)},
                                                             {0.9f, Byte(67, 203, 255, 1.0f)},
                                                             {1.0f, Byte(255, 255, 255, 0.0f)}},
                                                            {0.0f, 0.0f}, {0.0f, 0.0f});
    }
    const float middle = static_cast<float>((box.top + box.bottom) * 0.5);
    gradient_->SetStartPoint({static_cast<float>(box.left), middle});
    gradient_->SetEndPoint({static_cast<float>(box.right), middle});

    target.Save();
    target.SetTransform({static_cast<float>(transform[0]), static_cast<float>(transform[1]),
                         static_cast<float>(transform[2]), static_cast<float>(transform[3]),
                         static_cast<float>(transform[4]), static_cast<float>(transform[5])});
    target.SetAntialias(true);
    const float halfHeight = static_cast<float>(box.bottom - box.top) * 0.5f - 2.0f;
    if (halfHeight != halfHeight_) {
        halfHeight_ = halfHeight;
    }
    for (int i = 0; i < 5; ++i) {
        DrawLine(target, i, 1.0f - 0.2f * static_cast<float>(i), box);
    }
    target.Restore();
    phase_ -= 0.25f;
}

platform::Canvas2DPath SpeechWaveform::LinePath(int line, const DoubleRect& box) const {
    platform::Canvas2DPath path;
    path.SetFillMode(platform::Canvas2DFillMode::Winding);
    const std::size_t n = samples_.size();
    if (n == 0) {
        return path;
    }
    const float width = static_cast<float>(box.right - box.left);
    const float h = static_cast<float>(box.bottom - box.top) * 0.5f;
    const float middle = static_cast<float>((box.top + box.bottom) * 0.5);
    const float left = static_cast<float>(box.left);
    path.BeginFigure({left, middle}, true);

    std::vector<float> v(n);
    float peak = 0.0f;
    const float lineScale = 2.0f * (1.0f - static_cast<float>(line) / 5.0f);
    for (std::size_t k = 0; k < n; ++k) {
        const float wave = 2.0f * std::sin(static_cast<float>(k) / 20.0f + phase_ / 5.0f);
        v[k] = lineScale * (wave + 2.0f * samples_[k] * h);
        peak = std::max(peak, std::fabs(v[k]));
    }
    const float scale = peak > halfHeight_ && peak > 0.0f ? halfHeight_ / peak : 1.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const float x =
            (left + 10.0f) + (static_cast<float>(k + 1) / static_cast<float>(n)) * (width - 20.0f);
        path.AddLine({x, scale * v[k] + middle});
    }
    path.EndFigure(false);
    return path;
}

void SpeechWaveform::DrawLine(platform::Canvas2DContext& target, int line, float opacity,
                              const DoubleRect& box) {
    const platform::Canvas2DPath path = LinePath(line, box);
    gradient_->SetOpacity(opacity);
    platform::Canvas2DStrokeStyle style;
    style.width = line == 0 ? 2.0f : 0.5f;
    target.StrokePath(path, *gradient_, style);
}

}  // namespace tamborelle
