// The journal viewer: construction and initialisation, frame composition by
// view mode, the pointer hook-up and the routing of a new contact.
#include "engine/JournalViewer.h"

#include <stdexcept>

#include "brushes/TexturePalette.h"
#include "core/color/ColorPalette.h"
#include "core/color/TARGBColor.h"
#include "engine/FrameStart.h"
#include "engine/JournalViewerLinks.h"
#include "gpu/GPUContext.h"
#include "gpu/GPUDeviceResources.h"
#include "gpu/GPURendererLink.h"
#include "gpu/GPUResources.h"
#include "gpu/GPUShaderConstantBuffer.h"
#include "input/PointerDeviceManager.h"
#include "journal/Journal.h"
#include "journal/JournalList.h"
#include "journal/TamborelleDocument.h"
#include "platform/threading/Dispatcher.h"
#include "platform/threading/FireAndForget.h"
#include "tools/ToolStateBroker.h"
#include "view/CanvasView.h"
#include "view/JournalNavigatorView.h"
#include "view/ViewOverlay.h"

namespace tamborelle {

// ---- State and construction ----

std::shared_ptr<JournalViewer> JournalViewer::Create(JournalViewerServices services) {
    auto viewer = std::make_shared<JournalViewer>(Passkey{}, std::move(services));
    auto links = std::make_unique<JournalViewerLinks>();
    links->forwarder = std::make_shared<JournalViewerForwarder>(viewer);
    links->graphics = std::make_shared<ViewerGraphicsLink>(viewer);
    links->strokes = std::make_shared<PageStrokeBuilder>(viewer, links->forwarder);
    viewer->links_ = std::move(links);
    viewer->links_->input = std::make_shared<ViewerInputLink>(viewer, viewer->pointerDevices_);
    viewer->RegisterDeviceListener();
    return viewer;
}

JournalViewer::JournalViewer(Passkey, JournalViewerServices services)
    : hub_(std::move(services.hub)),
      journals_(services.journals != nullptr ? services.journals : &JournalList::Global()),
      preferencesLink_(services.preferences ? std::move(services.preferences)
                                            : std::make_shared<NullViewerPreferencesLink>()),
      shell_(services.shell ? std::move(services.shell) : std::make_shared<NullViewerShellLink>()),
      colorPalette_(ColorPalette::Create()),
      texturePalette_(TexturePalette::Create()),
      tools_(services.tools ? std::move(services.tools) : std::make_shared<ToolStateBroker>()),
      pointerDevices_(std::make_shared<PointerDeviceManager>(std::move(services.pointerDevices))),
      cursors_(mainView_, magnifierView_, *shell_, prefs_, [this] { RequestRedraw(); }) {
    if (!hub_) {
        throw std::invalid_argument("the journal viewer needs the GPU hub");
    }
    lastActivity_ = hub_->Clock().NowSeconds();
}

JournalViewer::~JournalViewer() {
    // The views hold GPU objects: they go under the GPU mutex.
    std::lock_guard gpu(hub_->Device().GPUMutex());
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
    if (!hub_->Readiness().Is(GPUReadyFlag::DeviceReady)) {
        return;
    }
    if (!GPUCapable()) {
        initializing_ = false;
        return;
    }
    const std::shared_ptr<JournalViewer> self = LockedSelf();
    MakeNavigator();
    mainView_ = CanvasView::Create(0, links_->forwarder, hub_);
    SetUpViewOverlays(*mainView_);
    mainView_->SetInputLink(CanvasInputFor(mainView_));
    magnifierView_.reset();
    {
        std::lock_guard gpu(hub_->Device().GPUMutex());
        mainView_->CreateDeviceResources(false);
    }
    CreateNavigatorDeviceResources(false);
    SurveyPointerDevices();
    LayOutViews();
    mainView_->SetVisible(true);
    // The overlays of the chrome are not part of the engine yet: both lists stay empty.
    overlays_.clear();
    chromeOverlays_.clear();
    tools_->CreateDefaultTools(links_->forwarder, links_->graphics, links_->strokes, links_->forwarder, hub_);
    try {
        preferencesLink_->Load(prefs_);
    } catch (const std::exception&) {
        // What was read before the failure stays; the rest keeps its initial value.
    }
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
    std::weak_ptr<JournalViewer> weak = viewer;
    load.OnCompleted([weak] {
        if (const auto v = weak.lock()) {
            v->ThreadSafeMakeJournalsReady();
        }
    });
    platform::FireForget(std::move(load), "journals start-up load");
}

void JournalViewer::LayOutViews() {
    if (!mainView_) {
        return;
    }
    const DoubleRect bounds = hub_->Display().WindowBounds();
    mainView_->SetViewRect({0.0, 0.0, bounds.Width(), bounds.Height()});
    LayOutNavigator();
}

void JournalViewer::UpdateForWindowSizeChange() {
    SurveyPointerDevices();
    LayOutViews();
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
    const auto index =
        std::min<std::size_t>(colorPalette_->GetCurrentWellIndex(), colorPalette_->GetWellCount() - 1);
    TARGBColor argb;
    colorPalette_->GetWell(index)->GetColor().ToARGB(argb);
    return TRGBColor(argb.red, argb.green, argb.blue);
}

// ---- Frame composition ----

void JournalViewer::SetFirstFrameCallback(std::function<void()> callback) {
    firstFrameCallback_ = std::move(callback);
}

bool JournalViewer::Render() {
    GPUResources& hub = *hub_;
    const TRGBColor background = prefs_.canvasBackground;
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
    } else {
        drawAgain = RenderNavigator(context);
        RenderModeOverlays(*context);
    }
    firstFrameDrawn_.store(true);
    // Frames settle the journals on the interface thread until they are ready;
    // one request waits at a time.
    if (journalsPending_.load() != 0 && !readinessPosted_.exchange(true)) {
        if (const auto dispatcher = platform::Dispatcher::Interface()) {
            dispatcher->Post(platform::DispatchPriority::High, [weak = weak_from_this()] {
                if (const auto viewer = weak.lock()) {
                    viewer->readinessPosted_.store(false);
                    viewer->MakeJournalsReady();
                }
            });
        } else {
            readinessPosted_.store(false);
        }
    }
    const bool settledWithoutPage = AreJournalsReady() && CurrentViewMode() != ViewMode::PageEditing;
    if ((pageShown || settledWithoutPage) && !splashDismissed_.exchange(true) && firstFrameCallback_) {
        firstFrameCallback_();
    }
    return drawAgain;
}

