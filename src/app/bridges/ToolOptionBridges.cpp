/*
 * Lets the pages read and set tool choice, stroke preview mode and fill tool options through free
 * functions. Each one finds its row by name with BridgeRowOf and hands CallBridge a lambda, which
 * gets the viewer and looks the tool or preview up anew on each call, so no tool pointer is kept
 * between calls. A getter whose tool or preview is absent answers the row's withoutObject; a
 * setter then changes nothing. The bucket and the magic eraser share one pair of helper templates,
 * and the wand has its own pair.
 */
#include "app/bridges/ToolOptionBridges.h"

#include <memory>

#include "app/bridges/BridgeCall.h"
#include "engine/StrokePreviewLinks.h"
#include "modes/selection/SelectionTools.h"
#include "overlays/strokepreview/StrokePreviewPopup.h"
#include "tools/SeedFillTools.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

namespace {

// The viewer's fill tool of that type, or null (a tool that stands in takes no options).
std::shared_ptr<SeedFillTool> FillTool(JournalViewer& viewer, ToolType type) {
    // The cast answers null both when the viewer has no tool of this type and when the tool found
    // is of another class, so callers need just one null test.
    return std::dynamic_pointer_cast<SeedFillTool>(viewer.Tools().GetToolOfType(type));
}

// T comes from the getter's return type, and the row's fallback is cast to that same T; for a bool
// option a nonzero fallback therefore reads as true.
template <class T>
T ReadFillOption(std::string_view name, ToolType type, T (SeedFillTool::*getter)() const) {
    // Looked up on each call, unlike the static rows further down. A static here would exist once
    // per T, not once per name, so the colour and alpha tolerances, both float, would share the
    // row of whichever was read first.
    const auto& row = BridgeRowOf(name);
    return CallBridge<T>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        const auto tool = FillTool(viewer, type);
        return tool ? ((*tool).*getter)() : static_cast<T>(row.withoutObject);
    });
}

// T is deduced from the setter and from the value, and the two must agree or the call does not
// compile. The value goes to the tool as given; a range limit, if one is wanted, belongs in the
// tool's setter.
template <class T>
void WriteFillOption(std::string_view name, ToolType type, void (SeedFillTool::*setter)(T), T value) {
    CallBridge<void>(BridgeRowOf(name), [&](JournalViewerGopher&, JournalViewer& viewer) {
        if (const auto tool = FillTool(viewer, type)) {
            ((*tool).*setter)(value);
        }
    });
}

// The wand is a selection tool, no seed-fill tool: its options are its own.
std::shared_ptr<MagicWandTool> WandTool(JournalViewer& viewer) {
    return std::dynamic_pointer_cast<MagicWandTool>(viewer.Tools().GetToolOfType(ToolType::MagicWand));
}

// Works like ReadFillOption, but needs no tool type because WandTool looks for a single one.
template <class T>
T ReadWandOption(std::string_view name, T (MagicWandTool::*getter)() const) {
    const auto& row = BridgeRowOf(name);
    return CallBridge<T>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        const auto tool = WandTool(viewer);
        return tool ? ((*tool).*getter)() : static_cast<T>(row.withoutObject);
    });
}

// The counterpart of WriteFillOption for MagicWandTool; the member pointer's class differs, so the
// two cannot share one template as they stand.
template <class T>
void WriteWandOption(std::string_view name, void (MagicWandTool::*setter)(T), T value) {
    CallBridge<void>(BridgeRowOf(name), [&](JournalViewerGopher&, JournalViewer& viewer) {
        if (const auto tool = WandTool(viewer)) {
            ((*tool).*setter)(value);
        }
    });
}

}  // namespace

void SetCurrentTool(int position) {
    // A static row is right here because this function has one fixed name; the table is searched
    // on the first call and the reference is reused afterwards.
    static const auto& row = BridgeRowOf("SetCurrentTool");
    CallBridge<void>(row, [position](JournalViewerGopher&, JournalViewer& viewer) {
        // Tested before the cast to unsigned: -1 would otherwise become position 4294967295.
        if (position >= 0) {
            viewer.Tools().SetCurrentTool(static_cast<std::uint32_t>(position), true, true);
        }
    });
}

ToolType GetCurrentPaintToolType() {
    static const auto& row = BridgeRowOf("GetCurrentPaintToolType");
    return CallBridge<ToolType>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        const auto tool = viewer.Tools().GetCurrentPaintTool();
        // Two absences are told apart: this fallback is for a viewer with no current paint tool,
        // while a missing viewer never reaches the lambda.
        return tool ? tool->GetToolType() : static_cast<ToolType>(row.withoutObject);
    });
}

int GetStrokePreviewMode() {
    static const auto& row = BridgeRowOf("GetStrokePreviewMode");
    return CallBridge<int>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        // The preview is a plain pointer, used within this call and not stored, so nothing here
        // depends on how long the popup lives.
        const StrokePreviewPopup* preview = StrokePreviewOf(viewer);
        return preview ? preview->GetPreviewMode() : static_cast<int>(row.withoutObject);
    });
}

