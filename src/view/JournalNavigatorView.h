// JournalNavigatorView: the journal and page browser. It shows the journals as a
// row of covers (journal picking), zooms into the current one, which then lies
// open as a book whose pages turn (page turning), and hands over to the viewer's
// page editing. The interface thread owns its state and publishes whole snapshots
// that the render thread draws.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/color/TRGBColor.h"
#include "core/geometry/DoublePoint.h"
#include "core/geometry/DoubleRect.h"
#include "input/PointerEventConsumer.h"
#include "platform/threading/LeveledMutex.h"
#include "view/JournalAnimator.h"
#include "view/JournalNavigatorGeometry.h"
#include "view/JournalNavigatorLinks.h"
#include "view/LockFreeQueue.h"
#include "view/TextElement.h"
#include "view/TextSurface.h"

namespace tamborelle {

class GPUCPUTexture2D;
class GPUContext;
class GPUPixelShader;
class GPUResources;
class GPUShaderConstantBuffer;
class GPUVertexBuffer;
class Journal;
class JournalNavigatorEventConsumer;
class JournalNavigatorGestureRouter;
class TamborelleDocument;

// A key press as the viewer's key handling hands it on.
struct NavigatorKey {
    static constexpr int kTab = 0x09;
    static constexpr int kEscape = 0x1B;
    static constexpr int kLeft = 0x25;
    static constexpr int kUp = 0x26;
    static constexpr int kRight = 0x27;
    static constexpr int kF8 = 0x77;
    int virtualKey = 0;
    bool noModifier = true;   // no modifier key is held
    bool shiftAlone = false;  // Shift and nothing else is held
};

class JournalNavigatorView final : public JournalAnimatorNavigatorLink,
                                   public std::enable_shared_from_this<JournalNavigatorView> {
    struct Passkey {};

  public:
    // Zooms between the covers and the book take 0.4 s, or the part of it still to
    // go, but never less than this.
    static constexpr double kZoomDuration = 0.4;
    static constexpr double kShortestZoom = 0.001;

    struct RenderState {
        DoubleRect bounds;  // DIPs
        std::shared_ptr<Journal> journal;
        std::shared_ptr<TamborelleDocument> page;
        std::vector<DoubleRect> coverRects;  // pixels, one per cover in row order
        DoublePoint pageOrigin;              // DIPs
        DoublePoint pageSize;                // page pixels
        DoubleRect layoutBounds;             // DIPs
        DoubleRect pixelRect;                // whole pixels
        float displayZoom = 1.0f;
        NavigatorZoomLevels levels;
        float coverScroll = 0.0f;  // pixels
        float zoom = 0.0625f;
        float snapZoom = 0.0625f;
        float pageTurnPosition = 0.0f;  // 0 right half, 1 left half
        std::uint32_t currentPageId = 0;
    };
    using RenderStateLockFreeQueue = LockFreeQueue<RenderState>;

    // The hub may be null (96 DPI, no GPU mutex, no redraw flag); the clock
    // defaults to the hub's frame timer, or to a steady clock without a hub.
    static std::shared_ptr<JournalNavigatorView> Create(std::shared_ptr<JournalNavigatorViewerLink> viewer,
                                                        std::shared_ptr<GPUResources> hub,
                                                        AnimationClock clock = {});
    JournalNavigatorView(Passkey, std::shared_ptr<JournalNavigatorViewerLink> viewer,
                         std::shared_ptr<GPUResources> hub, AnimationClock clock);

    // ---- Layout ----
    void SetViewBounds(const DoubleRect& bounds);
    void SetJournalAndPage(std::shared_ptr<Journal> journal, std::shared_ptr<TamborelleDocument> page,
                           std::uint32_t pageId);
    void ResetLayout();
    // The cover row for the list position (-1: none) of the journals to show.
    void LayoutJournalCovers(std::int64_t position, std::vector<DoubleRect>& out) const;

    // ---- Modes ----
    void ShowJournalPicking();
    void ShowPageTurning(bool complete);
    void EnterPageEditing();
    void ResumePageTurning();
    void ApplyZoom(float zoom, const DoublePoint& translation, const DoublePoint& focus, bool& changed);

    // ---- Journal selection ----
    void SelectJournalAt(std::size_t position, bool open);
    void SelectNextJournal();
    void SelectPreviousJournal();

    // ---- Animation and publishing ----
    void StopAnimation(bool complete);
    // Steps the running animation once (interface thread).
    void DispatchAnimationToUIThread();
    void PublishRenderState();
    // Render thread: takes the newest snapshot; true when one was there.
    bool ReadRenderState();
    const std::shared_ptr<JournalAnimator>& Animator() const { return animator_; }

    // ---- Input ----
    void OnCoverTapped(const DoublePoint& tapDips);
    // A tap in the open book or in the transition, by mode.
    void OnTapped(const DoublePoint& tapDips);
    // The start, steps and end of a one- or two-finger manipulation (or the wheel).
    void OnManipulationStarted(const DoublePoint& positionDips);
    struct ManipulationStep {
        DoublePoint position;               // DIPs
        DoublePoint cumulativeTranslation;  // DIPs
        float cumulativeScale = 1.0f;
        DoublePoint deltaTranslation;  // DIPs
        float deltaScale = 1.0f;
        int contacts = 1;        // touch contacts down (0 for the wheel)
        bool plainTouch = true;  // a touch device or the wheel
        bool touchWithoutContactRect = false;
        bool inertial = false;  // the recognizer runs its inertia
    };
    void OnManipulationUpdated(const ManipulationStep& step);
    void FinishManipulation(const DoublePoint& positionDips);
    void SettleZoom();
    bool HandleKeyDown(const NavigatorKey& key);
    // A pen, mouse or plain touch press in the open book; true when it took the
    // contact (out holds its consumer).
    bool BeginPageTurnContact(const PointerSample& sample, PointerEventConsumerRef& out);
    // A page-turn drag at position (0..1) in the direction; finished settles it.
    void SetPageTurn(float position, bool forward, bool finished);

    // ---- Render thread ----
    // Each draws the published state in its mode (journal picking, the transition,
    // the open book) and returns whether another frame is wanted. The journal and
    // page are the viewer's current ones; the loading texture stands in for a page
    // that cannot be drawn yet.
    bool DrawJournalPicking(const std::shared_ptr<GPUContext>& context);
    bool DrawTransition(const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                        const std::shared_ptr<Journal>& journal,
                        const std::shared_ptr<TamborelleDocument>& page,
                        const std::shared_ptr<GPUContext>& context);
    bool DrawPageTurning(std::uint32_t displayRotation,
                         const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                         const std::shared_ptr<Journal>& journal,
                         const std::shared_ptr<TamborelleDocument>& page,
                         const std::shared_ptr<GPUContext>& context);
    // Called by the viewer with its own device resources; the flag tells a
    // re-creation on the same device from a first creation.
    void CreateDeviceResources(bool recreate);
    void ReleaseDeviceResources();
    bool DeviceReady() const { return deviceReady_.load(); }

    // The pieces of a frame (render thread, renderMutex held).
    void DrawBackgroundAndBook(NavigatorViewMode mode, const DoubleRect& pageRect, GPUContext& context);
    void DrawShadow(const DoublePoint& offset, double blur, const DoubleRect& rect, const DoubleRect& clip,
                    GPUContext& context);
    void DrawJournalCovers(GPUContext& context);
    void DrawJournalTitle();
    void DrawPageTitle();
    // Each returns whether the loading placeholder stood in for a page.
    bool DrawCoverOpening(const DoubleRect& target, const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                          const std::shared_ptr<GPUContext>& context);
    bool DrawPageTurn(const std::shared_ptr<TamborelleDocument>& a,
                      const std::shared_ptr<TamborelleDocument>& b, const DoubleRect& pageRect, double t,
                      const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                      const std::shared_ptr<GPUContext>& context);
    static double FoldedWidth(double t, double width) { return ::tamborelle::FoldedWidth(t, width); }
    const TextElement& JournalTitle() const { return journalTitle_; }
    const TextElement& PageTitle() const { return pageTitle_; }
    const TextElement& PageCounter() const { return pageCounter_; }

    // ---- Touch input ----
    // A press the viewer routes to the navigator (outside page editing).
    void OnPointerPressed(const PointerSample& sample, PointerEventConsumerRef& out);
    bool OnPointerReleased(const PointerSample& sample, PointerEventConsumerRef& out);
    bool OnPointerCanceled(const PointerSample& sample, PointerEventConsumerRef& out);
    // A moved sample of a bound touch contact (from its event consumer).
    void OnContactMoved(const PointerSample& sample);
    void OnManipulationCompleted(const DoublePoint& positionDips, float cumulativeScale);
    // A fresh router, rotation on only on a qualified GPU.
    void CreateGestureRouter(bool rotate = false);
    const std::shared_ptr<JournalNavigatorGestureRouter>& GestureRouter() const { return gestureRouter_; }
    bool Scrolling() const { return scrolling_; }
    bool ContactActive() const { return contactActive_; }
    int ContactCount() const { return contactCount_; }

    // ---- JournalAnimatorNavigatorLink ----
    void SetCoverScrollOffset(float offset) override;
    void SetZoomAboutPoint(float zoom, const DoublePoint& centre) override;

    // ---- Read access (the interface thread's state, the render thread's copy) ----
    const RenderState& State() const { return state_; }
    const RenderState& DrawnState() const { return renderState_; }
    float Transition() const { return transition_; }
    bool TurnForward() const { return turnForward_; }
    bool TurnInProgress() const { return turnInProgress_; }
    int StatePublished() const { return statePublished_.load(); }
    double Dpi() const;
    // The open page in DIPs.
    DoubleRect OpenPageDips() const;

    // Pixel sizes, raw DIP numbers until the view bounds are applied.
    const DoublePoint& shadowOffset() const { return shadowOffset_; }
    float shadowBlur() const { return shadowBlur_; }
    float coverGap() const { return coverGap_; }
    float foreEdgeWidth() const { return foreEdgeWidth_; }
    const TRGBColor& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const TRGBColor& value) { backgroundColor_ = value; }

