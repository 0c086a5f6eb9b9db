/*
 * Looks into a JSON value step by step, where a step or question that does not fit gives a nowhere
 * view, nullopt or an empty list. A chain of steps therefore needs only one check, at its end.
 * Views, text and items point into the viewed value, which must outlive them.
 */
#include "base/json/view.h"

#include <algorithm>

namespace zuvo::json {
namespace {

// An integer may be held as signed or unsigned, so both are tried, and one out of range is refused
// rather than wrapped: as 32 bits 4294967295 passes, while 4294967296 and -1 give nothing.
template <class Integer>
std::optional<Integer> integer_in(const Value* value) {
  if (!value) return std::nullopt;
  if (auto* number = value->if_int64(); number && std::in_range<Integer>(*number)) return *number;
  if (auto* number = value->if_uint64(); number && std::in_range<Integer>(*number)) return *number;
  return std::nullopt;
}

}  // namespace

View View::operator[](std::string_view key) const {
  return object_ ? View(object_->if_contains(key)) : View();
}

View View::operator[](std::size_t index) const {
  return array() ? View(array()->if_contains(index)) : View();
}

std::optional<bool> View::boolean() const {
  if (!value_ || !value_->is_bool()) return std::nullopt;
  return value_->get_bool();
}

std::optional<std::string_view> View::text() const {
  if (!value_ || !value_->is_string()) return std::nullopt;
  return std::string_view(value_->get_string().data(), value_->get_string().size());
}

std::optional<std::string> View::string() const {
  return std::optional<std::string>(text());
}

std::optional<std::uint32_t> View::u32() const {
  return integer_in<std::uint32_t>(value_);
}

std::optional<std::uint64_t> View::u64() const {
  return integer_in<std::uint64_t>(value_);
}

std::optional<std::int64_t> View::i64() const {
  return integer_in<std::int64_t>(value_);
}

std::optional<double> View::f64() const {
  if (!value_ || !value_->is_number()) return std::nullopt;
  return value_->to_number<double>();
}

Value View::copy() const {
  // A view made from an Object has no value_, so the object is tried first.
  if (object_) return *object_;
  return value_ ? *value_ : Value();
}

std::span<const Value> View::items() const {
  if (!array()) return {};
  return {array()->data(), array()->size()};
}

std::vector<std::string> View::strings() const {
  std::vector<std::string> strings;
  for (View item : items()) {
    if (auto text = item.text()) strings.emplace_back(*text);
  }
  return strings;
}

std::vector<std::pair<std::string_view, View>> View::members() const {
  std::vector<std::pair<std::string_view, View>> members;
  if (!object_) return members;
  members.reserve(object_->size());
  for (const auto& member : *object_) members.emplace_back(member.key(), &member.value());
  // Keys compare as unsigned bytes, so "Z" sorts before "a".
  std::ranges::sort(members, {}, &std::pair<std::string_view, View>::first);
  return members;
}

}  // namespace zuvo::json
