// Builds a value from the events of Boost's basic_parser. Boost's own builder rounds long fractions wrongly,
// lets 1e999 through as infinity and hides repeated keys.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include <boost/json/basic_parser.hpp>
#include <boost/json/error.hpp>

#include "base/json/repeated_key.h"
#include "base/json/value.h"

namespace zuvo::json::detail {

using boost::json::error_code;
using Piece = boost::json::string_view;

class Builder {
 public:
  static constexpr std::size_t max_array_size = Array::max_size();
  static constexpr std::size_t max_object_size = Object::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();
  static constexpr std::size_t max_key_size = max_string_size;

  Builder() = default;
  // Stops at a field that one of the record's objects in the text gives twice.
  explicit Builder(RepeatJudge judge) : judge_(std::move(judge)) {}

  Value take_value() { return std::move(stack_.back()); }
  // Readies it for the next text, keeping the room that it has grown.
  void reset() {
    stack_.clear();
    pieces_.clear();
    containers_.clear();
    repeated_keys_.clear();
    saw_repeat_ = false;
    refused_field_.clear();
  }
  std::vector<RepeatedKey> take_repeated_keys() { return std::move(repeated_keys_); }
  // Whether any object, however deep, gave a key twice.
  bool saw_repeat() const { return saw_repeat_; }
  // The field that stopped the parse, or empty.
  std::string_view refused_field() const { return refused_field_; }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_comment_part(Piece, error_code&) { return true; }
  bool on_comment(Piece, error_code&) { return true; }

  bool on_null(error_code&) { return push(nullptr); }
  bool on_bool(bool value, error_code&) { return push(value); }

  bool on_number_part(Piece piece, error_code&) { return gather(piece); }
  bool on_int64(std::int64_t value, Piece, error_code&) { return push(value); }
  bool on_uint64(std::uint64_t value, Piece, error_code&) { return push(value); }
  bool on_double(double rough, Piece last, error_code& error) {
    Piece digits = complete(last);
    double exact = rough;  // stays when the number is too small to hold
    auto outcome = std::from_chars(digits.begin(), digits.end(), exact);
    if (outcome.ec == std::errc() || std::abs(rough) < 1) return push(exact);
    error = boost::json::error::exponent_overflow;
    return false;
  }

  bool on_string_part(Piece piece, std::size_t, error_code&) { return gather(piece); }
  bool on_string(Piece last, std::size_t, error_code&) { return push(complete(last)); }
  bool on_key_part(Piece piece, std::size_t, error_code&) { return gather(piece); }
  bool on_key(Piece last, std::size_t, error_code&) { return push(complete(last)); }

  bool on_array_begin(error_code&) { return descend(false); }
  bool on_array_end(std::size_t size, error_code&) {
    auto first = stack_.end() - static_cast<std::ptrdiff_t>(size);
    Array array(std::make_move_iterator(first), std::make_move_iterator(stack_.end()));
    return ascend(first, std::move(array));
  }

  bool on_object_begin(error_code&) { return descend(true); }
  bool on_object_end(std::size_t size, error_code& error) {
    auto first = stack_.end() - static_cast<std::ptrdiff_t>(2 * size);
    Object object(size);
    for (auto member = first; member != stack_.end(); member += 2) {
      Piece key = member[0].get_string();
      bool is_new = object.insert_or_assign(key, std::move(member[1])).second;
      if (!is_new && !repeated(std::string_view(key.data(), key.size()))) {
        error = boost::json::error::syntax;
        return false;
      }
    }
    return ascend(first, std::move(object));
  }

 private:
  template <class T>
  bool push(T&& value) {
    stack_.emplace_back(std::forward<T>(value));
    pieces_.clear();
    return true;
  }

  bool gather(Piece piece) {
    pieces_.append(piece.data(), piece.size());
    return true;
  }

  Piece complete(Piece last) {
    if (pieces_.empty()) return last;
    gather(last);
    return pieces_;
  }

  bool descend(bool is_object) {
    containers_.push_back({.start = stack_.size(), .is_object = is_object});
    return true;
  }

  bool ascend(std::vector<Value>::iterator first_child, Value container) {
    containers_.pop_back();
    stack_.erase(first_child, stack_.end());
    return push(std::move(container));
  }

  // The names of the members that lead from the outermost object to the object being ended.
  std::vector<std::string_view> path() const {
    std::vector<std::string_view> names;
    for (std::size_t level = 1; level < containers_.size(); ++level) {
      if (!containers_[level - 1].is_object) continue;
      const auto& name = stack_[containers_[level].start - 1].get_string();
      names.emplace_back(name.data(), name.size());
    }
    return names;
  }

  // Notes a key that the object being ended gives twice; false when that ends the parse.
  bool repeated(std::string_view key) {
    saw_repeat_ = true;
    std::size_t depth = containers_.size();
    if (depth <= 3) {
      std::vector<std::string_view> names = depth > 1 ? path() : std::vector<std::string_view>();
      bool within = !names.empty() && containers_.front().is_object;
      repeated_keys_.push_back({depth, std::string(key), within ? std::string(names.front()) : ""});
    }
    if (!judge_) return true;
    auto names = path();
    auto field = judge_(names, depth, key);
    if (field) refused_field_ = *field;
    return !field;
  }

  std::vector<Value> stack_;  // finished values and keys that wait for their container to end
  std::string pieces_;
  struct Container {
    std::size_t start = 0;  // where its members begin in `stack_`
    bool is_object = false;
  };
  std::vector<Container> containers_;  // those that have begun and not ended, the outermost first
  RepeatJudge judge_;
  std::vector<RepeatedKey> repeated_keys_;
  bool saw_repeat_ = false;
  std::string refused_field_;
};

}  // namespace zuvo::json::detail
