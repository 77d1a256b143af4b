// The file and result-code members of the program's exception family
// (core/Error.h): a result-code exception, the storage error (a storage error
// code, see ErrorCodes.h) and the import error for damaged or unsuitable files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/Error.h"

namespace tamborelle {

class TamborelleException : public Error {
  public:
    explicit TamborelleException(std::int32_t resultCode, const std::string& message = {})
        : Error(message), resultCode_(resultCode) {}

    virtual std::int32_t GetResultCode() const noexcept { return resultCode_; }

  private:
    std::int32_t resultCode_;
};

class TamborelleIOException : public Error {
  public:
    explicit TamborelleIOException(int code) : Error("storage error " + std::to_string(code)), code_(code) {}

    int Code() const noexcept { return code_; }
    const std::string& Message() const noexcept { return message_; }

  private:
    std::int32_t code_;
    std::string message_;
};

class TamborelleImportException : public Error {
  public:
    // The code for a file whose format is damaged; also the code of a detail message.
    static constexpr int kCorruptFile = 2;

    explicit TamborelleImportException(int code)
        : Error("import error " + std::to_string(code)), code_(code) {}
    explicit TamborelleImportException(std::string message)
        : Error("damaged file: " + message), code_(kCorruptFile), message_(std::move(message)) {}
    explicit TamborelleImportException(const char* message)
        : TamborelleImportException(std::string(message)) {}

    int Code() const noexcept { return code_; }
    const std::string& Message() const noexcept { return message_; }

  private:
    std::int32_t code_;
    std::string message_;
};

}  // namespace tamborelle
