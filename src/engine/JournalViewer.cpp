// The journal viewer: construction and initialisation, frame composition by
// view mode, the pointer hook-up and the routing of a new contact.
#include "engine/JournalViewer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "brushes/TexturePalette.h"
#include "core/color/ColorPalette.h"
#include "core/color/TARGBColor.h"
#include "core/system/KeyState.h"
#include "engine/FrameStart.h"
#include "engine/JournalViewerLinks.h"
#include "engine/JournalViewerPost.h"
#include "engine/PaperChangeHandling.h"
#include "engine/UserPreferences.h"
#include "engine/ViewerContactRouter.h"
#include "engine/ViewerOverlaySearch.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPURendererLink.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "input/PointerDeviceManager.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "platform/diagnostics/FailureReport.h"
#include "platform/gl/GLImmediateContext.h"
#include "platform/gl/GLSwapChain.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/FireAndForget.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// ---- State and construction ----

std::shared_ptr<JournalViewer> JournalViewer::Create(JournalViewerServices services) {
    // The viewer is finished here and not in its constructor because the links take a shared
    // pointer to it, which does not exist until make_shared returns. The forwarder is made first,
    // as the stroke builder is given it.
    auto viewer = std::make_shared<JournalViewer>(Passkey{}, std::move(services));
    auto links = std::make_unique<JournalViewerLinks>();
    links->forwarder = std::make_shared<JournalViewerForwarder>(viewer);
    links->graphics = std::make_shared<ViewerGraphicsLink>(viewer);
    links->strokes = std::make_shared<PageStrokeBuilder>(viewer, links->forwarder);
    links->overlays = std::make_shared<ViewerOverlayLink>(viewer);
    viewer->links_ = std::move(links);
    viewer->links_->input = std::make_shared<ViewerInputLink>(viewer, viewer->pointerDevices_);
    viewer->RegisterDeviceListener();
    return viewer;
}

// A missing journal list, preferences link, shell or tool broker is replaced by a default, so
// later code can call them without one having been supplied. The menus, file picker, clipboard and
// camera are kept as given, even when empty. The hub has no replacement, and construction fails
// without it.
JournalViewer::JournalViewer(Passkey, JournalViewerServices services)
    : hub_(std::move(services.hub)),
      journals_(services.journals != nullptr ? services.journals : &JournalList::Global()),
      preferencesLink_(services.preferences ? std::move(services.preferences)
                                            : std::make_shared<NullViewerPreferencesLink>()),
      shell_(services.shell ? std::move(services.shell) : std::make_shared<NullViewerShellLink>()),
      popupMenus_(std::move(services.popupMenus)),
      filePicker_(std::move(services.filePicker)),
      clipboard_(std::move(services.clipboard)),
      camera_(std::move(services.camera)),
      colorPalette_(ColorPalette::Create()),
      texturePalette_(TexturePalette::Create()),
      overlayMakers_(std::move(services.overlayMakers)),
      tools_(services.tools ? std::move(services.tools) : std::make_shared<ToolStateBroker>()),
      pointerDevices_(std::make_shared<PointerDeviceManager>(std::move(services.pointerDevices),
                                                             std::move(services.penHaptics))),
      devices_(hub_),
      cursors_(mainView_, magnifierView_, *shell_, prefs_, [this] { RequestRedraw(); }) {
    if (!hub_) {
        throw std::invalid_argument("the journal viewer needs the GPU hub");
    }
    lastActivity_ = hub_->Clock().NowSeconds();
    // The speed dial's switches as a first start has them; the saved ones are read over them.
    const SpeedDialFlags speedDial = DefaultSpeedDialFlags();
    prefs_.speedDialOptions.assign(speedDial.begin(), speedDial.end());
    pagePaperExchange_ = std::make_shared<PagePaperExchange>(*this);
    texturePalette_->AddListener(pagePaperExchange_);
}

