#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace cw {

// A companion field: absent (leave the column alone / take its default) or
// present with a value. For a NULL-able column T is std::optional<X>, so a
// present value may be null.
template <class T>
class Value {
 public:
  using Type = T;

  Value() = default;
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Value> && std::is_constructible_v<T, U &&>)
  Value(U&& v) : value_(std::in_place, std::forward<U>(v)) {}

  static Value absent() { return Value(); }

  bool present() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  // The value when present, else the given fallback.
  T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

  bool operator==(const Value& other) const { return value_ == other.value_; }

 private:
  std::optional<T> value_;
};

}  // namespace cw
