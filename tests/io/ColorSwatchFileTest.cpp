// The swatch file's encoder (golden bytes), its reader (the family of files
// other programs write, and damaged ones), and an independent reader in
// Python reading what we write.
#include "io/ColorSwatchFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "support/TestEnvironment.h"

namespace tamborelle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian pieces of a hand-made swatch file.
class AcoBuilder {
  public:
    // Takes 32 bits so that U32 can pass its halves without a cast. The high byte goes first and
    // anything above 16 bits is dropped. Returning the builder lets the calls be chained.
    AcoBuilder& U16(std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    AcoBuilder& U32(std::uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    // Ten bytes: the colour space, then four components. A space with fewer components leaves the
    // rest at zero, but they are still written, so the record length never varies.
    AcoBuilder& Record(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y,
                       std::uint16_t z = 0) {
        return U16(space).U16(w).U16(x).U16(y).U16(z);
    }
    // A version 2 name: its length with the terminator, the units, the terminator.
    AcoBuilder& Name(std::u16string_view name) {
        // The length counts 16-bit units and includes the terminator: "Ink" is written as 4, then
        // three units and a zero, 12 bytes in all.
        U32(static_cast<std::uint32_t>(name.size() + 1));
        for (char16_t c : name) {
            U16(c);
        }
        return U16(0);
    }
    Bytes bytes;
};

struct Expected {
    float red, green, blue;
    std::u16string name;
};

void ExpectSwatches(const std::vector<SingleColorSwatch>& got, const std::vector<Expected>& expected,
                    const std::string& label) {
    // Stops the helper before it indexes past the shorter list. It returns from the helper only,
    // so the calling test goes on to its next case.
    ASSERT_EQ(got.size(), expected.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].color.red, expected[i].red, 1e-4) << label << " #" << i;
        EXPECT_NEAR(got[i].color.green, expected[i].green, 1e-4) << label << " #" << i;
        EXPECT_NEAR(got[i].color.blue, expected[i].blue, 1e-4) << label << " #" << i;
        EXPECT_EQ(got[i].name, expected[i].name) << label << " #" << i;
    }
}

