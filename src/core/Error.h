// The family of the program's own exceptions. Every one carries a message
// (what()) fit for the debug output; a subclass exists where callers tell the
// failures apart: a result code, a storage error, a damaged file, a refused
// argument, a call the object's state does not allow.
#pragma once

#include <stdexcept>
#include <string>

namespace tamborelle {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// An argument the operation cannot take (a page of no pixels, a missing hub).
class ArgumentError : public Error {
  public:
    using Error::Error;
};

// A call made in a state that does not allow it: a fault of the caller.
class UsageError : public Error {
  public:
    using Error::Error;
};

}  // namespace tamborelle
