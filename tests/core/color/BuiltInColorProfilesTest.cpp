// The shipped colour profiles: how they are made, how they load, and the reader's results on
// them against an independent reading of the same files (the argyll iccdump tag dump and the
// lcms2 transicc conversion to XYZ, both of the checked-in files).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/color/BuiltInColorProfiles.h"
#include "core/color/BuiltInProfileSources.h"
#include "core/color/PackageColorProfile.h"
#include "core/files/ReadWholeFile.h"
#include "core/files/TamborelleExceptions.h"
#include "platform/storage/StorageFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

// Compares the shipped ICC profiles with values that other tools read from the same files, and
// checks how BuiltInColorProfiles loads and replaces its set. The first tests follow the data from
// the profile writer to the file bytes, then from the file through the parser to matrix, curve and
// final XYZ. The later ones look at the working curves, the shared display profile and what
// remains after a failed load. Those that need a damaged or incomplete package point the package
// folder at a temporary one for a scope.
struct IndependentReading {
    const char* file;
    // iccdump -v3: rXYZ, gXYZ, bXYZ, wtpt and the nine chad values.
    std::array<float, 3> red, green, blue, white;
    std::array<float, 9> chad;
    // iccdump: "Curve is gamma of ..." or the count and some entries of the sampled curve.
    float gamma;
    // 1 marks a plain gamma curve, and the sampled entries below are then ignored. Any other
    // number is the expected table size, and gamma is ignored.
    size_t entries;
    std::array<float, 5> entriesAt31_32_100_512_1023;
    // transicc -t1 -o*XYZ of the grays 128, 64 and 8 (of 255): X, Y, Z in percent.
    std::array<std::array<float, 3>, 3> grays;
};

constexpr std::array<float, 3> kD65White = {0.95045471f, 1.0f, 1.08905029f};
// Stored row by row. The first row times kD65White gives about 0.9642, the X of the D50 white that
// ICC profiles connect through.
constexpr std::array<float, 9> kD65ToD50 = {1.04788208f,  0.02291870f, -0.05021667f,
                                            0.02958679f,  0.99047852f, -0.01707458f,
                                            -0.00924683f, 0.01507568f, 0.75167847f};

// The colourants are already adapted to D50, although three of the profiles state a D65 white: the
// X values of Adobe98 add up to 0.9642, not 0.9505. The gammas are exact multiples of 1/256, the
// precision an ICC gamma entry has, so 2.2 appears as 563 / 256 = 2.19921875.
const IndependentReading kReadings[] = {
    {"colorprofiles/Adobe98.icc",
     {0.60974121f, 0.31111145f, 0.01947021f},
     {0.20527649f, 0.62567139f, 0.06086731f},
     {0.14918518f, 0.06321716f, 0.74455261f},
     kD65White,
     kD65ToD50,
     2.19921875f,
     1,
     {},
     {{{21.1776f, 21.9638f, 18.1177f}, {4.6115f, 4.7827f, 3.9452f}, {0.0476f, 0.0494f, 0.0407f}}}},
    {"colorprofiles/AppleRGB.icc",
     {0.47554016f, 0.25515747f, 0.01844788f},
     {0.33970642f, 0.67259216f, 0.11332703f},
     {0.14895630f, 0.07225037f, 0.69311523f},
     kD65White,
     kD65ToD50,
     1.80078125f,
     1,
     {},
     {{{27.8702f, 28.9049f, 23.8434f}, {7.9993f, 8.2963f, 6.8435f}, {0.1891f, 0.1962f, 0.1618f}}}},
    {"colorprofiles/sRGB_IEC61966_21.icm",
     {0.43603516f, 0.22248840f, 0.01391602f},
     {0.38511658f, 0.71690369f, 0.09706116f},
     {0.14305115f, 0.06060791f, 0.71391296f},
     kD65White,
     kD65ToD50,
     0,
     1024,
     {0.00234989f, 0.00242618f, 0.00967422f, 0.21449607f, 1.0f},
     {{{20.8127f, 21.5854f, 17.8056f}, {4.9435f, 5.1270f, 4.2292f}, {0.2339f, 0.2426f, 0.2001f}}}},
    {"colorprofiles/ISO22028-2_ROMM-RGB.icc",
     {0.79771423f, 0.28805542f, 0.0f},
     {0.13516235f, 0.71186829f, 0.00001526f},
     {0.03132629f, 0.00007629f, 0.82489014f},
     {0.96429443f, 1.0f, 0.82510376f},
     {0.99995422f, -0.00003052f, -0.00003052f, -0.00004578f, 1.00004578f, -0.00001526f, -0.00001526f,
      0.00001526f, 0.99974060f},
     0,
     1024,
     {0.00189212f, 0.00195315f, 0.01521324f, 0.28767834f, 1.0f},
     {{{27.8852f, 28.9204f, 23.8566f}, {8.0082f, 8.3055f, 6.8512f}, {0.1898f, 0.1968f, 0.1624f}}}},
};

