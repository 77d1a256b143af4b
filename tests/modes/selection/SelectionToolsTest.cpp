// The selection tools on a headless GL page: the gesture state machine of the
// marquee and the lasso (taps, holds, the slop, the lasso's fewest points and
// its cap), the Shift corner, the masks their edits leave against CPU
// references with their undo, the magic wand in each operation with its undo
// rectangle, and the tool state making these tools for types 17 to 21.
#include <gtest/gtest.h>

#include "modes/selection/SelectionGestureConsumers.h"
#include "modes/selection/SelectionTools.h"
#include "tools/OneShotFixture.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle::testing {
namespace {

// These are bits, not successive states: the first edit of a drag carries begin and update
// together, so the tests compare against kBegin | kUpdate rather than kBegin alone.
constexpr std::uint8_t kBegin = StateModificationRecord::kBegin;
constexpr std::uint8_t kUpdate = StateModificationRecord::kInProgress;
constexpr std::uint8_t kEnd = StateModificationRecord::kCommit;
constexpr std::uint8_t kCancel = StateModificationRecord::kCancel;

// Stands in for the viewer the tools ask about the selection. A test changes the two plain fields
// between gestures, and a tool already made sees the change because it shares this object.
class SelectionViewer : public FakeOneShotViewer {
  public:
    std::int32_t CurrentSelectionOperation() const override { return operation; }
    bool LayerLocked() const override { return layerLocked; }
    // As the wand test's merges show, 0 replaces the selection by the new area, 1 adds it, 2 takes
    // it away and 4 keeps what both have.
    std::int32_t operation = 0;
    bool layerLocked = false;
};

// One event of a gesture, in page pixels (the view shows the page at zoom 1,
// so page pixels are view pixels); interval in microseconds.
struct Step {
    enum Kind { Press, Move, Release, Cancel } kind;
    DoublePoint at;
    // Read as a point in time, not as the time since the last event: a hold lasts the release's
    // interval minus the press's. With the default on both, that is 8000 - 8000 = 0, so a gesture
    // that names no interval is never a long hold.
    std::uint64_t interval = 8000;
    bool shift = false;
};

// What one drain of the page's queue found: kind, flags (or the command).
struct Queued {
    std::int32_t kind;
    std::int32_t value;
    // Lets EXPECT_EQ compare whole vectors of entries, so a missing, extra or reordered edit fails
    // the test.
    friend bool operator==(const Queued&, const Queued&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable entries when a comparison
// fails; without it the message shows raw bytes.
std::ostream& operator<<(std::ostream& out, const Queued& q) {
    return out << "{kind " << q.kind << ", " << q.value << "}";
}

class SelectionToolsTest : public OneShotToolTest {
  protected:
    // The base runs first because it makes the journal and the page that the selection viewer is
    // pointed at. A test that calls Restart() must point the viewer at the new ones again.
    void SetUp() override {
        OneShotToolTest::SetUp();
        selection_ = std::make_shared<SelectionViewer>();
        selection_->journal = journal_;
        selection_->pageId = page_->PageId();
        // The view's number is 0, the one OnViewChanged(0) names later; with zoom 1 and no pan, a
        // page point and its view point have the same numbers.
        view_ = std::make_shared<FakeCanvasView>(0, 1.0, DoublePoint{0.0, 0.0});
    }
    std::shared_ptr<GPUResources> HubPtr() { return HubReference(); }

    // The tools share one constructor signature, so one template makes them all. Each call gives a
    // fresh tool with no gesture state, but the same selection viewer.
    template <class Tool>
    std::shared_ptr<Tool> Make() {
        return std::make_shared<Tool>(viewer_, graphics_, selection_, HubPtr());
    }
    // The position goes through the view's current transform, so after a scroll the same page
    // point gives another view point. The button counts as down for every kind but Release, a
    // Cancel included.
    PointerSample SampleAt(const Step& step) const {
        PointerSample sample = SampleOf(PointerDeviceKind::Mouse, step.kind != Step::Release);
        sample.Data.Position = view_->ViewPointOf(step.at);
        sample.Data.Interval = step.interval;
        sample.Shift = step.shift;
        return sample;
    }
    // Runs the steps through the tool's consumer; after each step the queue is
    // drained into what it held (so nothing is merged), without applying it.
    std::vector<Queued> Run(ImageTool& tool, const std::vector<Step>& steps,
                            std::vector<std::vector<DoublePoint>>* polygons = nullptr) {
        return Drive(tool, steps, true, polygons);
    }
    // The same, leaving the edits queued for the next composite.
    void Gesture(ImageTool& tool, const std::vector<Step>& steps) { Drive(tool, steps, false, nullptr); }
    // Plays the steps in order against one consumer, which the press creates; the list must
    // therefore start with a Press, as the other kinds call through that consumer. With drainEach
    // false the queue is left alone and the result is empty.
    std::vector<Queued> Drive(ImageTool& tool, const std::vector<Step>& steps, bool drainEach,
                              std::vector<std::vector<DoublePoint>>* polygons) {
        std::vector<Queued> found;
        PointerEventConsumerRef consumer;
        auto drain = [&] {
            StateModification entry;
            while (Stack().StateModifications().Pop(entry)) {
                // A selection command has its meaning in commandCode and a drawn shape in its
                // flags, so one number is enough to tell the entries of either sort apart.
                found.push_back({entry.kind, entry.kind == StateModification::kSelectionCommand
                                                 ? entry.record.commandCode
                                                 : entry.record.flags});
                // The points are copied at each drain, so polygons[i] is the path as it stood at
                // the i-th lasso entry, not the finished one.
                if (polygons && entry.kind == StateModification::kLasso) {
                    polygons->push_back(entry.points);
                }
            }
        };
        for (const Step& step : steps) {
            const PointerSample sample = SampleAt(step);
            // The consumer gets a copy of the pointer as its out parameter. It may clear or
            // replace that copy without the object being released in the middle of its own call,
            // and later steps still go to the same consumer.
            PointerEventConsumerRef next = consumer;
            switch (step.kind) {
                case Step::Press: {
                    ToolContact contact;
                    contact.view = view_;
                    contact.sample = sample;
                    // EXPECT and not ASSERT: GoogleTest's fatal assertions need a function
                    // returning void.
                    EXPECT_TRUE(tool.CreatePointerEventConsumer(contact, consumer));
                    break;
                }
                case Step::Move:
                    consumer->OnMoved(sample, next);
                    break;
                case Step::Release:
                    consumer->OnReleased(sample, next);
                    break;
                case Step::Cancel:
                    consumer->OnCanceled(sample, next);
                    break;
            }
            if (drainEach) {
                drain();
            }
        }
        return found;
    }
    // Applies what the gestures queued, as the next composite does.
    void Composite() {
        // The device's GPU mutex is held while the queued edits are drawn into the mask;
        // Coverage() takes the same mutex to read it back, so the two must not be nested.
        std::lock_guard gpu(Hub().Device().GPUMutex());
        Stack().ApplyStateModifications(Ctx(), page_->GetUndoSupervisor());
    }
    // Reads the mask back from the GPU as one byte per page pixel, tightly packed, so it can be
    // compared with RectCoverage() directly.
    std::vector<std::uint8_t> Coverage() {
        // No mask reads as nothing selected. A test that must tell a removed mask from an empty
        // one checks the pointer itself.
        if (!Stack().GetSelectionMask()) {
            return std::vector<std::uint8_t>(kWidth * kHeight, 0);
        }
        std::lock_guard gpu(Hub().Device().GPUMutex());
        const auto mask = Stack().GetSelectionMask();
        VirtualCPUGPUImage& image = *mask->MaskImage();
        EXPECT_TRUE(image.BlockingWillWriteOnGPU(Ctx()));
        // Rows of the image may be longer than kWidth, so the buffer is sized by RowBytes() and
        // the loop below drops the padding; copying it whole would shift each row after the first.
        std::vector<std::uint8_t> bytes(std::size_t{image.RowBytes()} * kHeight, 0);
        image.GPUTexture()->ReadPixels(*Ctx(), bytes.data(), image.RowBytes());
        std::vector<std::uint8_t> coverage(kWidth * kHeight);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                const std::uint8_t v = bytes[std::size_t(y) * image.RowBytes() + x];
                // An inverted mask stores the complement: a stored 0 means fully selected and
                // comes out as 255. Undoing that here lets the tests compare what is selected,
                // however it is stored.
                coverage[std::size_t(y) * kWidth + x] = mask->IsInverted() ? 255 - v : v;
            }
        }
        return coverage;
    }
    // Right and bottom are excluded: {10, 8, 50, 40} fills x 10 to 49 and y 8 to 39, 40 x 32 =
    // 1280 pixels. Nothing is clipped, so the rectangle must lie inside the page.
    static std::vector<std::uint8_t> RectCoverage(LongRect r) {
        std::vector<std::uint8_t> c(kWidth * kHeight, 0);
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                c[std::size_t(y) * kWidth + x] = 255;
            }
        }
        return c;
    }

    std::shared_ptr<SelectionViewer> selection_;
    std::shared_ptr<FakeCanvasView> view_;
};

