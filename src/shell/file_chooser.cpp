#include "shell/file_chooser.h"

#include "base/text.h"
#include "shell/glib.h"

namespace zuvo::shell {
namespace {

using Kind = host::FileDialog::Kind;

struct Form {
  const char* title;
  GtkFileChooserAction action;
};

Form form_of(Kind kind) {
  switch (kind) {
    case Kind::OpenFile:
    case Kind::OpenFiles:
      return {"Open File", GTK_FILE_CHOOSER_ACTION_OPEN};
    case Kind::OpenFolder:
      return {"Select Folder", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER};
    case Kind::SaveFile:
      return {"Save File", GTK_FILE_CHOOSER_ACTION_SAVE};
  }
  std::unreachable();
}

GtkFileFilter* make_filter(const host::FileDialog::Filter& wanted) {
  auto* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, wanted.name.c_str());
  for (const auto& extension : wanted.extensions) {
    gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
    gtk_file_filter_add_pattern(filter, ("*." + text::ascii_upper(extension)).c_str());
  }
  return filter;
}

std::vector<Path> chosen_files(GtkFileChooser* chooser) {
  std::vector<Path> files;
  GSList* addresses = gtk_file_chooser_get_uris(chooser);
  for (GSList* item = addresses; item != nullptr; item = item->next)
    if (auto file = local_file(static_cast<const char*>(item->data))) files.push_back(*std::move(file));
  g_slist_free_full(addresses, g_free);
  return files;
}

}  // namespace

std::optional<Path> local_file(const char* address) {
  gchar* named_host = nullptr;
  auto file = take_text(g_filename_from_uri(address, &named_host, nullptr));
  auto host = take_text(named_host);
  if (file.empty() || !(host.empty() || host == "localhost")) return std::nullopt;
  return file;
}

void show_file_chooser(GtkWindow* parent, const host::FileDialog& dialog,
                       std::function<void(std::vector<Path>)> done) {
  auto [title, action] = form_of(dialog.kind);
  auto* native = gtk_file_chooser_native_new(title, parent, action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, static_cast<gboolean>(dialog.kind == Kind::OpenFiles));
  if (dialog.filter) gtk_file_chooser_add_filter(chooser, make_filter(*dialog.filter));
  // Without a folder the dialog opens on "Recent", where it accepts no typed path.
  gtk_file_chooser_set_current_folder(chooser, dialog.start_folder.value_or(g_get_home_dir()).c_str());
  if (dialog.kind == Kind::SaveFile) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, dialog.suggested_name.c_str());
  }

  connect(native, "response", [done = std::move(done)](GtkFileChooserNative* answered, gint response) {
    Owned<GtkFileChooserNative> last_reference(answered);
    done(response == GTK_RESPONSE_ACCEPT ? chosen_files(GTK_FILE_CHOOSER(answered)) : std::vector<Path>());
  });
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace zuvo::shell
