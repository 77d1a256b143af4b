// Raised inside an asynchronous action or operation at its next resumption
// after its caller cancelled it, and by waiting on a cancelled one.
#pragma once

#include <stdexcept>

namespace tamborelle::platform {

class OperationCanceledError : public std::runtime_error {
  public:
    OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
};

}  // namespace tamborelle::platform
