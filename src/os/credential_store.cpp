/*
 * Finds, stores and deletes one secret through libsecret, matched by the service and account
 * attributes of the schema below. Every call into libsecret that may block goes through
 * secret_call, which ties the caller's Cancel to a GCancellable and turns a GError into a failed
 * Result. Reading takes two such calls: a search that may unlock the entry, then the retrieval of
 * its secret.
 */
#include "os/credential_store.h"

#include <libsecret/secret.h>

#include "base/scope_exit.h"

namespace zuvo::os {
namespace {

// Both names are stored with each entry and matched by every search, so entries written before a
// change here would no longer be found.
constexpr const char* service_attribute = "service";
constexpr const char* account_attribute = "username";

// Matched by attributes alone, so that an entry made with secret-tool is found too.
const SecretSchema schema = {
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{service_attribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
     {account_attribute, SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

// Runs `call(cancellable, &error)`, which is how every blocking call of libsecret ends.
template <class Call>
auto secret_call(const Cancel& cancel, Call call)
    -> Result<std::invoke_result_t<Call, GCancellable*, GError**>> {
  g_autoptr(GCancellable) cancellable = g_cancellable_new();
  // Declared after cancellable and therefore destroyed before it, as the lambda holds only a plain
  // pointer.
  auto forward = cancel.on_cancel([cancellable] { g_cancellable_cancel(cancellable); });
  g_autoptr(GError) error = nullptr;
  auto returned = call(cancellable, &error);
  // The error alone decides. A null or false that comes without one is passed on, and each caller
  // gives it its own meaning.
  if (error) return fail("the Secret Service is not available: {}", error->message);
  return returned;
}

}  // namespace

Result<std::optional<std::string>> Credential::read(const Cancel& cancel) const {
  // A search, because a lookup answers "no such entry" when the user declines to unlock it.
  GList* found = TRY(secret_call(cancel, [&](GCancellable* cancellable, GError** error) {
    return secret_password_search_sync(&schema, SECRET_SEARCH_UNLOCK, cancellable, error, service_attribute,
                                       service.c_str(), account_attribute, account.c_str(), nullptr);
  }));
  if (!found) return std::nullopt;
  // Frees the list and the reference it holds on each item, on every return below.
  ScopeExit free_found([&] { g_list_free_full(found, g_object_unref); });

  // Only the first match is read, should several entries carry the same attributes.
  SecretValue* value = TRY(secret_call(cancel, [&](GCancellable* cancellable, GError** error) {
    return secret_retrievable_retrieve_secret_sync(static_cast<SecretRetrievable*>(found->data), cancellable,
                                                   error);
  }));
  if (!value) return fail("the keyring is locked");
  ScopeExit free_value([&] { secret_value_unref(value); });

  gsize length = 0;
  const char* bytes = secret_value_get(value, &length);
  // Copied by length before free_value lets go of the bytes.
  return std::string(bytes, length);
}

Result<> Credential::write(const std::string& secret, const Cancel& cancel) const {
  auto label = fmt::format("{}@{}", account, service);
  bool stored = TRY(secret_call(cancel, [&](GCancellable* cancellable, GError** error) {
    return secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                      cancellable, error, service_attribute, service.c_str(),
                                      account_attribute, account.c_str(), nullptr);
  }));
  if (!stored) return fail("the keyring did not take the secret");
  return {};
}

Result<> Credential::remove(const Cancel& cancel) const {
  // The returned flag is dropped: false without an error means that nothing matched.
  TRY(secret_call(cancel, [&](GCancellable* cancellable, GError** error) {
    return secret_password_clear_sync(&schema, cancellable, error, service_attribute, service.c_str(),
                                      account_attribute, account.c_str(), nullptr);
  }));
  return {};
}

}  // namespace zuvo::os
