/*
 * Keeps a list of chat models for each vendor, and works out from these lists which vendor serves
 * a model and which model suits small jobs. models() asks all vendors that have a key at the same
 * time, one task each. Each task goes through models_of(), which answers from `listings_` while
 * the entry is fresh and otherwise fetches, filters and sorts a new one. `mutex_` guards
 * `listings_` and is not held during a fetch, so a slow vendor does not hold up other callers.
 */
#include "gateway/catalogue.h"

#include <algorithm>
#include <list>

#include "base/regex.h"
#include "base/task/task_group.h"
#include "base/text.h"

namespace zuvo::gateway {
namespace {

constexpr Duration listing_lifetime = 10min;
constexpr Duration listing_time_limit = 15s;
constexpr std::size_t listing_size_limit = 16 << 20;

// Vendors list these beside their chat models, with nothing but the name to tell them apart.
constexpr std::string_view not_for_chat[] = {
    "audio",         "babbage", "banana",     "codex",   "computer-use",   "dall-e",   "davinci",
    "deep-research", "embed",   "image",      "imagine", "moderation",     "realtime", "robotics",
    "search",        "sora",    "transcribe", "tts",     "turbo-instruct", "whisper"};
// The hyphen in "-mini" matters: without it every "gemini" model would count as small.
constexpr std::string_view small_model_marks[] = {"-mini", "haiku", "flash"};

constexpr std::pair<std::string_view, VendorId> name_prefixes[] = {{"claude", VendorId::Anthropic},
                                                                   {"gemini", VendorId::Google},
                                                                   {"gemma", VendorId::Google},
                                                                   {"grok", VendorId::Xai}};

// The large page sizes are there to get the list in one request, since nothing here asks for a
// next page.
net::HttpRequest listing_request(const Vendor& vendor) {
  net::HttpRequest request{.url = vendor.origin + "/v1/models", .headers = {vendor.key_header()}};
  if (vendor.id == VendorId::Google) request.url = vendor.origin + "/v1beta/models?pageSize=1000";
  if (vendor.id == VendorId::Anthropic) {
    request.url += "?limit=1000";
    request.headers.add("anthropic-version", "2023-06-01");
  }
  return request;
}

// The marks in not_for_chat count anywhere in the id, so "gpt-4o-audio-preview" is out. The
// pattern takes out "gpt-5-pro" and "o3-pro" but leaves "gemini-2.5-pro", as it is tied to the
// start of the id.
bool is_for_chat(std::string_view id) {
  // OpenAI serves its "pro" models only through an API that we do not speak.
  static const Regex other_api("^(gpt-|o[0-9])[0-9.]*-pro");
  return !id.empty() && !text::contains_any(id, not_for_chat) && !other_api.matches(id);
}

// The first model becomes a new user's own. Google gives no dates, and lists others beside its Gemini models.
auto rank_of(const CatalogueModel& model) {
  return std::tuple(model.created, model.id.starts_with("gemini"), std::string_view(model.id));
}

// Reads one entry in any of the vendors' forms. "models/gemini-2.5-pro" becomes "gemini-2.5-pro".
// The check for generateContent applies only to entries that list their methods; the others pass
// on their id alone.
std::optional<CatalogueModel> read_model(json::View entry, VendorId vendor) {
  auto name = entry["id"].or_else(entry["name"]).text_or();
  std::string id(text::strip_prefix(name, "models/").value_or(name));
  auto methods = entry["supportedGenerationMethods"];
  if (!is_for_chat(id) || (methods.exists() && !text::is_one_of("generateContent", methods.strings())))
    return std::nullopt;
  // `created` is in seconds, so the parsed "created_at" is divided by 1000 to be comparable. With
  // neither date it is 0, which sorts last.
  return CatalogueModel{
      .id = id,
      .label = entry["display_name"].or_else(entry["displayName"]).text_or(id),
      .vendor = vendor,
      .context_window =
          entry["inputTokenLimit"].or_else(entry["max_input_tokens"]).or_else(entry["context_length"]).u64(),
      .created =
          entry["created"].i64().value_or(parse_rfc3339(entry["created_at"].text_or()).value_or(0) / 1000),
  };
}

Served<std::vector<CatalogueModel>> fetch_models(const net::HttpClient& http, const Vendor& vendor,
                                                 const Cancel& cancel) {
  auto unreachable = [&](const net::HttpError& error) { return vendor.unreachable(error.message); };
  auto response = TRY(map_error(http.send(listing_request(vendor), cancel), unreachable));
  // Google and xAI answer a wrong key with 400, and nothing else can be wrong with this request.
  if (response.status() == 400 || response.status() == 401 || response.status() == 403)
    return fail(vendor.key_refused());
  // The status for a refused key is checked before this, so that such a key is reported as one
  // whatever the body holds. A failure while reading counts as unreachable, and other bad statuses
  // or broken JSON give the 502.
  auto listing = json::parse(TRY(map_error(response.read_all(listing_size_limit, cancel), unreachable)));
  if (!response.ok() || !listing)
    return refuse(502, fmt::format("{} did not list its models (HTTP {}).", vendor.name, response.status()));

  std::vector<CatalogueModel> models;
  for (json::View entry : json::View(*listing)["data"].or_else(json::View(*listing)["models"]).items())
    if (auto model = read_model(entry, vendor.id)) models.push_back(*std::move(model));
  std::ranges::sort(models, std::greater(), rank_of);
  return models;
}

}  // namespace

// Two callers that both find a stale entry may both fetch it; the later one to finish is kept.
Served<std::vector<CatalogueModel>> Catalogue::models_of(const Vendor& vendor, const Cancel& cancel) {
  {
    std::lock_guard lock(mutex_);
    auto known = listings_.find(vendor.id);
    if (known != listings_.end() && Clock::now() - known->second.fetched_at < listing_lifetime)
      return known->second.models;
  }
  auto fetched = fetch_models(http_, vendor, cancel.with_timeout(listing_time_limit));
  std::lock_guard lock(mutex_);
  // A failed fetch leaves the old entry and its time as they were, so the next call tries again.
  // The error is returned only if this vendor has never been listed.
  if (fetched) listings_[vendor.id] = {*fetched, Clock::now()};
  // An old list is better than having the user's model replaced because the network was away for a moment.
  return listings_.contains(vendor.id) ? listings_[vendor.id].models : fetched;
}

Served<std::vector<CatalogueModel>> Catalogue::models(const Cancel& cancel) {
  // A list, because each task holds a pointer to its element while more are added; a vector would
  // move them. Each task writes only its own element, so the join is all that is needed before
  // reading.
  std::list<Served<std::vector<CatalogueModel>>> answers;
  TaskGroup askers;
  for (const auto& vendor : vendors_)
    if (vendor.has_key())
      askers.spawn([&, answer = &answers.emplace_back()] { *answer = models_of(vendor, cancel); });
  askers.join();

  std::vector<CatalogueModel> all;
  for (const auto& answer : answers)
    if (answer) all.insert(all.end(), answer->begin(), answer->end());
  // With no keys `answers` is empty and the result is an empty list, not an error. If nothing was
  // listed, the first asked vendor's answer stands, whether that is an error or an empty list.
  if (all.empty() && !answers.empty()) return answers.front();
  return all;
}

// Looks only at lists fetched so far and never fetches. A listing wins over the name's prefix, and
// a name that fits neither goes to OpenAI.
const Vendor& Catalogue::vendor_of(std::string_view model) const {
  std::lock_guard lock(mutex_);
  for (const auto& [vendor, listing] : listings_)
    if (std::ranges::count(listing.models, model, &CatalogueModel::id) != 0) return vendors_[vendor];
  for (auto [prefix, vendor] : name_prefixes)
    if (model.starts_with(prefix)) return vendors_[vendor];
  return vendors_[VendorId::OpenAi];
}

Served<CatalogueModel> Catalogue::small_model(const Cancel& cancel) {
  auto all = TRY(models(cancel));
  if (all.empty())
    return refuse(424, "No model is available. Set a key such as OPENAI_API_KEY, then start Zuvo AI again.");
  // The list runs vendor by vendor, so this takes the first vendor's newest small model, not the
  // newest of all. Without any small model, the first entry does the job.
  auto small = std::ranges::find_if(
      all, [](const CatalogueModel& model) { return text::contains_any(model.id, small_model_marks); });
  return small != all.end() ? *small : all.front();
}

}  // namespace zuvo::gateway
