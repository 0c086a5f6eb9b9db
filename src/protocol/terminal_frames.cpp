#include "protocol/terminal_frames.h"

namespace zuvo::protocol {
namespace {

struct ByteList {
  static void write(std::string_view bytes, json::Writer& writer) {
    writer.begin_array();
    for (unsigned char byte : bytes) writer.unsigned_integer(byte);
    writer.end_array();
  }
};

}  // namespace

void DataFrame::describe(Fields& fields) {
  fields.required("seq", &Self::seq);
  fields.required("dropped_before", &Self::dropped_before);
  fields.required<ByteList>("bytes", &Self::bytes);
}

void ExitedFrame::describe(Fields& fields) {
  fields.optional("code", &Self::code);
}

void DegradedFrame::describe(Fields& fields) {
  fields.required("reason", &Self::reason);
  fields.required("detail", &Self::detail);
}

}  // namespace zuvo::protocol