using S = Step;

TEST_F(SelectionToolsTest, MarqueeGesturesQueueBeginUpdatesAndOneEndOrADeselect) {
    constexpr std::int32_t M = StateModification::kMarquee;
    constexpr std::int32_t C = StateModification::kSelectionCommand;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Queued> want;
    };
    // The numbers sit on the limits. A move of 11 pixels is still a tap while 12 begins a drag. A
    // hold of 125000 microseconds is a tap, one more is not. The release at (20.3, 19.8) rounds to
    // the start pixel (20, 20) and so cancels; truncation would give y 19 and end the drag as a
    // selection.
    const Case cases[] = {
        {"tap deselects", {{S::Press, {20, 20}}, {S::Release, {20, 20}}}, {{C, 15}}},
        {"a held press selects nothing",
         {{S::Press, {20, 20}, 1000}, {S::Release, {20, 20}, 1000 + 125001}},
         {}},
        {"a hold of exactly the limit is still a tap",
         {{S::Press, {20, 20}, 1000}, {S::Release, {20, 20}, 1000 + 125000}},
         {{C, 15}}},
        {"a drag inside the 3 mm slop is a tap",
         {{S::Press, {20, 20}}, {S::Move, {31, 20}}, {S::Release, {31, 20}}},
         {{C, 15}}},
        {"a drag out of the slop",
         {{S::Press, {20, 20}}, {S::Move, {40, 30}}, {S::Move, {50, 40}}, {S::Release, {50, 40}}},
         {{M, kBegin | kUpdate}, {M, kUpdate}, {M, kEnd}}},
        {"back on the start pixel cancels",
         {{S::Press, {20, 20}}, {S::Move, {40, 30}}, {S::Release, {20.3, 19.8}}},
         {{M, kBegin | kUpdate}, {M, kCancel}}},
        {"out of the slop but on the start pixel pushes nothing until the pixel changes",
         {{S::Press, {20, 20}}, {S::Move, {32, 20}}, {S::Move, {20, 20}}, {S::Release, {20, 20}}},
         {{M, kBegin | kUpdate}, {M, kCancel}}},
        {"a cancelled pointer ends like a release",
         {{S::Press, {20, 20}}, {S::Move, {40, 30}}, {S::Cancel, {40, 30}}},
         {{M, kBegin | kUpdate}, {M, kEnd}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tool = Make<MarqueeTool>();
        EXPECT_EQ(Run(*tool, c.steps), c.want);
        // The tool must be free again after every ending, also where the gesture queued nothing;
        // otherwise it would go on reporting a gesture that is over.
        EXPECT_FALSE(tool->IsInteracting());
    }
}

// The view scrolls under a still pointer: the corner follows the page, which
// counts as a drag even before the pointer moved.
TEST_F(SelectionToolsTest, AViewChangeMovesTheMarqueeCornerWithThePage) {
    const auto tool = Make<MarqueeTool>();
    ToolContact contact;
    contact.view = view_;
    contact.sample = SampleAt({S::Press, {20, 20}});
    PointerEventConsumerRef consumer;
    ASSERT_TRUE(tool->CreatePointerEventConsumer(contact, consumer));
    // The pointer stays at view point (20, 20), but the page under it moves by (15, 10), so it now
    // lies over page point (35, 30).
    view_->SetZoom(1.0, {15.0, 10.0});
    consumer->OnViewChanged(1);  // another view: nothing
    EXPECT_TRUE(Stack().StateModifications().IsEmpty());
    consumer->OnViewChanged(0);
    StateModification entry;
    // The press alone queued nothing, so this first entry has to carry the begin flag as well as
    // the new corner.
    ASSERT_TRUE(Stack().StateModifications().Pop(entry));
    EXPECT_EQ(entry.record.flags, kBegin | kUpdate);
    EXPECT_EQ((LongRect{entry.record.x0, entry.record.y0, entry.record.x1, entry.record.y1}),
              (LongRect{20, 20, 35, 30}));
    // Released where it was pressed on the screen: the corner stays where the page took it.
    PointerSample release = contact.sample;
    release.Data.IsLeftButtonPressed = false;
    PointerEventConsumerRef next = consumer;
    consumer->OnReleased(release, next);
    ASSERT_TRUE(Stack().StateModifications().Pop(entry));
    EXPECT_EQ(entry.record.flags, kEnd);
    EXPECT_EQ((LongPoint{entry.record.x1, entry.record.y1}), (LongPoint{35, 30}));
}

// The side is the smaller of the two distances and each axis keeps its own direction. From (100,
// 100) to (160, 70) the distances are 60 and -30, so the corner becomes (130, 70), up and to the
// right as dragged.
TEST_F(SelectionToolsTest, ShiftMakesASquareKeepingEachAxisSign) {
    struct Case {
        LongPoint current;
        LongPoint want;
    };
    const Case cases[] = {
        {{160, 130}, {130, 130}}, {{160, 70}, {130, 70}}, {{40, 70}, {70, 70}},
        {{70, 160}, {70, 130}},   {{130, 70}, {130, 70}},  // equal magnitudes: dy
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarqueeEventConsumer::EndCorner({100, 100}, c.current, true), c.want)
            << c.current.x << "," << c.current.y;
        EXPECT_EQ(MarqueeEventConsumer::EndCorner({100, 100}, c.current, false), c.current);
    }
}

