// What the back end needs from the program around it: the window's shell, or the driver that has none.
// Every call is safe from any thread but the shell's main thread; the first three are safe there too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/task/cancel.h"
#include "os/path.h"

namespace zuvo::host {

struct FileDialog {
  enum class Kind { OpenFile, OpenFiles, OpenFolder, SaveFile };

  struct Filter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
  };

  Kind kind = Kind::OpenFile;
  std::optional<Filter> filter;
  std::string suggested_name;
  std::optional<Path> start_folder;
};

// Why a file dialog gave no files.
struct DialogError {
  enum class Kind {
    Failed,
    NotLocal,  // the place that the user chose to save to is no file of this computer; the message says why
  };

  Kind kind = Kind::Failed;
  std::string message;

  // Lets TRY pass it on from a function whose callers do not tell failures apart.
  operator Error() const { return {message}; }
};

enum class WindowAction { Close, Minimize, ToggleMaximize, ToggleFullscreen };

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Sends an event to the interface, without waiting. Events arrive in the order of the calls.
  virtual void emit(std::string_view event, std::string_view payload_json) = 0;

  virtual void notify(std::string title, std::string body) = 0;

  // Lets the interface load this one file through the asset scheme.
  virtual void allow_asset(const Path& file) = 0;

  // Waits for the user. Nothing is chosen when the user dismisses the dialog; a dialog given up before it
  // answers, because the token ended or the window went, fails. The files to open are those of this
  // computer among the chosen ones; a place to save to that is none fails as NotLocal.
  virtual Result<std::vector<Path>, DialogError> choose_files(const FileDialog& dialog,
                                                              const Cancel& cancel) = 0;

  // Hands a file to the program that the system has for its kind.
  virtual Result<> open_with_default_handler(const Path& file) = 0;

  virtual Result<> change_window(WindowAction action) = 0;
  virtual bool window_is_maximized(const Cancel& cancel) = 0;

  // Shuts the application down in good order and starts it again. Returns at once.
  virtual Result<> restart() = 0;
};

}  // namespace zuvo::host
