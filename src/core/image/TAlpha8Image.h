// An 8-bit coverage image (format id 6, image format code 9): masks and selections.
#pragma once

#include "core/image/TGray8Image.h"

namespace tamborelle {

class TAlpha8Image : public TGray8Image {
  public:
    using TGray8Image::TGray8Image;

    int32_t FormatId() const override { return kFormatIdAlpha8; }
    // The smallest rectangle holding every non-zero coverage value.
    bool ContentBounds(LongRect& out) const override;
};

}  // namespace tamborelle
