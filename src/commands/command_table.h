// Commands by name. A row gives the name, the keys of the arguments, and a body that takes them as values:
//
//   Outcome<Summary> file_measure(const Call& call, std::string path, std::optional<bool> exact);
//   table.add("file_measure", {"path", "exact"}, file_measure);
//
// A key may be absent only if its parameter is a std::optional. A body returns nothing, a value that has a
// JSON form, or a Result of one; its error is written as it is, so it can also be a bare std::string.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "commands/call.h"

namespace zuvo::commands {

// The arguments of one call. A failure to read one is a finished reply.
class Arguments {
 public:
  Arguments(std::string_view command, const json::Value& values) : command_(command), values_(values) {}

  template <class T>
  std::expected<T, std::string> read(std::string_view key) const {
    const json::Value* value = values_[key].get();
    if (value == nullptr) {
      if constexpr (is_optional<T>) return T();
      return std::unexpected(missing(key));
    }
    return map_error(json::from_value<T>(*value), [&](const Error& error) { return invalid(key, error); });
  }

 private:
  template <class T>
  static constexpr bool is_optional =
      requires { typename T::value_type; } && std::is_assignable_v<T&, std::nullopt_t>;

  std::string missing(std::string_view key) const;
  std::string invalid(std::string_view key, const Error& error) const;

  std::string_view command_;
  json::View values_;
};

// A failure that is a bare text, as those of the dispatcher itself are.
Reply refusal(std::string_view text);

template <class T>
Reply to_reply(const T& value) {
  auto text = json::try_write(value);
  return text ? Reply(*std::move(text)) : refusal("JSON error: " + text.error().message);
}

template <class T, class E>
Reply to_reply(const Result<T, E>& result) {
  if (!result) return std::unexpected(json::write(result.error()));
  if constexpr (std::is_void_v<T>) {
    return "null";
  } else {
    return to_reply(*result);
  }
}

// Where a body runs.
enum class Runs {
  AsTask,  // on a thread of its own, so that it may wait on the store, the network or a child
  // On the thread that dispatches, and done before the next call is taken, so that calls in a row take
  // effect in that order. The body only copies or swaps a little state, or hands a request to the window.
  AtOnce,
  AtOnceAndEnds,  // as AtOnce, for a request that ends the application: a success goes unanswered
};

class CommandTable {
 public:
  struct Row {
    std::vector<std::string_view> keys;
    std::function<Reply(const Call&, const Arguments&)> run;
    Runs runs = Runs::AsTask;
  };

  template <class Return, class... Parameters>
  void add(std::string_view name, const std::array<std::string_view, sizeof...(Parameters)>& keys,
           Return (*body)(const Call&, Parameters...), Runs runs = Runs::AsTask) {
    auto run = [keys, body](const Call& call, const Arguments& arguments) {
      return read_and_call<std::remove_cvref_t<Parameters>...>(arguments, keys.data(), [&](auto... values) {
        if constexpr (std::is_void_v<Return>) {
          body(call, std::move(values)...);
          return Reply("null");
        } else {
          return to_reply(body(call, std::move(values)...));
        }
      });
    };
    insert(name, {{keys.begin(), keys.end()}, std::move(run), runs});
  }

  const std::map<std::string_view, Row>& rows() const { return rows_; }

 private:
  void insert(std::string_view name, Row row);

  // Reads the arguments from left to right, and stops at the first that is wrong.
  template <class... Types, class Finish>
  static Reply read_and_call(const Arguments& arguments, const std::string_view* key, Finish finish) {
    std::optional<std::string> problem;
    [[maybe_unused]] auto read = [&]<class T>() -> std::optional<T> {
      if (problem) return std::nullopt;
      auto value = arguments.read<T>(*key++);
      if (value) return std::optional<T>(std::in_place, *std::move(value));
      problem = std::move(value).error();
      return std::nullopt;
    };
    std::tuple<std::optional<Types>...> values { read.template operator()<Types>()... };
    if (problem) return refusal(*problem);
    return std::apply([&](auto&... value) { return finish(*std::move(value)...); }, values);
  }

  std::map<std::string_view, Row> rows_;
};

}  // namespace zuvo::commands