// The profile's own curve at an encoded value: the gamma, or the table interpolated linearly.
float Decode(const RGBColorSpace& space, float v) {
    if (space.kind == RGBColorSpace::kPureGamma) {
        return std::pow(v, space.gamma);
    }
    const float x = v * static_cast<float>(space.redTable.size() - 1);
    // Held to the last but one entry so that i + 1 stays inside the table. For v = 1 and 1024
    // entries x is 1023, i becomes 1022 and f is 1, which returns the last entry. The table needs
    // at least two entries, or the subtraction wraps round.
    const size_t i = std::min(static_cast<size_t>(x), space.redTable.size() - 2);
    const float f = x - static_cast<float>(i);
    // Reading the red table alone is enough for the callers here, since the test first checks that
    // green and blue equal it.
    return space.redTable[i] + f * (space.redTable[i + 1] - space.redTable[i]);
}

std::shared_ptr<ColorProfile> Load(const char* file) {
    // The working curve passed here plays no part in the comparison, which uses the matrix and
    // curve that come from the file.
    return LoadPackageColorProfile(file, u"test", RGBColorSpace::kLinear);
}

TEST(BuiltInColorProfilesTest, ShippedFilesAreWhatTheWriterMakesFromThePublishedPrimaries) {
    ASSERT_EQ(BuiltInProfileSources().size(), 4u);
    for (const auto& source : BuiltInProfileSources()) {
        SCOPED_TRACE(std::string(source.file));
        const auto shipped = ReadWholeFile(platform::PathIn(platform::PackageFolder(), source.file));
        // Compares whole files byte for byte, so a change to the writer or to the source values
        // fails here until the files are made again.
        EXPECT_EQ(shipped, icc::WriteMatrixCurveProfile(source.profile))
            << "regenerate with tamborelle_make_colorprofiles assets";
    }
}

