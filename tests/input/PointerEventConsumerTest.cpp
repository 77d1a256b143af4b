// The consumer protocol's defaults and the black-hole consumer.
#include "input/PointerEventConsumer.h"

#include <gtest/gtest.h>

#include "input/InputTestSupport.h"

namespace tamborelle {
namespace {

// A null `next` comes back from the press holding the consumer itself. That reference then stays
// through moves and hovering until the release clears it.
TEST(BlackHoleEventConsumer, SwallowsTheGestureAndLetsGoAtItsEnd) {
    auto hole = BlackHoleEventConsumer::Create(4, PointerDeviceKind::Pen);
    EXPECT_FALSE(hole->IsStrokeConsumer());
    PointerSample s;
    PointerEventConsumerRef next;
    EXPECT_TRUE(hole->OnPressed(s, next));
    EXPECT_EQ(next, hole);
    EXPECT_TRUE(hole->OnMoved(s, next));
    EXPECT_TRUE(hole->OnMovedBatch({s, s}, next));
    // Hovering is declined, so the caller may offer it elsewhere, yet `next` keeps the consumer.
    EXPECT_FALSE(hole->OnHoverMoved(s, next));
    EXPECT_EQ(next, hole);
    EXPECT_TRUE(hole->OnReleased(s, next));
    EXPECT_EQ(next, nullptr);

    using End = bool (BlackHoleEventConsumer::*)(const PointerSample&, PointerEventConsumerRef&);
    for (End end : {&BlackHoleEventConsumer::OnCanceled, &BlackHoleEventConsumer::OnCaptureLost,
                    &BlackHoleEventConsumer::OnExited}) {
        // Refilled on each pass because the previous call cleared it. These three endings drop the
        // binding but return false, whereas a release drops it and returns true.
        next = hole;
        EXPECT_FALSE(((*hole).*end)(s, next));
        EXPECT_EQ(next, nullptr);
    }
}

// The press hands out a shared reference to the object itself, so an instance on the stack, with
// no `shared_ptr` owning it, throws instead of binding.
TEST(BlackHoleEventConsumer, PressOnAnUnownedInstanceRaises) {
    BlackHoleEventConsumer hole(1, PointerDeviceKind::Mouse);
    PointerEventConsumerRef next;
    EXPECT_THROW(hole.OnPressed(PointerSample{}, next), std::bad_weak_ptr);
}

TEST(PointerEventConsumer, DataVariantsFallBackToThePlainOperations) {
    auto consumer = std::make_shared<test::RecordingConsumer>();
    PointerEventConsumerRef next = consumer;
    PointerSample s;
    // The qualified call bypasses virtual dispatch, so the base default runs and forwards to the
    // plain overrides, which record `M` for the move and `b` for the batch.
    consumer->PointerEventConsumer::OnMovedWithData(s, &s, next);
    consumer->PointerEventConsumer::OnMovedBatchWithData({s}, &s, next);
    EXPECT_EQ(consumer->events, "Mb");
}

TEST(CallThroughNext, TheConsumerMayReplaceOrDropItself) {
    auto first = std::make_shared<test::RecordingConsumer>();
    PointerEventConsumerRef sink = first;
    PointerEventConsumerRef next;
    auto other = std::make_shared<test::RecordingConsumer>();
    CallThroughNext(sink, next, [&](PointerEventConsumer&, PointerEventConsumerRef& n) {
        n = other;
        return true;
    });
    // What the callback leaves in `n` becomes the new sink, so a consumer is replaced by
    // assignment and dropped by clearing.
    EXPECT_EQ(sink, other);
    CallThroughNext(sink, next, [&](PointerEventConsumer& c, PointerEventConsumerRef& n) {
        return c.OnReleased(PointerSample{}, n);
    });
    EXPECT_EQ(sink, nullptr);
    // With a null sink the result is false even though the callback would return true.
    EXPECT_FALSE(
        CallThroughNext(sink, next, [](PointerEventConsumer&, PointerEventConsumerRef&) { return true; }));
}

}  // namespace
}  // namespace tamborelle
