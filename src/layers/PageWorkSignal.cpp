/*
 * Hands out one shared signal, a function-local static built on first call.
 */
#include "layers/PageWorkSignal.h"

namespace tamborelle {

platform::StateSignal& PageWorkSignal() {
    static platform::StateSignal signal;
    return signal;
}

}  // namespace tamborelle
