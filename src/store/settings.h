// The settings table: one JSON text under each key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/store.h"

namespace zuvo::store {

// Nothing when there is no such row, or its value is not text.
StoreResult<std::optional<std::string>> setting_get(Store& store, std::string_view key);
StoreResult<> setting_set(Store& store, std::string_view key, std::string value);
StoreResult<> setting_remove(Store& store, std::string_view key);

}  // namespace zuvo::store
