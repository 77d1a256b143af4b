// A page of layers in memory behind the layers editor's engine interface: the
// stack (bottom first) with the engine's rules for where added, duplicated
// and merged layers go and which layer stays current, the undo steps each
// change records, a layer limit, and a busy switch. Every call is counted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pages/layers/LayersEngine.h"

namespace tamborelle::pages::test {

struct FakeLayer {
    std::uint64_t id = 0;
    std::u16string name;
    bool visible = true;
    float opacity = 1.0f;
    std::uint32_t blendMode = 0;
    ThumbnailPng thumbnail;
};

// Only opacity steps fill in from and to; the other kinds leave them at 0. For a merge the id is
// that of the layer that remains.
struct UndoStep {
    std::string kind;
    std::uint64_t layerId = 0;
    float from = 0.0f;
    float to = 0.0f;
};

// A single byte stands in for the image, so a test can tell pictures apart by content. Every call
// also makes a new object, so a replaced thumbnail differs by pointer even when its byte is the
// same.
inline ThumbnailPng NewPicture(std::uint8_t byte) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{byte});
}

// Indices inside this class count from the bottom, while the positions it reports count from the
// top; FromTop() converts between them. The state is public so that tests can set up a stack,
// refuse operations through busy_ and read the results directly.
class FakePage final : public LayerPageSession {
  public:
    // Layers bottom first; the current layer is the top one.
    explicit FakePage(std::vector<FakeLayer> layers, std::uint32_t pageId = 7)
        : layers_(std::move(layers)), pageId_(pageId) {
        for (FakeLayer& layer : layers_) {
            if (!layer.thumbnail) {
                // The picture's byte is the low byte of the layer's id, so a test can trace a
                // thumbnail back to its layer.
                layer.thumbnail = NewPicture(static_cast<std::uint8_t>(layer.id));
            }
            // Keeps new ids above every given one: layers 1, 2 and 5 make the next id 6.
            nextId_ = std::max(nextId_, layer.id + 1);
        }
        // The guard keeps an empty stack from giving 0 - 1, which would wrap around to a huge
        // index.
        current_ = layers_.empty() ? 0 : layers_.size() - 1;
    }

    // ---- What a test sets and reads ----
    std::vector<FakeLayer> layers_;
    // An index into layers_, bottom first, not an id. Operations that move layers about must set
    // it again, mostly by looking the layer up by its id.
    std::size_t current_ = 0;
    std::uint32_t pageId_;
    std::uint64_t nextId_ = 1;
    // Adding and duplicating are refused once the stack has this many layers.
    std::uint64_t limit_ = 100;
    // While set, changes to layers are refused and the layer lists come back empty. Selecting a
    // layer and the page colour still work.
    bool busy_ = false;
    bool refuseMerges_ = false;
    std::vector<UndoStep> undo_;
    // Counts only the opacities that reached a layer, not calls refused for being busy or for an
    // unknown id.
    int opacitySets_ = 0;
    std::map<std::uint64_t, std::u16string> renamed_;
    // Every order asked of ReorderLayersById, also the refused ones.
    std::vector<std::vector<std::uint64_t>> reorders_;
    float pageColor_[3] = {1.0f, 1.0f, 1.0f};
    bool pageColorVisible_ = true;
    int pageColorWrites_ = 0;