void SetStrokePreviewMode(int mode) {
    static const auto& row = BridgeRowOf("SetStrokePreviewMode");
    // The mode is captured by value and passed on without a range check.
    CallBridge<void>(row, [mode](JournalViewerGopher&, JournalViewer& viewer) {
        if (StrokePreviewPopup* preview = StrokePreviewOf(viewer)) {
            preview->SetPreviewMode(mode);
        }
    });
}

// clang-format off
float GetMagicEraserColorTolerance() { return ReadFillOption("GetMagicEraserColorTolerance", ToolType::MagicEraser, &SeedFillTool::colorTolerance); }
// The string picks the row and the ToolType picks the tool, and the compiler checks neither
// against the function's name. When adding an option, change the name, the type and the member
// pointer together.
void SetMagicEraserColorTolerance(float value) { WriteFillOption("SetMagicEraserColorTolerance", ToolType::MagicEraser, &SeedFillTool::SetColorTolerance, value); }
float GetMagicEraserAlphaTolerance() { return ReadFillOption("GetMagicEraserAlphaTolerance", ToolType::MagicEraser, &SeedFillTool::alphaTolerance); }
void SetMagicEraserAlphaTolerance(float value) { WriteFillOption("SetMagicEraserAlphaTolerance", ToolType::MagicEraser, &SeedFillTool::SetAlphaTolerance, value); }
// The fill amount of the pages is the tool's opacity; the setter below writes the same value.
float GetMagicEraserFillAmount() { return ReadFillOption("GetMagicEraserFillAmount", ToolType::MagicEraser, &SeedFillTool::opacity); }
void SetMagicEraserFillAmount(float value) { WriteFillOption("SetMagicEraserFillAmount", ToolType::MagicEraser, &SeedFillTool::SetOpacity, value); }
bool GetMagicEraserSmoothEdges() { return ReadFillOption("GetMagicEraserSmoothEdges", ToolType::MagicEraser, &SeedFillTool::smoothEdges); }
void SetMagicEraserSmoothEdges(bool on) { WriteFillOption("SetMagicEraserSmoothEdges", ToolType::MagicEraser, &SeedFillTool::SetSmoothEdges, on); }
bool GetMagicEraserSampleAllLayers() { return ReadFillOption("GetMagicEraserSampleAllLayers", ToolType::MagicEraser, &SeedFillTool::sampleAllLayers); }
void SetMagicEraserSampleAllLayers(bool on) { WriteFillOption("SetMagicEraserSampleAllLayers", ToolType::MagicEraser, &SeedFillTool::SetSampleAllLayers, on); }

float GetMagicWandColorTolerance() { return ReadWandOption("GetMagicWandColorTolerance", &MagicWandTool::colorTolerance); }
void SetMagicWandColorTolerance(float value) { WriteWandOption("SetMagicWandColorTolerance", &MagicWandTool::SetColorTolerance, value); }
float GetMagicWandAlphaTolerance() { return ReadWandOption("GetMagicWandAlphaTolerance", &MagicWandTool::alphaTolerance); }
void SetMagicWandAlphaTolerance(float value) { WriteWandOption("SetMagicWandAlphaTolerance", &MagicWandTool::SetAlphaTolerance, value); }
bool GetMagicWandSmoothEdges() { return ReadWandOption("GetMagicWandSmoothEdges", &MagicWandTool::smoothEdges); }
void SetMagicWandSmoothEdges(bool on) { WriteWandOption("SetMagicWandSmoothEdges", &MagicWandTool::SetSmoothEdges, on); }
bool GetMagicWandSampleAllLayers() { return ReadWandOption("GetMagicWandSampleAllLayers", &MagicWandTool::sampleAllLayers); }
void SetMagicWandSampleAllLayers(bool on) { WriteWandOption("SetMagicWandSampleAllLayers", &MagicWandTool::SetSampleAllLayers, on); }

// The bucket uses the same SeedFillTool members as the magic eraser, but on the tool found under
// ToolType::Bucket, so the two are looked up separately.
float GetBucketColorTolerance() { return ReadFillOption("GetBucketColorTolerance", ToolType::Bucket, &SeedFillTool::colorTolerance); }
void SetBucketColorTolerance(float value) { WriteFillOption("SetBucketColorTolerance", ToolType::Bucket, &SeedFillTool::SetColorTolerance, value); }
float GetBucketAlphaTolerance() { return ReadFillOption("GetBucketAlphaTolerance", ToolType::Bucket, &SeedFillTool::alphaTolerance); }
void SetBucketAlphaTolerance(float value) { WriteFillOption("SetBucketAlphaTolerance", ToolType::Bucket, &SeedFillTool::SetAlphaTolerance, value); }
float GetBucketFillAmount() { return ReadFillOption("GetBucketFillAmount", ToolType::Bucket, &SeedFillTool::opacity); }
void SetBucketFillAmount(float value) { WriteFillOption("SetBucketFillAmount", ToolType::Bucket, &SeedFillTool::SetOpacity, value); }
void SetBucketSmoothEdges(bool on) { WriteFillOption("SetBucketSmoothEdges", ToolType::Bucket, &SeedFillTool::SetSmoothEdges, on); }
void SetBucketSampleAllLayers(bool on) { WriteFillOption("SetBucketSampleAllLayers", ToolType::Bucket, &SeedFillTool::SetSampleAllLayers, on); }
// clang-format on

}  // namespace tamborelle
