// The tokens of the signed-in account. Failures are bare texts, such as NotAuthorized("..."), which the
// interface searches.
#include "commands/areas.h"
#include "host/host.h"

namespace zuvo::commands {
namespace {

template <class T>
Result<T, std::string> with_text_error(Outcome<T> outcome) {
  return map_error(std::move(outcome), [](const protocol::IpcError& error) {
    return fmt::format("{}({})", json::name_of(error.type), json::write(error.message));
  });
}

Result<void, std::string> set_tokens(const Call& call, const protocol::AuthTokens& tokens) {
  return with_text_error<void>(call.host.session.sign_in(tokens));
}

Result<protocol::AuthTokens, std::string> get_tokens(const Call& call) {
  auto tokens = TRY(with_text_error(call.host.session.tokens(call.cancel)));
  if (!tokens) return std::unexpected("No token found");
  return *tokens;
}

Result<void, std::string> clear_tokens(const Call& call) {
  return with_text_error<void>(call.host.session.sign_out(call.cancel));
}

}  // namespace

void add_account_commands(CommandTable& table) {
  table.add("agent_auth_clear_tokens", {}, clear_tokens);
  table.add("agent_auth_get_tokens", {}, get_tokens);
  table.add("agent_auth_set_tokens", {"tokens"}, set_tokens);
}

}  // namespace zuvo::commands
