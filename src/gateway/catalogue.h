// The chat models that the user's vendors list. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "gateway/vendors.h"
#include "net/http_client.h"

namespace zuvo::gateway {

struct CatalogueModel {
  std::string id;  // the vendor's own name for it
  std::string label;
  VendorId vendor;
  std::optional<std::uint64_t> context_window;
  std::int64_t created = 0;
};

class Catalogue {
 public:
  Catalogue(const Vendors& vendors, net::HttpClient http) : vendors_(vendors), http_(std::move(http)) {}

  // Each vendor's newest first. Fails only when there are keys and not one vendor answers.
  Served<std::vector<CatalogueModel>> models(const Cancel& cancel);

  // The vendor that lists the model; for one that none is known to list, the one that its name suggests.
  const Vendor& vendor_of(std::string_view model) const;

  // A quick and cheap model, for the small jobs that the user does not choose one for.
  Served<CatalogueModel> small_model(const Cancel& cancel);

 private:
  struct Listing {
    std::vector<CatalogueModel> models;
    Instant fetched_at;
  };

  Served<std::vector<CatalogueModel>> models_of(const Vendor& vendor, const Cancel& cancel);

  const Vendors& vendors_;
  net::HttpClient http_;
  mutable std::mutex mutex_;
  std::map<VendorId, Listing> listings_;
};

}  // namespace zuvo::gateway
