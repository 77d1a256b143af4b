// The stroke and tool option pages in their hosts: smoothing, leash, the magic
// eraser's and the magic wand's options, the transform settings and the
// selection controls, each over its link to the engine (the published
// Gopher's viewer and the bridges). One context serves them all.
#include <QUrl>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/JournalViewerGopher.h"
#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/PreferenceBridges.h"
#include "app/bridges/ToolOptionBridges.h"
#include "app/bridges/TransformBridges.h"
#include "engine/JournalViewer.h"
#include "engine/StrokePreviewLinks.h"
#include "engine/ViewerTransform.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "overlays/transform/TransformModel.h"
#include "pages/settings/FillToolOptionsPopup.h"
#include "pages/settings/LeashSettingsPopup.h"
#include "pages/settings/SelectionControlsPopup.h"
#include "pages/settings/SmoothingSettingsPopup.h"
#include "pages/settings/TransformSettingsPopup.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/storage/StorageFolders.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// The callables capture nothing and look up the page or viewer on each call, so the context can be
// shared by all the pages without keeping either one alive.
std::shared_ptr<const pages::OptionPagesContext> MakeContext() {
    auto context = std::make_shared<pages::OptionPagesContext>();
    context->mainPageExists = [] { return MainPage::Current() != nullptr; };
    context->hasCurrentJournal = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->CurrentJournal() != nullptr;
    };
    context->requestRedraw = [] { RequestRedraw(); };
    context->notifyBrushParamsChanged = [] { NotifyBrushParamsChanged(); };
    context->packagePicture = [](const char* relative) {
        return QUrl::fromLocalFile(QString::fromStdString(platform::PackageFile(relative).string()));
    };
    return context;
}

// The eraser fills in the whole set used in this file, the fill amount included. The entries are
// plain function addresses, so the link holds no state of its own.
std::shared_ptr<const pages::FillToolOptionsLink> MagicEraserLink() {
    auto link = std::make_shared<pages::FillToolOptionsLink>();
    link->colorTolerance = &GetMagicEraserColorTolerance;
    link->setColorTolerance = &SetMagicEraserColorTolerance;
    link->alphaTolerance = &GetMagicEraserAlphaTolerance;
    link->setAlphaTolerance = &SetMagicEraserAlphaTolerance;
    link->amount = &GetMagicEraserFillAmount;
    link->setAmount = &SetMagicEraserFillAmount;
    link->smoothEdges = &GetMagicEraserSmoothEdges;
    link->setSmoothEdges = &SetMagicEraserSmoothEdges;
    link->sampleAllLayers = &GetMagicEraserSampleAllLayers;
    link->setSampleAllLayers = &SetMagicEraserSampleAllLayers;
    return link;
}

// The same link type as the eraser's, but amount and setAmount are not assigned here and keep the
// type's own defaults. Code that works on both links has to allow for that.
std::shared_ptr<const pages::FillToolOptionsLink> MagicWandLink() {
    auto link = std::make_shared<pages::FillToolOptionsLink>();
    link->colorTolerance = &GetMagicWandColorTolerance;
    link->setColorTolerance = &SetMagicWandColorTolerance;
    link->alphaTolerance = &GetMagicWandAlphaTolerance;
    link->setAlphaTolerance = &SetMagicWandAlphaTolerance;
    link->smoothEdges = &GetMagicWandSmoothEdges;
    link->setSmoothEdges = &SetMagicWandSmoothEdges;
    link->sampleAllLayers = &GetMagicWandSampleAllLayers;
    link->setSampleAllLayers = &SetMagicWandSampleAllLayers;
    return link;
}

// Both the smoothing page and the leash page are given this one link. Each callable that needs the
// viewer fetches it anew, so a page left open follows a change of viewer, and each getter has an
// answer for the time when there is none.
std::shared_ptr<const pages::StrokeAidsLink> StrokeAidsLink() {
    auto link = std::make_shared<pages::StrokeAidsLink>();
    link->hasViewer = [] { return ViewerNow() != nullptr; };
    link->smoothing = [] {
        const auto viewer = ViewerNow();
        // Without a viewer the page gets default-constructed settings, so it still has values to
        // show.
        return viewer ? viewer->Preferences().smoothing : SmoothingSettings{};
    };
    link->setSmoothing = [](const SmoothingSettings& settings) { SetSmoothingSettings(settings); };
    link->applyStrokeSmoothing = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->Preferences().applyStrokeSmoothing;
    };
    link->setApplyStrokeSmoothing = [](bool on) { on ? TurnStrokeSmoothingOn() : TurnStrokeSmoothingOff(); };
    link->leashInUse = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->Preferences().leashInUse;
    };
    // The two directions differ: switching on goes through the viewer's EnableLeash(), while
    // switching off only clears the preference. With no viewer the request is dropped and nothing
    // is remembered for later.
    link->setLeashInUse = [](bool on) {
        const auto viewer = ViewerNow();
        if (!viewer) {
            return;
        }
        if (on) {
            viewer->EnableLeash();
        } else {
            viewer->Preferences().leashInUse = false;
        }
        // Either way the same: the overlays that show the leash read it again.
        viewer->RefreshBrushOverlays();
        viewer->RequestRedraw();
    };
    link->leashLength = [] {
        const auto viewer = ViewerNow();
        // The fallback is the leash page's own constant, so the length shown without a viewer is
        // defined in one place, with the page.
        return viewer ? viewer->Preferences().leashLengthInMM
                      : pages::LeashSettingsPopup::kLengthWithoutViewer;
    };
    link->setLeashLength = [](float millimetres) { SetLeashLength(millimetres); };
    return link;
}