TEST(ColorSwatchEncoder, WritesTheNarrowFormByteForByte) {
    // An empty list still gets a header: version 2 and a count of 0.
    EXPECT_EQ(EncodeColorSwatchFile({}), (Bytes{0x00, 0x02, 0x00, 0x00}));
    const std::vector<SingleColorSwatch> white{SingleColorSwatch{}};
    // A default swatch is white. After the header come colour space 0, three components of 0xFFFF,
    // an unused zero, then the name: length 1 and its terminator. That is 16 bytes for the record.
    EXPECT_EQ(EncodeColorSwatchFile(white),
              (Bytes{0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                     0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
    // A name is never written: the record stays 16 bytes.
    const std::vector<SingleColorSwatch> named{SingleColorSwatch(TRGBColor(0, 0, 0), u"Night")};
    // 4 bytes of header and one record of 16.
    EXPECT_EQ(EncodeColorSwatchFile(named).size(), 20u);
}

TEST(ColorSwatchEncoder, RoundsAndClampsEachComponent) {
    struct Case {
        float value;
        std::uint16_t written;
    };
    // 0.5 * 65535 = 32767.5 rounds up to 0x8000, so the encoder rounds and does not truncate.
    // Values outside 0 to 1 stop at the ends. NaN has to be caught before the conversion, since
    // turning it into an integer is undefined in C++; it is written as 0.
    const Case cases[] = {{0.5f, 0x8000},
                          {1.0f, 0xFFFF},
                          {1.2f, 0xFFFF},
                          {-0.1f, 0},
                          {0.0f, 0},
                          {1.0f / 65535.0f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0xFFFF}};
    for (const Case& c : cases) {
        // Green and blue hold the two ends of the range, so a bad red value that spilled into its
        // neighbours would show.
        const std::vector<SingleColorSwatch> one{SingleColorSwatch(TRGBColor(c.value, 0.0f, 1.0f), u"")};
        const Bytes bytes = EncodeColorSwatchFile(one);
        ASSERT_EQ(bytes.size(), 20u);
        // Red starts at byte 6, after 4 bytes of header and 2 of colour space; green and blue
        // follow, high byte first.
        EXPECT_EQ((bytes[6] << 8) | bytes[7], c.written) << c.value;
        EXPECT_EQ((bytes[8] << 8) | bytes[9], 0) << c.value;
        EXPECT_EQ((bytes[10] << 8) | bytes[11], 0xFFFF) << c.value;
    }
}

TEST(ColorSwatchReader, ReadsWhatTheEncoderWrote) {
    std::vector<SingleColorSwatch> swatches;
    for (int i = 0; i < 200; ++i) {
        // Dividing by 199 makes red and green reach both 0 and 1 exactly, while the remainder
        // spreads blue over values unrelated to them.
        swatches.emplace_back(TRGBColor(i / 199.0f, 1.0f - i / 199.0f, std::fmod(i * 0.37f, 1.0f)), u"n");
    }
    const ColorSwatchReadResult read = ReadColorSwatchBytes(EncodeColorSwatchFile(swatches));
    ASSERT_TRUE(read.firstSectionRead);
    ASSERT_EQ(read.swatches.size(), swatches.size());
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        // One 16-bit step is allowed; rounding alone costs at most half of one.
        EXPECT_NEAR(read.swatches[i].color.red, swatches[i].color.red, 1.0 / 65535.0);
        EXPECT_NEAR(read.swatches[i].color.green, swatches[i].color.green, 1.0 / 65535.0);
        EXPECT_NEAR(read.swatches[i].color.blue, swatches[i].color.blue, 1.0 / 65535.0);
        // Every swatch went in as "n", but the encoder writes no names. The empty name it writes
        // comes back as empty, not as the placeholder for unnamed swatches.
        EXPECT_EQ(read.swatches[i].name, u"");
    }
}

TEST(ColorSwatchReader, ReadsTheSectionsOtherProgramsWrite) {
    const std::u16string unnamed(kUnnamedSwatchName);
    // Builds a new red, green and blue section at each call, so one case can append to it without
    // changing another.
    const auto v1 = [] {
        AcoBuilder b;
        b.U16(1).U16(3).Record(0, 65535, 0, 0).Record(0, 0, 65535, 0).Record(0, 0, 0, 65535);
        return b;
    };
    struct Case {
        std::string label;
        Bytes bytes;
        std::vector<Expected> expected;
        // Kept apart from the swatch list because a section can be read properly and still yield
        // nothing, as the case with only unsupported records shows.
        bool firstSectionRead;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"v1 alone", v1().bytes, {{1, 0, 0, unnamed}, {0, 1, 0, unnamed}, {0, 0, 1, unnamed}}, true});
    // The version 2 section replaces the swatches of version 1: two come back, not five.
    cases.push_back({"v1 then a named v2",
                     v1().U16(2)
                         .U16(2)
                         .Record(0, 0, 0, 0)
                         .Name(u"Ink")
                         .Record(0, 65535, 65535, 65535)
                         .Name(u"Snow")
                         .bytes,
                     {{0, 0, 0, u"Ink"}, {1, 1, 1, u"Snow"}},
                     true});
    cases.push_back({"v1 then a word that is not 2",
                     v1().U16(7).bytes,
                     {{1, 0, 0, unnamed}, {0, 1, 0, unnamed}, {0, 0, 1, unnamed}},
                     true});
    // The second section promises two records but ends after the next colour space word. It is
    // dropped whole, including the complete "Ink", and the result falls back to version 1.
    cases.push_back({"v1 then a cut v2",
                     v1().U16(2).U16(2).Record(0, 0, 0, 0).Name(u"Ink").U16(0).bytes,
                     {{1, 0, 0, unnamed}, {0, 1, 0, unnamed}, {0, 0, 1, unnamed}},
                     true});
    // Length 0 means that not even a terminator follows, and the swatch gets the placeholder name.
    // Length 1 is a terminator alone, a name that is present but empty.
    cases.push_back(
        {"v2 names of length 0 and 1",
         AcoBuilder().U16(2).U16(2).Record(0, 0, 0, 0).U32(0).Record(0, 0, 0, 0).U32(1).U16(0).bytes,
         {{0, 0, 0, unnamed}, {0, 0, 0, u""}},
         true});
    // All four units are consumed as the length says, but the name stops at the zero, so 'B' is
    // lost.
    cases.push_back(
        {"v2 name ends at its first zero unit",
         AcoBuilder().U16(2).U16(1).Record(0, 0, 0, 0).U32(4).U16('A').U16(0).U16('B').U16(0).bytes,
         {{0, 0, 0, u"A"}},
         true});
    // The second record has its ten bytes but no name. With no version 1 section to fall back on,
    // the good first record is lost as well.
    cases.push_back({"v2 second record cut short",
                     AcoBuilder().U16(2).U16(2).Record(0, 0, 0, 0).Name(u"x").Record(0, 1, 2, 3).bytes,
                     {},
                     false});
    cases.push_back({"version 3", AcoBuilder().U16(3).U16(0).bytes, {}, false});
    cases.push_back({"one byte", Bytes{0x00}, {}, false});
    cases.push_back({"empty", Bytes{}, {}, false});
    // Colour space 7 gives no swatch, yet its ten bytes must be passed over, or blue would be read
    // from the wrong place.
    cases.push_back({"v1 with Lab in mid-file",
                     AcoBuilder()
                         .U16(1)
                         .U16(3)
                         .Record(0, 65535, 0, 0)
                         .Record(7, 100, 200, 300)
                         .Record(0, 0, 0, 65535)
                         .bytes,
                     {{1, 0, 0, unnamed}, {0, 0, 1, unnamed}},
                     true});
    // In version 2 the skipped record's name must be passed over too. "Lab!" takes 4 + 10 = 14
    // bytes; stopping before it would read its length as the next colour space.
    cases.push_back({"v2 with Lab in mid-file: its name is consumed",
                     AcoBuilder()
                         .U16(2)
                         .U16(3)
                         .Record(0, 65535, 0, 0)
                         .Name(u"R")
                         .Record(7, 1, 2, 3)
                         .Name(u"Lab!")
                         .Record(0, 0, 0, 65535)
                         .Name(u"B")
                         .bytes,
                     {{1, 0, 0, u"R"}, {0, 0, 1, u"B"}},
                     true});
    // Hue covers the full circle in 0 to 65535, so both ends are red. 21845 is a third of it, 120
    // degrees, which is green; a brightness of 32768 halves it.
    cases.push_back({"HSB",
                     AcoBuilder()
                         .U16(1)
                         .U16(3)
                         .Record(1, 0, 65535, 65535)
                         .Record(1, 65535, 65535, 65535)
                         .Record(1, 21845, 65535, 32768)
                         .bytes,
                     {{1, 0, 0, unnamed}, {1, 0, 0, unnamed}, {0, 0.5f, 0, unnamed}},
                     true});
    // The components are stored inverted: 0 is full ink and 65535 is none. The first record has
    // only cyan at full, which leaves (0, 1, 1); the last has only black at full and gives black.
    cases.push_back({"CMYK",
                     AcoBuilder()
                         .U16(1)
                         .U16(3)
                         .Record(2, 0, 65535, 65535, 65535)
                         .Record(2, 65535, 65535, 65535, 65535)
                         .Record(2, 65535, 65535, 65535, 0)
                         .bytes,
                     {{0, 1, 1, unnamed}, {1, 1, 1, unnamed}, {0, 0, 0, unnamed}},
                     true});
    // Grey runs from 0 to 10000 and not to 65535, so 5000 is a middle grey. 20000 is limited to
    // white.
    cases.push_back(
        {"grey",
         AcoBuilder().U16(1).U16(3).Record(8, 10000, 0, 0).Record(8, 5000, 0, 0).Record(8, 20000, 0, 0).bytes,
         {{1, 1, 1, unnamed}, {0.5f, 0.5f, 0.5f, unnamed}, {1, 1, 1, unnamed}},
         true});
    // The claimed length is 4294967295 units, twice that in bytes, which no longer fits in 32
    // bits. It has to be held against the two bytes that remain before anything is allocated or
    // read.
    cases.push_back({"a name length far beyond the file",
                     AcoBuilder().U16(2).U16(1).Record(0, 0, 0, 0).U32(0xFFFFFFFFu).U16('A').bytes,
                     {},
                     false});
    // 0xD800 is the first half of a surrogate pair and 'A' cannot be its second half. The bad name
    // rejects the whole section, not just the one swatch.
    cases.push_back({"a name that is not UTF-16",
                     AcoBuilder().U16(2).U16(1).Record(0, 0, 0, 0).U32(2).U16(0xD800).U16('A').bytes,
                     {},
                     false});
    // Both records are skipped, but the section itself was complete, so the result is an empty
    // list that still counts as read.
    cases.push_back({"only unsupported records",
                     AcoBuilder().U16(1).U16(2).Record(7, 1, 1, 1).Record(9, 0, 0, 0).bytes,
                     {},
                     true});
    for (const Case& c : cases) {
        const ColorSwatchReadResult read = ReadColorSwatchBytes(c.bytes);
        EXPECT_EQ(read.firstSectionRead, c.firstSectionRead) << c.label;
        ExpectSwatches(read.swatches, c.expected, c.label);
    }
}

TEST(ColorSwatchReader, ReadsFilesAndGivesNothingForAFileItCannotRead) {
    const test::ScopedTempDir dir;
    const std::vector<SingleColorSwatch> two{SingleColorSwatch(TRGBColor(0.25f, 0.5f, 0.75f), u""),
                                             SingleColorSwatch(TRGBColor(1, 0, 0), u"")};
    const Bytes bytes = EncodeColorSwatchFile(two);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the read below.
    std::ofstream(dir / "two.aco", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ExpectSwatches(ReadColorSwatchFile({dir / "two.aco", u"two.aco", u"", true}),
                   {{0.25f, 0.5f, 0.75f, u""}, {1, 0, 0, u""}}, "file");
    // A missing file and a folder both give an empty list, so a caller cannot tell them from a
    // file without swatches.
    EXPECT_TRUE(ReadColorSwatchFile({dir / "missing.aco", u"missing.aco", u"", true}).empty());
    EXPECT_TRUE(ReadColorSwatchFile({dir.Path(), u"a folder", u"", true}).empty());
}

// The independent reader's lines for a file.
std::string PythonRead(const std::filesystem::path& file) {
    const std::string command =
        std::string("python3 ") + TAMBORELLE_SOURCE_DIR + "/tests/io/aco_check.py '" + file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // An ASSERT cannot be used in a function that returns a value. The test therefore goes on
    // after a failure here, and the checks on pipe below keep a null stream away from fgets and
    // pclose.
    EXPECT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    // fgets returns at most 4095 characters at a time; a longer line arrives in pieces that are
    // joined again here.
    while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe)) {
        output += chunk.data();
    }
    // pclose waits for the script and gives its exit status, so an error in the script fails the
    // test even if it printed something first. The output is added to the message for that case.
    EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0) << command << "\n" << output;
    return output;
}

