// Pages of Ollama's public model library, unparsed. Only its index, a model's tags and a search can be asked.
#pragma once

#include <string_view>

#include "base/task/cancel.h"
#include "host/host_result.h"
#include "net/url.h"
#include "protocol/ollama.h"

namespace zuvo::host {

HostResult<net::Url> ollama_registry_url(std::string_view path);
HostResult<net::Url> ollama_search_url(std::string_view query);

HostResult<protocol::OllamaHttpResponse> ollama_catalogue_get(const net::Url& page, const Cancel& cancel);

}  // namespace zuvo::host
