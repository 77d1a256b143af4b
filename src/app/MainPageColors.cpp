// The colour pages in their hosts: the swatch palette view (the swatch list of
// io/ColorSwatchPalette, the current colour well of the viewer), the colour
// editor and the bucket fill's options (the bucket tool's fields through the
// tool-option bridges).
#include <memory>

#include "app/MainPage.h"
#include "app/bridges/CommandBridges.h"
#include "app/bridges/SwatchBridges.h"
#include "app/bridges/ToolOptionBridges.h"
#include "core/color/TRGB24Color.h"
#include "engine/JournalViewer.h"
#include "io/ColorSwatchPalette.h"
#include "pages/color/BucketToolPopup.h"
#include "pages/color/ColorEditorPopup.h"
#include "pages/color/ColorSwatchPaletteView.h"
#include "tools/SeedFillTools.h"
#include "tools/ToolStateBroker.h"

namespace tamborelle {

namespace {

// Builds one table of callbacks, the link, and hands the same shared instance to the swatch
// palette view, the colour editor and the bucket options. What a page reads or changes through it
// is passed to the palette, the bridge functions, the viewer or back to MainPage. Callbacks that
// need the viewer look it up when called and handle its absence, so they can be installed before a
// viewer exists. Several hold the page's raw pointer, so they must not be called after the page is
// gone.
constexpr std::uint32_t kPageEditingMode = 4;

// Goes through 24-bit RGB, so the alpha of the QColor is dropped.
THSLColor HslOf(const QColor& color) {
    return THSLColor(TRGB24Color(color.red(), color.green(), color.blue()));
}

// Null when the viewer's bucket slot is empty or holds something other than a SeedFillTool, so
// callers test the result before using it.
std::shared_ptr<SeedFillTool> BucketOf(const JournalViewer& viewer) {
    return std::dynamic_pointer_cast<SeedFillTool>(viewer.Tools().GetToolOfType(ToolType::Bucket));
}

}  // namespace

void MainPage::InstallColorPages() {
    auto link = std::make_shared<pages::ColorPagesLink>();
    // Asked at each call: the Gopher and its viewer come after the page.
    const auto viewer = [this]() -> std::shared_ptr<JournalViewer> {
        return gopher_ ? gopher_->Viewer() : nullptr;
    };
    // An empty result means the colour well gave no colour, which keeps that case apart from
    // black.
    link->currentColor = []() -> std::optional<QColor> {
        TRGBColor color;
        if (!GetCurrentColorWellColor(color)) {
            return std::nullopt;
        }
        TRGB24Color bytes;
        color.ToRGB24(bytes);
        return QColor(bytes.red, bytes.green, bytes.blue);
    };
    link->setCurrentColor = [](const QColor& color) { SetCurrentColorHSL(HslOf(color)); };
    link->hasPalette = [viewer] { return viewer() != nullptr; };
    link->swatches = [] {
        std::vector<std::uint32_t> colors;
        std::vector<std::u16string> names;
        ColorSwatchPalette::GetSwatchColors(colors, names);
        std::vector<pages::SwatchEntry> entries;
        entries.reserve(colors.size());
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // The red, green and blue bytes sit at bits 8, 16 and 24, and the lowest byte is not
            // read. For example, 0x3366CCFF gives red 0xCC (204), green 0x66 (102) and blue 0x33
            // (51).
            const auto channel = [&](int shift) { return static_cast<int>((colors[i] >> shift) & 0xFFu); };
            entries.push_back(
                {QColor(channel(8), channel(16), channel(24)), QString::fromStdU16String(names[i])});
        }
        return entries;
    };
    link->swatchCount = [] { return ColorSwatchPalette::SwatchCount(); };
    link->addSwatch = [](const QColor& color) { return AddColorSwatch(HslOf(color)); };
    link->deleteSwatch = [](int index) { return DeleteColorSwatch(index); };
    link->deleteAllSwatches = [] { return DeleteAllColorSwatches(); };
    link->setCurrentSwatch = [](int index) {
        // A negative index must stop here, because the cast to size_t would turn -1 into the
        // largest possible index.
        if (index >= 0) {
            ColorSwatchPalette::SetCurrentIndex(static_cast<std::size_t>(index));
        }
    };
    // Mode 4 selects the swatch texts in DeleteConfirmationFor and the swatch branch in
    // DeleteConfirmed; that branch reads neither the folder nor the page id, so both stay blank.
    link->confirmDeleteAll = [this] { ShowDeleteMessageDialog(DeleteTarget{kPageEditingMode, {}, 0}); };
    link->importSwatches = [] { ImportColorSwatchesCommand(); };
    link->exportSwatches = [viewer] {
        if (const auto v = viewer()) {
            v->PickAndExportColorSwatches();
        }
    };
    link->closeSwatches = [] { RequestHideColorSwatchOverlay(); };
    link->editColor = [this] { ShowColorEditorPopup(); };

    link->journalOpen = [viewer] {
        const auto v = viewer();
        // True only if there is a viewer, it has a current journal and its bucket tool can be
        // found.
        return v && v->CurrentJournal() && BucketOf(*v);
    };
    link->bucketColorTolerance = &GetBucketColorTolerance;
    link->setBucketColorTolerance = &SetBucketColorTolerance;
    link->bucketAlphaTolerance = &GetBucketAlphaTolerance;
    link->setBucketAlphaTolerance = &SetBucketAlphaTolerance;
    link->bucketFillOpacity = &GetBucketFillAmount;
    link->setBucketFillOpacity = &SetBucketFillAmount;
    // Three states: on, off, or empty when no viewer or bucket tool exists to ask.
    link->bucketSmoothEdges = [viewer]() -> std::optional<bool> {
        const auto v = viewer();
        const auto tool = v ? BucketOf(*v) : nullptr;
        return tool ? std::optional<bool>(tool->smoothEdges()) : std::nullopt;
    };
    link->setBucketSmoothEdges = &SetBucketSmoothEdges;
    link->bucketSampleAllLayers = [viewer]() -> std::optional<bool> {
        const auto v = viewer();
        const auto tool = v ? BucketOf(*v) : nullptr;
        return tool ? std::optional<bool>(tool->sampleAllLayers()) : std::nullopt;
    };
    link->setBucketSampleAllLayers = &SetBucketSampleAllLayers;
    link->requestRedraw = [] { RequestRedraw(); };

    // This pointer is kept in a member because DeleteConfirmed falls back on it to delete all
    // swatches.
    colorSwatches_ = MakeHostedPage<pages::ColorSwatchPaletteView>(Host::ColorSwatches);
    colorSwatches_->SetLink(link);
    InstallPage(Host::ColorSwatches, colorSwatches_);
    // The swatch icon shows itself on while the popup is open.
    connect(&HostState(Host::ColorSwatches), &markup::PopupHostState::opened, this,
            [] { ColorSwatchPalette::SetPopupShown(true); });
    connect(&HostState(Host::ColorSwatches), &markup::PopupHostState::closed, this,
            [] { ColorSwatchPalette::SetPopupShown(false); });
    colorEditor_ = MakeHostedPage<pages::ColorEditorPopup>(Host::ColorEditor);
    colorEditor_->SetLink(link);
    InstallPage(Host::ColorEditor, colorEditor_);
    bucketTool_ = MakeHostedPage<pages::BucketToolPopup>(Host::BucketTool);
    bucketTool_->SetLink(link);
    InstallPage(Host::BucketTool, bucketTool_);
}

}  // namespace tamborelle