void JournalViewer::PagePaperExchange::TexturePaletteChanged(TexturePaletteChangeNotificationParticipant*,
                                                             TexturePalette& palette, int) {
    // A change may come under a leaf lock (a tool's presets): the page,
    // under the journal lock, takes the papers on the interface thread.
    if (viewer_.copyingPagePapers_ || viewer_.pagePapersPosted_.exchange(true)) {
        return;
    }
    (void)palette;
    viewer_.PostToInterface([](JournalViewer& viewer) {
        // Cleared before the papers are stored: a change that arrives during the storing then
        // posts another pass and is not lost.
        viewer.pagePapersPosted_ = false;
        PaperChangeHandling::StorePalettePapersInPage(
            *viewer.texturePalette_, viewer.session_.CurrentJournal(), viewer.session_.CurrentPage());
    });
}

JournalViewer::~JournalViewer() {
    // The exchange refers back to this viewer without owning it, so it must leave the palette
    // before the members it uses are gone.
    texturePalette_->RemoveListener(pagePaperExchange_);
    // The views hold GPU objects: they go under the GPU mutex.
    std::lock_guard gpu(hub_->Device().GPUMutex());
    // Reset by hand because the members' own destruction comes after this body, when the guard has
    // already released the mutex.
    magnifierView_.reset();
    mainView_.reset();
    navigator_.reset();
}

bool JournalViewer::GPUCapable() const {
    return tamborelle::GPUCapable(*hub_);
}

std::shared_ptr<JournalViewer> JournalViewer::LockedSelf() {
    // Raises std::bad_weak_ptr when the viewer is not held shared.
    return std::shared_ptr<JournalViewer>(weak_from_this());
}

void JournalViewer::Initialize() {
    // Without a device nothing is marked as done, and initializing_ keeps its value. A device that
    // is there but not capable ends the initialisation below, with no views made.
    if (!hub_->Readiness().Is(GPUReadyFlag::DeviceReady)) {
        return;
    }
    if (!GPUCapable()) {
        initializing_ = false;
        return;
    }
    // Holds the viewer for the whole run, and raises at once if it is not held shared, before any
    // view is made.
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    MakeNavigator();
    mainView_ = CanvasView::Create(0, links_->forwarder, hub_);
    SetUpViewOverlays(*mainView_);
    mainView_->SetInputLink(CanvasInputFor(mainView_));
    magnifierView_.reset();
    {
        // The lock covers the creation of the main view's device resources and no more; the steps
        // after it run without this guard.
        std::lock_guard gpu(hub_->Device().GPUMutex());
        mainView_->CreateDeviceResources(false);
    }
    CreateNavigatorDeviceResources(false);
    SurveyPointerDevices();
    LayOutViews();
    mainView_->SetVisible(true);
    tools_->CreateDefaultTools(links_->forwarder, links_->graphics, links_->strokes, links_->forwarder, hub_);
    MakeOverlays();
    try {
        preferencesLink_->Load(prefs_);
    } catch (...) {
        // What was read before the failure stays; the rest keeps its initial value.
        platform::ReportUnhandledException("Reading the preferences", std::current_exception());
    }
    // The colour well and the paper pot chosen last (the wells' colours come
    // with the page).
    if (colorPalette_ && tools_->ChosenColorWell() < colorPalette_->GetWellCount()) {
        colorPalette_->SetCurrentWellIndex(tools_->ChosenColorWell());
    }
    texturePalette_->RebuildTextures();
    texturePalette_->Select(tools_->ChosenPaperPot());
    // The load starts last, when views, tools and overlays exist, because with journals already in
    // memory it makes them ready before it returns.
    StartStartupLoad(self, false);
    initializing_ = false;
}

void JournalViewer::HandleDeviceCreated() {
    HandleDeviceCreated(false);
}

