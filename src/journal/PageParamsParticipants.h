// The listeners to changes of a page's drawing aids: the mask shape, the
// symmetry and the paper placement. They are called synchronously on the
// interface thread, with the object that made the change as the source.
#pragma once

#include <cstdint>

#include "brushes/PaperParams.h"
#include "core/SymmetryParams.h"
#include "layers/FrisketParams.h"

namespace tamborelle {

class FrisketTransformChangeNotificationParticipant {
  public:
    virtual ~FrisketTransformChangeNotificationParticipant() = default;
    virtual void FrisketTransformChanged(FrisketTransformChangeNotificationParticipant* source,
                                         const FrisketParams& params, std::int32_t flags) = 0;
};

class SymmetryTransformChangeNotificationParticipant {
  public:
    virtual ~SymmetryTransformChangeNotificationParticipant() = default;
    virtual void SymmetryTransformChanged(SymmetryTransformChangeNotificationParticipant* source,
                                          const SymmetryParams& params, std::int32_t flags) = 0;
};

class PaperTransformChangeNotificationParticipant {
  public:
    virtual ~PaperTransformChangeNotificationParticipant() = default;
    virtual void PaperTransformChanged(PaperTransformChangeNotificationParticipant* source,
                                       const PaperParams& paper, std::int32_t flags) = 0;
};

}  // namespace tamborelle
