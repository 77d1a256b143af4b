// Brush shapes as data.
#include "brushes/BaseBrushShape.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tamborelle {

namespace {

std::mutex builtInTipsMutex;
std::vector<Uuid> builtInTips;

}  // namespace

BaseBrushShape::BaseBrushShape(Passkey, const BaseBrushShape& other)
    : std::enable_shared_from_this<BaseBrushShape>() {
#define TAMBORELLE_SHAPE_COPY(type, name, standard) name = other.name;
    TAMBORELLE_BRUSH_SHAPE_FIELDS(TAMBORELLE_SHAPE_COPY)
#undef TAMBORELLE_SHAPE_COPY
    TipId = other.TipId;
}

std::shared_ptr<BaseBrushShape> BaseBrushShape::Create(
    float diameter, float maxDiameter, float minDiameterRatio, float diameterJitter, float roundness,
    float roundnessVariesTo, float roundnessJitter, float feather, float featherVariesTo, float featherJitter,
    float angle, float angleJitter, float spacing, float tipOpacity, float minTipOpacityRatio,
    float tipOpacityJitter, float flow, float minFlowRatio, float flowJitter, float minSpacing,
    std::int32_t tipProfile) {
    auto shape = std::make_shared<BaseBrushShape>(Passkey{});
    shape->Diameter = diameter;
    shape->MaxDiameter = maxDiameter;
    shape->MinDiameterRatio = minDiameterRatio;
    shape->DiameterJitter = diameterJitter;
    shape->Roundness = roundness;
    shape->RoundnessVariesTo = roundnessVariesTo;
    shape->RoundnessJitter = roundnessJitter;
    shape->Feather = feather;
    shape->FeatherVariesTo = featherVariesTo;
    shape->FeatherJitter = featherJitter;
    shape->Angle = angle;
    shape->AngleJitter = angleJitter;
    shape->Spacing = spacing;
    shape->TipOpacity = tipOpacity;
    shape->MinTipOpacityRatio = minTipOpacityRatio;
    shape->TipOpacityJitter = tipOpacityJitter;
    shape->Flow = flow;
    shape->MinFlowRatio = minFlowRatio;
    shape->FlowJitter = flowJitter;
    shape->MinSpacing = minSpacing;
    shape->TipProfile = tipProfile;
    return shape;
}

std::shared_ptr<BaseBrushShape> BaseBrushShape::CopyOfDefault() {
    static const std::shared_ptr<BaseBrushShape> standard = std::make_shared<BaseBrushShape>(Passkey{});
    return standard->Clone();
}

std::shared_ptr<BaseBrushShape> BaseBrushShape::Clone() const {
    return std::make_shared<BaseBrushShape>(Passkey{}, *this);
}

void BaseBrushShape::CopyFrom(const std::shared_ptr<BaseBrushShape>& other) {
    if (!other || other.get() == this) {
        return;
    }
#define TAMBORELLE_SHAPE_COPY(type, name, standard) name = other->name;
    TAMBORELLE_BRUSH_SHAPE_FIELDS(TAMBORELLE_SHAPE_COPY)
#undef TAMBORELLE_SHAPE_COPY
    TipId = other->TipId;
}

bool BaseBrushShape::Equals(const BaseBrushShape& other) const {
#define TAMBORELLE_SHAPE_EQUAL(type, name, standard) \
    if (!(name == other.name)) {                     \
        return false;                                \
    }
    TAMBORELLE_BRUSH_SHAPE_FIELDS(TAMBORELLE_SHAPE_EQUAL)
#undef TAMBORELLE_SHAPE_EQUAL
    return TipId == other.TipId;
}

bool BaseBrushShape::IsBuiltInTip(const Uuid& id) {
    std::lock_guard lock(builtInTipsMutex);
    return std::find(builtInTips.begin(), builtInTips.end(), id) != builtInTips.end();
}

void BaseBrushShape::AddBuiltInTip(const Uuid& id) {
    std::lock_guard lock(builtInTipsMutex);
    if (std::find(builtInTips.begin(), builtInTips.end(), id) == builtInTips.end()) {
        builtInTips.push_back(id);
    }
}

}  // namespace tamborelle
