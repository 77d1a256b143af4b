// Piecewise-linear map between a parameter's value and a 0..1 slider
// position, giving more slider travel to the small values.
#pragma once

#include <vector>

namespace tamborelle {

struct ResponseCurveSegment {
    float SliderStart = 0.0f;
    float SliderEnd = 0.0f;
    float ValueStart = 0.0f;
    float ValueEnd = 0.0f;
    float ValuePerPixel = 0.0f;  // for the slider width the curve was made for
};

class ResponseCurve {
  public:
    void AddSegment(float sliderStart, float sliderEnd, float valueStart, float valueEnd,
                    float valuePerPixel);
    void Clear() { segments_.clear(); }
    const std::vector<ResponseCurveSegment>& Segments() const { return segments_; }

    // The slider position of a value.
    float Evaluate(float value) const;
    // The value at a slider position.
    float EvaluateInverse(float position) const;

  private:
    std::vector<ResponseCurveSegment> segments_;
};

}  // namespace tamborelle
