// The in-memory form of free JSON. Include "base/json.h" to use it.
#pragma once

#include <boost/json/value.hpp>

namespace zuvo::json {

// Objects keep their members in insertion order; the writer and View::members() sort them.
using Value = boost::json::value;
using Object = boost::json::object;
using Array = boost::json::array;

}  // namespace zuvo::json
