// For the host's tests: a store in a scratch folder, and a desktop that only remembers what it was sent.
#pragma once

#include "host/desktop.h"
#include "store/schema.h"
#include "store/store.h"
#include "support/json.h"
#include "support/result.h"
#include "support/temp_dir.h"

namespace zuvo::host {

// Keeps the parsed payload of each emitted event under the event's name, and answers the other
// desktop calls with plain success, an empty list or false. Emitting and reading take the same
// lock, so the code under test may emit from another thread. The fixture pairs this desktop with a
// real, migrated store on disk.
class RecordingDesktop : public Desktop {
 public:
  std::vector<json::Value> events(std::string_view name) {
    std::lock_guard lock(mutex_);
    // This is a copy, so a test can inspect it while more events arrive. A name that was never
    // emitted gives an empty list.
    return events_[std::string(name)];
  }

  void emit(std::string_view event, std::string_view payload_json) override {
    std::lock_guard lock(mutex_);
    events_[std::string(event)].push_back(testing::parse_json(payload_json));
  }

  void notify(std::string, std::string) override {}
  void allow_asset(const Path&) override {}
  Result<std::vector<Path>, DialogError> choose_files(const FileDialog&, const Cancel&) override {
    return {};
  }
  Result<> open_with_default_handler(const Path&) override { return {}; }
  Result<> change_window(WindowAction) override { return {}; }
  bool window_is_maximized(const Cancel&) override { return false; }
  Result<> restart() override { return {}; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<json::Value>> events_;
};

class HostFixture : public ::testing::Test {
 protected:
  // Declared before the store, so that the folder is destroyed after the store whose file lies in
  // it.
  testing::TempDir data_;
  std::unique_ptr<store::Store> store_ =
      testing::must(store::Store::open(data_ / "test.db", store::migrations_all()));
  RecordingDesktop desktop_;
};

}  // namespace zuvo::host