void JournalViewer::StartStartupLoad(std::shared_ptr<JournalViewer> viewer, bool) {
    JournalList& list = viewer->Journals();
    if (list.JournalsReady()) {
        viewer->ThreadSafeMakeJournalsReady();
        return;
    }
    auto load = list.LoadJournalsAsync(viewer->hub_);
    // The completion handler holds the viewer weakly: a load that outlasts the viewer neither
    // keeps it alive nor calls into it.
    std::weak_ptr<JournalViewer> weak = viewer;
    load.OnCompleted([weak] {
        if (const auto v = weak.lock()) {
            v->ThreadSafeMakeJournalsReady();
        }
    });
    // The load is moved away here, so the handler has to be attached before.
    platform::FireForget(std::move(load), "journals start-up load");
}

void JournalViewer::LayOutViews() {
    if (!mainView_) {
        return;
    }
    const DoubleRect bounds = hub_->Display().WindowBounds();
    // The view starts at the window's own corner, wherever the window is: bounds from 100 to 1100
    // across give a view from 0 to 1000.
    mainView_->SetViewRect({0.0, 0.0, bounds.Width(), bounds.Height()});
    LayOutNavigator();
}

void JournalViewer::UpdateForWindowSizeChange() {
    SurveyPointerDevices();
    LayOutViews();
    // Overlays are told after the views have their new rectangles, so one that measures itself
    // against a view does not see the old size.
    NotifyOverlays(&ViewOverlay::WindowBoundsDidChange, false);
    RequestRedraw();
}

void JournalViewer::SurveyPointerDevices() {
    const GPUDisplayMetrics& display = hub_->Display();
    const DoubleRect& window = display.WindowBounds();
    const std::array<float, 2>& target = display.RenderTargetSize();
    // The survey measures the DPI of a built-in pen; the display's DPI stays
    // the one the renderer was given (no pen here says it is built in).
    DoublePoint dpi{display.LogicalDpi(), display.LogicalDpi()};
    DoublePoint physicalSizeMm;
    pointerDevices_->RefreshDeviceMetrics({window.left, window.top, window.right, window.bottom},
                                          {target[0], target[1]}, dpi, physicalSizeMm);
}

void JournalViewer::RequestRedraw() {
    hub_->RequestRedraw();
}

void JournalViewer::StampActivity() {
    lastActivity_ = hub_->Clock().NowSeconds();
}

bool JournalViewer::OnInterfaceThread() const {
    return hub_->IsInterfaceThread();
}

std::optional<TRGBColor> JournalViewer::CurrentColor() const {
    if (!colorPalette_ || colorPalette_->GetWellCount() == 0) {
        return std::nullopt;
    }
    // The current index is held to the last well, so with 5 wells an index of 7 reads well 4. The
    // test for an empty palette above keeps the subtraction from wrapping.
    const auto index =
        std::min<std::size_t>(colorPalette_->GetCurrentWellIndex(), colorPalette_->GetWellCount() - 1);
    TARGBColor argb;
    colorPalette_->GetWell(index)->GetColor().ToARGB(argb);
    // The alpha of the well's colour is dropped.
    return TRGBColor(argb.red, argb.green, argb.blue);
}

void JournalViewer::SetCurrentColorHSL(const THSLColor& color) {
    if (!colorPalette_ || colorPalette_->GetWellCount() == 0) {
        return;
    }
    // Limited in the same way as in CurrentColor, so the well written is the one that is read
    // back.
    const auto& well = colorPalette_->GetWell(
        std::min<std::size_t>(colorPalette_->GetCurrentWellIndex(), colorPalette_->GetWellCount() - 1));
    well->SetColor(color);
    // Sent after the colour is set, so that a listener reading the well finds the new one.
    well->NotifyColorChanged(nullptr, 0);
    RequestRedraw();
}

// ---- Frame composition ----

void JournalViewer::SetFirstFrameCallback(std::function<void()> callback) {
    frames_.SetFirstFrameCallback(std::move(callback));
}

