/*
 * Makes a commit from the staged changes and reports its short id. Name and email come from git's
 * configuration where it has them; an author given by the caller fills the gaps through options
 * for this one command, so no configuration is written. Input is checked before git runs.
 */
#include "project/git/commit.h"

#include "base/regex.h"
#include "base/text.h"

namespace zuvo::git {
namespace {

constexpr std::size_t max_name_bytes = 100;
constexpr std::size_t max_email_bytes = 254;

bool fits_author_line(std::string_view part, std::size_t max_bytes) {
  // An author is stored on one line as "name <email>", which a line feed or an angle bracket
  // inside a part would break up.
  static const Regex refused(R"([\p{Cc}<>])");
  return !part.empty() && part.size() <= max_bytes && !refused.matches(part);
}

Result<Words> author_options(const protocol::GitIdentity& known, const protocol::CommitAuthor& author) {
  Words options;
  // What git already knows wins, and the caller's value is then not even checked.
  if (!known.name) {
    std::string name(text::trim(author.name));
    if (!fits_author_line(name, max_name_bytes)) return fail("Enter a name to commit as.");
    options.insert(options.end(), {"-c", "user.name=" + name});
  }
  if (!known.email) {
    std::string email(text::trim(author.email));
    if (!fits_author_line(email, max_email_bytes) || email.contains(' ') || !email.contains('@'))
      return fail("Enter a valid email to commit as.");
    options.insert(options.end(), {"-c", "user.email=" + email});
  }
  return options;
}

Error explain_missing_identity(Error error) {
  // Recognizes the case by the wording of git's message; other errors pass through unchanged.
  if (!text::contains_any(error.message, {"identity unknown", "tell me who you are", "auto-detect email"}))
    return error;
  return {"Git does not know who you are on this computer. Set your name and email, then commit again."};
}

}  // namespace

protocol::GitIdentity identity(const Repository& repository) {
  return {repository.value({"config", "--get", "user.name"}),
          repository.value({"config", "--get", "user.email"})};
}

Result<std::string> commit(const Repository& repository, std::string_view message,
                           const std::optional<protocol::CommitAuthor>& author) {
  if (text::is_blank(message)) return fail("Write a commit message first.");
  Words arguments;
  if (author) arguments = TRY(author_options(identity(repository), *author));
  // Git accepts -c only before the subcommand, so "commit" is added after the author options.
  arguments.insert(arguments.end(), {"commit", "-q", "-m", std::string(text::trim(message))});
  TRY(map_error(repository.for_changes().output(std::move(arguments)), explain_missing_identity));

  auto id = TRY(repository.output({"rev-parse", "--short", "HEAD"}));
  return std::string(text::trim(id));
}

}  // namespace zuvo::git
