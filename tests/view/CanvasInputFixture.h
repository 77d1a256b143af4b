// A canvas view over a 256 x 192 page at zoom 1 with the fake viewer's input
// answers and a gesture clock the test moves by hand.
#pragma once

#include <cstdint>
#include <memory>

#include "view/CanvasView.h"
#include "view/CanvasViewFixture.h"
#include "view/FakeCanvasInput.h"

namespace tamborelle::test {

class CanvasInputGLTest : public CanvasViewGLTest {
  protected:
    void SetUp() override {
        CanvasViewGLTest::SetUp();
        MakePage(256, 192, false);
        MakeView();
        input_ = std::make_shared<FakeCanvasInput>();
        view_->SetInputLink(input_);
        view_->RecreateGestureRouter([this] { return now_; });
        view_->ZoomToAroundPoint(1.0f, {160.0, 120.0});
    }

    // The page point under a view point, and where a page point is shown now.
    DoublePoint PageAt(const DoublePoint& viewPoint) const {
        return view_->Transform().ViewToPagePoint(viewPoint);
    }
    DoublePoint ViewOf(const DoublePoint& pagePoint) const {
        return view_->Transform().PageToViewPoint(pagePoint);
    }

    std::shared_ptr<FakeCanvasInput> input_;
    std::uint64_t now_ = 1'000'000;  // microseconds
};

}  // namespace tamborelle::test
