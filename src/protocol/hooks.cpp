/*
 * Maps a hook's settings entry and a hook file's content to JSON, with enumerations written by the
 * names given in the header.
 */
#include "protocol/hooks.h"

namespace zuvo::protocol {

void HookEntryView::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("source", &Self::source);
  fields.required("file", &Self::file);
  fields.required("event", &Self::event);
  fields.required("matcher", &Self::matcher);
  fields.required("command", &Self::command);
  fields.required("timeoutSec", &Self::timeout_sec);
  fields.required("status", &Self::status);
  fields.required("changed", &Self::changed);
  fields.required("fingerprint", &Self::fingerprint);
  // The only optional member of the entry, and omit_empty asks for it to be left out when there is
  // no error.
  fields.optional("error", &Self::error).omit_empty();
}

void HookFileContent::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("content", &Self::content);
}

}  // namespace zuvo::protocol
