#include "shell/file_chooser.h"

#include <algorithm>

#include "base/text.h"
#include "shell/glib.h"

namespace zuvo::shell {
namespace {

using Kind = host::FileDialog::Kind;

struct Form {
  const char* title;  // none for a folder: the dialog's own heading says what it asks
  GtkFileChooserAction action;
  const char* accept;
};

Form form_of(Kind kind) {
  switch (kind) {
    case Kind::OpenFile:
    case Kind::OpenFiles:
      return {"Open File", GTK_FILE_CHOOSER_ACTION_OPEN, "_Open"};
    case Kind::OpenFolder:
      return {nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select"};
    case Kind::SaveFile:
      return {"Save File", GTK_FILE_CHOOSER_ACTION_SAVE, "_Save"};
  }
  std::unreachable();
}

// The dialog keeps inside the window that it serves, whatever size it remembers or its contents ask for.
void fit_within(GtkWindow* dialog, GtkWindow* parent) {
  constexpr int largest_width = 860;
  constexpr int largest_height = 580;
  constexpr int margin = 40;
  int width = largest_width;
  int height = largest_height;
  if (parent != nullptr) {
    gtk_window_get_size(parent, &width, &height);
    width = std::min(largest_width, width - margin);
    height = std::min(largest_height, height - margin);
  }
  // A cap, and not only a size: the file list asks for a larger window again whenever its contents change.
  GdkGeometry largest{};
  largest.max_width = width;
  largest.max_height = height;
  gtk_window_set_geometry_hints(dialog, nullptr, &largest, GDK_HINT_MAX_SIZE);
  gtk_window_set_default_size(dialog, width, height);
}

// A path typed into the dialog is taken as typed. Left to itself, the dialog adds the rest of a name to what
// is typed whenever only one fits, and takes that too: "/home/me/project/" becomes the ".git" folder inside
// it when that is its only folder. Tab still completes a name.
void take_paths_as_typed(GtkWindow* dialog) {
  // The field is made only when it is first shown, and takes the focus then.
  connect(dialog, "set-focus", [](GtkWindow*, GtkWidget* focused) {
    if (focused == nullptr || !GTK_IS_ENTRY(focused)) return;
    auto* completion = gtk_entry_get_completion(GTK_ENTRY(focused));
    constexpr const char* done = "zuvo-takes-paths-as-typed";
    if (completion == nullptr || g_object_get_data(G_OBJECT(completion), done) != nullptr) return;
    g_object_set_data(G_OBJECT(completion), done, completion);
    // Handled, so that nothing is added.
    connect(completion, "insert-prefix", [](GtkEntryCompletion*, const gchar*) -> gboolean { return TRUE; });
  });
}

// Files elsewhere are left out of a choice to open, since the others may still serve.
Chosen chosen_files(GtkFileChooser* chooser, Kind kind) {
  Chosen files;
  GSList* addresses = gtk_file_chooser_get_uris(chooser);
  for (GSList* item = addresses; item != nullptr && files; item = item->next) {
    auto file = local_file(static_cast<const char*>(item->data));
    if (file) {
      files->push_back(*std::move(file));
    } else if (kind == Kind::SaveFile) {
      files = fail(host::DialogError{host::DialogError::Kind::NotLocal, file.error().message});
    }
  }
  g_slist_free_full(addresses, g_free);
  return files;
}

}  // namespace

GtkFileFilter* file_filter(const host::FileDialog::Filter& wanted) {
  auto* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, wanted.name.c_str());
  for (const auto& extension : wanted.extensions) {
    // GTK's patterns tell case apart: "jpg" becomes "*.[jJ][pP][gG]".
    std::string pattern = "*.";
    for (char lower : text::ascii_lower(extension)) {
      char upper = text::ascii_upper({&lower, 1}).front();
      pattern += lower == upper ? std::string(1, lower) : fmt::format("[{}{}]", lower, upper);
    }
    gtk_file_filter_add_pattern(filter, pattern.c_str());
  }
  return filter;
}

Result<Path> local_file(const char* address) {
  gchar* named_host = nullptr;
  GlibError error;
  auto file = take_text(g_filename_from_uri(address, &named_host, error.out()));
  auto host = take_text(named_host);
  TRY(error.result());
  if (!(host.empty() || host == "localhost")) return fail("{} is on the computer {}", address, host);
  return file;
}

void show_file_chooser(GtkWindow* parent, Look look, const host::FileDialog& dialog,
                       std::function<void(Chosen)> done) {
  // The dialog is drawn by GTK, which otherwise keeps its light theme beside a dark page.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               static_cast<gboolean>(look == Look::Dark), nullptr);
  auto [title, action, accept] = form_of(dialog.kind);
  // A title bar of the dialog's own, drawn in the theme as the window's is, rather than the system's frame.
  auto* widget = GTK_WIDGET(g_object_new(GTK_TYPE_FILE_CHOOSER_DIALOG, "transient-for", parent, "action",
                                         action, "use-header-bar", TRUE, nullptr));
  // A title set to none would leave the window without a name; one never set names it for the application.
  if (title != nullptr) gtk_window_set_title(GTK_WINDOW(widget), title);
  gtk_dialog_add_buttons(GTK_DIALOG(widget), "_Cancel", GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT,
                         nullptr);
  auto* window = GTK_WINDOW(widget);
  auto* chooser = GTK_FILE_CHOOSER(widget);
  gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
  take_paths_as_typed(window);
  gtk_file_chooser_set_select_multiple(chooser, static_cast<gboolean>(dialog.kind == Kind::OpenFiles));
  if (dialog.filter) gtk_file_chooser_add_filter(chooser, file_filter(*dialog.filter));
  // Without a folder the dialog opens on "Recent", where it accepts no typed path, not even a folder's.
  gtk_file_chooser_set_current_folder(chooser, dialog.start_folder.value_or(g_get_home_dir()).c_str());
  if (dialog.kind == Kind::SaveFile) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, dialog.suggested_name.c_str());
  }

  connect(widget, "response",
          [done = std::move(done), kind = dialog.kind](GtkWidget* answered, gint response) {
            auto files =
                response == GTK_RESPONSE_ACCEPT ? chosen_files(GTK_FILE_CHOOSER(answered), kind) : Chosen();
            done(std::move(files));
            gtk_widget_destroy(answered);
          });
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_destroy_with_parent(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER_ON_PARENT);
  fit_within(window, parent);
  gtk_widget_show(widget);
}

}  // namespace zuvo::shell