namespace {

// Posts the viewer's step to the interface thread unless one is posted
// already; the step clears posted when it runs.
void PostFrameStepOnce(std::weak_ptr<JournalViewer> weak, std::atomic<bool>& posted,
                       void (JournalViewer::*step)()) {
    // Setting and testing in one step keeps two callers from both posting.
    if (posted.exchange(true)) {
        return;
    }
    if (const auto dispatcher = platform::Dispatcher::Interface()) {
        // The flag belongs to the viewer, so the posted work does not carry a reference to it. If
        // the viewer is gone by then, nothing is touched.
        dispatcher->Post(platform::DispatchPriority::High, [weak = std::move(weak), step] {
            if (const auto viewer = weak.lock()) {
                ((*viewer).*step)();
            }
        });
    } else {
        // With no dispatcher nothing will run to clear the flag, so it is given back here and a
        // later frame can try again.
        posted.store(false);
    }
}

}  // namespace

bool JournalViewer::Render() {
    GPUResources& hub = *hub_;
    const TRGBColor background = prefs_.canvasBackground;
    // A frame that is not ready ends here with BeginFrame's own wish for another one. Nothing
    // below runs, so the first-frame mark and the splash wait as well.
    if (bool loading = false; !BeginFrame(hub, background, loading)) {
        return loading;
    }
    CompleteViewDeviceResources();
    const std::shared_ptr<GPUContext> context = hub.Device().ImmediateContext();
    bool drawAgain = false;
    bool pageShown = false;
    // Page editing draws the canvas views; every other mode the navigator.
    if (CurrentViewMode() == ViewMode::PageEditing && mainView_) {
        drawAgain = RenderPageEditing(context, background, pageShown);
        // After the frame (its first page frame already shown): a warm-up step.
        const bool warmUpRan = DrawStrokeWarmUpInFrame(context);
        // And the stroke textures of a page just opened, before its first stroke.
        PrepareStrokeTexturesInFrame(warmUpRan);
        // Strokes held while the page loaded are tried once a frame, and the
        // chrome slide steps one step a frame, each on the interface thread.
        if (strokesHeld_.load()) {
            // Frames are kept coming for as long as strokes are held, even while the earlier post
            // has not run yet.
            drawAgain = true;
            PostFrameStepOnce(weak_from_this(), heldStrokesPosted_, &JournalViewer::PaintHeldStrokes);
        }
        if (chromeSliding_.load()) {
            drawAgain = true;
            PostFrameStepOnce(weak_from_this(), chromeStepPosted_, &JournalViewer::StepChromeSlide);
        }
    } else {
        drawAgain = RenderNavigator(context);
        RenderModeOverlays(*context);
    }
    const DoubleRect& window = hub.Display().WindowBounds();
    // Drawn after either branch, so a tip lies above the overlays and the dial's ring.
    toolTip_.Draw(*context, hub_, {0.0, 0.0, window.Width(), window.Height()});
    frames_.MarkFrameDrawn();
    // Frames settle the journals on the interface thread until they are ready;
    // one request waits at a time.
    if (journalsPending_.load() != 0 && frames_.TakeReadinessPost()) {
        if (const auto dispatcher = platform::Dispatcher::Interface()) {
            dispatcher->Post(platform::DispatchPriority::High, [weak = weak_from_this()] {
                if (const auto viewer = weak.lock()) {
                    // Releases the request before the work, so a frame drawn during the pass can
                    // ask for another.
                    viewer->frames_.ReadinessPassStarted();
                    viewer->MakeJournalsReady();
                }
            });
        } else {
            // Without a dispatcher no pass will run, so the request is released here; otherwise no
            // later frame could take it.
            frames_.ReadinessPassStarted();
        }
    }
    // In page editing ready journals are not enough to end the splash: the main view must have
    // drawn its composite. In the other modes there is no page to wait for.
    const bool settledWithoutPage = AreJournalsReady() && CurrentViewMode() != ViewMode::PageEditing;
    if (pageShown || settledWithoutPage) {
        frames_.DismissSplashOnce();
    }
    return drawAgain;
}