// Unlike the stroke aids link, this one captures the page by reference in setFilter, so that
// callable must not run once the page has been destroyed.
std::shared_ptr<const pages::TransformSettingsLink> TransformLink(MainPage& page) {
    auto link = std::make_shared<pages::TransformSettingsLink>();
    link->scale = [] { return GetTransformScale(); };
    link->setScale = [](double x, double y) { SetTransformScale(x, y); };
    link->rotation = [] { return GetTransformRotation(); };
    link->setRotation = [](double degrees) { SetTransformRotation(degrees); };
    link->hasViewer = [] { return ViewerNow() != nullptr; };
    link->filter = [] {
        const auto viewer = ViewerNow();
        // A temporary set of default preferences supplies the answer without a viewer, so this
        // fallback follows the default declared in ViewerPreferenceValues and needs no second
        // constant here.
        return viewer ? viewer->Preferences().transformInterpolationFilter
                      : ViewerPreferenceValues{}.transformInterpolationFilter;
    };
    link->setFilter = [&page](std::int32_t filter) { page.SetTransformInterpolationFilter(filter); };
    // The overlays are refreshed before the redraw is requested, so that the redraw shows their
    // new state.
    link->refreshOverlays = [] {
        RefreshTransformOverlays();
        RequestRedraw();
    };
    return link;
}

// The page is captured by reference for idle alone; the other callables go to the viewer or the
// bridges. The same lifetime rule holds as for the transform link: idle must not be called after
// the page is gone.
std::shared_ptr<const pages::SelectionControlsLink> SelectionLink(MainPage& page) {
    auto link = std::make_shared<pages::SelectionControlsLink>();
    link->selectionToolCurrent = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->IsSelectionToolCurrent();
    };
    link->transformToolCurrent = [] {
        const auto viewer = ViewerNow();
        return viewer && viewer->Tools().GetCurrentToolType() == ToolType::Transform;
    };
    link->hasSelection = [] { return JournalViewerHasSelection(); };
    link->operation = [] {
        const auto viewer = ViewerNow();
        // Zero is the answer without a viewer, so a caller can't tell that case from a viewer
        // whose operation is 0.
        return viewer ? viewer->SelectionOperation() : 0;
    };
    link->setOperation = [](std::int32_t operation) { SetSelectionOperation(operation); };
    link->makeSelectionToolCurrent = [] {
        const auto viewer = ViewerNow();
        // The conditional turns a missing viewer into a null tool, so one test covers both no
        // viewer and no active selection tool. In either case the current tool stays as it is.
        if (const auto tool = viewer ? viewer->GetActiveSelectionTool() : nullptr) {
            // A selection tool's position is its type.
            SetCurrentTool(static_cast<int>(tool->GetToolType()));
        }
    };
    link->invertSelection = [] {
        if (const auto viewer = ViewerNow()) {
            viewer->InvertSelection();
        }
    };
    link->deselect = [] {
        if (const auto viewer = ViewerNow()) {
            viewer->Deselect();
        }
    };
    link->idle = [&page] { return page.SelectionControlsAreIdle(); };
    // The current layer goes to the clipboard; nothing is cut while nothing
    // could be copied (the pixels would be lost).
    link->copy = [] {
        if (const auto viewer = ViewerNow()) {
            // The result is ignored here, as a failed copy leaves the page unchanged. The cut
            // below passes the same argument but depends on the result.
            viewer->CopyPageToClipboard(true);
        }
    };
    link->cut = [] {
        if (const auto viewer = ViewerNow(); viewer && viewer->CopyPageToClipboard(true)) {
            DeleteSelectionContents();
        }
    };
    link->paste = [] {
        if (const auto viewer = ViewerNow()) {
            viewer->PasteClipboardImage();
        }
    };
    link->canPaste = [] {
        const auto viewer = ViewerNow();
        // The tests run from left to right and stop at the first that fails, so the clipboard is
        // asked only when there is a viewer and a layer can be added.
        return viewer && CanAddLayerNow() && viewer->ClipboardHoldsPicture();
    };
    return link;
}

}  // namespace

