#include "protocol/terminal_frames.h"

#include "base/encoding.h"

namespace zuvo::protocol {
namespace {

// Base64, which the page decodes in a moment, where a list of numbers took it far longer than a frame.
struct Base64Bytes {
  static void write(std::string_view bytes, json::Writer& writer) { writer.string(base64_encode(bytes)); }
};

}  // namespace

void DataFrame::describe(Fields& fields) {
  fields.required("seq", &Self::seq);
  fields.required("dropped_before", &Self::dropped_before);
  fields.required<Base64Bytes>("bytes", &Self::bytes);
  fields.optional("interrupted", &Self::interrupted).omit_empty();
}

void ExitedFrame::describe(Fields& fields) {
  fields.optional("code", &Self::code);
}

void DegradedFrame::describe(Fields& fields) {
  fields.required("reason", &Self::reason);
  fields.required("detail", &Self::detail);
}

}  // namespace zuvo::protocol
