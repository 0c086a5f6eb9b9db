// Free-form JSON: parsing, building, picking at and writing values. For structs, see record.h.
//
//   json::Value reply = TRY(json::parse(text));
//   json::View usage = json::View(reply)["choices"][0]["usage"];  // no step of a path can fail
//   std::uint64_t tokens = usage["total"].u64().value_or(0);
//   for (json::View call : json::View(reply)["calls"].items()) run(call["name"].text_or());
//
//   json::Object body = json::object({{"model", name}, {"stop", json::array({"a", "b"})}});
//   if (limit) body["max_tokens"] = json::to_value(*limit);
//   send(json::write(body));  // compact, keys in byte order
//
// Never put braces around a Value, Object or Array: Boost guesses what they mean, so `Value{x}` is an
// array of one element and `{{"a", "b"}}` may be either kind. Use object(), array() and to_value().
// Boost's own `at` and `as_...` throw on outside input; use a View.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "base/json/form.h"
#include "base/json/parse.h"
#include "base/json/value.h"
#include "base/json/view.h"
#include "base/json/writer.h"

namespace zuvo::json {

// One element of a literal: anything that to_value() takes.
struct Element {
  template <class T>
  Element(T&& content) : value(to_value(std::forward<T>(content))) {}

  mutable Value value;  // an initializer list is const, and its values are worth moving
};

struct Member {
  std::string_view key;
  Element element;
};

Object object(std::initializer_list<Member> members = {});
Array array(std::initializer_list<Element> elements = {});

}  // namespace zuvo::json