TEST_F(SelectionToolsTest, LassoNeedsNinePointsAndCapsItsPathAt3000) {
    constexpr std::int32_t L = StateModification::kLasso;
    const auto tool = Make<LassoTool>();
    // A press and seven moves: eight points, nothing selected.
    std::vector<Step> eight{{S::Press, {10, 10}}};
    // The moves run from (14, 12) to (38, 24), and the release below repeats the last place, so
    // lifting the pointer does not turn eight points into a selection.
    for (int i = 1; i < 8; ++i) {
        eight.push_back({S::Move, {10.0 + 4 * i, 10.0 + 2 * i}});
    }
    std::vector<Step> released = eight;
    released.push_back({S::Release, {38, 24}});
    EXPECT_EQ(Run(*tool, released), (std::vector<Queued>{}));

    // One move more: the ninth point begins the polygon.
    std::vector<Step> nine = eight;
    nine.push_back({S::Move, {50, 30}});
    nine.push_back({S::Move, {40, 50}});
    nine.push_back({S::Release, {12, 40}});
    std::vector<std::vector<DoublePoint>> polygons;
    // The ninth point queues begin and update, the tenth an update, and the release adds the
    // eleventh with the end. That is why the first polygon has 9 points and the last 11.
    EXPECT_EQ(Run(*tool, nine, &polygons),
              (std::vector<Queued>{{L, kBegin | kUpdate}, {L, kUpdate}, {L, kEnd}}));
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].size(), 9u);
    EXPECT_EQ(polygons[2].size(), 11u);

    // Moves stop adding at 3000 points; the release still adds its own.
    std::vector<Step> long_path{{S::Press, {1, 1}}};
    // One press and 3099 moves make 3100 points, 100 over the cap. The slowly rising y keeps any
    // two points from being the same, while x stays within 1 to 90.
    for (int i = 1; i < 3100; ++i) {
        long_path.push_back({S::Move, {1.0 + (i % 90), 1.0 + 0.01 * i}});
    }
    long_path.push_back({S::Release, {50.5, 60.5}});
    // Drive() appends to the vector, so the polygons of the gesture before must go first.
    polygons.clear();
    Run(*tool, long_path, &polygons);
    ASSERT_FALSE(polygons.empty());
    // The entry before the last is the final one from a move, held at the cap; the last is the
    // release's, one point longer.
    EXPECT_EQ(polygons[polygons.size() - 2].size(), FreehandEventConsumer::kMaximumPoints);
    EXPECT_EQ(polygons.back().size(), FreehandEventConsumer::kMaximumPoints + 1);
}

