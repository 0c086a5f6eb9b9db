// The switches that the service holds over five features, and their cache. A kill lasts until the service
// sends that flag again, so it also holds offline.
#pragma once

#include <string_view>

#include "protocol/flags.h"
#include "store/store.h"

namespace zuvo::host {

protocol::FlagsResult flags_cached(store::Store& store);

// Asks the service, and answers from the cache when that fails.
protocol::FlagsResult flags_get(store::Store& store, std::string_view api_url, const Cancel& cancel);

}  // namespace zuvo::host
