#pragma once
// DOS's own error codes and a small result type: every service of the layer
// answers with a value, never with an exception.

#include <cstdint>
#include <utility>

namespace console::dos {

enum class Error : std::uint8_t {
    None = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InsufficientMemory = 8,
    InvalidFormat = 11,
    InvalidAccessCode = 12,
    InvalidData = 13,
    InvalidDrive = 15,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    // 19 + a critical-error code: what a call gives when its handler fails it.
    WriteProtected = 19,
    UnknownUnit = 20,
    DriveNotReady = 21,
    WriteFault = 29,
    ReadFault = 30,
    GeneralFailure = 31,
    SharingViolation = 32,
    FileExists = 80,
};

// Critical-error codes (the low byte that interrupt 24h hands over).
namespace critical {
inline constexpr std::uint8_t kWriteProtected = 0;
inline constexpr std::uint8_t kDriveNotReady = 2;
inline constexpr std::uint8_t kWriteFault = 10;
inline constexpr std::uint8_t kReadFault = 11;
inline constexpr std::uint8_t kGeneralFailure = 12;
}  // namespace critical

// The error a failed call reports after a critical error was not retried.
constexpr Error FailedCritical(std::uint8_t code) {
    return static_cast<Error>(static_cast<std::uint8_t>(Error::WriteProtected) + code);
}

template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(error) {}

    bool ok() const { return error_ == Error::None; }
    explicit operator bool() const { return ok(); }
    Error error() const { return error_; }
    // Only when ok().
    const T& value() const { return value_; }
    T& value() { return value_; }
    const T& operator*() const { return value_; }
    T& operator*() { return value_; }
    const T* operator->() const { return &value_; }
    T* operator->() { return &value_; }

  private:
    T value_{};
    Error error_ = Error::None;
};

}  // namespace console::dos
