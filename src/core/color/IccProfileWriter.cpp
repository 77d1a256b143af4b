// ICC profile writing and the colorimetry of matrix-and-curve RGB profiles.
#include "core/color/IccProfileWriter.h"

#include <algorithm>
#include <cmath>

#include "core/color/IccTags.h"
#include "core/color/Matrix3x3.h"
#include "core/files/ByteCodec.h"

namespace tamborelle::icc {

namespace {

using Matrix = std::array<double, 9>;
using Vector = std::array<double, 3>;

// The connection space's D50 white as ICC fixes it, and its encoding in the header.
constexpr Vector kD50 = {0.9642, 1.0, 0.8249};
// These are the kD50 values times 65536, rounded: 0.9642 gives 63190, which is 0xF6D6.
constexpr int32_t kD50Encoded[3] = {0x0000F6D6, 0x00010000, 0x0000D32D};

// The width of T decides how many bytes are written, so callers spell out the type of their zeros
// and cast sizes; a different integer type would shift the fields after it.
template <class T>
void Put(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof(T)];
    StoreValue(bytes, value, ByteOrder::BigEndian);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void PadTo4(std::vector<uint8_t>& out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

std::vector<uint8_t> TypeAndReserved(uint32_t type) {
    std::vector<uint8_t> out;
    Put(out, type);
    Put(out, uint32_t{0});
    return out;
}

// Matrices are stored row by row. The product applies b first, then a.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            for (size_t k = 0; k < 3; ++k) {
                out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
            }
        }
    }
    return out;
}

Vector Apply(const Matrix& m, const Vector& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// Scales the colour to Y = 1, so y must not be zero. For x 0.3127 and y 0.3290 the result is about
// 0.9505, 1, 1.0891.
Vector XYZOfChromaticity(const std::array<double, 2>& xy) {
    return {xy[0] / xy[1], 1.0, (1.0 - xy[0] - xy[1]) / xy[1]};
}

}  // namespace

// Signed fixed point with 16 fraction bits: 1.0 becomes 65536 and -0.5 becomes -32768. The value
// must lie from -32768 to just under 32768 to fit.
int32_t IccProfileWriter::ToS15Fixed16(double value) {
    return static_cast<int32_t>(std::lround(value * 65536.0));
}

void IccProfileWriter::AddTag(uint32_t signature, std::vector<uint8_t> body) {
    const auto same = std::find(bodies_.begin(), bodies_.end(), body);
    // When no equal body exists, this is the current body count, which is the index the new body
    // gets. It is computed before push_back, which may invalidate the iterator.
    size_t index = static_cast<size_t>(same - bodies_.begin());
    if (same == bodies_.end()) {
        bodies_.push_back(std::move(body));
    }
    tags_.push_back(Tag{signature, index});
}

