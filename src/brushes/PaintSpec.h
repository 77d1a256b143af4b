// A brush preset: name, colour, brush shape, paper texture, some 170
// parameters that steer the paint applicator, and an optional link to the
// preset it was derived from. Always held by shared pointer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaperTexture.h"
#include "brushes/ResponseCurve.h"
#include "core/files/DataReader.h"
#include "core/files/DataWriter.h"
#include "core/system/Uuid.h"

namespace tamborelle {

#define TAMBORELLE_KIND_TYPE_F32 float
#define TAMBORELLE_KIND_TYPE_F32Free float
#define TAMBORELLE_KIND_TYPE_Flag bool
#define TAMBORELLE_KIND_TYPE_Mode32 std::uint32_t
#define TAMBORELLE_KIND_TYPE_Mode16 std::uint32_t
#define TAMBORELLE_KIND_TYPE_Byte8 std::uint32_t
#define TAMBORELLE_KIND_TYPE_Variant std::uint32_t
#define TAMBORELLE_PRESET_MEMBER_Preset(kind, name, standard) TAMBORELLE_KIND_TYPE_##kind name = standard;
#define TAMBORELLE_PRESET_MEMBER_Shape(kind, name, standard)
#define TAMBORELLE_PRESET_MEMBER_None(kind, name, standard)

// The values the field table gives a preset, under the table's names; a plain
// record that a preset holds and hands out whole.
struct PaintSpecParameters {
#define FIELD(kind, owner, name, low, high, standard, from) \
    TAMBORELLE_PRESET_MEMBER_##owner(kind, name, standard)
#include "brushes/PaintSpecFields.def"
#undef FIELD

    bool operator==(const PaintSpecParameters& other) const = default;
};

class PaintSpec : public std::enable_shared_from_this<PaintSpec> {
  public:
    // The flags of one dynamics prefix for the inputs Pressure, StylusSpeed,
    // StylusSlowness, FingerSpeed, FingerSlowness, MouseSpeed, MouseSlowness.
    using InputFlags = std::array<bool, 7>;

    static constexpr std::uint16_t kRecordMagic = 4699;
    static constexpr std::uint16_t kRecordVersion = 8;
    // Originals nest at most this deep below a preset; a deeper record is refused.
    static constexpr int kMaxOriginalDepth = 8;

    // All values at their defaults, a copy of the standard shape, a default
    // paper; the input strengths seeded from the flags.
    PaintSpec();

    static std::shared_ptr<PaintSpec> Create(std::uint32_t mode, std::shared_ptr<BaseBrushShape> shape,
                                             const InputFlags& diam, const InputFlags& roundness,
                                             const InputFlags& feather, bool angleVariesWithTwist,
                                             const InputFlags& accum, const InputFlags& flow,
                                             const InputFlags& penetration, const InputFlags& bleed,
                                             const InputFlags& resaturation, bool applyPaperTexture,
                                             bool applyModePerTip, float penetrationValue,
                                             float minPenetration);
    // The preset for the pen's eraser end and for touch before their own are read.
    static std::shared_ptr<PaintSpec> CreateFallbackPreset();

    // Copies every parameter, the name, the colour and the shape's and paper's
    // values into this preset's own shape and paper; then the original link
    // (empty unless keepOriginal and the source has one).
    void CopyFrom(std::shared_ptr<PaintSpec> source, bool keepOriginal);
    // Raises std::bad_weak_ptr when this preset or its paper is not owned by
    // a shared pointer.
    std::shared_ptr<PaintSpec> Clone(bool keepOriginal);
    void RevertToOriginal();
    bool operator==(const PaintSpec& other) const;

    // Gives a preset without a shape a copy of the standard shape; the
    // preferences carry no preset values.
    void LoadFromPreferences();

    // Slider kinds 0..11; any other kind leaves the curve empty.
    void MakeSliderCurve(int kind, ResponseCurve& curve, float width) const;

    // The tilt factor 0..1 for a sample whose tilt vector has length tilt.
    float TiltFactor(float tilt) const;

    // Writes this preset's record (version 8) and its original's after it;
    // adds the tip and paper identifiers the records use to the lists.
    void WriteRecord(DataWriter& writer, std::vector<Uuid>& usedTipIds,
                     std::vector<Uuid>& usedPaperIds) const;
    // Reads one record (versions 0..8) into this freshly constructed preset.
    // toolType matters for records older than version 7. A damaged record
    // raises TamborelleImportException; the preset is then partly filled.
    void ReadRecord(DataReader& reader, std::uint32_t toolType);

    // The table's values, read in place; changed only through SetParams and
    // UpdateParams.
    const PaintSpecParameters& Params() const { return params_; }
    void SetParams(const PaintSpecParameters& params) { params_ = params; }
    void UpdateParams(const std::function<void(PaintSpecParameters&)>& change) { change(params_); }

    // The preset this one was derived from, or empty.
    const std::shared_ptr<PaintSpec>& Original() const { return original_; }
    void SetOriginal(std::shared_ptr<PaintSpec> original) { original_ = std::move(original); }
    // Never empty: an empty shape or paper is refused and the old one kept.
    const std::shared_ptr<BaseBrushShape>& Shape() const { return shape_; }
    void SetShape(std::shared_ptr<BaseBrushShape> shape);
    const std::shared_ptr<PaperTexture>& Paper() const { return paper_; }
    void SetPaper(std::shared_ptr<PaperTexture> paper);
    const std::u16string& Name() const { return name_; }
    void SetName(const std::u16string& name) { name_ = name; }
    float Red() const { return red_; }
    float Green() const { return green_; }
    float Blue() const { return blue_; }
    void SetRed(float red) { red_ = red; }
    void SetGreen(float green) { green_ = green; }
    void SetBlue(float blue) { blue_ = blue; }

  private:
    void SeedInputStrengths();
    void ReadRecordAt(DataReader& reader, std::uint32_t toolType, int depth);
    void WriteRecordAt(DataWriter& writer, std::vector<Uuid>& usedTipIds, std::vector<Uuid>& usedPaperIds,
                       int depth) const;
    void ConvertOlderRecord(std::uint32_t version, std::uint32_t toolType);

    PaintSpecParameters params_;
    std::shared_ptr<PaintSpec> original_;
    std::shared_ptr<BaseBrushShape> shape_;
    std::shared_ptr<PaperTexture> paper_;
    std::u16string name_ = u"Untitled";
    float red_ = 1.0f;
    float green_ = 0.0f;
    float blue_ = 0.0f;
};

}  // namespace tamborelle
