/*
 * Turns literal lists into an Object or an Array, moving each value out of its Element; a key
 * listed twice keeps its last value.
 */
#include "base/json.h"

namespace zuvo::json {

Object object(std::initializer_list<Member> members) {
  Object result(members.size());
  for (const auto& [key, element] : members) result.insert_or_assign(key, std::move(element.value));
  return result;
}

Array array(std::initializer_list<Element> elements) {
  Array result;
  result.reserve(elements.size());
  for (const auto& element : elements) result.push_back(std::move(element.value));
  return result;
}

}  // namespace zuvo::json