bool JournalViewer::RenderPageEditing(const std::shared_ptr<GPUContext>& context, const TRGBColor& background,
                                      bool& pageShown) {
    CanvasDrawInputs inputs;
    inputs.context = context;
    inputs.pasteboardColor = background;
    bool drawAgain = mainView_->Draw(inputs);
    pageShown = mainView_->LastCompositeDrawn();
    if (magnifierView_) {
        drawAgain = magnifierView_->Draw(inputs) || drawAgain;
    }
    if (mainView_->RenderStateDue()) {
        drawAgain = true;
    }
    DrawViewCursors(*context);
    const EditingOverlaySet overlays = EditingOverlays();
    const double windowWidth = hub_->Display().WindowBounds().Width();
    RenderEditingOverlays(*context, overlays, windowWidth);
    DrawViewValueLabels(*context);
    // The dial's ring goes over everything else.
    const std::shared_ptr<RadialDialMenu> dialMenu = renderDialMenus_[0].load();
    if (dialMenu) {
        dialMenu->Render(*context);
    }
    if (drawAgain || EditingFrameHeldOpen(overlays, windowWidth, tools_->RenderTools().temporary)) {
        return true;
    }
    return EditingOverlaysNeedRedraw(dialMenu.get(), overlays, windowWidth);
}

void JournalViewer::StepAnimations() {
    for (const auto& menu : renderDialMenus_) {
        if (const auto m = menu.load()) {
            m->StepAnimation();
        }
    }
    for (const auto& overlay : EditingOverlays()) {
        if (overlay) {
            overlay->Update();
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
    for (const auto& view : {mainView_, magnifierView_}) {
        if (view) {
            view->TickGestures();
        }
    }
}

// ---- Routing of a new contact ----

std::shared_ptr<ViewOverlay> JournalViewer::FindOverlayForPress(const PointerSample& sample) const {
    // The last drawn is on top.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if ((*it)->Visible() && (*it)->HitTestPress(sample)) {
            return *it;
        }
    }
    if (mainView_ && CurrentViewMode() == ViewMode::PageEditing) {
        return mainView_->OverlayHitBySample(sample);
    }
    return nullptr;
}

bool JournalViewer::IsPenAndTouchDevice() const {
    return pointerDevices_->HasIntegratedPen() && pointerDevices_->HasTouchScreen();
}

void JournalViewer::HideToolTip() {}

void JournalViewer::DismissTransientUI() {}

