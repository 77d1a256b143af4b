// The pointer handlers over the device manager: press routing, the binding
// rule, batches of intermediate points, hover and the end of a gesture.
#include "input/PointerEventRouter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "input/InputTestSupport.h"

namespace tamborelle {
namespace {

using test::Point;
using test::RecordingConsumer;
using T = platform::PlatformPointerEventType;

// Stands in for the controller: it counts what the router passes on and binds `offer` to a press.
// While `offer` is null it declines and leaves the binding untouched.
class Routing final : public PointerRoutingLink {
  public:
    bool RoutePointerPressed(const PointerSample&, PointerEventConsumerRef& binding) override {
        ++presses;
        if (!offer) {
            return false;
        }
        binding = offer;
        return true;
    }
    void HandlePointerHover(const PointerSample&) override { ++hovers; }
    void HandlePointerEntered(const PointerSample&) override { ++entered; }
    PointerEventConsumerRef offer;
    int presses = 0, hovers = 0, entered = 0;
};

// Declines presses; hands the gesture to another consumer at its first move.
class HandingOver final : public RecordingConsumer {
  public:
    // The base call records `P`, but returning false makes the router offer the same press to the
    // routing.
    bool OnPressed(const PointerSample& s, PointerEventConsumerRef& next) override {
        RecordingConsumer::OnPressed(s, next);
        return false;
    }
    // The successor is assigned after the base call, so it is the final value of `next` whatever
    // the base wrote there.
    bool OnMoved(const PointerSample& s, PointerEventConsumerRef& next) override {
        RecordingConsumer::OnMoved(s, next);
        next = successor;
        return true;
    }
    PointerEventConsumerRef successor;
};

class Throwing final : public RecordingConsumer {
  public:
    // Clears `next` before throwing, so a router that published the reference despite the
    // exception would visibly lose the binding.
    bool OnReleased(const PointerSample&, PointerEventConsumerRef& next) override {
        next.reset();
        throw std::runtime_error("applicator gone");
    }
};

// The router is built from the manager and the routing, so both must be declared before it:
// members are initialised in declaration order.
struct Road {
    PointerDeviceManager manager;
    Routing routing;
    PointerEventRouter router{manager, routing};
    std::shared_ptr<const platform::PlatformPointerDevice> pen = test::PenDevice();