bool JournalViewer::RenderChangedPart(bool& drawAgain) {
    drawAgain = false;
    GPUResources& hub = *hub_;
    const std::shared_ptr<platform::GLSwapChain>& output = hub.Device().Output();
    const std::shared_ptr<platform::GLImmediateContext>& gl = hub.Device().D3DContext();
    const std::shared_ptr<platform::GLTexture> target = hub.Device().BackBufferTargetView();
    // These states change more of the picture than the ring and the cursor, whose bounds are all
    // that is measured below, so they need the whole frame.
    if (!output || !gl || !target || CurrentViewMode() != ViewMode::PageEditing || !mainView_ ||
        magnifierView_ || chromeSliding_.load() || xRayVision_.load()) {
        return false;
    }
    const std::shared_ptr<ViewerDialMenu> dialMenu = frames_.RenderDialMenu(0);
    if (!dialMenu) {
        return false;
    }
    std::optional<DoubleRect> changed = dialMenu->RingChangedPixels();
    const std::optional<DoubleRect> cursor = mainView_->CursorChangedPixels();
    // An empty optional means the change could not be bounded, which differs from a rectangle with
    // no area: the first forces a whole frame, the second passes.
    if (!changed || !cursor) {
        return false;
    }
    changed->Union(*cursor);
    // Rounded outward so that a partly covered pixel is redrawn too, then held to the target:
    // edges at 10.2 and 20.1 become 10 and 21, and -3.5 becomes 0.
    const platform::GLRect clip{
        std::max(0, static_cast<std::int32_t>(std::floor(changed->left))),
        std::max(0, static_cast<std::int32_t>(std::floor(changed->top))),
        std::min(target->Width(), static_cast<std::int32_t>(std::ceil(changed->right))),
        std::min(target->Height(), static_cast<std::int32_t>(std::ceil(changed->bottom)))};
    // The last frame again, drawn anew only inside the clip (with nothing
    // changed, a copy alone: whichever back buffer is presented shows it).
    if (!output->CopyLastFrameToBack()) {
        return false;
    }
    // This counts as drawn, and drawAgain is still false, so no further frame is asked for.
    if (clip.right <= clip.left || clip.bottom <= clip.top) {
        return true;
    }
    gl->SetTargetClip(target, clip);
    try {
        // The ordinary frame code runs in full, its clear included; the clip is what keeps the
        // copied picture outside it.
        drawAgain = Render();
    } catch (...) {
        // Taken off before the exception goes on, or later frames would be cut to this rectangle.
        gl->ClearTargetClip();
        throw;
    }
    gl->ClearTargetClip();
    return true;
}

