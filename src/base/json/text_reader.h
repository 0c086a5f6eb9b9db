// Reads a record straight from its text, with no free value in between, so that a long text field is copied
// once. Fields of other shapes still go through a value of their own.
#pragma once

#include <string_view>

#include "base/json/table.h"

namespace zuvo::json {

// False, with `record` left half-filled, where the text needs the judgement of parse() and Table::read:
// bad JSON, a wrong type, a missing or repeated field, or a record written as an array.
bool read_record_text(std::string_view text, const Table& table, void* record);

}  // namespace zuvo::json
