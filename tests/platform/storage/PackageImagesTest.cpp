// Every package image the program's code names ("imageassets/…png" in a
// source file) is found by the package lookup: shipped in assets/ or rendered
// from its SVG source at build time. The images nobody has drawn yet are
// listed, and each must still be missing, so the list stays true as they come.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/storage/StorageFolders.h"

namespace tamborelle::platform {
namespace {

namespace fs = std::filesystem;

// Asked for by code whose pictures come with later work.
const std::set<std::string> kNotDrawnYet = {
    "imageassets/LoadingDoc.png",
    "imageassets/PolyEraserLeftieIcon.png",
    "imageassets/PolyEraserRightieIcon.png",
    "imageassets/ZD_Icons/ZD_HandToolCursor.png",
    "imageassets/ZD_Icons/ZD_RotationToolCursor.png",
    "imageassets/ZD_Icons/ZD_ZoomToolCursor.png",
};

std::set<std::string> ImageNamesInSources() {
    const std::regex literal(R"re("(imageassets[\\/][^"]*\.png)")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TAMBORELLE_SOURCE_ROOT) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::ostringstream read;
        read << in.rdbuf();
        const std::string text = read.str();
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            names.insert(NormalizeSeparators((*it)[1].str()));
        }
    }
    return names;
}

// Width and height from a PNG's header; zero when the file is no PNG.
std::array<std::uint32_t, 2> PngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(signature.begin(), signature.end(), head.begin())) {
        return {0, 0};
    }
    const auto be = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    return {be(16), be(20)};
}

TEST(PackageImagesTest, EveryImageTheCodeNamesIsInThePackage) {
    const std::set<std::string> names = ImageNamesInSources();
    // The scan itself works: the dial origin's picture is among them.
    ASSERT_TRUE(names.count("imageassets/ZD_Icons/ZD_DialRotateOrigin.png")) << "no image names found";
    for (const std::string& name : names) {
        const fs::path file = PackageFile(name);
        if (kNotDrawnYet.count(name)) {
            EXPECT_FALSE(fs::exists(file)) << name << " exists now: take it off the not-drawn list";
            continue;
        }
        ASSERT_TRUE(fs::exists(file)) << name << " is named in the code but not in the package";
        const std::array<std::uint32_t, 2> size = PngSize(file);
        EXPECT_TRUE(size[0] > 0 && size[1] > 0) << name << " is no PNG";
    }
    for (const std::string& name : kNotDrawnYet) {
        EXPECT_TRUE(names.count(name)) << name << " is no longer asked for: take it off the list";
    }
}

// The rendered pictures keep the sizes the icons are drawn at: 96 pixels for
// displays above 150 DPI (6 mm cells stay sharp to 406 DPI), 48 for the
// "LoRes" pictures of 150 DPI and below.
TEST(PackageImagesTest, RenderedPicturesHaveTheirResolutionsSize) {
    const fs::path sources = fs::path(TAMBORELLE_SOURCE_ROOT) / "assets" / "iconsources";
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        fs::path relative = fs::relative(entry.path(), sources);
        relative.replace_extension(".png");
        const fs::path rendered = RenderedAssetsFolder() / relative;
        const std::uint32_t expected = entry.path().stem().string().ends_with("LoRes") ? 48u : 96u;
        EXPECT_EQ(PngSize(rendered), (std::array<std::uint32_t, 2>{expected, expected})) << rendered;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace tamborelle::platform
