// The coverage image's content scan.
#include "core/image/TAlpha8Image.h"

#include "core/image/ContentScan.h"

namespace tamborelle {

bool TAlpha8Image::ContentBounds(LongRect& out) const {
    return ScanContentBounds(*this, ScanWidth(), ScanHeight(), 0, 1, out);
}

}  // namespace tamborelle
