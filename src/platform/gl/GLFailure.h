// The one exception of the GL layer: a refused creation, map or context
// request, with a code the engine's wrappers translate into their own errors.
#pragma once

#include <stdexcept>
#include <string>

namespace tamborelle::platform {

enum class GLFailureCode {
    InvalidArgument,  // a description the device cannot honour (size 0, immutable without data, ...)
    Unsupported,      // the driver lacks a format, version or extension
    OutOfMemory,
    DeviceLost,
    ContextUnavailable  // no display or no context could be made
};

class GLFailure : public std::runtime_error {
  public:
    GLFailure(GLFailureCode code, const std::string& what) : std::runtime_error(what), code_(code) {}
    GLFailureCode Code() const noexcept { return code_; }

  private:
    GLFailureCode code_;
};

}  // namespace tamborelle::platform
