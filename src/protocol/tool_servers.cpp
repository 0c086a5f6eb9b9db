/*
 * Names the JSON keys of the records through which tool servers are edited and shown. The input
 * and the view are not mirror images: an input carries env and headers as maps from name to value,
 * while a view lists names only. A view therefore cannot be sent back as an input without losing
 * the values. Each view also nests its tools and its trust state.
 */
#include "protocol/tool_servers.h"

namespace zuvo::protocol {

void McpServerInput::describe(Fields& fields) {
  fields.optional("id", &Self::id);
  fields.required("name", &Self::name);
  // Required, while command and url are both optional: the record serves more than one transport,
  // and does not check here that the matching one is present.
  fields.required("transport", &Self::transport);
  fields.optional("command", &Self::command);
  fields.optional("args", &Self::args);
  fields.optional("url", &Self::url);
  fields.optional("env", &Self::env);
  fields.optional("headers", &Self::headers);
  fields.required("scope", &Self::scope);
  fields.optional("secretEnv", &Self::secret_env);
  fields.optional("secretHeaders", &Self::secret_headers);
  fields.optional("clearSecrets", &Self::clear_secrets);
}

void McpTrustView::describe(Fields& fields) {
  fields.required("decision", &Self::decision);
  fields.required("changed", &Self::changed);
  fields.required("fingerprint", &Self::fingerprint);
  fields.optional("trustedAt", &Self::trusted_at).omit_empty();
  fields.required("toolOverrides", &Self::tool_overrides);
}

void McpToolView::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("description", &Self::description);
}

void McpServerView::describe(Fields& fields) {
  // Required here but optional in the input, since a server that is shown already has one.
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
  fields.required("transport", &Self::transport);
  fields.optional("command", &Self::command).omit_empty();
  fields.required("args", &Self::args);
  fields.optional("url", &Self::url).omit_empty();
  fields.required("envNames", &Self::env_names);
  fields.required("headerNames", &Self::header_names);
  // Listed apart from the plain names, so that a reader can tell which entries are secret.
  fields.required("secretEnvNames", &Self::secret_env_names);
  fields.required("secretHeaderNames", &Self::secret_header_names);
  fields.required("scope", &Self::scope);
  fields.required("status", &Self::status);
  fields.optional("error", &Self::error).omit_empty();
  fields.required("tools", &Self::tools);
  fields.required("trust", &Self::trust);
}

}  // namespace zuvo::protocol