// Declined means false with no consumer handed out, so the contact is left to others. Swallowed
// means true with a consumer that queues nothing, so the contact is used up without an effect.
TEST_F(SelectionToolsTest, ContactsThatCannotSelectAreDeclinedOrSwallowed) {
    const auto marquee = Make<MarqueeTool>();
    PointerEventConsumerRef out;
    ToolContact right;
    right.view = view_;
    right.sample = SampleOf(PointerDeviceKind::Mouse, false, true);
    EXPECT_FALSE(marquee->CreatePointerEventConsumer(right, out));
    EXPECT_FALSE(Make<MagicWandTool>()->CreatePointerEventConsumer(right, out));
    EXPECT_EQ(out, nullptr);

    ToolContact left;
    left.view = view_;
    left.sample = SampleOf(PointerDeviceKind::Mouse, true);
    selection_->layerLocked = true;
    EXPECT_FALSE(Make<MagicWandTool>()->CreatePointerEventConsumer(left, out));
    // The viewer is shared by every tool of the test, so the lock is lifted before the next check;
    // that one is to depend on the page not being editable alone.
    selection_->layerLocked = false;

    // Not editable: swallowed, so the contact paints nothing.
    viewer_->editable = false;
    ASSERT_TRUE(marquee->CreatePointerEventConsumer(left, out));
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(out.get()), nullptr);
    EXPECT_TRUE(Stack().StateModifications().IsEmpty());
    ASSERT_TRUE(Make<PolyLassoTool>()->CreatePointerEventConsumer(left, out));
    EXPECT_NE(dynamic_cast<BlackHoleEventConsumer*>(out.get()), nullptr);
}

