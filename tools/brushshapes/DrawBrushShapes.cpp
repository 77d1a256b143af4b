// Draws the pictures of the five tip profiles into <folder>: linear.png,
// pointy.png, gaussian.png, dull.png and medium.png, each a dab of the
// profile seen from above, dark where the tip covers, on white. The dab's
// falloff is the profile table the brush engine draws that profile with, so
// the pictures always show the real profile.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <vector>

#include "gpu/GPUDeviceResources.h"
#include "platform/imaging/ImageEncoder.h"
#include "platform/storage/AtomicFileReplacement.h"

namespace {

using namespace tamborelle;

constexpr int kSide = 96;
// The dab's radius in pixels: the table's last entry falls at the edge.
constexpr double kRadius = 44.0;

struct Profile {
    std::int32_t number;
    const char* file;
};
constexpr Profile kProfiles[] = {
    {0, "linear.png"}, {1, "pointy.png"}, {2, "gaussian.png"}, {3, "dull.png"}, {4, "medium.png"},
};

std::vector<std::uint8_t> DrawDab(std::int32_t profile) {
    const std::array<std::uint8_t, 256> table = ProfileTableBytes(ProfileTableOf(profile));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide, 255);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0) / kRadius;
            if (r >= 1.0) {
                continue;
            }
            // Linear between the two entries around the distance.
            const double at = r * 255.0;
            const auto i = static_cast<std::size_t>(at);
            const double f = at - static_cast<double>(i);
            const double next = i + 1 < table.size() ? table[i + 1] : 0.0;
            const double coverage = (table[i] * (1.0 - f) + next * f) / 255.0;
            pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - coverage)));
        }
    }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const Profile& profile : kProfiles) {
            const std::vector<std::uint8_t> pixels = DrawDab(profile.number);
            platform::ImageView view;
            view.format = platform::ImagePixelFormat::Gray8;
            view.width = kSide;
            view.height = kSide;
            view.stride = kSide;
            view.pixels = pixels.data();
            const std::vector<std::uint8_t> png =
                platform::ImageEncoder::Encode(platform::ImageFileFormat::Png, view);
            const std::uint32_t error = platform::AtomicFileReplacement::Replace(
                folder / profile.file, std::span(reinterpret_cast<const std::byte*>(png.data()), png.size()));
            if (error != 0) {
                std::fprintf(stderr, "cannot write %s: error %u\n", (folder / profile.file).c_str(), error);
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drawing the tip profiles failed: %s\n", e.what());
        return 1;
    }
}
