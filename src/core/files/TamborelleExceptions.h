// The program's own exceptions: a result-code exception, the storage error
// (a storage error code, see ErrorCodes.h) and the import error for damaged
// or unsuitable files.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace tamborelle {

class TamborelleException : public std::runtime_error {
  public:
    explicit TamborelleException(std::int32_t resultCode, const std::string& message = {})
        : std::runtime_error(message), resultCode_(resultCode) {}

    virtual std::int32_t GetResultCode() const noexcept { return resultCode_; }

  private:
    std::int32_t resultCode_;
};

class TamborelleIOException : public std::exception {
  public:
    explicit TamborelleIOException(int code) : code_(code) {}

    int Code() const noexcept { return code_; }
    const std::string& Message() const noexcept { return message_; }

  private:
    std::int32_t code_;
    std::string message_;
};

class TamborelleImportException : public std::exception {
  public:
    // The code for a file whose format is damaged; also the code of a detail message.
    static constexpr int kCorruptFile = 2;

    explicit TamborelleImportException(int code) : code_(code) {}
    explicit TamborelleImportException(std::string message)
        : code_(kCorruptFile), message_(std::move(message)) {}
    explicit TamborelleImportException(const char* message)
        : TamborelleImportException(std::string(message)) {}

    int Code() const noexcept { return code_; }
    const std::string& Message() const noexcept { return message_; }

  private:
    std::int32_t code_;
    std::string message_;
};

}  // namespace tamborelle
