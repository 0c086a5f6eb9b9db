/*
 * Runs the driver program as a child and talks to it in lines of JSON. send() writes numbered
 * requests to its input, while a reader task stores what it prints in lines_. Answers, events and
 * frames are all found by searching that list from its start, and a match is copied and not
 * removed, so the same line can be found again. mutex_ guards the list between reader and waiters;
 * input_mutex_ guards the ids and the writes.
 */
#include "support/driver.h"

#include <csignal>

#include "os/user_folders.h"
#include "support/result.h"

namespace zuvo::testing {
namespace {

// Made anew for each wait, so that the minute starts again every time.
Cancel patience() {
  return Cancel().with_timeout(60s);
}

// The condition holds `name` as a view, so the text behind it must outlive the condition. An empty
// `wanted` accepts any payload.
Driver::Condition is_event(std::string_view name, const Driver::Condition& wanted) {
  return
      [=](json::View line) { return line["event"].text() == name && (!wanted || wanted(line["payload"])); };
}

Driver::Condition is_frame(std::uint64_t channel, const Driver::Condition& wanted) {
  return [=](json::View line) {
    return line["channel"].u64() == channel && (!wanted || wanted(line["message"]));
  };
}

}  // namespace

Driver::Driver(DriverOptions options) : options_(std::move(options)) {
  // emplace leaves an entry that is already there, so a value from the test's own options wins
  // over these.
  options_.env.emplace("HOME", home().path());
  options_.env.emplace("PATH", os::env("PATH").value_or("/usr/bin:/bin"));
  options_.env.emplace("LANG", "C.UTF-8");
  options_.env.emplace("ZUVO_AGENT_AUTH_STORE", "memory");  // a sign-out must not reach a real keyring
  options_.env.emplace("TSAN_OPTIONS", "suppressions=" ZUVO_TSAN_SUPPRESSIONS);
  // Keeps the search for ".env" from leaving the scratch folder.
  if (!home().has(".env")) home().file(".env");
  start();
}

Driver::~Driver() {
  stop();
}

void Driver::start() {
  Path program =
      os::env("ZUVO_TEST_DRIVER").value_or(must(os::current_program()).parent_path() / "zuvo-driver");
  // A launcher of {"a", "-x"} gives the command a -x followed by the driver's path; without a
  // launcher the driver itself is words.front().
  auto words = options_.launcher;
  words.push_back(program.string());
  os::Command command{.program = words.front(),
                      .args = {words.begin() + 1, words.end()},
                      .env = options_.env,
                      .cwd = home().path()};
  process_.emplace(must(os::Process::spawn(command, {.errors = os::Stream::Inherit})));
  // No reader runs at this point, so the lock is not needed. last_id_ is not reset, so ids go on
  // rising across restarts.
  lines_.clear();
  ended_ = false;
  // Has to come before the wait below, since line() sees only what the reader has stored.
  reader_.spawn([this] { read_lines(); });
  auto ready = line("the ready line", [](json::View line) { return line["ready"].exists(); });
  service_url_ = json::View(ready)["ready"]["serviceUrl"].text_or();
}

void Driver::stop() {
  // The end of its input is what tells the driver to shut down.
  process_->input.close();
  auto status = process_->wait(patience());
  EXPECT_TRUE(status && status->success()) << "the driver did not shut down cleanly";
  // Comes before the join, as the reader goes on until the output closes.
  if (!status) process_->kill_tree();
  reader_.join();
}

void Driver::restart() {
  stop();
  start();
}

void Driver::kill_and_restart(const std::function<void()>& while_down) {
  kill(pid(), SIGKILL);
  // Waits without a time limit, then lets the reader drain the output, so that `while_down` finds
  // the process gone.
  process_->wait({});
  reader_.join();
  if (while_down) while_down();
  start();
}

void Driver::forget_lines() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

Path Driver::data_folder() const {
  return home() / ".local/share/com.zuvo.agent";
}

void Driver::read_lines() {
  os::LineReader reader(process_->output);
  for (bool open = true; open;) {
    // Reading and parsing happen outside the lock, so a silent driver does not block those who
    // search the list.
    auto text = reader.next(reader_.token());
    auto value = json::parse(text.value_or(""));
    std::lock_guard lock(mutex_);
    // A line that is not JSON is dropped.
    if (value) lines_.push_back(*std::move(value));
    open = text.has_value();
    ended_ = !open;
    // Notifies at the end of the output too, so that a wait fails as soon as the driver is gone
    // and not after a minute.
    changed_.notify_all();
  }
}

json::Value Driver::line(std::string_view what, const Condition& wanted) {
  std::unique_lock lock(mutex_);
  // Kept across wake-ups, so a wait tests each line once: after five lines without a match, the
  // next wake starts at the sixth. `wanted` runs with mutex_ held and must not call a method that
  // locks it.
  std::size_t next = 0;
  patience().wait(changed_, lock, [&] {
    while (next < lines_.size() && !wanted(lines_[next])) ++next;
    return next < lines_.size() || ended_;
  });
  // Looked at before anything else, so a match counts even if the driver has ended since.
  if (next < lines_.size()) return lines_[next];

  std::string latest;
  // Shows the last eight lines: of 20 it starts at index 12. With only 3, std::min makes the start
  // 0, where a plain subtraction of 8 would wrap around.
  for (auto at = lines_.size() - std::min<std::size_t>(lines_.size(), 8); at < lines_.size(); ++at)
    latest += fmt::format("\n  {:.600}", json::write(lines_[at]));
  throw std::runtime_error(fmt::format("the driver never wrote {}; its last lines:{}", what, latest));
}

// Does not wait: it gives what is in the list now, possibly nothing.
std::vector<json::Value> Driver::members(std::string_view key, const Condition& wanted) {
  std::lock_guard lock(mutex_);
  std::vector<json::Value> found;
  for (json::View line : lines_)
    if (wanted(line)) found.push_back(line[key].copy());
  return found;
}

std::uint64_t Driver::send(std::string_view command, json::Object arguments) {
  // Held over both the numbering and the write, so that requests from several threads go out whole
  // and in the order of their ids.
  std::lock_guard lock(input_mutex_);
  auto request = json::object({{"id", ++last_id_}, {"command", command}, {"args", std::move(arguments)}});
  must(process_->input.write(json::write(request) + "\n", patience()));
  return last_id_;
}

Driver::Answer Driver::answer(std::uint64_t id) {
  auto answer = line(fmt::format("answer {}", id), [=](json::View line) { return line["id"].u64() == id; });
  json::View view(answer);
  // An answer with an "error" key is a failure whatever else it holds; otherwise its "ok" is the
  // result.
  if (view["error"].exists()) return std::unexpected(view["error"].copy());
  return view["ok"].copy();
}

json::Value Driver::ok(std::string_view command, Arguments arguments) {
  auto outcome = answer(send(command, json::object(arguments)));
  if (!outcome) throw std::runtime_error(fmt::format("{} failed: {}", command, json::write(outcome.error())));
  return *std::move(outcome);
}

json::Value Driver::error(std::string_view command, Arguments arguments) {
  auto outcome = answer(send(command, json::object(arguments)));
  if (outcome) throw std::runtime_error(fmt::format("{} succeeded: {}", command, json::write(*outcome)));
  return std::move(outcome).error();
}

json::Value Driver::event(std::string_view name, const Condition& wanted) {
  return line(fmt::format("the wanted {} event", name), is_event(name, wanted)).at("payload");
}

json::Value Driver::frame(std::uint64_t channel, const Condition& wanted) {
  return line(fmt::format("the wanted frame on channel {}", channel), is_frame(channel, wanted))
      .at("message");
}

std::vector<json::Value> Driver::events(std::string_view name) {
  return members("payload", is_event(name, {}));
}

std::vector<json::Value> Driver::frames(std::uint64_t channel) {
  return members("message", is_frame(channel, {}));
}

}  // namespace zuvo::testing
