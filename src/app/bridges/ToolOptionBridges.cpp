#include "app/bridges/ToolOptionBridges.h"

#include <memory>

#include "app/bridges/BridgeCall.h"
#include "tools/SeedFillTools.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

using bridges::BridgeRowOf;
using bridges::CallBridge;

namespace {

// The viewer's fill tool of that type, or null (a tool that stands in takes no options).
std::shared_ptr<SeedFillTool> FillTool(JournalViewer& viewer, ToolType type) {
    return std::dynamic_pointer_cast<SeedFillTool>(viewer.Tools().GetToolOfType(type));
}

float ReadFillOption(std::string_view name, ToolType type, float (SeedFillTool::*getter)() const) {
    const auto& row = BridgeRowOf(name);
    return CallBridge<float>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        const auto tool = FillTool(viewer, type);
        return tool ? ((*tool).*getter)() : static_cast<float>(row.withoutObject);
    });
}

template <class T>
void WriteFillOption(std::string_view name, ToolType type, void (SeedFillTool::*setter)(T), T value) {
    CallBridge<void>(BridgeRowOf(name), [&](JournalViewerGopher&, JournalViewer& viewer) {
        if (const auto tool = FillTool(viewer, type)) {
            ((*tool).*setter)(value);
        }
    });
}

}  // namespace

void SetCurrentTool(int position) {
    static const auto& row = BridgeRowOf("SetCurrentTool");
    CallBridge<void>(row, [position](JournalViewerGopher&, JournalViewer& viewer) {
        if (position >= 0) {
            viewer.Tools().SetCurrentTool(static_cast<std::uint32_t>(position), true, true);
        }
    });
}

ToolType GetCurrentPaintToolType() {
    static const auto& row = BridgeRowOf("GetCurrentPaintToolType");
    return CallBridge<ToolType>(row, [&](JournalViewerGopher&, JournalViewer& viewer) {
        const auto tool = viewer.Tools().GetCurrentPaintTool();
        return tool ? tool->GetToolType() : static_cast<ToolType>(row.withoutObject);
    });
}

// clang-format off
float GetMagicEraserColorTolerance() { return ReadFillOption("GetMagicEraserColorTolerance", ToolType::MagicEraser, &SeedFillTool::colorTolerance); }
void SetMagicEraserColorTolerance(float value) { WriteFillOption("SetMagicEraserColorTolerance", ToolType::MagicEraser, &SeedFillTool::SetColorTolerance, value); }
float GetMagicEraserAlphaTolerance() { return ReadFillOption("GetMagicEraserAlphaTolerance", ToolType::MagicEraser, &SeedFillTool::alphaTolerance); }
void SetMagicEraserAlphaTolerance(float value) { WriteFillOption("SetMagicEraserAlphaTolerance", ToolType::MagicEraser, &SeedFillTool::SetAlphaTolerance, value); }
float GetMagicEraserFillAmount() { return ReadFillOption("GetMagicEraserFillAmount", ToolType::MagicEraser, &SeedFillTool::opacity); }
void SetMagicEraserFillAmount(float value) { WriteFillOption("SetMagicEraserFillAmount", ToolType::MagicEraser, &SeedFillTool::SetOpacity, value); }
void SetMagicEraserSmoothEdges(bool on) { WriteFillOption("SetMagicEraserSmoothEdges", ToolType::MagicEraser, &SeedFillTool::SetSmoothEdges, on); }
void SetMagicEraserSampleAllLayers(bool on) { WriteFillOption("SetMagicEraserSampleAllLayers", ToolType::MagicEraser, &SeedFillTool::SetSampleAllLayers, on); }

float GetMagicWandColorTolerance() { return ReadFillOption("GetMagicWandColorTolerance", ToolType::MagicWand, &SeedFillTool::colorTolerance); }
void SetMagicWandColorTolerance(float value) { WriteFillOption("SetMagicWandColorTolerance", ToolType::MagicWand, &SeedFillTool::SetColorTolerance, value); }
float GetMagicWandAlphaTolerance() { return ReadFillOption("GetMagicWandAlphaTolerance", ToolType::MagicWand, &SeedFillTool::alphaTolerance); }
void SetMagicWandAlphaTolerance(float value) { WriteFillOption("SetMagicWandAlphaTolerance", ToolType::MagicWand, &SeedFillTool::SetAlphaTolerance, value); }
void SetMagicWandSmoothEdges(bool on) { WriteFillOption("SetMagicWandSmoothEdges", ToolType::MagicWand, &SeedFillTool::SetSmoothEdges, on); }
void SetMagicWandSampleAllLayers(bool on) { WriteFillOption("SetMagicWandSampleAllLayers", ToolType::MagicWand, &SeedFillTool::SetSampleAllLayers, on); }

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