TEST(BuiltInColorProfilesTest, ReaderAgreesWithAnIndependentReadingOfTheShippedFiles) {
    for (const IndependentReading& expected : kReadings) {
        SCOPED_TRACE(expected.file);
        const auto profile = Load(expected.file);
        ASSERT_TRUE(profile->IsValid()) << profile->GetParseFailure();
        EXPECT_EQ(profile->GetColorSpace(), ColorProfile::kSpaceRGB);
        EXPECT_EQ(profile->GetConnectionSpace(), ColorProfile::kConnectionXYZ);
        const Matrix3x3& m = profile->GetRGBToXYZ();
        for (size_t row = 0; row < 3; ++row) {
            // The matrix is stored by rows and the colourants are its columns, so red is at 0, 3
            // and 6. A transposed matrix would fail here.
            EXPECT_NEAR(m[row * 3 + 0], expected.red[row], 1e-6f);
            EXPECT_NEAR(m[row * 3 + 1], expected.green[row], 1e-6f);
            EXPECT_NEAR(m[row * 3 + 2], expected.blue[row], 1e-6f);
            EXPECT_NEAR(profile->GetWhitePoint()[row], expected.white[row], 1e-6f);
        }
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(profile->GetChromaticAdaptation()[k], expected.chad[k], 1e-6f);
        }

        const RGBColorSpace& own = profile->GetProfileColorSpace();
        if (expected.entries == 1) {
            EXPECT_EQ(own.kind, RGBColorSpace::kPureGamma);
            EXPECT_FLOAT_EQ(own.gamma, expected.gamma);
        } else {
            EXPECT_EQ(own.kind, RGBColorSpace::kSampledTables);
            ASSERT_EQ(own.redTable.size(), expected.entries);
            EXPECT_EQ(own.greenTable, own.redTable);
            EXPECT_EQ(own.blueTable, own.redTable);
            // Entries 31 and 32 lie on either side of the encoded value 0.03125, where the ROMM
            // curve changes from a straight line to a power: 31 / 1023 is 0.0303 and 32 / 1023 is
            // 0.0313.
            const size_t at[] = {31, 32, 100, 512, 1023};
            for (size_t k = 0; k < 5; ++k) {
                EXPECT_NEAR(own.redTable[at[k]], expected.entriesAt31_32_100_512_1023[k], 1e-7f) << at[k];
            }
        }

        // Matrix times curve gives the XYZ a colour-management engine computes for the grays.
        const float grays[] = {128, 64, 8};
        for (size_t g = 0; g < 3; ++g) {
            const float linear = Decode(own, grays[g] / 255.0f);
            for (size_t row = 0; row < 3; ++row) {
                // A gray has the same linear value in all three channels, so the matrix product
                // shrinks to the row sum times that value. For gray 64 in Adobe98 the curve gives
                // 0.047827 and the Y row adds up to 1, hence 4.7827 percent.
                const float xyz = (m[row * 3] + m[row * 3 + 1] + m[row * 3 + 2]) * linear * 100.0f;
                EXPECT_NEAR(xyz, expected.grays[g][row], 2e-3f) << "gray " << grays[g] << " row " << row;
            }
        }
    }
}

// The package folder named for a scope.
class ScopedPackageFolder {
  public:
    // Works through the environment variable that the package folder lookup follows, so the
    // override covers all lookups made while the object lives.
    explicit ScopedPackageFolder(const std::filesystem::path& folder)
        : scoped_("TAMBORELLE_PACKAGE_DIR", folder.string()) {}

  private:
    test::ScopedEnvironment scoped_;
};

TEST(BuiltInColorProfilesTest, LoadsTheFourWithTheirWorkingCurvesAndSharesTheDisplayProfile) {
    BuiltInColorProfiles profiles;
    profiles.LoadBuiltInColorProfiles();
    struct Expected {
        // A reference to the member itself, not a copy of the pointer, so it follows any later
        // load. The loop below is finished before the second load for that reason.
        const std::shared_ptr<ColorProfile>& profile;
        std::u16string name;
        int32_t kind;
        float gamma, b, d;
    };
    const Expected expected[] = {
        {profiles.AdobeRGBProfile, u"Compatible with AdobeRGB1998", 6, 2.2f, 1, 0},
        {profiles.AppleRGBProfile, u"AppleRGB", 5, 1.8f, 1, 0},
        {profiles.SRGBProfile, u"SRGB", 1, 2.4f, 12.92f, 0.0031308f},
        {profiles.ROMMRGBProfile, u"ISO22028-2_ROMM-RGB", 11, 2.19921875f, 0, 0},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(e.profile);
        EXPECT_TRUE(e.profile->IsValid());
        EXPECT_EQ(e.profile->GetName(), e.name);
        const RGBColorSpace& working = e.profile->GetWorkingColorSpace();
        EXPECT_EQ(working.kind, e.kind);
        EXPECT_EQ(working.gamma, e.gamma);
        EXPECT_EQ(working.b, e.b);
        EXPECT_EQ(working.d, e.d);
    }
    // The ROMM profile's own curve is the file's sampled one, not its working gamma.
    EXPECT_EQ(profiles.ROMMRGBProfile->GetProfileColorSpace().kind, RGBColorSpace::kSampledTables);
    EXPECT_EQ(profiles.ROMMRGBProfile->GetWorkingColorSpace().c, 0.0f);

    EXPECT_EQ(profiles.DisplayColorProfile, profiles.SRGBProfile);
    // This copy also keeps the first profile alive during the reload. Otherwise the new profile
    // could be given the same address, and the inequality check further down would mean nothing.
    const auto srgb = profiles.SRGBProfile;
    // Only the display pointer moves. The two members share one profile object but not one
    // pointer, so choosing another display profile must leave SRGBProfile alone.
    profiles.DisplayColorProfile = profiles.AdobeRGBProfile;
    EXPECT_EQ(profiles.SRGBProfile, srgb);

    // Loading again replaces each profile.
    profiles.LoadBuiltInColorProfiles();
    EXPECT_NE(profiles.SRGBProfile, srgb);
    // A reload also drops the display choice made above and goes back to sRGB.
    EXPECT_EQ(profiles.DisplayColorProfile, profiles.SRGBProfile);
}

