// The one launch-state record of the process.
#include "core/system/AppLaunchState.h"

namespace tamborelle {

AppLaunchState& AppLaunchState::Instance() {
    static AppLaunchState state;
    return state;
}

}  // namespace tamborelle
