// The command actions one table file lends another: the first four of page
// editing come with the views' commands, the overlay commands with their own file.
#pragma once

#include "speech/SpokenCommandInterpreter.h"

namespace tamborelle::spoken {

using C = SpokenCommandContext;
using O = SpokenOutcome;

O EditingForward(C& c);
O EditingBack(C& c);
O NextPage(C& c);
O PreviousPage(C& c);

O Invert(C& c);
O InvertMask(C& c);
O InvertSelection(C& c);
O Dismiss(C& c);
O BlendMode(C& c);
O Shape(C& c);
O StencilShape(C& c);
O MaskShape(C& c);
O Lock(C& c);
O StencilLock(C& c);
O MaskLock(C& c);
O SymmetryLock(C& c);
O SymmetryClip(C& c);
O SymmetryTypes(C& c);
O Center(C& c);
O StencilCenter(C& c);
O MaskCenter(C& c);
O SymmetryCenter(C& c);
O Symmetry(C& c);
O Mask(C& c);
O Stencil(C& c);
O Grid(C& c);

}  // namespace tamborelle::spoken
