// The values that go into statements and come out of queries.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace zuvo::store {

struct Blob {
  std::string bytes;
  bool operator==(const Blob&) const = default;
};

// One of SQLite's five storage classes. It converts implicitly, so that parameters read as a plain list:
// `{id, 42, true, std::optional<std::string>()}`. A flag is stored as 0 or 1, an absent optional as NULL.
class StoreValue {
 public:
  using Variant = std::variant<std::monostate, int64_t, double, std::string, Blob>;

  StoreValue() = default;
  StoreValue(std::nullopt_t) {}
  StoreValue(std::integral auto number) : value_(static_cast<int64_t>(number)) {}
  StoreValue(double number) : value_(number) {}
  StoreValue(std::string text) : value_(std::move(text)) {}
  StoreValue(std::string_view text) : value_(std::string(text)) {}
  StoreValue(const char* text) : value_(std::string(text)) {}
  StoreValue(Blob blob) : value_(std::move(blob)) {}
  template <class T>
  StoreValue(std::optional<T> value) : StoreValue(value ? StoreValue(*std::move(value)) : StoreValue()) {}

  const Variant& variant() const { return value_; }

  // The value if it is of that storage class. Any integer type and bool read an INTEGER. An optional
  // always reads: it is absent for every other storage class, NULL included.
  template <class T>
  std::optional<T> as() const {
    if constexpr (requires(T optional) { optional.has_value(); }) {
      return std::optional<T>(std::in_place, as<typename T::value_type>());
    } else {
      const auto* held = std::get_if<std::conditional_t<std::integral<T>, int64_t, T>>(&value_);
      return held ? std::optional(static_cast<T>(*held)) : std::nullopt;
    }
  }

  bool operator==(const StoreValue&) const = default;

 private:
  Variant value_;
};

// Bound by position to ?1, ?2 and so on.
using Parameters = std::vector<StoreValue>;

// One SQL statement and its parameters.
struct Statement {
  std::string sql;
  Parameters parameters;
};

// One result row. Columns are addressed by position; a reader gives nothing for a column that is missing
// or holds another storage class.
struct Row {
  std::vector<StoreValue> values;

  std::optional<std::string> text(size_t column) const { return get<std::string>(column); }
  std::optional<int64_t> integer(size_t column) const { return get<int64_t>(column); }
  std::optional<double> real(size_t column) const { return get<double>(column); }

  template <class T>
  std::optional<T> get(size_t column) const {
    return column < values.size() ? values[column].as<T>() : std::nullopt;
  }

  // Reads the whole row into the given variables, one for each column. False, with the variables partly
  // set, unless the row has exactly that many columns and each is of its variable's type.
  //
  //   Workspace workspace;
  //   if (row.read_into(workspace.id, workspace.name, workspace.opened_at)) ...
  template <class... Ts>
  bool read_into(Ts&... targets) const {
    size_t column = 0;
    return values.size() == sizeof...(Ts) && (read_column(column++, targets) && ...);
  }

  bool operator==(const Row&) const = default;

 private:
  template <class T>
  bool read_column(size_t column, T& target) const {
    auto value = values[column].as<T>();
    if (!value) return false;
    target = *std::move(value);
    return true;
  }
};

using Rows = std::vector<Row>;

// The records that `read` makes of the rows, leaving out each row for which it gives nothing.
template <class Read>
auto read_rows(const Rows& rows, Read read) {
  std::vector<typename std::invoke_result_t<Read, const Row&>::value_type> records;
  for (const Row& row : rows) {
    if (auto record = read(row)) records.push_back(*std::move(record));
  }
  return records;
}

// The record that `read` makes of the first row. No row and an unreadable row both mean no record.
template <class Read>
auto read_first_row(const Rows& rows, Read read) -> std::invoke_result_t<Read, const Row&> {
  if (rows.empty()) return std::nullopt;
  return read(rows.front());
}

}  // namespace zuvo::store
