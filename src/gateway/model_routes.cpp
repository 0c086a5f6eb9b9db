// The models on offer.
#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

json::Object catalogue_record(const CatalogueModel& model, const Vendor& vendor) {
  return json::object({
      {"id", model.id},
      {"version", model.label},
      {"provider", vendor.family},
      {"apiProvider", vendor.family},
      {"providerName", vendor.name},
      {"allowed", true},
      {"supportsTools", true},
      {"contextWindow", model.context_window},
      {"contextWindowConfigured", model.context_window.has_value()},
  });
}

Answer list_models(Request& request) {
  json::Array records;
  for (const auto& model : TRY(request.services.catalogue.models(request.exchange.cancel())))
    records.push_back(catalogue_record(model, request.services.vendors[model.vendor]));
  return json::object({{"models", std::move(records)}});
}

// No preference: a conversation is summarised by the model, and so the vendor, that the user chose for it.
Answer compaction_model(Request&) {
  return json::object({{"modelId", nullptr}, {"apiProvider", nullptr}});
}

}  // namespace

void add_model_routes(Routes& routes) {
  routes.add("GET", "/agent/v1/models", list_models);
  routes.add("GET", "/agent/v1/models/compaction", compaction_model);
}

}  // namespace zuvo::gateway
