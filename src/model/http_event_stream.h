// The HTTP exchange behind every vendor's stream.
#pragma once

#include <memory>

#include "model/provider.h"
#include "model/reply_decoder.h"
#include "net/http_client.h"

namespace zuvo::model {

// The stream always ends in exactly one MessageStop or StreamError.
std::unique_ptr<EventStream> http_event_stream(net::HttpClient client, net::HttpRequest request,
                                               std::unique_ptr<ReplyDecoder> decoder);

}  // namespace zuvo::model
