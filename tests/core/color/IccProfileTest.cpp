// The matrix-and-curve profile reader on valid, unsupported, truncated and damaged profiles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/color/ColorProfile.h"
#include "core/color/IccProfileWriter.h"
#include "core/color/IccTags.h"
#include "core/files/ByteCodec.h"

namespace tamborelle {
namespace {

using icc::IccProfileWriter;
using icc::Signature;

// A profile made of the header fields and tags a case needs.
class ProfileBuilder {
  public:
    // Without further calls a case gets a monitor profile with RGB colour and an XYZ connection
    // space. Signatures have four characters, so the shorter names are filled up with a blank.
    ProfileBuilder() {
        header_.deviceClass = Signature("mntr");
        header_.colorSpace = Signature("RGB ");
        header_.connectionSpace = Signature("XYZ ");
    }
    // The fields are plain numbers, so a case can also store values that are no known signature,
    // such as 0 or 0xFF000000.
    ProfileBuilder& Header(uint32_t deviceClass, uint32_t colorSpace, uint32_t connectionSpace) {
        header_.deviceClass = deviceClass;
        header_.colorSpace = colorSpace;
        header_.connectionSpace = connectionSpace;
        return *this;
    }
    ProfileBuilder& Intent(uint32_t intent) {
        header_.renderingIntent = intent;
        return *this;
    }
    // The array reference of five accepts only literals of four characters and their terminator.
    // Tags are kept in the order of the calls, and the truncation test depends on that to have the
    // blue curve last.
    ProfileBuilder& Tag(const char (&signature)[5], std::vector<uint8_t> body) {
        tags_.emplace_back(Signature(signature), std::move(body));
        return *this;
    }
    // The coordinates are multiples of 1/16, which the 16.16 fixed-point numbers of a profile hold
    // exactly, so the matrix read back can be compared without a tolerance.
    ProfileBuilder& Matrix() {
        return Tag("rXYZ", IccProfileWriter::XYZBody(0.5, 0.25, 0.0))
            .Tag("gXYZ", IccProfileWriter::XYZBody(0.375, 0.75, 0.125))
            .Tag("bXYZ", IccProfileWriter::XYZBody(0.0625, 0.0, 0.75));
    }
    // The number of entries decides what the curve means: a single entry is a gamma in 1/256
    // steps, two or more are samples, and an empty list gives curves that the reader refuses.
    ProfileBuilder& Curves(const std::vector<uint16_t>& entries) {
        return Tag("rTRC", IccProfileWriter::CurveBody(entries))
            .Tag("gTRC", IccProfileWriter::CurveBody(entries))
            .Tag("bTRC", IccProfileWriter::CurveBody(entries));
    }
    std::vector<uint8_t> Build() const {
        // A new writer for each call leaves the builder unchanged, so it can be built again.
        IccProfileWriter writer(header_);
        for (const auto& [signature, body] : tags_) {
            writer.AddTag(signature, body);
        }
        return writer.Build();
    }

