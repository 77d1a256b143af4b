// Brush shapes as data.
#include "brushes/BaseBrushShape.h"

#include <algorithm>
#include <cmath>

#include "brushes/TextureFiles.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/storage/StorageFolders.h"
#include "platform/threading/Resume.h"

namespace tamborelle {

// The enable_shared_from_this base is built fresh, since the copy belongs to its own shared
// pointer and not to the other's. The tip image is shared with the other shape, not duplicated.
BaseBrushShape::BaseBrushShape(Passkey, const BaseBrushShape& other)
    : std::enable_shared_from_this<BaseBrushShape>(),
      params_(other.params_),
      tipId_(other.tipId_),
      tipImage_(other.tipImage_) {}

// The values are assigned by name because the argument order differs from the table's: MinSpacing
// follows Spacing there but comes after flowJitter here. Twenty neighbouring floats also mean that
// two swapped arguments still compile, so check the order at each call.
std::shared_ptr<BaseBrushShape> BaseBrushShape::Create(
    float diameter, float maxDiameter, float minDiameterRatio, float diameterJitter, float roundness,
    float roundnessVariesTo, float roundnessJitter, float feather, float featherVariesTo, float featherJitter,
    float angle, float angleJitter, float spacing, float tipOpacity, float minTipOpacityRatio,
    float tipOpacityJitter, float flow, float minFlowRatio, float flowJitter, float minSpacing,
    std::int32_t tipProfile) {
    auto shape = std::make_shared<BaseBrushShape>(Passkey{});
    BrushShapeParameters& p = shape->params_;
    p.Diameter = diameter;
    p.MaxDiameter = maxDiameter;
    p.MinDiameterRatio = minDiameterRatio;
    p.DiameterJitter = diameterJitter;
    p.Roundness = roundness;
    p.RoundnessVariesTo = roundnessVariesTo;
    p.RoundnessJitter = roundnessJitter;
    p.Feather = feather;
    p.FeatherVariesTo = featherVariesTo;
    p.FeatherJitter = featherJitter;
    p.Angle = angle;
    p.AngleJitter = angleJitter;
    p.Spacing = spacing;
    p.TipOpacity = tipOpacity;
    p.MinTipOpacityRatio = minTipOpacityRatio;
    p.TipOpacityJitter = tipOpacityJitter;
    p.Flow = flow;
    p.MinFlowRatio = minFlowRatio;
    p.FlowJitter = flowJitter;
    p.MinSpacing = minSpacing;
    p.TipProfile = tipProfile;
    return shape;
}

std::shared_ptr<BaseBrushShape> BaseBrushShape::CopyOfDefault() {
    // Built once, on the first call, and never handed out itself. Callers get a clone, so a change
    // to one copy cannot reach the next.
    static const std::shared_ptr<BaseBrushShape> standard = std::make_shared<BaseBrushShape>(Passkey{});
    return standard->Clone();
}

std::shared_ptr<BaseBrushShape> BaseBrushShape::Clone() const {
    return std::make_shared<BaseBrushShape>(Passkey{}, *this);
}

// Null and the shape itself are ignored. The identifier and the image are copied together, so the
// image still belongs to the tip that is named.
void BaseBrushShape::CopyFrom(const std::shared_ptr<BaseBrushShape>& other) {
    if (!other || other.get() == this) {
        return;
    }
    params_ = other->params_;
    tipId_ = other->tipId_;
    tipImage_ = other->tipImage_;
}

// The image is left out because it is a cache of what the identifier names: a shape that has
// resolved its tip equals one that has not yet done so.
bool BaseBrushShape::Equals(const BaseBrushShape& other) const {
    return params_ == other.params_ && tipId_ == other.tipId_;
}

void BaseBrushShape::SetTipId(const Uuid& id) {
    tipId_ = id;
    const TextureRegistry& registry = TipRegistry();
    // The old image is dropped even when the registry is not loaded yet; GetTipTexture fills the
    // gap later.
    tipImage_ = registry.Loaded() ? registry.FindTexture(id) : nullptr;
}

std::shared_ptr<GPUCPUTexture2D> BaseBrushShape::GetTipTexture() {
    if (IsNilUuid(tipId_)) {
        return nullptr;
    }
    // The search is repeated on each call while the image is missing, so a tip registered later is
    // still found. Once found, the image is kept and the registry is not asked again.
    if (!tipImage_ && TipRegistry().Loaded()) {
        tipImage_ = TipRegistry().FindTexture(tipId_);
    }
    return tipImage_;
}

void BaseBrushShape::AcquireTipGPUTexture(const std::shared_ptr<GPUResources>& hub) {
    if (auto tip = GetTipTexture()) {
        tip->AcquireGPUTexture(hub);
    }
}

// Resolves the tip anew rather than remembering what was acquired. Release before changing the tip
// identifier, or the release goes to the new tip and the old one keeps its use.
void BaseBrushShape::ReleaseTipGPUTexture() {
    if (auto tip = GetTipTexture()) {
        tip->ReleaseGPUTextureUse();
    }
}

// An image of 200 x 100 gives (1, 0.5), and one of 100 x 200 gives (0.5, 1).
std::array<double, 2> BaseBrushShape::GetTipAspect() {
    if (auto tip = GetTipTexture()) {
        const double w = tip->Width();
        const double h = tip->Height();
        const double longer = std::max(w, h);
        // An image without size would divide by zero, so it falls through to the roundness answer.
        if (longer > 0.0) {
            return {w / longer, h / longer};
        }
    }
    return {static_cast<double>(params_.Roundness), 1.0};
}

float BaseBrushShape::GetMaxDabExtent(float diameterFloor, float featherFloor) const {
    const BrushShapeParameters& p = params_;
    float s = std::max(p.Diameter, diameterFloor) + p.DiameterJitter;
    s = s + p.DiameterJitter * 0.01f * s;
    // The limit applies to the diameter before feather or rotation is added, so the result may
    // exceed 1024: a round tip of 1024 with feather 1 gives 1024 * 0.6 + 1024 = 1638.4.
    s = s < 0.1f ? 0.1f : std::min(s, 1024.0f);
    if (IsNilUuid(tipId_)) {
        // The widest feather the dab can reach counts, whichever of the three it comes from. With
        // the standard values and low floors, m is 1 and the diameter 14, which gives 22.4.
        const float m = std::max({p.Feather, p.FeatherVariesTo, featherFloor});
        return m * 0.6f * s + s;
    }
    // The width of an s x s square turned by 45 degrees.
    return s * static_cast<float>(std::sqrt(2.0));
}

bool BaseBrushShape::IsBuiltInTip(const Uuid& id) {
    const auto tip = TipRegistry().FindTexture(id);
    return tip && tip->BuiltIn();
}

namespace {

// The procedural tip's preview: a black disc of radius 45 with a soft edge
// about 3 pixels wide, centred on white.
std::vector<std::uint8_t> CircleTipBitmap() {
    constexpr int side = TextureChoiceList::kSide;
    // Starts all white and opaque; the loop writes three bytes of each pixel and so leaves the
    // fourth at 255.
    std::vector<std::uint8_t> bitmap(std::size_t{4} * side * side, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The added 0.5 measures from the pixel's centre, which keeps the disc symmetric on an
            // even side.
            const double d = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0);
            // Up to distance 43.5 the pixel is black and from 46.5 on white; at 45, t is 0.5 and
            // the grey is 128.
            const double t = std::clamp((d - 43.5) / 3.0, 0.0, 1.0);
            const auto g = static_cast<std::uint8_t>(std::lround(255.0 * t));
            std::uint8_t* p =
                bitmap.data() + 4 * (static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x));
            p[0] = p[1] = p[2] = g;
        }
    }
    return bitmap;
}

}  // namespace