    void Send(T type, platform::PlatformPointerPoint p) {
        router.OnPointerEvent({type, std::move(p), nullptr});
    }
    // The event's own point is the last of the collection, so `points` must not be empty; calling
    // `back()` on an empty one is undefined.
    void SendMoves(std::vector<platform::PlatformPointerPoint> points) {
        auto batch = std::make_shared<platform::PlatformPointerPoints>(std::move(points));
        router.OnPointerEvent({T::Moved, batch->back(), batch});
    }
};

TEST(PointerEventRouter, AStrokeFromRoutingToRelease) {
    Road road;
    auto consumer = std::make_shared<RecordingConsumer>();
    road.routing.offer = consumer;
    road.Send(T::Entered, Point(road.pen, 8, 1000, 0, 0, 0.0f, false));
    EXPECT_EQ(road.routing.entered, 1);
    road.Send(T::Pressed, Point(road.pen, 8, 2000, 0, 0));
    // The routing's offer is now the manager's binding for pointer 8, and the pen press has also
    // given that pointer a curve fitter.
    EXPECT_TRUE(road.router.LastHandled());
    EXPECT_EQ(road.manager.GetConsumerForPointer(8), consumer);
    EXPECT_TRUE(road.manager.HasCurveFitter(8));

    // Three intermediate points, the middle one without pressure: two samples in one batch.
    road.SendMoves({Point(road.pen, 8, 3000, 1, 0), Point(road.pen, 8, 4000, 2, 0, 0.0f),
                    Point(road.pen, 8, 5000, 3, 0)});
    EXPECT_TRUE(road.router.LastHandled());
    ASSERT_EQ(consumer->batches.size(), 1u);
    // The points at x 1, 2 and 3 have the middle one filtered out for its zero pressure, so index
    // 1 of the batch is the point at x 3.
    ASSERT_EQ(consumer->batches[0].size(), 2u);
    EXPECT_EQ(consumer->batches[0][1].Data.Position.x, 3.0);
    EXPECT_EQ(consumer->batches[0][0].Data.EventKind, PointerEventKind::IntermediateMove);
    EXPECT_NE(consumer->batches[0][0].Point, nullptr);

    // A single move carries the event's collection.
    road.SendMoves({Point(road.pen, 8, 6000, 4, 0)});
    EXPECT_EQ(consumer->events, "bM");  // the routing, not the handler, gives it the press
    EXPECT_EQ(consumer->singles.back().Data.EventKind, PointerEventKind::ContactMove);
    EXPECT_NE(consumer->singles.back().IntermediatePoints, nullptr);

    road.Send(T::Released, Point(road.pen, 8, 7000, 4, 0, 0.0f, false));
    EXPECT_TRUE(road.router.LastHandled());
    EXPECT_EQ(consumer->events, "bMR");
    // A release ends the binding but not the manager's knowledge of the device; that goes only
    // with the exit below, whose point is out of range.
    EXPECT_EQ(road.manager.GetConsumerForPointer(8), nullptr);
    EXPECT_TRUE(road.manager.Knows(8));  // still in range
    auto gone = Point(road.pen, 8, 8000, 4, 0, 0.0f, false);
    gone.isInRange = false;
    road.Send(T::Exited, gone);
    EXPECT_FALSE(road.manager.Knows(8));
    EXPECT_EQ(road.routing.presses, 1);
}

TEST(PointerEventRouter, ADeclinedPressGoesToTheRoutingAndAConsumerCanHandOver) {
    Road road;
    auto first = std::make_shared<HandingOver>();
    auto second = std::make_shared<RecordingConsumer>();
    first->successor = second;
    road.manager.SetConsumerForPointer(1, first);
    auto mouse = test::MouseDevice();

    // With nothing to offer, the routing declines too. The press has then been refused twice, and
    // the earlier binding must survive both refusals.
    road.routing.offer = nullptr;
    road.Send(T::Pressed, Point(mouse, 1, 1000, 0, 0));
    EXPECT_FALSE(road.router.LastHandled());
    EXPECT_EQ(road.routing.presses, 1);
    EXPECT_EQ(road.manager.GetConsumerForPointer(1), first);

    road.SendMoves({Point(mouse, 1, 2000, 5, 0)});
    EXPECT_EQ(road.manager.GetConsumerForPointer(1), second);
    // The first move reached only the old consumer, which named its successor during that call.
    // This second move goes to the successor alone, hence `PM` and `M`.
    road.SendMoves({Point(mouse, 1, 3000, 6, 0)});
    EXPECT_EQ(first->events, "PM");
    EXPECT_EQ(second->events, "M");
}

TEST(PointerEventRouter, UnhandledHoverGoesToTheController) {
    Road road;
    auto mouse = test::MouseDevice();
    // A move without contact and with no consumer bound goes straight to the routing as hovering.
    road.SendMoves({Point(mouse, 1, 1000, 5, 5, 0.0f, false)});
    EXPECT_EQ(road.routing.hovers, 1);
    auto hole = BlackHoleEventConsumer::Create(1, PointerDeviceKind::Mouse);
    road.manager.SetConsumerForPointer(1, hole);
    road.SendMoves({Point(mouse, 1, 2000, 6, 5, 0.0f, false)});
    EXPECT_EQ(road.routing.hovers, 2);  // the black hole does not take hovering
    // Unlike a release, a cancel both clears the binding and makes the manager forget the pointer.
    road.Send(T::Canceled, Point(mouse, 1, 3000, 6, 5, 0.0f, false));
    EXPECT_EQ(road.manager.GetConsumerForPointer(1), nullptr);
    EXPECT_FALSE(road.manager.Knows(1));
}

// The exception must not escape the router, or `Send` would fail the test. The event counts as
// unhandled, and the manager still holds the consumer although that consumer had already cleared
// its `next`.
TEST(PointerEventRouter, AConsumersExceptionLeavesTheBindingAsItWas) {
    Road road;
    auto consumer = std::make_shared<Throwing>();
    road.manager.SetConsumerForPointer(1, consumer);
    road.Send(T::Released, Point(test::MouseDevice(), 1, 1000, 0, 0, 0.0f, false));
    EXPECT_FALSE(road.router.LastHandled());
    EXPECT_EQ(road.manager.GetConsumerForPointer(1), consumer);
}

}  // namespace
}  // namespace tamborelle
