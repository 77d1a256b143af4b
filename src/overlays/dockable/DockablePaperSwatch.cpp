/*
 * Shows paper textures as a strip of pots, with pot 0 for the tool's paper and the later pots for
 * the page's. The strip listens to the viewer's texture palette through a small notifier, which it
 * registers once and removes on destruction. BuildPictures samples each palette texture into a
 * square grey picture and marks the selected pot when the current tool uses paper. A tap selects a
 * pot, or opens that pot's paper editor if it is already selected. The palette is therefore the
 * shared state: taps write its selection and the pictures are read back from it.
 */
#include "overlays/dockable/DockablePaperSwatch.h"

#include <cmath>
#include <numbers>

#include "brushes/PaperTexture.h"
#include "core/image/TContiguousImage.h"
#include "core/system/Uuid.h"
#include "gpu/GPUCPUTexture2D.h"
#include "gpu/GPUResources.h"
#include "platform/diagnostics/DebugOutput.h"
#include "platform/strings/Utf8.h"

namespace tamborelle {

class DockablePaperSwatch::PaletteNotifier final : public TexturePaletteChangeNotificationParticipant {
  public:
    explicit PaletteNotifier(DockablePaperSwatch& swatch) : swatch_(swatch) {}
    void TexturePaletteChanged(TexturePaletteChangeNotificationParticipant* origin, TexturePalette&,
                               int) override {
        // A change that names this notifier as its origin is skipped, so the swatch reacts only to
        // changes made elsewhere.
        if (origin != this) {
            swatch_.OnTexturePaletteChanged();
        }
    }

  private:
    // Removed from the palette before the swatch goes.
    DockablePaperSwatch& swatch_;
};

// Maps each pot pixel back into the texture, so the paper's scale, rotation and offset show as a
// repeating tile. With no image, an empty one or a side of 0 or less, the result keeps its default
// side, which BuildPictures tests as 0.
PotPaperPicture MakePotPaperPicture(PaperTexture& paper, std::int32_t side) {
    PotPaperPicture picture;
    const std::shared_ptr<GPUCPUTexture2D> texture = paper.GetImage();
    const TContiguousImage* image = texture ? texture->GetImage() : nullptr;
    if (image == nullptr || side <= 0) {
        return picture;
    }
    const LongRect bounds = texture->GetImageBounds();
    const auto w = static_cast<std::int32_t>(bounds.right - bounds.left);
    const auto h = static_cast<std::int32_t>(bounds.bottom - bounds.top);
    if (w <= 0 || h <= 0) {
        return picture;
    }
    const PaperParams& p = paper.GetPaperParams();
    // The floor of 0.05 keeps the divisions below finite for a zero scale; at that limit
    // neighbouring pot pixels lie 20 texels apart.
    const double scale = std::max(0.05, static_cast<double>(p.Scale));
    const double angle = double{p.Rotation} * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Picks byte 2 of a four-byte pixel and byte 0 of a one- or two-byte pixel.
    const std::uint32_t channel = image->BytesPerPixel() >= 2 ? image->BytesPerPixel() - 2 : 0;
    picture.side = side;
    picture.grey.resize(static_cast<std::size_t>(side) * side);
    const double half = side / 2.0;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const double qx = x + 0.5 - half;
            const double qy = y + 0.5 - half;
            // Offsets are fractions of the texture's size. With side 4, scale 2, no rotation,
            // offset 0.25 and w 100, x = 0 gives qx = -1.5 and tx = -0.75 + 25 = 24.25, so texel
            // 24.
            const double tx = (c * qx - s * qy) / scale + double{p.OffsetX} * w;
            const double ty = (s * qx + c * qy) / scale + double{p.OffsetY} * h;
            // Floor, not a plain cast, keeps tiles even across zero: -0.75 becomes -1, and since %
            // keeps the sign, adding w = 100 below gives texel 99.
            const auto ix = static_cast<std::int32_t>(std::floor(tx)) % w;
            const auto iy = static_cast<std::int32_t>(std::floor(ty)) % h;
            const std::uint8_t* px =
                image->PixelAddress(static_cast<std::int32_t>(bounds.left) + (ix < 0 ? ix + w : ix),
                                    static_cast<std::int32_t>(bounds.top) + (iy < 0 ? iy + h : iy));
            std::uint8_t g = px[channel];
            picture.grey[static_cast<std::size_t>(y) * side + x] =
                p.Invert ? static_cast<std::uint8_t>(255 - g) : g;
        }
    }
    return picture;
}

std::shared_ptr<DockablePaperSwatch> DockablePaperSwatch::Create(std::weak_ptr<ViewOverlay> owner,
                                                                 std::shared_ptr<GPUResources> hub,
                                                                 std::shared_ptr<MaterialsViewer> viewer) {
    auto swatch = std::make_shared<DockablePaperSwatch>(std::move(owner), std::move(hub), std::move(viewer));
    // BuildPictures returns false until this call has fetched the palette, so it comes first.
    swatch->ResetInteractionState();
    swatch->InitializeGestures();
    swatch->LoadImages();
    swatch->Show();
    return swatch;
}

