// The canvas view's drawing-aid overlays: made once through the factory when
// the device resources first appear (and not at all without a qualifying GPU),
// visited in the order each call wants, the stencil, frisket and transform
// calls, and whether the dial's origin may be dragged.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "view/CanvasOverlayFactory.h"
#include "view/CanvasView.h"
#include "view/CanvasViewFixture.h"
#include "view/FakeCanvasInput.h"

namespace tamborelle {
namespace {

// Shared by the fakes: the names of the overlays in the order they were asked.
using CallLog = std::vector<std::string>;

// The behaviour every fake shares, on top of the overlay base it stands in for.
template <typename Base>
class Fake : public Base {
  public:
    // All fakes of one factory hold a reference to that factory's single log, so the order of
    // names across different overlays can be compared. Because a fake makes itself visible here, a
    // later reading of Visible() as false shows that the view hid it, not that it was never shown.
    Fake(std::shared_ptr<GPUResources> hub, std::string overlayName, CallLog& log)
        : Base(std::move(hub)), name(std::move(overlayName)), log_(log) {
        // Shown from the start, as a real overlay may be.
        ViewOverlay::SetVisible(true);
    }
    void CreateDeviceResources() override { ++created; }
    void ReleaseDeviceResources() override { ++released; }
    void ConfigureGestures() override { ++gestureSetups; }
    // Counts the call and still runs the base version, so whatever the base does on a refresh is
    // kept.
    void Refresh() override {
        ++refreshes;
        ViewOverlay::Refresh();
    }
    bool HitTestPoint(const DoublePoint&) const override { return hit; }
    bool IsInteracting() const override { return interacting; }
    // Render and Update push the same name, so an overlay that got both calls in one frame would
    // appear twice in the log.
    void Render(GPUContext&) override { log_.push_back(name); }
    void Update() override { log_.push_back(name); }

    std::string name;
    int created = 0, released = 0, gestureSetups = 0, refreshes = 0;
    bool hit = false;
    bool interacting = false;

  private:
    // Not owned: the log lives in the FakeFactory, which must stay alive as long as a fake can
    // still be drawn.
    CallLog& log_;
};

class FakeStencil final : public Fake<CanvasStencilOverlay> {
  public:
    using Fake::Fake;
    // Only records the argument. Visible() does not change here, so tests check the forwarded
    // calls through this list and not through the overlay's visibility.
    void ShowStencil(bool visible) override { shown.push_back(visible); }
    void SetSnapBehavior(std::int32_t kind) override { snapKinds.push_back(kind); }
    std::vector<bool> shown;
    std::vector<std::int32_t> snapKinds;
};

class FakeFrisket final : public Fake<CanvasFrisketOverlay> {
  public:
    using Fake::Fake;
    void ShowFrisket(bool visible) override { shown.push_back(visible); }
    std::shared_ptr<GPUShaderConstantBuffer> CompositeMaskConstants() const override { return nullptr; }
    std::vector<bool> shown;
};

class FakeTransform final : public Fake<CanvasTransformOverlay> {
  public:
    using Fake::Fake;
    bool IsTransforming() const override { return transforming; }
    // Starts true so that a transform counts as running as soon as the overlay exists; tests flip
    // it to see whether the view asks the overlay.
    bool transforming = true;
};

// Hands the view its overlays and keeps a shared pointer to the latest of each kind, so a test can
// set flags and read counters on the very object the view uses, even after the view has dropped
// it.
class FakeFactory final : public CanvasOverlayFactory {
  public:
    explicit FakeFactory(std::shared_ptr<GPUResources> hub) : hub_(std::move(hub)) {}

