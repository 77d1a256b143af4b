// Coordinate access by index for the IG point types.
#include "core/geometry/IGPoint2D.h"

#include "core/geometry/IGraphicException.h"

namespace tamborelle {

double& CoordinateRef(IGPoint2D& p, int index) {
    if (index == 0)
        return p.x;
    if (index == 1)
        return p.y;
    RaiseIGException(IGMessage::Parameter, 2);
}

}  // namespace tamborelle