DockablePaperSwatch::DockablePaperSwatch(std::weak_ptr<ViewOverlay> owner, std::shared_ptr<GPUResources> hub,
                                         std::shared_ptr<MaterialsViewer> viewer)
    : DockablePotStrip(std::move(owner), std::move(hub), std::move(viewer), kPotCount, true) {
    if (Hub()) {
        toolsTip_ = platform::Utf8ToUtf16(Hub()->GetResourceString("ToolsTexturePotToolTip_Cpp"));
        pagesTip_ = platform::Utf8ToUtf16(Hub()->GetResourceString("PagesTexturePotToolTip_Cpp"));
    }
}

DockablePaperSwatch::~DockablePaperSwatch() {
    // The notifier holds a plain reference to the swatch, so one left registered could call into a
    // destroyed object.
    if (palette_ && notifier_) {
        palette_->RemoveListener(notifier_);
    }
}

void DockablePaperSwatch::ResetInteractionState() {
    DockablePotStrip::ResetInteractionState();
    // Repeated resets register only one listener; without a viewer nothing is set, and a later
    // reset tries again.
    if (!notifier_ && HasViewer()) {
        palette_ = Viewer().Papers();
        notifier_ = std::make_shared<PaletteNotifier>(*this);
        if (palette_) {
            palette_->AddListener(notifier_);
        }
    }
}

// Each false return comes before anything is appended, so the caller's list is then unchanged.
bool DockablePaperSwatch::BuildPictures(std::vector<PotPicture>& pictures) {
    if (!palette_ || palette_->Records().size() < PotCount()) {
        return false;
    }
    const std::optional<bool> usesPaper = Viewer().CurrentToolUsesPaper();
    // No value means no pictures at all, whereas a value of false still builds them, with no pot
    // marked.
    if (!usesPaper) {
        return false;
    }
    palette_->RebuildTextures();
    const auto& textures = palette_->Textures();
    if (textures.size() < PotCount()) {
        return false;
    }
    const std::int32_t side = kPictureSide;
    const std::shared_ptr<const std::vector<PotPicture>> last = Pictures();
    for (std::size_t i = 0; i < PotCount(); ++i) {
        PotPicture pot;
        pot.marked = *usesPaper && i == palette_->SelectedIndex();
        if (textures[i]) {
            PotPaperPicture picture = MakePotPaperPicture(*textures[i], side);
            if (picture.side == 0) {
                // The page's record stays; the pot shows the default paper.
                const std::string id = platform::Utf16ToUtf8(GuidFileName(textures[i]->GetPaperId()));
                // Insert reports true only for a new id, so each missing paper is logged once per
                // swatch, however often the pictures are rebuilt.
                if (reportedMissing_.insert(id).second) {
                    platform::DebugOutput::Printf(
                        "paper %s cannot be loaded: its pot shows the default paper\n", id.c_str());
                }
                const std::shared_ptr<PaperTexture> fallback = PaperTexture::Create();
                picture = MakePotPaperPicture(*fallback, side);
            }
            if (picture.side > 0) {
                pot.paper = std::make_shared<const PotPaperPicture>(std::move(picture));
            }
        }
        // Reached when the palette has no texture here or the default paper failed too; the pot
        // then keeps the paper it last showed, if any.
        if (!pot.paper && last && i < last->size()) {
            pot.paper = (*last)[i].paper;
        }
        pot.fill = {0.5f, 0.5f, 0.5f, 1.0f};
        pictures.push_back(pot);
    }
    return true;
}

std::u16string DockablePaperSwatch::PotToolTip(std::size_t pot) const {
    return pot == 0 ? toolsTip_ : pagesTip_;
}

void DockablePaperSwatch::OnPotTap(std::uint32_t pointerId, const DoublePoint&) {
    if (palette_) {
        const std::size_t pot = PressedPot();
        if (pot == palette_->SelectedIndex()) {
            const PotStripLayout layout = CurrentLayout();
            // Pot centres are in pixels and the editor's position in DIPs: at 144 DPI k is 2/3, so
            // 300 pixels becomes 200.
            const double k = 96.0 / Dpi();
            if (pot < layout.centres.size()) {
                const DoublePoint at{layout.centres[pot].x * k, layout.centres[pot].y * k};
                if (pot == 0) {
                    Viewer().ShowToolPaperEditor(at);
                } else {
                    Viewer().ShowPagePaperEditor(static_cast<int>(pot), at);
                }
            }
        } else {
            palette_->Select(pot);
            Refresh();
        }
    }
    Viewer().PlayTapHaptic(pointerId);
}

}  // namespace tamborelle
