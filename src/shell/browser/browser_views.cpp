/*
 * Keeps the browser's tabs, each a TabView laid over the window's content in a GtkOverlay. Apart
 * from clear_data, the public calls post their work to the main thread, where the map of tabs is
 * used without a lock. The tab is looked up only when the work runs, so a call for a tab that has
 * been closed by then does nothing. All tabs share one web context, which is made with the first
 * of them.
 */
#include "shell/browser/browser_views.h"

#include "base/log.h"
#include "os/folder.h"
#include "shell/browser/page_snapshot.h"
#include "shell/main_thread.h"

namespace zuvo::shell {
namespace {

// A folder that cannot be made is only logged, and the context is made all the same.
WebKitWebContext* make_context(const Path& data_folder, const Path& cache_folder) {
  if (auto made = os::create_folders(data_folder, os::Access::Private); !made)
    log_line("could not make the browser's folder: {}", made.error().message);
  Owned<WebKitWebsiteDataManager> storage(webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr));
  // WebKit keeps cookies in memory only unless it is given a file for them.
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(storage.get()),
                                               (data_folder / "cookies").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_TEXT);
  auto* context = webkit_web_context_new_with_website_data_manager(storage.get());
  // Set on the context, so it cancels the downloads of every tab that shares it.
  connect(context, "download-started",
          [](WebKitWebContext*, WebKitDownload* download) { webkit_download_cancel(download); });
  return context;
}

}  // namespace

BrowserViews::BrowserViews(GtkOverlay* overlay, Path data_folder, Path cache_folder)
    : overlay_(overlay), data_folder_(std::move(data_folder)), cache_folder_(std::move(cache_folder)) {
  // GTK asks this for each child as it lays out the overlay. TRUE means that the area has been
  // filled in.
  connect(overlay_, "get-child-position",
          [this](GtkOverlay*, GtkWidget* child, GdkRectangle* area) -> gboolean {
            for (const auto& [id, view] : tabs_) {
              if (view.widget() != child) continue;
              *area = view.area();
              return TRUE;
            }
            // Leaves a child that is not a tab to GTK's own placing.
            return FALSE;
          });
}

void BrowserViews::clear_data() const {
  for (const auto& folder : {data_folder_, cache_folder_}) {
    // A folder that does not exist counts as cleared, as when no tab was ever opened. A failure on
    // the first folder does not keep the second from being tried.
    if (auto removed = os::remove_tree(folder); !removed && removed.error().os_code != ENOENT)
      log_line("could not clear the browser's saved data: {}", removed.error().message);
  }
}

// The listener is captured by reference, so it must still exist when the posted work runs. The id
// must be new, because try_emplace keeps a view that is already there and ignores the script and
// listener given.
void BrowserViews::create(const std::string& tab, std::string start_script, host::TabListener& listener) {
  post_to_main([this, tab, script = std::move(start_script), &listener] {
    auto& view = tabs_.try_emplace(tab, context(), tab, script, listener).first->second;
    gtk_overlay_add_overlay(overlay_, view.widget());
    view.hide();
    // Sized at once: the first page should be laid out for it, also while the window itself is hidden.
    auto area = view.area();
    // The answer is not needed, but GTK warns when a widget is given a size before it has been
    // asked for its preferred one.
    gtk_widget_get_preferred_size(view.widget(), nullptr, nullptr);
    gtk_widget_size_allocate(view.widget(), &area);
  });
}

void BrowserViews::close(const std::string& tab) {
  post_to(tab, [this, tab](TabView& view) {
    // Must come before the erase, which destroys the view that the reference points to.
    give_focus_back(view);
    tabs_.erase(tab);
  });
}

void BrowserViews::show(const std::string& tab, host::TabPlacement placement) {
  post_to(tab, [placement](TabView& view) { view.show(placement); });
}

void BrowserViews::hide(const std::string& tab) {
  post_to(tab, [this](TabView& view) {
    // Done before hiding, because a hidden widget loses the focus and the check would then find
    // nothing to give back.
    give_focus_back(view);
    view.hide();
  });
}

void BrowserViews::navigate(const std::string& tab, std::string address) {
  post_to(tab, [address = std::move(address)](TabView& view) { view.navigate(address); });
}

void BrowserViews::go(const std::string& tab, host::HistoryStep step) {
  post_to(tab, [step](TabView& view) { view.go(step); });
}

void BrowserViews::end_page(const std::string& tab) {
  // Ends the process behind the page only. The tab stays in the map and can be used again.
  post_to(tab, [](TabView& view) { webkit_web_view_terminate_web_process(view.view()); });
}

void BrowserViews::evaluate(const std::string& tab, std::string script, OneShot<Result<std::string>> answer) {
  post_to(tab, [script = std::move(script), answer](TabView& view) { view.evaluate(script, answer); });
}

void BrowserViews::snapshot(const std::string& tab, host::SnapshotFormat format,
                            OneShot<Result<host::Snapshot>> answer) {
  post_to(tab, [format, answer](TabView& view) { take_snapshot(view.view(), format, answer); });
}

// Captures `this`, so the object must outlive the work it has posted. The lambda is mutable
// because calling the stored function needs it to be non-const.
void BrowserViews::post_to(const std::string& tab, std::move_only_function<void(TabView&)> work) {
  post_to_main([this, tab, work = std::move(work)]() mutable {
    if (auto found = tabs_.find(tab); found != tabs_.end()) work(found->second);
  });
}

WebKitWebContext* BrowserViews::context() {
  // Made on first use, so no folder or cookie file appears until a tab is created.
  if (!context_) context_.reset(make_context(data_folder_, cache_folder_));
  return context_.get();
}

// Otherwise the keys would go nowhere until the next click.
void BrowserViews::give_focus_back(const TabView& view) const {
  // Asks for the focus within the window, which a widget can hold while the window itself is
  // inactive. The focus goes to the overlay's main child, the content beneath the tabs, and is
  // left alone when the view does not have it.
  if (gtk_widget_is_focus(view.widget())) gtk_widget_grab_focus(gtk_bin_get_child(GTK_BIN(overlay_)));
}

}  // namespace zuvo::shell