    std::vector<std::uint64_t> IdsTopFirst() const {
        std::vector<std::uint64_t> ids;
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
            ids.push_back(layer->id);
        }
        return ids;
    }
    // The pointer is good only until layers_ is next inserted into, erased from or replaced.
    FakeLayer* Find(std::uint64_t id) {
        for (FakeLayer& layer : layers_) {
            if (layer.id == id) {
                return &layer;
            }
        }
        return nullptr;
    }
    // Works in both directions: with three layers, index 0 from the bottom is position 2 from the
    // top, and the reverse. The index must be below the number of layers, because the subtraction
    // is unsigned.
    std::uint64_t FromTop(std::size_t index) const { return layers_.size() - index - 1; }
    // A layer added behind the editor's back (another view, a command of the engine).
    std::uint64_t AddAt(std::size_t index, bool visible = true) {
        // Goes past the session's rules: neither the busy switch nor the limit is asked, no undo
        // step is recorded and current_ keeps its number.
        FakeLayer layer{nextId_++, u"Extra", visible, 1.0f, 0, nullptr};
        layer.thumbnail = NewPicture(static_cast<std::uint8_t>(layer.id));
        layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
        return layer.id;
    }

    // ---- LayerPageSession ----
    bool HasPage() const override { return true; }
    std::uint32_t PageId() const override { return pageId_; }
    bool LayerRecordsAndThumbnails(std::vector<LayerListEntry>& entries) override {
        // Cleared before the busy check, so that a refused call leaves an empty list and not the
        // caller's old entries.
        entries.clear();
        if (busy_) {
            return false;
        }
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
            entries.push_back(
                {layer->id, layer->visible, layer->blendMode, layer->opacity, layer->name, layer->thumbnail});
        }
        return true;
    }
    bool LayerIdsTopFirst(std::vector<std::uint64_t>& ids) override {
        ids = busy_ ? std::vector<std::uint64_t>{} : IdsTopFirst();
        return !busy_;
    }
    std::uint64_t CurrentLayerListIndex() override { return FromTop(current_); }
    // An unknown id leaves the current layer as it was.
    void SelectLayer(std::uint64_t id) override {
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            if (layers_[i].id == id) {
                current_ = i;
            }
        }
    }
    // Looks at the limit alone; AddLayer and DuplicateLayer check the busy switch for themselves.
    bool CanAddLayer() override { return layers_.size() < limit_; }
    // The last layer cannot be deleted, so a page keeps at least one.
    bool CanDeleteLayer() override { return !busy_ && layers_.size() > 1; }
    bool AddLayer(const std::u16string& name, std::uint64_t& id, std::uint64_t& position,
                  ThumbnailPng& thumbnail) override {
        if (busy_ || !CanAddLayer()) {
            return false;
        }
        // The new layer goes directly above the current one, or to index 0 in an empty stack,
        // where there is no current layer to be above.
        const std::size_t at = layers_.empty() ? 0 : current_ + 1;
        FakeLayer layer{nextId_++, name, true, 1.0f, 0, NewPicture(200)};
        layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(at), layer);
        current_ = at;
        id = layer.id;
        // Worked out after the insertion, when the count includes the new layer. With three layers
        // and the middle one current, at is 2 and the position is 4 - 2 - 1 = 1.
        position = FromTop(at);
        thumbnail = layer.thumbnail;
        undo_.push_back({"add", id});
        return true;
    }
    bool DuplicateLayer(std::uint64_t source, std::uint64_t& id, std::uint64_t& position) override {
        // Comes before the checks, so the source becomes the current layer even when the duplicate
        // is then refused.
        SelectLayer(source);
        if (busy_ || !CanAddLayer() || layers_.empty()) {
            return false;
        }
        // A full copy made before the insertion, which may move the stored layers. The duplicate
        // keeps the name, opacity and blend mode and shares the source's thumbnail object; only
        // its id is new.
        FakeLayer copy = layers_[current_];
        copy.id = nextId_++;
        layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(current_ + 1), copy);
        ++current_;
        id = copy.id;
        position = FromTop(current_);
        undo_.push_back({"duplicate", id});
        return true;
    }
    bool DeleteLayer(std::uint64_t id, std::uint64_t& position) override {
        if (busy_ || layers_.size() < 2) {
            return false;
        }
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            if (layers_[i].id == id) {
                layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(i));
                // The layer above slides into the freed index and becomes current. When the top
                // one was deleted, the index is pulled back to the new top: deleting index 2 of
                // three gives min(2, 1) = 1.
                current_ = std::min(i, layers_.size() - 1);
                position = FromTop(current_);
                undo_.push_back({"delete", id});
                return true;
            }
        }
        return false;
    }
    bool MergeLayer(LayerMergeKind kind, std::uint64_t& id, std::uint64_t& position,
                    ThumbnailPng& thumbnail) override {
        // The id goes in as the layer to merge and comes out as the one that remains. It is
        // selected first, so a refused merge has still moved the current layer, though id,
        // position and thumbnail are left as the caller passed them.
        SelectLayer(id);
        if (busy_ || refuseMerges_) {
            return false;
        }
        std::size_t survivor = current_;
        if (kind == LayerMergeKind::Visible) {
            std::vector<std::size_t> visible;
            for (std::size_t i = 0; i < layers_.size(); ++i) {
                if (layers_[i].visible) {
                    visible.push_back(i);
                }
            }
            // With fewer than two visible layers there is nothing to merge.
            if (visible.size() < 2) {
                return false;
            }
            // The lowest visible layer remains. It is remembered by id so that it can be selected
            // again after the erasing.
            const std::uint64_t kept = layers_[visible.front()].id;
            // Erases from the highest index down, because erasing shifts only what lies above; the
            // indices still to come stay right. The loop ends before entry 0, the layer to keep:
            // visible indices 0, 2 and 3 erase 3, then 2.
            for (std::size_t i = visible.size(); i-- > 1;) {
                layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(visible[i]));
            }
            SelectLayer(kept);
            survivor = current_;
        } else {
            const bool up = kind == LayerMergeKind::Up;
            // Signed, because a step down from index 0 gives -1, which the checks below take as
            // the end of the stack.
            std::ptrdiff_t target = static_cast<std::ptrdiff_t>(current_) + (up ? 1 : -1);
            while (target >= 0 && target < static_cast<std::ptrdiff_t>(layers_.size()) &&
                   !layers_[static_cast<std::size_t>(target)].visible) {
                // Hidden layers in between are passed over and stay in the stack; the merge goes
                // to the next visible one in that direction.
                target += up ? 1 : -1;
            }
            // Refused when no visible layer lies that way, or when the layer to merge is itself
            // hidden.
            if (target < 0 || target >= static_cast<std::ptrdiff_t>(layers_.size()) ||
                !layers_[current_].visible) {
                return false;
            }
            const std::uint64_t kept = layers_[static_cast<std::size_t>(target)].id;
            layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(current_));
            // Looked up by id because the erasure may have moved it: merging index 1 up into index
            // 2 leaves the target at index 1.
            SelectLayer(kept);
            survivor = current_;
        }
        // A merge changes the picture of the layer that remains, so it gets a new thumbnail; its
        // name, opacity and blend mode stay its own.
        layers_[survivor].thumbnail = NewPicture(250);
        id = layers_[survivor].id;
        position = FromTop(survivor);
        thumbnail = layers_[survivor].thumbnail;
        undo_.push_back({"merge", id});
        return true;
    }
    // The engine's rule: the same layers in another order, one undo step.
    bool ReorderLayersById(const std::vector<std::uint64_t>& ids) override {
        reorders_.push_back(ids);
        std::vector<std::uint64_t> present;
        for (const FakeLayer& layer : layers_) {
            present.push_back(layer.id);
        }
        // The ids run bottom first here, the reverse of LayerIdsTopFirst(). An unchanged order is
        // refused, and the permutation check turns away lists with missing, unknown or repeated
        // ids.
        if (busy_ || ids == present ||
            !std::is_permutation(ids.begin(), ids.end(), present.begin(), present.end())) {
            return false;
        }
        // Read before the layers are rearranged, so that the same layer and not the same index
        // stays current. The checks above also rule out an empty stack here.
        const std::uint64_t currentId = layers_[current_].id;
        std::vector<FakeLayer> reordered;
        for (const std::uint64_t id : ids) {
            // Find() cannot return null, since every id was matched above. The layers are copied,
            // not moved, because Find() still searches the old list.
            reordered.push_back(*Find(id));
        }
        layers_ = std::move(reordered);
        SelectLayer(currentId);
        undo_.push_back({"reorder", currentId});
        return true;
    }
    void SetLayerOpacity(std::uint64_t id, float opacity) override {
        // Busy and unknown id end the same way, as a null pointer and no change. No undo step is
        // recorded: a drag can set many opacities and then record one step through
        // RecordLayerOpacityChange().
        if (FakeLayer* layer = busy_ ? nullptr : Find(id)) {
            layer->opacity = opacity;
            ++opacitySets_;
        }
    }
    void RecordLayerOpacityChange(std::uint64_t id, float from, float to) override {
        // A drag that ends where it began leaves no step.
        if (!busy_ && from != to && Find(id) != nullptr) {
            undo_.push_back({"opacity", id, from, to});
        }
    }
    void SetLayerBlendMode(std::uint64_t id, std::uint32_t mode) override {
        if (FakeLayer* layer = busy_ ? nullptr : Find(id)) {
            layer->blendMode = mode;
            // Recorded even when the mode is the one the layer already had, so the number of steps
            // equals the number of accepted calls.
            undo_.push_back({"blend", id});
        }
    }
    void ChangeLayerVisibility(std::uint64_t id, bool visible) override {
        if (FakeLayer* layer = busy_ ? nullptr : Find(id)) {
            layer->visible = visible;
            // As with the blend mode, one step per accepted call, whether or not the visibility
            // differs.
            undo_.push_back({"visibility", id});
        }
    }
    void RenameLayer(std::uint64_t id, const std::u16string& name) override {
        if (FakeLayer* layer = busy_ ? nullptr : Find(id)) {
            layer->name = name;
            // Keeps the last name given to each id, and stays readable after the layer itself is
            // gone. Renaming records no undo step.
            renamed_[id] = name;
        }
    }
    // Three kinds of answer: 0 while busy, -1 for an empty stack, otherwise the id.
    std::int64_t CurrentLayerId() override {
        if (busy_) {
            return 0;
        }
        return layers_.empty() ? -1 : static_cast<std::int64_t>(layers_[current_].id);
    }
    // The engine's answers: 1 for no such layer, 0 while busy.
    float LayerOpacity(std::uint64_t id) override {
        FakeLayer* layer = Find(id);
        // Busy is asked first, so an unknown id also gives 0 during that time.
        return busy_ ? 0.0f : layer ? layer->opacity : 1.0f;
    }
    std::uint32_t LayerBlendMode(std::uint64_t id) override {
        FakeLayer* layer = busy_ ? nullptr : Find(id);
        // A result of 0 is ambiguous: it stands for busy, for no such layer and for a layer whose
        // mode is 0.
        return layer ? layer->blendMode : 0;
    }
    bool PageColor(float rgb[3], bool& visible) override {
        std::copy(pageColor_, pageColor_ + 3, rgb);
        visible = pageColorVisible_;
        return true;
    }
    void SetPageColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        // Bytes are brought to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
        pageColor_[0] = static_cast<float>(red) / 255.0f;
        pageColor_[1] = static_cast<float>(green) / 255.0f;
        pageColor_[2] = static_cast<float>(blue) / 255.0f;
        ++pageColorWrites_;
    }
    void SetPageColorVisible(bool visible) override {
        pageColorVisible_ = visible;
        ++pageColorWrites_;
    }
};

