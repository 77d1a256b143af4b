// Image imports of tips and papers.
#include "brushes/TextureImport.h"

#include <algorithm>
#include <cmath>

#include "brushes/BaseBrushShape.h"
#include "brushes/PaperTexture.h"
#include "brushes/TextureBuilder.h"
#include "core/files/UTF16Text.h"
#include "core/system/Uuid.h"
#include "gpu/GPUCPUTexture2D.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/storage/StorageFolders.h"

namespace tamborelle::TextureImport {

namespace {

namespace fs = std::filesystem;

// Tips round each side up to a power of two, papers take it as it is; either
// way no side may pass this before the reduction.
constexpr std::uint32_t kLargestSide = 2500;
// Sides up to 1024 are kept as they are. The constant is signed because it is multiplied with and
// compared to the signed w and h.
constexpr std::int32_t kReducedSide = 1024;

// Doubles from 1 until v is reached, so 0 and 1 give 1, 1024 stays 1024 and 1025 gives 2048.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t v) {
    std::uint32_t p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

struct Texts {
    std::u16string tooLarge;
    std::u16string imported;
    std::u16string failed;
};

// The text for failed serves both an image that cannot be decoded and one that cannot be stored,
// so the toast does not tell these apart; the returned Outcome does.
Texts TextsOf(TextureKind kind) {
    if (kind == TextureKind::Tip) {
        return {u"File too large, Image Tip failed to import", u"Image Tip imported",
                u"Image Tip failed to import"};
    }
    return {u"File too large, Paper Texture failed to import", u"Paper Texture Imported",
            u"Paper Texture failed to import"};
}

// A null toasts makes the import silent; the caller then learns the result from the Outcome alone.
void Toast(TextureImportToasts* toasts, const std::u16string& first, const std::u16string& second) {
    if (toasts != nullptr) {
        toasts->ShowToast(first, second);
    }
}

// The removal of a temporary copy on every way out.
class TemporaryCopy {
  public:
    explicit TemporaryCopy(fs::path path) : path_(std::move(path)) {}
    ~TemporaryCopy() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which may run while another exception is unwinding.
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    // Not copyable, since a second owner of the same path would remove the file while the first
    // still needs it.
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace

std::uint8_t Rec601Luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The weights add up to 1, so white stays 255 and greys keep their value. Pure red gives 76.2,
    // stored as 76. The cap at 255 keeps the conversion to 8 bits in range.
    const double y = 0.298839 * r + 0.586811 * g + 0.114350 * b;
    return static_cast<std::uint8_t>(std::min(255.0, std::floor(y + 0.5)));
}

// Failures in decoding, building and saving are caught and turned into an Outcome with one toast.
// The steps run on one 8-bit channel after decoding: extract, reduce if needed, build the texture,
// store it.
Outcome ImportImage(TextureKind kind, const std::u16string& displayName, const fs::path& path,
                    std::uint64_t freeBytes, TextureImportToasts* toasts) {
    const Texts texts = TextsOf(kind);
    const bool tip = kind == TextureKind::Tip;
    platform::DecodedImage decoded;
    try {
        platform::ImageLimits limits;
        limits.maxSide = tip ? 2048 : kLargestSide;  // a tip side of 2049 rounds up to 4096
        platform::ImageDecoder decoder = platform::ImageDecoder::OpenFile(path, limits);
        decoded = decoder.Decode(platform::ImagePixelFormat::Rgba8);
    } catch (const platform::ImagingException& failure) {
        // A size refusal by the decoder gets its own text and Outcome, the same pair the check
        // after decoding uses.
        if (failure.Kind() == platform::ImagingErrorKind::TooLarge) {
            Toast(toasts, u"Warning", texts.tooLarge);
            return Outcome::TooLarge;
        }
        Toast(toasts, u"Warning", texts.failed);
        return Outcome::NotDecoded;
    } catch (...) {
        Toast(toasts, u"Warning", texts.failed);
        return Outcome::NotDecoded;
    }
    auto w = static_cast<std::int32_t>(decoded.width);
    auto h = static_cast<std::int32_t>(decoded.height);
    // For a tip the limit is the rounded-up longer side: 1500 x 900 gives 2048, which passes the
    // 2500 check below. A paper of 2500 x 900 just passes with 2500.
    const std::uint32_t limit = tip ? PowerOfTwoAtLeast(std::max(decoded.width, decoded.height))
                                    : std::max(decoded.width, decoded.height);
    if (w == 0 || h == 0 || limit > kLargestSide) {
        Toast(toasts, u"Warning", texts.tooLarge);
        return Outcome::TooLarge;
    }
    // One channel: a tip with any transparent pixel uses its alpha; else grey,
    // which a tip inverts into coverage.
    std::vector<std::uint8_t> channel(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // One pixel with alpha below 255 switches the whole tip to alpha. The scan is skipped for
    // papers and for sources without alpha, and stops after the first row that holds such a pixel.
    bool transparent = false;
    for (std::int32_t y = 0; y < h && tip && decoded.source.hasAlpha && !transparent; ++y) {
        const std::uint8_t* row = decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.stride;
        for (std::int32_t x = 0; x < w; ++x) {
            transparent = transparent || row[4 * x + 3] != 255;
        }
    }
    for (std::int32_t y = 0; y < h; ++y) {
        // Decoded rows lie stride bytes apart and may be padded, while rows of channel are packed
        // w bytes apart, so the two row starts are computed separately.
        const std::uint8_t* row = decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.stride;
        std::uint8_t* out = channel.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = row + 4 * x;
            out[x] = transparent ? p[3] : Rec601Luma(p[0], p[1], p[2]);
            // Dark marks become high coverage: opaque black gives 255 and white gives 0. Alpha
            // already is coverage and is not inverted.
            if (tip && !transparent) {
                out[x] = static_cast<std::uint8_t>(255 - out[x]);
            }
        }
    }
    decoded.pixels.clear();
    // For a tip, limit is a power of two, so exceeding 1024 means the longer side itself exceeds
    // 1024, the same condition papers test directly.
    const bool reduce =
        tip ? limit > static_cast<std::uint32_t>(kReducedSide) : std::max(w, h) > kReducedSide;
    if (reduce) {
        // floor(side x 1024 / longer side) in integers, so the longer side is exactly 1024.
        const std::int64_t longer = std::max(w, h);
        // 2000 x 1500 becomes 1024 x 768. A very thin image such as 2500 x 1 would round its short
        // side down to 0, so each side is held to at least 1.
        const auto nw =
            std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{w} * kReducedSide / longer));
        const auto nh =
            std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{h} * kReducedSide / longer));
        // Must run before w and h take the new size, because it still needs the old dimensions to
        // read channel.
        channel = TextureBuilder::Resample(channel, w, h, w, nw, nh);
        w = nw;
        h = nh;
    }
    // A new identifier per import means that importing the same picture twice makes two separate
    // textures instead of being refused as already registered.
    Uuid id;
    GenerateRandomUuid(id);
    bool stored = false;
    try {
        if (tip) {
            auto texture = TextureBuilder::MakeTip(channel, w, h, displayName, id);
            stored = BaseBrushShape::WriteTipImageFile(texture);
        } else {
            auto texture = TextureBuilder::MakePaper(std::move(channel), w, h, displayName, id);
            stored = PaperTexture::WritePaperImageFile(texture, freeBytes);
        }
    } catch (...) {
        // A throw while building or saving is reported just like a writer that returns false.
        stored = false;
    }
    if (stored) {
        Toast(toasts, u"Success", texts.imported);
        return Outcome::Imported;
    }
    Toast(toasts, u"Warning", texts.failed);
    return Outcome::NotStored;
}