    std::shared_ptr<ViewOverlay> MakeSymmetryOverlay(CanvasView&) override {
        ++made;
        return symmetry = std::make_shared<Fake<ViewOverlay>>(hub_, "symmetry", log);
    }
    std::shared_ptr<CanvasStencilOverlay> MakeStencilOverlay(CanvasView&) override {
        ++made;
        return stencil = std::make_shared<FakeStencil>(hub_, "stencil", log);
    }
    std::shared_ptr<CanvasFrisketOverlay> MakeFrisketOverlay(CanvasView&) override {
        ++made;
        return frisket = std::make_shared<FakeFrisket>(hub_, "frisket", log);
    }
    std::shared_ptr<ViewOverlay> MakePaperTextureOverlay(CanvasView&) override {
        ++made;
        return paper = std::make_shared<Fake<ViewOverlay>>(hub_, "paper", log);
    }
    // Does not add to made, which therefore counts just the four drawing aids. When unavailable it
    // returns null and leaves the transform member pointing at any overlay made earlier.
    std::shared_ptr<CanvasTransformOverlay> MakeTransformOverlay(CanvasView&) override {
        if (!transformAvailable) {
            return nullptr;
        }
        return transform = std::make_shared<FakeTransform>(hub_, "transform", log);
    }

    // Declared before the overlay pointers, so it is destroyed after them and their references to
    // it do not outlive it through this object.
    CallLog log;
    int made = 0;
    bool transformAvailable = true;
    std::shared_ptr<Fake<ViewOverlay>> symmetry, paper;
    std::shared_ptr<FakeStencil> stencil;
    std::shared_ptr<FakeFrisket> frisket;
    std::shared_ptr<FakeTransform> transform;

  private:
    std::shared_ptr<GPUResources> hub_;
};

class CanvasViewOverlaysTest : public test::CanvasViewGLTest {
  protected:
    // The order matters: the base set-up creates the hub that HubReference reads, and both
    // overlayFactory_ and the journal must be in place before MakeView passes them to the view.
    void SetUp() override {
        CanvasViewGLTest::SetUp();
        factory_ = std::make_shared<FakeFactory>(HubReference());
        overlayFactory_ = factory_;
        MakePage(256, 192, true);
        MakeView();
    }

    // The four drawing aids without the transform overlay, which exists only after BeginTransform.
    // The raw pointers stay valid while the factory holds the overlays.
    std::vector<ViewOverlay*> All() const {
        return {factory_->symmetry.get(), factory_->stencil.get(), factory_->frisket.get(),
                factory_->paper.get()};
    }

