// The matrix-and-curve ICC reader (version 2 and 4 header and tag layout).
#include "core/color/ColorProfile.h"

#include <exception>
#include <string>

#include "core/color/ICCByteReader.h"
#include "core/color/ICCTagTable.h"
#include "core/color/IccTags.h"
#include "core/files/TamborelleExceptions.h"

namespace tamborelle {

using icc::Signature;

namespace {

// Reads the bytes of an ICC profile into an RGB-to-XYZ matrix, transfer curves, and white and
// black points. LoadFromBytes stores the bytes and name, then ParseICCProfile runs Parse and turns
// its exceptions into valid_ and parseFailure_. Parse goes through the header, the tag directory
// and the size check before it loads tags, since each step relies on the one before. It fills the
// fields as it goes, so after a failure some may already hold values from the rejected profile,
// and valid_ must be looked at first.
constexpr size_t kHeaderSize = 128;
const char* const kHeaderError = "Error parsing profile header.";

// The fields stand in the order the file stores them, and ReadHeader depends on that order because
// it reads straight through.
struct Header {
    uint32_t size = 0, cmm = 0, version = 0, deviceClass = 0, colorSpace = 0, connectionSpace = 0;
    uint16_t date[6] = {};
    uint32_t magic = 0, platform = 0, flags = 0, manufacturer = 0, model = 0;
    uint64_t attributes = 0;
    uint32_t intent = 0;
    int32_t illuminant[3] = {};
    uint32_t creator = 0;
};

Header ReadHeader(icc::ICCByteReader& reader) {
    Header h;
    // The && chain stops at the first failed read, so one test at the end covers the whole header.
    bool ok = reader.ReadUInt32BE(h.size) && reader.ReadUInt32BE(h.cmm) && reader.ReadUInt32BE(h.version) &&
              reader.ReadUInt32BE(h.deviceClass) && reader.ReadUInt32BE(h.colorSpace) &&
              reader.ReadUInt32BE(h.connectionSpace);
    for (uint16_t& part : h.date) {
        ok = ok && reader.ReadUInt16BE(part);
    }
    // Together the reads and skips cover the full header: 24 bytes before the date, 12 for the
    // date, 48 for these fields and 44 skipped make 128.
    ok = ok && reader.ReadUInt32BE(h.magic) && reader.ReadUInt32BE(h.platform) &&
         reader.ReadUInt32BE(h.flags) && reader.ReadUInt32BE(h.manufacturer) &&
         reader.ReadUInt32BE(h.model) && reader.ReadUInt64BE(h.attributes) && reader.ReadUInt32BE(h.intent) &&
         reader.ReadInt32BEArray(h.illuminant, 3) && reader.ReadUInt32BE(h.creator) && reader.Skip(16) &&
         reader.Skip(28);  // profile identifier, reserved
    if (!ok) {
        throw TamborelleImportException(kHeaderError);
    }
    return h;
}

// Gathers every problem into one message instead of stopping at the first, so a profile with an
// unknown class and no tags reports both.
void ValidateICCProfileClass(const Header& header, const icc::ICCTagTable& tags) {
    static const uint32_t kClasses[] = {Signature("abst"), Signature("link"), Signature("mntr"),
                                        Signature("nmcl"), Signature("prtr"), Signature("scnr"),
                                        Signature("spac")};
    bool known = false;
    for (const uint32_t c : kClasses) {
        known = known || header.deviceClass == c;
    }
    std::string reason;
    if (!known) {
        reason += "Unknown profile class: " + std::to_string(static_cast<int32_t>(header.deviceClass)) + ". ";
    }
    if (header.intent > 3) {
        reason += "Unknown rendering intent: " + std::to_string(header.intent) + ". ";
    }
    if (tags.IsEmpty()) {
        reason += "No tags present. ";
    }
    if (!reason.empty()) {
        throw TamborelleImportException(reason);
    }
}

// ICC stores these numbers as signed 16.16 fixed point: 32768 stands for 0.5 and 65536 for 1.
float Fixed(int32_t value) {
    return static_cast<float>(value * icc::kS15Fixed16);
}

std::array<float, 3> ToFloats(const icc::IccTagXYZ& tag) {
    return {Fixed(tag.xyz[0]), Fixed(tag.xyz[1]), Fixed(tag.xyz[2])};
}

}  // namespace

std::shared_ptr<ColorProfile> ColorProfile::Create() {
    return std::shared_ptr<ColorProfile>(new ColorProfile());
}

std::shared_ptr<ColorProfile> ColorProfile::CreateFromBytes(std::span<const uint8_t> bytes,
                                                            std::u16string name) {
    auto profile = Create();
    profile->LoadFromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(name));
    return profile;
}

void ColorProfile::LoadFromBytes(std::vector<uint8_t> bytes, std::u16string name) {
    bytes_ = std::move(bytes);
    name_ = std::move(name);
    ParseICCProfile();
}