  private:
    IccProfileWriter::Header header_;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tags_;
};

// Bytes that cannot be used still give a profile object, which is not valid and holds the reason,
// so callers may ask it without a null check.
std::shared_ptr<ColorProfile> Parse(const std::vector<uint8_t>& bytes) {
    return ColorProfile::CreateFromBytes(bytes, u"test");
}

// Numbers in a profile are big-endian. The offset is not checked against the size here, so callers
// have to keep all four bytes inside the vector.
void PutUInt32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    StoreValue(bytes.data() + offset, value, ByteOrder::BigEndian);
}

uint32_t GetUInt32(const std::vector<uint8_t>& bytes, size_t offset) {
    return LoadValue<uint32_t>(bytes.data() + offset, ByteOrder::BigEndian);
}

// Offset of the directory entry of the tag with the signature.
size_t EntryOf(const std::vector<uint8_t>& bytes, uint32_t signature) {
    // The 128-byte header is followed by the tag count and, from 132 on, by entries of 12 bytes:
    // signature, offset, size. The third entry therefore starts at 132 + 24 = 156.
    const uint32_t count = GetUInt32(bytes, 128);
    for (uint32_t i = 0; i < count; ++i) {
        if (GetUInt32(bytes, 132 + 12 * i) == signature) {
            return 132 + 12 * i;
        }
    }
    // The test has already failed at this point; the 0 returned only lets it go on and points into
    // the header, not at an entry.
    ADD_FAILURE() << "no tag " << std::hex << signature;
    return 0;
}

// An unparsed profile has linear curves, with gamma 1 and b 1, in its own and its working space,
// and both space kinds are unknown. Parsing with no bytes must leave that state alone and not only
// fail.
TEST(IccProfileTest, DefaultsBeforeAnyParse) {
    const auto profile = ColorProfile::Create();
    EXPECT_FALSE(profile->IsValid());
    EXPECT_EQ(profile->GetConnectionSpace(), ColorProfile::kConnectionUnknown);
    EXPECT_EQ(profile->GetColorSpace(), ColorProfile::kSpaceUnknown);
    EXPECT_EQ(profile->GetProfileColorSpace().kind, 0);
    EXPECT_EQ(profile->GetProfileColorSpace().gamma, 1.0f);
    EXPECT_EQ(profile->GetWorkingColorSpace().b, 1.0f);
    profile->ParseICCProfile();  // no bytes: nothing changes
    EXPECT_FALSE(profile->IsValid());
    EXPECT_EQ(profile->GetColorSpace(), ColorProfile::kSpaceUnknown);
}

TEST(IccProfileTest, MatrixAndSampledCurves) {
    // Four entries are samples and not a gamma. They are divided by 65535 and not by 65536, so
    // that the last one becomes exactly 1.
    const std::vector<uint16_t> table = {0, 0x4000, 0x8000, 0xFFFF};
    const auto bytes =
        ProfileBuilder()
            .Matrix()
            .Curves(table)
            .Tag("wtpt", IccProfileWriter::XYZBody(0.9642, 1.0, 0.8249))
            .Tag("chad", IccProfileWriter::ChromaticAdaptationBody({1, 2, 3, 4, 5, 6, 7, 8, 9}))
            .Tag("bkpt", IccProfileWriter::XYZBody(0.01, 0.0125, 0.015))
            .Build();
    const auto profile = Parse(bytes);
    ASSERT_TRUE(profile->IsValid()) << profile->GetParseFailure();
    EXPECT_EQ(profile->GetName(), u"test");
    EXPECT_EQ(profile->GetBytes(), bytes);
    EXPECT_EQ(profile->GetColorSpace(), ColorProfile::kSpaceRGB);
    EXPECT_EQ(profile->GetConnectionSpace(), ColorProfile::kConnectionXYZ);

    // Columns are the primaries: row 0 the X of red, green and blue.
    const Matrix3x3 expected = {0.5f, 0.375f, 0.0625f, 0.25f, 0.75f, 0.0f, 0.0f, 0.125f, 0.75f};
    EXPECT_EQ(profile->GetRGBToXYZ(), expected);
    EXPECT_EQ(profile->GetRGBToXYZCopy(), expected);
    const Matrix4x4 expected4 = {0.5f, 0.375f, 0.0625f, 0, 0.25f, 0.75f, 0, 0,
                                 0,    0.125f, 0.75f,   0, 0,     0,     0, 1};
    EXPECT_EQ(profile->GetRGBToXYZ4x4(), expected4);
    // The inverse is checked by its product with the matrix, which should be the identity up to
    // float rounding.
    const Matrix3x3& inverse = profile->GetXYZToRGB();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += expected[static_cast<size_t>(r * 3 + k)] * inverse[static_cast<size_t>(k * 3 + c)];
            }
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f);
        }
    }

    const RGBColorSpace& own = profile->GetProfileColorSpace();
    EXPECT_EQ(own.kind, RGBColorSpace::kSampledTables);
    const std::vector<float> entries = {0.0f, 16384.0f / 65535.0f, 32768.0f / 65535.0f, 1.0f};
    EXPECT_EQ(own.redTable, entries);
    EXPECT_EQ(own.greenTable, entries);
    EXPECT_EQ(own.blueTable, entries);
    // The working space keeps its own kind; the profile's sampled tables go only into the
    // profile's space.
    EXPECT_EQ(profile->GetWorkingColorSpace().kind, 0);

    // 0.9642 and 0.8249 are not multiples of 1/65536 and come back slightly changed, hence the
    // tolerance. 1.0 is stored exactly and compared as such.
    EXPECT_NEAR(profile->GetIlluminant()[0], 0.9642f, 1e-4f);
    EXPECT_NEAR(profile->GetIlluminant()[2], 0.8249f, 1e-4f);
    EXPECT_NEAR(profile->GetWhitePoint()[0], 0.9642f, 1e-4f);
    EXPECT_EQ(profile->GetWhitePoint()[1], 1.0f);
    // Nine different numbers would reveal a transposed or shifted matrix, which an identity would
    // hide.
    const Matrix3x3 chad = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(profile->GetChromaticAdaptation(), chad);
    EXPECT_NEAR(profile->GetBlackPoint()[1], 0.0125f, 1e-4f);
}