TEST(ColorSwatchEncoder, AnIndependentReaderReadsTheSameColours) {
    const test::ScopedTempDir dir;
    // No swatches, the default one, and a mix: values that clamp at both ends, thirds that need
    // rounding, one close to zero, and a name that must not reach the file.
    const std::vector<std::vector<SingleColorSwatch>> files{
        {},
        {SingleColorSwatch{}},
        {SingleColorSwatch(TRGBColor(0.5f, 0.25f, 0.125f), u"ignored"),
         SingleColorSwatch(TRGBColor(-1, 2, 0.999f), u""),
         SingleColorSwatch(TRGBColor(1.0f / 3, 2.0f / 3, 0.0001f), u"")}};
    for (std::size_t f = 0; f < files.size(); ++f) {
        const Bytes bytes = EncodeColorSwatchFile(files[f]);
        const std::filesystem::path path = dir / ("f" + std::to_string(f) + ".aco");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::istringstream lines(PythonRead(path));
        const std::vector<SingleColorSwatch> read = ReadColorSwatchBytes(bytes).swatches;
        ASSERT_EQ(read.size(), files[f].size());
        for (const SingleColorSwatch& ours : read) {
            int space = -1, w = -1, x = -1, y = -1, z = -1;
            // The script prints five integers for a swatch: the colour space and four raw
            // components. The assertion also catches a script that lists fewer swatches than our
            // reader.
            ASSERT_TRUE(lines >> space >> w >> x >> y >> z) << "file " << f;
            EXPECT_EQ(space, 0);
            EXPECT_EQ(z, 0);
            // A 16-bit step is about 0.000015, so a tolerance of 0.000001 accepts only the same
            // stored value and merely absorbs float rounding.
            EXPECT_NEAR(w / 65535.0, ours.color.red, 1e-6);
            EXPECT_NEAR(x / 65535.0, ours.color.green, 1e-6);
            EXPECT_NEAR(y / 65535.0, ours.color.blue, 1e-6);
        }
        std::string rest;
        // Extraction fails only when nothing but whitespace is left, so a further swatch in the
        // script's output is caught here.
        EXPECT_FALSE(lines >> rest) << "file " << f << ": more swatches than we read";
    }
}

TEST(ColorSwatchEncoder, TheShippedDefaultsAreOurOwnEncodersBytes) {
    const std::filesystem::path file = std::filesystem::path(TAMBORELLE_SOURCE_DIR) /
                                       "assets/cannedcolorswatches/TamborelleDefaultSwatches.aco";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    // Converting char to an unsigned byte wraps, so bytes above 127 keep their bit pattern even
    // where char is signed.
    const Bytes shipped(bytes.begin(), bytes.end());
    const ColorSwatchReadResult read = ReadColorSwatchBytes(shipped);
    // A file that could not be opened leaves the text empty, which has no readable section, so the
    // test stops here.
    ASSERT_TRUE(read.firstSectionRead);
    ASSERT_GE(read.swatches.size(), 20u);
    // Holds only if the shipped file has the encoder's exact form: one version 2 section with
    // empty names and colour space 0 throughout. Adding names or a version 1 section to the asset
    // would break it, even with the same colours. The 16-bit values themselves survive the trip
    // through float.
    EXPECT_EQ(EncodeColorSwatchFile(read.swatches), shipped);
}

}  // namespace
}  // namespace tamborelle