// The load goes through Adobe, Apple, sRGB and ROMM in turn and assigns as it goes. With only the
// first two files present it throws at sRGB, which leaves a partly filled set behind and not the
// earlier state.
TEST(BuiltInColorProfilesTest, AMissingFileStopsTheLoadAndKeepsWhatWasLoaded) {
    const test::ScopedTempDir package;
    std::filesystem::create_directories(package / "colorprofiles");
    for (const char* file : {"Adobe98.icc", "AppleRGB.icc"}) {
        // The copies are taken before the override below, while PackageFolder still names the real
        // package.
        std::filesystem::copy_file(platform::PackageFolder() / "colorprofiles" / file,
                                   package / "colorprofiles" / file);
    }
    BuiltInColorProfiles profiles;
    const auto previousROMM = ColorProfile::Create();
    // A marker object: finding it again afterwards shows that the load neither reached this member
    // nor cleared it at the start.
    profiles.ROMMRGBProfile = previousROMM;
    {
        const ScopedPackageFolder scoped(package.Path());
        EXPECT_THROW(profiles.LoadBuiltInColorProfiles(), TamborelleIOException);
    }
    EXPECT_TRUE(profiles.AdobeRGBProfile && profiles.AdobeRGBProfile->IsValid());
    EXPECT_TRUE(profiles.AppleRGBProfile && profiles.AppleRGBProfile->IsValid());
    EXPECT_FALSE(profiles.SRGBProfile);
    // The display profile is taken from sRGB, so it stays empty when sRGB fails.
    EXPECT_FALSE(profiles.DisplayColorProfile);
    EXPECT_EQ(profiles.ROMMRGBProfile, previousROMM);
}

// A missing file throws, but a file with unusable content does not: the caller gets an object and
// has to ask IsValid. The working curve comes from the argument and not from the file, so it is
// set up even then.
TEST(BuiltInColorProfilesTest, AFileThatDoesNotParseGivesAProfileThatIsNotValid) {
    const test::ScopedTempDir package;
    std::filesystem::create_directories(package / "colorprofiles");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the load reads it.
    std::ofstream(package / "colorprofiles" / "broken.icc") << "not a profile";
    const ScopedPackageFolder scoped(package.Path());
    const auto profile =
        LoadPackageColorProfile("colorprofiles\\broken.icc", u"broken", RGBColorSpace::kSRGB);
    EXPECT_FALSE(profile->IsValid());
    EXPECT_EQ(profile->GetWorkingColorSpace().kind, RGBColorSpace::kSRGB);
    EXPECT_EQ(profile->GetWorkingColorSpace().gamma, 2.4f);
}

}  // namespace
}  // namespace tamborelle
