/*
 * Reads, writes and removes single settings rows by key, one parameterised statement per call.
 */
#include "store/settings.h"

namespace zuvo::store {

StoreResult<std::optional<std::string>> setting_get(Store& store, std::string_view key) {
  auto rows = TRY(store.query("SELECT value FROM settings WHERE key = ?1", {key}));
  return read_first_row(rows, [](const Row& row) { return row.text(0); });
}

StoreResult<> setting_set(Store& store, std::string_view key, std::string value) {
  // A key that exists takes the conflict branch: its row gets the new value and time instead of
  // failing the insert.
  TRY(
      store.execute("INSERT INTO settings (key, value, updated_at) VALUES (?1, ?2, datetime('now')) "
                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
                    {key, std::move(value)}));
  return {};
}

StoreResult<> setting_remove(Store& store, std::string_view key) {
  // The count of changed rows is dropped, so removing an absent key succeeds.
  TRY(store.execute("DELETE FROM settings WHERE key = ?1", {key}));
  return {};
}

}  // namespace zuvo::store