TEST_F(SelectionToolsTest, MarqueeAndEllipseGesturesSelectAndUndoStepByStep) {
    const auto marquee = Make<MarqueeTool>();
    Gesture(*marquee,
            {{S::Press, {10, 8}}, {S::Move, {30, 20}}, {S::Move, {50, 40}}, {S::Release, {50, 40}}});
    Composite();
    const std::vector<std::uint8_t> rect = RectCoverage({10, 8, 50, 40});
    EXPECT_EQ(Coverage(), rect);
    // Counted after the rectangle, so the check below measures the ellipse's gesture alone:
    // several queued edits, but one undo record.
    const std::size_t steps = page_->GetUndoSupervisor()->RecordCount();

    // Combined with an ellipse: the rectangle stays, the ellipse is added.
    selection_->operation = 1;
    Gesture(*Make<EllipticalMarqueeTool>(),
            {{S::Press, {40, 30}}, {S::Move, {80, 60}}, {S::Release, {80, 60}}});
    Composite();
    const std::vector<std::uint8_t> both = Coverage();
    // The rectangle spans (10, 8) to (50, 40) and the ellipse's box (40, 30) to (80, 60). Point
    // (20, 20) is left of that box, (60, 45) is the ellipse's centre and right of the rectangle,
    // and (90, 5) is outside both.
    EXPECT_EQ(both[std::size_t(20) * kWidth + 20], 255);  // inside the rectangle only
    EXPECT_EQ(both[std::size_t(45) * kWidth + 60], 255);  // inside the ellipse only
    EXPECT_EQ(both[std::size_t(5) * kWidth + 90], 0);
    EXPECT_EQ(page_->GetUndoSupervisor()->RecordCount(), steps + 1);

    // A tap deselects; each undo gives the step before back exactly.
    Gesture(*marquee, {{S::Press, {5, 5}}, {S::Release, {5, 5}}});
    Composite();
    EXPECT_EQ(Stack().GetSelectionMask(), nullptr);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Coverage(), both);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Coverage(), rect);
}

TEST_F(SelectionToolsTest, WandUndoRectangleCoversTheSelectionWhereTheOperationChangesIt) {
    const LongRect fill{10, 10, 20, 20};
    const LongRect selected{30, 5, 40, 15};
    EXPECT_EQ(MagicWandTool::ChangedRect(0, fill, selected), fill);
    // Taking away can only change pixels that were selected, so the old selection's rectangle is
    // enough.
    EXPECT_EQ(MagicWandTool::ChangedRect(2, fill, selected), selected);
    for (std::int32_t op : {1, 3, 4, 5}) {
        // The smallest rectangle around both: left min(10, 30), top min(10, 5), right max(20, 40),
        // bottom max(20, 15).
        EXPECT_EQ(MagicWandTool::ChangedRect(op, fill, selected), (LongRect{10, 5, 40, 20})) << op;
        // With nothing selected the empty rectangle must be left out; joined like any other, its
        // zeros would pull the result to {0, 0, 20, 20}.
        EXPECT_EQ(MagicWandTool::ChangedRect(op, fill, {}), fill) << op;
    }
}

