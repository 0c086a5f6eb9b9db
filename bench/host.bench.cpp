// Links: commands
#include "host/host.h"

#include "base/uuid.h"
#include "commands/areas.h"
#include "commands/dispatcher.h"
#include "os/folder.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// Floods a host with text deltas and measures their rate, the memory they add and how soon a
// cancel is answered meanwhile. FloodingEngine produces the events, the host passes them on, and
// CountingDesktop notes the time when half and all of this number have been emitted. The
// measurements share one host and one desktop, so the first has to take every mark out of the
// channels before the second starts its own flood.
constexpr std::size_t delta_count = 200'000;

// An engine that talks as fast as it is listened to.
class FloodingEngine final : public runs::EngineAdapter {
 public:
  runs::RunResult run(const protocol::RunRequest& request, const pipeline::EventSink& events,
                      const Cancel& cancel) override {
    // Looks at the cancel before each delta, so a cancelled flood stops after at most one more.
    for (std::size_t count = 0; count < delta_count && !cancel.cancelled(); ++count)
      events.send(protocol::TextDelta{"word "});
    // Sent after a cancel as well, so the run has a closing event in both cases.
    events.send(protocol::RunComplete{request.run_id, "end_turn"});
    return runs::RunOutcome{request.run_id};
  }
  std::optional<protocol::ContextUsage> context_snapshot(const protocol::RunRequest&) override { return {}; }
  runs::EngineFeatures capabilities() const override { return {}; }
};

class CountingDesktop final : public host::Desktop {
 public:
  void emit(std::string_view, std::string_view payload) override {
    // Marks the emits number 100,000 and 200,000. Events of every kind are counted, and
    // measure_flood waits for both marks, so it relies on about one emit per delta. try_send keeps
    // a full channel from holding up the emitter.
    if (++emitted % (delta_count / 2) == 0) halves.try_send(Clock::now());
    // Matches the JSON as text, so it depends on the key order and on there being no space after
    // the colon.
    if (payload.contains(R"("type":"run_complete")")) ends.try_send(Clock::now());
  }

  void notify(std::string, std::string) override {}
  void allow_asset(const Path&) override {}
  Result<std::vector<Path>> choose_files(const host::FileDialog&, const Cancel&) override { return {}; }
  Result<> open_with_default_handler(const Path&) override { return {}; }
  Result<> change_window(host::WindowAction) override { return {}; }
  bool window_is_maximized(const Cancel&) override { return false; }
  Result<> restart() override { return {}; }

  std::atomic<std::size_t> emitted = 0;
  Channel<Instant> halves{2};
  Channel<Instant> ends{1};
};

double seconds_between(Instant start, Instant end) {
  return std::chrono::duration<double>(end - start).count();
}

std::string start_flood(host::Host& host, CountingDesktop& desktop) {
  // Starts the count again, so that the marks fall at the same places in each flood.
  desktop.emitted = 0;
  auto conversation_id = uuid_v4();
  host.foreground_runs.start(
      {.run_id = uuid_v4(), .conversation_id = conversation_id, .engine = protocol::EngineId::Codex});
  return conversation_id;
}

void measure_flood(host::Host& host, CountingDesktop& desktop) {
  // A peak never falls, so the difference taken later is only what the flood added above
  // everything before it.
  auto memory_before = bench::peak_mebibytes();
  auto start = Clock::now();
  start_flood(host, desktop);
  auto half = *desktop.halves.receive({});
  auto end = *desktop.halves.receive({});
  // Waits for the run to end, which also leaves the channel empty for later use.
  desktop.ends.receive({});
  bench::report_at_least("text deltas through hub, journal and emitter",
                         delta_count / seconds_between(start, end), 100'000, "/s");
  // Shows whether a delta costs more as the run grows: halves of 1.0 s and 1.1 s give 1.1, within
  // the limit.
  bench::report_at_most("second half / first half", seconds_between(half, end) / seconds_between(start, half),
                        1.2);
  bench::report_at_most("peak memory added by 200,000 deltas", bench::peak_mebibytes() - memory_before, 8,
                        " MiB");
}

void measure_cancel(host::Host& host, CountingDesktop& desktop) {
  commands::Dispatcher dispatcher(commands::all_commands(), {desktop, host});
  auto conversation_id = start_flood(host, desktop);
  // Lets 100,000 emits pass first, so that the cancel arrives while the engine is still sending.
  desktop.halves.receive({});
  // The answer callback refers to this local, which stays alive because the function waits for the
  // answer before it returns.
  OneShot<Instant> answered;
  auto asked = Clock::now();
  dispatcher.dispatch({.command = "run_cancel",
                       .arguments_json = json::write(json::object({{"conversationId", conversation_id}})),
                       .answer = [&](const commands::Reply&) { answered.send(Clock::now()); }});
  bench::report_at_most("run_cancel during the flood", seconds_between(asked, *answered.receive({})) * 1000,
                        50, " ms");
}

}  // namespace

int main() {
  auto folder = *os::TemporaryFolder::create("zuvo-bench-");
  // Declared before the host, which is given a reference to it, and so destroyed after it.
  CountingDesktop desktop;
  auto host = *host::Host::open({.data_folder = folder.path()}, desktop);
  // Has to be the engine that start_flood names in its request.
  host->runs.register_adapter(protocol::EngineId::Codex, std::make_shared<FloodingEngine>());
  measure_flood(*host, desktop);
  measure_cancel(*host, desktop);
}
