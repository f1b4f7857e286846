#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/error_numbers.h"

namespace rur {

// A failed file operation as the user is told of it: its error number and
// the DOS name of the file it concerned.
struct Failure {
    ErrorNumber number = err::none;
    std::string dosName;

    friend bool operator==(const Failure&, const Failure&) = default;
};

// What a step that gives nothing back returns: nothing when it succeeded,
// else its failure.
using MaybeFailure = std::optional<Failure>;

// What a step that gives a value returns: the value, or the failure that
// kept it from being had.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // The failure; a success has none (number 0, no name).
    const Failure& failure() const { return failure_; }
    // The failure, or nothing for a success.
    MaybeFailure error() const
    {
        if (value_) return std::nullopt;
        return failure_;
    }

private:
    std::optional<T> value_;
    Failure failure_;
};

}  // namespace rur