  private:
    void Redraw() const;
    // Frame steps 1 to 4: the newest state, the readiness test, the page
    // rectangle and the scissor; false when nothing is to be drawn.
    bool BeginFrame(GPUContext& context, DoubleRect& pageRect);
    void EndFrame(GPUContext& context);
    // The frame of a mode: steps 1 to 4, the background and book, the body on the
    // page rectangle (its result is the frame's), and the end of the frame.
    template <typename Body>
    bool DrawFrame(NavigatorViewMode mode, const std::shared_ptr<GPUContext>& context, Body&& body);
    // The page (or a part of it) through the journal's and the page's locks;
    // false when it could not be drawn.
    bool DrawGuardedComposite(const std::shared_ptr<TamborelleDocument>& page, const DoubleRect* source,
                              const DoubleRect& destination, std::uint32_t displayRotation,
                              const std::shared_ptr<GPUContext>& context);
    bool DrawGuardedQuad(const std::shared_ptr<TamborelleDocument>& page, const DoubleRect& source,
                         const DoubleQuad& destination, const std::shared_ptr<GPUContext>& context);
    void DrawPlaceholder(const std::shared_ptr<GPUCPUTexture2D>& loadingTexture,
                         const DoubleRect& destination, GPUContext& context);
    void DrawPlaceholderQuad(const std::shared_ptr<GPUCPUTexture2D>& loadingTexture, const DoubleQuad& quad,
                             GPUContext& context);
    // The cover texture of the journal: cover 0 is its own cover image (made on
    // the context when first drawn), cover n the viewer's entry n - 1; the
    // default cover, when asked for, where that has no texture. Reads the
    // journal under its lock and never changes it.
    std::shared_ptr<GPUTexture2D> CoverTextureOf(Journal& journal, GPUContext& context,
                                                 bool fallBackToDefault);
    std::array<double, 2> OutputSize() const;
    std::array<double, 2> RenderTargetSize() const;
    DoubleRect TitleRect() const;
    // Feeds the recorded touch samples to the page-turn consumer as moves.
    void FeedRecordedSamples();
    void DropTurnConsumer();
    // The sample ends the gesture's one tracked contact (in journal picking, or a
    // touch with a contact rectangle).
    bool EndsTrackedContact(const PointerSample& sample) const;
    // Runs the work holding the hub's GPU mutex (without a hub, just runs it).
    void UnderGPUMutex(const std::function<void()>& work);
    CoverRowMetrics RowMetrics() const;
    std::vector<std::shared_ptr<Journal>> Journals() const;
    std::int64_t PositionOf(const std::shared_ptr<Journal>& journal) const;
    void ApplyJournalLayout();  // pageSize, layoutBounds, pixelRect, zoom levels
    void StartZoom(float from, float to, const DoublePoint& centre, double duration);
    DoublePoint BoundsCentre() const { return state_.bounds.Center(); }
    void SettleOnNearestCover();
    void RequestResidency(const std::shared_ptr<Journal>& journal,
                          const std::shared_ptr<TamborelleDocument>& page);

