// Stored rows into the target as the file asks them to be shown, and the
// target checks every reader shares.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/imaging/FrameReader.h"

namespace tamborelle::platform {

// Checks a reader's target and places stored rows where the file's orientation wants them. A
// reader calls ShowOriented once its header is known, so that info_ has the shown size and the
// stored size is kept apart; ReadPixels then holds targets to the shown size before passing them
// to ReadFrame. For each stored row the reader asks OrientedRows for a place to write, fills it
// and calls Done, which mirrors or turns it. Turned images share one scratch row, so Done must
// come before the next Row.
void FrameReader::ReadPixels(const PixelTarget& target) {
    if (target.pixels == nullptr || target.width != info_.width || target.height != info_.height ||
        target.stride < uint64_t{target.width} * BytesPerPixel(target.format)) {
        Fail(ImagingErrorKind::BadArgument, "target does not have the image's size");
    }
    ReadFrame(target);
}

// With orientation 6, a stored 4000 x 3000 is shown as 3000 x 4000. A second call would take the
// swapped sides for the stored ones.
void FrameReader::ShowOriented() {
    storedWidth_ = info_.width;
    storedHeight_ = info_.height;
    if (OrientationSwapsSides(info_.orientation)) {
        std::swap(info_.width, info_.height);
    }
}

OrientedRows::OrientedRows(const PixelTarget& target, uint32_t width, uint32_t height, uint16_t orientation)
    : target_(target),
      width_(width),
      height_(height),
      orientation_(orientation >= 1 && orientation <= 8 ? orientation : 1),
      pixelBytes_(BytesPerPixel(target.format)) {
    // Uses the corrected orientation_, in which a value outside 1 to 8 has become 1, not the raw
    // argument.
    const bool turned = OrientationSwapsSides(orientation_);
    if (target.pixels == nullptr || target.width != (turned ? height : width) ||
        target.height != (turned ? width : height) || target.stride < uint64_t{target.width} * pixelBytes_) {
        throw ImagingException(ImagingErrorKind::BadArgument, "target does not have the shown size");
    }
    if (turned) {
        scratch_.resize(size_t{width} * pixelBytes_);
    }
}

uint8_t* OrientedRows::Row(uint32_t y) {
    switch (orientation_) {
        case 1:
        case 2:
            return target_.Row(y);
        case 3:
        case 4:
            // Stored bottom to top: with height 10, row 0 goes to target row 9.
            return target_.Row(height_ - 1 - y);
        default:
            return scratch_.data();
    }
}

void OrientedRows::Done(uint32_t y) {
    const size_t bytes = pixelBytes_;
    if (orientation_ == 2 || orientation_ == 3) {
        uint8_t* row = Row(y);
        // Room for the largest pixel, RgbaFloat's 16 bytes.
        uint8_t swap[16];
        // Reverses the row in place: width 5 swaps 0 with 4 and 1 with 3, and pixel 2 stays.
        for (uint32_t left = 0, right = width_ - 1; left < right; ++left, --right) {
            std::memcpy(swap, row + left * bytes, bytes);
            std::memcpy(row + left * bytes, row + right * bytes, bytes);
            std::memcpy(row + right * bytes, swap, bytes);
        }
        return;
    }
    // Orientations 1 and 4 are complete already, as Row pointed at the final place.
    if (!OrientationSwapsSides(orientation_)) {
        return;
    }
    // Stored row y becomes a column of the shown image: column y for 5 and 8,
    // column height-1-y for 6 and 7; 7 and 8 also run it bottom to top.
    const size_t column = (orientation_ == 5 || orientation_ == 8) ? y : height_ - 1 - y;
    const bool upward = orientation_ == 7 || orientation_ == 8;
    // For a stored 4 x 3 image with orientation 6, row 0 fills column 2 from the top down; with
    // orientation 8 it fills column 0, pixel 0 landing in shown row 3.
    for (uint32_t x = 0; x < width_; ++x) {
        const uint32_t shownRow = upward ? width_ - 1 - x : x;
        std::memcpy(target_.Row(shownRow) + column * bytes, scratch_.data() + x * bytes, bytes);
    }
}

}  // namespace tamborelle::platform
