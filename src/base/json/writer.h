// The two places that JSON is written to: text and a free value. Most code calls json::write or
// json::to_value; only a custom Form talks to a Writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "base/result.h"

namespace zuvo::json {

class Writer {
 public:
  virtual ~Writer() = default;

  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void signed_integer(std::int64_t value) = 0;
  virtual void unsigned_integer(std::uint64_t value) = 0;
  virtual void number(double value) = 0;           // null when it is not finite
  virtual void string(std::string_view text) = 0;  // invalid UTF-8 becomes U+FFFD
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void begin_object() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void end_object() = 0;

  // Free values, with keys in byte order at every level.
  void value(const Value& value);
  void array(const Array& array);
  void object(const Object& object);
  void members(const Object& object);  // into the object that is open

  // Notes that something could only be written approximately. The first note stays.
  void report(std::string_view problem);
  const std::optional<Error>& problem() const { return problem_; }

 private:
  std::optional<Error> problem_;
};

enum class Layout { Compact, Pretty };

// Escapes only what JSON requires. Pretty text is indented by two spaces and has no final line break.
class TextWriter final : public Writer {
 public:
  explicit TextWriter(Layout layout = Layout::Compact) : layout_(layout) {}

  std::string take() { return std::move(text_); }

  void null() override;
  void boolean(bool value) override;
  void signed_integer(std::int64_t value) override;
  void unsigned_integer(std::uint64_t value) override;
  void number(double value) override;
  void string(std::string_view text) override;
  void begin_array() override { open('['); }
  void end_array() override { close(']'); }
  void begin_object() override { open('{'); }
  void key(std::string_view name) override;
  void end_object() override { close('}'); }

 private:
  enum class Last { Opening, Key, Item };

  void separate();
  void literal(std::string_view text);
  void break_line();
  void open(char bracket);
  void close(char bracket);

  Layout layout_;
  std::string text_;
  std::size_t depth_ = 0;
  Last last_ = Last::Opening;
};

class ValueWriter final : public Writer {
 public:
  Value take() { return std::move(root_); }

  void null() override { next() = nullptr; }
  void boolean(bool value) override { next() = value; }
  void signed_integer(std::int64_t value) override { next() = value; }
  void unsigned_integer(std::uint64_t value) override;
  void number(double value) override;
  void string(std::string_view text) override;
  void begin_array() override { open_.push_back(&(next() = Array())); }
  void end_array() override { open_.pop_back(); }
  void begin_object() override { open_.push_back(&(next() = Object())); }
  void key(std::string_view name) override { member_ = &open_.back()->get_object()[name]; }
  void end_object() override { open_.pop_back(); }

 private:
  Value& next();

  Value root_;
  std::vector<Value*> open_;  // stable, since only the innermost container grows
  Value* member_ = nullptr;
};

}  // namespace zuvo::json