    std::shared_ptr<GPUResources> hub_;
    std::shared_ptr<JournalNavigatorViewerLink> viewer_;
    AnimationClock clock_;
    RenderState state_;
    RenderState renderState_;
    std::atomic<int> statePublished_{1};
    std::atomic<int> stateDrawn_{0};
    std::atomic<bool> viewReady_{false};
    bool stateReceived_ = false;
    RenderStateLockFreeQueue renderStateQueue_;
    float transition_ = 0.0f;
    bool turnForward_ = true;
    bool turnInProgress_ = false;
    std::shared_ptr<JournalAnimator> animator_;

    // Contact bookkeeping.
    bool scrolling_ = false;
    bool zooming_ = false;
    bool contactActive_ = false;
    int contactCount_ = 0;
    DoublePoint manipulationStart_;
    std::shared_ptr<JournalNavigatorGestureRouter> gestureRouter_;
    PointerEventConsumerRef turnConsumer_;
    std::vector<PointerSample> recordedSamples_;
    PointerSample releaseSample_;
    bool releaseRecorded_ = false;
    std::uint32_t trackedPointerId_ = 0;
    bool contactCanceled_ = false;

    // Render-thread resources.
    std::shared_ptr<GPUShaderConstantBuffer> backgroundConstants_;
    std::array<float, 16> lastBackgroundConstants_{};
    std::shared_ptr<GPUShaderConstantBuffer> shadowConstants_;
    float lastShadowBlur_ = -1.0f;
    std::shared_ptr<GPUPixelShader> foreEdgeShader_;
    // One block per fore edge (left, right): an unchanged book uploads neither.
    std::array<std::shared_ptr<GPUShaderConstantBuffer>, 2> foreEdgeConstants_;
    // Slots 0-3 shadow bands, 4-7 shadow corners, 8-9 fore edges, 10-13
    // background bands, 14 the whole-view background.
    std::array<std::shared_ptr<GPUVertexBuffer>, 15> quadBuffers_;
    TextSurface journalTitleSurface_;
    // What a title was last laid out from: the same again keeps its layout
    // and its picture (no upload per frame).
    struct TitleInputs {
        DoubleRect bounds;
        std::u16string text;
        float size = 0.0f;
        float opacity = 0.0f;
        double top = 0.0;
        bool operator==(const TitleInputs&) const = default;
    };
    TitleInputs journalTitleInputs_;
    TitleInputs pageTitleInputs_;
    TitleInputs pageCounterInputs_;
    TextElement journalTitle_;
    TextSurface pageTitleSurface_;
    TextElement pageTitle_;
    TextElement pageCounter_;
    std::atomic<bool> deviceReady_{false};
    platform::LeveledMutex<platform::LockLevel::ViewTitles> titleMutex_;

    platform::LeveledRecursiveMutex<platform::LockLevel::View> renderMutex_;

    // The sizes and the backdrop colour read through the accessors above.
    DoublePoint shadowOffset_{8.0, 8.0};
    float shadowBlur_ = 64.0f;
    float coverGap_ = 50.0f;
    float foreEdgeWidth_ = 48.0f;
    TRGBColor backgroundColor_{0.27f, 0.27f, 0.27f};
};

}  // namespace tamborelle