void JournalViewer::ToggleChrome() {
    chromeShown_ = !chromeShown_;
    for (const auto& overlay : chromeOverlays_) {
        overlay->SetVisible(chromeShown_);
    }
    RequestRedraw();
}

bool JournalViewer::BeginCanvasContact(CanvasView& view, const PointerSample& sample,
                                       PointerEventConsumerRef& consumer,
                                       const std::shared_ptr<ImageTool>& tool) {
    if (!tool) {
        return false;
    }
    const ToolContact contact = MakeToolContact(view, sample);
    if (sample.Data.DeviceKind == PointerDeviceKind::TouchScreen ||
        sample.Data.DeviceKind == PointerDeviceKind::OtherTouch) {
        return tools_->CreateConsumerForTouchContact(contact, consumer, pointerDevices_->IsPenPresent());
    }
    const auto color = CurrentColor();
    if (color && tool->IsPaintTool()) {
        return tool->CreatePointerEventConsumerWithColor(contact, *color, consumer);
    }
    return tool->CreatePointerEventConsumer(contact, consumer);
}

bool JournalViewer::BeginEraserContact(CanvasView& view, const PointerSample& sample,
                                       PointerEventConsumerRef& consumer) {
    // A tool the tool state put in place of the current one for this press (the
    // navigation of the space key, the right button's dropper) keeps it.
    if (contactTool_ && contactTool_ != tools_->GetCurrentTool() && contactTool_ != tools_->TemporaryTool()) {
        return BeginCanvasContact(view, sample, consumer, contactTool_);
    }
    return tools_->CreateConsumerForEraserContact(MakeToolContact(view, sample), consumer);
}

bool JournalViewer::RoutePointerPressed(const PointerSample& sample, PointerEventConsumerRef& consumer) {
    const PointerSampleData& data = sample.Data;
    StampActivity();
    shell_->FocusOnCanvas();
    HideToolTip();
    MakeJournalsReady();
    const bool touchOrIntegratedPen = data.DeviceKind == PointerDeviceKind::TouchScreen ||
                                      (data.DeviceKind == PointerDeviceKind::Pen && data.IsIntegratedDevice);
    if (touchOrIntegratedPen && !splashUp_.load()) {
        RequestRedraw();
    }
    if (!AreJournalsReady()) {
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    const std::shared_ptr<ViewOverlay> overlay = FindOverlayForPress(sample);
    const std::shared_ptr<ImageTool> tool =
        tools_->SelectToolForContact(sample, IsPenAndTouchDevice(), pointerDevices_->IsPenPresent());
    const bool editing = CurrentViewMode() == ViewMode::PageEditing;
    // The tools are bound to this viewer and its hub once, when they are made
    // (every press rebinding them would race with the render thread's reads).
    if (overlay && overlay->OnPointerPressed(sample, consumer)) {
        return true;
    }
    HideBrushSizePreview();
    if (!editing) {
        // Outside page editing the navigator takes the contacts inside it.
        if (!navigator_ || !navigator_->State().bounds.Contains(data.Position)) {
            return false;
        }
        navigator_->OnPointerPressed(sample, consumer);
        return consumer != nullptr;
    }
    // The page shows before the start-up loads have settled; until they have,
    // only the navigation tools (which draw with the compositing shaders
    // alone) take a contact, and every other contact is swallowed whole.
    if (!StartupResourcesSettled() && !(tool && IsNavigationToolType(tool->GetToolType()))) {
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    if (tool && tool->IsPaintTool() && !tool->IsInteracting() && sample.Alt &&
        (sample.Control || sample.Shift)) {
        DismissTransientUI();
        // The tool options popup: shown by the tool when it has one.
        if (tool->ShowToolOptions(data.Position, data.Position, false, 0)) {
            consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
            return true;
        }
    }
    if (data.IsRightButtonPressed && !(tool && tools_->RightClickEyeDropper())) {
        ToggleChrome();
        consumer = BlackHoleEventConsumer::Create(data.PointerId, data.DeviceKind);
        return true;
    }
    if (mainView_ && CanvasViewContains(*mainView_, data.Position) &&
        BeginViewContact(*mainView_, sample, consumer, tool)) {
        return true;
    }
    if (magnifierView_ && CanvasViewContains(*magnifierView_, data.Position)) {
        return BeginViewContact(*magnifierView_, sample, consumer, tool);
    }
    return false;
}

void JournalViewer::HandlePointerEntered(const PointerSample& sample) {
    HandlePointerHover(sample);
}

}  // namespace tamborelle
