// The dab a brush preset stamps: size, roundness, feather, angle, spacing,
// opacity and flow with their variations, and which tip is stamped (the
// procedural round tip for the all-zero identifier, else an image tip).
//
// The tip is named by its identifier and resolved to its image through the
// process-wide tip registry (TextureRegistry.h) once the start-up load has
// filled it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "brushes/TextureRegistry.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/system/Uuid.h"
#include "platform/threading/Task.h"

namespace tamborelle {

class GPUCPUTexture2D;
class GPUResources;

// X(type, name, standard value), in declaration order.
#define TAMBORELLE_BRUSH_SHAPE_FIELDS(X)      \
    X(float, Diameter, 14.0f)                 \
    X(float, MaxDiameter, 1024.0f)            \
    X(float, MinDiameterRatio, 0.25f)         \
    X(float, DiameterJitter, 0.0f)            \
    X(float, DiameterJitterSmoothing, 0.0f)   \
    X(float, Roundness, 1.0f)                 \
    X(float, RoundnessVariesTo, 0.01f)        \
    X(float, RoundnessJitter, 0.0f)           \
    X(float, RoundnessJitterSmoothing, 0.0f)  \
    X(float, Feather, 1.0f)                   \
    X(float, FeatherVariesTo, 0.01f)          \
    X(float, FeatherJitter, 0.0f)             \
    X(float, FeatherJitterSmoothing, 0.0f)    \
    X(float, Angle, 0.0f)                     \
    X(float, AngleJitter, 0.0f)               \
    X(float, AngleJitterSmoothing, 0.0f)      \
    X(float, Spacing, 0.05f)                  \
    X(float, MinSpacing, 0.0f)                \
    X(float, TipOpacity, 1.0f)                \
    X(float, MinTipOpacityRatio, 0.01f)       \
    X(float, TipOpacityJitter, 0.0f)          \
    X(float, TipOpacityJitterSmoothing, 0.0f) \
    X(float, Flow, 1.0f)                      \
    X(float, MinFlowRatio, 0.01f)             \
    X(float, FlowJitter, 0.0f)                \
    X(float, FlowJitterSmoothing, 0.0f)       \
    X(std::int32_t, TipProfile, 2)            \
    X(bool, RoundnessJitterDrift, false)      \
    X(bool, DiameterJitterDrift, false)       \
    X(bool, FeatherJitterDrift, false)        \
    X(bool, AngleJitterDrift, false)          \
    X(bool, TipOpacityJitterDrift, false)     \
    X(bool, FlowJitterDrift, false)           \
    X(std::int32_t, RoundnessJitterMode, 2)   \
    X(std::int32_t, DiameterJitterMode, 2)    \
    X(std::int32_t, FeatherJitterMode, 2)     \
    X(std::int32_t, TipOpacityJitterMode, 2)  \
    X(std::int32_t, FlowJitterMode, 2)

// The shape's values under the table's names, in the table's order; a plain
// record that a shape holds and hands out whole.
struct BrushShapeParameters {
#define TAMBORELLE_SHAPE_MEMBER(type, name, standard) type name = standard;
    TAMBORELLE_BRUSH_SHAPE_FIELDS(TAMBORELLE_SHAPE_MEMBER)
#undef TAMBORELLE_SHAPE_MEMBER

    // Floats compare as numbers (a NaN differs), the rest exactly.
    bool operator==(const BrushShapeParameters& other) const = default;
};

class BaseBrushShape : public std::enable_shared_from_this<BaseBrushShape> {
    struct Passkey {};

  public:
    explicit BaseBrushShape(Passkey) {}
    BaseBrushShape(Passkey, const BaseBrushShape& other);

    // Twenty floats and the profile, in this order; smoothings 0, drifts
    // false, modes 2, the procedural tip.
    static std::shared_ptr<BaseBrushShape> Create(
        float diameter, float maxDiameter, float minDiameterRatio, float diameterJitter, float roundness,
        float roundnessVariesTo, float roundnessJitter, float feather, float featherVariesTo,
        float featherJitter, float angle, float angleJitter, float spacing, float tipOpacity,
        float minTipOpacityRatio, float tipOpacityJitter, float flow, float minFlowRatio, float flowJitter,
        float minSpacing, std::int32_t tipProfile);
    // A copy of the process-wide standard shape (made with the standard values).
    static std::shared_ptr<BaseBrushShape> CopyOfDefault();

    std::shared_ptr<BaseBrushShape> Clone() const;
    void CopyFrom(const std::shared_ptr<BaseBrushShape>& other);
    // The parameters and the tip identifier; floats compare as numbers (a NaN
    // differs), the rest exactly.
    bool Equals(const BaseBrushShape& other) const;

    // The table's values, read in place; changed only through SetParams and
    // UpdateParams.
    const BrushShapeParameters& Params() const { return params_; }
    void SetParams(const BrushShapeParameters& params) { params_ = params; }
    void UpdateParams(const std::function<void(BrushShapeParameters&)>& change) { change(params_); }

    // Stores the identifier and, once the registry is loaded, the image it
    // names; an identifier that is not registered leaves no image, so a shape
    // never stamps a tip other than the one it names.
    void SetTipId(const Uuid& id);
    const Uuid& GetTipId() const { return tipId_; }
    // Empty for the procedural tip, an unregistered tip or before the
    // registry is loaded; fills an empty reference from the registry.
    std::shared_ptr<GPUCPUTexture2D> GetTipTexture();
    void AcquireTipGPUTexture(const std::shared_ptr<GPUResources>& hub);
    void ReleaseTipGPUTexture();
    // The tip image's content size over its longer side, else (Roundness, 1).
    std::array<double, 2> GetTipAspect();
    // The widest a dab of this shape gets, in pixels.
    float GetMaxDabExtent(float diameterFloor, float featherFloor) const;

    // Whether the identifier names a registered tip read from the package.
    static bool IsBuiltInTip(const Uuid& id);
    // The procedural "Circle Tip" first, then every registered tip in
    // identifier order, its preview inverted so covered parts show dark.
    static void GetTipChoices(TextureChoiceList& choices, const Uuid& selectedId);
    // The procedural tip's 128 x 128 BGRA preview: a dark disc on white.
    static std::vector<std::uint8_t> CircleTipPreview();
    static void ReleaseAllTipGPUTextures();

    // Tip files, runs and archives (TextureFiles.h on the tip registry).
    static bool WriteTipImageFile(const std::shared_ptr<GPUCPUTexture2D>& tip);
    static bool ReadTipImageFile(const std::filesystem::path& path, bool builtIn);
    static std::size_t LoadImageTipsFromFolder(const std::filesystem::path& folder, bool builtIn);
    // The package's built-in tips, then the user's, then the loaded flag.
    static void LoadImageTipsAtStartup();
    // The same on a pool thread; the hub is only kept alive while it runs.
    static platform::AsyncAction LoadImageTipsAtStartupAsync(std::shared_ptr<GPUResources> hub);
    static void WriteTipRecords(const std::vector<Uuid>& ids, DataWriter& writer);
    static void ReadTipRecords(std::int32_t count, DataReader& reader);
    static bool ReadTipArchive(const std::filesystem::path& path, bool deleteAfterReading);
    static std::uint32_t ExportBrushTipsToArchive(const std::filesystem::path& path);

  private:
    BrushShapeParameters params_;
    Uuid tipId_ = kNilUuid;
    std::shared_ptr<GPUCPUTexture2D> tipImage_;
};

}  // namespace tamborelle
