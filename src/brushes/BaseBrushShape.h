// The dab a brush preset stamps: size, roundness, feather, angle, spacing,
// opacity and flow with their variations, and which tip is stamped (the
// procedural round tip for the all-zero identifier, else an image tip).
//
// The tip registry and the tip images belong to the tip loader; here the tip
// is named by its identifier and kept as data.
#pragma once

#include <cstdint>
#include <memory>

#include "core/system/Uuid.h"

namespace tamborelle {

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
    // Floats compare as numbers (a NaN differs), the rest exactly.
    bool Equals(const BaseBrushShape& other) const;

    void SetTipId(const Uuid& id) { TipId = id; }
    const Uuid& GetTipId() const { return TipId; }

    // Whether the identifier names a tip of the package. Built-in tips are
    // registered by the tip loader; until then there are none.
    static bool IsBuiltInTip(const Uuid& id);
    static void AddBuiltInTip(const Uuid& id);

#define TAMBORELLE_SHAPE_MEMBER(type, name, standard) type name = standard;
    TAMBORELLE_BRUSH_SHAPE_FIELDS(TAMBORELLE_SHAPE_MEMBER)
#undef TAMBORELLE_SHAPE_MEMBER
    Uuid TipId = kNilUuid;
};

}  // namespace tamborelle
