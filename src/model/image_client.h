// Generates images through the service behind a run's model proxy. Any thread may call it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "model/auth.h"
#include "net/http_client.h"

namespace zuvo::protocol {
struct RunRequest;
}

namespace zuvo::model {

struct GeneratedImage {
  std::string bytes;
  std::string media_type;

  bool operator==(const GeneratedImage&) const = default;
};

class ImageClient {
 public:
  ImageClient(std::string endpoint, TokenSource tokens);

  // A failure is one plain sentence for the user.
  Result<GeneratedImage> generate(std::string_view prompt, std::optional<std::string_view> size,
                                  const Cancel& cancel) const;

 private:
  Result<GeneratedImage> download(json::View answer, const net::Header& credential,
                                  const Cancel& cancel) const;

  std::string endpoint_;
  TokenSource tokens_;
  net::HttpClient http_;
};

// Null for a run on a local model, and for one whose proxy has no image service.
std::shared_ptr<const ImageClient> image_client_start(const protocol::RunRequest& request,
                                                      TokenSource tokens);

std::optional<std::string> image_endpoint_from_proxy(std::string_view proxy_url);

}  // namespace zuvo::model