// Lays out the 128-byte header, the tag count, the directory and then the bodies. The fields are
// appended in sequence without explicit positions, so their order and widths define the format.
// The writer itself is not changed.
std::vector<uint8_t> IccProfileWriter::Build() const {
    std::vector<uint8_t> out;
    Put(out, uint32_t{0});  // size, filled in below
    Put(out, uint32_t{0});  // preferred CMM
    Put(out, header_.version);
    Put(out, header_.deviceClass);
    Put(out, header_.colorSpace);
    Put(out, header_.connectionSpace);
    for (const uint16_t part : header_.date) {
        Put(out, part);
    }
    Put(out, Signature("acsp"));
    for (int i = 0; i < 4; ++i) {
        Put(out, uint32_t{0});  // platform, flags, manufacturer, model
    }
    Put(out, uint64_t{0});  // attributes
    Put(out, header_.renderingIntent);
    for (const int32_t v : kD50Encoded) {
        Put(out, v);
    }
    Put(out, header_.creator);
    // 84 bytes are written by now; the 44 zeros added here make the tag count start at byte 128.
    out.resize(128, 0);  // profile identifier (not computed) and reserved bytes

    Put(out, static_cast<uint32_t>(tags_.size()));
    // The count is already in out, so this is 132 plus 12 per tag: ten tags put the first body at
    // 252.
    const size_t directoryEnd = out.size() + 12 * tags_.size();
    std::vector<uint32_t> offsets;
    size_t offset = directoryEnd;
    for (const auto& body : bodies_) {
        offsets.push_back(static_cast<uint32_t>(offset));
        // Offsets are worked out before the bodies are written, so this rounding must agree with
        // PadTo4 below: a 14-byte body takes 16. They agree because directoryEnd is itself a
        // multiple of 4.
        offset += (body.size() + 3) / 4 * 4;
    }
    for (const Tag& tag : tags_) {
        Put(out, tag.signature);
        Put(out, offsets[tag.body]);
        // The directory records the length without padding. Tags that share a body get the same
        // offset and size.
        Put(out, static_cast<uint32_t>(bodies_[tag.body].size()));
    }
    for (const auto& body : bodies_) {
        out.insert(out.end(), body.begin(), body.end());
        PadTo4(out);
    }
    // The total is known only now, padding included, and replaces the placeholder in the first
    // four bytes.
    StoreValue(out.data(), static_cast<uint32_t>(out.size()), ByteOrder::BigEndian);
    return out;
}

std::vector<uint8_t> IccProfileWriter::XYZBody(double x, double y, double z) {
    auto out = TypeAndReserved(Signature("XYZ "));
    for (const double v : {x, y, z}) {
        Put(out, ToS15Fixed16(v));
    }
    return out;
}

std::vector<uint8_t> IccProfileWriter::ChromaticAdaptationBody(const std::array<double, 9>& matrix) {
    auto out = TypeAndReserved(Signature("sf32"));
    for (const double v : matrix) {
        Put(out, ToS15Fixed16(v));
    }
    return out;
}

// The count precedes the entries, so n entries make 12 + 2n bytes. A single entry is a gamma in
// 256ths: 563 stands for about 2.2.
std::vector<uint8_t> IccProfileWriter::CurveBody(const std::vector<uint16_t>& entries) {
    auto out = TypeAndReserved(Signature("curv"));
    Put(out, static_cast<uint32_t>(entries.size()));
    for (const uint16_t v : entries) {
        Put(out, v);
    }
    return out;
}

// The caller must pass the parameters that the function type calls for, in order; their number is
// not stored. Type 0 with its single exponent gives 16 bytes, the smallest size
// IccTagParametricCurve reads.
std::vector<uint8_t> IccProfileWriter::ParametricCurveBody(uint16_t functionType,
                                                           const std::vector<double>& parameters) {
    auto out = TypeAndReserved(Signature("para"));
    Put(out, functionType);
    Put(out, uint16_t{0});
    for (const double v : parameters) {
        Put(out, ToS15Fixed16(v));
    }
    return out;
}

std::vector<uint8_t> IccProfileWriter::TextDescriptionBody(std::string_view asciiText) {
    auto out = TypeAndReserved(Signature("desc"));
    // The stored length includes the terminating zero, so an empty text has length 1.
    Put(out, static_cast<uint32_t>(asciiText.size() + 1));
    out.insert(out.end(), asciiText.begin(), asciiText.end());
    out.push_back(0);
    Put(out, uint32_t{0});  // Unicode language
    Put(out, uint32_t{0});  // Unicode count
    Put(out, uint16_t{0});  // ScriptCode code
    out.push_back(0);       // ScriptCode count
    // The ScriptCode text field has a fixed 67 bytes, present even when its count is zero.
    out.resize(out.size() + 67, 0);
    return out;
}

std::vector<uint8_t> IccProfileWriter::TextBody(std::string_view asciiText) {
    auto out = TypeAndReserved(Signature("text"));
    out.insert(out.end(), asciiText.begin(), asciiText.end());
    out.push_back(0);
    return out;
}

