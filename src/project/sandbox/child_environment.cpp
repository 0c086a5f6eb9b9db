/*
 * Builds the environments of children by picking from the application's own variables. A variable
 * must suit the kind of child and must not have a name that looks secret; `select` applies both
 * tests for the two builders, which then add what the child needs in any case. The secret test has
 * the last word, so adding a name to a list is not enough if that name also matches a secret word.
 */
#include "project/sandbox/child_environment.h"

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::sandbox {
namespace {

constexpr std::string_view basic_names[] = {"HOME", "USER", "LOGNAME", "SHELL",
                                            "LANG", "TZ",   "TMPDIR",  "PATH"};
constexpr std::string_view display_names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
constexpr std::string_view secret_prefixes[] = {"ZUVO_",  "ANTHROPIC_", "OPENAI_", "AWS_",
                                                "AZURE_", "GCP_",       "GOOGLE_"};
constexpr std::string_view secret_words[] = {"TOKEN",      "SECRET",  "KEY",    "PASSWORD", "PASSWD",
                                             "CREDENTIAL", "SESSION", "COOKIE", "AUTH"};

bool names_xdg_folder(std::string_view name) {
  // XDG_CONFIG_HOME and XDG_DATA_DIRS pass, XDG_CURRENT_DESKTOP does not; only terminals get that
  // one.
  return name.starts_with("XDG_") &&
         (name.ends_with("_HOME") || name.ends_with("_DIR") || name.ends_with("_DIRS"));
}

bool suits_any_child(std::string_view name) {
  return text::is_one_of(name, basic_names) || name.starts_with("LC_") || names_xdg_folder(name);
}

bool suits_terminal(std::string_view name) {
  return suits_any_child(name) || name.starts_with("XDG_") || text::is_one_of(name, display_names);
}

enum class Values : std::uint8_t { Utf8Only, AsTheyAre };

os::Environment select(const os::Environment& own, bool (*suits)(std::string_view), Values values) {
  os::Environment selected;
  for (const auto& [name, value] : own) {
    // XDG_SESSION_ID suits a terminal but contains SESSION, so it is left out.
    if (suits(name) && !env_name_is_secret(name) && (values == Values::AsTheyAre || utf8::is_valid(value)))
      selected.emplace(name, value);
  }
  return selected;
}

}  // namespace

os::Environment sandbox_minimal_env(const os::Environment& own) {
  auto variables = select(own, suits_any_child, Values::Utf8Only);
  // Adds an empty PATH only when none was selected, which includes a PATH dropped for not being
  // UTF-8.
  variables.try_emplace("PATH");
  return variables;
}

os::Environment pty_child_env(const Path& folder, std::string_view version, const os::Environment& own) {
  // A shell takes bytes: a HOME or PATH in another encoding than UTF-8 must still reach it.
  auto variables = select(own, suits_terminal, Values::AsTheyAre);
  // None of the names set from here on passes suits_terminal, so the values of a terminal that
  // started the application do not come through.
  variables["TERM"] = "xterm-256color";
  variables["COLORTERM"] = "truecolor";
  variables["TERM_PROGRAM"] = "Zuvo";
  variables["TERM_PROGRAM_VERSION"] = version;
  variables["PWD"] = utf8::lossy(folder.native());
  variables["PROMPT_EOL_MARK"] = "";
  return variables;
}

bool env_name_is_secret(std::string_view name) {
  // Upper case first, so that "my_api_key" is caught by KEY. Words match anywhere in the name,
  // prefixes only at its start; KEYBOARD_LAYOUT therefore counts as secret too.
  auto upper = text::ascii_upper(name);
  return text::starts_with_any(upper, secret_prefixes) || text::contains_any(upper, secret_words);
}

}  // namespace zuvo::sandbox
