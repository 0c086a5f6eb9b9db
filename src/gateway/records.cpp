/*
 * Keeps JSON objects as text in one SQLite table, keyed by collection and id. Reads parse each
 * body back into an object, and all writes go through apply as a batch of statements, with put and
 * remove as batches of one. Nothing here takes the mutex: callers hold lock themselves, around a
 * read and the write that rests on it.
 */
#include "gateway/records.h"

#include "base/time.h"
#include "gateway/resources.h"

namespace zuvo::gateway {
namespace {

// Text that does not parse, or parses to something other than an object, gives no record.
std::optional<json::Object> read_record(const store::Row& row) {
  auto value = json::parse(row.text(0).value_or(""));
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(value->get_object());
}

}  // namespace

store::StoreResult<std::unique_ptr<Records>> Records::open(const Path& data_folder) {
  const store::SchemaMigration migrations[] = {{1, "records", resources::records_sql}};
  return std::unique_ptr<Records>(
      new Records(TRY(store::Store::open(data_folder / "gateway.db", migrations))));
}

Served<std::optional<json::Object>> Records::get(std::string_view collection, std::string_view id) {
  return store::read_first_row(
      TRY(store_->query("SELECT body FROM records WHERE collection = ?1 AND id = ?2", {collection, id})),
      read_record);
}

Served<std::vector<json::Object>> Records::list(std::string_view collection) {
  // An update keeps its rowid, so a changed record stays in its place.
  return store::read_rows(
      TRY(store_->query("SELECT body FROM records WHERE collection = ?1 ORDER BY rowid", {collection})),
      read_record);
}

store::Statement Records::putting(std::string_view collection, std::string_view id,
                                  const json::Object& record) {
  // The body is replaced and not merged: putting {"a": 1} over {"b": 2} leaves only a.
  return {"INSERT INTO records VALUES (?1, ?2, ?3) ON CONFLICT DO UPDATE SET body = ?3",
          {collection, id, json::write(record)}};
}

store::Statement Records::removing(std::string_view collection, std::string_view id) {
  return {"DELETE FROM records WHERE collection = ?1 AND id = ?2", {collection, id}};
}

Served<> Records::put(std::string_view collection, std::string_view id, const json::Object& record) {
  return apply({putting(collection, id, record)});
}

Served<> Records::remove(std::string_view collection, std::string_view id) {
  return apply({removing(collection, id)});
}

Served<> Records::apply(std::vector<store::Statement> changes) {
  return store_->execute_batch(std::move(changes));
}

std::string timestamp() {
  return format_rfc3339(unix_millis());
}

void take_texts(json::Object& record, const json::Object& from,
                std::initializer_list<std::string_view> names) {
  // A member that is missing or is not a text leaves the record as it was: a title of 5 keeps the
  // old title.
  for (auto name : names)
    if (auto text = json::View(from)[name].text()) record[name] = *text;
}

}  // namespace zuvo::gateway