TEST_F(SelectionToolsTest, WandSelectsTheConnectedRegionInEachOperationAndUndoesExactly) {
    // A red block on white; the wand's seed lies in the block.
    std::vector<Rgba> pixels = Solid({255, 255, 255, 255});
    Block(pixels, {20, 10, 60, 40}, {255, 0, 0, 255});
    WriteLayer(*CurrentLayer(), pixels);
    const std::vector<std::uint8_t> block = RectCoverage({20, 10, 60, 40});
    const std::vector<std::uint8_t> start = RectCoverage({40, 20, 90, 60});
    struct Case {
        std::int32_t operation;
        std::function<std::uint8_t(std::uint8_t, std::uint8_t)> merge;  // (selection, fill)
    };
    // The block has 40 x 30 = 1200 pixels, the starting selection 50 x 40 = 2000, and they share
    // 20 x 20 = 400. The cases thus leave 1200, 2800, 1600 and 400 pixels selected, so no two
    // operations can pass for each other.
    const Case cases[] = {
        {0, [](std::uint8_t, std::uint8_t f) { return f; }},
        {1, [](std::uint8_t s, std::uint8_t f) { return std::max(s, f); }},
        {2, [](std::uint8_t s, std::uint8_t f) { return f ? std::uint8_t{0} : s; }},
        {4, [](std::uint8_t s, std::uint8_t f) { return std::min(s, f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Each case starts on a new page, so the viewer has to be pointed at it and the layer
        // painted again before the marquee makes the starting selection.
        Restart();
        selection_->journal = journal_;
        selection_->pageId = page_->PageId();
        WriteLayer(*CurrentLayer(), pixels);
        Gesture(*Make<MarqueeTool>(), {{S::Press, {40, 20}}, {S::Move, {90, 60}}, {S::Release, {90, 60}}});
        Composite();
        ASSERT_EQ(Coverage(), start);
        const std::vector<Rgba> layerBefore = ReadLayer(*CurrentLayer());

        const auto wand = Make<MagicWandTool>();
        // Without smoothing the fill is 0 or 255 at each pixel, which the byte-for-byte comparison
        // with the CPU reference needs.
        wand->SetSmoothEdges(false);
        // Set after the wand is made: the tool has to ask for the operation when pressed, not keep
        // the one it was made with.
        selection_->operation = c.operation;
        PointerEventConsumerRef out;
        // The wand selects within the press itself. The mask is read right after, with no
        // Composite() between, unlike the dragged tools.
        EXPECT_EQ(wand->Press(ContactAt(view_, {30, 30}), out), MagicWandOutcome::Selected);
        std::vector<std::uint8_t> want(block.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            want[i] = c.merge(start[i], block[i]);
        }
        EXPECT_EQ(Coverage(), want);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Coverage(), start);
        // Only the selection may change: the undo must leave the painted layer as it was before
        // the wand.
        EXPECT_EQ(ReadLayer(*CurrentLayer()), layerBefore);
    }
}

TEST_F(SelectionToolsTest, TheToolStateMakesTheSelectionToolsAndPolyLassoMeansTheLasso) {
    // The makers must be registered before the broker creates its default tools, which come from
    // them.
    RegisterSelectionTools();
    ToolStateBroker broker;
    ASSERT_TRUE(broker.CreateDefaultTools(viewer_, graphics_, {}, selection_, HubPtr()));
    EXPECT_NE(dynamic_cast<MarqueeTool*>(broker.ToolAt(ToolPosition::kMarquee).get()), nullptr);
    EXPECT_NE(dynamic_cast<EllipticalMarqueeTool*>(broker.ToolAt(21).get()), nullptr);
    EXPECT_NE(dynamic_cast<LassoTool*>(broker.ToolAt(ToolPosition::kLasso).get()), nullptr);
    EXPECT_NE(dynamic_cast<PolyLassoTool*>(broker.ToolAt(ToolPosition::kPolyLasso).get()), nullptr);
    EXPECT_NE(dynamic_cast<MagicWandTool*>(broker.ToolAt(19).get()), nullptr);
    broker.SetCurrentTool(ToolPosition::kPolyLasso, true, true);
    // The poly lasso has its own position and its own class, but the broker reports its type as
    // Lasso, so code that asks for the type cannot tell the two apart.
    EXPECT_EQ(broker.GetCurrentToolType(), ToolType::Lasso);
    // The registered maker belongs to the class, not to this broker, and would outlive the test;
    // an empty one keeps it from reaching later tests in the same process.
    ToolStateBroker::RegisterToolMaker({});
}

}  // namespace
}  // namespace tamborelle::testing