// Each page goes through the same three steps: it is made for its host, given its link and the
// shared context, then installed. The link comes before InstallPage so that a page is never
// installed without its way to the engine. The members keep the pages reachable afterwards, as
// RefreshSelectionControlsPopup needs.
void MainPage::InstallToolOptionPages() {
    const std::shared_ptr<const pages::OptionPagesContext> context = MakeContext();
    const auto aids = StrokeAidsLink();
    smoothingSettings_ = MakeHostedPage<pages::SmoothingSettingsPopup>(Host::SmoothingSettings);
    smoothingSettings_->SetLink(aids, context);
    InstallPage(Host::SmoothingSettings, smoothingSettings_);
    leashSettings_ = MakeHostedPage<pages::LeashSettingsPopup>(Host::LeashSettings);
    leashSettings_->SetLink(aids, context);
    InstallPage(Host::LeashSettings, leashSettings_);
    magicEraser_ = MakeHostedPage<pages::MagicEraserPopup>(Host::MagicEraserTool);
    magicEraser_->SetLink(MagicEraserLink(), context);
    InstallPage(Host::MagicEraserTool, magicEraser_);
    magicWand_ = MakeHostedPage<pages::MagicWandToolPopup>(Host::MagicWandTool);
    magicWand_->SetLink(MagicWandLink(), context);
    InstallPage(Host::MagicWandTool, magicWand_);
    transformSettings_ = MakeHostedPage<pages::TransformSettingsPopup>(Host::TransformSettings);
    transformSettings_->SetLink(TransformLink(*this), context);
    InstallPage(Host::TransformSettings, transformSettings_);
    selectionControls_ = MakeHostedPage<pages::SelectionControlsPopup>(Host::SelectionControls);
    selectionControls_->SetLink(SelectionLink(*this), context);
    InstallPage(Host::SelectionControls, selectionControls_);
}

// The transform page's setFilter callable ends here, so a choice made in the popup and a direct
// call on the page take the same path.
void MainPage::SetTransformInterpolationFilter(std::int32_t filter) {
    // The viewer's value is what the transform resamples by (an open one at
    // once) and what the save-all writes.
    SetTransformInterpolationFilterSetting(filter);
}

// Idle means neither a selection tool in hand nor a selection on the page. Both are tested because
// a selection can outlast its tool: with a brush current and an area still selected, the answer is
// false. No viewer counts as idle.
bool MainPage::SelectionControlsAreIdle() const {
    const auto viewer = ViewerNow();
    return !viewer || (!viewer->IsSelectionToolCurrent() && !viewer->HasSelection());
}

// Only the host's open flag changes. The page object stays in selectionControls_ and can be shown
// again without being rebuilt.
void MainPage::CloseSelectionControlsPopup() {
    HostState(Host::SelectionControls).setIsOpen(false);
}

// The pointer is null until InstallToolOptionPages has run, so an earlier refresh is simply
// skipped.
void MainPage::RefreshSelectionControlsPopup() {
    if (selectionControls_ != nullptr) {
        selectionControls_->Refresh();
    }
}

// Lines are matched whole and case-sensitively. An empty optional means that the line is none of
// these queries, while the string "none" is a real answer, so callers must keep the two apart.
std::optional<std::string> ToolOptionsTestQuery(std::string_view line) {
    const auto viewer = ViewerNow();
    if (line == "query Selection") {
        if (!viewer || !viewer->HasSelection()) {
            return std::string("none");
        }
        // The answer gives edges, not a size: a selection from (10, 20) to (110, 70) reads "10 20
        // 110 70".
        const LongRect r = viewer->SelectionBounds();
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }
    if (line == "query MagicWandColorTolerance") {
        return std::to_string(GetMagicWandColorTolerance());
    }
    if (line == "query MagicEraserColorTolerance") {
        return std::to_string(GetMagicEraserColorTolerance());
    }
    if (line == "query StrokeSmoothing") {
        if (!viewer) {
            return std::string("none");
        }
        // The state and the smoothing type are joined by the space inside the first literal:
        // smoothing on with type 1 reads "on 1". The type is reported even when smoothing is off.
        return std::string(viewer->Preferences().applyStrokeSmoothing ? "on " : "off ") +
               std::to_string(viewer->Preferences().smoothing.InputSmoothingType);
    }
    // "query halo": the stroke preview's row of icons in the window ("x y width height"), "none" unshown.
    if (line == "query halo") {
        const StrokePreviewPopup* popup = viewer ? StrokePreviewOf(*viewer) : nullptr;
        // The order matters, as each test guards the next: the popup must exist before it is asked
        // for its halo, and the halo must exist before it is asked whether it is visible.
        if (popup == nullptr || !popup->Visible() || !popup->Halo() || !popup->Halo()->Visible()) {
            return std::string("none");
        }
        const DoubleRect r = popup->Halo()->GetFrameDips();
        // Each number is rounded on its own, so x plus width can miss the rounded right edge by
        // one. A frame from 10.4 to 20.6 gives x 10 and width 10, though its right edge rounds to
        // 21.
        return std::to_string(std::lround(r.left)) + " " + std::to_string(std::lround(r.top)) + " " +
               std::to_string(std::lround(r.Width())) + " " + std::to_string(std::lround(r.Height()));
    }
    if (line == "query LeashInUse") {
        // A missing viewer reads as "false" here, not "none" as in the smoothing query.
        return std::string(viewer && viewer->Preferences().leashInUse ? "true" : "false");
    }
    return std::nullopt;
}

}  // namespace tamborelle
