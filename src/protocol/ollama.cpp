/*
 * Binds each Ollama record's members to their JSON names, so a name changed here changes what is
 * read and what is written alike.
 */
#include "protocol/ollama.h"

namespace zuvo::protocol {

void OllamaHttpRequest::describe(Fields& fields) {
  fields.required("baseUrl", &Self::base_url);
  fields.required("path", &Self::path);
  fields.required("method", &Self::method);
  // A request may leave this out or give null; the other four members must be there.
  fields.optional("body", &Self::body);
  fields.required("timeoutMs", &Self::timeout_ms);
}

void OllamaHttpResponse::describe(Fields& fields) {
  fields.required("status", &Self::status);
  fields.required("body", &Self::body);
}

void OllamaChunk::describe(Fields& fields) {
  fields.required("chunk", &Self::chunk);
}

void OllamaError::describe(Fields& fields) {
  fields.required("message", &Self::message);
}

void OllamaInstallResult::describe(Fields& fields) {
  fields.required("installed", &Self::installed);
}

}  // namespace zuvo::protocol
