#include "shell/shell.h"

#include "app/data_folder.h"
#include "base/log.h"
#include "host/options.h"
#include "net/url.h"
#include "os/environment.h"
#include "os/free_memory.h"
#include "os/process.h"
#include "os/user_folders.h"
#include "protocol/manifest.h"
#include "shell/desktop_shell.h"
#include "shell/development_server.h"
#include "shell/main_thread.h"
#include "shell/single_instance.h"

namespace zuvo::shell {
namespace {

constexpr std::string_view development_server = ZUVO_DEVELOPMENT_SERVER;
constexpr int damaged_program_status = 101;

Result<> open_display() {
  // The desktop matches the window to its launcher by this name.
  g_set_prgname(std::string(protocol::manifest::identifier).c_str());
  g_set_application_name(std::string(protocol::manifest::product_name).c_str());

  if (gtk_init_check(nullptr, nullptr) == FALSE)
    return fail("{}there is no display to open the window on.", app::start_failure);
  return {};
}

// WebKit gives each of its painting threads a drawing context of its own, whose caches of glyphs, paths and
// textures it keeps for as long as the page lives: with a software renderer they held some 100 MB at rest.
// Painting on the page's own thread keeps one such context. Set before any thread starts, since other threads
// read the environment; a value that the user set is kept.
void prefer_one_painting_context() {
  g_setenv("WEBKIT_SKIA_GPU_PAINTING_THREADS", "0", FALSE);
}

// The allocator maps a block of 128 KB or more on its own, but once such a block is freed it raises that
// bound to the block's size and keeps later ones in its heap; and it gives threads up to eight pools for each
// processor, each keeping what its threads freed. The page's process frees buffers of megabytes all the time
// from tens of threads, and so it grew by hundreds of megabytes over an hour of use, handed back only when
// WebKit felt short of memory. With the bound fixed such blocks go back to the system when they are freed,
// and a few pools hold less unused. That is so in the program and in WebKit's processes, which take both from
// the environment; the commands that the program runs keep the allocator's own habits.
void hand_back_large_blocks() {
  constexpr std::size_t large_block_bytes = 128 * 1024;
  constexpr std::size_t memory_pools = 4;
  os::map_large_blocks_apart(large_block_bytes);
  os::limit_memory_pools(memory_pools);
  os::set_for_libraries("MALLOC_MMAP_THRESHOLD_", std::to_string(large_block_bytes));
  os::set_for_libraries("MALLOC_ARENA_MAX", std::to_string(memory_pools));
}

// The page holds much for seconds or minutes: the views that a person opens and closes, a conversation's
// turns until a new one starts. A generational collector moves all of it to its old space at the next small
// collection and frees it only at a full one, which it starts once that space is some three times what is
// live. Measured over minutes of use, the page's heap swung between 50 and 450 MB, and the page's process
// stood 300 MB higher than it does when every collection is a full one, its freed blocks too scattered to
// hand back. Whole collections come more often and pause a little longer; with two markers rather than one
// for each processor a pause no longer waits for markers that a busy machine has not yet run, which shortened
// the pauses during a terminal's flood by about a third.
void collect_the_page_whole() {
  os::set_for_libraries("JSC_useGenerationalGC", "false");
  os::set_for_libraries("JSC_numberOfGCMarkers", "2");
}

// The page talks to the service itself, so its policy must admit one that is named only at launch.
ServiceOrigins service_origins() {
  auto api = net::Url::parse(host::agent_api_base_url().value_or(""));
  bool is_hosted = api && api->scheme == "https";
  return {.sites = ZUVO_SERVICE_HOSTS, .api = is_hosted ? api->origin() : ""};
}

// Holds the instance, the window and the back end. They end in the reverse order, before any restart.
Result<Ending> run_instance(const Launch& launch, const app::Startup& startup, PageAssets assets) {
  auto instance = SingleInstance::claim(startup.data_folder, launch.arguments);
  if (!instance) return Ending::Quit;
  TRY(open_display());
  bool was_reset = app::app_data_reset_if_requested(startup.data_folder);
  auto listening = TRY(app::Application::listen(startup));
  auto service_url = listening.options.service_url;
  // Deriving the databases' keys takes longer than anything else here, so they are opened while the window is
  // made and the page loads. The window is shown only once they are open: a launch that cannot open them, as
  // when another process holds them, ends without a window that comes and goes.
  Background<Result<app::OpenedData>> opening(
      [listening = std::move(listening)] mutable { return app::Application::open(std::move(listening)); });

  DesktopShell shell(startup, std::move(assets), service_origins(), launch.automation);
  shell.accept_deep_link(launch.arguments);
  instance->on_second_launch([&](const auto& arguments) { shell.on_second_launch(arguments); });

  shell.begin_loading(was_reset ? DesktopShell::PageData::Clear : DesktopShell::PageData::Keep, service_url);
  auto application = app::Application::start(TRY(opening.take()), shell);
  return shell.run(*application);
}

Result<> run_and_restart(const Launch& launch, PageAssets assets, const std::string& development_page) {
  // Taken now: an update replaces the program's file, and ".env" adds to the environment.
  os::Command same_launch{os::current_program().value_or(""), launch.arguments, os::current_environment()};

  prefer_one_painting_context();
  hand_back_large_blocks();
  collect_the_page_whole();
  auto startup = TRY(app::Startup::prepare());
  if (!development_page.empty()) startup.page_origin = development_page;
  if (TRY(run_instance(launch, startup, std::move(assets))) == Ending::Quit) return {};
  return with_prefix("failed to restart: ", os::spawn_detached(same_launch));
}

}  // namespace

int run(const Launch& launch) {
  auto refuse = [](const auto& error) {
    log_line("the application context failed while it was being created: {}", error.message);
    return damaged_program_status;
  };
  auto development_page = development_origin(development_server);
  if (!development_page) return refuse(development_page.error());
  auto assets = PageAssets::read(launch.interface_archive);
  if (!assets) return refuse(assets.error());
  auto ran = run_and_restart(launch, *std::move(assets), *development_page);
  if (!ran) log_line(ran.error().message);
  return ran ? 0 : 1;
}

}  // namespace zuvo::shell
