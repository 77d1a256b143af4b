// The item consumers' base.
#include "dial/RadialDialEventConsumer.h"

namespace tamborelle {

// Stores what it is told as it stands; the place also changes when the contact ends.
void RadialDialEventConsumer::UpdateContact(bool inContact, const DoublePoint& position,
                                            const DoubleRect& bounds) {
    inContact_ = inContact;
    contactPosition_ = position;
    contactBounds_ = bounds;
}

}  // namespace tamborelle