bool JournalViewer::RenderPageEditing(const std::shared_ptr<GPUContext>& context, const TRGBColor& background,
                                      bool& pageShown) {
    CanvasDrawInputs inputs;
    inputs.context = context;
    inputs.pasteboardColor = background;
    // Written under the GPU mutex the frame holds (the settings' bridge).
    inputs.interpolationFilter = prefs_.displayInterpolationFilter;
    inputs.tonalFilter = tonalFilter_.load();
    inputs.xRay = xRayVision_.load();
    if (inputs.xRay) {
        // The lens is the current tool's cursor circle round the pointer.
        const DoublePoint pointer{xRayPointerX_.load(), xRayPointerY_.load()};
        // The zoom is left open until the lens is asked for, since the same inputs serve both the
        // main view and the magnifier. The pointer is copied, so both work from one position even
        // if it moves meanwhile.
        inputs.xRayLens = [this, pointer](float zoom, DoublePoint& centre, float& radius) {
            tools_->GetCursorCircle(pointer, centre, radius, zoom);
        };
    }
    bool drawAgain = mainView_->Draw(inputs);
    // Read from the main view alone; a composite in the magnifier does not count as the page being
    // shown.
    pageShown = mainView_->LastCompositeDrawn();
    if (magnifierView_) {
        // Draw stands on the left of the || on purpose: the other way round, the magnifier would
        // not be drawn in a frame where the main view already wants another.
        drawAgain = magnifierView_->Draw(inputs) || drawAgain;
    }
    if (mainView_->RenderStateDue()) {
        drawAgain = true;
    }
    DrawViewCursors(*context);
    // Fetched once, so the overlays drawn are the same ones asked below whether the frame must go
    // on.
    const EditingOverlaySet overlays = EditingOverlays();
    const double windowWidth = hub_->Display().WindowBounds().Width();
    RenderEditingOverlays(*context, overlays, windowWidth);
    DrawViewValueLabels(*context);
    // The dial's ring goes over everything else.
    const std::shared_ptr<ViewerDialMenu> dialMenu = frames_.RenderDialMenu(0);
    if (dialMenu) {
        dialMenu->Render(*context);
    }
    // One reason for another frame is enough, so the overlays are questioned below when nothing
    // here has asked for it.
    if (drawAgain || EditingFrameHeldOpen(overlays, tools_->RenderTools().temporary)) {
        return true;
    }
    return EditingOverlaysNeedRedraw(dialMenu.get(), overlays, windowWidth);
}

void JournalViewer::StepAnimations() {
    frames_.StepDialAnimations();
    for (const auto& overlay : EditingOverlays()) {
        if (overlay) {
            overlay->UpdateRenderState();
        }
    }
    if (mainView_ && mainView_->RenderStateDue()) {
        RequestRedraw();
    }
    // A navigator state published since the last frame is drawn.
    if (navigator_ && CurrentViewMode() != ViewMode::PageEditing && navigator_->ReadRenderState()) {
        RequestRedraw();
    }
}

bool JournalViewer::Animating() const {
    // Movement is carried by other means: Render asks for the next frame while something such as
    // the chrome slide is under way, and other changes raise the redraw flag.
    return false;
}

// ---- Pointer hook-up ----

std::shared_ptr<RendererInputLink> JournalViewer::InputLink() const {
    return links_->input;
}

PointerDeviceManager& JournalViewer::PointerDevices() {
    return *pointerDevices_;
}

void JournalViewer::TickViewGestures() {
    // The list holds copies of the pointers, so a view reset during its own tick lives until the
    // loop ends.
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->TickGestures();
        }
    }
}

// ---- Routing of a new contact ----

OverlaySearchScene JournalViewer::MakeSearchScene() const {
    // The scene points at the viewer's overlay lists and its callbacks capture the viewer, so it
    // must not outlive it. It is built anew for each search and reflects the mode, tools and dial
    // of that moment.
    OverlaySearchScene scene;
    scene.mode = CurrentViewMode();
    scene.overlays = &overlayLists_;
    const DialMenuSet menus = DialMenus();
    // A negative current means no dial menu is chosen, and the scene then has none.
    if (menus.current >= 0) {
        scene.dialMenu = menus.menus[static_cast<std::size_t>(menus.current)];
    }
    scene.busy = IsToolBusy();
    scene.temporaryToolOrSpace = tools_->TemporaryTool() != nullptr || IsSpaceKeyDown();
    scene.viewWidth = hub_->Display().WindowBounds().Width();
    // The main view is asked first and the magnifier when that finds nothing, so where both have
    // an overlay the main view's wins. The search by point below keeps the same order.
    scene.canvasOverlayForPress = [this](const PointerSample& sample) {
        std::shared_ptr<ViewOverlay> overlay = mainView_ ? mainView_->OverlayHitBySample(sample) : nullptr;
        if (!overlay && magnifierView_) {
            overlay = magnifierView_->OverlayHitBySample(sample);
        }
        return overlay;
    };
    scene.canvasOverlayAtPoint = [this](const DoublePoint& point) {
        std::shared_ptr<ViewOverlay> overlay = mainView_ ? mainView_->OverlayAtPoint(point) : nullptr;
        if (!overlay && magnifierView_) {
            overlay = magnifierView_->OverlayAtPoint(point);
        }
        return overlay;
    };
    return scene;
}