void ColorProfile::ParseICCProfile() {
    // Empty data is not treated as a failed parse: valid_ and the earlier parse results stay as
    // they were.
    if (bytes_.empty()) {
        return;
    }
    // Cleared first and set only after Parse returns, so a parse that stops halfway cannot leave
    // the profile marked valid.
    valid_ = false;
    parseFailure_.clear();
    try {
        Parse();
        valid_ = true;
    } catch (const TamborelleImportException& e) {
        parseFailure_ = e.Message();
    } catch (const std::exception& e) {
        // Allocation failures and the like end the parse the same way.
        parseFailure_ = e.what();
    }
}

void ColorProfile::Parse() {
    icc::ICCByteReader reader(bytes_);
    const Header header = ReadHeader(reader);

    // Signatures are four characters long, so the trailing space in "XYZ " and "Lab " is part of
    // the match.
    if (header.connectionSpace == Signature("XYZ ")) {
        connectionSpace_ = kConnectionXYZ;
    } else if (header.connectionSpace == Signature("Lab ")) {
        connectionSpace_ = kConnectionLab;
    } else {
        // Recorded before the throw, so the unknown space can still be seen on the rejected
        // profile.
        connectionSpace_ = kConnectionUnknown;
        throw TamborelleImportException(kHeaderError);
    }
    if (header.colorSpace == Signature("XYZ ")) {
        colorSpace_ = kSpaceXYZ;
    } else if (header.colorSpace == Signature("Lab ")) {
        colorSpace_ = kSpaceLab;
    } else if (header.colorSpace == Signature("RGB ")) {
        colorSpace_ = kSpaceRGB;
    } else if (header.colorSpace == Signature("GRAY")) {
        colorSpace_ = kSpaceGray;
    } else {
        colorSpace_ = kSpaceUnknown;
        throw TamborelleImportException(kHeaderError);
    }
    illuminant_ = {Fixed(header.illuminant[0]), Fixed(header.illuminant[1]), Fixed(header.illuminant[2])};
    // Tested after the colour spaces, so data that is no profile at all usually fails with the
    // header message instead of this one.
    if (header.magic != Signature("acsp")) {
        throw TamborelleImportException("Wrong magic number.");
    }

    icc::ICCTagTable tags;
    reader.Seek(kHeaderSize);
    tags.ReadDirectory(reader);
    // A profile cut short (say after its tag list) is not read as far as it
    // goes; bytes past the declared size (padding of a container) are not its.
    if (header.size < kHeaderSize + 4 + 12 * uint64_t{tags.Count()} || header.size > bytes_.size()) {
        throw TamborelleImportException("Profile size in the header does not match its data.");
    }
    // From here on tags are loaded through a reader that covers only the declared size, so padding
    // after the profile is out of its reach.
    reader = icc::ICCByteReader(std::span<const uint8_t>(bytes_.data(), header.size));
    ValidateICCProfileClass(header, tags);
    // Only matrix-and-curve colour is understood: an RGB profile needs its
    // primaries and curves (checked once they are read; one that keeps its
    // colour only in lookup tables is not read), a gray one its gray curve.
    if (colorSpace_ == kSpaceGray) {
        // The gray curve is checked only for presence and type; its values are not copied into the
        // profile's fields.
        const icc::IccTag* gray = tags.Load(reader, Signature("kTRC"));
        if (gray == nullptr ||
            !(gray->IsParametric() || dynamic_cast<const icc::IccTagCurve*>(gray) != nullptr)) {
            throw TamborelleImportException("No gray curve in ICC profile.");
        }
    }

    // The red primary decides for all three: once it is present, a green or blue one that is
    // absent or of another type rejects the profile.
    if (tags.Has(Signature("rXYZ"))) {
        const auto* red = dynamic_cast<icc::IccTagXYZ*>(tags.Load(reader, Signature("rXYZ")));
        const auto* green = dynamic_cast<icc::IccTagXYZ*>(tags.Load(reader, Signature("gXYZ")));
        const auto* blue = dynamic_cast<icc::IccTagXYZ*>(tags.Load(reader, Signature("bXYZ")));
        if (red == nullptr || green == nullptr || blue == nullptr) {
            throw TamborelleImportException("Illegal matrix tag in ICC profile.");
        }
        const icc::IccTagXYZ* primaries[3] = {red, green, blue};
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) {
                // Each primary fills a column of the row-by-row matrix: red's X, Y and Z go to
                // entries 0, 3 and 6. Multiplying by RGB (1, 1, 1) therefore adds up the three
                // primaries.
                rgbToXyz_[static_cast<size_t>(row * 3 + column)] =
                    Fixed(primaries[column]->xyz[static_cast<size_t>(row)]);
            }
        }
        // The same matrix widened with an identity row and column, so a fourth component passes
        // through unchanged.
        rgbToXyz4x4_ = {rgbToXyz_[0],
                        rgbToXyz_[1],
                        rgbToXyz_[2],
                        0,
                        rgbToXyz_[3],
                        rgbToXyz_[4],
                        rgbToXyz_[5],
                        0,
                        rgbToXyz_[6],
                        rgbToXyz_[7],
                        rgbToXyz_[8],
                        0,
                        0,
                        0,
                        0,
                        1};
        rgbToXyzCopy_ = rgbToXyz_;
        // Has to follow the loops above, since it inverts the finished matrix.
        xyzToRgb_ = Matrix3x3Inverse(rgbToXyz_);
    }

    if (tags.Has(Signature("rTRC"))) {
        icc::IccTag* curves[3] = {tags.Load(reader, Signature("rTRC")), tags.Load(reader, Signature("gTRC")),
                                  tags.Load(reader, Signature("bTRC"))};
        if (curves[0] == nullptr || curves[1] == nullptr || curves[2] == nullptr) {
            throw TamborelleImportException("Illegal curve tag in ICC profile");
        }
        const char* const kMixed = "All curves in the ICC profile must be of the same type.";
        float gamma = 1.0f;
        bool sampled = false;
        // The red curve settles which kind is expected, and the other two must match it.
        if (curves[0]->IsParametric()) {
            for (icc::IccTag* curve : curves) {
                if (!curve->IsParametric()) {
                    throw TamborelleImportException(kMixed);
                }
                // One parameter means a plain power curve; the longer parametric forms, which add
                // offsets or a linear part, are refused.
                if (static_cast<icc::IccTagParametricCurve*>(curve)->parameterCount != 1) {
                    throw TamborelleImportException(
                        "Expecting 1 param in parametric curve tag of ICC profile");
                }
            }
            // The red curve's exponent is used for all three channels.
            gamma = Fixed(static_cast<icc::IccTagParametricCurve*>(curves[0])->parameters[0]);
        } else {
            const icc::IccTagCurve* tables[3] = {};
            for (int i = 0; i < 3; ++i) {
                tables[i] = dynamic_cast<icc::IccTagCurve*>(curves[i]);
                if (tables[i] == nullptr) {
                    throw TamborelleImportException(kMixed);
                }
            }
            const size_t count = tables[0]->entries.size();
            if (tables[1]->entries.size() != count || tables[2]->entries.size() != count) {
                throw TamborelleImportException("All curves in the ICC profile must be of the same length");
            }
            // Must come before the single-entry case below, which reads entries[0].
            if (count == 0) {
                throw TamborelleImportException("Curves with no values in ICC profile.");
            }
            // Two or more entries form a sampled curve, kept as one table per channel; a single
            // entry is a gamma value instead.
            if (count > 1) {
                profileColorSpace_.redTable = tables[0]->entries;
                profileColorSpace_.greenTable = tables[1]->entries;
                profileColorSpace_.blueTable = tables[2]->entries;
                profileColorSpace_.kind = RGBColorSpace::kSampledTables;
                sampled = true;
            } else {
                // The entry is held as a fraction of 65535, so this first restores the stored
                // integer and then divides by 256. A stored 0x0233 is 563, which gives 563/256,
                // about 2.199.
                gamma = tables[0]->entries[0] * 65535.0f / 256.0f;  // u8Fixed8
            }
        }
        if (!sampled) {
            profileColorSpace_.kind = RGBColorSpace::kPureGamma;
            profileColorSpace_.gamma = gamma;
            // Called once kind and gamma are both in place; sampled tables skip it.
            profileColorSpace_.SetTransferCurvePreset();
        }
        // Only a working space still set to follow the profile takes over its kind; one given a
        // kind of its own keeps it.
        if (workingColorSpace_.kind == RGBColorSpace::kFromProfile) {
            workingColorSpace_.kind = profileColorSpace_.kind;
        }
    }

    // Placed after both blocks, so a malformed matrix or curve tag is reported with its own
    // message first. XYZ and Lab profiles pass without these tags.
    if (colorSpace_ == kSpaceRGB && !(tags.Has(Signature("rXYZ")) && tags.Has(Signature("rTRC")))) {
        throw TamborelleImportException("No matrix and curve tags in RGB profile.");
    }

    if (tags.Has(Signature("wtpt"))) {
        // The white point is optional: a tag of another type is passed over without an error and
        // whitePoint_ keeps its value. The adaptation matrix is read only alongside a usable white
        // point.
        if (const auto* white = dynamic_cast<icc::IccTagXYZ*>(tags.Load(reader, Signature("wtpt")))) {
            whitePoint_ = ToFloats(*white);
            if (const auto* chad =
                    dynamic_cast<icc::IccTagChromaticAdaptation*>(tags.Load(reader, Signature("chad")))) {
                for (size_t k = 0; k < 9; ++k) {
                    chromaticAdaptation_[k] = Fixed(chad->values[k]);
                }
            }
        }
    }
    // Optional as well: without a black point of the XYZ type, blackPoint_ stays as it was and the
    // profile still counts as valid.
    if (const auto* black = dynamic_cast<icc::IccTagXYZ*>(tags.Load(reader, Signature("bkpt")))) {
        blackPoint_ = ToFloats(*black);
    }
}

}  // namespace tamborelle