TEST(IccProfileTest, GammaCurves) {
    struct Case {
        const char* what;
        std::vector<uint8_t> curve;
        float gamma;
    };
    // 0x01CD is 461, so the gamma is 461 / 256, about 1.8. In the parametric curve 2.2 × 65536 =
    // 144179.2 is stored as 144179. Both forms must end in the same kind, with a, b and d set to
    // leave a plain power.
    const Case cases[] = {
        {"u8Fixed8 gamma", IccProfileWriter::CurveBody({0x01CD}), 461.0f / 256.0f},
        {"pure power", IccProfileWriter::ParametricCurveBody(0, {2.2}), 144179.0f / 65536.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto profile = Parse(
            ProfileBuilder().Matrix().Tag("rTRC", c.curve).Tag("gTRC", c.curve).Tag("bTRC", c.curve).Build());
        ASSERT_TRUE(profile->IsValid()) << profile->GetParseFailure();
        const RGBColorSpace& own = profile->GetProfileColorSpace();
        EXPECT_EQ(own.kind, RGBColorSpace::kPureGamma);
        EXPECT_FLOAT_EQ(own.gamma, c.gamma);
        EXPECT_EQ(own.a, 0.0f);
        EXPECT_EQ(own.b, 1.0f);
        EXPECT_EQ(own.d, 0.0f);
        EXPECT_TRUE(own.redTable.empty());
    }
}

TEST(IccProfileTest, WorkingSpaceOfKind99TakesTheProfileCurveKind) {
    const auto profile = ColorProfile::Create();
    // The kind has to be set before loading, because it is replaced by the profile's kind while
    // the profile is read. The profile's own gamma is 0x0233 / 256, about 2.2, so the 3 that
    // remains shows that it was not copied.
    profile->WorkingColorSpace().kind = RGBColorSpace::kFromProfile;
    profile->WorkingColorSpace().gamma = 3.0f;
    profile->LoadFromBytes(ProfileBuilder().Matrix().Curves({0x0233}).Build(), u"gamma");
    ASSERT_TRUE(profile->IsValid());
    EXPECT_EQ(profile->GetWorkingColorSpace().kind, RGBColorSpace::kPureGamma);
    EXPECT_EQ(profile->GetWorkingColorSpace().gamma, 3.0f);  // only the kind is taken
}

// One gray curve is enough for a gray profile. It is not carried into the RGB side: the matrix
// stays zero and the curve kind stays 0. Lab is accepted as the connection space here.
TEST(IccProfileTest, GrayProfileIsValidWithoutMatrixOrCurves) {
    const auto profile = Parse(ProfileBuilder()
                                   .Header(Signature("mntr"), Signature("GRAY"), Signature("Lab "))
                                   .Tag("kTRC", IccProfileWriter::CurveBody({0x0233}))
                                   .Build());
    ASSERT_TRUE(profile->IsValid()) << profile->GetParseFailure();
    EXPECT_EQ(profile->GetColorSpace(), ColorProfile::kSpaceGray);
    EXPECT_EQ(profile->GetConnectionSpace(), ColorProfile::kConnectionLab);
    EXPECT_EQ(profile->GetRGBToXYZ(), Matrix3x3{});
    EXPECT_EQ(profile->GetProfileColorSpace().kind, 0);
}

TEST(IccProfileTest, UnsupportedProfilesAreNotValidWithTheirReason) {
    const std::vector<uint16_t> gamma = {0x0233};
    // The power function with a linear part, type 3, is well formed but refused, while type 0, a
    // plain power, is accepted.
    const auto para3 =
        IccProfileWriter::ParametricCurveBody(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045});
    const auto para0 = IccProfileWriter::ParametricCurveBody(0, {2.2});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // An unusable colour or connection space ends the reading with one message, whereas class,
    // intent and missing tags are gathered into one text, each part ending in a blank. The class
    // is printed as a signed number, so 0xFF000000 reads -16777216. Some tags of a set and none of
    // it are told apart: one blue curve short is an illegal curve, but three primaries with no
    // curve at all count as having no matrix and curve tags.
    const Case cases[] = {
        {"CMYK",
         ProfileBuilder().Header(Signature("prtr"), Signature("CMYK"), Signature("Lab ")).Matrix().Build(),
         "Error parsing profile header."},
        {"unknown connection space",
         ProfileBuilder().Header(Signature("mntr"), Signature("RGB "), Signature("RGB ")).Matrix().Build(),
         "Error parsing profile header."},
        {"unknown class",
         ProfileBuilder().Header(Signature("xyzw"), Signature("RGB "), Signature("XYZ ")).Matrix().Build(),
         "Unknown profile class: " + std::to_string(static_cast<int32_t>(Signature("xyzw"))) + ". "},
        {"negative class",
         ProfileBuilder().Header(0xFF000000u, Signature("RGB "), Signature("XYZ ")).Matrix().Build(),
         "Unknown profile class: -16777216. "},
        {"intent", ProfileBuilder().Intent(4).Matrix().Build(), "Unknown rendering intent: 4. "},
        {"class, intent and no tags",
         ProfileBuilder().Header(0, Signature("RGB "), Signature("XYZ ")).Intent(7).Build(),
         "Unknown profile class: 0. Unknown rendering intent: 7. No tags present. "},
        {"no tags", ProfileBuilder().Build(), "No tags present. "},
        {"no blue primary",
         ProfileBuilder()
             .Tag("rXYZ", IccProfileWriter::XYZBody(1, 0, 0))
             .Tag("gXYZ", IccProfileWriter::XYZBody(0, 1, 0))
             .Build(),
         "Illegal matrix tag in ICC profile."},
        {"primary of another type",
         ProfileBuilder()
             .Tag("rXYZ", IccProfileWriter::XYZBody(1, 0, 0))
             .Tag("gXYZ", IccProfileWriter::XYZBody(0, 1, 0))
             .Tag("bXYZ", IccProfileWriter::CurveBody(gamma))
             .Build(),
         "Illegal matrix tag in ICC profile."},
        {"sRGB parametric form",
         ProfileBuilder().Matrix().Tag("rTRC", para3).Tag("gTRC", para3).Tag("bTRC", para3).Build(),
         "Illegal curve tag in ICC profile"},
        {"no blue curve",
         ProfileBuilder()
             .Matrix()
             .Tag("rTRC", IccProfileWriter::CurveBody(gamma))
             .Tag("gTRC", IccProfileWriter::CurveBody(gamma))
             .Build(),
         "Illegal curve tag in ICC profile"},
        {"parametric red, sampled green",
         ProfileBuilder()
             .Matrix()
             .Tag("rTRC", para0)
             .Tag("gTRC", IccProfileWriter::CurveBody(gamma))
             .Tag("bTRC", para0)
             .Build(),
         "All curves in the ICC profile must be of the same type."},
        {"sampled red, parametric blue",
         ProfileBuilder()
             .Matrix()
             .Tag("rTRC", IccProfileWriter::CurveBody(gamma))
             .Tag("gTRC", IccProfileWriter::CurveBody(gamma))
             .Tag("bTRC", para0)
             .Build(),
         "All curves in the ICC profile must be of the same type."},
        {"two parameters",
         ProfileBuilder()
             .Matrix()
             .Tag("rTRC", IccProfileWriter::ParametricCurveBody(0, {2.2, 1.0}))
             .Tag("gTRC", para0)
             .Tag("bTRC", para0)
             .Build(),
         "Expecting 1 param in parametric curve tag of ICC profile"},
        {"lengths differ",
         ProfileBuilder()
             .Matrix()
             .Tag("rTRC", IccProfileWriter::CurveBody({0, 0xFFFF}))
             .Tag("gTRC", IccProfileWriter::CurveBody({0, 0x8000, 0xFFFF}))
             .Tag("bTRC", IccProfileWriter::CurveBody({0, 0xFFFF}))
             .Build(),
         "All curves in the ICC profile must be of the same length"},
        {"empty curves", ProfileBuilder().Matrix().Curves({}).Build(),
         "Curves with no values in ICC profile."},
        // The colour in a lookup table only, as many printer-made RGB profiles keep it.
        {"RGB colour in A2B0 only",
         ProfileBuilder()
             .Tag("wtpt", IccProfileWriter::XYZBody(0.9642, 1.0, 0.8249))
             .Tag("A2B0", {'m', 'f', 't', '2', 0, 0, 0, 0, 3, 3, 2, 0})
             .Build(),
         "No matrix and curve tags in RGB profile."},
        {"RGB curves without primaries", ProfileBuilder().Curves({0x0233}).Build(),
         "No matrix and curve tags in RGB profile."},
        {"RGB primaries without curves", ProfileBuilder().Matrix().Build(),
         "No matrix and curve tags in RGB profile."},
        {"gray without its curve",
         ProfileBuilder()
             .Header(Signature("mntr"), Signature("GRAY"), Signature("XYZ "))
             .Tag("wtpt", IccProfileWriter::XYZBody(0.9642, 1.0, 0.8249))
             .Build(),
         "No gray curve in ICC profile."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto profile = Parse(c.bytes);
        EXPECT_FALSE(profile->IsValid());
        // The whole text is compared, trailing blanks included, so a profile refused for another
        // reason than the intended one does not pass.
        EXPECT_EQ(profile->GetParseFailure(), c.reason);
    }

    auto badMagic = ProfileBuilder().Matrix().Build();
    // The file signature at offset 36 is changed by one letter from its proper value; everything
    // else in the profile stays as built.
    PutUInt32(badMagic, 36, Signature("acsq"));
    EXPECT_EQ(Parse(badMagic)->GetParseFailure(), "Wrong magic number.");
    // The cases are picked by position, so the CMYK row and the connection space row have to stay
    // first and second in the table. After the refusal the space that was not recognised reads as
    // unknown.
    const auto cmyk = Parse(cases[0].bytes);
    EXPECT_EQ(cmyk->GetColorSpace(), ColorProfile::kSpaceUnknown);
    EXPECT_EQ(Parse(cases[1].bytes)->GetConnectionSpace(), ColorProfile::kConnectionUnknown);
}

TEST(IccProfileTest, ReparsingDamagedBytesClearsValid) {
    const auto profile = ColorProfile::Create();
    profile->LoadFromBytes(ProfileBuilder().Matrix().Curves({0x0233}).Build(), u"a");
    ASSERT_TRUE(profile->IsValid());
    // 64 bytes are half a header. The earlier success must not survive the second load, or the old
    // matrix and curves would pass for those of the new bytes.
    profile->LoadFromBytes(std::vector<uint8_t>(64, 0), u"b");
    EXPECT_FALSE(profile->IsValid());
    EXPECT_EQ(profile->GetParseFailure(), "Error parsing profile header.");
}

TEST(IccProfileTest, TruncatedProfilesAreNeverValid) {
    // Five entries make a curve of 8 + 4 + 10 = 22 bytes, which is no multiple of four, so padding
    // follows the last tag. That is why a cut at the tag's end is shorter than the declared size.
    const auto bytes = ProfileBuilder()
                           .Tag("wtpt", IccProfileWriter::XYZBody(0.9642, 1.0, 0.8249))
                           .Matrix()
                           .Curves({0, 100, 2000, 30000, 65535})
                           .Build();
    ASSERT_TRUE(Parse(bytes)->IsValid());
    // The curves come last and end before the final padding; every shorter copy loses part of
    // a tag the profile needs.
    const size_t lastTag = EntryOf(bytes, Signature("bTRC"));
    // The directory entry holds the tag's offset at 4 and its size at 8; their sum is the first
    // byte after the tag.
    const size_t end = GetUInt32(bytes, lastTag + 4) + GetUInt32(bytes, lastTag + 8);
    // Sizes from 0 up to one byte short of the end are tried, which cuts the header, the count,
    // the directory and the tag data in turn.
    for (size_t size = 0; size < end; ++size) {
        const std::vector<uint8_t> truncated(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const auto profile = Parse(truncated);
        EXPECT_FALSE(profile->IsValid()) << "size " << size;
    }
    // Cut to its last tag's end, the profile is still shorter than its header says.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    EXPECT_EQ(Parse(cut)->GetParseFailure(), "Profile size in the header does not match its data.");
    // The size field is the first number of the header. Once it matches the shortened data the
    // profile is accepted, so the padding itself is not needed.
    PutUInt32(cut, 0, static_cast<uint32_t>(end));
    EXPECT_TRUE(Parse(cut)->IsValid()) << Parse(cut)->GetParseFailure();
    // Bytes after the declared size (a container's padding) are not read.
    std::vector<uint8_t> padded = bytes;
    padded.resize(bytes.size() + 40, 0xEE);
    EXPECT_TRUE(Parse(padded)->IsValid());
    // 127 bytes are one short of the header. 130 bytes hold all of the header but only half of the
    // tag count, which ends at 132, so the message changes.
    EXPECT_EQ(Parse(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 127))->GetParseFailure(),
              "Error parsing profile header.");
    EXPECT_EQ(Parse(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 130))->GetParseFailure(),
              "Error loading number of tags.");
}