std::shared_ptr<ViewOverlay> JournalViewer::FindOverlayForPress(const PointerSample& sample) const {
    // The qualified name is needed: without it the call would find this member and not the free
    // function that searches the scene.
    return tamborelle::FindOverlayForPress(MakeSearchScene(), sample);
}

std::shared_ptr<ViewOverlay> JournalViewer::FindOverlayAtPoint(const PointerSample& sample) const {
    return tamborelle::FindOverlayAtPoint(MakeSearchScene(), sample);
}

bool JournalViewer::IsPenAndTouchDevice() const {
    // Either kind of pen will do, but the touch screen is required.
    return (pointerDevices_->HasIntegratedPen() || pointerDevices_->HasExternalPen()) &&
           pointerDevices_->HasTouchScreen();
}

void JournalViewer::HandlePointerMoved(const PointerSample& sample) {
    HandlePointerHover(sample);
    const bool enabled = prefs_.displayToolTips && GPUCapable() && AreJournalsReady();
    // Noted before the move is handled, since the move may start a new delay and the comparison
    // below needs the old start.
    const std::optional<double> delayFrom = toolTip_.TimerStartedAt();
    if (toolTip_.HandleMove(sample, hub_->Clock().NowSeconds(), enabled, ToolTipLookup())) {
        RequestRedraw();
    }
    // A new delay: the main page's one-shot timer shows the tip when it ends.
    if (toolTip_.TimerStartedAt() && toolTip_.TimerStartedAt() != delayFrom && shell_) {
        shell_->StartToolTipTimer();
    }
}

ViewerToolTip::Lookup JournalViewer::ToolTipLookup() const {
    return [this](const PointerSample& at, std::u16string& text, DoubleRect& area) {
        // With no overlay at the point, text and area stay as the caller set them.
        if (const auto overlay = FindOverlayAtPoint(at)) {
            overlay->GetToolTip(at, text, area);
        }
    };
}

void JournalViewer::UpdateToolTip(const PointerSample& sample) {
    toolTip_.Update(sample, prefs_.displayToolTips && GPUCapable() && AreJournalsReady(), ToolTipLookup());
}

void JournalViewer::HideToolTip() {
    // Asked before hiding, because afterwards the tip may no longer tell that a delay was running,
    // and the shell's timer would be left going.
    const bool counting = toolTip_.TimerRunning();
    if (toolTip_.Hide()) {
        RequestRedraw();
    }
    if (counting && shell_) {
        shell_->StopToolTipTimer();
    }
}

void JournalViewer::TickToolTip() {
    // The tip is given the time and decides for itself; a tick that changes nothing costs no
    // frame.
    if (toolTip_.TimerTick(hub_->Clock().NowSeconds())) {
        RequestRedraw();
    }
}

bool JournalViewer::RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    return Contacts().RoutePointerPressed(sample, consumer);
}

ViewerContactRouter& JournalViewer::Contacts() {
    if (!contacts_) {
        // Made at the first request, because the router takes a weak pointer to the viewer and
        // inside the constructor that would still be empty.
        contacts_ = std::make_shared<ViewerContactRouter>(weak_from_this());
    }
    return *contacts_;
}

std::shared_ptr<CanvasViewInputLink> JournalViewer::CanvasInputFor(const std::shared_ptr<CanvasView>& view) {
    // Goes through the same router as RoutePointerPressed, so the views' input and newly routed
    // contacts share its state.
    return Contacts().InputFor(view);
}

void JournalViewer::HandlePointerEntered(const PointerSample& sample) {
    // Entering gets the hover handling alone; a tool tip's delay starts from moves.
    HandlePointerHover(sample);
}

}  // namespace tamborelle