// Converts both whites to cone responses, scales each response by target over source, and converts
// back. The result carries the source white to D50.
std::array<double, 9> BradfordAdaptationToD50(const std::array<double, 2>& white) {
    const Matrix bradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const Vector source = Apply(bradford, XYZOfChromaticity(white));
    const Vector target = Apply(bradford, kD50);
    const Matrix scale = {target[0] / source[0], 0, 0, 0, target[1] / source[1], 0, 0, 0,
                          target[2] / source[2]};
    // Read from right to left: into cone space, scale, back to XYZ.
    return Multiply(Matrix3x3Inverse(bradford), Multiply(scale, bradford));
}

std::array<double, 9> AdaptedRGBToXYZ(const MatrixCurveProfileSource& source) {
    const Vector r = XYZOfChromaticity(source.red);
    const Vector g = XYZOfChromaticity(source.green);
    const Vector b = XYZOfChromaticity(source.blue);
    // The primaries form the columns, so multiplying by an RGB vector adds up their weighted XYZ
    // values.
    const Matrix primaries = {r[0], g[0], b[0], r[1], g[1], b[1], r[2], g[2], b[2]};
    // Scale the primaries so that RGB (1, 1, 1) is the white.
    const Vector s = Apply(Matrix3x3Inverse(primaries), XYZOfChromaticity(source.white));
    // Each factor scales a whole column. The middle row was all ones, so it now holds the factors
    // themselves, which sum to the white's Y of 1.
    const Matrix scaled = {primaries[0] * s[0], primaries[1] * s[1], primaries[2] * s[2],
                           primaries[3] * s[0], primaries[4] * s[1], primaries[5] * s[2],
                           primaries[6] * s[0], primaries[7] * s[1], primaries[8] * s[2]};
    // Adaptation comes after scaling, so RGB (1, 1, 1) ends up at D50 rather than at the source
    // white.
    return Multiply(BradfordAdaptationToD50(source.white), scaled);
}

std::vector<uint8_t> WriteMatrixCurveProfile(const MatrixCurveProfileSource& source) {
    IccProfileWriter::Header header;
    header.deviceClass = Signature("mntr");
    header.colorSpace = Signature("RGB ");
    header.connectionSpace = Signature("XYZ ");
    header.creator = Signature("tmbr");
    // With a constant date, the same source produces the same bytes on every run.
    header.date = {2026, 1, 1, 0, 0, 0};
    IccProfileWriter writer(header);
    writer.AddTag(Signature("desc"), IccProfileWriter::TextDescriptionBody(source.description));
    writer.AddTag(Signature("cprt"), IccProfileWriter::TextBody(source.copyright));
    const Vector white = XYZOfChromaticity(source.white);
    // The white is written unadapted, while the primaries below are adapted; the chad matrix links
    // the two.
    writer.AddTag(Signature("wtpt"), IccProfileWriter::XYZBody(white[0], white[1], white[2]));
    writer.AddTag(Signature("chad"),
                  IccProfileWriter::ChromaticAdaptationBody(BradfordAdaptationToD50(source.white)));
    const Matrix m = AdaptedRGBToXYZ(source);
    // Takes a column of the row-by-row matrix, hence the steps of three: 0, 3, 6 are the X, Y and
    // Z of red.
    writer.AddTag(Signature("rXYZ"), IccProfileWriter::XYZBody(m[0], m[3], m[6]));
    writer.AddTag(Signature("gXYZ"), IccProfileWriter::XYZBody(m[1], m[4], m[7]));
    writer.AddTag(Signature("bXYZ"), IccProfileWriter::XYZBody(m[2], m[5], m[8]));
    const auto curve = IccProfileWriter::CurveBody(source.curve);  // stored once, shared
    writer.AddTag(Signature("rTRC"), curve);
    writer.AddTag(Signature("gTRC"), curve);
    writer.AddTag(Signature("bTRC"), curve);
    return writer.Build();
}

}  // namespace tamborelle::icc
