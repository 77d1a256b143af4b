// What the layers editor and its rows need of the engine, as the program
// gives it (app/LayersEngineLink) and the tests fake it. A LayerPageSession
// is one journal and page taken from the viewer at one moment: the list and
// its rows keep it, so later changes of the viewer's current page do not
// move their edits to another page. Everything here runs on the interface
// thread; the engine side takes the engine's locks inside each call, and a
// busy or unready page makes a call do nothing (false).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamborelle::pages {

// A layer's thumbnail as the engine encodes it (PNG bytes). The engine keeps
// one per layer until the layer changes, so the same pointer means the same picture.
using ThumbnailPng = std::shared_ptr<const std::vector<std::uint8_t>>;

// One layer as the list shows it, top layer first.
struct LayerListEntry {
    std::uint64_t layerId = 0;
    bool visible = true;
    std::uint32_t blendMode = 0;
    float opacity = 1.0f;
    std::u16string name;
    ThumbnailPng thumbnail;
};

enum class LayerMergeKind { Up, Down, Visible };

class LayerPageSession {
  public:
    virtual ~LayerPageSession() = default;

    // Whether a journal and a page were current when the session was taken.
    virtual bool HasPage() const = 0;
    // The page's id (thumbnails are named by page and layer).
    virtual std::uint32_t PageId() const = 0;

    // Every layer, top first, with thumbnails over the page colour; false
    // (nothing) when the page stays busy, its stack is loading or saving, or a
    // thumbnail cannot be made.
    virtual bool LayerRecordsAndThumbnails(std::vector<LayerListEntry>& entries) = 0;
    // The layer ids, top first; false when the page is busy or loading or saving.
    virtual bool LayerIdsTopFirst(std::vector<std::uint64_t>& ids) = 0;
    virtual std::uint64_t CurrentLayerListIndex() = 0;
    virtual void SelectLayer(std::uint64_t layerId) = 0;

    // Room for one more layer of the page's size on this device.
    virtual bool CanAddLayer() = 0;
    virtual bool CanDeleteLayer() = 0;

    // Each answers the engine's success; positions are list positions (0: top).
    virtual bool AddLayer(const std::u16string& name, std::uint64_t& layerIdOut, std::uint64_t& positionOut,
                          ThumbnailPng& thumbnailOut) = 0;
    virtual bool DuplicateLayer(std::uint64_t layerId, std::uint64_t& newLayerIdOut,
                                std::uint64_t& positionOut) = 0;
    virtual bool DeleteLayer(std::uint64_t layerId, std::uint64_t& positionOut) = 0;
    // layerIdInOut: the layer merged (for Visible, the selected one); the kept
    // layer's id comes back with its position and new thumbnail.
    virtual bool MergeLayer(LayerMergeKind kind, std::uint64_t& layerIdInOut, std::uint64_t& positionOut,
                            ThumbnailPng& thumbnailOut) = 0;

    // Puts the page's layers into this order (ids bottom first), finishing the
    // current tool's stroke first; one undo step. False: the page was busy or
    // the ids are not the page's layers in another order.
    virtual bool ReorderLayersById(const std::vector<std::uint64_t>& idsBottomFirst) = 0;

    // No undo step (a drag's steps).
    virtual void SetLayerOpacity(std::uint64_t layerId, float opacity) = 0;
    // One undo step from `from` to `to` (none when they are equal).
    virtual void RecordLayerOpacityChange(std::uint64_t layerId, float from, float to) = 0;
    // With one undo step each.
    virtual void SetLayerBlendMode(std::uint64_t layerId, std::uint32_t blendMode) = 0;
    virtual void ChangeLayerVisibility(std::uint64_t layerId, bool visible) = 0;
    // The name and a white label colour; no undo step; the journal is marked modified.
    virtual void RenameLayer(std::uint64_t layerId, const std::u16string& name) = 0;

    // The page's current layer now: 0 while the page stays busy, -1 when it has none.
    virtual std::int64_t CurrentLayerId() = 0;
    // 1 for an id that names no layer, 0 while the page is busy.
    virtual float LayerOpacity(std::uint64_t layerId) = 0;
    virtual std::uint32_t LayerBlendMode(std::uint64_t layerId) = 0;

    // The colour beneath every layer (0 to 1 each) and whether it shows;
    // false (black, hidden) without a page.
    virtual bool PageColor(float rgb[3], bool& visible) = 0;
    // Stored at once, the whole page recomposited, the journal marked modified.
    virtual void SetPageColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
    virtual void SetPageColorVisible(bool visible) = 0;
};

class LayersEngine {
  public:
    virtual ~LayersEngine() = default;

    // The viewer's current journal and page now (a session without a page
    // when there is none).
    virtual std::shared_ptr<LayerPageSession> CurrentPage() = 0;

    virtual void RequestRedraw() = 0;
    virtual void NotifyPageEdited() = 0;
    virtual void NotifyOverlaysOfLayerChange() = 0;

    // The wide layout's preference ("LayersPaletteIsVerbose").
    virtual bool LayersPaletteIsVerbose() = 0;
    virtual void SetLayersPaletteIsVerbose(bool verbose) = 0;
    virtual double WindowHeight() = 0;
    virtual double IconPaletteWidth() = 0;

    // The editor's host: placed again after a layout change, or closed.
    virtual void RepositionEditor() = 0;
    virtual void CloseEditor() = 0;
    // Whether the editor is open (the viewer's autosave waits meanwhile).
    virtual void SetEditorShown(bool shown) = 0;

    // The layer information's commands: the current layer cleared (the
    // current tool's stroke finished first) or filled with the current colour.
    virtual void ClearCurrentLayer() = 0;
    virtual void FillCurrentLayerWithCurrentColor() = 0;
    // The viewer's switch that keeps the current layer's transparent pixels
    // transparent (false without a viewer).
    virtual bool PreserveTransparency() = 0;
    virtual void SetPreserveTransparency(bool on) = 0;
};

}  // namespace tamborelle::pages