// The session for when no page is open. It refuses every change and, except in PageColor(), leaves
// the caller's output arguments untouched, so callers have to go by the returned false.
class NoPage final : public LayerPageSession {
  public:
    bool HasPage() const override { return false; }
    std::uint32_t PageId() const override { return 0; }
    bool LayerRecordsAndThumbnails(std::vector<LayerListEntry>&) override { return false; }
    bool LayerIdsTopFirst(std::vector<std::uint64_t>&) override { return false; }
    std::uint64_t CurrentLayerListIndex() override { return 0; }
    void SelectLayer(std::uint64_t) override {}
    bool CanAddLayer() override { return false; }
    bool CanDeleteLayer() override { return false; }
    bool AddLayer(const std::u16string&, std::uint64_t&, std::uint64_t&, ThumbnailPng&) override {
        return false;
    }
    bool DuplicateLayer(std::uint64_t, std::uint64_t&, std::uint64_t&) override { return false; }
    bool DeleteLayer(std::uint64_t, std::uint64_t&) override { return false; }
    bool MergeLayer(LayerMergeKind, std::uint64_t&, std::uint64_t&, ThumbnailPng&) override { return false; }
    bool ReorderLayersById(const std::vector<std::uint64_t>&) override { return false; }
    void SetLayerOpacity(std::uint64_t, float) override {}
    void RecordLayerOpacityChange(std::uint64_t, float, float) override {}
    void SetLayerBlendMode(std::uint64_t, std::uint32_t) override {}
    void ChangeLayerVisibility(std::uint64_t, bool) override {}
    void RenameLayer(std::uint64_t, const std::u16string&) override {}
    std::int64_t CurrentLayerId() override { return 0; }
    float LayerOpacity(std::uint64_t) override { return 0.0f; }
    std::uint32_t LayerBlendMode(std::uint64_t) override { return 0; }
    bool PageColor(float rgb[3], bool& visible) override {
        // The outputs are filled in even though the answer is false, giving a hidden black instead
        // of unset values.
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        visible = false;
        return false;
    }
    void SetPageColor(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void SetPageColorVisible(bool) override {}
};

// Tests read the counters to see which notices an action caused and how often. Nothing here acts
// on them: a close or reposition request is only counted, and the page changes only through the
// session.
class FakeLayersEngine final : public LayersEngine {
  public:
    // Without an argument the engine starts with a NoPage session, so CurrentPage() gives a usable
    // object and not null.
    explicit FakeLayersEngine(std::shared_ptr<LayerPageSession> page = std::make_shared<NoPage>())
        : page_(std::move(page)) {}