std::vector<std::uint8_t> BaseBrushShape::CircleTipPreview() {
    return CircleTipBitmap();
}

void BaseBrushShape::GetTipChoices(TextureChoiceList& choices, const Uuid& selectedId) {
    // Clears what an earlier call left. Ids, Names and Bitmaps are parallel lists, so each choice
    // must add one entry to all three.
    choices = {};
    choices.Bitmaps.push_back(CircleTipBitmap());
    choices.Names.emplace_back(u"Circle Tip");
    choices.Ids.push_back(kNilUuid);
    if (IsNilUuid(selectedId)) {
        choices.SelectedIndex = 0;
    }
    for (const auto& [id, entry] : TipRegistry().Entries()) {
        if (id == selectedId) {
            // Taken before the push, so the size is the index this tip is about to get. An
            // identifier that is not registered leaves SelectedIndex at its initial value.
            choices.SelectedIndex = static_cast<std::int32_t>(choices.Ids.size());
        }
        choices.Ids.push_back(id);
        choices.Names.push_back(TextureFiles::ChoiceName(*entry.Texture));
        choices.Bitmaps.push_back(TextureFiles::InvertedPreviewBitmap(*entry.Texture));
    }
}

void BaseBrushShape::ReleaseAllTipGPUTextures() {
    // Released outside the registry mutex: a release may take the GPU mutex.
    for (const auto& tip : TipRegistry().Textures()) {
        // Drops the texture itself, where ReleaseTipGPUTexture gives back one use.
        tip->ReleaseGPUTexture();
    }
}

bool BaseBrushShape::WriteTipImageFile(const std::shared_ptr<GPUCPUTexture2D>& tip) {
    return TextureFiles::WriteTextureFile(TextureKind::Tip, RegisteredTexture::Of(tip));
}

bool BaseBrushShape::ReadTipImageFile(const std::filesystem::path& path, bool builtIn) {
    return TextureFiles::ReadTextureFile(TextureKind::Tip, path, builtIn);
}

std::size_t BaseBrushShape::LoadImageTipsFromFolder(const std::filesystem::path& folder, bool builtIn) {
    return TextureFiles::LoadFolder(TextureKind::Tip, folder, builtIn);
}

void BaseBrushShape::LoadImageTipsAtStartup() {
    TextureFiles::LoadAtStartup(TextureKind::Tip, platform::PackageFolder(), platform::LocalFolder());
}

// The hub is taken by value so that the coroutine owns a reference across the suspension; a
// reference parameter could dangle by the time the pool thread resumes.
platform::AsyncAction BaseBrushShape::LoadImageTipsAtStartupAsync(std::shared_ptr<GPUResources> hub) {
    co_await platform::ResumeOnPool();
    LoadImageTipsAtStartup();
    // Lets go of the hub as soon as the load ends, not when the coroutine's frame is destroyed.
    hub.reset();
}

void BaseBrushShape::WriteTipRecords(const std::vector<Uuid>& ids, DataWriter& writer) {
    TextureFiles::WriteRecords(TextureKind::Tip, writer, ids);
}

void BaseBrushShape::ReadTipRecords(std::int32_t count, DataReader& reader) {
    TextureFiles::ReadRecords(TextureKind::Tip, reader, count, 0);
}

bool BaseBrushShape::ReadTipArchive(const std::filesystem::path& path, bool deleteAfterReading) {
    return TextureFiles::ReadArchiveFile(TextureKind::Tip, path, deleteAfterReading);
}

std::uint32_t BaseBrushShape::ExportBrushTipsToArchive(const std::filesystem::path& path) {
    return TextureFiles::ExportArchiveFile(TextureKind::Tip, path);
}

}  // namespace tamborelle
