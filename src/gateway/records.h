// The gateway's data: JSON objects by collection and id, in an encrypted database of its own. Safe to call
// from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "gateway/api.h"
#include "store/store.h"

namespace zuvo::gateway {

class Records {
 public:
  static store::StoreResult<std::unique_ptr<Records>> open(const Path& data_folder);

  Served<std::optional<json::Object>> get(std::string_view collection, std::string_view id);

  // In the order in which they were first put.
  Served<std::vector<json::Object>> list(std::string_view collection);

  Served<> put(std::string_view collection, std::string_view id, const json::Object& record);
  Served<> remove(std::string_view collection, std::string_view id);

  // For changes that must happen together or not at all.
  static store::Statement putting(std::string_view collection, std::string_view id,
                                  const json::Object& record);
  static store::Statement removing(std::string_view collection, std::string_view id);
  Served<> apply(std::vector<store::Statement> changes);

  // Hold this from a read to the write that depends on it.
  [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

 private:
  explicit Records(std::unique_ptr<store::Store> store) : store_(std::move(store)) {}

  std::unique_ptr<store::Store> store_;
  std::mutex mutex_;
};

// Now, as records hold a time.
std::string timestamp();

// Copies the members with these names into a record, where they are texts.
void take_texts(json::Object& record, const json::Object& from,
                std::initializer_list<std::string_view> names);

}  // namespace zuvo::gateway
