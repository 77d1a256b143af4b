// Reading the bodies of the supported tag types.
#include "core/color/IccTags.h"

namespace tamborelle::icc {

namespace {
constexpr uint32_t kTypeAndReserved = 8;  // type signature + 4 reserved bytes
}

bool IccTagXYZ::Read(ICCByteReader& reader, uint32_t size) {
    if (size < 20 || (size - kTypeAndReserved) / 12 != 1) {
        return false;
    }
    return reader.Skip(4) && reader.ReadInt32BEArray(xyz.data(), xyz.size());
}

bool IccTagChromaticAdaptation::Read(ICCByteReader& reader, uint32_t size) {
    if (size < 44 || (size - kTypeAndReserved) / 36 != 1) {
        return false;
    }
    return reader.Skip(4) && reader.ReadInt32BEArray(values.data(), values.size());
}

bool IccTagCurve::Read(ICCByteReader& reader, uint32_t size) {
    if (size < 12 || !reader.Skip(4)) {
        return false;
    }
    uint32_t count = 0;
    if (!reader.ReadUInt32BE(count)) {
        return false;
    }
    // The entries must fit in the tag: a damaged count must not drive the allocation.
    if (count > (size - 12) / 2) {
        return false;
    }
    entries.resize(count);
    for (float& entry : entries) {
        uint16_t raw = 0;
        if (!reader.ReadUInt16BE(raw)) {
            return false;
        }
        entry = static_cast<float>(raw) / 65535.0f;
    }
    return true;
}

bool IccTagParametricCurve::Read(ICCByteReader& reader, uint32_t size) {
    if (size < 16 || !reader.Skip(4)) {
        return false;
    }
    uint16_t functionType = 0;
    if (!reader.ReadUInt16BE(functionType) || !reader.Skip(2)) {
        return false;
    }
    if (functionType != 0) {  // only a pure power curve
        return false;
    }
    const uint32_t count = (size - 12) / 4;
    if (count > UINT16_MAX) {
        return false;
    }
    parameterCount = static_cast<uint16_t>(count);
    parameters.assign(count, 0);
    return reader.ReadInt32BE(parameters[0]);
}

}  // namespace tamborelle::icc
