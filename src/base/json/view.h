// Picks at JSON whose shape is not guaranteed. Include "base/json.h" to use it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/value.h"

namespace zuvo::json {

// A place in a value, or nowhere. Stepping to a member or element that is not there, or asking for a kind
// that the value does not have, gives nothing. Pass it by value; like a string_view it owns nothing.
class View {
 public:
  View() = default;
  View(const Value* value) : value_(value), object_(value ? value->if_object() : nullptr) {}
  View(const Value& value [[clang::lifetimebound]]) : View(&value) {}
  View(const Object& object [[clang::lifetimebound]]) : object_(&object) {}
  View(const Array&) = delete;  // would view a temporary copy

  View operator[](std::string_view key) const;
  View operator[](std::size_t index) const;

  // The members of these names, each nowhere when it is not there, found in one pass over the object:
  // cheaper than a step to each where an object is stepped into several times for every line of a stream.
  //   auto [choices, usage] = chunk.pick({"choices", "usage"});
  template <std::size_t N>
  std::array<View, N> pick(const std::string_view (&keys)[N]) const {
    std::array<View, N> found;
    if (!object_) return found;
    for (const auto& member : *object_) {
      std::string_view key(member.key().data(), member.key().size());
      for (std::size_t each = 0; each < N; ++each) {
        if (key == keys[each]) found[each] = View(&member.value());
      }
    }
    return found;
  }

  bool exists() const { return value_ || object_; }                             // also when it is null
  bool has_value() const { return object_ || (value_ && !value_->is_null()); }  // there, and not null
  bool is_true() const { return boolean() == true; }

  // This view when it has a value, else the other one.
  View or_else(View other) const { return has_value() ? *this : other; }

  std::optional<bool> boolean() const;
  std::optional<std::string_view> text() const;
  std::optional<std::string> string() const;  // an owned text()
  std::string text_or(std::string_view fallback = {}) const { return std::string(text().value_or(fallback)); }

  // Numbers written as integers and within range; 5.0 is none of these.
  std::optional<std::uint32_t> u32() const;
  std::optional<std::uint64_t> u64() const;
  std::optional<std::int64_t> i64() const;
  std::optional<double> f64() const;  // any number

  const Object* object() const { return object_; }
  const Array* array() const { return value_ ? value_->if_array() : nullptr; }
  const Value* get() const { return value_; }  // null also for a view made from an Object
  Value copy() const;                          // JSON null when nothing is there

  // Each is empty for a value of another kind.
  std::span<const Value> items() const;
  std::vector<std::string> strings() const;                        // the items that are strings
  std::vector<std::pair<std::string_view, View>> members() const;  // in byte order of their keys

 private:
  const Value* value_ = nullptr;
  const Object* object_ = nullptr;
};

}  // namespace zuvo::json