Outcome ImportPickedFile(TextureKind kind, const fs::path& chosen, TextureImportToasts* toasts) {
    // Returns without a toast, and before anything is copied to the temporary folder.
    if (!TextureFiles::RegistryOf(kind).Loaded()) {
        return Outcome::NotStored;
    }
    const std::uint64_t freeBytes = TextureFiles::UserFolderFreeSpace(kind);
    fs::path copyPath = platform::TemporaryFolder() / chosen.filename();
    // For a.png the names tried are a.png, a (1).png, a (2).png and so on, until one is unused.
    for (int n = 1; fs::exists(copyPath); ++n) {
        copyPath = platform::TemporaryFolder() /
                   (chosen.stem().string() + " (" + std::to_string(n) + ")" + chosen.extension().string());
    }
    std::error_code copyError;
    fs::copy_file(chosen, copyPath, copyError);
    if (copyError) {
        return Outcome::NotDecoded;
    }
    // Created only once the copy exists, so a failed copy_file removes nothing. It lives until the
    // function returns, after the archive or image has been read.
    const TemporaryCopy copy(copyPath);
    const std::string extension = chosen.extension().string();
    // The comparison is exact and depends on the kind: a ".ptj" picked for tips, or a mixed-case
    // ".Paj", goes on to the image import.
    const bool archive = kind == TextureKind::Tip ? (extension == ".paj" || extension == ".PAJ")
                                                  : (extension == ".ptj" || extension == ".PTJ");
    if (archive) {
        // Passes false for deletion because the TemporaryCopy above already removes the file. The
        // archive reader measures free space itself, so freeBytes serves the image path.
        return TextureFiles::ReadArchiveFile(kind, copy.Path(), false) ? Outcome::Imported
                                                                       : Outcome::NotDecoded;
    }
    // The display name comes from the chosen file, not from the copy, so a " (1)" added for
    // uniqueness does not end up in the texture's name.
    return ImportImage(kind, UTF8ToUTF16(chosen.stem().string()), copy.Path(), freeBytes, toasts);
}

}  // namespace tamborelle::TextureImport