TEST(IccProfileTest, DamagedCountsAndOffsetsAreBoundedByTheData) {
    // This profile is valid as built, and each case changes one number in a copy of it, so the
    // refusal comes from that number.
    const auto good = ProfileBuilder().Matrix().Curves({0, 0x8000, 0xFFFF}).Build();
    struct Case {
        const char* what;
        size_t offset;  // 0: the tag count; otherwise filled in from a tag
        uint32_t tag;   // 0: none
        int field;      // 0 the entry's offset, 1 its size, 2 the curve's entry count
        uint32_t value;
        const char* reason;
    };
    // In the wrapping case 0xFFFFFFF0 plus the 20 bytes of an XYZ tag is 4 in 32 bits, which would
    // look like a place inside the data. In the last case the curve holds three entries in 18
    // bytes but claims four, which would take 12 + 8 = 20.
    const Case cases[] = {
        {"huge tag count", 128, 0, 0, 0xFFFFFFFFu, "Error loading number of tags."},
        {"tag count one too many", 128, 0, 0, 0, "Error loading number of tags."},
        {"offset beyond the data", 0, Signature("gXYZ"), 0, 0x7FFFFFF0u,
         "Illegal matrix tag in ICC profile."},
        {"offset and size wrap in 32 bits", 0, Signature("bXYZ"), 0, 0xFFFFFFF0u,
         "Illegal matrix tag in ICC profile."},
        {"size beyond the data", 0, Signature("rXYZ"), 1, 0xFFFFFFFFu, "Illegal matrix tag in ICC profile."},
        {"tiny size", 0, Signature("rXYZ"), 1, 2, "Illegal matrix tag in ICC profile."},
        {"huge curve entry count", 0, Signature("gTRC"), 2, 0xFFFFFFFFu, "Illegal curve tag in ICC profile"},
        {"curve count past its tag", 0, Signature("rTRC"), 2, 4, "Illegal curve tag in ICC profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        if (c.tag == 0) {
            // A value of 0 stands for the smallest count whose directory runs past the data. In a
            // profile of 372 bytes that would be 240 / 12 + 1 = 21 entries, ending at 132 + 252 =
            // 384.
            const uint32_t value =
                c.value != 0 ? c.value : static_cast<uint32_t>((bytes.size() - 132) / 12 + 1);
            PutUInt32(bytes, c.offset, value);
        } else if (c.field < 2) {
            // The signature takes the first four bytes of the entry, so field 0 leads to its
            // offset at 4 and field 1 to its size at 8.
            PutUInt32(bytes, EntryOf(bytes, c.tag) + 4 + 4 * static_cast<size_t>(c.field), c.value);
        } else {
            // The entry count lies in the tag's data and not in the directory, so the entry's
            // offset is followed first. Type and reserved bytes take the first 8 bytes there.
            PutUInt32(bytes, GetUInt32(bytes, EntryOf(bytes, c.tag) + 4) + 8, c.value);
        }
        const auto profile = Parse(bytes);
        EXPECT_FALSE(profile->IsValid());
        EXPECT_EQ(profile->GetParseFailure(), c.reason);
    }
}

TEST(IccProfileTest, EveryByteFlipParsesWithoutHarm) {
    const auto good = ProfileBuilder()
                          .Matrix()
                          .Curves({0, 0x4000, 0x8000, 0xFFFF})
                          .Tag("wtpt", IccProfileWriter::XYZBody(0.9642, 1.0, 0.8249))
                          .Tag("chad", IccProfileWriter::ChromaticAdaptationBody({1, 0, 0, 0, 1, 0, 0, 0, 1}))
                          .Build();
    // Every byte of the profile is replaced in turn, by 0, 0x7F and 0xFF, which reaches signs,
    // counts, offsets and signatures alike. Many of these profiles may still be readable, so the
    // test does not say which ones are.
    for (size_t i = 0; i < good.size(); ++i) {
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            auto bytes = good;
            bytes[i] = value;
            const auto profile = Parse(bytes);
            // Validity and the failure text must agree: a valid profile has no text, and a refused
            // one says why.
            if (profile->IsValid()) {
                EXPECT_TRUE(profile->GetParseFailure().empty());
            } else {
                EXPECT_FALSE(profile->GetParseFailure().empty());
            }
        }
    }
}

}  // namespace
}  // namespace tamborelle