    std::shared_ptr<FakeFactory> factory_;
};

TEST_F(CanvasViewOverlaysTest, TheDrawingAidsAreMadeOnceWithTheDeviceAndStartHiddenButThePaper) {
    // Symmetry, stencil, frisket and paper give 4; a transform overlay would not show in this
    // count.
    EXPECT_EQ(factory_->made, 4);
    for (ViewOverlay* overlay : All()) {
        ASSERT_NE(overlay, nullptr);
        // Each follows the view from the start.
        EXPECT_EQ(overlay->PageToDevice(), view_->Transform().PageToDevice());
    }
    EXPECT_FALSE(factory_->symmetry->Visible());
    EXPECT_FALSE(factory_->stencil->Visible());
    EXPECT_FALSE(factory_->frisket->Visible());
    EXPECT_TRUE(factory_->paper->Visible());
    EXPECT_GE(factory_->stencil->created, 1);
    EXPECT_EQ(factory_->stencil->gestureSetups, 1);
    EXPECT_EQ(view_->OverlayIn(CanvasOverlayRole::Stencil), factory_->stencil);

    // Made again only for overlays that do not exist yet.
    view_->CreateOverlays();
    {
        // The GPU mutex is held for both calls, as in MakeView. The same overlay objects go
        // through release and creation, so made stays 4 while released becomes 1.
        std::lock_guard gpu(Hub().Device().GPUMutex());
        view_->ReleaseDeviceResources();
        view_->CreateDeviceResources(false);
    }
    EXPECT_EQ(factory_->made, 4);
    EXPECT_EQ(factory_->stencil->released, 1);

    // No overlay at all while the GPU does not qualify.
    auto other = std::make_shared<FakeFactory>(HubReference());
    std::shared_ptr<CanvasView> second = CanvasView::Create(1, viewer_, HubReference());
    second->SetOverlayFactory(other);
    // The readiness flags belong to the hub that view_ also uses, so the flag is cleared only
    // around this one call and set again straight after.
    Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, false);
    second->CreateOverlays();
    Hub().Readiness().Set(GPUReadyFlag::BasicShadersReady, true);
    EXPECT_EQ(other->made, 0);
    EXPECT_EQ(second->OverlayIn(CanvasOverlayRole::Symmetry), nullptr);
}

TEST_F(CanvasViewOverlaysTest, EachCallVisitsTheOverlaysInItsOrder) {
    // Without this there would be no transform overlay to draw, hit or set up gestures on.
    ASSERT_TRUE(view_->BeginTransform());
    for (ViewOverlay* overlay : All()) {
        overlay->SetVisible(true);
    }
    EXPECT_TRUE(factory_->transform->Visible());
    // Drops names logged before this point, since the whole log is compared below.
    factory_->log.clear();
    DrawFrame();
    // Exactly the reverse of the hit test order below: the overlay drawn last, on top, is the
    // first to be hit.
    EXPECT_EQ(factory_->log, (CallLog{"paper", "stencil", "frisket", "symmetry", "transform"}));

    // The point hit test: transform, symmetry, frisket, stencil, paper texture.
    struct Case {
        // Only membership counts, not the order written here: {"stencil", "frisket"} still expects
        // "frisket", because the view's own order decides.
        std::vector<std::string> hit;
        std::string first;  // empty: none
    };
    const Case cases[] = {
        {{"transform", "symmetry", "frisket", "stencil", "paper"}, "transform"},
        {{"symmetry", "stencil", "paper"}, "symmetry"},
        {{"stencil", "frisket"}, "frisket"},
        {{"paper", "stencil"}, "stencil"},
        {{"paper"}, "paper"},
        {{}, ""},
    };
    // Keyed by the base pointer, as OverlayAtPoint returns one. An overlay missing from this map
    // would make names.at throw.
    const std::map<const ViewOverlay*, std::string> names{{factory_->transform.get(), "transform"},
                                                          {factory_->symmetry.get(), "symmetry"},
                                                          {factory_->frisket.get(), "frisket"},
                                                          {factory_->stencil.get(), "stencil"},
                                                          {factory_->paper.get(), "paper"}};
    for (const Case& k : cases) {
        const auto hits = [&](const std::string& name) {
            return std::find(k.hit.begin(), k.hit.end(), name) != k.hit.end();
        };
        // All five flags are written for each case, so a hit from the previous case cannot carry
        // over.
        factory_->symmetry->hit = hits("symmetry");
        factory_->paper->hit = hits("paper");
        factory_->stencil->hit = hits("stencil");
        factory_->frisket->hit = hits("frisket");
        factory_->transform->hit = hits("transform");
        // The fakes ignore the coordinates, so the flags alone decide the result. A null result
        // becomes the empty string, which the last case expects.
        const std::shared_ptr<ViewOverlay> first = view_->OverlayAtPoint({100.0, 100.0});
        EXPECT_EQ(first ? names.at(first.get()) : std::string(), k.first) << k.first;
    }

    // A new gesture router has every overlay set up its gestures again.
    view_->RecreateGestureRouter();
    // One set-up from when the overlay was made plus one from the new router gives 2, for the
    // transform overlay as well.
    EXPECT_EQ(factory_->stencil->gestureSetups, 2);
    EXPECT_EQ(factory_->transform->gestureSetups, 2);
}

TEST_F(CanvasViewOverlaysTest, StencilAndFrisketChoicesGoToTheirOverlays) {
    view_->SetStencilVisible(true);
    view_->SetStencilSnapBehavior(3);
    view_->SetFrisketVisible(false);
    // Comparing whole lists also proves that each choice arrived exactly once and that nothing was
    // forwarded during set-up.
    EXPECT_EQ(factory_->stencil->shown, (std::vector<bool>{true}));
    EXPECT_EQ(factory_->stencil->snapKinds, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(factory_->frisket->shown, (std::vector<bool>{false}));
    EXPECT_GE(factory_->stencil->refreshes, 1);
    EXPECT_GE(factory_->frisket->refreshes, 1);
}

TEST_F(CanvasViewOverlaysTest, TheTransformOverlayLivesFromBeginToEndTransform) {
    EXPECT_FALSE(view_->IsTransforming());
    ASSERT_TRUE(view_->BeginTransform());
    ASSERT_NE(factory_->transform, nullptr);
    EXPECT_EQ(factory_->transform->PageToDevice(), view_->Transform().PageToDevice());
    EXPECT_TRUE(view_->IsTransforming());
    // The overlay still exists here, so the false result must come from its own answer and not
    // from its absence.
    factory_->transform->transforming = false;
    EXPECT_FALSE(view_->IsTransforming());

    const std::shared_ptr<FakeTransform> transform = factory_->transform;
    view_->EndTransform();
    EXPECT_EQ(view_->OverlayIn(CanvasOverlayRole::Transform), nullptr);
    EXPECT_EQ(transform->released, 1);
    // The ended overlay claims to be transforming again, which shows that the view no longer
    // consults it.
    transform->transforming = true;
    EXPECT_FALSE(view_->IsTransforming());
    factory_->log.clear();
    DrawFrame();
    // Counts one name instead of comparing the log, because the other overlays may draw in this
    // frame too.
    EXPECT_EQ(std::count(factory_->log.begin(), factory_->log.end(), "transform"), 0);

    // The factory now returns null, and BeginTransform has to report that as failure.
    factory_->transformAvailable = false;
    EXPECT_FALSE(view_->BeginTransform());
}

TEST_F(CanvasViewOverlaysTest, TheOriginMovesOnlyWhenNothingElseIsGoingOn) {
    auto input = std::make_shared<test::FakeCanvasInput>();
    view_->SetInputLink(input);
    EXPECT_TRUE(view_->CanMoveCanvasOrigin());
    struct Case {
        const char* what;
        // A plain function pointer, which works because the lambdas capture nothing; all they
        // touch comes in as parameters. Passing true sets up the blocking condition, so "tool
        // refuses" stores the negated value.
        void (*set)(test::FakeCanvasInput&, FakeFactory&, CanvasView&, bool);
    };
    const Case cases[] = {
        {"tool busy", [](test::FakeCanvasInput& i, FakeFactory&, CanvasView&, bool on) { i.toolBusy = on; }},
        {"tool refuses",
         [](test::FakeCanvasInput& i, FakeFactory&, CanvasView&, bool on) { i.toolAllowsOriginMove = !on; }},
        {"overlay interacting",
         [](test::FakeCanvasInput&, FakeFactory& f, CanvasView&, bool on) { f.stencil->interacting = on; }},
        {"touch gesture",
         [](test::FakeCanvasInput&, FakeFactory&, CanvasView& v, bool on) { v.SetTouchGestureActive(on); }},
    };
    // Each condition is switched on alone and then off again, so a failure points to that
    // condition and the next case starts from a state in which the origin may move.
    for (const Case& k : cases) {
        k.set(*input, *factory_, *view_, true);
        EXPECT_FALSE(view_->CanMoveCanvasOrigin()) << k.what;
        k.set(*input, *factory_, *view_, false);
        EXPECT_TRUE(view_->CanMoveCanvasOrigin()) << k.what;
    }
}

}  // namespace
}  // namespace tamborelle