    std::shared_ptr<LayerPageSession> page_;
    bool verbose_ = true;
    double windowHeight_ = 1000.0;
    double paletteWidth_ = 80.0;
    int redraws_ = 0;
    int pageEdits_ = 0;
    int overlayNotices_ = 0;
    int verboseWrites_ = 0;
    int repositions_ = 0;
    int closes_ = 0;
    bool shown_ = false;

    std::shared_ptr<LayerPageSession> CurrentPage() override { return page_; }
    void RequestRedraw() override { ++redraws_; }
    void NotifyPageEdited() override { ++pageEdits_; }
    void NotifyOverlaysOfLayerChange() override { ++overlayNotices_; }
    bool LayersPaletteIsVerbose() override { return verbose_; }
    void SetLayersPaletteIsVerbose(bool verbose) override {
        verbose_ = verbose;
        // Counted even when the value is the one already set, so that a needless write shows up in
        // a test.
        ++verboseWrites_;
    }
    double WindowHeight() override { return windowHeight_; }
    double IconPaletteWidth() override { return paletteWidth_; }
    void RepositionEditor() override { ++repositions_; }
    void CloseEditor() override { ++closes_; }
    void SetEditorShown(bool shown) override { shown_ = shown; }
    int clears_ = 0;
    int fills_ = 0;
    bool preserveTransparency_ = false;
    // Only counts the request; the layers of the page and its undo steps stay as they are. Filling
    // works the same way.
    void ClearCurrentLayer() override { ++clears_; }
    void FillCurrentLayerWithCurrentColor() override { ++fills_; }
    bool PreserveTransparency() override { return preserveTransparency_; }
    void SetPreserveTransparency(bool on) override { preserveTransparency_ = on; }
};

// Layers 1..n bottom first, named "L<id>", all visible.
inline std::vector<FakeLayer> Layers(std::initializer_list<std::uint64_t> ids) {
    std::vector<FakeLayer> layers;
    for (const std::uint64_t id : ids) {
        // The name takes one character counted on from '0', so it reads as a digit for ids 0 to 9:
        // id 3 gives "L3". The thumbnail is left null because FakePage's constructor fills it in
        // from the id.
        layers.push_back(
            {id, u"L" + std::u16string(1, static_cast<char16_t>(u'0' + id)), true, 1.0f, 0, nullptr});
    }
    return layers;
}

}  // namespace tamborelle::pages::test
