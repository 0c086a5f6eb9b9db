// JSON in tests.
//
//   auto arguments = R"({"path": "a.txt"})"_json;
//   EXPECT_THAT(result, IsJson(R"({"ok": true})"));   // a value, a record, or anything else with a form
//   EXPECT_THAT(result, HasJson(R"({"error": {"code": 4}})"));  // objects may hold further keys
#pragma once

#include <string_view>

#include <gmock/gmock.h>

#include "base/record.h"

namespace zuvo::testing {

// Fails the test when the text is not JSON.
json::Value parse_json(std::string_view text);

// Equality, except that an object at any level of `whole` may have keys that `part` lacks.
bool contains_json(const json::Value& whole, const json::Value& part);

MATCHER_P(IsJson, expected, "") {
  *result_listener << "written as " << json::write(arg);
  return json::to_value(arg) == parse_json(expected);
}

MATCHER_P(HasJson, expected, "") {
  *result_listener << "written as " << json::write(arg);
  return contains_json(json::to_value(arg), parse_json(expected));
}

}  // namespace zuvo::testing

namespace zuvo {

inline json::Value operator""_json(const char* text, std::size_t size) {
  return testing::parse_json({text, size});
}

}  // namespace zuvo
